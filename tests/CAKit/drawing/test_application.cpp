// The application object's main loop on the virtual clock: the redraw
// counter, the root window's entry, pause, resume, stop and purge, which
// ticks drain the autorelease pool, the delta time and the conversions
// between screen and GL points.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAKeypadDispatcher.h"
#include "CAKit/drawing/CAView.h"
#include "CAKit/drawing/CAWindow.h"
#include "tests/support/TestKitApp.h"

using namespace CAKit;

namespace {

// Counts its timer's calls and reports its own destruction.
class Probe : public CAObject
{
public:
    explicit Probe(bool* destroyed = nullptr) : m_destroyed(destroyed) {}
    ~Probe() override
    {
        if (m_destroyed)
        {
            *m_destroyed = true;
        }
    }
    void onTimer(float) { ++fired; }
    int fired = 0;

private:
    bool* m_destroyed;
};

// Counts the frames that draw it.
class FrameCounter : public CAView
{
public:
    static FrameCounter* create()
    {
        FrameCounter* v = new FrameCounter();
        v->initWithFrame(DRect(0, 0, 4, 4));
        v->autorelease();
        return v;
    }
    void draw() override
    {
        ++frames;
        CAView::draw();
    }
    unsigned long frames = 0;
};

// Hears a view's entry and exit.
class EntryLog : public CAViewDelegate
{
public:
    void viewDidEnter() override { events.push_back("didEnter"); }
    void viewWillExit() override { events.push_back("willExit"); }
    std::vector<std::string> events;
};

class MainLoopTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (probe)
        {
            CAScheduler::unscheduleAllForTarget(probe);
            probe->release();
        }
        app.finish();
    }

    // The application without a root window: nothing has started the
    // animation yet.
    void startBare()
    {
        TestKit::AppOptions options;
        options.startWindow = false;
        ASSERT_TRUE(app.start(options));
    }

    // A timer that fires at every opportunity.
    void scheduleProbe()
    {
        probe = new Probe();
        CAScheduler::scheduleForever(schedule_selector(Probe::onTimer), probe, 0.0f);
    }

    // An autoreleased object; the flag tells when the pool let it go.
    void autoreleaseProbe(bool* destroyed)
    {
        *destroyed = false;
        (new Probe(destroyed))->autorelease();
    }

    // Frames drawn since the counting view joined the window.
    unsigned long swaps()
    {
        if (counter == nullptr)
        {
            counter = FrameCounter::create();
            app.window()->addSubview(counter);
        }
        return counter->frames;
    }

    TestKit::HeadlessApp app;
    Probe* probe = nullptr;
    FrameCounter* counter = nullptr;
};

} // namespace

TEST_F(MainLoopTest, RedrawCounterAllowsSixtyFramesAfterStartThenThirtyPerRequest)
{
    startBare();
    CAApplication* application = app.app();
    EXPECT_EQ(application->getRedrawCounter(), 60);

    app.tick(59);
    EXPECT_EQ(application->getRedrawCounter(), 1);
    app.tick(5);
    EXPECT_EQ(application->getRedrawCounter(), 0); // idle from here: nothing drawn

    // A change sets the counter to 30; it does not add to it.
    application->requestRedraw();
    EXPECT_EQ(application->getRedrawCounter(), 30);
    app.tick(18);
    EXPECT_EQ(application->getRedrawCounter(), 12);
    application->requestRedraw();
    EXPECT_EQ(application->getRedrawCounter(), 30);

    app.tick(40);
    EXPECT_EQ(application->getRedrawCounter(), 0);
}

TEST_F(MainLoopTest, StartingTheAnimationDrawsExactlyThirtyFrames)
{
    ASSERT_TRUE(app.start());
    CAApplication* application = app.app();
    const unsigned long before = swaps(); // the counting view's arrival asks for 30 frames
    app.tick(40);
    EXPECT_EQ(swaps(), before + 30);

    application->startAnimation();
    EXPECT_EQ(app.host().lastInterval, 0.01);
    app.tick(30);
    EXPECT_EQ(swaps(), before + 60);
    app.tick();
    EXPECT_EQ(swaps(), before + 60); // the 31st tick draws nothing
}

TEST_F(MainLoopTest, RootWindowEntersOnTheSecondTickFromATimer)
{
    startBare();
    CAApplication* application = app.app();
    EXPECT_EQ(application->getWinSize(), DExtent(640, 1136));

    CAWindow* window = CAWindow::create();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->isDisplayOutsideBounds());
    EXPECT_EQ(window->getFrame().size, DExtent(640, 1136));
    EntryLog log;
    CAView* child = CAView::createWithFrame(DRect(0, 0, 10, 10));
    child->setViewDelegate(&log);
    window->addSubview(child);

    application->startWithRootWindow(window);
    EXPECT_EQ(application->getRootWindow(), window);
    EXPECT_FALSE(window->isRunning()); // never inside the call
    app.tick();
    EXPECT_FALSE(window->isRunning()); // a new timer's first tick only sets it up
    app.tick();
    EXPECT_TRUE(window->isRunning());
    EXPECT_TRUE(child->isRunning());
    app.tick(10);
    EXPECT_EQ(log.events, std::vector<std::string>{"didEnter"}); // once; the timer is gone
    child->setViewDelegate(nullptr);
}

TEST_F(MainLoopTest, PauseSkipsTimersAndDrawingButStillDrainsThePool)
{
    ASSERT_TRUE(app.start());
    CAApplication* application = app.app();
    scheduleProbe();
    app.tick(2);
    ASSERT_GT(probe->fired, 0);

    application->pause();
    EXPECT_TRUE(application->isPaused());
    EXPECT_EQ(app.host().lastInterval, 0.25);
    application->pause(); // keeps the first saved interval
    const int firedBefore = probe->fired;
    const unsigned long swapsBefore = swaps();
    bool released = false;
    autoreleaseProbe(&released);
    application->requestRedraw();
    app.tick(); // a paused tick comes every 15 refreshes
    EXPECT_TRUE(released);
    EXPECT_EQ(probe->fired, firedBefore);
    EXPECT_EQ(swaps(), swapsBefore);
    EXPECT_NEAR(application->getDeltaTime(), 0.25f, 1e-3);
    app.advance(100000);
    app.tick();
    EXPECT_NEAR(application->getDeltaTime(), 0.35f, 1e-3);

    application->resume();
    EXPECT_FALSE(application->isPaused());
    EXPECT_EQ(app.host().lastInterval, 0.01);
    EXPECT_EQ(application->getDeltaTime(), 0.0f);
    EXPECT_EQ(application->getRedrawCounter(), 30); // the restart asks for 30 frames
    app.tick(3);
    EXPECT_GT(probe->fired, firedBefore);
    EXPECT_EQ(swaps(), swapsBefore + 3);

    const int calls = app.host().intervalCalls;
    application->resume(); // not paused: nothing
    EXPECT_EQ(app.host().intervalCalls, calls);
}

TEST_F(MainLoopTest, StoppedTicksReturnAtOnceWithoutDrainingThePool)
{
    ASSERT_TRUE(app.start());
    CAApplication* application = app.app();
    scheduleProbe();
    app.tick(2);

    application->stopAnimation();
    const int firedBefore = probe->fired;
    const unsigned long swapsBefore = swaps();
    bool released = false;
    autoreleaseProbe(&released);
    application->requestRedraw();
    app.tick(3);
    EXPECT_FALSE(released);
    EXPECT_EQ(probe->fired, firedBefore);
    EXPECT_EQ(swaps(), swapsBefore);

    // While stopped a new interval is only stored; the host hears it when
    // the animation starts again.
    const int calls = app.host().intervalCalls;
    application->setAnimationInterval(1.0 / 60.0);
    EXPECT_EQ(app.host().intervalCalls, calls);
    application->startAnimation();
    EXPECT_EQ(app.host().lastInterval, 1.0 / 60.0);
    app.tick();
    EXPECT_TRUE(released);
    EXPECT_EQ(swaps(), swapsBefore + 1);
}

TEST_F(MainLoopTest, PurgeIsServedByTheNextTickAndEndsTheApplication)
{
    ASSERT_TRUE(app.start());
    EntryLog log;
    CAView* child = CAView::createWithFrame(DRect(0, 0, 10, 10));
    child->setViewDelegate(&log);
    app.window()->addSubview(child);
    scheduleProbe();
    app.tick(2);
    const int firedBefore = probe->fired;
    const unsigned long swapsBefore = swaps();

    app.app()->requestPurge();
    ASSERT_NE(CAApplication::peekApplication(), nullptr); // not before the tick
    app.app()->requestRedraw();
    app.tick();
    EXPECT_EQ(CAApplication::peekApplication(), nullptr);
    EXPECT_TRUE(app.view()->isEnded()); // the host stops its ticks
    EXPECT_EQ(swaps(), swapsBefore);
    EXPECT_EQ(probe->fired, firedBefore);
    EXPECT_FALSE(app.window()->isRunning());
    EXPECT_EQ(log.events, (std::vector<std::string>{"didEnter", "willExit"}));
    child->setViewDelegate(nullptr);

    // Later ticks of a host that still runs find no application and make none.
    app.tick(2);
    EXPECT_EQ(CAApplication::peekApplication(), nullptr);
    CAScheduler::unscheduleAllForTarget(probe);
}

TEST(MainLoopWithoutApplication, ClearCachesBeforeTheApplicationDoesNothing)
{
    ASSERT_EQ(CAApplication::peekApplication(), nullptr);
    CAApplication::clearCaches();
    EXPECT_EQ(CAApplication::peekApplication(), nullptr);
}

namespace {

std::int64_t s_nowMicros = 0;
bool s_clockFails = false;

int scriptedTimeOfDay(struct timeval* now)
{
    if (s_clockFails)
    {
        return -1;
    }
    now->tv_sec = static_cast<time_t>(s_nowMicros / 1000000);
    now->tv_usec = static_cast<suseconds_t>(s_nowMicros % 1000000);
    return 0;
}

} // namespace

TEST_F(MainLoopTest, DeltaTimeIgnoresFailedReadsAndBackwardSteps)
{
    ASSERT_TRUE(app.start());
    CAApplication* application = app.app();
    s_nowMicros = 50000000;
    s_clockFails = false;
    CAApplication::setTimeSource(&scriptedTimeOfDay);
    app.tick();

    s_nowMicros += 20000;
    app.tick();
    EXPECT_NEAR(application->getDeltaTime(), 0.02f, 1e-5);

    s_clockFails = true; // delta 0, the last tick time stays
    app.tick();
    EXPECT_EQ(application->getDeltaTime(), 0.0f);
    s_clockFails = false;
    s_nowMicros += 10000;
    app.tick();
    EXPECT_NEAR(application->getDeltaTime(), 0.01f, 1e-5);

    s_nowMicros -= 500000; // the clock steps back
    app.tick();
    EXPECT_EQ(application->getDeltaTime(), 0.0f);
    s_nowMicros += 1000;
    app.tick();
    EXPECT_NEAR(application->getDeltaTime(), 0.001f, 1e-5);
}

TEST_F(MainLoopTest, ScreenAndGLPointsConvertBothWays)
{
    ASSERT_TRUE(app.start());
    CAApplication* application = app.app();
    // The centre of the window is the point the camera looks at.
    DPoint centre = application->convertScreenToGL(DPoint(320, 568));
    EXPECT_NEAR(centre.x, 320.0f, 1e-3);
    EXPECT_NEAR(centre.y, 568.0f, 1e-3);
    // GL space is the window's own, y-up: the plane z = 0 lies one to one
    // on the window, corners and all.
    const DPoint glToScreen[][2] = {{DPoint(0, 0), DPoint(0, 1136)},
                                    {DPoint(640, 1136), DPoint(640, 0)},
                                    {DPoint(100, 936), DPoint(100, 200)},
                                    {DPoint(639.5f, 0.25f), DPoint(639.5f, 1135.75f)}};
    for (const auto& pair : glToScreen)
    {
        const DPoint screen = application->convertGLToScreen(pair[0]);
        EXPECT_NEAR(screen.x, pair[1].x, 1e-3) << pair[0].x << "," << pair[0].y;
        EXPECT_NEAR(screen.y, pair[1].y, 1e-3) << pair[0].x << "," << pair[0].y;
        const DPoint gl = application->convertScreenToGL(pair[1]);
        EXPECT_NEAR(gl.x, pair[0].x, 1e-3) << pair[1].x << "," << pair[1].y;
        EXPECT_NEAR(gl.y, pair[0].y, 1e-3) << pair[1].x << "," << pair[1].y;
    }

    const DPoint points[] = {DPoint(0, 0), DPoint(639, 1135), DPoint(1, 1135), DPoint(320.5f, 12.25f),
                             DPoint(100, 900)};
    for (const DPoint& p : points)
    {
        DPoint back = application->convertGLToScreen(application->convertScreenToGL(p));
        EXPECT_NEAR(back.x, p.x, 2e-4) << p.x << "," << p.y;
        EXPECT_NEAR(back.y, p.y, 2e-4) << p.x << "," << p.y;
    }
}

TEST_F(MainLoopTest, ApplicationParts)
{
    startBare();
    CAApplication* application = app.app();
    EXPECT_EQ(application->getClassTypeInfo(), application->getClassTypeInfo());
    EXPECT_EQ(application->getClassTypeInfo(), classTypeId("N8CAKit13CAApplicationE"));
    EXPECT_FLOAT_EQ(application->getScreenScaleRatio(), 1.0f); // scale 2
    EXPECT_EQ(application->getProjection(), 1);
    ASSERT_NE(application->getKeypadDispatcher(), nullptr);
    ASSERT_NE(application->getAccelerometer(), nullptr);

    CAKeypadDispatcher* replacement = new CAKeypadDispatcher();
    application->setKeypadDispatcher(replacement);
    replacement->release(); // the application holds it now
    EXPECT_EQ(application->getKeypadDispatcher(), replacement);

    application->setStatusBarStyle(1);
    EXPECT_EQ(application->getStatusBarStyle(), 1);
    EXPECT_EQ(app.host().lastStyle, 1);
}

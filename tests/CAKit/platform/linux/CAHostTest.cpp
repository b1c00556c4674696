// The Linux host: language and platform codes, command-line options, tick
// sources, the frame driver and the application object's run loop.

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAView.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/platform/linux/CAApplicationCaller.h"
#include "CAKit/platform/linux/CAManualTickSource.h"
#include "CAKit/platform/linux/CAPacedTickSource.h"
#include "CAKit/platform/linux/CAPlatformLocale.h"
#include "CAKit/platform/linux/CCApplication.h"
#include "CAKit/platform/linux/CCEGLView.h"
#include "tests/support/TestKit.h"
#include "tests/support/TestKitEnv.h"

using namespace CAKit;

using CAKit::TestKit::ScopedEnv;
using CAKit::TestKit::afterUpdates;

namespace {

// An app's application class: the launch hook is a function of the test.
class TestApplication : public CCApplication
{
public:
    // An empty hook makes the launch succeed.
    std::function<bool()> launch;
    // Counts every call to the launch method, so the run tests can check it ran exactly once.
    int launches = 0;
    bool applicationDidFinishLaunching() override
    {
        ++launches;
        // Whatever the hook returns becomes the launch result; the run tests show that false means
        // no frame runs.
        return launch ? launch() : true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

// Installs the GL view and starts a root window with one red view.
bool startRedWindow()
{
    CAApplication* application = CAApplication::getApplication();
    // The GL view is installed before the root window starts.
    application->setEGLView(CCEGLView::sharedEGLView());
    CAWindow* window = CAWindow::create();
    // The window is dark blue and the red view fills points 0 to 100 on both axes; the run tests
    // look for exactly these two colours in the capture.
    window->setColor(CAColorRGBA8{0, 0, 64, 255});
    CAView* red = CAView::createWithColor(CAColorRGBA8{255, 0, 0, 255});
    red->setFrame(DRect(0, 0, 100, 100));
    window->addSubview(red);
    application->startWithRootWindow(window);
    return true;
}

CAHostOptions headlessOptions()
{
    CAHostOptions options;
    // 160 x 120 points at scale 2 makes a 320 x 240 pixel surface, which the capture test expects.
    // The EXPECT reports a parse failure in the calling test, but the options are still returned.
    const char* argv[] = {"zjmall", "--headless", "--size=160x120", "--scale=2"};
    std::string error;
    EXPECT_TRUE(options.parseArguments(4, argv, &error)) << error;
    return options;
}

} // namespace

TEST(HostLocale, LanguageCodeFromTheFirstSetVariable)
{
    struct Case {
        const char* language;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        int expected;
    } cases[] = {
        {"zh_CN:en_US", "en_US.UTF-8", nullptr, nullptr, 1},
        {":de_DE::en", "en_US.UTF-8", nullptr, nullptr, 4}, // empty list entries are skipped
        {"::", "ko_KR.UTF-8", nullptr, nullptr, 8},
        {nullptr, "en_GB.UTF-8", "zh_CN", "zh_CN", 0},
        {"", "", "pt_BR.UTF-8", "en", 11},
        {nullptr, nullptr, nullptr, "sv_SE.UTF-8", 0},
        {nullptr, nullptr, nullptr, "fr_FR@euro", 2},
        {nullptr, nullptr, nullptr, "de", 4},
        {nullptr, nullptr, nullptr, "ES_es", 5},
        {nullptr, nullptr, nullptr, "ja-JP", 9},
        {nullptr, nullptr, nullptr, "ar_EG", 12},
        {nullptr, nullptr, nullptr, "C", 0},
        {nullptr, nullptr, nullptr, "zho", 0},
        {nullptr, nullptr, nullptr, nullptr, 0},
    };
    // Each case, read across, shows the order: LANGUAGE, then LC_ALL, LC_MESSAGES and LANG. An
    // empty variable is passed over like an unset one; "en_GB.UTF-8" in LC_ALL beats "zh_CN" in
    // both later variables. Case and region do not matter ("ES_es", "de"), and "-", an encoding or
    // an "@" modifier is allowed. A name that matches no known language ("sv_SE", "C", "zho", or
    // nothing set) gives the same 0 as "en_GB".
    TestApplication app;
    for (const Case& c : cases)
    {
        ScopedEnv env;
        env.set("LANGUAGE", c.language);
        env.set("LC_ALL", c.lcAll);
        env.set("LC_MESSAGES", c.lcMessages);
        env.set("LANG", c.lang);
        EXPECT_EQ(app.getLanguage(), c.expected) << (c.language ? c.language : "-") << " "
                                                 << (c.lcAll ? c.lcAll : "-") << " " << (c.lang ? c.lang : "-");
    }
    EXPECT_EQ(app.getPlatform(), 3);
}

TEST(HostApplication, StatusBarStyleKeepsOnlyKnownStyles)
{
    TestApplication app;
    // Constructing the application object is enough to register it both as the shared application
    // and as the application host.
    EXPECT_EQ(CCApplication::sharedApplication(), &app);
    EXPECT_EQ(CAApplication::getApplicationHost(), &app);
    // Style 2 is not a known style, so setting it is ignored and style 1 stays.
    app.setStatusBarStyle(1);
    app.setStatusBarStyle(2);
    EXPECT_EQ(app.getStatusBarStyle(), 1);
    app.setStatusBarStyle(0);
    EXPECT_EQ(app.getStatusBarStyle(), 0);
}

TEST(HostApplicationDeathTest, ASecondApplicationObjectIsAProgrammingError)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    TestApplication first;
    // The second construction must abort, with output that contains this text.
    EXPECT_DEATH({ TestApplication second; }, "sm_pSharedApplication");
}

TEST(HostApplication, ClearCachesBeforeTheApplicationDoesNothing)
{
    // No application exists at this point, and clearing caches must not create one.
    ASSERT_EQ(CAApplication::peekApplication(), nullptr);
    CAApplication::clearCaches();
    EXPECT_EQ(CAApplication::peekApplication(), nullptr);
}

TEST(HostOptions, ArgumentsAreCheckedAndAppliedWhole)
{
    CAHostOptions options;
    EXPECT_EQ(options.keyboardHeight, 0.0f); // no keyboard height unless asked
    const char* good[] = {"zjmall", "--headless", "--size=375x667", "--scale=3", "--rgb565", "--ticks=90",
                          "--capture=/tmp/x.png", "--keyboard-height=216"};
    std::string error;
    // Eight arguments: 375 x 667 points at scale 3 gives 1125 x 2001 pixels, and --headless also
    // turns on the virtual clock.
    ASSERT_TRUE(options.parseArguments(8, good, &error)) << error;
    EXPECT_TRUE(options.headless);
    EXPECT_TRUE(options.virtualClock);
    EXPECT_EQ(options.pixelWidth(), 1125);
    EXPECT_EQ(options.pixelHeight(), 2001);
    // Points times a scale that single precision holds a hair low still
    // make the whole pixels they stand for.
    const char* odd[] = {"zjmall", "--size=320x568", "--scale=1.3"};
    ASSERT_TRUE(options.parseArguments(3, odd, &error)) << error;
    // 1.3f is stored just below 1.3, so 320 times it comes out just under 416; the expected 416
    // shows the result is not cut down to 415. 568 * 1.3 is 738.4, which gives 738.
    EXPECT_EQ(options.pixelWidth(), 416);
    EXPECT_EQ(options.pixelHeight(), 738);
    // These four values come from the first parse. The second parse did not name them and left
    // them unchanged.
    EXPECT_EQ(options.colorFormat, static_cast<GLenum>(GL_RGB565));
    EXPECT_EQ(options.maxTicks, 90u);
    EXPECT_EQ(options.capturePath, "/tmp/x.png");
    EXPECT_EQ(options.keyboardHeight, 216.0f);

    // Each bad argument is rejected: a zero, missing, negative or too-large size; a non-number,
    // too-large or empty scale; a tick count that is zero, has trailing text or is negative; an
    // empty capture path; an unknown option; and a keyboard height that is negative, too large or
    // not a number.
    const char* bad[] = {"--size=0x100", "--size=100", "--size=100x-5", "--size=1x99999", "--scale=nan",
                         "--scale=9",    "--scale=",   "--ticks=0",     "--ticks=12abc", "--ticks=-3",
                         "--capture=",   "--fullscreen", "--keyboard-height=-1", "--keyboard-height=5000",
                         "--keyboard-height=tall"};
    for (const char* arg : bad)
    {
        CAHostOptions before = options;
        // --window comes before the bad argument, so it would switch off headless mode if the
        // arguments were applied one by one. The check below shows that a failed parse applies
        // none of them.
        const char* argv[] = {"zjmall", "--window", arg};
        std::string message;
        EXPECT_FALSE(options.parseArguments(3, argv, &message)) << arg;
        EXPECT_FALSE(message.empty()) << arg;
        EXPECT_TRUE(options.headless) << arg; // unchanged, --window not applied
        EXPECT_EQ(options.maxTicks, before.maxTicks);
        EXPECT_EQ(options.keyboardHeight, before.keyboardHeight);
    }
}

TEST(HostOptions, TheLastModeWinsAndAWindowIsAlwaysPacedInRealTime)
{
    struct Case {
        std::vector<const char*> args;
        bool headless;
        bool virtualClock;
    } cases[] = {
        {{"--headless"}, true, true},
        {{"--headless", "--real-time"}, true, false},
        {{"--window", "--headless"}, true, true},
        // A window on the virtual clock would never sleep between ticks.
        {{"--headless", "--window"}, false, false},
        {{"--real-time", "--headless", "--window"}, false, false},
        {{"--window"}, false, false},
    };
    for (const Case& c : cases)
    {
        // Element 0 is the program name, as in a real argv, so only the following elements are
        // parsed as options.
        std::vector<const char*> argv{"zjmall"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        CAHostOptions options;
        std::string error;
        ASSERT_TRUE(options.parseArguments(static_cast<int>(argv.size()), argv.data(), &error)) << error;
        std::string joined;
        for (const char* a : c.args)
        {
            joined += std::string(a) + " ";
        }
        EXPECT_EQ(options.headless, c.headless) << joined;
        EXPECT_EQ(options.virtualClock, c.virtualClock) << joined;
    }
}

// The design size is 320 x 568 points. Scale 2 needs 640 x 1136 pixels and 1.5 needs 480 x 852, so
// 1920 x 1135, one row short, falls to 1.5, and 1280 x 851 falls to 1. Scale 1 is returned even
// when it does not fit, as in 300 x 500.
TEST(HostOptions, AWindowTakesTheLargestOfTwoOneAndAHalfAndOneThatFits)
{
    struct Case {
        int width;
        int height;
        float scale;
    } cases[] = {
        {2560, 1400, 2.0f},  // 640 x 1136 fits
        {1920, 1136, 2.0f},  // exactly
        {1920, 1135, 1.5f},  // a pixel short: 480 x 852
        {1920, 1040, 1.5f},  // a 1080p desktop below its panel
        {1280, 852, 1.5f},
        {1280, 851, 1.0f},
        {1024, 700, 1.0f},   // 320 x 568
        {300, 500, 1.0f},    // nothing fits: the smallest
    };
    for (const Case& c : cases)
    {
        EXPECT_FLOAT_EQ(CAHostOptions::largestFittingScale(320.0f, 568.0f, c.width, c.height), c.scale)
            << c.width << "x" << c.height;
    }
    // A scale given on the command line is kept: the host sees it was given.
    CAHostOptions options;
    // scaleGiven starts false and becomes true for an explicit --scale, even one of 1.
    EXPECT_FALSE(options.scaleGiven);
    const char* argv[] = {"zjmall", "--scale=1"};
    std::string error;
    ASSERT_TRUE(options.parseArguments(2, argv, &error)) << error;
    EXPECT_TRUE(options.scaleGiven);
}

// The interval is the whole part of seconds * 60: 0.25 gives 15, 0.05 gives 3, and 0.01 (0.6) or
// any value at or below 0 gives 0. A tick lasts interval * 16667 microseconds, but interval 0
// still lasts one 16667 tick.
TEST(HostTicks, FrameIntervalIsTheWholePartOfSecondsTimesSixty)
{
    struct Case {
        double seconds;
        int interval;
        std::int64_t tickMicros;
    } cases[] = {
        {0.25, 15, 15 * 16667}, {1.0 / 60.0, 1, 16667}, {0.01, 0, 16667},
        {0.0, 0, 16667},        {-1.0, 0, 16667},       {0.05, 3, 3 * 16667},
    };
    for (const Case& c : cases)
    {
        CAManualTickSource source;
        source.setFrameInterval(CATickSource::frameIntervalForSeconds(c.seconds));
        EXPECT_EQ(source.getFrameInterval(), c.interval) << c.seconds;
        EXPECT_EQ(source.getTickMicros(), c.tickMicros) << c.seconds;
        // The manual source starts at 0 and a wait moves its clock forward by exactly one tick, so
        // after one wait nowMicros equals the tick length.
        ASSERT_TRUE(source.waitForNextTick());
        EXPECT_EQ(source.nowMicros(), c.tickMicros);
    }
}

TEST(HostTicks, PacedSourceSleepsOnceATickAndNeverBursts)
{
    std::int64_t now = 5000000;
    std::vector<std::int64_t> sleeps;
    // The fake sleep moves the fake clock forward by exactly the time asked for, so the source
    // sees sleeps as perfectly accurate.
    CAPacedTickSource source([&] { return now; }, [&](std::int64_t us) {
        sleeps.push_back(us);
        now += us;
    });

    ASSERT_TRUE(source.waitForNextTick()); // the first is due at once
    EXPECT_TRUE(sleeps.empty());
    now += 4000; // a frame of 4 ms
    ASSERT_TRUE(source.waitForNextTick());
    // The frame took 4000 of the 16667 tick, so the source sleeps 12667, and the clock lands one
    // tick after the first tick.
    EXPECT_EQ(sleeps, (std::vector<std::int64_t>{16667 - 4000}));
    EXPECT_EQ(now, 5000000 + 16667);

    // A 100 ms frame: the next tick comes at once, and the pace restarts
    // from there instead of catching up with a burst.
    now += 100000;
    sleeps.clear();
    // The tick was due 100000 - 12667 earlier, so no sleep happens.
    ASSERT_TRUE(source.waitForNextTick());
    EXPECT_TRUE(sleeps.empty());
    const std::int64_t after = now;
    ASSERT_TRUE(source.waitForNextTick());
    // The next tick is measured from the late one, so a full 16667 is slept instead of a shortened
    // one.
    EXPECT_EQ(sleeps, (std::vector<std::int64_t>{16667}));
    EXPECT_EQ(now, after + 16667);

    // After stop, waits return false, which ends a loop driven by the source.
    source.stop();
    EXPECT_FALSE(source.waitForNextTick());
}

// A wait that ends early because a pass is wanted now gives the tick at
// once, but not sooner than half a tick after the tick before; the next is
// due a tick after the early one. A wait that runs out ticks on the pace.
TEST(HostCaller, AWaitThatWantsAPassGivesItsTickAtOnceHalfATickApartAtLeast)
{
    struct Case
    {
        const char* name;
        std::int64_t passAfter; // into the wait; 0: no pass wanted
        std::int64_t tickAt;    // after the tick before
    };
    const Case cases[] = {
        {"a pass wanted late in the wait", 10000, 2000 + 10000},
        {"a pass wanted at once", 1000, 16667 / 2},
        {"no pass wanted", 0, 16667},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::int64_t now = 1000000;
        std::int64_t passAfter = 0;
        std::vector<std::int64_t> waits;
        // The waiter returns true when a wanted pass cuts the wait short, moving the clock only by
        // the time to the pass, and false when the wait runs its full length.
        CAPacedTickSource source([&] { return now; }, CAPacedTickSource::Waiter([&](std::int64_t us) {
                                     waits.push_back(us);
                                     // A pass cuts the wait only when it falls before the wait
                                     // would end. Clearing passAfter makes later waits run out.
                                     if (passAfter > 0 && passAfter < us)
                                     {
                                         now += passAfter;
                                         passAfter = 0;
                                         return true;
                                     }
                                     now += us;
                                     return false;
                                 }));
        ASSERT_TRUE(source.waitForNextTick());
        const std::int64_t first = now;
        now += 2000; // a pass of 2 ms
        passAfter = c.passAfter;
        ASSERT_TRUE(source.waitForNextTick());
        // Late case: the pass arrives 2000 + 10000 = 12000 after the first tick, which is past
        // half a tick (8333), so the tick is given then. At-once case: 2000 + 1000 = 3000 is too
        // soon, so the tick is held until 8333.
        EXPECT_EQ(now - first, c.tickAt);
        // The 2 ms pass already used part of the tick, so the first wait always asks for 16667 -
        // 2000 = 14667.
        EXPECT_EQ(waits.front(), 16667 - 2000);
        // The pace goes on from the tick given.
        const std::int64_t given = now;
        ASSERT_TRUE(source.waitForNextTick());
        EXPECT_EQ(now - given, 16667);
    }
}

TEST(HostCaller, IntervalChangesTheVirtualTickLength)
{
    CAApplicationCaller* caller = CAApplicationCaller::sharedApplicationCaller();
    // A manual source starting at 0 lets the test read the virtual time after each frame.
    caller->setTickSource(std::unique_ptr<CATickSource>(new CAManualTickSource(0)));
    // 0.25 s is 15 frames, so one frame advances the clock by 15 * 16667 = 250005 microseconds.
    caller->setAnimationInterval(0.25);
    EXPECT_EQ(caller->getInterval(), 15);
    EXPECT_TRUE(caller->isStarted());
    ASSERT_TRUE(CAApplicationCaller::runFrame());
    EXPECT_EQ(caller->getTickSource()->nowMicros(), 15 * 16667);
    // 0.01 s gives interval 0, which still advances by one tick, making 16 ticks in all.
    caller->setAnimationInterval(0.01);
    ASSERT_TRUE(CAApplicationCaller::runFrame());
    EXPECT_EQ(caller->getTickSource()->nowMicros(), 16 * 16667);
    EXPECT_EQ(caller->getFrameCount(), 2u);
    // Once the caller is destroyed the shared pointer is null, and runFrame without a caller
    // returns false.
    CAApplicationCaller::destroy();
    EXPECT_EQ(CAApplicationCaller::peekApplicationCaller(), nullptr);
    EXPECT_FALSE(CAApplicationCaller::runFrame());
}

TEST(HostCaller, ACallerEndedInAFrameOfItsOwnLeavesTheNextCallerRunning)
{
    ASSERT_NE(TestKit::surface(), nullptr) << "no headless GL context";
    CCEGLView* view = CCEGLView::sharedEGLView();
    view->attachSurface(TestKit::surface());
    CAApplicationCaller* first = CAApplicationCaller::sharedApplicationCaller();
    first->setTickSource(std::unique_ptr<CATickSource>(new CAManualTickSource(0)));
    first->startMainLoop();
    // A frame run directly, outside runFrame: the closed window (and no
    // application to purge) ends the ticks from inside it.
    view->platformWindowCloseRequested();
    first->doCaller();
    EXPECT_EQ(CAApplicationCaller::peekApplicationCaller(), nullptr);

    view->attachSurface(TestKit::surface()); // opened again: no close pending
    // A new shared caller is made, and it runs two frames normally; the first caller's ending
    // leaves nothing behind to stop it.
    CAApplicationCaller* second = CAApplicationCaller::sharedApplicationCaller();
    second->setTickSource(std::unique_ptr<CATickSource>(new CAManualTickSource(0)));
    second->startMainLoop();
    EXPECT_TRUE(CAApplicationCaller::runFrame());
    EXPECT_TRUE(CAApplicationCaller::runFrame());
    EXPECT_EQ(second->getFrameCount(), 2u);
    CAApplicationCaller::destroy();
    // The surface is closed so that later tests open their own.
    view->closeSurface();
}

TEST(HostRun, ALaunchHookReturningFalseRunsNoFrame)
{
    TestApplication app;
    const CAHostOptions options = headlessOptions();
    app.setHostOptions(options);
    // A surface opened before run() stays open after it.
    CCEGLView* view = CCEGLView::sharedEGLView();
    // The view is opened before run(), so the checks below can show that run() does not close a
    // surface it did not open.
    ASSERT_TRUE(view->open(options)) << "no headless GL context";
    app.launch = [] {
        startRedWindow();
        return false;
    };
    // A false launch still returns 0 from run(), after one launch and with no caller left.
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(app.launches, 1);
    EXPECT_EQ(CAApplicationCaller::peekApplicationCaller(), nullptr);
    EXPECT_TRUE(view->isOpenGLReady());
    EXPECT_EQ(view->getSurface()->getPresentCount(), 0u);

    // No frame ran: the window never entered and nothing was drawn.
    CAApplication* application = CAApplication::peekApplication();
    ASSERT_NE(application, nullptr);
    EXPECT_FALSE(application->getRootWindow()->isRunning());
    EXPECT_EQ(application->getRedrawCounter(), 30);
    // A purge request followed by one mainLoop call removes the application, so later tests start
    // without one.
    application->requestPurge();
    application->mainLoop();
    EXPECT_EQ(CAApplication::peekApplication(), nullptr);
    view->closeSurface();
}

TEST(HostRun, APurgeRequestEndsTheLoopCleanly)
{
    TestApplication app;
    app.setHostOptions(headlessOptions());
    int updates = 0;
    app.launch = [&] {
        startRedWindow();
        std::function<void()> count = [&] { ++updates; };
        // Each callback runs once, after update 1 and after update 2, so updates ends at 2. The
        // purge after update 5 ends the run.
        afterUpdates(1, count);
        afterUpdates(2, count);
        afterUpdates(5, [] { CAApplication::getApplication()->requestPurge(); });
        return true;
    };
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(CAApplication::peekApplication(), nullptr);
    EXPECT_EQ(CAApplicationCaller::peekApplicationCaller(), nullptr);
    EXPECT_TRUE(CCEGLView::sharedEGLView()->isEnded());
    EXPECT_FALSE(CCEGLView::sharedEGLView()->isOpenGLReady());

    // The touch dispatcher went with the application: a touch that still
    // reaches the ended view goes nowhere.
    CCEGLView* view = CCEGLView::sharedEGLView();
    EXPECT_EQ(view->getTouchDelegate(), nullptr);
    // Touch id 3 at (10, 10) begins and ends on the ended view; a slot mask of 0 means no touch
    // slot was taken.
    std::intptr_t id = 3;
    float x = 10.0f, y = 10.0f;
    view->platformTouchesBegan(1, &id, &x, &y);
    view->platformTouchesEnded(1, &id, &x, &y);
    EXPECT_EQ(CCEGLViewProtocol::getUsedSlotMask(), 0u);
}

TEST(HostRun, HeadlessRunCapturesTheLastFrameAtTheTickLimit)
{
    const std::string path = TestKit::tempPath("host-run.png");
    TestApplication app;
    CAHostOptions options = headlessOptions();
    // Four ticks, then the last frame goes to the capture path; at 160 x 120 points and scale 2
    // the image is 320 x 240.
    options.maxTicks = 4;
    options.capturePath = path;
    app.setHostOptions(options);
    app.launch = startRedWindow;
    ASSERT_EQ(app.run(), 0);
    EXPECT_EQ(CAApplication::peekApplication(), nullptr);

    CACapturedFrame frame;
    ASSERT_TRUE(frame.readPNG(path));
    ASSERT_EQ(frame.width, 320);
    ASSERT_EQ(frame.height, 240);
    // 100 x 100 units at the top left; a unit is one pixel at scale 2.
    EXPECT_TRUE(TestKit::colorInRect(frame, 0, 0, 100, 100, CAColorRGBA8{255, 0, 0, 255}));
    // This rectangle covers the rest of the 320 x 240 frame below and to the right of the red
    // square.
    EXPECT_TRUE(TestKit::colorInRect(frame, 100, 100, 220, 140, CAColorRGBA8{0, 0, 64, 255}));
}

TEST(HostRun, TheTickLimitCaptureIsTheLastFramePresentedNotTheBufferLeftBehind)
{
    // Long after the redraw counter ran out, the buffer holds something
    // else (a window's back buffer is undefined once it was swapped); the
    // capture must still show the tree.
    const std::string path = TestKit::tempPath("host-run-idle.png");
    TestApplication app;
    CAHostOptions options = headlessOptions();
    options.maxTicks = 50;
    options.capturePath = path;
    app.setHostOptions(options);
    app.launch = [] {
        startRedWindow();
        // By update 45 the redraw counter is 0 and the buffer is cleared to green. The capture
        // still shows red and blue, so it holds the last frame presented, not the buffer's current
        // contents.
        afterUpdates(45, [] {
            EXPECT_EQ(CAApplication::getApplication()->getRedrawCounter(), 0);
            glClearColor(0, 1, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        });
        return true;
    };
    ASSERT_EQ(app.run(), 0);

    CACapturedFrame frame;
    ASSERT_TRUE(frame.readPNG(path));
    EXPECT_TRUE(TestKit::colorInRect(frame, 0, 0, 100, 100, CAColorRGBA8{255, 0, 0, 255}));
    EXPECT_TRUE(TestKit::colorInRect(frame, 100, 100, 220, 140, CAColorRGBA8{0, 0, 64, 255}));
}

TEST(HostRun, AHeadlessLaunchThatMakesNoApplicationEndsInsteadOfSpinning)
{
    TestApplication app;
    app.setHostOptions(headlessOptions());
    // The launch succeeds but starts no root window; run() must still return 0 and leave no caller
    // and no ready GL view.
    app.launch = [] { return true; };
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(CAApplicationCaller::peekApplicationCaller(), nullptr);
    EXPECT_FALSE(CCEGLView::sharedEGLView()->isOpenGLReady());
}

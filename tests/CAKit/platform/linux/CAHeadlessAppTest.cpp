// The host running an application headless through the test kit: a view
// tree rendered to PNG, capture on present, injected touches and the
// virtual clock.

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/basics/CCSet.h"
#include "CAKit/drawing/CATouch.h"
#include "CAKit/drawing/CAView.h"
#include "CAKit/drawing/CCEGLTouchDelegate.h"
#include "CAKit/platform/linux/CAApplicationCaller.h"
#include "tests/support/TestKitApp.h"

using namespace CAKit;

namespace {

const CAColorRGBA8 kGreen{0, 200, 0, 255};
const CAColorRGBA8 kBlue{0, 0, 255, 255};
const CAColorRGBA8 kClear{0, 0, 0, 0};
// The window background, different from both view colours, so the edges of each view can be told
// apart.
const CAColorRGBA8 kGrey{60, 60, 60, 255};

bool fileExists(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Opening succeeds only if the file exists and can be read.
    return in.good();
}

// Keeps every touch point the GL view hands on, per phase.
class PointLog : public CCEGLTouchDelegate
{
public:
    void touchesBegan(CCSet* touches, CAEvent*) override { add("began", touches); }
    void touchesMoved(CCSet* touches, CAEvent*) override { add("moved", touches); }
    void touchesEnded(CCSet* touches, CAEvent*) override { add("ended", touches); }
    void touchesCancelled(CCSet* touches, CAEvent*) override { add("cancelled", touches); }

    struct Entry {
        std::string phase;
        int slot;
        DPoint point;
    };
    std::vector<Entry> entries;

private:
    void add(const char* phase, CCSet* touches)
    {
        // Adds one entry per touch in the set, each with the slot id and point the view handed on.
        for (CAObject* o : *touches)
        {
            CATouch* t = static_cast<CATouch*>(o);
            entries.push_back({phase, t->getID(), t->getPoint()});
        }
    }
};

// Adds a coloured view to the running window; the tree owns it.
CAView* addColoured(CAView* parent, const DRect& frame, const CAColorRGBA8& colour)
{
    CAView* v = CAView::createWithColor(colour);
    v->setFrame(frame);
    parent->addSubview(v);
    return v;
}

} // namespace

TEST(HeadlessApp, ViewTreeRendersToAPNGAtEveryScale)
{
    struct Case {
        float scale;
        // The window is always 640 by 1136 units; pixels are units times scale/2, so scale 2 gives
        // 640x1136, 3 gives 960x1704 and 1 gives 320x568.
        int width, height; // pixels
    } cases[] = {{2.0f, 640, 1136}, {3.0f, 960, 1704}, {1.0f, 320, 568}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scale);
        TestKit::HeadlessApp app;
        TestKit::AppOptions options;
        options.scale = c.scale;
        ASSERT_TRUE(app.start(options)) << "no headless GL context";
        EXPECT_EQ(app.app()->getWinSize(), DExtent(640, 1136));
        // The screen scale ratio is the requested scale divided by 2.
        EXPECT_FLOAT_EQ(app.app()->getScreenScaleRatio(), c.scale / 2.0f);

        app.window()->setColor(kGrey);
        CAView* green = addColoured(app.window(), DRect(40, 60, 200, 100), kGreen);
        // Blue at (100,50), size 100x50, inside green's 200x100 frame is its lower right quarter:
        // window units (140,110) to (240,160).
        addColoured(green, DRect(100, 50, 100, 50), kBlue); // the lower right quarter
        app.tick();

        const std::string path = TestKit::tempPath("tree.png");
        ASSERT_TRUE(app.capturePNG(path));
        CACapturedFrame frame;
        ASSERT_TRUE(frame.readPNG(path));
        ASSERT_EQ(frame.width, c.width);
        ASSERT_EQ(frame.height, c.height);
        // Used for both axes: it maps a unit coordinate to the pixel coordinate at this case's
        // scale.
        auto px = [&](float units) { return app.toPixelX(units); };
        // Green left half and top, blue lower right, the window's grey outside.
        EXPECT_TRUE(TestKit::colorInRect(frame, px(40), px(60), px(100), px(100), kGreen));
        EXPECT_TRUE(TestKit::colorInRect(frame, px(140), px(60), px(100), px(50), kGreen));
        EXPECT_TRUE(TestKit::colorInRect(frame, px(140), px(110), px(100), px(50), kBlue));
        EXPECT_TRUE(TestKit::colorInRect(frame, 0, 0, px(40), px(60), kGrey));
        EXPECT_TRUE(TestKit::colorInRect(frame, px(240), px(160), px(400), px(900), kGrey));
        // The edges land exactly on the unit grid.
        EXPECT_TRUE(TestKit::colorNear(frame, px(40), px(100), kGreen, 8, 0));
        EXPECT_TRUE(TestKit::colorNear(frame, px(40) - 1, px(100), kGrey, 8, 0));
        // The last pixel before both blue edges is blue, while the pixels just past either edge
        // are grey.
        EXPECT_TRUE(TestKit::colorNear(frame, px(240) - 1, px(160) - 1, kBlue, 8, 0));
        EXPECT_TRUE(TestKit::colorNear(frame, px(240), px(160) - 1, kGrey, 8, 0));
        EXPECT_TRUE(TestKit::colorNear(frame, px(240) - 1, px(160), kGrey, 8, 0));
        app.finish();
    }
}

TEST(HeadlessApp, PresentWritesACaptureOnlyForADrawnFrame)
{
    TestKit::HeadlessApp app;
    ASSERT_TRUE(app.start()) << "no headless GL context";
    addColoured(app.window(), DRect(0, 0, 64, 64), kBlue);
    // After 40 ticks with nothing new the redraw counter reaches 0, so frames stop being drawn.
    app.tick(40); // the redraw counter runs out
    ASSERT_EQ(app.app()->getRedrawCounter(), 0);

    const std::string path = TestKit::tempPath("presented.png");
    std::remove(path.c_str());
    // A capture requested while nothing draws is not written; it waits until a drawn frame is
    // presented.
    app.view()->requestCapture(path);
    app.tick(3);
    EXPECT_FALSE(fileExists(path)); // nothing was drawn, nothing presented

    // Forcing a redraw draws and presents a frame, and that writes the pending capture.
    app.app()->requestRedraw();
    app.tick();
    CACapturedFrame frame;
    ASSERT_TRUE(frame.readPNG(path));
    EXPECT_TRUE(TestKit::colorInRect(frame, 0, 0, 64, 64, kBlue));
}

TEST(HeadlessApp, InjectedTouchesArriveInWindowUnits)
{
    TestKit::HeadlessApp app;
    TestKit::AppOptions options;
    options.scale = 3.0f;
    ASSERT_TRUE(app.start(options)) << "no headless GL context";
    PointLog log;
    app.view()->setTouchDelegate(&log);

    // Touch 11 takes slot 0 and touch 12 slot 1; points arrive in window units even at scale 3.
    // The six entries are: began for 11, 12 and 13, then moved, ended, and cancelled for 12.
    app.touchDown(11, DPoint(100, 200));
    app.inject(TestKit::TouchPhase::Began, {{12, DPoint(300, 400)}, {13, DPoint(5, 6)}});
    app.touchMove(11, DPoint(150, 200));
    app.touchUp(11, DPoint(150, 210));
    app.touchCancel(12, DPoint(300, 400));
    ASSERT_EQ(log.entries.size(), 6u);
    EXPECT_EQ(log.entries[0].phase, "began");
    EXPECT_EQ(log.entries[0].slot, 0);
    EXPECT_EQ(log.entries[0].point, DPoint(100, 200));
    EXPECT_EQ(log.entries[3].phase, "moved");
    EXPECT_EQ(log.entries[3].point, DPoint(150, 200));
    EXPECT_EQ(log.entries[4].phase, "ended");
    EXPECT_EQ(log.entries[4].point, DPoint(150, 210));
    EXPECT_EQ(log.entries[5].phase, "cancelled");
    EXPECT_EQ(log.entries[5].slot, 1);

    // finish() forgets the touch still down, so the next app starts clean.
    app.finish();
    EXPECT_EQ(CCEGLViewProtocol::getUsedSlotMask(), 0u);
    EXPECT_EQ(app.view()->getTouchDelegate(), nullptr);
}

TEST(HeadlessApp, FramesRunOnTheVirtualClock)
{
    TestKit::HeadlessApp app;
    ASSERT_TRUE(app.start()) << "no headless GL context";
    // The application's interval of 0.01 s ticks every refresh.
    EXPECT_DOUBLE_EQ(app.host().lastInterval, 0.01);
    std::int64_t before = app.nowMicros();
    app.tick(3);
    EXPECT_EQ(app.nowMicros() - before, 3 * 16667);
    EXPECT_NEAR(app.app()->getDeltaTime(), 0.016667f, 1e-6);

    // Paused, a tick is 15 refreshes long and the delta follows.
    app.app()->pause();
    EXPECT_DOUBLE_EQ(app.host().lastInterval, 0.25);
    before = app.nowMicros();
    app.tick();
    EXPECT_EQ(app.nowMicros() - before, 15 * 16667);
    EXPECT_NEAR(app.app()->getDeltaTime(), 0.250005f, 1e-5);
    app.app()->resume();
    // Resume sets the caller's interval back to 0.
    EXPECT_EQ(CAApplicationCaller::peekApplicationCaller()->getInterval(), 0);

    int polls = 0;
    // runUntil returns true once the predicate holds within the step limit (here on the fourth
    // poll), and false if the limit runs out first.
    EXPECT_TRUE(app.runUntil([&] { return ++polls == 4; }, 10));
    EXPECT_FALSE(app.runUntil([] { return false; }, 3));

    // A purge ends the frames; the kit's later ticks do nothing.
    app.app()->requestPurge();
    app.tick();
    EXPECT_EQ(app.app(), nullptr);
    EXPECT_EQ(CAApplicationCaller::peekApplicationCaller(), nullptr);
    app.tick(2);
}

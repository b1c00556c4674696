// The switch: its fixed size, where the thumb rests, when ValueChanged
// arrives (and that it does not once the switch has gone), on the virtual
// clock with injected touches.

#include <cstdint>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CAViewAnimation.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/widgets/CASwitch.h"
#include "tests/CAKit/widgets/test_controls_support.h"
#include "tests/support/TestKit.h"
#include "tests/support/TestKitApp.h"
#include "tests/support/TestKitViews.h"

using namespace CAKit;
using CAKit::TestKit::ControlEventLog;
using CAKit::TestKit::HeadlessApp;
using CAKit::TestKit::solidImage;

namespace {

constexpr std::int64_t kTickMicros = 16667;
constexpr std::int64_t kSlideMicros = 200000;
const char* const kChanged = "ValueChanged(0,0)";

const CAColorRGBA8 kGreen = {30, 200, 30, 255};
const CAColorRGBA8 kRed = {220, 30, 30, 255};
const CAColorRGBA8 kWhite = {255, 255, 255, 255};

// The switch sits centred on the window's centre.
const DRect kFrame(269, 540, 300, 300);
const DPoint kCentre(320, 568);

class SwitchTest : public CAKit::TestKit::ControlTest
{
protected:
    CASwitch* make()
    {
        CASwitch* view = CASwitch::createWithFrame(kFrame);
        view->addTarget(log, control_selector(ControlEventLog::onValueChanged));
        return view;
    }

    // Virtual time from now until ValueChanged has come once more (-1 when
    // it does not come within maxTicks).
    std::int64_t microsUntilChanged(int maxTicks = 40)
    {
        const int before = log->rec.count(kChanged);
        const std::int64_t start = app.nowMicros();
        if (!app.runUntil([&] { return log->rec.count(kChanged) > before; }, maxTicks))
        {
            return -1;
        }
        return app.nowMicros() - start;
    }

    float thumbX(CASwitch* view) { return view->getThumbImageView()->getFrame().origin.x; }
};

TEST_F(SwitchTest, KeepsItsSizeAndRestsTheThumbAtEitherEnd)
{
    CASwitch* view = CASwitch::createWithFrame(DRect(0, 0, 300, 300));
    ASSERT_NE(view, nullptr);
    view->addTarget(log, control_selector(ControlEventLog::onValueChanged));
    EXPECT_EQ(view->getContentSize(), DExtent(102, 56));
    EXPECT_EQ(view->getThumbImageView()->getFrame(), DRect(0, 0, 56, 56));
    EXPECT_EQ(view->getOnImageView()->getFrame().size, DExtent(102, 56));
    view->setFrame(DRect(10, 20, 60, 60));
    EXPECT_EQ(view->getFrame(), DRect(10, 20, 102, 56));

    view->setIsOn(true, false);
    app.window()->addSubview(view);
    ASSERT_GT(microsUntilChanged(), 0);
    EXPECT_FLOAT_EQ(thumbX(view), 46.0f);
    EXPECT_FLOAT_EQ(view->getOnImageView()->getAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(view->getOffImageView()->getAlpha(), 0.0f);

    view->setIsOn(false, true);
    ASSERT_GT(microsUntilChanged(), 0);
    EXPECT_FLOAT_EQ(thumbX(view), 0.0f);
    EXPECT_FLOAT_EQ(view->getOnImageView()->getAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(view->getOffImageView()->getAlpha(), 1.0f);
    EXPECT_EQ(log->rec.count(kChanged), 2);
}

TEST_F(SwitchTest, ValueChangedComesWhenTheThumbArrives)
{
    CASwitch* view = make();
    struct Trigger {
        const char* name;
        std::function<void()> run;
        bool on;
    };
    const Trigger triggers[] = {
        {"entering the screen", [&] { app.window()->addSubview(view); }, false},
        {"a change while on screen", [&] { view->setIsOn(true, false); }, true},
        {"a tap ending inside",
         [&] {
             app.touchDown(1, kCentre);
             app.tick();
             app.touchUp(1, DPoint(330, 570));
         },
         false},
    };
    for (const Trigger& t : triggers)
    {
        SCOPED_TRACE(t.name);
        t.run();
        EXPECT_EQ(view->isOn(), t.on);
        const std::int64_t took = microsUntilChanged();
        EXPECT_GE(took, kSlideMicros);
        // The engine's first step comes a tick after the block, and its
        // last may fall a tick late on float rounding.
        EXPECT_LE(took, kSlideMicros + 3 * kTickMicros);
        EXPECT_FLOAT_EQ(thumbX(view), t.on ? 46.0f : 0.0f);
        EXPECT_EQ(log->lastSender, view);
        app.tick(30);
        EXPECT_EQ(log->rec.count(kChanged), static_cast<int>(&t - triggers) + 1);
    }
    EXPECT_TRUE(view->isTouchDownAccepted());
}

TEST_F(SwitchTest, NothingChangesWithoutAChangeOrATapInside)
{
    CASwitch* view = make();
    app.window()->addSubview(view);
    ASSERT_GT(microsUntilChanged(), 0);
    log->rec.clear();

    view->setIsOn(false, true);
    // Down inside, dragged out and let go outside.
    TestKit::drag(app, {kCentre, DPoint(320, 700)}, 2);
    app.tick(30);
    EXPECT_FALSE(view->isOn());
    EXPECT_EQ(log->joined(), "");

    // Off screen a change is only stored; it shows when the switch enters.
    view->retain();
    view->removeFromSuperview();
    view->setIsOn(true, true);
    app.tick(30);
    EXPECT_EQ(log->joined(), "");
    EXPECT_FLOAT_EQ(thumbX(view), 0.0f);
    app.window()->addSubview(view);
    view->release();
    ASSERT_GT(microsUntilChanged(), 0);
    EXPECT_FLOAT_EQ(thumbX(view), 46.0f);
}

TEST_F(SwitchTest, NoValueChangedReachesAScreenThatHasGone)
{
    CASwitch* view = make();
    view->retain();
    app.window()->addSubview(view);
    ASSERT_GT(microsUntilChanged(), 0);

    // Tapped, then its screen goes before the thumb arrives: the target is
    // freed (ASan would catch a call), and the switch's slide is gone.
    TestKit::tapAt(app, kCentre, 1);
    EXPECT_TRUE(view->isOn());
    EXPECT_TRUE(CAViewAnimation::isAnimating(view->getObjectIdText()));
    view->removeFromSuperview();
    EXPECT_FALSE(CAViewAnimation::isAnimating(view->getObjectIdText()));
    CC_SAFE_RELEASE_NULL(log);
    app.tick(30);

    // The same on its very first entry.
    CASwitch* fresh = CASwitch::createWithFrame(kFrame);
    ControlEventLog* screen = new ControlEventLog();
    fresh->addTarget(screen, control_selector(ControlEventLog::onValueChanged));
    app.window()->addSubview(fresh);
    app.tick(3);
    fresh->removeFromSuperview();
    screen->release();
    app.tick(30);

    // Back on screen, a switch shows its state again and reports it.
    log = new ControlEventLog();
    view->addTarget(log, control_selector(ControlEventLog::onValueChanged));
    app.window()->addSubview(view);
    ASSERT_GT(microsUntilChanged(), 0);
    EXPECT_FLOAT_EQ(thumbX(view), 46.0f);
    EXPECT_EQ(log->rec.count(kChanged), 1);
    view->release();
}

TEST_F(SwitchTest, ATouchOutlivingTheSwitchsStayDoesNotFlipIt)
{
    CASwitch* view = make();
    view->retain();
    app.window()->addSubview(view);
    ASSERT_GT(microsUntilChanged(), 0);

    // The finger is down when the screen goes; the dispatcher still holds
    // the switch and hands it the end, which must start no slide whose
    // arrival would call the freed target.
    app.touchDown(1, kCentre);
    app.tick();
    view->removeFromSuperview();
    CC_SAFE_RELEASE_NULL(log);
    app.touchUp(1, kCentre);
    EXPECT_FALSE(view->isOn());
    EXPECT_FALSE(CAViewAnimation::isAnimating(view->getObjectIdText()));
    app.tick(30);
    view->release();
}

TEST_F(SwitchTest, DrawsTheBackgroundOfItsStateAndTheThumb)
{
    CASwitch* view = make();
    view->setOnImage(solidImage(102, 56, kGreen));
    view->setOffImage(solidImage(102, 56, kRed));
    view->setThumbTintImage(solidImage(56, 56, kWhite));
    view->setIsOn(true, false);
    app.window()->addSubview(CAView::createWithFrameAndColor(DRect(0, 0, 640, 1136), CAColorRGBA8{0, 0, 0, 255}));
    app.window()->addSubview(view);
    ASSERT_GT(microsUntilChanged(), 0);
    app.tick();

    const DPoint origin = view->getFrame().origin;
    CACapturedFrame frame;
    ASSERT_TRUE(app.capture(frame));
    EXPECT_TRUE(TestKit::colorNear(frame, app.toPixelX(origin.x + 20), app.toPixelY(origin.y + 28), kGreen));
    EXPECT_TRUE(TestKit::colorNear(frame, app.toPixelX(origin.x + 80), app.toPixelY(origin.y + 28), kWhite));

    TestKit::tapAt(app, kCentre);
    ASSERT_GT(microsUntilChanged(), 0);
    app.tick();
    ASSERT_TRUE(app.capture(frame));
    EXPECT_TRUE(TestKit::colorNear(frame, app.toPixelX(origin.x + 20), app.toPixelY(origin.y + 28), kWhite));
    EXPECT_TRUE(TestKit::colorNear(frame, app.toPixelX(origin.x + 80), app.toPixelY(origin.y + 28), kRed));
}

TEST_F(SwitchTest, UsesTheBuiltInImagesUnlessGivenOthers)
{
    ASSERT_NE(CAImage::create("source_material/switch_on.png"), nullptr);
    ASSERT_NE(CAImage::create("source_material/switch_off.png"), nullptr);
    CASwitch* view = make();
    CAImage* mine = solidImage(56, 56, kWhite);
    view->setThumbTintImage(mine);
    app.window()->addSubview(view);
    EXPECT_EQ(view->getOnImage(), CAImage::create("source_material/switch_on.png"));
    EXPECT_EQ(view->getOffImage(), CAImage::create("source_material/switch_off.png"));
    EXPECT_EQ(view->getThumbTintImage(), mine);
    EXPECT_EQ(view->getOnImageView()->getImage(), view->getOnImage());
    EXPECT_EQ(view->getThumbImageView()->getImage(), mine);
}

} // namespace

// The long press of the touch view: one call after a touch is held 1 s,
// disarmed by a delivered move, the end or the cancel of the touch, on the
// virtual clock of the headless application.

#include <gtest/gtest.h>

#include "CAKit/drawing/CAEvent.h"
#include "CAKit/drawing/CATouch.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/widgets/CATouchView.h"
#include "tests/support/TestKitApp.h"

using namespace CAKit;

namespace {

// Ticks of 16667 us in a second, and a margin around it.
const int kTicksPerSecond = 60;

class PressCounter : public CATouchView
{
public:
    static PressCounter* create(const DRect& frame)
    {
        PressCounter* view = new PressCounter();
        view->initWithFrame(frame);
        view->autorelease();
        return view;
    }
    void longPressed(CATouch* touch, CAEvent* event) override
    {
        ++presses;
        lastTouch = touch;
        lastEvent = event;
    }

    int presses = 0;
    CATouch* lastTouch = nullptr;
    CAEvent* lastEvent = nullptr;
};

class TouchViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.start());
        view = PressCounter::create(DRect(100, 100, 200, 200));
        view->retain();
        app.window()->addSubview(view);
        touch = new CATouch();
        touch->updatePoint(0, 150, 150);
        event = new CAEvent(kCAEventTouch);
    }
    void TearDown() override
    {
        if (view != nullptr)
        {
            view->removeFromSuperview();
            view->release();
        }
        touch->release();
        event->release();
        app.finish();
    }

    TestKit::HeadlessApp app;
    PressCounter* view = nullptr;
    CATouch* touch = nullptr;
    CAEvent* event = nullptr;
};

TEST_F(TouchViewTest, HeldStillForOneSecondPressesOnceWhileDown)
{
    EXPECT_TRUE(view->touchBegan(touch, event));
    EXPECT_TRUE(view->isLongPressArmed());
    app.tick(kTicksPerSecond * 9 / 10);
    EXPECT_EQ(0, view->presses);
    app.tick(kTicksPerSecond / 5);
    EXPECT_EQ(1, view->presses);
    EXPECT_EQ(touch, view->lastTouch);
    EXPECT_EQ(event, view->lastEvent);
    EXPECT_FALSE(view->isLongPressArmed());
    // Holding on and letting go produce nothing more.
    app.tick(3 * kTicksPerSecond);
    view->touchEnded(touch, event);
    app.tick(kTicksPerSecond);
    EXPECT_EQ(1, view->presses);
}

TEST_F(TouchViewTest, MoveEndAndCancelBeforeOneSecondDisarm)
{
    typedef void (CATouchView::*Phase)(CATouch*, CAEvent*);
    const Phase phases[] = {&CATouchView::touchMoved, &CATouchView::touchEnded, &CATouchView::touchCancelled};
    for (Phase phase : phases)
    {
        view->touchBegan(touch, event);
        app.tick(kTicksPerSecond / 2);
        (view->*phase)(touch, event);
        EXPECT_FALSE(view->isLongPressArmed());
        app.tick(2 * kTicksPerSecond);
    }
    EXPECT_EQ(0, view->presses);

    // A fresh touch arms it again.
    view->touchBegan(touch, event);
    app.tick(kTicksPerSecond + 5);
    EXPECT_EQ(1, view->presses);
}

TEST_F(TouchViewTest, LeavingTheTreeOrDyingWhileArmedNeverPresses)
{
    view->touchBegan(touch, event);
    view->removeFromSuperview();
    app.tick(2 * kTicksPerSecond);
    EXPECT_EQ(0, view->presses);

    // Destroyed while armed: its timer goes with it, the touch is let go.
    PressCounter* doomed = PressCounter::create(DRect(0, 0, 50, 50));
    doomed->retain();
    const unsigned int before = touch->retainCount();
    doomed->touchBegan(touch, event);
    EXPECT_EQ(before + 1, touch->retainCount());
    doomed->release();
    app.tick(); // drains the pool that held the new view
    EXPECT_EQ(before, touch->retainCount());
    app.tick(2 * kTicksPerSecond);
}

// Through the GL view and the touch dispatcher.
TEST_F(TouchViewTest, InjectedTouchesPressAndSmallMovesKeepItArmed)
{
    app.touchDown(1, DPoint(150, 150));
    app.tick(kTicksPerSecond / 3);
    // Under the move threshold: not delivered, still armed.
    app.touchMove(1, DPoint(154, 152));
    app.tick(kTicksPerSecond);
    EXPECT_EQ(1, view->presses);
    app.touchUp(1, DPoint(154, 152));
    app.tick(kTicksPerSecond);
    EXPECT_EQ(1, view->presses);

    // A real move before one second disarms.
    app.touchDown(2, DPoint(150, 150));
    app.tick(kTicksPerSecond / 3);
    app.touchMove(2, DPoint(250, 150));
    app.tick(2 * kTicksPerSecond);
    app.touchUp(2, DPoint(250, 150));
    app.tick();
    EXPECT_EQ(1, view->presses);
}

} // namespace

// The scroll view driven by injected touches on the virtual clock: drags
// with and without bounces, resistance and the spring back, flings, the
// delegate's orders, animated and plain offset changes, two fingers and a
// refused third, zoom, the indicators, content size changes, touches during
// a fling and right after an end, mouse mode and a view without size.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAEvent.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAScale9ImageView.h"
#include "CAKit/drawing/CATouch.h"
#include "CAKit/drawing/CAViewAnimation.h"
#include "CAKit/widgets/CAIndicator.h"
#include "CAKit/widgets/CAScrollView.h"
#include "tests/CAKit/widgets/scroll_test_support.h"
#include "tests/support/TestKit.h"
#include "tests/support/TestKitRecorder.h"
#include "tests/support/TestKitScroll.h"
#include "tests/support/TestKitViews.h"
#include "tests/support/TestKitWindowTest.h"

using namespace CAKit;
using namespace CAKit::TestKit;

namespace {

// The scroll view lies at (100, 100) in the window, 400 x 600.
const DRect kFrame(100, 100, 400, 600);
// Window point inside the scroll view, away from its edges; in the view's own space it is (200,
// 400).
const DPoint kInside(300, 500);
// Window points reach a view through the window's perspective projection,
// which places them within a fraction of a unit.
const float kTouchTolerance = 0.6f;

// Fixture whose scroll view sits at kFrame; app, scroll, rec and delegate all come from
// ScrollWindowTest.
class ScrollViewTest : public ScrollWindowTest
{
protected:
    // Every test starts with the view at kFrame, so window points are local points plus (100,
    // 100).
    ScrollViewTest() : ScrollWindowTest(kFrame) {}

    // Puts the content at offset without animation and lets it rest.
    void startAt(const DPoint& offset)
    {
        // Without animation the offset is set at once, even outside the content range.
        scroll->setContentOffset(offset, false);
        ASSERT_TRUE(settle(app, scroll));
        // A couple of extra ticks let any pending stop notice fire before the records are wiped.
        app.tick(2);
        // Clearing both records here means each test sees only what its own touches cause.
        rec.clear();
        delegate.offsets.clear();
    }
};

// Compares each axis on its own, so a failure names the axis and carries the label in what.
void expectOffset(const DPoint& actual, const DPoint& expected, float tolerance, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

} // namespace

// ---------------------------------------------------------------------------
// Drags

struct DragCase {
    // Passed to SCOPED_TRACE so a failing case names itself.
    const char* name;
    // When false, the per-axis flags are left as the previous case set them.
    bool bounces;
    bool bounceHorizontal;
    bool bounceVertical;
    // Content 800 wide in the horizontal case leaves 400 of sideways range; 400 wide leaves none.
    DExtent content;
    DPoint start;
    DPoint step;   // finger movement per frame
    // Frames of movement; the finger travels step times steps in all.
    int steps;
    bool hold;     // a still finger before the lift: no fling
    // Offsets outside [duringLow, duringHigh] by more than kTouchTolerance fail the case.
    DPoint duringLow, duringHigh; // offset range before the lift
    DPoint after;  // offset at rest
    float maxPastTop; // largest offset above the top while settling; < 0: not checked
};

// Each case drags from its start, checks the offset while the finger is still down, lifts, waits
// for rest and checks the final offset, that the content is back in bounds and that the delegate's
// last call was didStopScrolling.
TEST_F(ScrollViewTest, DragsReadAfterTheyComeToRest)
{
    // Worked numbers: 10 steps of -30 take the offset to 300, and the held nudge adds 1, giving
    // 301. Three steps of +20 give 60 of finger travel but only about 38.35 of offset. Twenty-five
    // steps of +50 are 1250 of travel, yet the offset stays between -300 and -260. In the sideways
    // case, 5 steps of -20 move x to 100, and the nudge makes it 101.
    const DragCase cases[] = {
        {"a drag within range follows the finger", true, true, true, DExtent(400, 2000), DPoint(0, 0),
         DPoint(0, -30), 10, true, DPoint(0, 300), DPoint(0, 300), DPoint(0, 301), -1},
        {"pulled past the top: each step is resisted more", true, true, true, DExtent(400, 2000), DPoint(0, 0),
         DPoint(0, 20), 3, true, DPoint(0, -38.36f), DPoint(0, -38.35f), DPoint(0, 0), -1},
        {"pulled past the top and flung: springs back", true, true, true, DExtent(400, 2000), DPoint(0, 0),
         DPoint(0, 20), 10, false, DPoint(0, -199), DPoint(0, -20), DPoint(0, 0), 120 + 90},
        {"bounces off: the drag stops at the edge", false, true, true, DExtent(400, 2000), DPoint(0, 0),
         DPoint(0, 20), 10, true, DPoint(0, 0), DPoint(0, 0), DPoint(0, 0), 0},
        {"vertical bounce off: x moves, y stays in range", true, true, false, DExtent(800, 2000), DPoint(0, 0),
         DPoint(-20, 20), 5, true, DPoint(100, 0), DPoint(100, 0), DPoint(101, 0), 0},
        {"half a view length past the edge the drag stops", true, true, true, DExtent(400, 2000), DPoint(0, 0),
         DPoint(0, 50), 25, true, DPoint(0, -300), DPoint(0, -260), DPoint(0, 0), -1},
    };
    // Cases share one view, so each case sets its flags, content and start again.
    for (const DragCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        scroll->setBounces(true);
        scroll->setBounces(c.bounces);
        if (c.bounces)
        {
            scroll->setBounceHorizontal(c.bounceHorizontal);
            scroll->setBounceVertical(c.bounceVertical);
        }
        scroll->setScrollContentSize(c.content);
        ASSERT_TRUE(settle(app, scroll));
        // startAt clears delegate.offsets, so the scan below sees only this case's drag and
        // settle.
        startAt(c.start);

        fingerDown(app, kInside);
        // fingerMoves returns where the finger ended, which the hold and the lift need.
        DPoint at = fingerMoves(app, kInside, c.step, c.steps);
        const DPoint during = scroll->getContentOffset();
        EXPECT_GE(during.x, c.duringLow.x - kTouchTolerance);
        EXPECT_LE(during.x, c.duringHigh.x + kTouchTolerance);
        EXPECT_GE(during.y, c.duringLow.y - kTouchTolerance);
        EXPECT_LE(during.y, c.duringHigh.y + kTouchTolerance);
        // Holding still before the lift is what keeps the release from turning into a fling.
        if (c.hold)
        {
            // One unit further along the drag, then still.
            const DPoint nudge(c.step.x == 0 ? 0 : (c.step.x < 0 ? -1 : 1),
                               c.step.y == 0 || c.step.x != 0 ? 0 : (c.step.y < 0 ? -1 : 1));
            // The nudge points along x when the step moves sideways at all; otherwise it points
            // along y. For the step (-20, 20) this gives (-1, 0), so y gets no nudge.
            at = fingerHold(app, at, nudge);
        }
        // Tracking has to end on the lift itself, before any settling ticks run.
        fingerUp(app, at);
        EXPECT_FALSE(scroll->isTracking());
        ASSERT_TRUE(settle(app, scroll));
        expectOffset(scroll->getContentOffset(), c.after, kTouchTolerance, "at rest");
        // The deepest pull above the top is the largest -y over every offset the delegate
        // reported.
        if (c.maxPastTop >= 0)
        {
            float pastTop = 0;
            for (const DPoint& o : delegate.offsets)
            {
                pastTop = std::max(pastTop, -o.y);
            }
            EXPECT_LE(pastTop, c.maxPastTop);
        }
        EXPECT_FALSE(scroll->isContentOutOfBounds());
        // Whatever path the content took, the last notice has to be the stop.
        EXPECT_EQ(rec.calls().back(), "didStopScrolling");
    }
}

TEST_F(ScrollViewTest, AFlingPastTheTopOvershootsThenReturns)
{
    // Starting at 600 and dragging 5 x 60 down reaches 300 by the finger alone; any further travel
    // toward the top is the fling's.
    startAt(DPoint(0, 600));
    fingerDown(app, kInside);
    fingerUp(app, fingerMoves(app, kInside, DPoint(0, 60), 5));
    // The speed keeps the finger's sign, so a downward finger gives a positive y speed.
    EXPECT_TRUE(scroll->isDecelerating());
    EXPECT_GT(scroll->getSpeed().y, 30.0f);
    ASSERT_TRUE(settle(app, scroll));
    // An overshoot is only seen in the per-step offsets; the final offset is back at 0.
    float pastTop = 0;
    for (const DPoint& o : delegate.offsets)
    {
        pastTop = std::max(pastTop, -o.y);
    }
    // The fling carried it past the edge; the overscroll rule stopped it.
    EXPECT_GT(pastTop, 20.0f);
    EXPECT_LE(pastTop, 210.0f);
    EXPECT_EQ(scroll->getContentOffset().y, 0.0f);
}

// ---------------------------------------------------------------------------
// The delegate

TEST_F(ScrollViewTest, DragStepsTellTheDelegateInOrder)
{
    // The first move arrives only after the delayed touch-began, so nothing is recorded yet.
    fingerDown(app, kInside);
    app.tick(4); // the delayed touch-began reaches the scroll view first
    EXPECT_TRUE(rec.empty());
    // The two moves and the held nudge make three steps, and each step produces the same three
    // calls.
    DPoint at = fingerMoves(app, kInside, DPoint(0, -30), 2);
    at = fingerHold(app, at, DPoint(0, -1));
    EXPECT_TRUE(scroll->isTracking());
    fingerUp(app, at);
    ASSERT_TRUE(settle(app, scroll));
    const std::string step = "didMoveByUser,dragging,didScroll";
    EXPECT_EQ(rec.joined(), "willBeginDragging," + step + "," + step + "," + step + ",didEndDragging,didStopScrolling");
    // Worked: two steps of 30 plus the held nudge of 1 give 61.
    EXPECT_NEAR(scroll->getContentOffset().y, 61.0f, kTouchTolerance);
}

TEST_F(ScrollViewTest, ATapReportsItsPointThenEndsAndStops)
{
    // In local terms this is (150, 250), the point the delegate should receive.
    fingerDown(app, DPoint(250, 350));
    app.tick(4);
    // The lift is sent directly with no move in between, so the touch counts as a tap and not a
    // drag.
    app.touchUp(1, DPoint(250, 350));
    EXPECT_EQ(rec.joined(), "didTap,didEndDragging");
    ASSERT_EQ(delegate.taps.size(), 1u);
    expectOffset(delegate.taps[0], DPoint(150, 250), kTouchTolerance, "tap point in the scroll view");
    // Deceleration with no speed ends on the next inertia step.
    EXPECT_TRUE(scroll->isDecelerating());
    EXPECT_LE(settleTicks(app, scroll), 2);
    EXPECT_EQ(rec.joined(), "didTap,didEndDragging,didStopScrolling");
    EXPECT_EQ(scroll->getContentOffset().y, 0.0f);
    // The tap's stop reaches the delegate, yet stopHooks stays at 0.
    EXPECT_EQ(scroll->stopHooks, 0);
}

TEST_F(ScrollViewTest, AReleaseWithSpeedMovesByUserThenFlies)
{
    // The ticks let the delayed touch-began arrive, so the moves then count as a drag.
    fingerDown(app, kInside);
    app.tick(4);
    const DPoint at = fingerMoves(app, kInside, DPoint(0, -30), 5);
    // Clearing the record drops the drag's own calls, leaving the release and the flight.
    rec.clear();
    fingerUp(app, at);
    ASSERT_GE(rec.calls().size(), 2u);
    EXPECT_EQ(rec.calls()[0], "didMoveByUser");
    EXPECT_EQ(rec.calls()[1], "didEndDragging");
    // The last step's size becomes the speed: steps of -30 per frame give about -30.
    EXPECT_NEAR(scroll->getSpeed().y, -30.0f, 3.0f);
    ASSERT_TRUE(settle(app, scroll));
    // Only inertia steps follow, and the last one stops.
    const std::vector<std::string>& calls = rec.calls();
    EXPECT_EQ(calls.back(), "didStopScrolling");
    EXPECT_EQ(rec.count("didStopScrolling"), 1);
    // Apart from didMoveByUser, didEndDragging and didStopScrolling, every call is a didScroll.
    EXPECT_EQ(rec.count("didScroll"), static_cast<int>(calls.size()) - 3);
    // Five steps of 30 give 150; the fling has to add more than 100 on top of that.
    EXPECT_GT(scroll->getContentOffset().y, 150.0f + 100.0f);
}

// ---------------------------------------------------------------------------
// Offset changes

TEST_F(ScrollViewTest, SetContentOffsetWithoutAnimationIsImmediateAndUnclamped)
{
    // -50 lies above the top, yet it is kept as is and reported with a single didScroll.
    scroll->setContentOffset(DPoint(0, -50), false);
    EXPECT_EQ(rec.joined(), "didScroll");
    expectOffset(scroll->getContentOffset(), DPoint(0, -50), 0.0f, "unclamped");
    // The stop hook comes a few ticks later, not inside the setter.
    EXPECT_EQ(scroll->stopHooks, 0);
    app.tick(3);
    // It runs exactly once and does not repeat while the offset rests outside the range.
    EXPECT_EQ(scroll->stopHooks, 1);
    app.tick(30);
    EXPECT_EQ(scroll->stopHooks, 1);
    expectOffset(scroll->getContentOffset(), DPoint(0, -50), 0.0f, "left there");
}

TEST_F(ScrollViewTest, SetContentOffsetAnimatedRunsLinearlyForAQuarterSecond)
{
    // From 0 to 500, driven by the view animation and not by the inertia.
    scroll->setContentOffset(DPoint(0, 500), true);
    EXPECT_TRUE(scroll->isAnimatingOffset());
    // After 8 ticks the run is near its middle, which bounds the offset between 150 and 350.
    app.tick(8);
    const float half = scroll->getContentOffset().y;
    EXPECT_GT(half, 150.0f);
    EXPECT_LT(half, 350.0f);
    // The rest of the run has to take between 5 and 10 more ticks.
    const int ticks = settleTicks(app, scroll);
    EXPECT_GE(ticks, 5);
    EXPECT_LE(ticks, 10);
    expectOffset(scroll->getContentOffset(), DPoint(0, 500), 0.0f, "target");
    EXPECT_EQ(rec.calls().back(), "didStopScrolling");
    EXPECT_EQ(rec.count("didStopScrolling"), 1);
    // The offset never moves back toward 0: the run goes one way only.
    for (size_t i = 1; i < delegate.offsets.size(); ++i)
    {
        EXPECT_GE(delegate.offsets[i].y, delegate.offsets[i - 1].y);
    }
    app.tick(3);
    // Once the animation has finished, the stop hook has run exactly once.
    EXPECT_EQ(scroll->stopHooks, 1);

    // A finger on the view cuts a running animation short.
    scroll->setContentOffset(DPoint(0, 0), true);
    // Three ticks into the run back toward 0, the offset is still well between the ends.
    app.tick(3);
    fingerDown(app, kInside);
    app.tick(4);
    EXPECT_FALSE(scroll->isAnimatingOffset());
    // The offset where the finger caught it has to stay put, since the finger adds no movement.
    const float held = scroll->getContentOffset().y;
    EXPECT_GT(held, 0.0f);
    EXPECT_LT(held, 500.0f);
    app.tick(20);
    EXPECT_EQ(scroll->getContentOffset().y, held);
    // The finger never moved, so the lift is the same point.
    fingerUp(app, kInside);
}

TEST_F(ScrollViewTest, LeavingTheTreeCutsAnOffsetAnimationShortWithoutNotices)
{
    scroll->setContentOffset(DPoint(0, 500), true);
    app.tick(4);
    rec.clear();
    // The extra retain keeps the view alive through its removal, so it can be put back afterwards.
    scroll->retain();
    scroll->removeFromSuperview();
    // The animation no longer holds the view, and no delegate hears of it.
    EXPECT_FALSE(scroll->isAnimatingOffset());
    // Removal jumps the offset straight to the animation's target instead of leaving it midway.
    expectOffset(scroll->getContentOffset(), DPoint(0, 500), 0.0f, "placed at its target");
    app.tick(20);
    EXPECT_TRUE(rec.empty());
    // The view goes back into the window before the extra hold is released.
    app.window()->addSubview(scroll);
    scroll->release();
}

// ---------------------------------------------------------------------------
// Two fingers

TEST_F(ScrollViewTest, TwoFingersPanAtZoomOneAndAThirdIsRefused)
{
    // Content larger than the view on both axes, so both offsets have room to move.
    scroll->setScrollContentSize(DExtent(2000, 2000));
    ASSERT_TRUE(settle(app, scroll));
    startAt(DPoint(500, 500));

    DPoint p1(250, 300);
    DPoint p2(350, 500);
    // Both fingers arrive in one event and, after the delayed touch-began, both are taken.
    app.inject(TouchPhase::Began, {{1, p1}, {2, p2}});
    app.tick(4);
    EXPECT_EQ(scroll->getTouches().size(), 2u);
    EXPECT_TRUE(scroll->isZooming());
    EXPECT_EQ(rec.count("didBeginZooming"), 1);

    // Both fingers move by the same amount, so their gap and the zoom stay unchanged.
    const DPoint step(-30, -45);
    p1 = p1 + step;
    p2 = p2 + step;
    app.inject(TouchPhase::Moved, {{1, p1}, {2, p2}});
    app.tick();
    // Worked: the midpoint moves by (-30, -45), so the offset grows from (500, 500) to (530, 545).
    expectOffset(scroll->getContentOffset(), DPoint(530, 545), kTouchTolerance, "follows the midpoint");
    EXPECT_EQ(scroll->getZoomScale(), 1.0f);
    EXPECT_EQ(scroll->container()->getScaleX(), 1.0f);

    // A third finger is refused and moves nothing.
    DPoint p3(300, 600);
    app.inject(TouchPhase::Began, {{3, p3}});
    app.tick(4);
    // The view still holds two touches, so the third one was never taken.
    EXPECT_EQ(scroll->getTouches().size(), 2u);
    p3 = p3 + DPoint(0, -100);
    app.inject(TouchPhase::Moved, {{3, p3}});
    app.tick();
    expectOffset(scroll->getContentOffset(), DPoint(530, 545), kTouchTolerance, "third finger ignored");

    // The first two keep working.
    p1 = p1 + step;
    p2 = p2 + step;
    app.inject(TouchPhase::Moved, {{1, p1}, {2, p2}});
    app.tick();
    // A second equal step adds (30, 45) again, giving (560, 590).
    expectOffset(scroll->getContentOffset(), DPoint(560, 590), kTouchTolerance, "still follows");
    EXPECT_TRUE(scroll->isZooming());

    // Lifting the refused finger does not end the pinch.
    app.touchUp(3, p3);
    app.tick();
    EXPECT_TRUE(scroll->isZooming());
    // One finger left is enough to end zooming.
    app.touchUp(2, p2);
    app.tick();
    EXPECT_FALSE(scroll->isZooming());
    app.touchUp(1, p1);
    ASSERT_TRUE(settle(app, scroll));
    EXPECT_EQ(scroll->getTouches().size(), 0u);
    expectOffset(scroll->getContentOffset(), DPoint(560, 590), kTouchTolerance, "rests there");
}

TEST_F(ScrollViewTest, PinchingOutKeepsTheFingersPointAndNarrowContentIsCentred)
{
    // Content exactly the size of the view, so any zoom below 1 makes it smaller than the view.
    scroll->setScrollContentSize(DExtent(400, 600));
    scroll->setMinimumZoomScale(0.5f);
    scroll->setMaximumZoomScale(2.0f);
    ASSERT_TRUE(settle(app, scroll));
    startAt(DPoint(0, 0));

    // Local points (200, 150) and (200, 550): 400 apart, midpoint (200, 350).
    app.inject(TouchPhase::Began, {{1, DPoint(300, 250)}, {2, DPoint(300, 650)}});
    app.tick(4);
    // Each of the two moves scales the zoom by 0.8, giving first 0.8 and then 0.64.
    app.inject(TouchPhase::Moved, {{1, DPoint(300, 300)}, {2, DPoint(300, 600)}});
    app.tick();
    EXPECT_NEAR(scroll->getZoomScale(), 0.8f, 2e-3f);
    app.inject(TouchPhase::Moved, {{1, DPoint(300, 350)}, {2, DPoint(300, 550)}});
    app.tick();
    EXPECT_NEAR(scroll->getZoomScale(), 0.64f, 2e-3f);
    EXPECT_EQ(scroll->container()->getScaleX(), scroll->getZoomScale());
    // Content point (200, 350) is still under the fingers' midpoint.
    const float zoom = scroll->getZoomScale();
    const DRect frame = scroll->container()->getFrame();
    // Worked with zoom 0.64: the origin is (200 - 128, 350 - 224) = (72, 126), which keeps content
    // point (200, 350) at local (200, 350).
    EXPECT_NEAR(frame.origin.x, 200 - 200 * zoom, kTouchTolerance);
    EXPECT_NEAR(frame.origin.y, 350 - 350 * zoom, kTouchTolerance);
    EXPECT_TRUE(scroll->isTracking());

    // The fingers lift one at a time, a tick apart.
    app.touchUp(2, DPoint(300, 550));
    app.tick();
    app.touchUp(1, DPoint(300, 350));
    ASSERT_TRUE(settle(app, scroll));
    // A pinch is no tap; the smaller content sits in the middle.
    EXPECT_FALSE(rec.contains("didTap"));
    // Worked with zoom 0.64: content 256 x 384 in a 400 x 600 view is centred at (72, 108), so
    // only y moves from where the pinch left it.
    const DRect rest = scroll->container()->getFrame();
    EXPECT_NEAR(rest.origin.x, (400 - 400 * zoom) / 2.0f, 0.01f);
    EXPECT_NEAR(rest.origin.y, (600 - 600 * zoom) / 2.0f, 0.01f);
    // Content narrower than the view is at the left and right edges at once.
    EXPECT_TRUE(scroll->isAtLeftBoundary() && scroll->isAtRightBoundary());
}

// ---------------------------------------------------------------------------
// Indicators

TEST_F(ScrollViewTest, TheVerticalBarShowsTheVisiblePart)
{
    // Track 576 (600 - 2 x 12) by 6; content 2000 of which 600 show.
    struct BarCase {
        // Offset applied for the case before the bar is read.
        float offset;
        float centre;
        float length;
    };
    // Worked: the bar length is 576 x 600 / 2000 = 172.8. Its centre runs from 86.4 at the top to
    // 576 - 86.4 = 489.6 at the bottom, with the offset range being 2000 - 600 = 1400. When pulled
    // past the top the bar shrinks and stays flush with the track's top, so its centre is half its
    // length. Far past the edge it is no shorter than the track's width of 6.
    const BarCase cases[] = {
        {0, 86.4f, 172.8f},       // at the top
        {700, 288, 172.8f},       // in the middle
        {1400, 489.6f, 172.8f},   // at the bottom
        {-120, 51.84f, 103.68f},  // pulled down: shorter
        {-1000, 3, 6},            // far past: never thinner than the track
    };
    CAIndicator* vertical = scroll->verticalIndicator();
    // The track lies 12 in from the right edge (388 = 400 - 12) and runs 600 - 24 = 576 long.
    EXPECT_EQ(vertical->getFrame(), DRect(388, 12, 6, 576));
    for (const BarCase& c : cases)
    {
        SCOPED_TRACE(c.offset);
        scroll->setContentOffset(DPoint(0, c.offset), false);
        // getCenter returns a rect whose origin holds the bar's centre, not its corner.
        const DRect bar = vertical->getBar()->getCenter();
        EXPECT_NEAR(bar.origin.y, c.centre, 0.01f);
        EXPECT_NEAR(bar.size.height, c.length, 0.01f);
        EXPECT_NEAR(bar.origin.x, 3, 0.01f);
        EXPECT_NEAR(bar.size.width, 6, 0.01f);
    }
    // The horizontal one spans its whole track when the content fits.
    const DRect across = scroll->horizontalIndicator()->getBar()->getCenter();
    // Sits 12 up from the bottom and runs 400 - 24 = 376; with no sideways range the bar fills the
    // track, centred at 188.
    EXPECT_EQ(scroll->horizontalIndicator()->getFrame(), DRect(12, 588, 376, 6));
    EXPECT_NEAR(across.size.width, 376, 0.01f);
    EXPECT_NEAR(across.origin.x, 188, 0.01f);
}

TEST_F(ScrollViewTest, IndicatorsShowWhileMovingAndFadeAfterwards)
{
    // At rest before any movement, the indicator is fully transparent.
    CAIndicator* vertical = scroll->verticalIndicator();
    EXPECT_EQ(vertical->getAlpha(), 0.0f);
    fingerDown(app, kInside);
    DPoint at = fingerMoves(app, kInside, DPoint(0, -30), 3);
    EXPECT_EQ(vertical->getAlpha(), 1.0f);
    EXPECT_EQ(scroll->horizontalIndicator()->getAlpha(), 1.0f);
    at = fingerHold(app, at, DPoint(0, -1));
    fingerUp(app, at);
    ASSERT_TRUE(settle(app, scroll));
    // 0.2 s delay, then 0.3 s to transparent.
    app.tick(6);
    EXPECT_EQ(vertical->getAlpha(), 1.0f);
    app.tick(15);
    EXPECT_GT(vertical->getAlpha(), 0.0f);
    EXPECT_LT(vertical->getAlpha(), 1.0f);
    app.tick(20);
    EXPECT_EQ(vertical->getAlpha(), 0.0f);

    // Moving again while a fade waits keeps the indicator shown.
    fingerDown(app, kInside);
    at = fingerMoves(app, kInside, DPoint(0, -30), 3);
    at = fingerHold(app, at, DPoint(0, -1));
    fingerUp(app, at);
    ASSERT_TRUE(settle(app, scroll));
    // The fade's delay is now pending, and the new drag below arrives during it.
    app.tick(8); // the fade's delay is under way
    fingerDown(app, kInside);
    at = fingerMoves(app, kInside, DPoint(0, -30), 2);
    // The content stands still for 40 ticks under a resting finger, yet the indicator must stay
    // shown.
    app.tick(40); // the finger rests on the view, the content stands
    EXPECT_EQ(vertical->getAlpha(), 1.0f);
    fingerUp(app, fingerHold(app, at, DPoint(0, -1)));
    ASSERT_TRUE(settle(app, scroll));
    app.tick(40);
    EXPECT_EQ(vertical->getAlpha(), 0.0f);
}

TEST_F(ScrollViewTest, MasterSwitchAndPerAxisSwitches)
{
    // The master switch hides both indicators.
    scroll->setShowsScrollIndicators(false);
    EXPECT_FALSE(scroll->horizontalIndicator()->isVisible());
    EXPECT_FALSE(scroll->verticalIndicator()->isVisible());
    // A per-axis switch set after the master switch wins for its own axis.
    scroll->setShowsHorizontalScrollIndicator(true);
    EXPECT_TRUE(scroll->horizontalIndicator()->isVisible());
    EXPECT_FALSE(scroll->verticalIndicator()->isVisible());
    scroll->setShowsVerticalScrollIndicator(false);
    // Turning the master back on does not show an axis that was switched off by itself.
    scroll->setShowsScrollIndicators(true);
    EXPECT_TRUE(scroll->horizontalIndicator()->isVisible());
    EXPECT_FALSE(scroll->verticalIndicator()->isVisible());
}

// ---------------------------------------------------------------------------
// Content and view size

TEST_F(ScrollViewTest, ContentSizeChangesSettleTheContentInsideTheNewRange)
{
    // At 1400 the view shows the bottom of the 2000-tall content.
    startAt(DPoint(0, 1400));
    // Shrinking the content to 1000 leaves a range of 400, so the content glides back rather than
    // jumping.
    scroll->setScrollContentSize(DExtent(400, 1000));
    EXPECT_TRUE(scroll->isDecelerating());
    ASSERT_TRUE(settle(app, scroll));
    expectOffset(scroll->getContentOffset(), DPoint(0, 400), 0.01f, "bottom of the shorter content");
    EXPECT_EQ(rec.calls().back(), "didStopScrolling");

    // Never smaller than the view; the same size again does nothing.
    scroll->setScrollContentSize(DExtent(100, 100));
    EXPECT_EQ(scroll->getScrollContentSize(), DExtent(400, 600));
    ASSERT_TRUE(settle(app, scroll));
    rec.clear();
    // Equal to the current size, so no motion starts and no delegate call follows.
    scroll->setScrollContentSize(DExtent(400, 600));
    EXPECT_FALSE(scroll->isDecelerating());
    app.tick(3);
    EXPECT_TRUE(rec.empty());

    // A smaller view keeps its content, re-lays its indicators and clamps.
    scroll->setScrollContentSize(DExtent(400, 2000));
    ASSERT_TRUE(settle(app, scroll));
    startAt(DPoint(0, 1400));
    // A narrower, taller view: content 400 wide still exceeds a 300 width, so the content size is
    // kept.
    scroll->setFrame(DRect(100, 100, 300, 900));
    EXPECT_EQ(scroll->getScrollContentSize(), DExtent(400, 2000));
    // The track follows the new frame: 300 - 12 = 288 across and 900 - 24 = 876 long.
    EXPECT_EQ(scroll->verticalIndicator()->getFrame(), DRect(288, 12, 6, 876));
    // Worked: the new range is 2000 - 900 = 1100, so the offset of 1400 is cut to 1100 at once.
    expectOffset(scroll->getContentOffset(), DPoint(0, 1100), 0.01f, "clamped to the new range");
}

TEST_F(ScrollViewTest, SubviewsGoToTheContentView)
{
    // The tag lets the view be found and removed through the scroll view below.
    CAView* a = CAView::createWithFrame(DRect(0, 0, 10, 10));
    a->setTag(7);
    scroll->addSubview(a);
    // Goes to the content view as well, whatever index is given.
    scroll->insertSubview(CAView::createWithFrame(DRect(0, 20, 10, 10)), 3);
    EXPECT_EQ(a->getSuperview(), scroll->container());
    // getSubviews counts the content view's children, not the scroll view's own.
    EXPECT_EQ(scroll->getSubviews().size(), 2u);
    EXPECT_EQ(scroll->getSubviewByTag(7), a);
    scroll->removeSubviewByTag(7);
    EXPECT_EQ(a->getSuperview(), nullptr);
    scroll->removeAllSubviews();
    EXPECT_TRUE(scroll->getSubviews().empty());
    // The content view and the indicators stay.
    EXPECT_EQ(scroll->CAView::getSubviews().size(), 3u);
}

// ---------------------------------------------------------------------------
// Touches during motion

namespace {

// Content view that counts how many touches it is offered.
class TouchLogger : public CAView
{
public:
    static TouchLogger* create(const DRect& frame)
    {
        TouchLogger* view = new TouchLogger();
        view->initWithFrame(frame);
        view->autorelease();
        return view;
    }
    // Returning true claims the touch, so a touch that reaches it is counted.
    bool touchBegan(CATouch*, CAEvent*) override
    {
        ++began;
        return true;
    }
    int began = 0;
};

} // namespace

TEST_F(ScrollViewTest, ATouchDuringAFlingStopsItAndMissesTheContent)
{
    // The logger covers the whole content, so any touch that reaches the content lands on it.
    TouchLogger* logger = TouchLogger::create(DRect(0, 0, 400, 2000));
    scroll->addSubview(logger);
    fingerDown(app, kInside);
    fingerUp(app, fingerMoves(app, kInside, DPoint(0, -30), 10));
    // Reset after the fling so only the next tap is counted.
    logger->began = 0;
    ASSERT_TRUE(scroll->isDecelerating());

    // A tap while the content flies stops the fling and does not reach the content.
    tapAt(app, kInside);
    EXPECT_EQ(logger->began, 0);
    // The tap's own (speedless) deceleration ends at once.
    EXPECT_LE(settleTicks(app, scroll), 2);
    // Once stopped, the offset must not drift any further.
    const float stopped = scroll->getContentOffset().y;
    app.tick(20);
    EXPECT_EQ(scroll->getContentOffset().y, stopped);

    // At rest the content takes touches again.
    ASSERT_TRUE(settle(app, scroll));
    // With the content at rest, the same tap now reaches the logger.
    tapAt(app, kInside);
    EXPECT_EQ(logger->began, 1);
}

// A touch that comes before the inertia's next step: content with no
// motion left (a tap's lift, a list's reload) takes it; content that still
// springs back does not, the touch stops it.
TEST_F(ScrollViewTest, ATouchRightAfterAnEndReachesTheContentUnlessItStillMoves)
{
    // Each case ends motion in its own way, then taps at once and checks whether the content takes
    // the tap.
    struct EndCase {
        const char* name;
        std::function<void()> end;
        bool contentTakesIt;
    };
    // The first two cases leave no motion behind, so the content takes the tap; the third leaves
    // the content 120 above the top and springing back, so the tap only stops it.
    const EndCase cases[] = {
        {"a tap lifted a frame ago", [&] { tapAt(app, kInside); }, true},
        {"the inertia started at rest, as a reload starts it", [&] { scroll->startDeceleration(); }, true},
        {"a still finger lifted with the content pulled past the top",
         [&] {
             fingerDown(app, kInside);
             // Six steps of 20 pull the content 120 above the top; the held finger leaves no
             // speed.
             const DPoint at = fingerHold(app, fingerMoves(app, kInside, DPoint(0, 20), 6), DPoint(0, 1));
             fingerUp(app, at);
             ASSERT_TRUE(scroll->isContentOutOfBounds());
             ASSERT_TRUE(scroll->getSpeed().equals(DPointZero));
         },
         false},
    };
    TouchLogger* logger = TouchLogger::create(DRect(0, 0, 400, 2000));
    scroll->addSubview(logger);
    // One logger serves every case; startAt puts the content back at the top each time.
    for (const EndCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        startAt(DPointZero);
        c.end();
        ASSERT_TRUE(scroll->isDecelerating());
        // Reset so only the tap below is counted.
        logger->began = 0;
        tapAt(app, kInside);
        EXPECT_EQ(logger->began, c.contentTakesIt ? 1 : 0);
        ASSERT_TRUE(settle(app, scroll));
        // Whichever way the case ended, the content comes to rest at the top.
        expectOffset(scroll->getContentOffset(), DPointZero, 0.01f, "at rest at the top");
    }
}

TEST_F(ScrollViewTest, MouseModeKeepsIndicatorsAndScrollsByWheelOnly)
{
    // In mouse mode the indicators show at once and, as checked below, never fade.
    scroll->setMouseScrollMode(true);
    EXPECT_EQ(scroll->verticalIndicator()->getAlpha(), 1.0f);
    // A drag with a lift moves nothing in this mode.
    fingerDown(app, kInside);
    fingerUp(app, fingerMoves(app, kInside, DPoint(0, -30), 5));
    ASSERT_TRUE(settle(app, scroll));
    EXPECT_EQ(scroll->getContentOffset().y, 0.0f);

    rec.clear();
    // Worked: -5 wheel units move the offset to 50, so each unit is 10 and a negative value
    // scrolls down the content.
    scroll->mouseScrollWheel(nullptr, 0, -5, nullptr);
    EXPECT_EQ(scroll->getContentOffset().y, 50.0f);
    EXPECT_EQ(rec.joined(), "didMoveByUser,didScroll");
    // 100 units would reach 50 - 1000 = -950; the offset stops at the top instead.
    scroll->mouseScrollWheel(nullptr, 0, 100, nullptr);
    EXPECT_EQ(scroll->getContentOffset().y, 0.0f);
    app.tick(60);
    EXPECT_EQ(scroll->verticalIndicator()->getAlpha(), 1.0f);

    // Dragging the vertical bar (track 576, bar 172.8 at the top) by 100
    // scrolls to that share of the content's range.
    CATouch* touch = new CATouch();
    CAEvent* event = new CAEvent(kCAEventTouch);
    // Window point (100 + 388 + 3, 100 + 12 + 86.4): the middle of the bar when the content is at
    // the top.
    touch->updatePoint(0, 491, 198.4f);
    ASSERT_TRUE(scroll->verticalIndicator()->touchBegan(touch, event));
    touch->updatePoint(0, 491, 298.4f);
    scroll->verticalIndicator()->touchMoved(touch, event);
    // Worked: 100 of bar travel out of the 576 - 172.8 = 403.2 it can travel gives about 347 of
    // the 1400-unit range.
    EXPECT_NEAR(scroll->getContentOffset().y, 100 / (576 - 172.8f) * 1400, 4 * kTouchTolerance);
    scroll->verticalIndicator()->touchEnded(touch, event);

    // A bar as long as its track (the content is as wide as the view) has
    // nowhere to go: the content stays.
    const DPoint before = scroll->getContentOffset();
    // y = 100 + 588 + 3 is the horizontal track's middle row; x lies within it.
    touch->updatePoint(0, 300, 691);
    ASSERT_TRUE(scroll->horizontalIndicator()->touchBegan(touch, event));
    touch->updatePoint(0, 340, 691);
    scroll->horizontalIndicator()->touchMoved(touch, event);
    scroll->horizontalIndicator()->touchEnded(touch, event);
    expectOffset(scroll->getContentOffset(), before, 0.0f, "full-length bar");
    touch->release();
    event->release();
}

// ---------------------------------------------------------------------------
// A view without size

TEST_F(ScrollViewTest, AViewWithoutSizeSurvivesDragsFlingsAndIndicatorLayout)
{
    // A view with no size at all, one with no width, and one with no height.
    const DRect frames[] = {DRect(50, 50, 0, 0), DRect(50, 50, 0, 300), DRect(50, 50, 300, 0)};
    for (const DRect& f : frames)
    {
        // Labels each frame by width x 1000 + height, for example 300 for 0 x 300.
        SCOPED_TRACE(f.size.width * 1000 + f.size.height);
        ProbeScrollView* empty = keep(ProbeScrollView::create(f));
        empty->setScrollContentSize(DExtent(300, 300));
        // Only the frame with width, 300 x 0, runs in mouse mode.
        empty->setMouseScrollMode(f.size.width > 0);
        CATouch* touch = new CATouch();
        CAEvent* event = new CAEvent(kCAEventTouch);
        touch->updatePoint(0, 50, 50);
        ASSERT_TRUE(empty->touchBegan(touch, event));
        // Thirty moves of 40 on both axes, with a tick after each so inertia and indicators also
        // run.
        for (int i = 1; i <= 30; ++i)
        {
            touch->updatePoint(0, 50 + 40.0f * i, 50 + 40.0f * i);
            empty->touchMoved(touch, event);
            EXPECT_TRUE(isFinite(empty->getContentOffset()));
            app.tick();
        }
        empty->touchEnded(touch, event);
        // The touch is dropped by hand after touchEnded, since it was given directly and not
        // through the window.
        empty->removeTouch(touch);
        ASSERT_TRUE(settle(app, empty));
        EXPECT_TRUE(isFinite(empty->getContentOffset()));
        // Both bars may not be visible at once for a view with a zero side.
        EXPECT_FALSE(empty->verticalIndicator()->getBar()->isVisible() &&
                     empty->horizontalIndicator()->getBar()->isVisible());
        for (CAIndicator* indicator : {empty->verticalIndicator(), empty->horizontalIndicator()})
        {
            const DRect bar = indicator->getBar()->getFrame();
            EXPECT_TRUE(std::isfinite(bar.origin.x) && std::isfinite(bar.origin.y) &&
                        std::isfinite(bar.size.width) && std::isfinite(bar.size.height));
        }
        touch->release();
        event->release();
    }
}

// ---------------------------------------------------------------------------
// Pixels

TEST_F(ScrollViewTest, ContentMovesUnderTheClipOverTheBackgroundColour)
{
    const CAColorRGBA8 blue{0, 0, 255, 255};
    const CAColorRGBA8 red{255, 0, 0, 255};
    const CAColorRGBA8 white{255, 255, 255, 255};
    scroll->setBackgroundColor(blue);
    // A red strip 700 down the content, below the 600 the view shows at offset 0.
    scroll->addSubview(CAView::createWithFrameAndColor(DRect(0, 700, 400, 100), red));

    CACapturedFrame before = frame();
    // At offset 0 only the background shows inside the view, checked 10 in from its left edge.
    EXPECT_TRUE(colorInRect(before, app.toPixelX(110), app.toPixelY(110), 380, 580, blue));

    scroll->setContentOffset(DPoint(0, 700), false);
    CACapturedFrame after = frame();
    // At offset 700 the strip's top sits at the view's top: window rows 100 to 200.
    EXPECT_TRUE(colorInRect(after, app.toPixelX(110), app.toPixelY(100), 380, 100, red));
    // Below the strip the background shows again, from 210 down to 690.
    EXPECT_TRUE(colorInRect(after, app.toPixelX(110), app.toPixelY(210), 380, 480, blue));
    // Nothing of the content shows outside the view.
    EXPECT_TRUE(colorInRect(after, app.toPixelX(110), app.toPixelY(20), 380, 70, white));
}

TEST_F(ScrollViewTest, TheIndicatorBarIsDrawnWhileMoving)
{
    // The test needs the indicator image to exist, otherwise the pixel check below would prove
    // nothing.
    ASSERT_NE(CAImage::create("source_material/indicator.png"), nullptr);
    const CAColorRGBA8 green{0, 200, 0, 255};
    scroll->setBackgroundColor(green);
    fingerDown(app, kInside);
    const DPoint at = fingerMoves(app, kInside, DPoint(0, -30), 3);
    CACapturedFrame shown = frame();
    // The bar: the vertical indicator's strip, at the bar's middle.
    CAIndicator* vertical = scroll->verticalIndicator();
    const DRect bar = vertical->getBar()->getCenter();
    // Column of the vertical track's middle: view x 100, plus the track's 388, plus half its width
    // of 6.
    const int x = app.toPixelX(100 + 388 + 3);
    // Row of the bar's centre, measured from the view's top and the track's 12 inset.
    const int y = app.toPixelY(100 + 12 + bar.origin.y);
    EXPECT_FALSE(colorNear(shown, x, y, green, 8, 0)) << "the bar shows over the background";
    fingerUp(app, fingerHold(app, at, DPoint(0, -1)));
    ASSERT_TRUE(settle(app, scroll));
    app.tick(40);
    CACapturedFrame faded = frame();
    // After the fade, the same pixel shows the background again.
    EXPECT_TRUE(colorNear(faded, x, y, green, 8, 0)) << "faded away";
}

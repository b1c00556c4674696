// Touch dispatch: touches injected at window points through the GL view's
// intake, on the virtual clock, into a small tree of recording responders.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CATouchDispatcher.h"
#include "CAKit/drawing/CAView.h"
#include "tests/support/TestKitApp.h"
#include "tests/support/TestKitRecorder.h"
#include "tests/support/TestKitViews.h"

using namespace CAKit;
using CAKit::TestKit::HeadlessApp;
using CAKit::TestKit::Recorder;

namespace {

// Logs every touch call as "name.call"; accepts touch-began when told to.
class RecView : public CAView
{
public:
    // Builds, initialises and autoreleases the view, so the caller never releases it. The recorder
    // pointer is stored as given and not owned, and accept decides whether touchBegan takes the
    // touch.
    static RecView* make(Recorder* rec, const std::string& name, const DRect& frame, bool accept = true)
    {
        RecView* v = new RecView();
        v->initWithFrame(frame);
        v->autorelease();
        v->m_rec = rec;
        v->m_name = name;
        v->accept = accept;
        return v;
    }
    // Every began is logged, whether or not the view takes it. Returning false passes the touch to
    // the next responder up the chain, as ARefusingViewPassesTheTouchUpItsChain expects
    // ("child.touchBegan,parent.touchBegan" and then only parent entries).
    bool touchBegan(CATouch*, CAEvent*) override
    {
        m_rec->log("touchBegan", m_name);
        return accept;
    }
    void touchMoved(CATouch*, CAEvent*) override { m_rec->log("touchMoved", m_name); }
    void touchEnded(CATouch*, CAEvent*) override { m_rec->log("touchEnded", m_name); }
    void touchCancelled(CATouch*, CAEvent*) override { m_rec->log("touchCancelled", m_name); }
    void mouseMoved(CATouch*, CAEvent*) override { m_rec->log("mouseMoved", m_name); }
    void mouseMovedOutside(CATouch*, CAEvent*) override { m_rec->log("mouseMovedOutside", m_name); }
    // Only the vertical offset is logged, cut to an int, so a scroll of 3 is recorded as
    // "mouseScrollWheel(3)" and the horizontal offset never shows.
    void mouseScrollWheel(CATouch*, float, float offy, CAEvent*) override
    {
        m_rec->log("mouseScrollWheel(" + std::to_string(static_cast<int>(offy)) + ")", m_name);
    }

    // Kept public so a test can flip whether the view takes touch-began after it is built.
    bool accept = true;

protected:
    Recorder* m_rec = nullptr;
    std::string m_name;
};

// A scrolling responder whose boundaries the test sets.
class RecScroller : public RecView
{
public:
    // setTouchSliding(true) is what marks this view as a scrolling responder. Touches that start
    // inside one get a delayed began and may be taken over by a drag, unlike touches on a plain
    // RecView. accept keeps its default of true.
    static RecScroller* make(Recorder* rec, const std::string& name, const DRect& frame, bool horizontal,
                             bool vertical)
    {
        RecScroller* v = new RecScroller();
        v->initWithFrame(frame);
        v->autorelease();
        v->m_rec = rec;
        v->m_name = name;
        v->setTouchSliding(true);
        v->setHorizontalScrollEnabled(horizontal);
        v->setVerticalScrollEnabled(vertical);
        return v;
    }
    // The four boundary answers come only from the flags below, so a test decides whether a drag
    // in a given direction can still scroll here or should be handed over.
    bool isAtLeftBoundary() override { return atLeft; }
    bool isAtRightBoundary() override { return atRight; }
    bool isAtTopBoundary() override { return atTop; }
    bool isAtBottomBoundary() override { return atBottom; }

    bool atLeft = false;
    bool atRight = false;
    bool atTop = false;
    bool atBottom = false;
};

// Like a text field: takes every touch, and gives up the first responder
// role at the end of a touch that began outside it.
class ResigningView : public RecView
{
public:
    // Built like RecView::make but without an accept argument, so it keeps the default and takes
    // every touch-began it is offered.
    static ResigningView* make(Recorder* rec, const std::string& name, const DRect& frame)
    {
        ResigningView* v = new ResigningView();
        v->initWithFrame(frame);
        v->autorelease();
        v->m_rec = rec;
        v->m_name = name;
        return v;
    }
    // The end is logged before the resign, so the recorder shows the ending touch even though this
    // view stops being first responder within the same call.
    void touchEnded(CATouch* touch, CAEvent* event) override
    {
        RecView::touchEnded(touch, event);
        resignFirstResponder();
    }
};

class DispatchTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_app.start()); }
    // The first responder is cleared while the dispatcher still exists, so the dispatcher lets go
    // of the view it holds before the app is torn down. The check is needed because dispatcher()
    // returns null when the app has no application object.
    void TearDown() override
    {
        if (dispatcher())
        {
            dispatcher()->setFirstResponder(nullptr);
        }
        m_app.finish();
    }

    // Returns null instead of failing when the headless app has no application, so TearDown can
    // call it after a failed start.
    CATouchDispatcher* dispatcher() { return m_app.app() ? m_app.app()->getTouchDispatcher() : nullptr; }
    CAWindow* window() { return m_app.window(); }

    // A vertical scroller at (0, 100, 640, 800) holding a cell whose centre
    // is at (320, 170) in the window.
    void buildList(bool horizontal = false, bool vertical = true)
    {
        // The scroller covers window y from 100 to 900. With vertical set, a vertical drag inside
        // it can be taken from the cell.
        m_scroller = RecScroller::make(&m_rec, "scroller", DRect(0, 100, 640, 800), horizontal, vertical);
        window()->addSubview(m_scroller);
        // The cell frame is relative to the scroller, so in the window it spans x 20..620 and y
        // 120..220.
        m_cell = RecView::make(&m_rec, "cell", DRect(20, 20, 600, 100));
        m_scroller->addSubview(m_cell);
    }

    HeadlessApp m_app;
    Recorder m_rec;
    RecScroller* m_scroller = nullptr;
    RecView* m_cell = nullptr;
};

// This is the centre of the cell in window coordinates: x = 0 + 20 + 600/2 = 320 and y = 100 + 20
// + 100/2 = 170.
const DPoint kCellCentre(320, 170);

TEST_F(DispatchTest, TheApplicationDispatchesTheGLViewsTouches)
{
    ASSERT_NE(dispatcher(), nullptr);
    RecView* button = RecView::make(&m_rec, "button", DRect(100, 900, 200, 100));
    window()->addSubview(button);
    // The point (200, 950) lies inside the button's x 100..300 and y 900..1000, with no scroller
    // above it in the tree.
    m_app.touchDown(1, DPoint(200, 950));
    // No scrolling responder under the touch: touch-began at once.
    EXPECT_EQ(m_rec.joined(), "button.touchBegan");
    EXPECT_EQ(dispatcher()->getTouchCount(), 1);
    // This move is only about 7 units from the first point, below the 16-unit threshold, so no
    // touchMoved is logged before the end.
    m_app.touchMove(1, DPoint(205, 955));
    m_app.touchUp(1, DPoint(205, 955));
    EXPECT_EQ(m_rec.joined(), "button.touchBegan,button.touchEnded");
    EXPECT_EQ(dispatcher()->getTouchCount(), 0);
}

// The move threshold is inclusive. A distance of 15.9 is swallowed, while 16.0 is delivered.
TEST_F(DispatchTest, MovesCountFromSixteenUnits)
{
    RecView* view = RecView::make(&m_rec, "v", DRect(100, 900, 300, 100));
    window()->addSubview(view);
    struct Case {
        float distance;
        bool delivered;
    } cases[] = {{10.0f, false}, {15.9f, false}, {16.0f, true}, {40.0f, true}};
    for (const Case& c : cases)
    {
        m_rec.clear();
        // Each iteration ends its touch before the next one starts. Touch id 1 can be reused, and
        // the end is checked to arrive exactly once per case.
        m_app.touchDown(1, DPoint(200, 950));
        m_app.touchMove(1, DPoint(200 + c.distance, 950));
        EXPECT_EQ(m_rec.contains("v.touchMoved"), c.delivered) << "distance " << c.distance;
        m_app.touchUp(1, DPoint(200 + c.distance, 950));
        EXPECT_EQ(m_rec.count("v.touchEnded"), 1);
    }
}

TEST_F(DispatchTest, ATravelledTouchKeepsReportingMovesNearTheWindowOrigin)
{
    RecView* corner = RecView::make(&m_rec, "corner", DRect(0, 0, 200, 200));
    window()->addSubview(corner);
    // The first move travels 30 units, past the threshold. After that every move is reported,
    // including the ones that come back close to the starting point.
    m_app.touchDown(1, DPoint(30, 30));
    m_app.touchMove(1, DPoint(30, 60));
    m_app.touchMove(1, DPoint(5, 5));   // within 16 units of the origin
    m_app.touchMove(1, DPoint(30, 30)); // back at the first point
    m_app.touchUp(1, DPoint(30, 30));
    EXPECT_EQ(m_rec.joined(),
              "corner.touchBegan,corner.touchMoved,corner.touchMoved,corner.touchMoved,corner.touchEnded");
}

TEST_F(DispatchTest, TouchBeganWaitsFiftyMillisecondsInsideAScroller)
{
    buildList();
    m_app.touchDown(1, kCellCentre);
    // After three ticks of the virtual clock the began is still pending.
    m_app.tick(3);
    EXPECT_TRUE(m_rec.empty()) << m_rec.joined();
    // The fourth tick is the first on which the delayed began is delivered.
    m_app.tick(1);
    // Deepest first, then up the next-responder chain.
    EXPECT_EQ(m_rec.joined(), "cell.touchBegan,scroller.touchBegan");
    // Every accepting responder holds the touch until it ends.
    EXPECT_EQ(m_cell->getTouches().size(), 1u);
    EXPECT_EQ(m_scroller->getTouches().size(), 1u);
    EXPECT_EQ(window()->getTouches().size(), 0u); // refused
    m_app.touchUp(1, kCellCentre);
    EXPECT_EQ(m_rec.joined(), "cell.touchBegan,scroller.touchBegan,cell.touchEnded,scroller.touchEnded");
    EXPECT_EQ(m_cell->getTouches().size(), 0u);
    EXPECT_EQ(m_scroller->getTouches().size(), 0u);
}

// Lifting the finger before the delay runs out delivers the pending began at once, followed by the
// end. The ticks afterwards check that the pending began is not delivered a second time.
TEST_F(DispatchTest, AShortTapInsideAScrollerGetsBeganAndEndedTogether)
{
    buildList();
    m_app.touchDown(1, kCellCentre);
    m_app.tick(1);
    EXPECT_TRUE(m_rec.empty());
    m_app.touchUp(1, kCellCentre);
    EXPECT_EQ(m_rec.joined(), "cell.touchBegan,scroller.touchBegan,cell.touchEnded,scroller.touchEnded");
    m_app.tick(5);
    EXPECT_EQ(m_rec.count("cell.touchBegan"), 1);
}

TEST_F(DispatchTest, TheTestKitTapWaitsForTheDelayedBegin)
{
    buildList();
    // tap is expected to hold the touch long enough for the delayed began, because the log matches
    // the one from a held touch.
    CAKit::TestKit::tap(m_app, m_cell);
    EXPECT_EQ(m_rec.joined(), "cell.touchBegan,scroller.touchBegan,cell.touchEnded,scroller.touchEnded");
}

TEST_F(DispatchTest, AFastDragCancelsThePendingBeganAndTheScrollerTakesTheTouch)
{
    buildList();
    m_app.touchDown(1, kCellCentre);
    // A 20-unit vertical move before the delay runs out starts a drag on a vertically scrolling
    // list. The cell's pending began is dropped and the cell hears nothing, while the scroller
    // gets began and both moves.
    m_app.touchMove(1, DPoint(320, 190));
    m_app.tick(6);
    m_app.touchMove(1, DPoint(320, 230));
    m_app.touchUp(1, DPoint(320, 230));
    EXPECT_EQ(m_rec.joined(),
              "scroller.touchBegan,scroller.touchMoved,scroller.touchMoved,scroller.touchEnded");
}

TEST_F(DispatchTest, ASlowDragKeepsOrHandsOverByTheScrollersBoundary)
{
    struct Case {
        bool atTop;
        const char* expected;
    } cases[] = {
        // The table can still scroll down: nobody is cancelled.
        {false, "cell.touchBegan,scroller.touchBegan,cell.touchMoved,scroller.touchMoved"},
        // At its top, dragged down: every holder is cancelled, and the table,
        // the only drag taker, is offered the touch again.
        {true, "cell.touchBegan,scroller.touchBegan,cell.touchCancelled,scroller.touchCancelled,"
               "scroller.touchBegan,scroller.touchMoved"},
    };
    // Each case builds a fresh list and removes it at the end. The touch therefore only ever lands
    // on that case's scroller, and m_scroller and m_cell point at the current pair.
    for (const Case& c : cases)
    {
        m_rec.clear();
        buildList();
        m_scroller->atTop = c.atTop;
        m_app.touchDown(1, kCellCentre);
        // Four ticks let the delayed began reach both the cell and the scroller before the drag
        // starts.
        m_app.tick(4);
        // Dragging from y 170 to 190 moves the finger down the screen. Whether the scroller can
        // still scroll in that direction depends only on atTop.
        m_app.touchMove(1, DPoint(320, 190));
        EXPECT_EQ(m_rec.joined(), c.expected) << "at top " << c.atTop;
        // A cancelled cell no longer holds the touch.
        EXPECT_EQ(m_cell->getTouches().size(), c.atTop ? 0u : 1u);
        m_app.touchUp(1, DPoint(320, 190));
        m_scroller->removeFromSuperview();
    }
}

TEST_F(DispatchTest, AHorizontalDragOnAVerticalListGoesToTheCellWithoutBegan)
{
    buildList();
    m_app.touchDown(1, kCellCentre);
    // A mostly sideways move (30 units in x, 2 in y) made before the delay: the vertical-only list
    // does not take it. The cell gets the move and end without ever hearing a began.
    m_app.touchMove(1, DPoint(350, 172));
    m_app.touchUp(1, DPoint(350, 172));
    EXPECT_EQ(m_rec.joined(), "cell.touchMoved,cell.touchEnded");
}

TEST_F(DispatchTest, NestedHorizontalScrollersHandTheDragOverAtTheInnerBoundary)
{
    struct Case {
        float dx;
        const char* expected;
    } cases[] = {
        {+20.0f, "outer.touchBegan,outer.touchMoved,outer.touchEnded"},
        {-20.0f, "inner.touchBegan,inner.touchMoved,inner.touchEnded"},
    };
    for (const Case& c : cases)
    {
        m_rec.clear();
        RecScroller* outer = RecScroller::make(&m_rec, "outer", DRect(0, 100, 640, 800), true, false);
        window()->addSubview(outer);
        // The inner scroller covers window x 20..620 and y 120..420, so the start point (320, 270)
        // lies inside both scrollers. Marking it at its left boundary decides which of the two
        // drags it gives away.
        RecScroller* inner = RecScroller::make(&m_rec, "inner", DRect(20, 20, 600, 300), true, false);
        inner->atLeft = true;
        outer->addSubview(inner);
        const DPoint start(320, 270);
        m_app.touchDown(1, start);
        // With +20 the inner scroller, already at its left boundary, gives the drag to the outer
        // one. With -20 the inner scroller keeps it. No tick happens before the move, so neither
        // scroller hears a began until it takes the drag.
        m_app.touchMove(1, DPoint(start.x + c.dx, start.y));
        m_app.touchUp(1, DPoint(start.x + c.dx, start.y));
        EXPECT_EQ(m_rec.joined(), c.expected) << "dx " << c.dx;
        outer->removeFromSuperview();
    }
}

TEST_F(DispatchTest, AResponderThatNeverHandsOverKeepsTheTouch)
{
    buildList();
    m_scroller->atTop = true;
    // Even at its top and dragged down, a scroller with hand-over turned off keeps the current
    // holders. The cell is never cancelled and both hear the end.
    m_scroller->setHandOverAtBoundary(false);
    m_app.touchDown(1, kCellCentre);
    m_app.tick(4);
    m_app.touchMove(1, DPoint(320, 190));
    m_app.touchUp(1, DPoint(320, 190));
    EXPECT_FALSE(m_rec.contains("cell.touchCancelled"));
    EXPECT_EQ(m_rec.count("cell.touchEnded"), 1);
    EXPECT_EQ(m_rec.count("scroller.touchEnded"), 1);
}

TEST_F(DispatchTest, AnUninterruptibleHolderDefersTheHandOverToALaterMove)
{
    buildList();
    m_scroller->atTop = true;
    // While the cell holds the touch and cannot be interrupted, the hand-over the boundary calls
    // for is not done on this move. The move goes to the current holders as usual.
    m_cell->setTouchInterruptible(false);
    m_app.touchDown(1, kCellCentre);
    m_app.tick(4);
    m_app.touchMove(1, DPoint(320, 190));
    EXPECT_EQ(m_rec.joined(), "cell.touchBegan,scroller.touchBegan,cell.touchMoved,scroller.touchMoved");
    // Tried again at the next move, once the cell lets go.
    m_rec.clear();
    m_cell->setTouchInterruptible(true);
    // Once the cell can be interrupted, the next move does the deferred hand-over: both holders
    // are cancelled, and the scroller is offered the touch afresh with a began and then the move.
    m_app.touchMove(1, DPoint(320, 210));
    EXPECT_EQ(m_rec.joined(),
              "cell.touchCancelled,scroller.touchCancelled,scroller.touchBegan,scroller.touchMoved");
    m_app.touchUp(1, DPoint(320, 210));
}

TEST_F(DispatchTest, TheFirstResponderOutsideTheTouchHearsItFromTheRealFirstPoint)
{
    // The first responder lies at the window's top-left corner; the touch
    // starts elsewhere and travels. It hears began, every move and the end.
    RecView* field = RecView::make(&m_rec, "field", DRect(0, 0, 100, 100));
    window()->addSubview(field);
    RecView* button = RecView::make(&m_rec, "button", DRect(100, 900, 300, 100));
    window()->addSubview(button);
    // The field at (0, 0, 100, 100) does not contain the touch at (200, 950), yet as first
    // responder it hears every event, each one ahead of the hit-tested button.
    dispatcher()->setFirstResponder(field);
    EXPECT_EQ(dispatcher()->getFirstResponder(), field);

    m_app.touchDown(1, DPoint(200, 950));
    m_app.touchMove(1, DPoint(240, 950));
    m_app.touchMove(1, DPoint(260, 950));
    m_app.touchUp(1, DPoint(260, 950));
    EXPECT_EQ(m_rec.joined(),
              "field.touchBegan,button.touchBegan,field.touchMoved,button.touchMoved,field.touchMoved,"
              "button.touchMoved,field.touchEnded,button.touchEnded");

    // A touch inside the first responder starts its hit test there.
    m_rec.clear();
    // This touch lies inside the field, so the field is the only one notified and it gets each
    // event once, not twice.
    m_app.touchDown(2, DPoint(50, 50));
    m_app.touchUp(2, DPoint(50, 50));
    EXPECT_EQ(m_rec.joined(), "field.touchBegan,field.touchEnded");

    // The dispatcher holds the first responder.
    const unsigned int held = field->retainCount();
    dispatcher()->setFirstResponder(nullptr);
    EXPECT_EQ(field->retainCount(), held - 1);
}

TEST_F(DispatchTest, AFirstResponderThatResignsHearsTheEndOfEveryTouchItTook)
{
    // Two fingers down outside the editing field, which takes both; the end
    // of the first makes it resign. It still hears the second one end and
    // holds no touch afterwards.
    ResigningView* field = ResigningView::make(&m_rec, "field", DRect(0, 0, 100, 100));
    window()->addSubview(field);
    RecView* button = RecView::make(&m_rec, "button", DRect(100, 900, 300, 100));
    window()->addSubview(button);
    // The field becomes first responder through its own call rather than the dispatcher's setter.
    // The two touches below still reach it even though both lie outside it.
    ASSERT_TRUE(field->becomeFirstResponder());

    // Both points (x 150 and 250, y 950) lie inside the button's x 100..400 and outside the
    // field's 0..100 square, so each touch goes to both views.
    m_app.touchDown(1, DPoint(150, 950));
    m_app.touchDown(2, DPoint(250, 950));
    EXPECT_EQ(field->getTouches().size(), 2u);
    // Ending the first touch makes the field resign in its touchEnded, while the second touch is
    // still down.
    m_app.touchUp(1, DPoint(150, 950));
    EXPECT_FALSE(field->isFirstResponder());
    m_app.touchUp(2, DPoint(250, 950));
    EXPECT_EQ(m_rec.count("field.touchEnded"), 2) << m_rec.joined();
    // The button also hears both ends, so resigning the field does not disturb the other holder.
    EXPECT_EQ(m_rec.count("button.touchEnded"), 2);
    EXPECT_EQ(field->getTouches().size(), 0u);
    EXPECT_EQ(button->getTouches().size(), 0u);

    // Once it has resigned, a new touch elsewhere leaves it alone.
    m_rec.clear();
    CAKit::TestKit::tapAt(m_app, DPoint(150, 950), 0);
    EXPECT_EQ(m_rec.joined(), "button.touchBegan,button.touchEnded");
}

TEST_F(DispatchTest, TheDisableCounterNeverGoesBelowZero)
{
    // The counter goes up on each disable and down on each enable, never below zero. Dispatch is
    // on only at zero: after two disables one enable leaves the count at 1 and still disabled, and
    // extra enables at zero stay at 0.
    CATouchDispatcher* d = dispatcher();
    struct Step {
        bool enable;
        bool enabledAfter;
        int countAfter;
    } steps[] = {
        {false, false, 1}, {false, false, 2}, {true, false, 1}, {true, true, 0},
        {true, true, 0},   {true, true, 0},   {false, false, 1}, {true, true, 0},
    };
    int i = 0;
    for (const Step& s : steps)
    {
        d->setDispatchEnabled(s.enable);
        EXPECT_EQ(d->isDispatchEnabled(), s.enabledAfter) << "step " << i;
        EXPECT_EQ(d->getDisableCount(), s.countAfter) << "step " << i;
        ++i;
    }
}

TEST_F(DispatchTest, ATouchThatBeganWhileSuspendedIsIgnoredToItsEnd)
{
    RecView* view = RecView::make(&m_rec, "v", DRect(100, 900, 300, 100));
    window()->addSubview(view);
    // Dispatch is off only while the touch goes down. The move and end come after re-enabling and
    // are still ignored, because the touch began while suspended.
    dispatcher()->disableDispatch();
    m_app.touchDown(1, DPoint(200, 950));
    dispatcher()->enableDispatch();
    m_app.touchMove(1, DPoint(260, 950));
    m_app.touchUp(1, DPoint(260, 950));
    EXPECT_TRUE(m_rec.empty()) << m_rec.joined();
    EXPECT_EQ(dispatcher()->getTouchCount(), 0);
    // The next touch is dispatched again.
    m_app.touchDown(2, DPoint(200, 950));
    m_app.touchUp(2, DPoint(200, 950));
    EXPECT_EQ(m_rec.joined(), "v.touchBegan,v.touchEnded");
}

TEST_F(DispatchTest, APlatformCancelIsDeliveredAsTouchEnded)
{
    buildList();
    m_app.touchDown(1, kCellCentre);
    m_app.tick(4);
    // A cancel from the platform reaches holders that already heard began as touchEnded, not
    // touchCancelled, and leaves no touch counted.
    m_app.touchCancel(1, kCellCentre);
    EXPECT_EQ(m_rec.joined(), "cell.touchBegan,scroller.touchBegan,cell.touchEnded,scroller.touchEnded");
    EXPECT_EQ(dispatcher()->getTouchCount(), 0);
}

TEST_F(DispatchTest, HiddenAndTouchDisabledViewsAreSkippedByTheHitTest)
{
    RecView* below = RecView::make(&m_rec, "below", DRect(100, 900, 300, 100));
    window()->addSubview(below);
    // Both views share one frame. The one added later wins the hit test while it is visible and
    // touch-enabled.
    RecView* above = RecView::make(&m_rec, "above", DRect(100, 900, 300, 100));
    window()->addSubview(above);
    struct Case {
        bool visible;
        bool touchEnabled;
        const char* expected;
    } cases[] = {{true, true, "above.touchBegan,above.touchEnded"},
                 {false, true, "below.touchBegan,below.touchEnded"},
                 {true, false, "below.touchBegan,below.touchEnded"}};
    for (const Case& c : cases)
    {
        m_rec.clear();
        // The settings carry over between cases: the third case makes above visible again but
        // turns its touch off, so only the second flag sends the tap to below.
        above->setVisible(c.visible);
        above->setTouchEnabled(c.touchEnabled);
        CAKit::TestKit::tapAt(m_app, DPoint(200, 950), 0);
        EXPECT_EQ(m_rec.joined(), c.expected);
    }
}

TEST_F(DispatchTest, TheHitTestFollowsZOrderBeforeTheNextFrameSortsTheViews)
{
    // A backdrop added last with a negative z lies under the view added
    // first, from the moment it is added, not only once a frame has sorted
    // the subviews for drawing.
    RecView* top = RecView::make(&m_rec, "top", DRect(100, 900, 300, 100));
    window()->addSubview(top);
    RecView* backdrop = RecView::make(&m_rec, "backdrop", DRect(100, 900, 300, 100));
    // Insert with a z of -1 puts the backdrop below top in hit-test order at once, though it was
    // added later.
    window()->insertSubview(backdrop, -1);
    CAKit::TestKit::tapAt(m_app, DPoint(200, 950), 0);
    EXPECT_EQ(m_rec.joined(), "top.touchBegan,top.touchEnded");

    // Raising the backdrop's z takes effect for the next touch too.
    m_rec.clear();
    // Raising the z to 5 puts the backdrop above top for the very next tap, with no frame drawn in
    // between.
    backdrop->setZOrder(5);
    CAKit::TestKit::tapAt(m_app, DPoint(200, 950), 0);
    EXPECT_EQ(m_rec.joined(), "backdrop.touchBegan,backdrop.touchEnded");
}

TEST_F(DispatchTest, ARefusingViewPassesTheTouchUpItsChain)
{
    RecView* parent = RecView::make(&m_rec, "parent", DRect(100, 800, 400, 300));
    window()->addSubview(parent);
    // The false argument makes the child refuse touch-began. The child sits at window x 110..210
    // and y 810..910, so (160, 860) hits it first.
    RecView* child = RecView::make(&m_rec, "child", DRect(10, 10, 100, 100), false);
    parent->addSubview(child);
    m_app.touchDown(1, DPoint(160, 860));
    m_app.touchMove(1, DPoint(200, 860));
    m_app.touchUp(1, DPoint(200, 860));
    // The child refused: only the parent hears the moves and the end.
    EXPECT_EQ(m_rec.joined(), "child.touchBegan,parent.touchBegan,parent.touchMoved,parent.touchEnded");
}

TEST_F(DispatchTest, TheTestKitDragsAlongAPathAndFindsViews)
{
    buildList();
    m_cell->setTag(7);
    m_cell->setTextTag("cell");
    // Views can be found by numeric tag, text tag or class, and both the scroller and the cell
    // count as RecView instances. A tag that no view carries gives null.
    EXPECT_EQ(CAKit::TestKit::findViewByTag(window(), 7), m_cell);
    EXPECT_EQ(CAKit::TestKit::findViewByTextTag(window(), "cell"), m_cell);
    EXPECT_EQ(CAKit::TestKit::findViewByClass<RecScroller>(window()), m_scroller);
    EXPECT_EQ(CAKit::TestKit::findAllViewsByClass<RecView>(window()).size(), 2u);
    EXPECT_EQ(CAKit::TestKit::findViewByTag(window(), 8), nullptr);
    // Labels are found by the text they show, wherever they lie in the tree.
    CALabel* caption = CALabel::createWithFrame(DRect(0, 1000, 200, 40));
    caption->setText("确定");
    window()->addSubview(caption);
    EXPECT_EQ(CAKit::TestKit::findViewByLabelText(window(), "确定"), caption);
    // Label lookup needs the whole shown text: a prefix of it finds nothing.
    EXPECT_EQ(CAKit::TestKit::findViewByLabelText(window(), "确"), nullptr);
    // The search only covers the subtree of the root it is given. The caption is a direct subview
    // of the window, so searching from the scroller misses it.
    EXPECT_EQ(CAKit::TestKit::findViewByLabelText(m_scroller, "确定"), nullptr);
    caption->removeFromSuperview();

    EXPECT_NEAR(CAKit::TestKit::centerInWindow(m_cell).x, kCellCentre.x, 0.01f);
    EXPECT_NEAR(CAKit::TestKit::centerInWindow(m_cell).y, kCellCentre.y, 0.01f);
    EXPECT_TRUE(CAKit::TestKit::isVisibleInWindow(m_cell));
    m_scroller->setVisible(false);
    // Hiding an ancestor makes the cell count as not visible in the window, even though the cell's
    // own visibility was never changed.
    EXPECT_FALSE(CAKit::TestKit::isVisibleInWindow(m_cell));
    m_scroller->setVisible(true);

    // Four moves down the list, one per tick, starting before the delayed
    // begin: the list takes the drag on the first move.
    CAKit::TestKit::drag(m_app, {kCellCentre, DPoint(320, 250)}, 4);
    EXPECT_EQ(m_rec.joined(), "scroller.touchBegan,scroller.touchMoved,scroller.touchMoved,scroller.touchMoved,"
                              "scroller.touchMoved,scroller.touchEnded");
    // The path is 10 + 10 = 20 units long, and 0.75 of it is 15 units: the whole first segment
    // plus 5 along the second, which gives the point (10, 5).
    EXPECT_NEAR(CAKit::TestKit::pointAlongPath({DPoint(0, 0), DPoint(10, 0), DPoint(10, 10)}, 0.75f).y, 5.0f, 1e-4f);
}

TEST_F(DispatchTest, PointerEventsGoToTheTopmostRegisteredView)
{
    RecView* below = RecView::make(&m_rec, "below", DRect(100, 100, 300, 300));
    RecView* above = RecView::make(&m_rec, "above", DRect(200, 200, 300, 300));
    window()->addSubview(below);
    window()->addSubview(above);
    below->setMouseMovedEnabled(true);
    above->setMouseMovedEnabled(true);
    below->setMouseScrollWheelEnabled(true);
    above->setMouseScrollWheelEnabled(true);
    // Two ticks let the views be drawn so each gets a draw order. The pointer tests below depend
    // on the later view having the higher draw order.
    m_app.tick(2); // drawn: the later view has the larger draw order
    ASSERT_GT(above->getDrawOrder(), below->getDrawOrder());

    // The pointer is made by hand and released after the last call. The -1 passed to updatePoint
    // is used for it throughout.
    CATouch* pointer = new CATouch();
    pointer->updatePoint(-1, 250, 250); // inside both
    dispatcher()->mouseMoved(pointer, nullptr);
    dispatcher()->mouseScrollWheel(pointer, 0, 3, nullptr);
    // The point (150, 150) is outside above (x 200..500) but inside below (x 100..400). Only above
    // hears something here, its mouseMovedOutside, and below gets no mouseMoved.
    pointer->updatePoint(-1, 150, 150); // left the upper one, still in the lower
    dispatcher()->mouseMoved(pointer, nullptr);
    pointer->updatePoint(-1, 600, 900); // outside both
    dispatcher()->mouseMoved(pointer, nullptr);
    pointer->release();
    EXPECT_EQ(m_rec.joined(), "above.mouseMoved,above.mouseScrollWheel(3),above.mouseMovedOutside,below.mouseMovedOutside");

    // Mouse-moved and scroll-wheel are switched back off for both views before the test ends.
    above->setMouseMovedEnabled(false);
    above->setMouseScrollWheelEnabled(false);
    below->setMouseMovedEnabled(false);
    below->setMouseScrollWheelEnabled(false);
}

} // namespace

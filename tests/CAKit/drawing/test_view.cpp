// The view tree: geometry rules, z order, lifecycle and tree safety, alpha,
// visibility, redraw requests, transforms and coordinate conversion.

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAEvent.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CATouch.h"
#include "CAKit/drawing/CATouchDispatcher.h"
#include "CAKit/drawing/CAView.h"
#include "CAKit/drawing/CAViewAnimation.h"
#include "CAKit/drawing/CAWindow.h"
#include "tests/support/TestKitApp.h"

using namespace CAKit;

namespace {

// Red differs from the default white in every channel but alpha, so any setter that applies it
// changes the colour fields compared by snapshot, the quad colours and the copy test.
const CAColorRGBA8 kRed{255, 0, 0, 255};

// Each test gets a freshly started headless app, finished in TearDown. Views made through make
// stay alive until the fixture object is destroyed, which gtest does after TearDown, whatever
// trees they were put into.
class ViewTest : public ::testing::Test
{
protected:
    // ASSERT_TRUE in SetUp stops the test before its body runs if the app fails to start, so no
    // test body reaches the window or the dispatcher without one.
    void SetUp() override { ASSERT_TRUE(app.start()); }
    void TearDown() override { app.finish(); }

    // A view owned by the test (not autoreleased away under it).
    CAView* make(const DRect& frame)
    {
        CAView* v = CAView::createWithFrame(frame);
        // The extra retain is the test's own reference; without it, the next app.tick that drains
        // the pool could free the view while the test still uses the pointer.
        v->retain();
        owned.push_back(v);
        return v;
    }

    // Each release drops only the reference taken in make; a view still held by a tree or by the
    // dispatcher lives on past it.
    ~ViewTest() override
    {
        for (CAView* v : owned)
        {
            v->release();
        }
    }

    TestKit::HeadlessApp app;
    // Every view created through make, in creation order, each carrying exactly one reference
    // taken by the test.
    std::vector<CAView*> owned;
};

// Records the delegate calls of one view, in order, into a shared log.
class LoggingDelegate : public CAViewDelegate
{
public:
    // The log is borrowed and may be shared by several delegates so their calls interleave in one
    // sequence; a null log is only usable while the view never calls the delegate.
    LoggingDelegate(std::vector<std::string>* log, std::string name) : m_log(log), m_name(std::move(name)) {}
    void layoutViewInRect(const DRect& rect) override
    {
        // Kept so a test can check which rect the view was laid out in: the bounds of the view it
        // joined, 300 by 200 for a child of a 300 by 200 parent.
        lastRect = rect;
        m_log->push_back(m_name + ".layout");
    }
    void viewDidEnter() override { m_log->push_back(m_name + ".didEnter"); }
    void viewWillExit() override { m_log->push_back(m_name + ".willExit"); }
    DRect lastRect;

private:
    std::vector<std::string>* m_log;
    std::string m_name;
};

// Four separate float checks report every mismatching field at once and tolerate rounding, unlike
// one equality on the whole rect.
void expectRect(const DRect& r, float x, float y, float w, float h)
{
    EXPECT_FLOAT_EQ(r.origin.x, x);
    EXPECT_FLOAT_EQ(r.origin.y, y);
    EXPECT_FLOAT_EQ(r.size.width, w);
    EXPECT_FLOAT_EQ(r.size.height, h);
}

} // namespace

TEST_F(ViewTest, NewViewDefaults)
{
    // Created without make and never retained; it is only read inside the test body before any
    // tick drains the pool.
    CAView* v = CAView::create();
    ASSERT_NE(v, nullptr);
    expectRect(v->getFrame(), 0, 0, 0, 0);
    // An anchor of (0.5, 0.5) puts the anchor at the middle of the content, which the geometry
    // tests below use to derive positions.
    EXPECT_EQ(v->getAnchorPoint(), DPoint(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(v->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(v->getScaleY(), 1.0f);
    EXPECT_FLOAT_EQ(v->getAlpha(), 1.0f);
    EXPECT_EQ(v->getColor(), (CAColorRGBA8{255, 255, 255, 255}));
    EXPECT_TRUE(v->isVisible());
    EXPECT_TRUE(v->isDisplayOutsideBounds());
    EXPECT_EQ(v->getZOrder(), 0);
    // The default image is the shared white image, so with the default white colour a new view
    // draws plain white.
    EXPECT_EQ(v->getImage(), CAImage::getWhiteImage());
    EXPECT_NE(v->getShaderProgram(), nullptr);
    EXPECT_FALSE(v->isRunning());
    // Responder defaults.
    EXPECT_TRUE(v->isTouchEnabled());
    EXPECT_TRUE(v->isScrollEnabled());
    EXPECT_TRUE(v->isHorizontalScrollEnabled());
    EXPECT_TRUE(v->isVerticalScrollEnabled());
    EXPECT_TRUE(v->hasNextResponder());
    EXPECT_TRUE(v->isHandOverAtBoundary());
    EXPECT_TRUE(v->isTouchInterruptible());
    EXPECT_FALSE(v->isTouchSliding());
    EXPECT_FALSE(v->isMouseMovedEnabled());
    EXPECT_FALSE(v->isMouseScrollWheelEnabled());
    // A draw order of 0 means no tick has visited the view; later tests use 0 as "not drawn".
    EXPECT_EQ(v->getDrawOrder(), 0);
}

TEST_F(ViewTest, FrameAnchorAndScaleRules)
{
    // Frame (10, 20, 100, 50) with the default anchor: anchor in points is (100 × 0.5, 50 × 0.5) =
    // (50, 25), and the anchor position is the frame origin plus that, (60, 45), which is also the
    // centre.
    CAView* v = make(DRect(10, 20, 100, 50));
    EXPECT_EQ(v->getContentSize(), DExtent(100, 50));
    EXPECT_EQ(v->getAnchorPointInPoints(), DPoint(50, 25));
    EXPECT_EQ(v->getAnchorPosition(), DPoint(60, 45));
    expectRect(v->getFrame(), 10, 20, 100, 50);
    EXPECT_EQ(v->getCenterOrigin(), DPoint(60, 45));
    EXPECT_TRUE(v->getCenter().getIsCenter());

    // Scaling keeps the anchor where it is.
    v->setScaleX(2);
    // With scaleX 2 the displayed width is 200, and the anchor stays at x = 60, so the frame's
    // left edge is 60 − 0.5 × 200 = −40; y and height are untouched by a horizontal scale.
    expectRect(v->getFrame(), -40, 20, 200, 50);
    EXPECT_EQ(v->getAnchorPosition(), DPoint(60, 45));

    // After a frame was set, a new anchor point keeps the frame origin.
    v->setAnchorPoint(DPoint(0, 0));
    // With anchor (0, 0) and the frame origin kept, the anchor position collapses onto the origin,
    // (−40, 20), instead of staying at (60, 45).
    EXPECT_EQ(v->getFrameOrigin(), DPoint(-40, 20));
    EXPECT_EQ(v->getAnchorPosition(), DPoint(-40, 20));

    // setFrame divides by the scale: the frame is what was asked for.
    v->setFrame(DRect(0, 0, 100, 40));
    // Asked width 100 at scaleX 2 becomes content width 100 / 2 = 50, so the displayed frame width
    // is 50 × 2 = 100 again; height 40 at scaleY 1 stays 40.
    expectRect(v->getFrame(), 0, 0, 100, 40);
    EXPECT_EQ(v->getContentSize(), DExtent(50, 40));
}

TEST_F(ViewTest, CenterStaysWhenAnchorMovesAfterSetCenter)
{
    // setIsCenter marks the rect's origin as the centre point rather than the top-left corner.
    DRect centre(200, 300, 80, 60);
    centre.setIsCenter(true);
    CAView* v = make(DRect(0, 0, 1, 1));
    v->setCenter(centre);
    EXPECT_FALSE(v->isFrameOriginFixed());
    // A centre of (200, 300) with size 80 by 60 gives a frame origin of (200 − 40, 300 − 30) =
    // (160, 270).
    expectRect(v->getFrame(), 160, 270, 80, 60);
    v->setAnchorPoint(DPoint(1, 1));
    EXPECT_EQ(v->getCenterOrigin(), DPoint(200, 300));
    // Because the centre, not the frame origin, is what stays put, anchor (1, 1) lies at the
    // bottom-right: (200 + 40, 300 + 30) = (240, 330).
    EXPECT_EQ(v->getAnchorPosition(), DPoint(240, 330));
}

namespace {

// Everything an animatable setter may change, for comparison.
std::vector<float> snapshot(CAView* v)
{
    // The values are flattened into one vector so one EXPECT_EQ compares them all; the quad's
    // texture coordinates and z are included because flips, the image rect and z position show up
    // there rather than in the frame.
    const DRect& f = v->getFrame();
    const DRect& r = v->getImageRect();
    const CAColorRGBA8& c = v->getColor();
    const ccV3F_C4B_T2F_Quad& q = v->getQuad();
    return {f.origin.x, f.origin.y, f.size.width, f.size.height,
            v->getContentSize().width, v->getContentSize().height,
            v->getAnchorPosition().x, v->getAnchorPosition().y,
            float(v->getZOrder()), v->getZPosition(), v->getScaleX(), v->getScaleY(),
            v->getSkewX(), v->getSkewY(), v->getRotationX(), v->getRotationY(),
            v->getAlpha(), float(c.r), float(c.g), float(c.b), float(c.a),
            r.origin.x, r.origin.y, r.size.width, r.size.height,
            float(v->isFlipX()), float(v->isFlipY()), q.tr.texCoords.u, q.tr.texCoords.v, q.tr.vertices.z};
}

} // namespace

TEST_F(ViewTest, AnimatableSettersOnlyRecordInsideAnOpenBlock)
{
    // Never attached to the window; it only gives each test view a superview.
    CAView* parent = make(DRect(0, 0, 400, 400));
    DRect centre(150, 160, 30, 40);
    centre.setIsCenter(true);
    // Each entry pairs a name, used in failure messages, with a call whose value differs from the
    // state the loop sets up, so applying it outside a block must change the snapshot.
    const std::pair<const char*, std::function<void(CAView*)>> setters[] = {
        {"setZOrder", [](CAView* v) { v->setZOrder(3); }},
        {"setZPosition", [](CAView* v) { v->setZPosition(2); }},
        {"setScaleX", [](CAView* v) { v->setScaleX(2); }},
        {"setScaleY", [](CAView* v) { v->setScaleY(3); }},
        {"setSkewX", [](CAView* v) { v->setSkewX(10); }},
        {"setSkewY", [](CAView* v) { v->setSkewY(20); }},
        {"setRotationX", [](CAView* v) { v->setRotationX(30); }},
        {"setRotationY", [](CAView* v) { v->setRotationY(40); }},
        {"setContentSize", [](CAView* v) { v->setContentSize(DExtent(70, 80)); }},
        {"setFrame", [](CAView* v) { v->setFrame(DRect(5, 6, 70, 80)); }},
        {"setFrameOrigin", [](CAView* v) { v->setFrameOrigin(DPoint(5, 6)); }},
        {"setCenter", [centre](CAView* v) { v->setCenter(centre); }},
        {"setCenterOrigin", [](CAView* v) { v->setCenterOrigin(DPoint(150, 160)); }},
        {"setAlpha", [](CAView* v) { v->setAlpha(0.5f); }},
        {"setColor", [](CAView* v) { v->setColor(kRed); }},
        {"setImageRect", [](CAView* v) { v->setImageRect(DRect(0, 0, 1, 1)); }},
        {"setFlipX", [](CAView* v) { v->setFlipX(true); }},
        {"setFlipY", [](CAView* v) { v->setFlipY(true); }},
    };
    for (const auto& setter : setters)
    {
        // A fresh view per setter, so one setter's effect cannot mask another's; make keeps it
        // alive after it is removed at the end of the iteration.
        CAView* v = make(DRect(10, 20, 100, 50));
        parent->addSubview(v);
        // Starts the image rect at 2 by 2 so that setImageRect's 1 by 1 is a real change.
        v->setImageRect(DRect(0, 0, 2, 2));
        const std::vector<float> before = snapshot(v);

        // Opens a block with the id "recorded" and a null second argument; setters called while it
        // is open are expected to leave the view as it was.
        CAViewAnimation::beginAnimations("recorded", nullptr);
        setter.second(v);
        EXPECT_EQ(snapshot(v), before) << setter.first << " changed the view inside a block";
        // The recorded changes are removed before the block is committed, so nothing is played and
        // the view still matches the snapshot taken before.
        CAViewAnimation::removeAnimations("recorded");
        CAViewAnimation::commitAnimations();

        // Same call with no block open: it must now change at least one snapshot value.
        setter.second(v);
        EXPECT_NE(snapshot(v), before) << setter.first << " did not apply outside a block";
        v->removeFromSuperview();
    }
}

TEST_F(ViewTest, BoundsChangeOnlyTheSize)
{
    CAView* v = make(DRect(10, 20, 100, 50));
    // A zero size leaves the content size as it was, and the rect's origin plays no part in either
    // call.
    v->setBounds(DRect(5, 5, 0, 0));
    EXPECT_EQ(v->getContentSize(), DExtent(100, 50));
    v->setBounds(DRect(99, 99, 40, 30));
    EXPECT_EQ(v->getContentSize(), DExtent(40, 30));
    EXPECT_EQ(v->getFrame().size, DExtent(40, 30));
    // The anchor position keeps (60, 45) while the size shrinks to 40 by 30; an origin derived
    // from it would be (60 − 20, 45 − 15) = (40, 30), yet the stored frame origin remains (10,
    // 20).
    EXPECT_EQ(v->getAnchorPosition(), DPoint(60, 45));
    EXPECT_EQ(v->getFrameOrigin(), DPoint(10, 20)); // the stored origin is not recomputed
    // The bounds are reported at origin (0, 0) with the content size, regardless of the (99, 99)
    // passed in.
    expectRect(v->getBounds(), 0, 0, 40, 30);
}

TEST_F(ViewTest, AnchorPointInPointsOnEmptyViewKeepsAnchor)
{
    CAView* v = CAView::create();
    // The view has zero content size, so a point cannot be turned into a fraction of it and the
    // anchor keeps its default.
    v->setAnchorPointInPoints(DPoint(10, 10));
    EXPECT_EQ(v->getAnchorPoint(), DPoint(0.5f, 0.5f));
    CAView* w = make(DRect(0, 0, 100, 50));
    // On a 100 by 50 view the point (25, 50) becomes (25 / 100, 50 / 50) = (0.25, 1.0), and the
    // frame origin stays fixed, so the frame is unchanged.
    w->setAnchorPointInPoints(DPoint(25, 50));
    EXPECT_EQ(w->getAnchorPoint(), DPoint(0.25f, 1.0f));
    expectRect(w->getFrame(), 0, 0, 100, 50);
}

TEST_F(ViewTest, ZOrderThenInsertionOrderDecideDrawing)
{
    CAView* parent = make(DRect(0, 0, 100, 100));
    app.window()->addSubview(parent);
    CAView* one = make(DRect(0, 0, 10, 10));
    CAView* minus = make(DRect(0, 0, 10, 10));
    CAView* zeroA = make(DRect(0, 0, 10, 10));
    CAView* zeroB = make(DRect(0, 0, 10, 10));
    // The second argument is the z order; inserting out of order checks that the list is sorted by
    // z and not by call order.
    parent->insertSubview(one, 1);
    parent->insertSubview(minus, -1);
    parent->insertSubview(zeroA, 0);
    parent->insertSubview(zeroB, 0);
    // The tick visits the tree and stamps each drawn view's draw order.
    app.tick();

    // Draw order stamps: -1, the parent itself, 0, 0 (inserted order), then 1.
    EXPECT_LT(minus->getDrawOrder(), parent->getDrawOrder());
    EXPECT_LT(parent->getDrawOrder(), zeroA->getDrawOrder());
    EXPECT_LT(zeroA->getDrawOrder(), zeroB->getDrawOrder());
    EXPECT_LT(zeroB->getDrawOrder(), one->getDrawOrder());
    const CAVector<CAView*>& list = parent->getSubviews();
    // Sorted list: minus (−1), zeroA and zeroB (0, in insertion order), one (1).
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list.at(0), minus);
    EXPECT_EQ(list.at(3), one);

    // Reordering to the same z changes nothing; to 1 puts it after the old 1.
    const unsigned int before = zeroA->getInsertionOrder();
    // Setting the same z returns early enough that the insertion order, which breaks ties, is not
    // refreshed.
    zeroA->setZOrder(0);
    EXPECT_EQ(zeroA->getInsertionOrder(), before);
    // A new z gives zeroA a fresh insertion order, later than one's, so among z 1 it sorts after
    // one, at index 3.
    zeroA->setZOrder(1);
    // Draw orders are only restamped by a visit, so the tick is needed before comparing them
    // again.
    app.tick();
    EXPECT_EQ(parent->getSubviews().at(3), zeroA);
    EXPECT_GT(zeroA->getDrawOrder(), one->getDrawOrder());
    EXPECT_LT(zeroB->getDrawOrder(), one->getDrawOrder());
}

TEST_F(ViewTest, InsertIgnoresNullAndRefusesCycles)
{
    CAView* a = make(DRect(0, 0, 10, 10));
    CAView* b = make(DRect(0, 0, 10, 10));
    CAView* c = make(DRect(0, 0, 10, 10));
    a->addSubview(b);
    b->addSubview(c);

    // Both null calls are ignored, leaving b as a's only subview.
    a->addSubview(nullptr);
    a->insertSubview(nullptr, 3);
    EXPECT_EQ(a->getSubviewsCount(), 1u);

    // Each of the three calls would make a its own ancestor, so all are refused and every count
    // stays as it was.
    a->addSubview(a); // itself
    c->addSubview(a); // its grandparent
    b->addSubview(a); // its parent
    EXPECT_EQ(a->getSuperview(), nullptr);
    EXPECT_EQ(c->getSubviewsCount(), 0u);
    EXPECT_EQ(b->getSubviewsCount(), 1u);
    EXPECT_EQ(a->getSubviewsCount(), 1u);

    // The tree is still walkable (a cycle would never end).
    app.window()->addSubview(a);
    // c is two levels below the window; a nonzero stamp shows the visit reached it and ended.
    app.tick();
    EXPECT_GT(c->getDrawOrder(), 0);
    // Detached again so the window does not hold a when the fixture ends.
    a->removeFromSuperview();
}

TEST_F(ViewTest, InsertingAViewWithASuperviewMovesIt)
{
    std::vector<std::string> log;
    LoggingDelegate delegate(&log, "child");
    CAView* running = make(DRect(0, 0, 100, 100));
    CAView* detached = make(DRect(0, 0, 50, 50));
    app.window()->addSubview(running);
    // Only the tree references it, first running and then detached, which keeps it until the
    // fixture releases detached.
    CAView* child = CAView::createWithFrame(DRect(0, 0, 10, 10)); // only the tree holds it
    child->setViewDelegate(&delegate);
    running->addSubview(child);
    EXPECT_TRUE(child->isRunning());

    // Adding a view that already has a superview removes it from the old one first; detached is
    // not on the window, so child stops running.
    detached->addSubview(child);
    EXPECT_EQ(child->getSuperview(), detached);
    EXPECT_EQ(running->getSubviewsCount(), 0u);
    EXPECT_EQ(detached->getSubviewsCount(), 1u);
    EXPECT_FALSE(child->isRunning());
    // One enter, from joining running, then one exit from the move, and no enter afterwards
    // because the new tree is not running.
    EXPECT_EQ(log, (std::vector<std::string>{"child.layout", "child.didEnter", "child.willExit"}));
    // The delegate lives on the stack; it is cleared because child, held by detached, outlives
    // this body.
    child->setViewDelegate(nullptr);
}

TEST_F(ViewTest, EnterAndExitOrder)
{
    std::vector<std::string> log;
    LoggingDelegate parentDelegate(&log, "parent");
    LoggingDelegate childDelegate(&log, "child");
    CAView* parent = make(DRect(0, 0, 300, 200));
    CAView* child = make(DRect(0, 0, 30, 20));
    parent->setViewDelegate(&parentDelegate);
    child->setViewDelegate(&childDelegate);
    // Neither view is on the window, so adding gives no layout or enter calls.
    parent->addSubview(child);
    EXPECT_TRUE(log.empty()); // not running yet

    app.window()->addSubview(parent);
    EXPECT_TRUE(parent->isRunning());
    EXPECT_TRUE(child->isRunning());
    // Subviews are laid out and entered before their superview, each getting layout then didEnter.
    EXPECT_EQ(log, (std::vector<std::string>{"child.layout", "child.didEnter", "parent.layout", "parent.didEnter"}));
    expectRect(childDelegate.lastRect, 0, 0, 300, 200);
    // The parent is laid out in the window's bounds, which the test expects to be 640 by 1136 in
    // the headless app.
    expectRect(parentDelegate.lastRect, 0, 0, 640, 1136);

    log.clear();
    parent->removeFromSuperview();
    EXPECT_FALSE(parent->isRunning());
    EXPECT_FALSE(child->isRunning());
    // Exit also runs child first, then parent.
    EXPECT_EQ(log, (std::vector<std::string>{"child.willExit", "parent.willExit"}));
    // Both delegates are stack objects; clearing them keeps the views, which live on in the
    // fixture, from calling them later.
    parent->setViewDelegate(nullptr);
    child->setViewDelegate(nullptr);
}

namespace {

// A delegate that reshapes the tree from inside the lifecycle walks.
class TreeChangingDelegate : public CAViewDelegate
{
public:
    // Set by the test before the walk; victim and newcomer are cleared after use, so each change
    // happens once even if the hook runs again.
    CAView* parent = nullptr;
    CAView* victim = nullptr;
    CAView* newcomer = nullptr;
    void viewDidEnter() override
    {
        if (victim)
        {
            victim->removeFromSuperview(); // may be its last reference
            victim = nullptr;
        }
        if (newcomer)
        {
            parent->addSubview(newcomer);
            newcomer = nullptr;
        }
    }
    // Unlike viewDidEnter this hook does not clear anything, so it empties parent on each exit of
    // the view it is attached to.
    void viewWillExit() override
    {
        if (parent)
        {
            parent->removeAllSubviews();
        }
    }
};

} // namespace

TEST_F(ViewTest, LifecycleWalksSurviveTreeChangesFromDelegates)
{
    TreeChangingDelegate delegate;
    CAView* parent = make(DRect(0, 0, 100, 100));
    CAView* first = CAView::createWithFrame(DRect(0, 0, 10, 10));
    CAView* second = CAView::createWithFrame(DRect(0, 0, 10, 10));
    CAView* third = CAView::createWithFrame(DRect(0, 0, 10, 10));
    parent->addSubview(first);
    parent->addSubview(second);
    parent->addSubview(third);
    first->setViewDelegate(&delegate);
    // Logs the delegate calls of the victim and of a later sibling.
    std::vector<std::string> log;
    LoggingDelegate victimLog(&log, "victim");
    LoggingDelegate thirdLog(&log, "third");
    second->setViewDelegate(&victimLog);
    third->setViewDelegate(&thirdLog);
    // Unlike the three, newcomer has a reference of the test's own, so it can be added later
    // without being freed first.
    CAView* newcomer = make(DRect(0, 0, 5, 5)); // the test keeps it until it is added
    delegate.parent = parent;
    delegate.victim = second;
    delegate.newcomer = newcomer;
    // After the drain, removing second inside the hook frees it in the middle of the enter walk
    // over parent's subviews.
    app.tick(); // drain the pool: the tree holds the only references to the three

    // first's didEnter removes second (its last reference) and adds newcomer
    // while the parent's enter walk is under way.
    app.window()->addSubview(parent);
    // Order after the walk: first stays, second is gone, third moved up, and newcomer, added last,
    // is at the end.
    ASSERT_EQ(parent->getSubviewsCount(), 3u);
    EXPECT_EQ(parent->getSubviews().at(0), first);
    EXPECT_EQ(parent->getSubviews().at(1), third);
    EXPECT_EQ(parent->getSubviews().at(2), newcomer);
    for (CAView* v : parent->getSubviews())
    {
        EXPECT_TRUE(v->isRunning());
        EXPECT_EQ(v->getSuperview(), parent);
    }
    // The removed view heard its exit and no enter after it; the later
    // sibling entered once.
    EXPECT_EQ(log, (std::vector<std::string>{"victim.willExit", "third.layout", "third.didEnter"}));
    // newcomer joined a running parent during the walk, so it entered as it was added.
    EXPECT_TRUE(newcomer->isRunning());
    app.tick();

    // first's willExit empties the parent while the exit walk runs: every
    // view exits once and ends detached.
    log.clear();
    // The exit walk reaches first, whose willExit empties parent; third and newcomer end detached
    // and stopped, and third's exit is heard exactly once.
    parent->removeFromSuperview();
    EXPECT_EQ(parent->getSubviewsCount(), 0u);
    EXPECT_FALSE(parent->isRunning());
    EXPECT_FALSE(newcomer->isRunning());
    EXPECT_EQ(newcomer->getSuperview(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"third.willExit"}));
    // first, second and third are gone with the tree's references.
}

namespace {

// Moves its view into another tree while the view is told it leaves.
class MovingDelegate : public CAViewDelegate
{
public:
    // Both are set by the test; target is taken and cleared before the move, so a later willExit,
    // including one the move itself may cause, moves nothing.
    CAView* view = nullptr;
    CAView* target = nullptr;
    void viewWillExit() override
    {
        if (target)
        {
            CAView* to = target;
            target = nullptr;
            to->addSubview(view);
        }
    }
};

} // namespace

TEST_F(ViewTest, AViewMovedByItsExitHookStaysRunningInItsNewTree)
{
    CAView* from = make(DRect(0, 0, 100, 100));
    CAView* to = make(DRect(0, 0, 100, 100));
    app.window()->addSubview(from);
    app.window()->addSubview(to);
    CAView* child = make(DRect(0, 0, 10, 10));
    CAView* grandchild = make(DRect(0, 0, 5, 5));
    child->addSubview(grandchild);
    from->addSubview(child);
    MovingDelegate delegate;
    delegate.view = child;
    child->setViewDelegate(&delegate);

    // Removed one by one and removed with all its siblings: either way the
    // hook's move wins, and the moved subtree runs in its new tree.
    delegate.target = to;
    // The hook moves child to to, which is on the window, so child and its subtree end running
    // there and from is left empty.
    from->removeSubview(child);
    EXPECT_EQ(child->getSuperview(), to);
    EXPECT_EQ(from->getSubviewsCount(), 0u);
    EXPECT_TRUE(child->isRunning());
    EXPECT_TRUE(grandchild->isRunning());

    delegate.target = from;
    // Same check through removeAllSubviews: the hook now moves child back to from.
    to->removeAllSubviews();
    EXPECT_EQ(child->getSuperview(), from);
    EXPECT_EQ(to->getSubviewsCount(), 0u);
    EXPECT_TRUE(child->isRunning());
    EXPECT_TRUE(grandchild->isRunning());

    // Without a move it exits as usual.
    from->removeSubview(child);
    // target was cleared by the last move, so this removal is a plain one.
    EXPECT_EQ(child->getSuperview(), nullptr);
    EXPECT_FALSE(child->isRunning());
    EXPECT_FALSE(grandchild->isRunning());
    child->setViewDelegate(nullptr);
    // Both are taken off the window before the fixture releases them.
    from->removeFromSuperview();
    to->removeFromSuperview();
}

namespace {

// Empties its view when told it leaves, as a controller unloading its screen.
class EmptyingDelegate : public CAViewDelegate
{
public:
    // Must be set before the view's first exit; the hook empties that view while its own exit is
    // in progress.
    CAView* view = nullptr;
    // removeAllSubviews here runs while the exit walk is going over view's subviews.
    void viewWillExit() override { view->removeAllSubviews(); }
};

} // namespace

TEST_F(ViewTest, EmptyingAViewAsItLeavesTellsEachSubviewOnce)
{
    std::vector<std::string> log;
    LoggingDelegate childLog(&log, "child");
    LoggingDelegate grandchildLog(&log, "grandchild");
    EmptyingDelegate emptying;
    CAView* parent = make(DRect(0, 0, 100, 100));
    CAView* child = make(DRect(0, 0, 10, 10));
    CAView* grandchild = make(DRect(0, 0, 5, 5));
    child->addSubview(grandchild);
    parent->addSubview(child);
    app.window()->addSubview(parent);
    emptying.view = parent;
    parent->setViewDelegate(&emptying);
    child->setViewDelegate(&childLog);
    grandchild->setViewDelegate(&grandchildLog);

    // The exit walk tells the child first; the emptying must not tell it
    // (or its subtree) again, yet leaves it detached and stopped.
    parent->removeFromSuperview();
    // One willExit each, deepest first, even though removeAllSubviews in the parent's hook also
    // detaches child.
    EXPECT_EQ(log, (std::vector<std::string>{"grandchild.willExit", "child.willExit"}));
    EXPECT_EQ(parent->getSubviewsCount(), 0u);
    EXPECT_EQ(child->getSuperview(), nullptr);
    EXPECT_FALSE(child->isRunning());
    EXPECT_FALSE(grandchild->isRunning());

    // Entering again resets it: the next exit is heard again.
    log.clear();
    // Cleared so the parent's hook does not act on child's next trip.
    parent->setViewDelegate(nullptr);
    // Child goes straight under the window and back out, giving a full enter then exit of the
    // subtree, each once.
    app.window()->addSubview(child);
    child->removeFromSuperview();
    EXPECT_EQ(log, (std::vector<std::string>{"grandchild.layout", "grandchild.didEnter", "child.layout",
                                             "child.didEnter", "grandchild.willExit", "child.willExit"}));
    child->setViewDelegate(nullptr);
    grandchild->setViewDelegate(nullptr);
}

TEST_F(ViewTest, RemoveAllSubviewsExitsEachAndDetaches)
{
    CAView* parent = make(DRect(0, 0, 100, 100));
    app.window()->addSubview(parent);
    CAView* a = make(DRect(0, 0, 10, 10));
    CAView* b = make(DRect(0, 0, 10, 10));
    // One numeric tag and one text tag, looked up separately below.
    a->setTag(7);
    b->setTextTag("popup");
    parent->addSubview(a);
    parent->addSubview(b);
    EXPECT_EQ(parent->getSubviewByTag(7), a);
    EXPECT_EQ(parent->getSubviewByTextTag("popup"), b);
    EXPECT_EQ(parent->getSubviewByTag(8), nullptr);
    // Text tags match exactly: "Popup" does not find "popup".
    EXPECT_EQ(parent->getSubviewByTextTag("Popup"), nullptr);
    // An unknown tag removes nothing and raises no error.
    parent->removeSubviewByTag(8); // nothing
    EXPECT_EQ(parent->getSubviewsCount(), 2u);

    parent->removeAllSubviews();
    EXPECT_EQ(parent->getSubviewsCount(), 0u);
    EXPECT_EQ(a->getSuperview(), nullptr);
    EXPECT_FALSE(a->isRunning());
    EXPECT_FALSE(b->isRunning());
}

TEST_F(ViewTest, AlphaClampsAndCascades)
{
    CAView* parent = make(DRect(0, 0, 100, 100));
    CAView* child = make(DRect(0, 0, 10, 10));
    parent->addSubview(child);

    // Values above 1 are clamped to 1 and below 0 to 0.
    parent->setAlpha(1.7f);
    EXPECT_FLOAT_EQ(parent->getAlpha(), 1.0f);
    parent->setAlpha(-2.0f);
    EXPECT_FLOAT_EQ(parent->getAlpha(), 0.0f);

    parent->setAlpha(0.5f);
    child->setAlpha(0.5f);
    // Displayed alpha is the view's own alpha times its parent's displayed alpha: 0.5 × 0.5 =
    // 0.25; with the parent at 1.0 it becomes 0.5 × 1.0 = 0.5.
    EXPECT_FLOAT_EQ(child->getDisplayedAlpha(), 0.25f);
    parent->setAlpha(1.0f);
    EXPECT_FLOAT_EQ(child->getDisplayedAlpha(), 0.5f);

    // A view joining a faded parent fades with it, and recovers on leaving.
    parent->setAlpha(0.5f);
    CAView* late = make(DRect(0, 0, 10, 10));
    parent->addSubview(late);
    // late's own alpha is 1.0, so joining a parent at 0.5 gives 1.0 × 0.5 = 0.5; leaving drops the
    // parent's factor and it goes back to its own 1.0.
    EXPECT_FLOAT_EQ(late->getDisplayedAlpha(), 0.5f);
    late->removeFromSuperview();
    EXPECT_FLOAT_EQ(late->getDisplayedAlpha(), 1.0f);
}

TEST_F(ViewTest, QuadColourFollowsImageFormat)
{
    // One case per image kind; expected holds the colour the quad's four vertices must carry.
    struct Case {
        CAImagePixelFormat format;
        bool noImage;
        CAColorRGBA8 expected;
    };
    // All white bytes, enough for a 2 by 2 RGBA8888 image and more than an A8 one reads.
    const unsigned char pixels[16] = {255, 255, 255, 255, 255, 255, 255, 255,
                                      255, 255, 255, 255, 255, 255, 255, 255};
    // With RGBA8888 each colour channel is multiplied by the alpha: (200, 100, 50) × 0.5 = (100,
    // 50, 25). With A8 or no image the channels stay (200, 100, 50). In every case alpha is 255 ×
    // 0.5 = 127.5, stored as 127.
    const Case cases[] = {
        {CAImagePixelFormat_RGBA8888, false, {100, 50, 25, 127}},
        {CAImagePixelFormat_A8, false, {200, 100, 50, 127}},
        {CAImagePixelFormat_RGBA8888, true, {200, 100, 50, 127}},
    };
    for (const Case& c : cases)
    {
        CAView* v = make(DRect(0, 0, 10, 10));
        // noImage passes null to setImage; the expected colour then matches the A8 case.
        v->setImage(c.noImage ? nullptr : CAImage::createWithRawData(pixels, c.format, 2, 2));
        v->setColor(CAColorRGBA8{200, 100, 50, 255});
        v->setAlpha(0.5f);
        const ccV3F_C4B_T2F_Quad& q = v->getQuad();
        for (const ccV3F_C4B_T2F* vertex : {&q.tl, &q.bl, &q.tr, &q.br})
        {
            EXPECT_EQ(vertex->colors.r, c.expected.r) << "format " << c.format << " noImage " << c.noImage;
            EXPECT_EQ(vertex->colors.g, c.expected.g);
            EXPECT_EQ(vertex->colors.b, c.expected.b);
            EXPECT_EQ(vertex->colors.a, c.expected.a);
        }
    }
}

TEST_F(ViewTest, FlipXSwapsTextureColumns)
{
    // 20 × 40 × 4 = 3200 bytes of white, a full 20 by 40 RGBA8888 image.
    std::vector<unsigned char> pixels(20 * 40 * 4, 255);
    CAView* v = make(DRect(0, 0, 10, 20));
    v->setImage(CAImage::createWithRawData(pixels.data(), CAImagePixelFormat_RGBA8888, 20, 40));
    // A 10 by 20 rect of a 20 by 40 image covers u from 0 to 10 / 20 = 0.5 and v from 0 to 20 / 40
    // = 0.5.
    v->setImageRect(DRect(0, 0, 10, 20));
    v->setFlipX(true);
    const ccV3F_C4B_T2F_Quad& q = v->getQuad();
    // Flipped horizontally: the left vertices take the rect's right edge, u 0.5, and the right
    // vertices its left edge, u 0; v runs from 0 at the top to 0.5 at the bottom, unflipped.
    EXPECT_FLOAT_EQ(q.tl.texCoords.u, 0.5f);
    EXPECT_FLOAT_EQ(q.tl.texCoords.v, 0.0f);
    EXPECT_FLOAT_EQ(q.tr.texCoords.u, 0.0f);
    EXPECT_FLOAT_EQ(q.tr.texCoords.v, 0.0f);
    EXPECT_FLOAT_EQ(q.bl.texCoords.u, 0.5f);
    EXPECT_FLOAT_EQ(q.bl.texCoords.v, 0.5f);
    EXPECT_FLOAT_EQ(q.br.texCoords.u, 0.0f);
    EXPECT_FLOAT_EQ(q.br.texCoords.v, 0.5f);
    // The quad spans the whole bounds whatever the image rect.
    EXPECT_FLOAT_EQ(q.tr.vertices.x, 10.0f);
    // The top-right vertex sits at the view's content size, (10, 20), in local GL space, where y
    // grows upward.
    EXPECT_FLOAT_EQ(q.tr.vertices.y, 20.0f);
}

TEST_F(ViewTest, OnlyAttachedViewsRequestRedraws)
{
    // Forty ticks bring the counter to 0, so any later nonzero value comes from a request made
    // after this point.
    app.tick(40); // let the counter run out
    ASSERT_EQ(app.app()->getRedrawCounter(), 0);

    CAView* detached = make(DRect(0, 0, 10, 10));
    // None of the three changes reaches the counter, because this view has no superview and is not
    // the running window.
    detached->setFrame(DRect(5, 5, 20, 20));
    detached->setColor(kRed);
    detached->setVisible(false);
    EXPECT_EQ(app.app()->getRedrawCounter(), 0);

    // A detached subtree stays quiet even when it grows.
    CAView* child = make(DRect(0, 0, 5, 5));
    // child now has a superview, so its own change below raises the counter even though its root
    // is off screen.
    detached->addSubview(child);
    child->setColor(kRed); // its root is not on screen, but child has a superview
    EXPECT_EQ(app.app()->getRedrawCounter(), 30);
    // Brought back to 0 before each later check, so every expectation of 30 is due to the single
    // step before it.
    app.tick(40);
    // Removing a subview from a view that has no superview leaves the counter at 0.
    detached->removeSubview(child);
    EXPECT_EQ(app.app()->getRedrawCounter(), 0);

    // The running window has no superview, yet what joins or leaves it shows.
    CAView* attached = make(DRect(0, 0, 10, 10));
    // The window has no superview but is running, so adding to it raises the counter.
    app.window()->addSubview(attached);
    EXPECT_EQ(app.app()->getRedrawCounter(), 30);
    app.tick(40);
    attached->setVisible(true); // even unchanged
    EXPECT_EQ(app.app()->getRedrawCounter(), 30);
    app.tick(40);
    attached->removeFromSuperview();
    // Leaving the window also raises the counter.
    EXPECT_EQ(app.app()->getRedrawCounter(), 30);
}

TEST_F(ViewTest, InvisibleViewsAndTheirSubtreesAreNotDrawn)
{
    CAView* parent = make(DRect(0, 0, 100, 100));
    CAView* child = make(DRect(0, 0, 10, 10));
    parent->addSubview(child);
    app.window()->addSubview(parent);
    // The tick after hiding visits neither view, so both keep draw order 0.
    parent->setVisible(false);
    app.tick();
    EXPECT_EQ(parent->getDrawOrder(), 0);
    EXPECT_EQ(child->getDrawOrder(), 0);
    parent->setVisible(true);
    app.tick();
    // Once visible again, one tick stamps both, the child after its parent.
    EXPECT_GT(child->getDrawOrder(), parent->getDrawOrder());
    parent->removeFromSuperview();
}

TEST_F(ViewTest, TransformMapsTheFrameIntoSuperviewGLSpace)
{
    CAView* parent = make(DRect(0, 0, 400, 300));
    CAView* child = make(DRect(10, 20, 100, 50));
    parent->addSubview(child);
    // Maps the child's local GL space, y upward, into the parent's.
    DAffineTransform t = child->viewToSuperviewTransform();
    // The local GL origin lands at the frame's bottom-left corner, y up.
    DPoint origin = transformPoint(DPoint(0, 0), t);
    EXPECT_FLOAT_EQ(origin.x, 10.0f);
    // The frame's bottom edge is 20 + 50 = 70 down from the parent's top, so in the parent's y-up
    // space it lies at 300 − 70 = 230.
    EXPECT_FLOAT_EQ(origin.y, 300.0f - 20.0f - 50.0f);

    // A change of the parent's height moves the child in GL space.
    parent->setFrame(DRect(0, 0, 400, 500));
    origin = transformPoint(DPoint(0, 0), child->viewToSuperviewTransform());
    // Same frame in a parent 500 high: 500 − 70 = 430.
    EXPECT_FLOAT_EQ(origin.y, 500.0f - 70.0f);

    // A change made before insertion is seen after it.
    CAView* loose = make(DRect(0, 0, 10, 10));
    (void)loose->viewToSuperviewTransform();
    // The transform was computed once before this frame change and before insertion; the result
    // below must reflect both.
    loose->setFrame(DRect(30, 40, 10, 10));
    parent->addSubview(loose);
    origin = transformPoint(DPoint(0, 0), loose->viewToSuperviewTransform());
    EXPECT_FLOAT_EQ(origin.x, 30.0f);
    // The bottom edge is 40 + 10 = 50 down from the top, so y is 500 − 50 = 450, and x is the
    // frame's 30.
    EXPECT_FLOAT_EQ(origin.y, 500.0f - 50.0f);
}

TEST_F(ViewTest, ConversionRoundTrip)
{
    CAView* outer = make(DRect(40, 60, 400, 500));
    CAView* inner = make(DRect(25, 35, 200, 100));
    outer->addSubview(inner);
    app.window()->addSubview(outer);
    // The tick lets the window lay out and draw the tree before points are converted.
    app.tick();

    // (199, 99) lies just inside inner; (320, 568) is outside inner's bounds, so the round trip is
    // also checked for points beyond a view.
    const DPoint points[] = {DPoint(0, 0), DPoint(100, 50), DPoint(199, 99), DPoint(320, 568)};
    for (CAView* v : {outer, inner})
    {
        for (const DPoint& p : points)
        {
            // Each point goes to window space and back; within 0.01 it must come back to where it
            // started.
            DPoint there = v->convertToViewSpace(v->convertToWorldSpace(p));
            EXPECT_NEAR(there.x, p.x, 0.01) << p.x << "," << p.y;
            EXPECT_NEAR(there.y, p.y, 0.01) << p.x << "," << p.y;
        }
    }
    // The window's camera stands at height / (2 tan 30 degrees) from the
    // z = 0 plane, where one unit of GL space is one unit of the window: a
    // view's points lie on the window exactly where its frames put them.
    // The inner view's top-left corner lies at (65, 95) in window units.
    DPoint corner = inner->convertToWorldSpace(DPoint(0, 0));
    // inner's top-left is outer's origin plus inner's: (40 + 25, 60 + 35) = (65, 95).
    EXPECT_NEAR(corner.x, 65.0f, 1e-3);
    EXPECT_NEAR(corner.y, 95.0f, 1e-3);
    // outer's bottom-right corner: (40 + 400, 60 + 500) = (440, 560).
    corner = outer->convertToWorldSpace(DPoint(400, 500));
    EXPECT_NEAR(corner.x, 440.0f, 1e-3);
    EXPECT_NEAR(corner.y, 560.0f, 1e-3);
    // Window point (165, 145) minus inner's window origin (65, 95) gives (100, 50).
    DPoint local = inner->convertToViewSpace(DPoint(165, 145));
    EXPECT_NEAR(local.x, 100.0f, 1e-3);
    EXPECT_NEAR(local.y, 50.0f, 1e-3);
    CATouch* touch = new CATouch();
    // A touch with id 0 at the same window point must convert to the same local point.
    touch->updatePoint(0, 165, 145);
    local = inner->convertTouchToViewSpace(touch);
    touch->release();
    EXPECT_NEAR(local.x, 100.0f, 1e-3);
    EXPECT_NEAR(local.y, 50.0f, 1e-3);
    // (320, 568) minus outer's window origin (40, 60) gives (280, 508).
    DPoint middle = outer->convertToViewSpace(DPoint(320, 568));
    EXPECT_NEAR(middle.x, 280.0f, 1e-3);
    EXPECT_NEAR(middle.y, 508.0f, 1e-3);

    inner->setScale(2.0f);
    // At scale 2 a 10 by 10 local rect covers 20 units of window width.
    DRect r = inner->convertRectToWorldSpace(DRect(0, 0, 10, 10));
    EXPECT_FLOAT_EQ(r.size.width, 20.0f);
    outer->removeFromSuperview();
}

TEST_F(ViewTest, CopyKeepsFrameColourAndImage)
{
    CAView* v = make(DRect(10, 20, 30, 40));
    v->setColor(kRed);
    // The copy is compared field by field; its image is the same object as the original's, not a
    // duplicate.
    CAView* c = v->copy();
    ASSERT_NE(c, nullptr);
    expectRect(c->getFrame(), 10, 20, 30, 40);
    EXPECT_EQ(c->getColor(), kRed);
    EXPECT_EQ(c->getImage(), v->getImage());
}

TEST_F(ViewTest, NextResponderIsDelegateThenSuperview)
{
    CAView* parent = make(DRect(0, 0, 10, 10));
    CAView* child = make(DRect(0, 0, 10, 10));
    parent->addSubview(child);
    // With no delegate the next responder is the superview.
    EXPECT_EQ(child->nextResponder(), parent);
    // Constructed with no log; it is only set and cleared here, so it receives no calls.
    LoggingDelegate notAResponder(nullptr, "x");
    child->setViewDelegate(&notAResponder);
    // A delegate that is not a responder takes the superview's place in the chain, giving null.
    EXPECT_EQ(child->nextResponder(), nullptr);
    child->setViewDelegate(nullptr);
    // With hasNextResponder false the chain ends here even though a superview exists.
    child->setHasNextResponder(false);
    EXPECT_EQ(child->nextResponder(), nullptr);
}

namespace {

// Counts the pointer moves it hears.
class PointerView : public CAView
{
public:
    // Built as new, init and autorelease; a caller that keeps the view must retain it, as the
    // pointer test does.
    static PointerView* create(const DRect& frame)
    {
        PointerView* v = new PointerView();
        v->initWithFrame(frame);
        v->autorelease();
        return v;
    }
    // Counts every pointer move the dispatcher delivers to this view.
    void mouseMoved(CATouch*, CAEvent*) override { ++moves; }
    int moves = 0;
};

} // namespace

TEST_F(ViewTest, FirstResponderIsHeldByTheDispatcher)
{
    CATouchDispatcher* dispatcher = app.app()->getTouchDispatcher();
    ASSERT_NE(dispatcher, nullptr);
    CAView* other = make(DRect(0, 0, 10, 10));
    bool gone = false;
    // Reports its own destruction through the flag so the test can see exactly when the last
    // reference goes.
    struct Watched : CAView {
        bool* gone = nullptr;
        ~Watched() override { *gone = true; }
    };
    // Created with new and never autoreleased: the test holds one reference until the release
    // below.
    Watched* v = new Watched();
    v->gone = &gone;
    v->init();

    EXPECT_FALSE(v->isFirstResponder());
    // Resigning when not first returns false and changes nothing.
    EXPECT_FALSE(v->resignFirstResponder()); // not first: false, nothing changes
    EXPECT_TRUE(v->becomeFirstResponder());
    // Becoming first when already first returns false.
    EXPECT_FALSE(v->becomeFirstResponder()); // already first
    EXPECT_TRUE(v->isFirstResponder());
    // A view that is not first cannot resign and leaves v in place.
    EXPECT_FALSE(other->resignFirstResponder());
    EXPECT_EQ(dispatcher->getFirstResponder(), v);

    // After the test's release, only the dispatcher's reference keeps v alive.
    v->release(); // the dispatcher keeps it while it is first
    EXPECT_FALSE(gone);
    // Resigning drops the dispatcher's reference, which was the last one, so v is destroyed before
    // the call returns.
    EXPECT_TRUE(v->resignFirstResponder());
    EXPECT_TRUE(gone);
    EXPECT_EQ(dispatcher->getFirstResponder(), nullptr);
}

TEST_F(ViewTest, PointerRegistrationsEndWithTheResponder)
{
    CATouchDispatcher* dispatcher = app.app()->getTouchDispatcher();
    PointerView* v = PointerView::create(DRect(100, 100, 50, 50));
    v->retain();
    app.window()->addSubview(v);
    // Enabling twice leaves one registration, so one move below counts once.
    v->setMouseMovedEnabled(true);
    v->setMouseMovedEnabled(true); // still one registration
    // Enables the scroll-wheel set as well, so the end of the test covers both sets.
    v->setMouseScrollWheelEnabled(true);
    app.tick();

    CATouch* pointer = new CATouch();
    // (120, 120) lies inside the view's frame, (100, 100) to (150, 150).
    pointer->updatePoint(-1, 120, 120);
    CAEvent event;
    dispatcher->mouseMoved(pointer, &event);
    EXPECT_EQ(v->moves, 1);
    // Disabling unregisters the view, so the next move is not counted.
    v->setMouseMovedEnabled(false);
    dispatcher->mouseMoved(pointer, &event);
    EXPECT_EQ(v->moves, 1);

    // A responder that goes leaves neither set: the dispatcher must not
    // reach a freed view afterwards.
    v->setMouseMovedEnabled(true);
    // Re-registered and then detached; the release below drops the last reference while the view
    // is still registered.
    v->removeFromSuperview();
    v->release();
    // Both calls run after the view is freed; they pass only if freeing the view took it out of
    // both sets.
    dispatcher->mouseMoved(pointer, &event);
    dispatcher->mouseScrollWheel(pointer, 0, 5, &event);
    pointer->release();
}

TEST_F(ViewTest, HeldTouchesAreRetainedAndCopied)
{
    CAView* v = make(DRect(0, 0, 10, 10));
    CATouch* touch = new CATouch();
    // addTouch retains the touch; null is ignored, so one touch is held.
    v->addTouch(touch);
    v->addTouch(nullptr);
    touch->release(); // the responder's list holds it
    // getTouches returns a copy of the list with its own reference to the touch.
    CAVector<CATouch*> copy = v->getTouches();
    ASSERT_EQ(copy.size(), 1u);
    EXPECT_EQ(copy.at(0), touch);
    v->removeTouch(touch);
    EXPECT_TRUE(v->getTouches().empty());
    // After removeTouch drops the responder's reference, the copy's reference keeps the touch
    // alive and at the same address.
    EXPECT_EQ(copy.at(0), touch); // the copy kept its own reference
}

namespace {

// Takes a later sibling out of the tree while it is drawn.
class SiblingRemover : public CAView
{
public:
    CAView* victim = nullptr;
    // Draws itself first, then removes victim once and clears the pointer, so later frames do
    // nothing.
    void draw() override
    {
        CAView::draw();
        if (victim)
        {
            // With no other reference, the removal frees victim during parent's visit over its
            // subviews.
            victim->removeFromSuperview(); // its last reference
            victim = nullptr;
        }
    }
};

class DrawLog : public CAView
{
public:
    // Sets the borrowed flag whenever draw runs.
    explicit DrawLog(bool* drawn) : m_drawn(drawn) {}
    void draw() override
    {
        *m_drawn = true;
        CAView::draw();
    }

private:
    bool* m_drawn;
};

} // namespace

TEST_F(ViewTest, VisitSurvivesASubviewRemovedWhileDrawing)
{
    CAView* parent = make(DRect(0, 0, 100, 100));
    // Created with new and initialised, holding one reference until the release below; not
    // autoreleased.
    SiblingRemover* remover = new SiblingRemover();
    remover->initWithFrame(DRect(0, 0, 10, 10));
    bool drawn = false;
    DrawLog* victim = new DrawLog(&drawn);
    victim->initWithFrame(DRect(20, 0, 10, 10));
    // Same z, so remover comes first by insertion order and is drawn before victim.
    parent->addSubview(remover);
    parent->addSubview(victim);
    remover->victim = victim;
    // After these releases, parent's list holds the only references to both.
    remover->release();
    victim->release(); // only the tree holds them now
    app.window()->addSubview(parent);
    // The tick draws remover, which frees victim before the visit reaches it.
    app.tick();
    // victim's draw was never called, and parent is left with remover alone.
    EXPECT_FALSE(drawn); // gone before its turn, and not drawn detached
    EXPECT_EQ(parent->getSubviewsCount(), 1u);
    parent->removeFromSuperview();
}

// The navigation controller as the window's root, on the virtual clock:
// the hooks of push, pop, replace and pop to root, the slides at their
// ticks, touches suspended for each transition, swipe back from the left
// edge, the delegate asked before each way a controller leaves, the bars
// shown and hidden, requests overlapping a transition or made from a hook,
// and transitions cut short by removal.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CATouchDispatcher.h"
#include "CAKit/drawing/CAViewAnimation.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/widgets/CANavigationBar.h"
#include "CAKit/widgets/CANavigationBarItem.h"
#include "CAKit/widgets/CANavigationController.h"
#include "CAKit/widgets/CANavigationControllerDelegate.h"
#include "tests/CAKit/widgets/test_container_support.h"
#include "tests/support/TestKit.h"
#include "tests/support/TestKitApp.h"
#include "tests/support/TestKitRecorder.h"
#include "tests/support/TestKitViews.h"

using namespace CAKit;
using namespace CAKit::TestKit;

namespace {

constexpr std::int64_t kTick = 16667;
constexpr float kW = 640.0f;
constexpr float kH = 1136.0f;
constexpr float kBar = 128.0f;
// Window points reach views through the window's projection, within about a
// unit.
constexpr float kTouchTolerance = 1.5f;

class NavigationTest : public ContainerTest
{
protected:
    ScriptedController* make(const std::string& name) { return ScriptedController::create(&rec, name); }

    // A navigation controller with root A (and further controllers pushed
    // without animation), the window's root; the log starts empty.
    void load(const std::vector<std::string>& names = {"A"}, bool barsHidden = false)
    {
        nav = new CANavigationController();
        ASSERT_TRUE(nav->initWithRootViewController(make(names.front())));
        if (barsHidden)
        {
            nav->setNavigationBarHidden(true, false);
        }
        app.window()->setRootViewController(nav);
        nav->release();
        for (unsigned long i = 1; i < names.size(); ++i)
        {
            nav->pushViewController(make(names[i]), false);
        }
        app.tick();
        rec.clear();
    }

    // The destructions logged so far, sorted.
    std::vector<std::string> destroyed()
    {
        std::vector<std::string> out;
        for (const std::string& call : rec.calls())
        {
            if (call.size() >= 10 && call.compare(call.size() - 10, 10, ".destroyed") == 0)
            {
                out.push_back(call);
            }
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    float x(int index) { return nav->getContainerAtIndex(index)->getFrameOrigin().x; }
    bool shown(int index) { return nav->getContainerAtIndex(index)->isVisible(); }
    std::string top() { return static_cast<ScriptedController*>(nav->getTopViewController())->name(); }

    // Ticks until the transition is over; the virtual time it took (-1 when
    // it did not end within maxTicks). Touches stay suspended all along.
    std::int64_t untilTransitionEnds(int maxTicks = 60)
    {
        const std::int64_t start = app.nowMicros();
        for (int i = 0; i < maxTicks && nav->isTransitioning(); ++i)
        {
            EXPECT_GT(touchSuspensions(), 0) << "touches came back during the slide";
            app.tick();
        }
        return nav->isTransitioning() ? -1 : app.nowMicros() - start;
    }

    CANavigationController* nav = nullptr;
};

} // namespace

// ---------------------------------------------------------------------------
// Loading

TEST_F(NavigationTest, TheRootLoadsUnderItsBarOrFillsTheViewWithBarsHidden)
{
    for (bool hidden : {false, true})
    {
        SCOPED_TRACE(hidden ? "bars hidden" : "bars shown");
        app.window()->setRootViewController(nullptr);
        app.tick();
        rec.clear();
        nav = new CANavigationController();
        ScriptedController* a = make("A");
        ASSERT_TRUE(nav->initWithRootViewController(a));
        EXPECT_FALSE(nav->initWithRootViewController(make("B")));
        EXPECT_FALSE(nav->initWithRootViewController(nullptr));
        nav->setNavigationBarHidden(hidden, false);
        app.window()->setRootViewController(nav);
        nav->release();
        app.tick();

        // Loaded, no appear for the root.
        EXPECT_EQ(hooks(), "A.layoutViewInRect,A.viewDidLoad");
        EXPECT_EQ(nav->getNavigationBarSize(), DExtent(kW, kBar));
        EXPECT_EQ(nav->getContainerAtIndex(0)->getFrame(), DRect(0, 0, kW, kH));
        const float barY = hidden ? -kBar : 0.0f;
        EXPECT_EQ(nav->getNavigationBarAtIndex(0)->getFrame(), DRect(0, barY, kW, kBar));
        const float top = hidden ? 0.0f : kBar;
        EXPECT_EQ(nav->getContentHolderAtIndex(0)->getFrame(), DRect(0, top, kW, kH - top));
        EXPECT_EQ(a->getView()->getFrame(), DRect(0, 0, kW, kH - top));
        EXPECT_EQ(a->getNavigationController(), nav);
        // The root's bar has no back button.
        EXPECT_FALSE(a->getNavigationBarItem()->isBackButtonShown());
        EXPECT_TRUE(nav->getNavigationBarAtIndex(0)->getLeftButtons().empty());
        EXPECT_FALSE(nav->initWithRootViewController(make("C")));
        EXPECT_EQ(nav->getViewControllerCount(), 1u);
        EXPECT_TRUE(nav->isAtLeftBoundary());
    }
}

TEST_F(NavigationTest, ControllersWithoutItemsGetOneWithTheirTitleEvenWhenEmpty)
{
    load();
    for (const char* title : {"Detail", ""})
    {
        SCOPED_TRACE(title);
        ScriptedController* c = make("X");
        c->setTitle(title);
        nav->pushViewController(c, false);
        ASSERT_NE(c->getNavigationBarItem(), nullptr);
        EXPECT_EQ(c->getNavigationBarItem()->getTitle(), title);
        EXPECT_TRUE(c->getNavigationBarItem()->isBackButtonShown());
        CANavigationBar* bar = nav->getNavigationBarAtIndex(1);
        EXPECT_EQ(bar->getItem(), c->getNavigationBarItem());
        EXPECT_EQ(bar->getLeftButtons().size(), 1u);
        nav->popViewControllerAnimated(false);
    }
}

// ---------------------------------------------------------------------------
// Hooks

TEST_F(NavigationTest, TransitionsCallTheHooksInOrder)
{
    struct Case {
        const char* name;
        std::vector<std::string> stack;
        std::function<void(bool)> run;
        const char* atOnce;   // when animated: the calls before the slide
        const char* atFinish; // and those at its end
        std::vector<std::string> after;
        std::vector<std::string> destroyed; // with the next frame's pool
    };
    auto push = [this](bool animated) { nav->pushViewController(make("B"), animated); };
    auto pop = [this](bool animated) { nav->popViewControllerAnimated(animated); };
    auto replace = [this](bool animated) { nav->replaceViewController(make("C"), animated); };
    auto popToRoot = [this](bool animated) { nav->popToRootViewControllerAnimated(animated); };
    const Case cases[] = {
        {"push", {"A"}, push, "B.layoutViewInRect,B.viewDidLoad,B.viewDidAppear", "A.viewDidDisappear", {"A", "B"}, {}},
        {"pop", {"A", "B"}, pop, "A.viewDidAppear,A.layoutViewInRect,A.viewDidLayout",
         "B.viewDidDisappear,B.viewDidUnload", {"A"}, {"B"}},
        {"replace", {"A", "B"}, replace, "C.layoutViewInRect,C.viewDidLoad,C.viewDidAppear",
         "B.viewDidDisappear,B.viewDidUnload", {"A", "C"}, {"B"}},
        {"pop to root", {"A", "B", "C", "D"}, popToRoot, "A.viewDidAppear,A.layoutViewInRect,A.viewDidLayout",
         "D.viewDidDisappear,D.viewDidUnload,C.viewDidDisappear,C.viewDidUnload,B.viewDidDisappear,B.viewDidUnload",
         {"A"}, {"B", "C", "D"}},
    };
    for (const Case& c : cases)
    {
        for (bool animated : {false, true})
        {
            SCOPED_TRACE(std::string(c.name) + (animated ? " animated" : ""));
            load(c.stack);
            c.run(animated);
            if (animated)
            {
                EXPECT_EQ(hooks(), c.atOnce);
                EXPECT_GT(untilTransitionEnds(), 0);
            }
            EXPECT_EQ(hooks(), std::string(c.atOnce) + "," + c.atFinish);
            ASSERT_EQ(nav->getViewControllerCount(), c.after.size());
            for (unsigned long i = 0; i < c.after.size(); ++i)
            {
                EXPECT_EQ(static_cast<ScriptedController*>(nav->getViewControllerAtIndex(static_cast<int>(i)))->name(),
                          c.after[i]);
                EXPECT_EQ(nav->getContainerAtIndex(static_cast<int>(i))->getSuperview(), nav->getView());
                // Only the top screen is shown, at rest.
                EXPECT_EQ(shown(static_cast<int>(i)), i + 1 == c.after.size());
            }
            EXPECT_EQ(x(static_cast<int>(c.after.size()) - 1), 0.0f);
            EXPECT_EQ(touchSuspensions(), 0);
            // Whatever left the stack is let go with the frame's pool.
            app.tick();
            std::vector<std::string> gone;
            for (const std::string& name : c.destroyed)
            {
                gone.push_back(name + ".destroyed");
            }
            std::sort(gone.begin(), gone.end());
            EXPECT_EQ(destroyed(), gone);
        }
    }
}

TEST_F(NavigationTest, APoppedControllerLeavesTheStackAtTheEndOfTheSlide)
{
    load({"A", "B"});
    CAViewController* b = nav->getTopViewController();
    b->retain();
    EXPECT_FALSE(nav->isAtLeftBoundary());
    EXPECT_EQ(nav->popViewControllerAnimated(true), b);
    EXPECT_EQ(nav->getViewControllerCount(), 2u);
    EXPECT_EQ(b->getNavigationController(), nav);
    ASSERT_GT(untilTransitionEnds(), 0);
    EXPECT_EQ(nav->getViewControllerCount(), 1u);
    EXPECT_EQ(b->getNavigationController(), nullptr);
    b->release();
    EXPECT_EQ(nav->popViewControllerAnimated(true), nullptr);
    EXPECT_FALSE(nav->isTransitioning());
    nav->popToRootViewControllerAnimated(true);
    EXPECT_FALSE(nav->isTransitioning());
    EXPECT_EQ(touchSuspensions(), 0);
}

TEST_F(NavigationTest, PushesThatCannotBeTakenChangeNothing)
{
    // A navigation controller off the tree takes nothing.
    CANavigationController* off = new CANavigationController();
    off->initWithRootViewController(make("R"));
    off->pushViewController(make("X"), true);
    EXPECT_EQ(off->getViewControllerCount(), 1u);
    EXPECT_FALSE(off->isTransitioning());
    off->release();

    load({"A", "B"});
    rec.clear();
    nav->pushViewController(nullptr, true);
    nav->pushViewController(nav->getViewControllerAtIndex(0), true);
    nav->replaceViewController(nav->getTopViewController(), true);
    EXPECT_EQ(nav->getViewControllerCount(), 2u);
    EXPECT_FALSE(nav->isTransitioning());
    EXPECT_TRUE(rec.empty()) << rec.joined();
    EXPECT_EQ(touchSuspensions(), 0);
}

TEST_F(NavigationTest, ReplacingTheRootMakesTheNewControllerTheRoot)
{
    load();
    CAViewController* a = nav->getTopViewController();
    a->retain();
    ScriptedController* c = make("C");
    nav->replaceViewController(c, true);
    ASSERT_GT(untilTransitionEnds(), 0);
    EXPECT_EQ(nav->getViewControllerCount(), 1u);
    EXPECT_EQ(nav->getViewControllerAtIndex(0), c);
    EXPECT_EQ(a->getNavigationController(), nullptr);
    EXPECT_EQ(a->getView()->getSuperview(), nullptr);
    // The title stays; there is nothing to go back to.
    EXPECT_EQ(c->getNavigationBarItem()->getTitle(), "C");
    EXPECT_FALSE(c->getNavigationBarItem()->isBackButtonShown());
    EXPECT_TRUE(nav->getNavigationBarAtIndex(0)->getLeftButtons().empty());
    a->release();
}

// ---------------------------------------------------------------------------
// Slides and touches

TEST_F(NavigationTest, SlidesReachTheirPlacesAtTheirTicks)
{
    struct Case {
        const char* name;
        bool push;
        int moving;           // the screen that slides off or in on top
        float movingTo;
        std::int64_t movingMicros;
        int lower;            // the screen below
        float lowerFrom;
        float lowerTo;
        std::int64_t lowerMicros;
    };
    const Case cases[] = {
        // The top screen's block waits 1/60 s, the lower one's 1/30 s.
        {"push", true, 1, 0.0f, 266667, 0, 0.0f, -kW / 2, 283333},
        // The pop's end puts the screen below in its place with the top's.
        {"pop", false, 1, kW, 266667, 0, -kW / 2, 0.0f, 266667},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        load(c.push ? std::vector<std::string>{"A"} : std::vector<std::string>{"A", "B"});
        TouchLogView* target = TouchLogView::create(&rec, "target", DRect(100, 300, 400, 400));
        nav->getContainerAtIndex(0)->addSubview(target);
        rec.clear();
        if (c.push)
        {
            nav->pushViewController(make("B"), true);
            EXPECT_EQ(x(1), kW);
        }
        else
        {
            nav->popViewControllerAnimated(true);
            EXPECT_EQ(x(0), c.lowerFrom);
            EXPECT_TRUE(shown(0));
        }
        // Held: a popped screen's container goes at the end of the slide.
        CAView* moving = nav->getContainerAtIndex(c.moving);
        CAView* lower = nav->getContainerAtIndex(c.lower);
        moving->retain();
        lower->retain();
        const std::int64_t start = app.nowMicros();
        std::int64_t movingAt = -1;
        std::int64_t lowerAt = -1;
        bool tapped = false;
        for (int i = 0; i < 30 && (movingAt < 0 || lowerAt < 0); ++i)
        {
            // Suspended until the top screen's slide ends the transition.
            EXPECT_EQ(touchSuspensions(), movingAt < 0 ? 1 : 0);
            if (i == 5 && !tapped)
            {
                // A tap on the lower screen during the slide is ignored.
                tapped = true;
                app.touchDown(1, DPoint(300, 500));
                app.touchUp(1, DPoint(300, 500));
            }
            app.tick();
            if (movingAt < 0 && moving->getFrameOrigin().x == c.movingTo)
            {
                movingAt = app.nowMicros() - start;
            }
            if (lowerAt < 0 && lower->getFrameOrigin().x == c.lowerTo)
            {
                lowerAt = app.nowMicros() - start;
            }
        }
        // The engine starts a block on its second frame after the commit,
        // which adds up to two ticks to the delay and the duration.
        EXPECT_GE(movingAt, c.movingMicros);
        EXPECT_LE(movingAt, c.movingMicros + 2 * kTick + 1000);
        EXPECT_GE(lowerAt, c.lowerMicros);
        EXPECT_LE(lowerAt, c.lowerMicros + 2 * kTick + 1000);
        // As far apart as the delays are.
        EXPECT_NEAR(static_cast<double>(lowerAt - movingAt), static_cast<double>(c.lowerMicros - c.movingMicros), 10.0);
        EXPECT_FALSE(rec.contains("target.touchBegan")) << rec.joined();
        moving->release();
        lower->release();
        app.tick(2);
        EXPECT_FALSE(nav->isTransitioning());
        EXPECT_EQ(touchSuspensions(), 0);
        if (!c.push)
        {
            // Touches are back: the shown root takes the tap.
            rec.clear();
            tapAt(app, DPoint(300, 500));
            EXPECT_EQ(hooks(), "target.touchBegan,target.touchEnded");
        }
    }
}

// ---------------------------------------------------------------------------
// Swipe back

TEST_F(NavigationTest, SwipeBackFromTheLeftEdge)
{
    struct Case {
        const char* name;
        float fromX;
        float step;  // per move, units to the right
        int moves;
        bool popped;
        const char* atLift;
        const char* atEnd;
    };
    const Case cases[] = {
        {"outside the 48-unit strip: not taken", 52, 20, 10, false, "", ""},
        {"a short slow drag settles back", 44, 5, 8, false, "", ""},
        {"past a quarter of the width: pops", 44, 8, 30, true, "A.viewDidAppear",
         "A.viewDidAppear,B.viewDidDisappear,B.viewDidUnload"},
        {"a flick: pops", 44, 25, 5, true, "A.viewDidAppear", "A.viewDidAppear,B.viewDidDisappear,B.viewDidUnload"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        load({"A", "B"});
        const DPoint from(c.fromX, 600);
        app.touchDown(1, from);
        app.tick(kTapHoldTicks);
        DPoint at = from;
        float furthest = 0;
        for (int i = 0; i < c.moves; ++i)
        {
            at.x += c.step;
            app.touchMove(1, at);
            app.tick();
            furthest = std::max(furthest, x(1));
            // The lower screen follows at half the distance, from -w/2.
            EXPECT_NEAR(x(0), -kW / 2 + x(1) / 2, 0.01f);
        }
        if (c.fromX > CANavigationController::kSwipeEdge)
        {
            EXPECT_EQ(furthest, 0.0f);
        }
        else
        {
            // Moves count once the finger has gone 16 units.
            const float unseen = c.step * std::ceil(16.0f / c.step) - c.step;
            EXPECT_NEAR(furthest, at.x - from.x - unseen, kTouchTolerance);
            EXPECT_TRUE(shown(0));
        }
        EXPECT_TRUE(rec.empty()) << rec.joined();
        app.touchUp(1, at);
        EXPECT_EQ(hooks(), c.atLift);
        EXPECT_EQ(nav->isTransitioning(), c.fromX <= CANavigationController::kSwipeEdge);
        untilTransitionEnds();
        app.tick(2);
        EXPECT_EQ(hooks(), c.atEnd);
        EXPECT_EQ(nav->getViewControllerCount(), c.popped ? 1u : 2u);
        const int topIndex = c.popped ? 0 : 1;
        EXPECT_EQ(x(topIndex), 0.0f);
        if (!c.popped)
        {
            EXPECT_FALSE(shown(0));
            EXPECT_EQ(x(0), -kW / 2);
        }
        EXPECT_EQ(touchSuspensions(), 0);
    }
}

TEST_F(NavigationTest, WithSwipeBackOffTheEdgeTouchMovesNothing)
{
    load({"A", "B"});
    nav->setSwipeBackEnabled(false);
    EXPECT_FALSE(nav->isTouchSliding());
    const DPoint from(40, 600);
    app.touchDown(1, from);
    app.tick(kTapHoldTicks);
    DPoint at = from;
    for (int i = 0; i < 10; ++i)
    {
        at.x += 30;
        app.touchMove(1, at);
        app.tick();
    }
    EXPECT_EQ(x(1), 0.0f);
    app.touchUp(1, at);
    untilTransitionEnds();
    app.tick(2);
    EXPECT_TRUE(rec.empty()) << rec.joined();
    EXPECT_EQ(nav->getViewControllerCount(), 2u);
    EXPECT_EQ(touchSuspensions(), 0);
}

TEST_F(NavigationTest, TheBackButtonPops)
{
    load({"A", "B"});
    CANavigationBar* bar = nav->getNavigationBarAtIndex(1);
    ASSERT_EQ(bar->getLeftButtons().size(), 1u);
    tap(app, bar->getLeftButtons().at(0));
    EXPECT_TRUE(rec.contains("A.viewDidAppear")) << rec.joined();
    untilTransitionEnds();
    EXPECT_EQ(nav->getViewControllerCount(), 1u);
    EXPECT_EQ(touchSuspensions(), 0);
}

// ---------------------------------------------------------------------------
// Asking the delegate

namespace {

// Keeps the controllers named in keep; logs every ask as "name.Way".
class KeepingDelegate : public CANavigationControllerDelegate
{
public:
    bool navigationControllerShouldRemove(CANavigationController* navigation, CAViewController* viewController,
                                          CANavigationRemoval way) override
    {
        EXPECT_NE(navigation, nullptr);
        const std::string name = static_cast<ScriptedController*>(viewController)->name();
        asked.push_back(name + "." + TestKit::navigationRemovalName(way));
        if (onAsk)
        {
            std::function<void()> once;
            once.swap(onAsk);
            once();
        }
        return keep.count(name) == 0;
    }

    std::set<std::string> keep;
    std::vector<std::string> asked;
    // Run once, from inside the next ask.
    std::function<void()> onAsk;
};

} // namespace

class NavigationAskTest : public NavigationTest
{
protected:
    void TearDown() override
    {
        if (nav != nullptr && nav->getDelegate() == &delegate)
        {
            nav->setDelegate(nullptr);
        }
        NavigationTest::TearDown();
    }

    // A finger from x = 40 dragged steps units right per move, and lifted.
    void swipe(int moves = 14, float step = 30.0f)
    {
        DPoint at(40, 600);
        app.touchDown(1, at);
        app.tick(kTapHoldTicks);
        for (int i = 0; i < moves; ++i)
        {
            at.x += step;
            app.touchMove(1, at);
            app.tick();
            if (onMove)
            {
                onMove(i);
            }
        }
        app.touchUp(1, at);
    }

    // Takes the top controller away by way, the new controller of a replace
    // named C.
    void takeTopAway(CANavigationRemoval way, bool animated)
    {
        switch (way)
        {
        case CANavigationRemovalPop:
            popped = nav->popViewControllerAnimated(animated);
            break;
        case CANavigationRemovalPopToRoot:
            nav->popToRootViewControllerAnimated(animated);
            break;
        case CANavigationRemovalReplace:
            nav->replaceViewController(make("C"), animated);
            break;
        case CANavigationRemovalSwipeBack:
            swipe();
            break;
        case CANavigationRemovalCount:
            ADD_FAILURE() << "no such way";
            break;
        }
        untilTransitionEnds();
        app.tick(2);
    }

    std::vector<std::string> stack()
    {
        std::vector<std::string> names;
        for (unsigned int i = 0; i < nav->getViewControllerCount(); ++i)
        {
            names.push_back(static_cast<ScriptedController*>(nav->getViewControllerAtIndex(static_cast<int>(i)))->name());
        }
        return names;
    }

    KeepingDelegate delegate;
    CAViewController* popped = nullptr;
    std::function<void(int)> onMove;
};

// Each of the controller's ways of taking a controller off the stack asks
// the delegate, once, about that controller. Kept, the pop and the pop to
// root move nothing and run no hook, the swipe settles back, and the
// replace pushes instead; let go, each takes it away as without a
// delegate.
TEST_F(NavigationAskTest, EveryWayAsksAndAKeptTopStays)
{
    for (int w = 0; w < CANavigationRemovalCount; ++w)
    {
        const CANavigationRemoval way = static_cast<CANavigationRemoval>(w);
        for (bool animated : {false, true})
        {
            SCOPED_TRACE(std::string(TestKit::navigationRemovalName(way)) + (animated ? " animated" : ""));
            load({"A", "B"});
            nav->setDelegate(&delegate);
            delegate.asked.clear();
            delegate.keep = {"B"};
            popped = nullptr;
            takeTopAway(way, animated);
            EXPECT_EQ(delegate.asked, std::vector<std::string>{"B." + std::string(TestKit::navigationRemovalName(way))});
            EXPECT_EQ(popped, nullptr);
            if (way == CANavigationRemovalReplace)
            {
                ASSERT_EQ(stack(), (std::vector<std::string>{"A", "B", "C"}));
                EXPECT_EQ(hooks(), "C.layoutViewInRect,C.viewDidLoad,C.viewDidAppear,B.viewDidDisappear");
                EXPECT_TRUE(nav->getTopViewController()->getNavigationBarItem()->isBackButtonShown());
            }
            else
            {
                ASSERT_EQ(stack(), (std::vector<std::string>{"A", "B"}));
                EXPECT_EQ(hooks(), "");
                EXPECT_EQ(x(1), 0.0f);
                EXPECT_TRUE(shown(1));
                EXPECT_FALSE(shown(0));
            }
            EXPECT_EQ(touchSuspensions(), 0);

            // Let go.
            load({"A", "B"});
            nav->setDelegate(&delegate);
            delegate.asked.clear();
            delegate.keep.clear();
            takeTopAway(way, animated);
            // A swipe is asked again as it is let go on its way to a pop.
            std::vector<std::string> asked{"B." + std::string(TestKit::navigationRemovalName(way))};
            if (way == CANavigationRemovalSwipeBack)
            {
                asked.push_back(asked.front());
            }
            EXPECT_EQ(delegate.asked, asked);
            EXPECT_EQ(stack(), way == CANavigationRemovalReplace ? (std::vector<std::string>{"A", "C"})
                                                                  : (std::vector<std::string>{"A"}));
            EXPECT_EQ(touchSuspensions(), 0);
        }
    }
}

// A pop to root asks from the top down and stops at the first controller
// kept, which shows; those above it go as in any pop to root.
TEST_F(NavigationAskTest, APopToRootStopsAtTheTopmostControllerKept)
{
    for (bool animated : {false, true})
    {
        SCOPED_TRACE(animated ? "animated" : "at once");
        load({"A", "B", "C", "D"});
        nav->setDelegate(&delegate);
        delegate.asked.clear();
        delegate.keep = {"B", "C"};
        nav->popToRootViewControllerAnimated(animated);
        EXPECT_EQ(delegate.asked, (std::vector<std::string>{"D.PopToRoot", "C.PopToRoot"}));
        untilTransitionEnds();
        ASSERT_EQ(stack(), (std::vector<std::string>{"A", "B", "C"}));
        EXPECT_EQ(hooks(), "C.viewDidAppear,C.layoutViewInRect,C.viewDidLayout,D.viewDidDisappear,D.viewDidUnload");
        EXPECT_EQ(x(2), 0.0f);
        EXPECT_TRUE(shown(2));
        EXPECT_FALSE(shown(1));
        EXPECT_EQ(touchSuspensions(), 0);
    }
}

// A swipe asks as it begins and again as it is let go on its way to a pop:
// kept from the start, the screens never move; kept by the release (what
// keeps it came during the drag), they settle back.
TEST_F(NavigationAskTest, ASwipeAsksAsItBeginsAndAgainAsItIsLetGo)
{
    load({"A", "B"});
    nav->setDelegate(&delegate);
    delegate.keep = {"B"};
    float furthest = 0.0f;
    onMove = [&](int) { furthest = std::max(furthest, x(1)); };
    swipe();
    EXPECT_EQ(furthest, 0.0f);
    untilTransitionEnds();
    app.tick(2);
    EXPECT_EQ(delegate.asked, std::vector<std::string>{"B.SwipeBack"});
    ASSERT_EQ(stack(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(hooks(), "");

    delegate.asked.clear();
    delegate.keep.clear();
    onMove = [&](int move) {
        furthest = std::max(furthest, x(1));
        if (move == 5)
        {
            delegate.keep = {"B"};
        }
    };
    swipe();
    EXPECT_GT(furthest, kW / 4);
    untilTransitionEnds();
    app.tick(2);
    EXPECT_EQ(delegate.asked, (std::vector<std::string>{"B.SwipeBack", "B.SwipeBack"}));
    ASSERT_EQ(stack(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(hooks(), "");
    EXPECT_EQ(x(1), 0.0f);
    EXPECT_FALSE(shown(0));
    EXPECT_EQ(touchSuspensions(), 0);

    // A drag that settles back by itself is not asked again.
    delegate.asked.clear();
    delegate.keep.clear();
    onMove = nullptr;
    swipe(4, 5.0f);
    untilTransitionEnds();
    EXPECT_EQ(delegate.asked, std::vector<std::string>{"B.SwipeBack"});
    EXPECT_EQ(stack(), (std::vector<std::string>{"A", "B"}));
}

// A request that waits for a hook is asked when it runs: B pops itself as
// it appears, and is kept by then.
TEST_F(NavigationAskTest, AWaitingRequestIsAskedWhenItRuns)
{
    load();
    nav->setDelegate(&delegate);
    ScriptedController* b = make("B");
    b->onAppear = [this] {
        EXPECT_EQ(nav->popViewControllerAnimated(false), nullptr);
        EXPECT_TRUE(delegate.asked.empty());
        delegate.keep = {"B"};
    };
    nav->pushViewController(b, false);
    EXPECT_EQ(delegate.asked, std::vector<std::string>{"B.Pop"});
    EXPECT_EQ(stack(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(touchSuspensions(), 0);
}

// The delegate may act on the controller from inside its answer: what it
// asks waits until the answer is taken and the step is done.
TEST_F(NavigationAskTest, WhatTheDelegateAsksWaitsForItsAnswer)
{
    load({"A", "B"});
    nav->setDelegate(&delegate);
    delegate.keep = {"B"};
    delegate.onAsk = [this] {
        nav->pushViewController(make("X"), false);
        EXPECT_EQ(nav->getViewControllerCount(), 2u);
    };
    EXPECT_EQ(nav->popViewControllerAnimated(false), nullptr);
    EXPECT_EQ(stack(), (std::vector<std::string>{"A", "B", "X"}));

    // Let go, with a pop asked from inside: both go, one after the other.
    delegate.keep.clear();
    delegate.asked.clear();
    delegate.onAsk = [this] { nav->popViewControllerAnimated(false); };
    nav->popViewControllerAnimated(false);
    EXPECT_EQ(delegate.asked, (std::vector<std::string>{"X.Pop", "B.Pop"}));
    EXPECT_EQ(stack(), std::vector<std::string>{"A"});
    EXPECT_EQ(touchSuspensions(), 0);
}

// ---------------------------------------------------------------------------
// Bars

TEST_F(NavigationTest, BarsHideAndShowWithTheContentFollowing)
{
    load({"A", "B"});
    CANavigationBar* bar = nav->getNavigationBarAtIndex(1);
    CAView* holder = nav->getContentHolderAtIndex(1);
    CAViewController* b = nav->getTopViewController();

    nav->setNavigationBarHidden(true, true);
    EXPECT_TRUE(nav->isNavigationBarHidden());
    EXPECT_GT(touchSuspensions(), 0);
    app.tick(8);
    // Half way: the bar is on its way up, the content grows with it.
    const float y = bar->getFrameOrigin().y;
    EXPECT_LT(y, 0.0f);
    EXPECT_GT(y, -kBar);
    EXPECT_EQ(holder->getFrame().origin.y, y + kBar);
    EXPECT_EQ(b->getView()->getFrame().size.height, kH - (y + kBar));
    EXPECT_TRUE(rec.contains("B.viewDidLayout"));
    ASSERT_TRUE(app.runUntil([&] { return !nav->isNavigationBarAnimating(); }, 30));
    app.tick(2);
    EXPECT_EQ(bar->getFrameOrigin().y, -kBar);
    EXPECT_EQ(holder->getFrame(), DRect(0, 0, kW, kH));
    EXPECT_EQ(touchSuspensions(), 0);

    // The same value again does nothing.
    rec.clear();
    nav->setNavigationBarHidden(true, true);
    EXPECT_FALSE(nav->isNavigationBarAnimating());
    EXPECT_EQ(touchSuspensions(), 0);
    EXPECT_TRUE(rec.empty());

    // Shown again at once; the covered screen takes the new place when it
    // is back on top.
    nav->setNavigationBarHidden(false, false);
    EXPECT_EQ(bar->getFrameOrigin().y, 0.0f);
    EXPECT_EQ(holder->getFrame(), DRect(0, kBar, kW, kH - kBar));
    nav->popViewControllerAnimated(false);
    EXPECT_EQ(nav->getNavigationBarAtIndex(0)->getFrameOrigin().y, 0.0f);
    EXPECT_EQ(nav->getContentHolderAtIndex(0)->getFrame(), DRect(0, kBar, kW, kH - kBar));
}

TEST_F(NavigationTest, AnItemThatHidesItsBarWins)
{
    load();
    ScriptedController* c = make("C");
    CANavigationBarItem* item = CANavigationBarItem::create("C");
    item->setNavigationBarHidden(true);
    c->setNavigationBarItem(item);
    nav->pushViewController(c, false);
    EXPECT_EQ(nav->getNavigationBarAtIndex(1)->getFrameOrigin().y, -kBar);
    EXPECT_EQ(nav->getContentHolderAtIndex(1)->getFrame(), DRect(0, 0, kW, kH));
    // Showing the bars keeps it hidden.
    nav->setNavigationBarHidden(true, false);
    nav->setNavigationBarHidden(false, false);
    EXPECT_EQ(nav->getNavigationBarAtIndex(1)->getFrameOrigin().y, -kBar);
    EXPECT_EQ(c->getView()->getFrame().size.height, kH);
}

TEST_F(NavigationTest, ANewItemOrBackgroundRebuildsTheBars)
{
    load({"A", "B"});
    CAViewController* b = nav->getTopViewController();
    CANavigationBarItem* item = CANavigationBarItem::create("Renamed");
    b->setNavigationBarItem(item);
    EXPECT_EQ(nav->getNavigationBarAtIndex(1)->getItem(), item);

    // A new item for the root loses its back button.
    CANavigationBarItem* rootItem = CANavigationBarItem::create("Root");
    nav->getViewControllerAtIndex(0)->setNavigationBarItem(rootItem);
    EXPECT_FALSE(rootItem->isBackButtonShown());
    EXPECT_EQ(nav->getNavigationBarAtIndex(0)->getItem(), rootItem);

    EXPECT_NE(nav->getNavigationBarBackgroundImage(), nullptr);
    nav->setNavigationBarBackgroundColor(CAColorRGBA8{10, 20, 30, 255});
    EXPECT_EQ(nav->getNavigationBarBackgroundImage(), nullptr);
    for (int i = 0; i < 2; ++i)
    {
        CAView* background = nav->getNavigationBarAtIndex(i)->getBackgroundView();
        ASSERT_NE(background, nullptr);
        EXPECT_EQ(background->getColor(), (CAColorRGBA8{10, 20, 30, 255}));
    }
    nav->setNavigationBarBackgroundImage(CAImage::create("source_material/navigation_bg.png"));
    EXPECT_EQ(nav->getNavigationBarBackgroundColor(), (CAColorRGBA8{255, 255, 255, 255}));
}

// ---------------------------------------------------------------------------
// Overlapping requests

TEST_F(NavigationTest, ARequestDuringATransitionEndsThatOneFirst)
{
    struct Case {
        const char* name;
        std::vector<std::string> stack;
        std::function<void()> first;
        std::function<void()> second;
        const char* calls;
        std::vector<std::string> after;
    };
    auto pushB = [this]() { nav->pushViewController(make("B"), true); };
    auto pushC = [this]() { nav->pushViewController(make("C"), true); };
    auto pop = [this]() { nav->popViewControllerAnimated(true); };
    auto popToRoot = [this]() { nav->popToRootViewControllerAnimated(true); };
    auto replaceC = [this]() { nav->replaceViewController(make("C"), true); };
    const Case cases[] = {
        {"push during a push", {"A"}, pushB, pushC,
         "B.layoutViewInRect,B.viewDidLoad,B.viewDidAppear,A.viewDidDisappear,"
         "C.layoutViewInRect,C.viewDidLoad,C.viewDidAppear,B.viewDidDisappear",
         {"A", "B", "C"}},
        {"pop during a push", {"A"}, pushB, pop,
         "B.layoutViewInRect,B.viewDidLoad,B.viewDidAppear,A.viewDidDisappear,"
         "A.viewDidAppear,A.layoutViewInRect,A.viewDidLayout,B.viewDidDisappear,B.viewDidUnload",
         {"A"}},
        {"pop during a pop", {"A", "B", "C"}, pop, pop,
         "B.viewDidAppear,B.layoutViewInRect,B.viewDidLayout,C.viewDidDisappear,C.viewDidUnload,"
         "A.viewDidAppear,A.layoutViewInRect,A.viewDidLayout,B.viewDidDisappear,B.viewDidUnload",
         {"A"}},
        {"pop to root during a push", {"A", "B"}, pushC, popToRoot,
         "C.layoutViewInRect,C.viewDidLoad,C.viewDidAppear,B.viewDidDisappear,"
         "A.viewDidAppear,A.layoutViewInRect,A.viewDidLayout,"
         "C.viewDidDisappear,C.viewDidUnload,B.viewDidDisappear,B.viewDidUnload",
         {"A"}},
        {"replace during a pop", {"A", "B", "D"}, pop, replaceC,
         "B.viewDidAppear,B.layoutViewInRect,B.viewDidLayout,D.viewDidDisappear,D.viewDidUnload,"
         "C.layoutViewInRect,C.viewDidLoad,C.viewDidAppear,B.viewDidDisappear,B.viewDidUnload",
         {"A", "C"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        load(c.stack);
        c.first();
        app.tick(5);
        c.second();
        EXPECT_EQ(touchSuspensions(), 1);
        untilTransitionEnds();
        app.tick(3);
        EXPECT_EQ(hooks(), c.calls);
        ASSERT_EQ(nav->getViewControllerCount(), c.after.size());
        for (unsigned long i = 0; i < c.after.size(); ++i)
        {
            EXPECT_EQ(static_cast<ScriptedController*>(nav->getViewControllerAtIndex(static_cast<int>(i)))->name(),
                      c.after[i]);
            EXPECT_EQ(shown(static_cast<int>(i)), i + 1 == c.after.size()) << i;
        }
        EXPECT_EQ(x(static_cast<int>(c.after.size()) - 1), 0.0f);
        if (c.after.size() >= 2)
        {
            EXPECT_EQ(x(static_cast<int>(c.after.size()) - 2), -kW / 2);
        }
        EXPECT_EQ(touchSuspensions(), 0);
    }
}

TEST_F(NavigationTest, ASwipeUnderTheFingerSettlesBackBeforeAPush)
{
    load({"A", "B"});
    const DPoint from(40, 600);
    app.touchDown(1, from);
    app.tick(kTapHoldTicks);
    DPoint at = from;
    for (int i = 0; i < 6; ++i)
    {
        at.x += 20;
        app.touchMove(1, at);
        app.tick();
    }
    ASSERT_GT(x(1), 50.0f);
    nav->pushViewController(make("C"), false);
    EXPECT_EQ(nav->getViewControllerCount(), 3u);
    EXPECT_EQ(x(1), -kW / 2);
    EXPECT_FALSE(shown(1));
    EXPECT_FALSE(shown(0));
    EXPECT_EQ(x(2), 0.0f);
    // The finger goes on and lifts: the swipe is over, nothing moves.
    at.x += 100;
    app.touchMove(1, at);
    app.tick();
    app.touchUp(1, at);
    app.tick(30);
    EXPECT_EQ(x(2), 0.0f);
    EXPECT_EQ(nav->getViewControllerCount(), 3u);
    EXPECT_EQ(hooks(), "C.layoutViewInRect,C.viewDidLoad,C.viewDidAppear,B.viewDidDisappear");
    EXPECT_EQ(touchSuspensions(), 0);
}

TEST_F(NavigationTest, RequestsFromHooksWaitForTheHookToReturn)
{
    load();
    ScriptedController* b = make("B");
    ScriptedController* c = make("C");
    // B pushes C while it loads, C pops itself when it appears.
    b->onLoad = [this, c] { nav->pushViewController(c, true); };
    c->onAppear = [this] { EXPECT_EQ(nav->popViewControllerAnimated(true), nullptr); };
    nav->pushViewController(b, true);
    untilTransitionEnds();
    app.tick(3);
    EXPECT_EQ(hooks(),
              "B.layoutViewInRect,B.viewDidLoad,B.viewDidAppear,A.viewDidDisappear,"
              "C.layoutViewInRect,C.viewDidLoad,C.viewDidAppear,B.viewDidDisappear,"
              "B.viewDidAppear,B.layoutViewInRect,B.viewDidLayout,C.viewDidDisappear,C.viewDidUnload");
    ASSERT_EQ(nav->getViewControllerCount(), 2u);
    EXPECT_EQ(top(), "B");
    EXPECT_EQ(touchSuspensions(), 0);

    // A pop from a disappear hook during a pop's finish: the finish ends
    // first, the stack stays whole.
    rec.clear();
    b->onDisappear = [this] { nav->popViewControllerAnimated(false); };
    nav->popViewControllerAnimated(false);
    EXPECT_EQ(nav->getViewControllerCount(), 1u);
    EXPECT_EQ(top(), "A");
    EXPECT_EQ(touchSuspensions(), 0);
}

// ---------------------------------------------------------------------------
// Removal

TEST_F(NavigationTest, RemovedBlocksNeverStrandTouches)
{
    load({"A", "B"});
    // Another widget clearing the unnamed blocks leaves the slides alone.
    nav->popViewControllerAnimated(true);
    app.tick(3);
    CAViewAnimation::removeAnimations("");
    EXPECT_GT(untilTransitionEnds(), 0);
    EXPECT_EQ(touchSuspensions(), 0);

    nav->setNavigationBarHidden(true, true);
    app.tick(3);
    CAViewAnimation::removeAnimations("");
    ASSERT_TRUE(app.runUntil([&] { return !nav->isNavigationBarAnimating(); }, 30));
    EXPECT_EQ(touchSuspensions(), 0);
}

TEST_F(NavigationTest, LeavingTheWindowMidSlideEndsItAndUnloadsTheStack)
{
    for (bool keepNav : {false, true})
    {
        SCOPED_TRACE(keepNav ? "kept and shown again" : "let go");
        load({"A", "B"});
        CANavigationController* held = nav;
        if (keepNav)
        {
            held->retain();
        }
        nav->pushViewController(make("C"), true);
        nav->setNavigationBarHidden(true, true);
        app.tick(4);
        EXPECT_EQ(touchSuspensions(), 2);
        rec.clear();
        app.window()->setRootViewController(make("Other"));
        EXPECT_EQ(touchSuspensions(), 0);
        // The push finished, then every screen was unloaded.
        EXPECT_EQ(rec.indexOf("B.viewDidDisappear"), 0) << rec.joined();
        for (const char* name : {"A", "B", "C"})
        {
            EXPECT_TRUE(rec.contains(std::string(name) + ".viewDidUnload")) << name;
        }
        app.tick(30);
        EXPECT_EQ(touchSuspensions(), 0);
        if (!keepNav)
        {
            EXPECT_TRUE(rec.contains("C.destroyed"));
            continue;
        }
        // Shown again: every screen loads again, the top one appears.
        rec.clear();
        nav = held;
        app.window()->setRootViewController(nav);
        held->release();
        app.tick();
        const std::string log = rec.joined();
        ASSERT_NE(log.find("A.layoutViewInRect"), std::string::npos) << log;
        EXPECT_EQ(log.substr(log.find("A.layoutViewInRect")),
                  "A.layoutViewInRect,A.viewDidLoad,B.layoutViewInRect,B.viewDidLoad,"
                  "C.layoutViewInRect,C.viewDidLoad,C.viewDidAppear");
        ASSERT_EQ(nav->getViewControllerCount(), 3u);
        EXPECT_TRUE(shown(2));
        EXPECT_FALSE(shown(1));
        EXPECT_FALSE(shown(0));
        EXPECT_EQ(nav->getContentHolderAtIndex(2)->getFrame(), DRect(0, 0, kW, kH));
        nav->popViewControllerAnimated(false);
        EXPECT_EQ(top(), "B");
        EXPECT_EQ(touchSuspensions(), 0);
    }
}

// ---------------------------------------------------------------------------
// Pixels

TEST_F(NavigationTest, TheWindowShowsBothScreensMidSlideAndTheNewOneAfter)
{
    const CAColorRGBA8 red{200, 30, 30, 255};
    const CAColorRGBA8 blue{30, 30, 200, 255};
    load({"A"}, true);
    nav->getTopViewController()->getView()->setColor(red);
    auto probe = [&](float ux, float uy, const CAColorRGBA8& color) {
        app.app()->requestRedraw();
        app.tick();
        CACapturedFrame frame;
        EXPECT_TRUE(app.capture(frame));
        return colorNear(frame, app.toPixelX(ux), app.toPixelY(uy), color);
    };
    EXPECT_TRUE(probe(320, 600, red));
    ScriptedController* b = make("B");
    b->getView()->setColor(blue);
    nav->pushViewController(b, true);
    app.tick(5);
    // The new screen has come half way in from the right.
    ASSERT_GT(x(1), 100.0f);
    ASSERT_LT(x(1), 540.0f);
    EXPECT_TRUE(probe(20, 600, red));
    EXPECT_TRUE(probe(620, 600, blue));
    untilTransitionEnds();
    EXPECT_TRUE(probe(20, 600, blue));
    EXPECT_TRUE(probe(620, 600, blue));
    nav->popViewControllerAnimated(false);
    EXPECT_TRUE(probe(320, 600, red));
}

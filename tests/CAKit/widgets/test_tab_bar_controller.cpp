// The tab bar controller as the window's root (and under a navigation
// controller, as the app has it), on the virtual clock: loading with the
// bar at the bottom and the top, the hooks of tab taps and of
// selectViewControllerAtIndex, default tab titles, the bar hidden and shown,
// page swipes, and unloading and loading again.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/drawing/CAViewAnimation.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/widgets/CANavigationController.h"
#include "CAKit/widgets/CAPageView.h"
#include "CAKit/widgets/CATabBar.h"
#include "CAKit/widgets/CATabBarController.h"
#include "tests/CAKit/widgets/test_container_support.h"
#include "tests/support/TestKitApp.h"
#include "tests/support/TestKitRecorder.h"
#include "tests/support/TestKitScroll.h"
#include "tests/support/TestKitViews.h"

using namespace CAKit;
using namespace CAKit::TestKit;

namespace {

// Tests the tab bar controller with four scripted children, run on the app's virtual clock, by
// reading the recorded hook log, frames and selection after each action. The fixture's make builds
// the children and the controller. The fixture's load installs it as the window's root, ticks once
// so it loads, and clears the recorder, so a test's log holds only what it does next. Most
// expectations compare the whole hooks() string, so both which hooks fire and their order are
// checked. Ticks, taps, touches and runUntil move the clock; state is read only after them.
constexpr float kW = 640.0f;
constexpr float kH = 1136.0f;
// Bar heights: the content row, and 40 more at the top for the status bar.
constexpr float kBottomBar = 98.0f;
// kBottomBar plus the 40 of the status bar: 98 + 40 = 138.
constexpr float kTopBar = 138.0f;
// Both the page count and the bar's item count must equal this. An index equal to it is one past
// the last child, which selection refuses.
constexpr int kChildren = 4;

// The recorder rec, app, tap, settle, hooks() and touchSuspensions() come from the ContainerTest
// base.
class TabBarControllerTest : public ContainerTest
{
protected:
    // Four children c0..c3 (kept in children), the bar at position.
    CATabBarController* make(int position)
    {
        // Cleared first because the first test calls make once per case; index i in children must
        // match index i in the new controller's list.
        children.clear();
        CAVector<CAViewController*> list;
        for (int i = 0; i < kChildren; ++i)
        {
            // Each child logs its hooks into the shared recorder under the name c0..c3, which is
            // how the expected strings name them.
            ScriptedController* c = ScriptedController::create(&rec, "c" + std::to_string(i));
            children.push_back(c);
            list.pushBack(c);
        }
        // The controller comes back autoreleased, so whoever installs it must hold it; the
        // unloading test retains it before swapping the root away.
        CATabBarController* t = new CATabBarController();
        EXPECT_TRUE(t->initWithViewControllers(list, position));
        t->autorelease();
        return t;
    }

    // As the window's root; the log starts empty.
    void load(int position, bool hidden = false)
    {
        tabs = make(position);
        // Set without animation before installing, so the first layout already places the bar and
        // pages for the hidden state.
        tabs->setTabBarHidden(hidden, false);
        app.window()->setRootViewController(tabs);
        app.tick();
        rec.clear();
    }

    // A child counts as shown only if its view is visible and attached to a superview; a child
    // that is unloaded or never loaded has no superview and fails.
    bool shown(int i) { return children[i]->getView()->isVisible() && children[i]->getView()->getSuperview(); }

    std::vector<ScriptedController*> children;
    CATabBarController* tabs = nullptr;
};

} // namespace

// Position 1 puts the bar at the bottom, 0 at the top; hidden bars sit just off screen and the
// pages fill the window.
TEST_F(TabBarControllerTest, LoadsWithTheBarAtTheBottomOrTheTop)
{
    struct Case {
        const char* name;
        int position;
        bool hidden;
        DRect bar;
        DRect pages;
    };
    // Bottom: bar at y = 1136 - 98 = 1038, pages 1038 tall; top: pages start at 138, 998 tall;
    // hidden: bar at y = 1136 below or -138 above.
    const Case cases[] = {
        {"bottom", 1, false, DRect(0, kH - kBottomBar, kW, kBottomBar), DRect(0, 0, kW, kH - kBottomBar)},
        {"top", 0, false, DRect(0, 0, kW, kTopBar), DRect(0, kTopBar, kW, kH - kTopBar)},
        {"bottom, hidden", 1, true, DRect(0, kH, kW, kBottomBar), DRect(0, 0, kW, kH)},
        {"top, hidden", 0, true, DRect(0, -kTopBar, kW, kTopBar), DRect(0, 0, kW, kH)},
    };
    {
        // A list with a hole is refused.
        CATabBarController* t = new CATabBarController();
        CAVector<CAViewController*> holed;
        holed.pushBack(ScriptedController::create(&rec, "x"));
        holed.pushBack(nullptr);
        // A null entry fails the whole initialisation and nothing of the list is kept; the
        // controller was never autoreleased, hence the plain release.
        EXPECT_FALSE(t->initWithViewControllers(holed, 1));
        EXPECT_TRUE(t->getViewControllers().empty());
        t->release();
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Clearing the root unloads the previous case's controller before the log is cleared, so
        // its hooks do not leak into this case.
        app.window()->setRootViewController(nullptr);
        app.tick();
        rec.clear();
        tabs = make(c.position);
        tabs->setTabBarHidden(c.hidden, false);
        app.window()->setRootViewController(tabs);
        app.tick();

        // Only the selected child loads, and it appears.
        EXPECT_EQ(hooks(), "c0.layoutViewInRect,c0.viewDidLoad,c0.viewDidAppear");
        CATabBar* bar = tabs->getTabBar();
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(tabs->getPageView(), nullptr);
        EXPECT_EQ(bar->getFrame(), c.bar);
        EXPECT_EQ(tabs->getPageView()->getFrame(), c.pages);
        EXPECT_EQ(tabs->getTabBarPosition(), c.position);
        // The child fills its page: origin 0,0 with the page view's size.
        EXPECT_EQ(children[0]->getView()->getFrame(), DRect(0, 0, c.pages.size.width, c.pages.size.height));
        EXPECT_EQ(children[0]->getView()->getSuperview(), tabs->getPageView()->getPageViewAtIndex(0));
        EXPECT_EQ(tabs->getPageView()->getPageCount(), static_cast<unsigned int>(kChildren));
        // Page scrolling starts off, so swipes do nothing until it is enabled.
        EXPECT_FALSE(tabs->getPageView()->isScrollEnabled());
        EXPECT_EQ(bar->getSelectedIndex(), 0);
        EXPECT_EQ(tabs->getSelectedIndex(), 0);
        // Tabs of children without items are named after their places.
        ASSERT_EQ(bar->getItems().size(), static_cast<unsigned long>(kChildren));
        for (int i = 0; i < kChildren; ++i)
        {
            CATabBarItem* item = bar->getItems().at(static_cast<unsigned long>(i));
            EXPECT_EQ(item, children[i]->getTabBarItem());
            // The default title is "item" followed by the index, and the tag is the index.
            EXPECT_EQ(item->getTitle(), "item" + std::to_string(i));
            EXPECT_EQ(item->getTag(), i);
            EXPECT_EQ(children[i]->getTabBarController(), tabs);
        }
        // Built once: a new list is refused while the view is loaded.
        EXPECT_FALSE(tabs->initWithViewControllers(CAVector<CAViewController*>(), c.position));
        EXPECT_EQ(tabs->getViewControllers().size(), static_cast<unsigned long>(kChildren));
        // The default look.
        EXPECT_NE(tabs->getTabBarBackgroundImage(), nullptr);
        EXPECT_EQ(bar->getBackgroundImage(), tabs->getTabBarBackgroundImage());
        EXPECT_EQ(bar->getTitleColorForSelected(), (CAColorRGBA8{50, 193, 255, 255}));
    }
}

// A step either taps a tab or calls selectViewControllerAtIndex; accepted is only checked for the
// call. An already loaded child reappears without layoutViewInRect or viewDidLoad, and the old
// child always disappears before the new one loads.
TEST_F(TabBarControllerTest, TabTapsAndSelectionCallTheHooksInOrder)
{
    load(1);
    // The bar is fetched once; the steps never unload it.
    CATabBar* bar = tabs->getTabBar();
    struct Step {
        const char* name;
        int tab;      // a tap on this tab, or
        int select;   // selectViewControllerAtIndex with this index
        bool accepted;
        const char* calls;
        int selected;
    };
    const Step steps[] = {
        {"tap tab 2", 2, -1, true, "c0.viewDidDisappear,c2.layoutViewInRect,c2.viewDidLoad,c2.viewDidAppear", 2},
        {"tap the selected tab", 2, -1, true, "", 2},
        {"tap tab 0: loaded already", 0, -1, true, "c2.viewDidDisappear,c0.viewDidAppear", 0},
        {"select 1", -1, 1, true, "c0.viewDidDisappear,c1.layoutViewInRect,c1.viewDidLoad,c1.viewDidAppear", 1},
        {"select the selected one", -1, 1, false, "", 1},
        {"select past the children", -1, kChildren, false, "", 1},
        {"select 2 again", -1, 2, true, "c1.viewDidDisappear,c2.viewDidAppear", 2},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.name);
        rec.clear();
        if (s.tab >= 0)
        {
            tap(app, bar->getButtons().at(static_cast<unsigned long>(s.tab)));
        }
        else
        {
            // Reselecting the current index or passing kChildren returns false and leaves the
            // selection on 1.
            EXPECT_EQ(tabs->selectViewControllerAtIndex(static_cast<unsigned int>(s.select)), s.accepted);
        }
        EXPECT_EQ(hooks(), s.calls);
        EXPECT_EQ(tabs->getSelectedIndex(), s.selected);
        EXPECT_EQ(bar->getSelectedIndex(), s.selected);
        EXPECT_EQ(tabs->getPageView()->getCurrentPage(), s.selected);
        // Pages sit one width plus spacing apart, so index 2 sits at 2 * (640 + kDefaultSpacing).
        EXPECT_EQ(tabs->getPageView()->getContentOffset().x, s.selected * (kW + CAPageView::kDefaultSpacing));
        for (int i = 0; i < kChildren; ++i)
        {
            // Exactly the selected child is shown; the others are detached.
            EXPECT_EQ(shown(i), i == s.selected) << i;
        }
    }
    // The last tab never loaded.
    EXPECT_EQ(children[3]->getView()->getSuperview(), nullptr);
}

// For each position, hide at once, then show again with an animation that is cut short.
TEST_F(TabBarControllerTest, TheBarHidesAndShowsWithThePagesFollowing)
{
    for (int position : {1, 0})
    {
        SCOPED_TRACE(position);
        load(position);
        CATabBar* bar = tabs->getTabBar();
        // The bar's height is read back: 98 at the bottom, 138 at the top.
        const float h = bar->getFrame().size.height;
        // Bottom: shown at 1038 and hidden at 1136; top: shown at 0 and hidden at -138.
        const float shownY = position == 1 ? kH - h : 0.0f;
        const float hiddenY = position == 1 ? kH : -h;

        tabs->setTabBarHidden(true, false);
        EXPECT_EQ(bar->getFrameOrigin().y, hiddenY);
        EXPECT_EQ(tabs->getPageView()->getFrame(), DRect(0, 0, kW, kH));
        EXPECT_EQ(children[0]->getView()->getFrame(), DRect(0, 0, kW, kH));
        // Hiding resizes the selected child, so it lays out again without reloading.
        EXPECT_EQ(hooks(), "c0.layoutViewInRect,c0.viewDidLayout");
        // No animation, so touches are never suspended.
        EXPECT_EQ(touchSuspensions(), 0);

        // Shown again over 0.25 s with touches suspended; clearing the
        // unnamed blocks meanwhile strands nothing.
        tabs->setTabBarHidden(false, true);
        EXPECT_EQ(touchSuspensions(), 1);
        // Eight ticks into the 0.25 s show, the bar must be at neither end.
        app.tick(8);
        const float y = bar->getFrameOrigin().y;
        EXPECT_GT(std::abs(y - hiddenY), 0.0f);
        EXPECT_GT(std::abs(y - shownY), 0.0f);
        CAViewAnimation::removeAnimations("");
        // The controller must clear its animating flag within 30 ticks, and the two extra ticks
        // let the final frames land.
        ASSERT_TRUE(app.runUntil([&] { return !tabs->isTabBarAnimating(); }, 30));
        app.tick(2);
        EXPECT_EQ(bar->getFrameOrigin().y, shownY);
        const DRect pages = position == 1 ? DRect(0, 0, kW, kH - h) : DRect(0, h, kW, kH - h);
        EXPECT_EQ(tabs->getPageView()->getFrame(), pages);
        // The suspension taken for the animation is released again.
        EXPECT_EQ(touchSuspensions(), 0);

        // The same value again does nothing.
        tabs->setTabBarHidden(false, true);
        EXPECT_FALSE(tabs->isTabBarAnimating());
        EXPECT_EQ(touchSuspensions(), 0);
    }
}

// Both runs drag the same way; only the page scrolling switch differs.
TEST_F(TabBarControllerTest, PageSwipesLoadTheNeighbourAndSelectWhereTheyEnd)
{
    for (bool scrolling : {false, true})
    {
        SCOPED_TRACE(scrolling ? "page scrolling on" : "page scrolling off");
        load(1);
        tabs->setScrollEnabled(scrolling);
        EXPECT_EQ(tabs->isPageScrollEnabled(), scrolling);
        CAPageView* pages = tabs->getPageView();
        const DPoint from(500, 500);
        app.touchDown(1, from);
        // The touch is held for kTapHoldTicks before moving.
        app.tick(kTapHoldTicks);
        DPoint at = from;
        // Five moves of 40 drag leftwards from x 500 to 300.
        for (int i = 0; i < 5; ++i)
        {
            at.x -= 40;
            app.touchMove(1, at);
            app.tick();
        }
        // The neighbour loads as the drag starts, without appearing.
        EXPECT_EQ(hooks(), scrolling ? "c1.layoutViewInRect,c1.viewDidLoad" : "");
        // The log is not cleared after the drag, so the expected string after release still starts
        // with c1's loading hooks.
        app.touchUp(1, at);
        ASSERT_TRUE(settle(app, pages));
        app.tick(3);
        if (scrolling)
        {
            // Ending on page 1 selects it: c0 disappears, then c1 appears, and the bar follows.
            EXPECT_EQ(hooks(), "c1.layoutViewInRect,c1.viewDidLoad,c0.viewDidDisappear,c1.viewDidAppear");
            EXPECT_EQ(tabs->getSelectedIndex(), 1);
            EXPECT_EQ(tabs->getTabBar()->getSelectedIndex(), 1);
            EXPECT_FALSE(shown(0));
            EXPECT_TRUE(shown(1));
        }
        else
        {
            EXPECT_EQ(hooks(), "");
            // With scrolling off, the drag does not move the pages.
            EXPECT_EQ(pages->getContentOffset().x, 0.0f);
            EXPECT_EQ(tabs->getSelectedIndex(), 0);
        }
    }
}

TEST_F(TabBarControllerTest, UnloadingClearsTheBarAndPagesAndUnloadsTheChildren)
{
    load(1);
    // Children 0 and 2 are now loaded and 1 is not, which the unload hooks check.
    tabs->selectViewControllerAtIndex(2);
    // The window drops its hold on the controller when the root changes; this retain keeps it
    // alive until it is installed again and released.
    tabs->retain();
    rec.clear();
    app.window()->setRootViewController(ScriptedController::create(&rec, "other"));
    const std::string log = hooks();
    EXPECT_NE(log.find("c0.viewDidUnload"), std::string::npos) << log;
    EXPECT_NE(log.find("c2.viewDidUnload"), std::string::npos) << log;
    // c1 never loaded, so it must hear nothing, not even an unload.
    EXPECT_EQ(log.find("c1."), std::string::npos) << log;
    EXPECT_EQ(tabs->getTabBar(), nullptr);
    EXPECT_EQ(tabs->getPageView(), nullptr);
    for (ScriptedController* c : children)
    {
        EXPECT_EQ(c->getView()->getSuperview(), nullptr);
        // Unloading also empties each child's view.
        EXPECT_EQ(c->getView()->getSubviewsCount(), 0u);
    }
    // Nothing reaches the bar that went: setters, a new tab item, selection.
    tabs->setTabBarBackgroundColor(CAColorRGBA8{1, 2, 3, 255});
    tabs->setTabBarTitleColorForNormal(CAColorRGBA8{4, 5, 6, 255});
    CATabBarItem* cart = CATabBarItem::create("Cart", nullptr, nullptr);
    children[1]->setTabBarItem(cart);
    // Selection is accepted while unloaded, and the rebuilt bar starts on 1.
    EXPECT_TRUE(tabs->selectViewControllerAtIndex(1));
    app.tick();

    // Shown again: bar and pages anew, the selected child loads and appears;
    // the child shown before, unloaded, hears nothing.
    rec.clear();
    app.window()->setRootViewController(tabs);
    tabs->release();
    app.tick();
    const std::string again = hooks();
    ASSERT_NE(again.find("c1."), std::string::npos) << again;
    // The log from the first c1 entry onward must be exactly its load and appearance.
    EXPECT_EQ(again.substr(again.find("c1.")), "c1.layoutViewInRect,c1.viewDidLoad,c1.viewDidAppear");
    EXPECT_EQ(again.find("c2."), std::string::npos) << again;
    ASSERT_NE(tabs->getTabBar(), nullptr);
    EXPECT_EQ(tabs->getTabBar()->getItems().at(1), cart);
    // The colour set while unloaded replaced the default background image.
    EXPECT_EQ(tabs->getTabBar()->getBackgroundImage(), nullptr);
    EXPECT_EQ(tabs->getTabBar()->getBackgroundColor(), (CAColorRGBA8{1, 2, 3, 255}));
    EXPECT_EQ(tabs->getTabBar()->getSelectedIndex(), 1);
    EXPECT_TRUE(shown(1));

    // A child unloaded before builds its content again when selected.
    rec.clear();
    tap(app, tabs->getTabBar()->getButtons().at(0));
    EXPECT_EQ(hooks(), "c1.viewDidDisappear,c0.layoutViewInRect,c0.viewDidLoad,c0.viewDidAppear");
    // The view emptied by the unload holds one subview again once the child loads.
    EXPECT_EQ(children[0]->getView()->getSubviewsCount(), 1u);
}

// A child's new item replaces its tab at once, with the button title and the badge.
TEST_F(TabBarControllerTest, ANewTabItemGoesOnItsTabAtOnce)
{
    load(1);
    CATabBarItem* cart = CATabBarItem::create("Cart", nullptr, nullptr);
    cart->setBadgeValue("3");
    children[2]->setTabBarItem(cart);
    CATabBar* bar = tabs->getTabBar();
    EXPECT_EQ(bar->getItems().at(2), cart);
    EXPECT_EQ(bar->getButtons().at(2)->getTitleForState(CAControlStateNormal), "Cart");
    EXPECT_TRUE(bar->getBadges().at(2)->isVisible());

    // A controller that is not a child changes nothing.
    tabs->refreshTabItem(ScriptedController::create(&rec, "stranger"));
    EXPECT_EQ(bar->getItems().size(), static_cast<unsigned long>(kChildren));
}

// For each bar part an image and a colour exclude each other: setting one clears the other.
TEST_F(TabBarControllerTest, ImagesAndColoursReplaceEachOther)
{
    load(1);
    CATabBar* bar = tabs->getTabBar();
    tabs->setTabBarBackgroundColor(CAColorRGBA8{10, 20, 30, 255});
    EXPECT_EQ(tabs->getTabBarBackgroundImage(), nullptr);
    EXPECT_EQ(bar->getBackgroundImage(), nullptr);
    EXPECT_EQ(bar->getBackgroundColor(), (CAColorRGBA8{10, 20, 30, 255}));

    tabs->setTabBarBackgroundImage(nullptr);
    // Clearing the background image falls back to opaque white.
    EXPECT_EQ(tabs->getTabBarBackgroundColor(), (CAColorRGBA8{255, 255, 255, 255}));
    EXPECT_EQ(bar->getBackgroundColor(), (CAColorRGBA8{255, 255, 255, 255}));

    tabs->setTabBarSelectedIndicatorColor(CAColorRGBA8{1, 1, 1, 255});
    EXPECT_EQ(tabs->getTabBarSelectedIndicatorImage(), nullptr);
    tabs->setTabBarSelectedBackgroundColor(CAColorRGBA8{2, 2, 2, 255});
    EXPECT_EQ(tabs->getTabBarSelectedBackgroundImage(), nullptr);
    EXPECT_EQ(bar->getSelectedBackgroundColor(), (CAColorRGBA8{2, 2, 2, 255}));
    tabs->setTabBarTitleColorForNormal(CAColorRGBA8{3, 3, 3, 255});
    EXPECT_EQ(bar->getTitleColorForNormal(), (CAColorRGBA8{3, 3, 3, 255}));
}

// The app's main screen: the tab bar controller is the root of a navigation
// controller whose bars are hidden, and screens are pushed over it.
TEST_F(TabBarControllerTest, UnderANavigationControllerTheSelectedChildHearsPushesAndPops)
{
    // Under a navigation controller whose bar is hidden, the tab controller fills the whole
    // window.
    tabs = make(1);
    CANavigationController* nav = new CANavigationController();
    nav->initWithRootViewController(tabs);
    nav->setNavigationBarHidden(true, false);
    app.window()->setRootViewController(nav);
    // The window holds the navigation controller, so its creation reference is released here.
    nav->release();
    app.tick();
    EXPECT_EQ(tabs->getView()->getFrame(), DRect(0, 0, kW, kH));
    EXPECT_EQ(tabs->getTabBar()->getFrame(), DRect(0, kH - kBottomBar, kW, kBottomBar));
    rec.clear();

    nav->pushViewController(ScriptedController::create(&rec, "detail"), true);
    ASSERT_TRUE(app.runUntil([&] { return !nav->isTransitioning(); }, 60));
    // The pushed screen loads and appears before c0 disappears.
    EXPECT_EQ(hooks(), "detail.layoutViewInRect,detail.viewDidLoad,detail.viewDidAppear,c0.viewDidDisappear");

    rec.clear();
    nav->popViewControllerAnimated(true);
    ASSERT_TRUE(app.runUntil([&] { return !nav->isTransitioning(); }, 60));
    // After the pop, c0's appearance is the first hook logged.
    EXPECT_EQ(rec.indexOf("c0.viewDidAppear"), 0) << hooks();

    // The whole stack leaves: the tab bar controller unloads its children.
    rec.clear();
    // No tick is needed: the unload is logged as soon as the root is cleared.
    app.window()->setRootViewController(nullptr);
    EXPECT_TRUE(rec.contains("c0.viewDidUnload")) << hooks();
}

// Scrolling the home page: the top bar's colour and visibility by the
// offset and back at rest, the back-to-top button, the status-bar style,
// and the reference screenshots at rest and scrolled by 175.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/platform/linux/CCApplication.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CAScrollView.h"
#include "app/home/ZJHomeViewController.h"
#include "app/shell/widgets/ZJNavigationBar.h"
#include "tests/app/home/HomeScreenTest.h"
#include "tests/support/ReplyBuildersHome.h"
#include "tests/support/TestKitScroll.h"

using namespace CAKit;
using namespace CAKit::TestKit;
using namespace HomeReplies;

namespace HomeTests {
namespace {

class HomeScrollTest : public HomeScreenTest
{
protected:
    int statusBarStyle() const
    {
        CCApplication* host = dynamic_cast<CCApplication*>(CAApplication::getApplicationHost());
        return host != nullptr ? host->getStatusBarStyle() : -1;
    }
};

TEST_F(HomeScrollTest, TheBarReddensOverTheCarouselAndHidesWhenPulledDown)
{
    useRichHome(app.shop());
    ASSERT_TRUE(bootHome());
    ZJHomeViewController* tab = home();
    tab->stopCarouselTimer();
    CAScrollView* page = tab->getScrollView();
    ZJNavigationBar* bar = tab->getNavigationBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->getColor().a, 0);

    struct Case {
        float offset;
        bool shown;
        CAColorRGBA8 colour;
    };
    // In this order: past the carousel the bar keeps the colour it had.
    const std::vector<Case> cases = {
        {-5, false, {0, 0, 0, 0}},      {-4, false, {0, 0, 0, 0}},     {-3, true, {0, 0, 0, 0}},
        {0, true, {0, 0, 0, 0}},        {175, true, {221, 39, 39, 100}}, {350, true, {221, 39, 39, 200}},
        {600, true, {221, 39, 39, 200}}, {35, true, {221, 39, 39, 20}},  {2000, true, {221, 39, 39, 20}},
        {-10, false, {221, 39, 39, 20}}, {0, true, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.offset);
        page->setContentOffset(DPoint(0, c.offset), false);
        EXPECT_EQ(bar->isVisible(), c.shown);
        const CAColorRGBA8 colour = bar->getColor();
        EXPECT_EQ(colour.r, c.colour.r);
        EXPECT_EQ(colour.g, c.colour.g);
        EXPECT_EQ(colour.b, c.colour.b);
        EXPECT_EQ(colour.a, c.colour.a);
    }

    // Pulled down by a finger: hidden while held, shown again once the page
    // is back at rest.
    drag(app, {DPoint(320, 600), DPoint(320, 700)}, 6, 1, false);
    EXPECT_LT(page->getContentOffset().y, -4.0f);
    EXPECT_FALSE(bar->isVisible());
    app.touchUp(1, DPoint(320, 700));
    ASSERT_TRUE(settle(app, page));
    app.settle(3);
    EXPECT_EQ(page->getContentOffset().y, 0.0f);
    EXPECT_TRUE(bar->isVisible());
}

TEST_F(HomeScrollTest, BackToTopOnlyBelowOneScreen)
{
    useRichHome(app.shop());
    ASSERT_TRUE(bootHome());
    ZJHomeViewController* tab = home();
    CAScrollView* page = tab->getScrollView();
    CAButton* toTop = tab->getToTopButton();
    const float h = tab->getView()->getFrame().size.height;
    ASSERT_GT(page->getScrollContentSize().height, 2 * h);
    EXPECT_TRUE(rectInWindow(toTop).equals(DRect(640 - 117, h - 117, 87, 87)));
    EXPECT_FALSE(toTop->isVisible());

    // Exactly one screen down: hidden, and its action does nothing.
    page->setContentOffset(DPoint(0, h), false);
    EXPECT_FALSE(toTop->isVisible());
    tab->onToTopClicked(toTop, DPoint(0, 0));
    EXPECT_EQ(page->getContentOffset().y, h);

    // One more: shown, and a tap goes to the top at once.
    page->setContentOffset(DPoint(0, h + 1), false);
    EXPECT_TRUE(toTop->isVisible());
    tap(app, toTop);
    EXPECT_EQ(page->getContentOffset().y, 0.0f);
    EXPECT_FALSE(toTop->isVisible());
}

TEST_F(HomeScrollTest, TheStatusBarIsLightWhileTheTabShows)
{
    ASSERT_TRUE(bootHome());
    EXPECT_EQ(statusBarStyle(), 1);
    selectTab(1);
    EXPECT_EQ(statusBarStyle(), 0);
    selectTab(0);
    EXPECT_EQ(statusBarStyle(), 1);
    tap(app, home()->getSearchBox());
    app.settle(30);
    ASSERT_EQ(app.stackSize(), 2u);
    EXPECT_EQ(statusBarStyle(), 0);
    backToTabs();
    EXPECT_EQ(statusBarStyle(), 1);
}

TEST_F(HomeScrollTest, ReferenceScreenshotsAtRestAndScrolled)
{
    useRichHome(app.shop());
    ASSERT_TRUE(bootHome());
    ZJHomeViewController* tab = home();
    tab->stopCarouselTimer();
    ASSERT_TRUE(waitForPictures(tab->getView()));
    ASSERT_TRUE(waitForNoToast(app));
    app.expectScreen("home_tab");

    tab->getScrollView()->setContentOffset(DPoint(0, 175), false);
    ASSERT_TRUE(waitForPictures(tab->getView()));
    app.expectScreen("home_tab_scrolled");
}

} // namespace
} // namespace HomeTests

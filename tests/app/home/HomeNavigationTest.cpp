// What the taps on the home tab open: the quick entries for a visitor and a
// member, the search box and button, the flash sale, every kind of advert
// (with the click count), a meeting row and the floor goods by type; stale
// buttons that open nothing; and the quick entries without the main tabs.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CANavigationController.h"
#include "CAKit/widgets/CAPageView.h"
#include "CAKit/widgets/CAScrollView.h"
#include "CAKit/widgets/CATabBarController.h"
#include "app/account/ZJLoginViewController.h"
#include "app/goods/ZJGoodsDetailViewController.h"
#include "app/home/ZJActivityViewController.h"
#include "app/home/ZJHomeViewController.h"
#include "app/home/ZJSearchViewController.h"
#include "app/mine/ZJMyAttentionGoodsListViewController.h"
#include "app/mine/ZJMyPointsViewController.h"
#include "app/model/ZJMemberData.h"
#include "app/shell/startup/ZJMainTabBar.h"
#include "app/shell/widgets/ZJSessionWebViewController.h"
#include "tests/app/home/HomeScreenTest.h"
#include "tests/support/ReplyBuildersHome.h"
#include "tests/support/TestKitScroll.h"

using namespace CAKit;
using namespace CAKit::TestKit;
using namespace HomeReplies;

namespace HomeTests {
namespace {

class HomeNavigationTest : public HomeScreenTest
{
protected:
    // Adverts of every kind, two meetings, and a floor of goods of types 1,
    // 2, 0 and 1.
    void useLinkedHome()
    {
        const std::string base = app.shop().baseUrl();
        app.shop().on(ZJRequestGetIndexAdvertisingList,
                      TestServer::Reply::json(adverts({
                          advert(21, 1, advertPicture(0), base + "appDetail/detail.htm?goodsId=1001"),
                          advert(22, 1, advertPicture(1), "http://shop.example.com/sale.htm"),
                          advert(23, 1, advertPicture(2), "javascript:x//http://a.example.com/"),
                          advert(24, 2, advertPicture(3), "", "新品奶粉", 1203),
                          advert(12, 3, advertPicture(4), "http://shop.example.com/never.htm"),
                          advert(0, 1, advertPicture(5), "HTTPS://shop.example.com/Free.htm"),
                      })));
        app.shop().on(ZJRequestGetMeetingInfo, TestServer::Reply::json(meetings(2)));
        app.shop().on(ZJRequestGetIndexFloorInfo,
                      TestServer::Reply::json(floors({homeFloor(1, "/upload/floor/1.jpg",
                                                                {floorGoods(100, 1, "/upload/index/100.jpg"),
                                                                 floorGoods(101, 2, "/upload/index/101.jpg"),
                                                                 floorGoods(102, 0, "/upload/index/102.jpg"),
                                                                 floorGoods(103, 1, "/upload/index/103.jpg")})})));
    }

    // The home tab back on screen, at rest at its top, its carousel still
    // (coming back starts the carousel's timer).
    void homeAtRest()
    {
        backToTabs();
        selectTab(0);
        home()->stopCarouselTimer();
        settle(app, home()->getCarouselPageView());
        home()->getScrollView()->setContentOffset(DPoint(0, 0), false);
        settle(app, home()->getScrollView());
        app.tick();
    }

    // The advert page i, shown.
    CAView* advertPage(int i)
    {
        CAPageView* carousel = home()->getCarouselPageView();
        carousel->setCurrentPage(i, false, false);
        app.tick();
        return carousel->getPageViewAtIndex(i);
    }

    // The view, scrolled onto the page's middle.
    CAView* onScreen(CAView* view)
    {
        CAScrollView* page = home()->getScrollView();
        const float y = rectInWindow(view).origin.y + page->getContentOffset().y;
        page->setContentOffset(DPoint(0, std::max(0.0f, y - 300)), false);
        app.tick();
        return view;
    }

    std::vector<std::string> countedIds()
    {
        std::vector<std::string> ids;
        for (const LoggedRequest& seen : app.requestsOf(ZJRequestCountClick))
        {
            ids.push_back(seen.request.field("id"));
        }
        return ids;
    }
};

TEST_F(HomeNavigationTest, EachTapOpensItsScreen)
{
    struct Case {
        const char* name;
        std::function<CAView*()> target;
        // Checks the pushed screen (null: nothing may be pushed).
        std::function<void(CAViewController*)> check;
        // The tab shown afterwards.
        int tab;
        // The advert id counted, "" for none.
        std::string counted;
    };
    useLinkedHome();
    ASSERT_TRUE(bootHome());
    ZJHomeViewController* tab = home();
    homeAtRest();
    const std::string base = app.shop().baseUrl();

    auto isLogin = [](CAViewController* s) { EXPECT_NE(dynamic_cast<ZJLoginViewController*>(s), nullptr); };
    auto isSearch = [](CAViewController* s) {
        ZJSearchViewController* search = dynamic_cast<ZJSearchViewController*>(s);
        ASSERT_NE(search, nullptr);
        EXPECT_EQ(search->getSearchWord(), "");
        EXPECT_EQ(search->getSearchType(), 0);
    };
    auto isGoods = [](const std::string& id) {
        return [id](CAViewController* s) {
            ZJGoodsDetailViewController* goods = dynamic_cast<ZJGoodsDetailViewController*>(s);
            ASSERT_NE(goods, nullptr);
            EXPECT_EQ(goods->getGoodsId(), id);
            EXPECT_EQ(goods->getProductId(), 0);
        };
    };
    auto isWeb = [](const std::string& url) {
        return [url](CAViewController* s) {
            ZJSessionWebViewController* web = dynamic_cast<ZJSessionWebViewController*>(s);
            ASSERT_NE(web, nullptr);
            EXPECT_EQ(web->getUrl(), url);
        };
    };
    auto isActivity = [](const std::string& id, const std::string& name) {
        return [id, name](CAViewController* s) {
            ZJActivityViewController* activity = dynamic_cast<ZJActivityViewController*>(s);
            ASSERT_NE(activity, nullptr);
            EXPECT_EQ(activity->getMeetingId(), id);
            EXPECT_EQ(activity->getMeetingName(), name);
        };
    };
    auto entry = [tab](int i) { return [tab, i]() -> CAView* { return tab->getQuickEntryButton(i); }; };
    auto signIn = [](const std::function<CAView*()>& target) {
        return [target]() -> CAView* {
            g_memberData.memberId = "M1";
            g_memberData.token = "T1";
            return target();
        };
    };

    const std::vector<Case> cases = {
        {"分类", entry(0), nullptr, 1, ""},
        {"购物车", entry(3), nullptr, 2, ""},
        {"溪贝 for a visitor", entry(1), isLogin, 0, ""},
        {"我的关注 for a visitor", entry(2), isLogin, 0, ""},
        {"溪贝 for a member", signIn(entry(1)),
         [](CAViewController* s) { EXPECT_NE(dynamic_cast<ZJMyPointsViewController*>(s), nullptr); }, 0, ""},
        {"我的关注 for a member", entry(2),
         [](CAViewController* s) { EXPECT_NE(dynamic_cast<ZJMyAttentionGoodsListViewController*>(s), nullptr); }, 0,
         ""},
        {"the search box", [tab] { return tab->getSearchBox(); }, isSearch, 0, ""},
        {"the search button", [tab] { return tab->getSearchButton(); }, isSearch, 0, ""},
        {"the flash sale", [&] { return onScreen(tab->getFlashSaleButton()); },
         isWeb(base + "/mobile/index/secKillPage.htm"), 0, ""},
        {"an advert of a goods page", [&] { return advertPage(0); }, isGoods("1001"), 0, "21"},
        {"an advert of a web page", [&] { return advertPage(1); }, isWeb("http://shop.example.com/sale.htm"), 0,
         "22"},
        {"an advert whose link only holds a web address", [&] { return advertPage(2); }, nullptr, 0, "23"},
        {"an advert of an activity", [&] { return advertPage(3); }, isActivity("1203", "新品奶粉"), 0, "24"},
        {"an advert of another type", [&] { return advertPage(4); }, nullptr, 0, "12"},
        {"an advert without id", [&] { return advertPage(5); }, isWeb("HTTPS://shop.example.com/Free.htm"), 0, ""},
        {"a meeting", [&] { return onScreen(tab->getMeetingsView()->getSubviews().at(1)); },
         isActivity("6", "会场2"), 0, ""},
        {"a floor goods of type 1", [&] { return onScreen(tab->getFloorButton(0, 0)); }, isGoods("100"), 0, ""},
        {"a floor goods of type 2", [&] { return onScreen(tab->getFloorButton(0, 1)); }, isActivity("101", ""), 0,
         ""},
        {"a floor goods of type 0", [&] { return onScreen(tab->getFloorButton(0, 2)); }, nullptr, 0, ""},
        {"the tall cell", [&] { return onScreen(tab->getFloorButton(0, 3)); }, isGoods("103"), 0, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> countedBefore = countedIds();
        CAView* target = c.target();
        ASSERT_NE(target, nullptr);
        ASSERT_TRUE(isVisibleInWindow(target));
        tap(app, target);
        // A push is under way at once; wait a little for none to come.
        app.runUntil([&] { return app.stackSize() == 2; }, 15);
        app.settle(2);
        if (c.check)
        {
            ASSERT_EQ(app.stackSize(), 2u);
            c.check(app.topScreen());
        }
        else
        {
            EXPECT_EQ(app.stackSize(), 1u);
        }
        EXPECT_EQ(app.tabBar()->getSelectedIndex(), c.tab);
        // The click count: one POST of "id" after the push.
        std::vector<std::string> expected = countedBefore;
        if (!c.counted.empty())
        {
            expected.push_back(c.counted);
        }
        EXPECT_EQ(countedIds(), expected);

        homeAtRest();
    }
    for (const LoggedRequest& seen : app.requestsOf(ZJRequestCountClick))
    {
        EXPECT_EQ(seen.request.method, "POST");
        EXPECT_EQ(seen.request.form.size(), 1u);
    }
}

TEST_F(HomeNavigationTest, ButtonsOfBlocksBuiltBeforeOpenNothing)
{
    useLinkedHome();
    ASSERT_TRUE(bootHome());
    ZJHomeViewController* tab = home();
    tab->stopCarouselTimer();

    // Buttons kept from the blocks as they were (a touch may still hold
    // one while a reply rebuilds its block).
    CAButton* floorButton = tab->getFloorButton(0, 0);
    CAView* meetingRow = tab->getMeetingsView()->getSubviews().at(0);
    CAView* advertPage = tab->getCarouselPageView()->getPageViewAtIndex(0);
    ASSERT_NE(floorButton, nullptr);
    floorButton->retain();
    meetingRow->retain();
    advertPage->retain();

    struct Reload {
        const char* name;
        Json::Value adverts;
        Json::Value meetings;
        Json::Value floors;
    };
    const std::vector<Reload> reloads = {
        // The same places with other records behind them.
        {"rebuilt alike", HomeReplies::adverts({advert(31, 1, advertPicture(0), "http://shop.example.com/new.htm")}),
         HomeReplies::meetings({meeting(7, "新会场", "/upload/meeting/7.jpg")}),
         HomeReplies::floors(std::vector<int>{4})},
        // Nothing left where they were.
        {"emptied", HomeReplies::adverts(0), HomeReplies::meetings(0), HomeReplies::floors(std::vector<int>{})},
    };
    for (const Reload& reload : reloads)
    {
        SCOPED_TRACE(reload.name);
        app.shop().on(ZJRequestGetIndexAdvertisingList, TestServer::Reply::json(reload.adverts));
        app.shop().on(ZJRequestGetMeetingInfo, TestServer::Reply::json(reload.meetings));
        app.shop().on(ZJRequestGetIndexFloorInfo, TestServer::Reply::json(reload.floors));
        ASSERT_TRUE(reloadHome());
        const std::size_t counts = app.requestsOf(ZJRequestCountClick).size();

        tab->onFloorGoodsClicked(floorButton, DPoint(0, 0));
        tab->onMeetingClicked(static_cast<CAControl*>(meetingRow), DPoint(0, 0));
        tab->onCarouselClicked(static_cast<CAControl*>(advertPage), DPoint(0, 0));
        app.settle(10);
        EXPECT_EQ(app.stackSize(), 1u);
        EXPECT_EQ(app.requestsOf(ZJRequestCountClick).size(), counts);
    }
    floorButton->release();
    meetingRow->release();
    advertPage->release();

    // Buttons with tags that name no record open nothing either.
    ASSERT_TRUE(reloadHome());
    for (int badTag : {-1, 99})
    {
        CAButton* stray = CAButton::createWithFrame(DRect(0, 0, 10, 10), CAButtonTypeCustom);
        stray->setTag(badTag);
        tab->onQuickEntryClicked(stray, DPoint(0, 0));
        tab->onCarouselClicked(stray, DPoint(0, 0));
        tab->onMeetingClicked(stray, DPoint(0, 0));
        tab->onFloorGoodsClicked(stray, DPoint(0, 0));
    }
    app.settle(5);
    EXPECT_EQ(app.stackSize(), 1u);
}

TEST_F(HomeNavigationTest, TabEntriesNeedTheMainTabs)
{
    ASSERT_TRUE(bootHome());
    // A window whose navigation controller has a plain screen at the bottom:
    // the category and cart entries find no tabs and open nothing.
    CAViewController* bottom = new CAViewController();
    CANavigationController* navigation = new CANavigationController();
    navigation->initWithRootViewController(bottom);
    app.window()->setRootViewController(navigation);
    navigation->release();
    bottom->release();
    app.settle(3);

    ZJHomeViewController* home = new ZJHomeViewController();
    ASSERT_TRUE(app.push(home));
    home->release();
    ASSERT_TRUE(app.runUntil([&] { return home->isLoadEnded(); }));
    for (int entry : {0, 3})
    {
        SCOPED_TRACE(entry);
        tap(app, home->getQuickEntryButton(entry));
        app.settle(10);
        EXPECT_EQ(navigation->getViewControllerCount(), 2u);
        EXPECT_EQ(navigation->getTopViewController(), home);
    }
}

} // namespace
} // namespace HomeTests

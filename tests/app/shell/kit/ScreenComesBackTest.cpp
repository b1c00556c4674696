// A screen that comes back while its own load is still on its way: covered
// by a pushed screen or another tab while the shop holds the load's reply,
// it shows its hub again the moment it shows, keeps it through the load it
// schedules on appearing (refused: the same request is out) and hides it
// when the held load answers, with the load's rows shown. One row per
// screen that loads when it appears, the whole app booted against the shop.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "CAKit/widgets/CANavigationController.h"
#include "CAKit/widgets/CATabBarController.h"
#include "CAKit/widgets/CAViewController.h"
#include "app/account/ZJAccountManagerViewController.h"
#include "app/cart/ZJChoicePayViewController.h"
#include "app/cart/ZJShoppingCartViewController.h"
#include "app/common/ZJRequestType.h"
#include "app/goods/ZJGoodsDetailCommentsViewController.h"
#include "app/goods/ZJGoodsDetailViewController.h"
#include "app/home/ZJActivityViewController.h"
#include "app/home/ZJCategoryViewController.h"
#include "app/home/ZJHomeViewController.h"
#include "app/home/ZJSearchViewController.h"
#include "app/mine/ZJAddressManagerViewController.h"
#include "app/mine/ZJChoiceAddressViewController.h"
#include "app/mine/ZJMineViewController.h"
#include "app/mine/ZJMyAssetViewController.h"
#include "app/mine/ZJMyAttentionGoodsListViewController.h"
#include "app/mine/ZJMyPointsViewController.h"
#include "app/mine/ZJMyRedpacketViewController.h"
#include "app/order/ZJMyOrderDetailViewController.h"
#include "app/order/ZJMyOrderListViewController.h"
#include "app/order/ZJOrderTrackViewController.h"
#include "app/sales/ZJMyRecommendViewController.h"
#include "app/sales/ZJMySalesHistoryListViewController.h"
#include "app/sales/ZJMySalesOrderListViewController.h"
#include "app/sales/ZJMySalesRecMemberListViewController.h"
#include "app/sales/ZJMySalesViewController.h"
#include "app/sales/ZJSalesExchangeCashViewController.h"
#include "app/sales/ZJSalesExchangeJFViewController.h"
#include "app/sales/ZJTransformIdViewController.h"
#include "app/shell/startup/ZJMainTabBar.h"
#include "app/shell/widgets/ZJProgressHub.h"
#include "tests/support/TestKitScreens.h"

using namespace CAKit;
using namespace CAKit::TestKit;

namespace {

// Where a tab's title sits in the bar along the bottom.
DPoint tabPoint(int index)
{
    // Spaces tab anchors 160 apart from x = 80 at a fixed y of 1136 - 49; index 3 gives (560,
    // 1087), the point the mine-tab row taps.
    return DPoint(80.0f + 160.0f * static_cast<float>(index), 1136.0f - 49.0f);
}

// The hub a screen made over its view.
ZJProgressHub* hubOf(CAViewController* screen)
{
    // The search starts at the screen's view; the loop asserts the result is not null before it
    // uses the hub.
    return findViewByClass<ZJProgressHub>(screen->getView());
}

// Each test gets a fresh ScreenApp in app, so the rows below share one booted app and must each
// leave it as the next row expects.
class ScreenComesBack : public ::testing::Test
{
protected:
    // Picks how the loop hides a row's screen and how it brings the screen back; OtherTab rows
    // also need the screen's tab index.
    enum Cover
    {
        Pushed,    // a screen pushed over it, then popped
        OtherTab,  // another tab selected, then its own again
    };

    // The tab at index, shown: the tab's screen once it shows.
    CAViewController* selectTab(int index)
    {
        // Taps the tab's anchor rather than selecting it directly, so the switch goes through the
        // same path a touch does.
        tapAt(app, tabPoint(index));
        ZJMainTabBar* tabs = app.tabBar();
        // Waits until the tab is both selected and its view is on screen, so the caller's screen
        // has appeared and scheduled its load.
        app.runUntil([&] {
            return tabs->getSelectedIndex() == index &&
                   isVisibleInWindow(tabs->getViewControllerAtIndex(static_cast<unsigned int>(index))->getView());
        }, 60);
        return tabs->getViewControllerAtIndex(static_cast<unsigned int>(index));
    }

    // Pushes a screen as its opener does; the stack keeps the only reference.
    CAViewController* open(CAViewController* screen)
    {
        // After the push, the stack holds a reference to the screen, so the release below drops
        // only the reference from new.
        EXPECT_TRUE(app.push(screen));
        screen->release();
        // The pointer stays usable only while the screen is on the stack; each Pushed row pops it
        // at the end.
        return screen;
    }

    ScreenApp app;
};

TEST_F(ScreenComesBack, ItsHubShowsUntilTheLoadStillOutAnswers)
{
    // One screen under test: which request it loads, how it is covered, how it is opened, and how
    // to tell that its held load's data has landed.
    struct Row
    {
        const char* name;
        ZJRequestType load;
        Cover cover;
        int tab;  // the screen's tab (OtherTab rows), or -1
        // The lambdas capture the fixture by reference to reach open and selectTab, so they run
        // only inside this test's loop.
        std::function<CAViewController*()> open;
        // The held load's rows show.
        std::function<bool(CAViewController*)> shown;
    };
    // Two rows hold the same request type (the points and cash exchange screens). Each row sets
    // its own hold and restores it, so the shared type does not carry over between them.
    const Row rows[] = {
        {"sales home", ZJRequestGetShopJfInfo, Pushed, -1, [&] { return open(new ZJMySalesViewController()); },
         [](CAViewController* s) { return static_cast<ZJMySalesViewController*>(s)->getSalesData().jfCount == 350; }},
        {"points", ZJRequestGetJfList, Pushed, -1, [&] { return open(new ZJMyPointsViewController()); },
         [](CAViewController* s) {
             // Each shown check compares the screen's data with what the held reply, once
             // released, puts there. A count, a value or a non-empty list is enough to tell the
             // reply was read.
             return static_cast<ZJMyPointsViewController*>(s)->getPointsList().jfList.size() == 2;
         }},
        {"red packets", ZJRequestGetRedPacketList, Pushed, -1, [&] { return open(new ZJMyRedpacketViewController(0)); },
         [](CAViewController* s) {
             return !static_cast<ZJMyRedpacketViewController*>(s)->getListData().retList.empty();
         }},
        {"assets", ZJRequestGetPropertyInfo, Pushed, -1, [&] { return open(new ZJMyAssetViewController()); },
         [](CAViewController* s) { return static_cast<ZJMyAssetViewController*>(s)->getAssetData().jfcount == 1500; }},
        {"followed goods", ZJRequestShowFollowedGoods, Pushed, -1,
         [&] { return open(new ZJMyAttentionGoodsListViewController()); },
         [](CAViewController* s) {
             return static_cast<ZJMyAttentionGoodsListViewController*>(s)->getGoods().result.size() == 2;
         }},
        {"mine tab", ZJRequestGetBaseInfo, OtherTab, 3, [&] { return selectTab(3); },
         [](CAViewController* s) {
             return static_cast<ZJMineViewController*>(s)->getMemberInfo().nickname == "小豆妈妈";
         }},
        {"category tab", ZJRequestGetMainCategory, OtherTab, 1, [&] { return selectTab(1); },
         [](CAViewController* s) {
             return !static_cast<ZJCategoryViewController*>(s)->getCategoryData().mainGoodsCatList.empty();
         }},
        {"home tab", ZJRequestGetIndexAdvertisingList, OtherTab, 0,
         [&] {
             ZJHomeViewController* home = static_cast<ZJHomeViewController*>(selectTab(0));
             // Tab 0 is selected again at the end of every OtherTab row. This row sends its load
             // by calling loadHomeData itself after selecting the tab.
             home->loadHomeData();
             return home;
         },
         [](CAViewController* s) {
             // The home screen is checked by whether its load has ended, not by any rows it holds.
             return static_cast<ZJHomeViewController*>(s)->isLoadEnded();
         }},
        {"activity", ZJRequestGetChildrenMeetingInfo, Pushed, -1,
         [&] {
             ZJActivityViewController* page = new ZJActivityViewController();
             // The id is set before the push, so the load the screen sends on showing carries it.
             page->setMeetingId("5");
             return open(page);
         },
         [](CAViewController* s) {
             return !static_cast<ZJActivityViewController*>(s)->getActivityDetail().childMeeting().empty();
         }},
        {"comments", ZJRequestGetEvaluateList, Pushed, -1,
         [&] {
             ZJGoodsDetailCommentsViewController* page = new ZJGoodsDetailCommentsViewController();
             page->setGoodsId("1001");
             return open(page);
         },
         [](CAViewController* s) {
             return !static_cast<ZJGoodsDetailCommentsViewController*>(s)->getCommentList().items.empty();
         }},
        {"search", ZJRequestQueryGoodsByName, Pushed, -1,
         [&] {
             ZJSearchViewController* page = new ZJSearchViewController();
             page->setSearchWord("11");
             page->setSearchType(1);
             return open(page);
         },
         [](CAViewController* s) {
             return !static_cast<ZJSearchViewController*>(s)->getSearchResult().data.empty();
         }},
        {"orders", ZJRequestGetOrderList, Pushed, -1, [&] { return open(new ZJMyOrderListViewController()); },
         [](CAViewController* s) {
             return !static_cast<ZJMyOrderListViewController*>(s)->getOrderListData().orderList.empty();
         }},
        {"order detail", ZJRequestGetOrder, Pushed, -1,
         [&] {
             ZJMyOrderDetailViewController* page = new ZJMyOrderDetailViewController();
             // The same id comes back in the check below. A match shows the detail came from this
             // screen's load.
             page->setOrderId(9001);
             return open(page);
         },
         [](CAViewController* s) {
             return static_cast<ZJMyOrderDetailViewController*>(s)->getDetailData().orderBase.orderId == 9001;
         }},
        {"order tracking", ZJRequestGetOrderTrack, Pushed, -1,
         [&] {
             ZJOrderTrackViewController* page = new ZJOrderTrackViewController();
             page->setOrderId("9001");
             return open(page);
         },
         [](CAViewController* s) {
             return static_cast<ZJOrderTrackViewController*>(s)->getTrackListData().orderTrackList.size() == 3;
         }},
        {"earnings history", ZJRequestGetShopJfList, Pushed, -1,
         [&] { return open(new ZJMySalesHistoryListViewController()); },
         [](CAViewController* s) {
             return !static_cast<ZJMySalesHistoryListViewController*>(s)->getHistoryList().shopJfList.empty();
         }},
        {"promotion orders", ZJRequestGetReeOrderList, Pushed, -1,
         [&] { return open(new ZJMySalesOrderListViewController()); },
         [](CAViewController* s) {
             return !static_cast<ZJMySalesOrderListViewController*>(s)->getOrderList().reeOrderList.empty();
         }},
        {"recommended members", ZJRequestGetReeMemberList, Pushed, -1,
         [&] { return open(new ZJMySalesRecMemberListViewController()); },
         [](CAViewController* s) {
             return !static_cast<ZJMySalesRecMemberListViewController*>(s)->getMemberList().reeMemberList.empty();
         }},
        {"referral", ZJRequestGetSpread, Pushed, -1, [&] { return open(new ZJMyRecommendViewController()); },
         [](CAViewController* s) {
             // A string comparison, so the leading zeros must match exactly.
             return static_cast<ZJMyRecommendViewController*>(s)->getRefereeNum() == "000315";
         }},
        {"points exchange", ZJRequestGetShopJf, Pushed, -1,
         [&] { return open(new ZJSalesExchangeJFViewController()); },
         [](CAViewController* s) {
             return static_cast<ZJSalesExchangeJFViewController*>(s)->getExchangeData().jfCount == 350;
         }},
        {"cash exchange", ZJRequestGetShopJf, Pushed, -1,
         [&] { return open(new ZJSalesExchangeCashViewController()); },
         [](CAViewController* s) {
             return static_cast<ZJSalesExchangeCashViewController*>(s)->getExchangeData().jfCount == 350;
         }},
        {"promoter application", ZJRequestShopResult, Pushed, -1,
         [&] { return open(new ZJTransformIdViewController()); },
         [](CAViewController* s) { return static_cast<ZJTransformIdViewController*>(s)->getApplyResult().id == 17; }},
        {"pay choice", ZJRequestGetNearShop, Pushed, -1,
         [&] {
             ZJChoicePayViewController* page = new ZJChoicePayViewController();
             page->setReceiveId(1);
             return open(page);
         },
         [](CAViewController* s) {
             return !static_cast<ZJChoicePayViewController*>(s)->getShopListData().shopList.empty();
         }},
        {"area choice", ZJRequestGetDeliveryArea, Pushed, -1,
         [&] { return open(new ZJChoiceAddressViewController()); },
         [](CAViewController* s) {
             return !static_cast<ZJChoiceAddressViewController*>(s)->getAreaListData().deliveryAreaList.empty();
         }},
        // Screens that weigh their load against the changes they send.
        {"cart tab", ZJRequestShoppingCart, OtherTab, 2, [&] { return selectTab(2); },
         [](CAViewController* s) {
             return !static_cast<ZJShoppingCartViewController*>(s)->getShopCartData().cartGoodsList.empty();
         }},
        {"address list", ZJRequestGetPostAddress, Pushed, -1,
         [&] { return open(new ZJAddressManagerViewController()); },
         [](CAViewController* s) {
             return !static_cast<ZJAddressManagerViewController*>(s)->getAddressListData().addressList.empty();
         }},
        {"goods page", ZJRequestGoodsDetail, Pushed, -1,
         [&] {
             ZJGoodsDetailViewController* page = new ZJGoodsDetailViewController();
             page->setGoodsId("1001");
             return open(page);
         },
         [](CAViewController* s) {
             return static_cast<ZJGoodsDetailViewController*>(s)->getGoodsDetail().goods.goodsId == 1001;
         }},
        {"account manager", ZJRequestGetMyAccount, Pushed, -1,
         [&] { return open(new ZJAccountManagerViewController()); },
         [](CAViewController* s) {
             return static_cast<ZJAccountManagerViewController*>(s)->getAccountInfo().nickname == "小豆妈妈";
         }},
    };

    // Boot and settle first, so requests sent at startup are counted in before and not mistaken
    // for the row's load.
    ASSERT_TRUE(app.bootSignedIn());
    app.settle(30);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Replaces this load's reply with the held demo reply, so the screen's first load stays
        // out until releaseHeld; it is restored at the end of the row.
        app.shop().on(row.load, app.shop().demoReply(row.load).hold());
        // Counts this load's earlier requests. The before + 1 checks then mean exactly one new
        // request was sent across showing, covering, returning and answering; with 4 before, 5 is
        // expected throughout.
        const std::size_t before = app.requestsOf(row.load).size();
        CAViewController* screen = row.open();
        ASSERT_NE(screen, nullptr);
        // The screen's first load is parked at the shop. This needs the previous row's held reply
        // to have been released.
        ASSERT_TRUE(app.waitForHeld(1));
        // What else the screen asked for has come.
        app.settle(10);
        ZJProgressHub* hub = hubOf(screen);
        ASSERT_NE(hub, nullptr);
        EXPECT_TRUE(hub->isVisible());

        if (row.cover == Pushed)
        {
            // Covers the screen with an empty controller that the stack owns; it is popped again
            // below.
            open(new CAViewController());
        }
        else
        {
            // Selects a tab other than the screen's own: tab 1 when the screen is tab 0, otherwise
            // tab 0. The category row (tab 1) therefore goes to tab 0, and the home row goes to
            // tab 1.
            selectTab(row.tab == 0 ? 1 : 0);
        }
        app.settle(10);
        ASSERT_FALSE(isVisibleInWindow(screen->getView()));
        // The hub hides while the screen is covered, even though its load is still held.
        EXPECT_FALSE(hub->isVisible());

        if (row.cover == Pushed)
        {
            // Pops only the cover, which brings the row's screen back on top.
            app.navigation()->popViewControllerAnimated(false);
        }
        else
        {
            // Taps the tab directly; the visibility wait below takes the place of selectTab's own
            // wait.
            tapAt(app, tabPoint(row.tab));
        }
        ASSERT_TRUE(app.runUntil([&] { return isVisibleInWindow(screen->getView()); }, 60));
        // Checked right as the screen shows, before its scheduled load has had time to run.
        EXPECT_TRUE(hub->isVisible()) << "as it shows again";
        // The load it schedules on appearing is the one still out: refused,
        // it leaves the hub up.
        app.settle(30);
        EXPECT_TRUE(hub->isVisible()) << "after the load it scheduled";
        // Still only the first load: the one scheduled on appearing was refused as the same
        // request.
        EXPECT_EQ(app.requestsOf(row.load).size(), before + 1);

        // The normal reply is restored before the held one is released, so any request sent after
        // this is answered at once rather than parked.
        app.shop().restore(row.load);
        app.shop().releaseHeld();
        // Both must hold together: the hub gone and the held reply's data shown. The failure
        // message prints both values.
        EXPECT_TRUE(app.runUntil([&] { return !hub->isVisible() && row.shown(screen); }))
            << "hub " << hub->isVisible() << ", rows " << row.shown(screen);
        app.settle(10);
        EXPECT_FALSE(hub->isVisible());
        // Settled after the answer, the count has not moved, so the answer did not set off another
        // load.
        EXPECT_EQ(app.requestsOf(row.load).size(), before + 1);

        if (row.cover == Pushed)
        {
            // Pops the row's own screen. The stack then lets go of it, so screen must not be used
            // after this point.
            app.navigation()->popViewControllerAnimated(false);
            app.settle(5);
        }
        else
        {
            // OtherTab rows return to tab 0, so the next OtherTab row's cover choice starts from
            // the same tab.
            selectTab(0);
            app.settle(5);
        }
    }
}

} // namespace

// The demo tour: the whole app, headless on the screen kit, against the demo
// shop's catalogue (the shop scripts/demo runs), walked through the screens
// reachable from its four tabs the way a newcomer would go: the home tab and
// what it opens, the category tab, a search, a goods page, signing in with
// any account, the cart with goods added, ordering and the cashier desk, the
// member centre and the promotion pages.
//
// Each screen, once its replies and pictures have come, is written as
// <name>.png into ZJ_DEMO_TOUR_DIR (default: demo-tour/ of the build tree)
// and checked for what it must show. It is a program of its own, not a test
// of CTest: scripts/demo-tour builds and runs it; the README's screenshots
// come from it.

#include "app/account/ZJAccountManagerViewController.h"
#include "app/account/ZJLoginViewController.h"
#include "app/cart/ZJCashierDeskViewController.h"
#include "app/cart/ZJChoicePayViewController.h"
#include "app/cart/ZJChooseShopCell.h"
#include "app/cart/ZJFillOrderViewController.h"
#include "app/cart/ZJShoppingCartViewController.h"
#include "app/goods/ZJGoodsDesAndSkuViewController.h"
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
#include "app/order/ZJSubmitOrderSuccessViewController.h"
#include "app/sales/ZJMyRecommendViewController.h"
#include "app/sales/ZJMySalesHistoryListViewController.h"
#include "app/sales/ZJMySalesOrderListViewController.h"
#include "app/sales/ZJMySalesRecMemberListViewController.h"
#include "app/sales/ZJMySalesViewController.h"
#include "app/sales/ZJSalesExchangeCashViewController.h"
#include "app/sales/ZJSalesExchangeJFViewController.h"
#include "app/shell/widgets/CommonUrlImageView.h"
#include "app/shell/startup/ZJMainTabBar.h"
#include "app/shell/widgets/ZJProgressHub.h"
#include "app/shell/widgets/ZJSessionWebViewController.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CAScrollView.h"
#include "CAKit/widgets/CATableView.h"
#include "tests/support/TestKitScreens.h"
#include "tests/support/TestKitWeb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#ifndef ZJ_DEMO_TOUR_DIR_DEFAULT
#define ZJ_DEMO_TOUR_DIR_DEFAULT "demo-tour"
#endif

using namespace CAKit;
using namespace CAKit::TestKit;

namespace {

class DemoTour : public ::testing::Test
{
protected:
    DemoTour() : app(DemoShop::Replies::Catalogue)
    {
        const char* dir = std::getenv("ZJ_DEMO_TOUR_DIR");
        folder = dir != nullptr && dir[0] != '\0' ? dir : ZJ_DEMO_TOUR_DIR_DEFAULT;
        std::filesystem::create_directories(folder);
    }

    // No hub turning and every remote picture shown, of what is on screen.
    bool settled()
    {
        CAView* root = app.window();
        for (ZJProgressHub* hub : findAllViewsByClass<ZJProgressHub>(root))
        {
            if (isVisibleInWindow(hub))
            {
                return false;
            }
        }
        for (CommonUrlImageView* picture : findAllViewsByClass<CommonUrlImageView>(root))
        {
            if (!picture->getUrl().empty() && picture->getPlaceholder() != nullptr &&
                picture->getPlaceholder()->isVisible() && isVisibleInWindow(picture))
            {
                return false;
            }
        }
        return true;
    }

    // Lets the screen load (its timers, replies and pictures) and come to
    // rest, then writes it.
    void shoot(const std::string& name)
    {
        app.settle(25);
        EXPECT_TRUE(app.runUntil([this] { return settled(); }, 900)) << name << ": still loading";
        app.settle(40);
        EXPECT_TRUE(app.capturePNG(folder + "/" + name + ".png")) << name;
        std::printf("demo tour: %s\n", (folder + "/" + name + ".png").c_str());
    }

    // A web page of the screen on top, once the engine has painted it.
    void shootPage(const std::string& name)
    {
        app.settle(25);
        WebProbe page = WebProbe::findIn(app.topScreen()->getView());
        ASSERT_TRUE(page) << name << ": no web page";
        EXPECT_TRUE(page.waitForPageDrawn(app)) << name << ": the page was not painted (" << page.url() << ")";
        shoot(name);
    }

    template <class T>
    T* open(T* screen)
    {
        EXPECT_TRUE(app.push(screen));
        screen->release();
        return screen;
    }

    void back()
    {
        app.navigation()->popViewControllerAnimated(false);
        app.settle(3);
    }

    void backToTabs(unsigned int tab)
    {
        app.navigation()->popToRootViewControllerAnimated(false);
        app.tabBar()->selectViewControllerAtIndex(tab);
        app.settle(3);
    }

    // The button titled so under root.
    CAButton* buttonTitled(CAView* root, const std::string& title)
    {
        return dynamic_cast<CAButton*>(findView(root, [&title](CAView* view) {
            CAButton* button = dynamic_cast<CAButton*>(view);
            return button != nullptr && button->getTitleForState(CAControlStateNormal) == title;
        }));
    }

    // Scrolls the page so that the row is in view, then taps it.
    void tapRow(CAScrollView* page, CAView* row)
    {
        const float most = std::max(0.0f, page->getScrollContentSize().height - page->getFrame().size.height);
        page->setContentOffset(DPoint(0, std::min(most, std::max(0.0f, row->getFrame().origin.y - 300))), false);
        app.settle(5);
        tap(app, row);
    }

    // How many remote pictures under root have an address and show it.
    int picturesShown(CAView* root)
    {
        int shown = 0;
        for (CommonUrlImageView* picture : findAllViewsByClass<CommonUrlImageView>(root))
        {
            shown += !picture->getUrl().empty() && picture->getPlaceholder() != nullptr &&
                             !picture->getPlaceholder()->isVisible()
                         ? 1
                         : 0;
        }
        return shown;
    }

    ScreenApp app;
    std::string folder;
};

TEST_F(DemoTour, EveryScreenFromTheFourTabsShowsTheShop)
{
    ASSERT_TRUE(app.boot());

    // The home tab: adverts, quick entries, meetings, the flash sale, floors.
    ZJHomeViewController* home = dynamic_cast<ZJHomeViewController*>(app.tabBar()->getViewControllerAtIndex(0));
    ASSERT_NE(home, nullptr);
    shoot("home_tab");
    EXPECT_GE(home->getAdListData().indexAdvertisingList.size(), 3u);
    ASSERT_GE(home->getFloorListData().floorList.size(), 5u);
    for (const ZJHomeFloorData& floor : home->getFloorListData().floorList)
    {
        EXPECT_EQ(floor.goodsList.size(), 4u) << floor.name;
    }
    home->getScrollView()->setContentOffset(DPoint(0, home->getFloorsView()->getFrame().origin.y - 200), false);
    shoot("home_floors");
    EXPECT_GE(picturesShown(home->getFloorsView()), 8);
    home->getScrollView()->setContentOffset(DPoint(0, 0), false);

    // A meeting's page, and the flash sale's web page.
    ZJActivityViewController* activity = new ZJActivityViewController();
    activity->setMeetingId("1");
    activity->setMeetingName("奶粉节");
    open(activity);
    shoot("activity");
    back();
    tapRow(home->getScrollView(), home->getFlashSaleButton());
    shootPage("flash_sale");
    back();
    home->getScrollView()->setContentOffset(DPoint(0, 0), false);

    // The category tab, first main category and another.
    app.tabBar()->selectViewControllerAtIndex(1);
    ZJCategoryViewController* category = dynamic_cast<ZJCategoryViewController*>(app.tabBar()->getViewControllerAtIndex(1));
    ASSERT_NE(category, nullptr);
    shoot("category");
    CATableView* mains = findViewByClass<CATableView>(category->getView());
    ASSERT_NE(mains, nullptr);
    category->didSelectRow(mains, 0, 3);
    shoot("category_toys");

    // Search: hot words, then a word's results, its filters.
    ZJSearchViewController* search = open(new ZJSearchViewController());
    shoot("search_words");
    CAView* word = findViewByTextTag(search->getHotWordsView(), "奶粉");
    ASSERT_NE(word, nullptr);
    tap(app, word);
    shoot("search");
    EXPECT_GE(search->getSearchResult().pageInfo.totalCount, 11);
    tap(app, search->getFilterButton());
    shoot("search_filter");
    app.pressBack();
    app.settle(20);

    // The goods page, its options, comments, description and parameters.
    ZJGoodsDetailViewController* goods = new ZJGoodsDetailViewController();
    goods->setGoodsId("1001");
    open(goods);
    shoot("goods");
    tapRow(goods->getScrollView(), goods->getSpecButton());
    shoot("goods_options");
    app.pressBack();
    app.settle(20);
    tapRow(goods->getScrollView(), goods->getCommentsButton());
    ASSERT_NE(app.topScreenAs<ZJGoodsDetailCommentsViewController>(), nullptr);
    shoot("goods_comments");
    back();
    tapRow(goods->getScrollView(), goods->getDescriptionButton());
    ASSERT_NE(app.topScreenAs<ZJGoodsDesAndSkuViewController>(), nullptr);
    shootPage("goods_description");
    if (CAButton* params = buttonTitled(app.topScreen()->getView(), "规格参数"))
    {
        tap(app, params);
        shoot("goods_parameters");
    }
    back();
    goods->getScrollView()->setContentOffset(DPoint(0, 0), false);

    // Adding to the cart asks for a member: any account signs in.
    tap(app, goods->getAddToCartButton());
    app.settle(30);
    ZJLoginViewController* login = app.topScreenAs<ZJLoginViewController>();
    ASSERT_NE(login, nullptr);
    login->getAccountField()->setText("");
    tap(app, login->getAccountField());
    app.typeText("demo");
    tap(app, login->getPasswordField());
    app.typeText("123456");
    shoot("login");
    tap(app, login->getLoginButton());
    ASSERT_TRUE(app.runUntil([this] { return app.topScreenAs<ZJLoginViewController>() == nullptr; }));
    ASSERT_FALSE(g_memberData.memberId.empty());
    app.settle(30);
    tap(app, goods->getAddToCartButton());
    app.settle(60);

    // The cart with the goods added; checking out, ordering, the cashier desk.
    backToTabs(2);
    ZJShoppingCartViewController* cart =
        dynamic_cast<ZJShoppingCartViewController*>(app.tabBar()->getViewControllerAtIndex(2));
    ASSERT_NE(cart, nullptr);
    shoot("cart");
    EXPECT_GE(cart->getShopCartData().cartGoodsList.size(), 3u);
    CAButton* checkout = buttonTitled(cart->getBottomView(), "去结算");
    ASSERT_NE(checkout, nullptr);
    tap(app, checkout);
    app.settle(30);
    ZJFillOrderViewController* form = app.topScreenAs<ZJFillOrderViewController>();
    ASSERT_NE(form, nullptr);
    shoot("fill_order");
    tapRow(form->getScrollView(), form->getPayDeliveryButton());
    ZJChoicePayViewController* choice = app.topScreenAs<ZJChoicePayViewController>();
    ASSERT_NE(choice, nullptr);
    shoot("pay_delivery");
    ZJChooseShopCell* shop = findViewByClass<ZJChooseShopCell>(choice->getTableView());
    ASSERT_NE(shop, nullptr);
    tap(app, shop->getSubviewByTag(ZJChooseShopCell::kButtonTag));
    app.settle(5);
    tap(app, choice->getConfirmButton());
    app.settle(10);
    ASSERT_EQ(app.topScreen(), form);
    form->getScrollView()->setContentOffset(DPoint(0, 0), false);
    shoot("fill_order_ready");
    tap(app, form->getSubmitButton());
    app.settle(30);
    ZJSubmitOrderSuccessViewController* placed = app.topScreenAs<ZJSubmitOrderSuccessViewController>();
    ASSERT_NE(placed, nullptr);
    shoot("order_placed");
    tap(app, placed->getPayButton());
    app.settle(30);
    ASSERT_NE(app.topScreenAs<ZJCashierDeskViewController>(), nullptr);
    shoot("cashier");

    // The member centre.
    backToTabs(3);
    shoot("mine");
    ZJMyOrderListViewController* orders = new ZJMyOrderListViewController();
    orders->setOrderType(0);
    open(orders);
    shoot("order");
    ZJMyOrderDetailViewController* detail = new ZJMyOrderDetailViewController();
    detail->setOrderId(5005);
    open(detail);
    shoot("order_detail");
    ZJOrderTrackViewController* track = new ZJOrderTrackViewController();
    track->setOrderId("5005");
    open(track);
    shoot("order_track");
    backToTabs(3);
    open(new ZJAddressManagerViewController());
    shoot("addresses");
    ZJChoiceAddressViewController* regions = new ZJChoiceAddressViewController();
    regions->setAreaLevel(0);
    regions->setParentAreaId(0);
    open(regions);
    shoot("regions");
    // The member centre's and the promotion pages' other screens, each
    // opened from the mine tab.
    struct Screen
    {
        const char* name;
        std::function<CAViewController*()> make;
    };
    const Screen screens[] = {
        {"points", [] { return new ZJMyPointsViewController(); }},
        {"red_packets", [] { return new ZJMyRedpacketViewController(0); }},
        {"assets", [] { return new ZJMyAssetViewController(); }},
        {"followed", [] { return new ZJMyAttentionGoodsListViewController(); }},
        {"account", [] { return new ZJAccountManagerViewController(); }},
        {"sales", [] { return new ZJMySalesViewController(); }},
        {"sales_orders", [] { return new ZJMySalesOrderListViewController(); }},
        {"sales_members", [] { return new ZJMySalesRecMemberListViewController(); }},
        {"sales_history", [] { return new ZJMySalesHistoryListViewController(); }},
        {"sales_referral", [] { return new ZJMyRecommendViewController(); }},
        {"sales_exchange_points", [] { return new ZJSalesExchangeJFViewController(); }},
        {"sales_exchange_cash", [] { return new ZJSalesExchangeCashViewController(); }},
    };
    for (const Screen& screen : screens)
    {
        backToTabs(3);
        open(screen.make());
        shoot(screen.name);
    }
}

} // namespace

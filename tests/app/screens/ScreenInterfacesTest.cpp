// The screens that other screens and the shell open: each can be made,
// shown on the window the way the app shows it and let go again with no
// reference left behind; what its openers set before the push, it keeps;
// the two popups carry what the window's back key looks for.

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/drawing/CAImageCache.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/http/CAHttpClient.h"
#include "CAKit/platform/linux/CACapturedFrame.h"
#include "CAKit/widgets/CANavigationController.h"
#include "CAKit/widgets/CAViewController.h"
#include "app/account/ZJAccountManagerViewController.h"
#include "app/account/ZJLoginViewController.h"
#include "app/account/ZJSignInViewController.h"
#include "app/cart/ZJCashierDeskViewController.h"
#include "app/cart/ZJFillOrderViewController.h"
#include "app/cart/ZJShoppingCartViewController.h"
#include "app/goods/ZJGoodsDetailViewController.h"
#include "app/goods/ZJSpecViewController.h"
#include "app/home/ZJCategoryViewController.h"
#include "app/home/ZJHomeViewController.h"
#include "app/home/ZJSearchFilterViewController.h"
#include "app/home/ZJSearchViewController.h"
#include "app/mine/ZJAboutUsViewController.h"
#include "app/mine/ZJAddressManagerViewController.h"
#include "app/mine/ZJAddressNewAndEditViewController.h"
#include "app/mine/ZJChoiceAddressViewController.h"
#include "app/mine/ZJMineViewController.h"
#include "app/mine/ZJMyAssetViewController.h"
#include "app/mine/ZJMyAttentionGoodsListViewController.h"
#include "app/mine/ZJMyPointsViewController.h"
#include "app/mine/ZJMyRedpacketViewController.h"
#include "app/order/ZJMyOrderListViewController.h"
#include "app/order/ZJSubmitOrderSuccessViewController.h"
#include "app/sales/ZJMySalesViewController.h"
#include "app/shell/requests/CommonHttpManager.h"
#include "app/shell/scanner/ZJScanResultViewController.h"
#include "app/shell/widgets/ZJSessionWebViewController.h"
#include "tests/support/TestKit.h"
#include "tests/support/TestKitApp.h"

using namespace CAKit;
using CAKit::TestKit::HeadlessApp;

namespace {

struct ScreenCase {
    const char* name;
    std::function<CAViewController*()> make;
};

// Every screen made the way its openers make it.
const ScreenCase kScreens[] = {
    {"home tab", [] { return new ZJHomeViewController(); }},
    {"category tab", [] { return new ZJCategoryViewController(); }},
    {"search", [] { return new ZJSearchViewController(); }},
    {"goods page", [] { return new ZJGoodsDetailViewController(); }},
    {"login", [] { return new ZJLoginViewController(); }},
    {"registration", [] { return new ZJSignInViewController("10086"); }},
    {"account manager", [] { return new ZJAccountManagerViewController(); }},
    {"cart tab", [] { return new ZJShoppingCartViewController(); }},
    {"fill order", [] { return new ZJFillOrderViewController(); }},
    {"cashier desk", [] { return new ZJCashierDeskViewController(); }},
    {"order list", [] { return new ZJMyOrderListViewController(); }},
    {"order submitted", [] { return new ZJSubmitOrderSuccessViewController(); }},
    {"mine tab", [] { return new ZJMineViewController(); }},
    {"address list", [] { return new ZJAddressManagerViewController(); }},
    {"address editor", [] { return new ZJAddressNewAndEditViewController(); }},
    {"region chooser", [] { return new ZJChoiceAddressViewController(); }},
    {"points", [] { return new ZJMyPointsViewController(); }},
    {"red packet list", [] { return new ZJMyRedpacketViewController(0); }},
    {"red packet chooser", [] { return new ZJMyRedpacketViewController(1); }},
    {"my assets", [] { return new ZJMyAssetViewController(); }},
    {"followed goods", [] { return new ZJMyAttentionGoodsListViewController(); }},
    {"about", [] { return new ZJAboutUsViewController(); }},
    {"sales home", [] { return new ZJMySalesViewController(); }},
    {"web page", [] {
         ZJSessionWebViewController* page = new ZJSessionWebViewController();
         page->setUrl("http://127.0.0.1:9/app/page.htm");
         return page;
     }},
    {"scan result", [] {
         ZJScanResultViewController* page = new ZJScanResultViewController();
         page->setScanResult("6901234567892");
         return page;
     }},
};

const CAColorRGBA8 kWhite = {255, 255, 255, 255};
// The popups' (0, 0, 0, 150) over a white screen.
const CAColorRGBA8 kDimmedWhite = {105, 105, 105, 255};

class ScreenInterfacesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.start());
        // As in the app: a navigation controller with its bar hidden at the
        // window's root, a start screen at the bottom of its stack.
        startScreen = new CAViewController();
        navigation = new CANavigationController();
        navigation->initWithRootViewController(startScreen);
        navigation->setNavigationBarHidden(true, false);
        app.window()->setRootViewController(navigation);
        app.tick(2);
    }

    void TearDown() override
    {
        app.window()->setRootViewController(nullptr);
        navigation->release();
        startScreen->release();
        app.tick(2);
        app.finish();
    }

    void push(CAViewController* screen)
    {
        navigation->pushViewController(screen, false);
        app.tick(3);
    }

    void pop()
    {
        navigation->popViewControllerAnimated(false);
        app.tick(3);
    }

    // Ticks until the requests the screens sent (to a closed port) have
    // ended and their replies have been handed out, and the image cache has
    // no picture left to decode: a request under way keeps its screen.
    // Real time passes for them; the limit only stops a hung test.
    void settle()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
        while (requestsUnderWay() > 0 || CAImageCache::getInstance()->getPendingCount() > 0)
        {
            if (std::chrono::steady_clock::now() >= deadline)
            {
                ADD_FAILURE() << "requests still under way after 5 minutes";
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            app.tick();
        }
    }

    // Requests sent on the manager's clients whose replies have not been
    // handed out yet.
    static long requestsUnderWay()
    {
        CommonHttpManager* manager = CommonHttpManager::peekInstance();
        long total = 0;
        if (manager != nullptr)
        {
            for (const std::vector<CAHttpClient*>* clients : {&manager->getDataClients(), &manager->getImageClients()})
            {
                for (CAHttpClient* client : *clients)
                {
                    total += client->getRequestCount();
                }
            }
        }
        return total;
    }

    // The colour of a window point (the centre by default), drawn now (the
    // framebuffer's own alpha is not looked at).
    ::testing::AssertionResult centreIs(const CAColorRGBA8& colour, const DPoint& point = DPoint(320, 568))
    {
        app.app()->requestRedraw();
        app.tick(1);
        CACapturedFrame frame;
        if (!app.capture(frame))
        {
            return ::testing::AssertionFailure() << "no frame";
        }
        CAColorRGBA8 expected = colour;
        expected.a = frame.pixelAt(app.toPixelX(point.x), app.toPixelY(point.y)).a;
        return TestKit::colorNear(frame, app.toPixelX(point.x), app.toPixelY(point.y), expected);
    }

    HeadlessApp app;
    CAViewController* startScreen = nullptr;
    CANavigationController* navigation = nullptr;
};

TEST_F(ScreenInterfacesTest, EveryScreenIsPushedShownAndLetGo)
{
    for (const ScreenCase& screenCase : kScreens)
    {
        SCOPED_TRACE(screenCase.name);
        CAViewController* screen = screenCase.make();
        push(screen);
        EXPECT_EQ(navigation->getTopViewController(), screen);
        EXPECT_TRUE(screen->isViewVisible());
        // The whole window is the screen's.
        EXPECT_EQ(screen->getView()->getFrame().size, app.window()->getBounds().size);

        pop();
        EXPECT_EQ(navigation->getViewControllerCount(), 1u);
        EXPECT_FALSE(screen->isViewVisible());
        // Nothing but the opener's own reference is left once the screen's
        // requests have ended.
        settle();
        EXPECT_EQ(screen->retainCount(), 1u);
        screen->release();
    }
}

// The two popups are presented over the screen that opens them; the back key
// finds them as the window's modal controller by their text tags.
TEST_F(ScreenInterfacesTest, PopupsArePresentedWithTheTagsTheBackKeyReads)
{
    struct PopupCase {
        const char* name;
        std::function<CAViewController*()> make;
        const char* textTag;
        // A point the popup dims (each panel leaves a strip of the screen
        // beside it).
        DPoint dimmed;
    };
    const PopupCase popups[] = {
        {"option chooser", [] { return new ZJSpecViewController(); }, "goodsspecviewshowtexttag",
         DPoint(50, 568)},
        {"search filter", [] { return new ZJSearchFilterViewController(); }, "searchfilterviewshowtexttag",
         DPoint(50, 568)},
    };
    for (const PopupCase& popupCase : popups)
    {
        SCOPED_TRACE(popupCase.name);
        CAViewController* popup = popupCase.make();
        app.window()->presentModalViewController(popup, false);
        app.tick(3);
        ASSERT_EQ(app.window()->getModalViewController(), popup);
        EXPECT_EQ(popup->getTextTag(), popupCase.textTag);
        EXPECT_TRUE(centreIs(kDimmedWhite, popupCase.dimmed));

        app.window()->dismissModalViewController(false);
        app.tick(3);
        EXPECT_EQ(app.window()->getModalViewController(), nullptr);
        EXPECT_TRUE(centreIs(kWhite, popupCase.dimmed));
        EXPECT_EQ(popup->retainCount(), 1u);
        popup->release();
    }
}

// The values panel of the search filter counts as visible only while the
// popup's view is up, which is what the back key asks before dismissing.
TEST_F(ScreenInterfacesTest, SearchFilterPanelVisibilityFollowsTheView)
{
    ZJSearchFilterViewController* filter = new ZJSearchFilterViewController();
    filter->setConditionViewVisible(true);
    EXPECT_FALSE(filter->isConditionViewVisible());

    app.window()->presentModalViewController(filter, false);
    app.tick(3);
    EXPECT_FALSE(filter->isConditionViewVisible());
    filter->setConditionViewVisible(true);
    EXPECT_TRUE(filter->isConditionViewVisible());
    filter->setConditionViewVisible(false);
    EXPECT_FALSE(filter->isConditionViewVisible());
    filter->setConditionViewVisible(true);

    app.window()->dismissModalViewController(false);
    app.tick(3);
    EXPECT_FALSE(filter->isConditionViewVisible());
    filter->release();
}

struct DelegateProbe : public ZJAddressManagerViewDelegate,
                       public ZJMyRedpacketViewControllerDelegate,
                       public ZJChoiceAddressDelegate,
                       public ZJAddressNewAndEditViewDelegate
{
};

// What each opener sets before the push, and what a screen starts with when
// the opener sets nothing.
TEST_F(ScreenInterfacesTest, SettersKeepWhatOpenersSet)
{
    DelegateProbe probe;
    ZJFillOrderData order;
    order.address.id = 7;
    order.jfCount = 300;
    order.cartGoodsList.resize(2);
    order.cartGoodsList[1].productId = 55;
    ZJAddressData address;
    address.id = 12;
    address.name = "张三";
    address.province = 1;
    address.street = 4;
    address.detailAddress = "幸福路 8 号";

    struct SetterCase {
        const char* what;
        std::function<void()> check;
    };
    const SetterCase cases[] = {
        {"search: word and type", [] {
             ZJSearchViewController* s = new ZJSearchViewController();
             EXPECT_EQ(s->getSearchWord(), "");
             EXPECT_EQ(s->getSearchType(), 0);
             s->setSearchWord("102");
             s->setSearchType(1);
             EXPECT_EQ(s->getSearchWord(), "102");
             EXPECT_EQ(s->getSearchType(), 1);
             s->release();
         }},
        {"goods page: goods and product", [] {
             ZJGoodsDetailViewController* g = new ZJGoodsDetailViewController();
             EXPECT_EQ(g->getGoodsId(), "");
             EXPECT_EQ(g->getProductId(), 0);
             g->setGoodsId("4711");
             g->setProductId(88);
             EXPECT_EQ(g->getGoodsId(), "4711");
             EXPECT_EQ(g->getProductId(), 88);
             g->release();
         }},
        {"registration: referee number", [] {
             ZJSignInViewController* r = new ZJSignInViewController("M0042");
             EXPECT_EQ(r->getRefereeNum(), "M0042");
             r->release();
         }},
        {"fill order: record and buy-now", [&] {
             ZJFillOrderViewController* f = new ZJFillOrderViewController();
             EXPECT_FALSE(f->isBuyAtOnce());
             EXPECT_TRUE(f->getFillOrderData().cartGoodsList.empty());
             f->setFillOrderData(order);
             f->setBuyAtOnce(true);
             order.jfCount = 0; // a copy, not the caller's record
             EXPECT_TRUE(f->isBuyAtOnce());
             EXPECT_EQ(f->getFillOrderData().address.id, 7);
             EXPECT_EQ(f->getFillOrderData().jfCount, 300);
             ASSERT_EQ(f->getFillOrderData().cartGoodsList.size(), 2u);
             EXPECT_EQ(f->getFillOrderData().cartGoodsList[1].productId, 55);
             f->release();
         }},
        {"cashier desk: amount, number, id", [] {
             ZJCashierDeskViewController* d = new ZJCashierDeskViewController();
             d->setPayAmount("12.50");
             d->setOrderNum("NO20240001");
             d->setOrderId("31");
             EXPECT_EQ(d->getPayAmount(), "12.50");
             EXPECT_EQ(d->getOrderNum(), "NO20240001");
             EXPECT_EQ(d->getOrderId(), "31");
             d->release();
         }},
        {"order list: type", [] {
             ZJMyOrderListViewController* l = new ZJMyOrderListViewController();
             EXPECT_EQ(l->getOrderType(), 0);
             l->setOrderType(3);
             EXPECT_EQ(l->getOrderType(), 3);
             l->release();
         }},
        {"order submitted: four values", [] {
             ZJSubmitOrderSuccessViewController* s = new ZJSubmitOrderSuccessViewController();
             EXPECT_EQ(s->getPaymentType(), 1);
             s->setOrderNum("NO20240002");
             s->setPayAmount("0.01");
             s->setOrderId("32");
             s->setPaymentType(2);
             EXPECT_EQ(s->getOrderNum(), "NO20240002");
             EXPECT_EQ(s->getPayAmount(), "0.01");
             EXPECT_EQ(s->getOrderId(), "32");
             EXPECT_EQ(s->getPaymentType(), 2);
             s->release();
         }},
        {"address list: choose mode", [&] {
             ZJAddressManagerViewController* l = new ZJAddressManagerViewController();
             EXPECT_EQ(l->getViewType(), 0);
             EXPECT_EQ(l->getDelegate(), nullptr);
             EXPECT_EQ(l->getSelectedAddressId(), -1);
             l->setSelectedAddressId(12);
             l->setDelegate(&probe);
             l->setViewType(1);
             EXPECT_EQ(l->getSelectedAddressId(), 12);
             EXPECT_EQ(l->getDelegate(), static_cast<ZJAddressManagerViewDelegate*>(&probe));
             EXPECT_EQ(l->getViewType(), 1);
             l->release();
         }},
        {"address editor: mode, delegate, record", [&] {
             ZJAddressNewAndEditViewController* e = new ZJAddressNewAndEditViewController();
             EXPECT_EQ(e->getAddressMode(), 1);
             EXPECT_EQ(e->getDelegate(), nullptr);
             EXPECT_EQ(e->getAddressData().town, -1);
             e->setAddressMode(0);
             e->setDelegate(&probe);
             e->setAddressData(address);
             EXPECT_EQ(e->getAddressMode(), 0);
             EXPECT_EQ(e->getDelegate(), static_cast<ZJAddressNewAndEditViewDelegate*>(&probe));
             EXPECT_EQ(e->getAddressData().id, 12);
             EXPECT_EQ(e->getAddressData().name, "张三");
             EXPECT_EQ(e->getAddressData().detailAddress, "幸福路 8 号");
             // The chooser's answer replaces the region and nothing else.
             e->onChoiceAddressFinish(11, 22, 33, 44, -1, "广东省深圳市南山区粤海街道");
             const ZJAddressData& kept = e->getAddressData();
             EXPECT_EQ(kept.province, 11);
             EXPECT_EQ(kept.city, 22);
             EXPECT_EQ(kept.area, 33);
             EXPECT_EQ(kept.street, 44);
             EXPECT_EQ(kept.town, -1);
             EXPECT_EQ(kept.address, "广东省深圳市南山区粤海街道");
             EXPECT_EQ(kept.id, 12);
             EXPECT_EQ(kept.detailAddress, "幸福路 8 号");
             e->release();
         }},
        {"region chooser: level, ids, names, delegate", [&] {
             ZJChoiceAddressViewController* c = new ZJChoiceAddressViewController();
             EXPECT_EQ(c->getAreaLevel(), 0);
             for (int id : {c->getSelectedAreaId(), c->getParentAreaId(), c->getProvinceId(), c->getCityId(),
                            c->getAreaId(), c->getStreetId(), c->getTownId()})
             {
                 EXPECT_EQ(id, -1);
             }
             EXPECT_EQ(c->getChoiceAddressDelegate(), nullptr);
             c->setAreaLevel(3);
             c->setSelectedAreaId(40);
             c->setParentAreaId(30);
             c->setProvinceId(10);
             c->setCityId(20);
             c->setAreaId(30);
             c->setStreetId(40);
             c->setTownId(50);
             c->setProvinceName("广东省");
             c->setCityName("深圳市");
             c->setAreaName("南山区");
             c->setStreetName("粤海街道");
             c->setTownName("科技园社区");
             c->setChoiceAddressDelegate(&probe);
             EXPECT_EQ(c->getAreaLevel(), 3);
             EXPECT_EQ(c->getSelectedAreaId(), 40);
             EXPECT_EQ(c->getParentAreaId(), 30);
             EXPECT_EQ(c->getProvinceId(), 10);
             EXPECT_EQ(c->getCityId(), 20);
             EXPECT_EQ(c->getAreaId(), 30);
             EXPECT_EQ(c->getStreetId(), 40);
             EXPECT_EQ(c->getTownId(), 50);
             EXPECT_EQ(c->getProvinceName() + c->getCityName() + c->getAreaName() + c->getStreetName() +
                           c->getTownName(),
                       "广东省深圳市南山区粤海街道科技园社区");
             EXPECT_EQ(c->getChoiceAddressDelegate(), static_cast<ZJChoiceAddressDelegate*>(&probe));
             c->release();
         }},
        {"red packets: mode, packet in use, delegate", [&] {
             for (int mode : {0, 1})
             {
                 ZJMyRedpacketViewController* r = new ZJMyRedpacketViewController(mode);
                 EXPECT_EQ(r->getMode(), mode);
                 EXPECT_EQ(r->getSelectedRedpacketId(), -1);
                 EXPECT_EQ(r->getDelegate(), nullptr);
                 r->setSelectedRedpacketId(9);
                 r->setDelegate(&probe);
                 EXPECT_EQ(r->getSelectedRedpacketId(), 9);
                 EXPECT_EQ(r->getDelegate(), static_cast<ZJMyRedpacketViewControllerDelegate*>(&probe));
                 r->release();
             }
         }},
    };
    for (const SetterCase& setterCase : cases)
    {
        SCOPED_TRACE(setterCase.what);
        setterCase.check();
    }
}

} // namespace

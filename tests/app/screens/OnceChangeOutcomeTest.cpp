// The four changes the app sends only once (an order from the fill-order
// form, an evaluation's save, a points code's exchange, a new address's
// save) against a shop that did not take them and says so, or that was
// never reached: each is a known outcome. The shopper is told why (the
// refusal's text, or the failed network), no notice says that it may have
// been made, and the change may be asked again: sent again once the shop
// is reachable, taken then. And a load refused under an error status
// shows the refusal.

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <json/json.h>

#include "CAKit/widgets/CAAlertView.h"
#include "CAKit/widgets/CAButton.h"
#include "app/cart/ZJChoicePayViewController.h"
#include "app/cart/ZJFillOrderViewController.h"
#include "app/common/ZJScanUrl.h"
#include "app/goods/ZJGoodsDetailViewController.h"
#include "app/home/ZJHomeViewController.h"
#include "app/mine/ZJAddressManagerViewController.h"
#include "app/mine/ZJAddressNewAndEditViewController.h"
#include "app/model/ZJOrderData.h"
#include "app/model/ZJShopCartData.h"
#include "app/order/ZJEvaluateGoodsViewController.h"
#include "app/order/ZJMyOrderListViewController.h"
#include "app/order/ZJSubmitOrderSuccessViewController.h"
#include "app/shell/startup/ZJMainTabBar.h"
#include "app/shell/widgets/ZJProgressHub.h"
#include "tests/support/KnownAnswer.h"
#include "tests/support/ReplyBuildersCart.h"
#include "tests/support/ReplyBuildersHome.h"
#include "tests/support/ReplyBuildersMine.h"
#include "tests/support/ReplyBuildersOrder.h"
#include "tests/support/TestKitScanner.h"
#include "tests/support/TestKitScreens.h"
#include "tests/support/TestKitShell.h"
#include "tests/support/TestKitViews.h"

using namespace CAKit;

namespace CAKit {
namespace TestKit {
namespace {

// One change as the shopper meets it.
struct OnceChange
{
    ZJRequestType kind;
    // The shop's refusal of it.
    const char* refusal;
    // The shop's answer taking it.
    TestServer::Reply taken;
    // Its screen, ready for the shopper to ask (false: it never showed).
    std::function<bool()> open;
    // The shopper asks for it.
    std::function<bool()> ask;
    // The view the shopper is told on.
    std::function<CAView*()> toldOn;
    // Its screen's hub is up.
    std::function<bool()> busy;
    // What shows once it was taken (waited for).
    std::function<bool()> showsTaken;
};

enum class Change
{
    Order,
    Evaluation,
    PointsCode,
    NewAddress,
};

struct Row
{
    Change change;
    KnownAnswer::Way way;
};

class OnceChangeOutcome : public ::testing::TestWithParam<Row>
{
protected:
    ScreenApp app;

    ZJHomeViewController* home()
    {
        return dynamic_cast<ZJHomeViewController*>(app.tabBar()->getViewControllerAtIndex(0));
    }

    bool hubShown(ZJProgressHub* hub) { return hub != nullptr && hub->isVisible(); }

    bool push(CAViewController* screen)
    {
        const bool shown = app.push(screen);
        screen->release();
        app.settle(15);
        return shown;
    }

    void backToTabs()
    {
        app.navigation()->popToRootViewControllerAnimated(false);
        app.settle(5);
    }

    // ---------------------------------------------------------- the order

    ZJFillOrderViewController* m_pForm = nullptr;

    bool openForm()
    {
        ReplyBuildersCart::FillOrder order;
        order.lines = {ReplyBuildersCart::line(101, "婴儿纸尿裤 L码", 60, 2, 50)};
        ZJFillOrderData record;
        parseFillOrderData(ReplyBuildersCart::fillOrderReply(order).c_str(), &record);
        m_pForm = new ZJFillOrderViewController();
        m_pForm->setFillOrderData(record);
        m_pForm->setBuyAtOnce(true);
        if (!push(m_pForm))
        {
            return false;
        }
        // The store it is fetched from.
        tap(app, m_pForm->getPayDeliveryButton());
        if (!app.runUntil([this] { return app.topScreenAs<ZJChoicePayViewController>() != nullptr; }, 60))
        {
            return false;
        }
        ZJShopDelivery store;
        store.shop_id = 12;
        store.shopName = "望京店";
        store.address = "朝阳区望京街 10 号";
        app.topScreenAs<ZJChoicePayViewController>()->getDelegate()->onChoicePayFinish(1, 0, store);
        app.navigation()->popViewControllerAnimated(false);
        const bool back = app.runUntil([this] { return app.topScreen() == m_pForm; }, 60);
        app.settle(5);
        return back;
    }

    // ----------------------------------------------------- the evaluation

    ZJEvaluateGoodsViewController* m_pEvaluation = nullptr;

    bool openEvaluation()
    {
        ZJOrderListData orders;
        const std::string text = Json::writeString(Json::StreamWriterBuilder(),
                                                   OrderReplies::orderList({OrderReplies::sampleOrder(9500, 4, 1)}));
        parseOrderListData(text.c_str(), &orders);
        m_pEvaluation = new ZJEvaluateGoodsViewController();
        m_pEvaluation->setOrderData(orders.orderList.at(0));
        return push(m_pEvaluation);
    }

    // ------------------------------------------------------ the points code

    std::string m_sCode;

    // The code is scanned from the home tab.
    bool openHome()
    {
        m_sCode = getPartnerBaseUrl() + "/jf/scan.htm?code=KNOWN1";
        backToTabs();
        app.tabBar()->selectViewControllerAtIndex(0);
        app.settle(5);
        return app.topScreen() != nullptr && isVisibleInWindow(home()->getView());
    }


    // ------------------------------------------------------ the new address

    ZJAddressNewAndEditViewController* m_pEditor = nullptr;

    bool openEditor()
    {
        m_pEditor = new ZJAddressNewAndEditViewController();
        m_pEditor->setAddressMode(1);
        if (!push(m_pEditor))
        {
            return false;
        }
        m_pEditor->getNameField()->setText("李雷");
        m_pEditor->getMobileField()->setText("13912345678");
        m_pEditor->getDetailField()->setText("科技园 8 栋");
        m_pEditor->onChoiceAddressFinish(10, 20, 30, 40, 50, "广东省深圳市南山区粤海街道科技园社区");
        return true;
    }

    bool tapSave()
    {
        CALabel* save = findViewByLabelText(m_pEditor->getView(), "保存");
        if (save == nullptr)
        {
            return false;
        }
        tap(app, save);
        return true;
    }

    OnceChange change(Change which)
    {
        const std::vector<OnceChange> all = {
            {ZJRequestAddOrder, "库存不足",
             TestServer::Reply::json(ReplyBuildersCart::addOrderReply(9001, "201512120001", 12.5f)),
             [this] { return openForm(); },
             [this] {
                 tap(app, m_pForm->getSubmitButton());
                 return true;
             },
             [this] { return m_pForm->getView(); }, [this] { return hubShown(m_pForm->getHub()); },
             [this] {
                 return app.runUntil(
                     [this] { return app.topScreenAs<ZJSubmitOrderSuccessViewController>() != nullptr; }, 120);
             }},
            {ZJRequestSaveEvaluates, "该订单已评价",
             TestServer::Reply::json(OrderReplies::command("y")), [this] { return openEvaluation(); },
             [this] {
                 tap(app, m_pEvaluation->getSubmitButton());
                 return true;
             },
             [this] { return m_pEvaluation->getView(); }, [this] { return hubShown(m_pEvaluation->getHub()); },
             [this] {
                 // Its toast, then the screen goes.
                 return app.runUntil([this] { return app.countScreens<ZJEvaluateGoodsViewController>() == 0; },
                                     180);
             }},
            {ZJRequestScanCreditExchange, "积分码无效",
             TestServer::Reply::json(HomeReplies::refusal("y", "")), [this] { return openHome(); },
             [this] { return scanFromButton(app, home()->getScanButton(), m_sCode); },
             [this] { return home()->getView(); }, [] { return false; },
             [this] { return app.runUntil([this] { return toastIn(home()->getView(), "积分成功!"); }, 60); }},
            {ZJRequestAddPostAddress, "地址数量已达上限",
             TestServer::Reply::json(MineReplies::command()), [this] { return openEditor(); },
             [this] { return tapSave(); }, [this] { return m_pEditor->getView(); },
             [this] { return hubShown(m_pEditor->getHub()); },
             [this] {
                 return app.runUntil(
                     [this] {
                         return app.countScreens<ZJAddressNewAndEditViewController>() == 0 &&
                                toastIn(app.navigation()->getView(), "添加成功!");
                     },
                     120);
             }},
        };
        return all.at(static_cast<std::size_t>(which));
    }

    static bool toastIn(CAView* view, const std::string& text) { return toastText(view) == text; }
};

TEST_P(OnceChangeOutcome, IsToldAndMayBeAskedAgain)
{
    const OnceChange change = this->change(GetParam().change);
    const KnownAnswer::Way way = GetParam().way;
    ASSERT_TRUE(app.bootSignedIn());
    ASSERT_TRUE(change.open());
    CAViewController* screen = app.topScreen();
    const std::size_t before = app.requestsOf(change.kind).size();
    KnownAnswer answer(app, way, change.kind, change.refusal);
    const std::size_t reaching = answer.reaching();
    ASSERT_TRUE(change.ask());
    ASSERT_TRUE(answer.handled(before));
    ASSERT_TRUE(app.runUntil([&] { return !change.busy(); }, 60));

    // Told why, on the screen that asked, and nothing else: no notice that
    // it may have been made.
    EXPECT_EQ(toastText(change.toldOn()), answer.told());
    EXPECT_EQ(toastsIn().size(), 1u);
    EXPECT_EQ(findViewByClass<CAAlertView>(app.window()), nullptr);
    EXPECT_EQ(app.topScreen(), screen);
    if (GetParam().change == Change::Order && way == KnownAnswer::Unreachable)
    {
        app.expectScreen("fill_order_shop_unreachable");
    }

    // Asked again: it goes to the shop, which takes it now.
    ASSERT_TRUE(waitForNoToast(app));
    answer.mend(change.taken);
    ASSERT_TRUE(change.ask());
    EXPECT_TRUE(app.runUntil(
        [&] { return app.requestsOf(change.kind).size() == before + reaching + 1 && app.requestsIdle(); }, 120));
    EXPECT_TRUE(change.showsTaken());
    EXPECT_EQ(findViewByClass<CAAlertView>(app.window()), nullptr);
    EXPECT_EQ(app.requestsOf(change.kind).size(), before + reaching + 1);
}

std::vector<Row> rows()
{
    std::vector<Row> all;
    for (Change change : {Change::Order, Change::Evaluation, Change::PointsCode, Change::NewAddress})
    {
        for (KnownAnswer::Way way : KnownAnswer::ways())
        {
            all.push_back({change, way});
        }
    }
    return all;
}

std::string nameOf(const Row& row)
{
    static const char* const changes[] = {"Order", "Evaluation", "PointsCode", "NewAddress"};
    static const char* const ways[] = {"Unreachable", "RefusedWith409", "RefusedWith500", "RefusedWithOtherTypes"};
    return std::string(changes[static_cast<int>(row.change)]) + "_" + ways[row.way];
}

void PrintTo(const Row& row, std::ostream* out)
{
    *out << nameOf(row);
}

std::string rowName(const ::testing::TestParamInfo<Row>& info)
{
    return nameOf(info.param);
}

INSTANTIATE_TEST_SUITE_P(Changes, OnceChangeOutcome, ::testing::ValuesIn(rows()), rowName);

// A load the shop refuses under an error status is a refusal as every
// other: its text is shown, never the failed network's, whatever the
// screen reads its record with.
TEST(LoadRefusedUnderAnErrorStatus, ShowsTheRefusal)
{
    struct Load
    {
        const char* name;
        ZJRequestType kind;
        std::function<CAViewController*()> make;
    };
    const std::vector<Load> loads = {
        {"the goods page", ZJRequestGoodsDetail,
         [] {
             ZJGoodsDetailViewController* page = new ZJGoodsDetailViewController();
             page->setGoodsId("101");
             return page;
         }},
        {"the order list", ZJRequestGetOrderList,
         [] {
             ZJMyOrderListViewController* list = new ZJMyOrderListViewController();
             list->setOrderType(0);
             return list;
         }},
        {"the address list", ZJRequestGetPostAddress, [] { return new ZJAddressManagerViewController(); }},
    };
    ScreenApp app;
    ASSERT_TRUE(app.bootSignedIn());
    for (const Load& load : loads)
    {
        SCOPED_TRACE(load.name);
        ASSERT_TRUE(waitForNoToast(app));
        app.shop().on(load.kind, TestServer::Reply::json(R"({"errorCode":"n","errorText":"系统维护中"})", 500));
        const std::size_t before = app.requestsOf(load.kind).size();
        CAViewController* screen = load.make();
        ASSERT_TRUE(app.push(screen));
        screen->release();
        ASSERT_TRUE(app.runUntil(
            [&] { return app.requestsOf(load.kind).size() > before && app.requestsIdle(); }, 120));
        app.settle(5);
        EXPECT_EQ(toastText(), "系统维护中");
        EXPECT_EQ(toastsIn().size(), 1u);
        app.navigation()->popToRootViewControllerAnimated(false);
        app.settle(5);
    }
}

} // namespace
} // namespace TestKit
} // namespace CAKit

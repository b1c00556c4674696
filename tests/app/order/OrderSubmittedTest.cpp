// The order-submitted page: what it shows for each payment, the pay button
// from one cent on and its width, "立即支付" handing the cashier desk its
// values, and the three ways off the page (left button, orders button, back
// key), each ending on the mine tab with the list of all orders on top and
// nothing of checkout left.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "app/cart/ZJCashierDeskViewController.h"
#include "app/goods/ZJGoodsDetailViewController.h"
#include "app/order/ZJSubmitOrderSuccessViewController.h"
#include "app/shell/startup/ZJMainTabBar.h"
#include "app/shell/widgets/ZJNavigationBar.h"
#include "tests/app/order/OrderScreenTest.h"

using namespace OrderTests;

namespace {

class OrderSubmitted : public OrderScreenTest
{
protected:
    // The page as the fill-order screen pushes it, over a goods page (the
    // checkout it leaves behind).
    ZJSubmitOrderSuccessViewController* open(int paymentType, const std::string& amount,
                                             const std::string& orderNum = "201512120001")
    {
        EXPECT_TRUE(app.bootSignedIn());
        pushScreen(new ZJGoodsDetailViewController());
        ZJSubmitOrderSuccessViewController* page = new ZJSubmitOrderSuccessViewController();
        page->setOrderNum(orderNum);
        page->setPayAmount(amount);
        page->setOrderId("9001");
        page->setPaymentType(paymentType);
        return pushScreen(page);
    }

    bool shows(CAView* root, const std::string& text) { return findViewByLabelText(root, text) != nullptr; }
};

} // namespace

TEST_F(OrderSubmitted, CashOnDeliveryShowsEverythingButThePayButton)
{
    ZJSubmitOrderSuccessViewController* page = open(2, "189.50");
    CAView* view = page->getView();
    EXPECT_EQ(findViewByClass<ZJNavigationBar>(view)->getTitleLabel()->getText(), "订单已提交");
    for (const char* text : {"订单提交成功", "请于2小时内完成支付, 否则订单将被取消。", "订单编号：201512120001",
                             "订单实付：¥189.50"})
    {
        EXPECT_TRUE(shows(view, text)) << text;
    }
    EXPECT_EQ(page->getPayButton(), nullptr);
    EXPECT_EQ(findViewByLabelText(view, "立即支付"), nullptr);
    // The icon and the title form one centred group at the top.
    CALabel* title = findViewByLabelText(view, "订单提交成功");
    const float left = title->getFrame().origin.x - 100;
    EXPECT_NEAR(left + (title->getFrame().getMaxX() - left) / 2, 320, 1.0);
    EXPECT_FLOAT_EQ(title->getFrame().origin.y, 188);
    CALabel* number = findViewByLabelText(view, "订单编号：201512120001");
    EXPECT_NEAR(centerInWindow(number).x, 320, 0.5);
    EXPECT_FLOAT_EQ(findViewByLabelText(view, "订单实付：¥189.50")->getFrame().origin.x, number->getFrame().origin.x);
    EXPECT_FLOAT_EQ(findViewByLabelText(view, "订单实付：¥189.50")->getFrame().origin.y,
                    number->getFrame().origin.y + 60);
}

// Online payment: a pay button from one cent on, 300 wide or as wide as the
// order number, never wider than the page less 48.
TEST_F(OrderSubmitted, PayButtonFromOneCentOnItsWidthFollowsTheNumber)
{
    struct PayCase
    {
        const char* amount;
        const char* orderNum;
        bool button;
        float width;  // 0: the order number label's width
    };
    const PayCase cases[] = {
        {"0.00", "1", false, 0},
        {"0.01", "1", true, 300},
        {"0.02", "1", true, 300},
        {"12.50", "201512120001", true, 0},
        {"12.50", "201512120001201512120001", true, 592},
        {"", "1", false, 0},
        {"abc", "1", false, 0},
    };
    for (const PayCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.amount) + " " + c.orderNum);
        ZJSubmitOrderSuccessViewController* page = open(1, c.amount, c.orderNum);
        CAButton* pay = page->getPayButton();
        ASSERT_EQ(pay != nullptr, c.button);
        if (pay == nullptr)
        {
            continue;
        }
        EXPECT_EQ(titleOf(pay), "立即支付");
        CALabel* number = findViewByLabelText(page->getView(), std::string("订单编号：") + c.orderNum);
        ASSERT_NE(number, nullptr);
        const float width = c.width > 0 ? c.width : number->getFrame().size.width;
        EXPECT_FLOAT_EQ(pay->getFrame().size.width, width);
        EXPECT_FLOAT_EQ(pay->getFrame().size.height, 80);
        EXPECT_NEAR(centerInWindow(pay).x, 320, 0.5);
        EXPECT_FLOAT_EQ(pay->getFrame().origin.y, number->getFrame().origin.y + 160);
    }
}

TEST_F(OrderSubmitted, PayNowHandsTheDeskItsValues)
{
    ZJSubmitOrderSuccessViewController* page = open(1, "189.50");
    ASSERT_NE(page->getPayButton(), nullptr);
    app.expectScreen("order_submitted");
    tap(app, page->getPayButton());
    ASSERT_TRUE(app.runUntil([&] { return app.topScreenAs<ZJCashierDeskViewController>() != nullptr; }, 60));
    ZJCashierDeskViewController* desk = app.topScreenAs<ZJCashierDeskViewController>();
    EXPECT_EQ(desk->getPayAmount(), "189.50");
    EXPECT_EQ(desk->getOrderNum(), "201512120001");
    EXPECT_EQ(desk->getOrderId(), "9001");
    // The page stays beneath the desk.
    EXPECT_EQ(app.countScreens<ZJSubmitOrderSuccessViewController>(), 1);
}

TEST_F(OrderSubmitted, EveryWayOffLeadsToAllOrdersOnTheMineTab)
{
    struct WayCase
    {
        const char* name;
        std::function<void(ScreenApp&, ZJSubmitOrderSuccessViewController*)> leave;
    };
    const WayCase ways[] = {
        {"left button",
         [](ScreenApp& app, ZJSubmitOrderSuccessViewController* page) {
             tap(app, findViewByClass<ZJNavigationBar>(page->getView())->getLeftButton());
         }},
        {"orders button", [](ScreenApp& app, ZJSubmitOrderSuccessViewController* page) {
             tap(app, page->getOrdersButton());
         }},
        {"back key", [](ScreenApp& app, ZJSubmitOrderSuccessViewController*) { app.pressBack(); }},
    };
    for (const WayCase& way : ways)
    {
        SCOPED_TRACE(way.name);
        ZJSubmitOrderSuccessViewController* page = open(1, "0.01");
        ASSERT_EQ(app.stackSize(), 3u);
        way.leave(app, page);
        ASSERT_TRUE(app.runUntil([&] { return app.topScreenAs<ZJMyOrderListViewController>() != nullptr; }, 30));
        ZJMyOrderListViewController* list = app.topScreenAs<ZJMyOrderListViewController>();
        EXPECT_EQ(app.stackSize(), 2u);
        EXPECT_EQ(list->getOrderType(), 0);
        EXPECT_EQ(app.tabBar()->getSelectedIndex(), 3);
        EXPECT_EQ(app.countScreens<ZJSubmitOrderSuccessViewController>(), 0);
        EXPECT_EQ(app.countScreens<ZJGoodsDetailViewController>(), 0);
        ASSERT_TRUE(waitForRequests(ZJRequestGetOrderList, 1));
        EXPECT_EQ(lastRequest(ZJRequestGetOrderList).field("type"), "0");
    }
}

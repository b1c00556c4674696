// The cashier desk and the payment glue: request 60, the hand-over to the
// payment clients, every outcome to its notice, success to the order list,
// and outcomes that arrive late, from a worker thread or after the desk.

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/cart/ZJCashierDeskViewController.h"
#include "app/order/ZJMyOrderListViewController.h"
#include "app/shell/platform/AliPayTool.h"
#include "app/shell/platform/WXApiManager.h"
#include "app/shell/platform/WechatPayTool.h"
#include "app/shell/platform/ZJAppToolManager.h"
#include "tests/app/cart/CartScreenTest.h"
#include "tests/support/TestKitPlatform.h"

using namespace CAKit;
using namespace CAKit::TestKit;
using namespace ReplyBuildersCart;

class CashierDesk : public CartScreenTest
{
protected:
    ZJCashierDeskViewController* open()
    {
        ZJCashierDeskViewController* desk = new ZJCashierDeskViewController();
        desk->setPayAmount("12.50");
        desk->setOrderNum("201512120001");
        desk->setOrderId("9001");
        EXPECT_TRUE(app.push(desk));
        desk->release();
        app.settle(10);
        return desk;
    }

    // Taps a pay way and waits for the reply of request 60.
    void payWith(ZJCashierDeskViewController* desk, unsigned int row)
    {
        const std::size_t before = app.requestsOf(ZJRequestCheckOrder).size();
        CATableViewCell* cell = desk->getTableView()->cellForRowAtIndexPath(0, row);
        ASSERT_NE(cell, nullptr);
        tap(app, cell);
        ASSERT_TRUE(app.runUntil([&] { return app.requestsOf(ZJRequestCheckOrder).size() == before + 1 &&
                                              !desk->getHub()->isVisible(); }, 120));
    }
};

TEST_F(CashierDesk, EachPayWayAsksTheServerAndHandsTheReplyToItsClient)
{
    ASSERT_TRUE(app.bootSignedIn());
    setWechatUsable(true);
    ZJCashierDeskViewController* desk = open();
    EXPECT_NE(findViewByLabelText(desk->getView(), "¥12.50"), nullptr);
    app.expectScreen("cashier_desk");

    // Alipay: the order string is the reply's text.
    app.shop().on(ZJRequestCheckOrder, TestServer::Reply::json(refusal("y", "partner=\"2088\"&sign=\"x\"")));
    payWith(desk, 0);
    TestServer::Request sent = app.requestsOf(ZJRequestCheckOrder).back().request;
    EXPECT_EQ(sent.field("orderId"), "9001");
    EXPECT_EQ(sent.field("memberId"), "M1");
    EXPECT_EQ(sent.field("token"), "T1");
    EXPECT_EQ(sent.field("payType"), "ali");
    ASSERT_EQ(alipayClientOrders().size(), 1u);
    EXPECT_EQ(alipayClientOrders()[0].orderString, "partner=\"2088\"&sign=\"x\"");
    EXPECT_EQ(alipayClientOrders()[0].fromScheme, "PLVOApp");
    EXPECT_EQ(ZJAppToolManager::getInstance()->getPayResultDelegate(), desk);

    // WeChat: the whole reply; the glue registers the server's app id and
    // sends the request's six fields.
    app.shop().on(ZJRequestCheckOrder, TestServer::Reply::json(wechatCheckOrderReply("wxshop01", "1500000000")));
    payWith(desk, 1);
    EXPECT_EQ(app.requestsOf(ZJRequestCheckOrder).back().request.field("payType"), "wechat");
    EXPECT_EQ(wechatRegisteredAppId(), "wxshop01");
    ASSERT_EQ(wechatPayRequests().size(), 1u);
    const ZJWechatPayRequest& request = wechatPayRequests()[0];
    EXPECT_EQ(request.partnerId, "1900");
    EXPECT_EQ(request.prepayId, "wx2017");
    EXPECT_EQ(request.nonceStr, "n0nce");
    EXPECT_EQ(request.package, "Sign=WXPay");
    EXPECT_EQ(request.sign, "C0FFEE");
    EXPECT_EQ(request.timeStamp, 1500000000u);

    // A refusal ("NOLOGIN" too) is a plain notice.
    app.shop().on(ZJRequestCheckOrder, TestServer::Reply::json(refusal("NOLOGIN", "订单已关闭")));
    payWith(desk, 0);
    EXPECT_TRUE(waitForToast(app, "订单已关闭"));
    EXPECT_EQ(app.topScreen(), desk);
    EXPECT_EQ(alipayClientOrders().size(), 1u);
}

TEST_F(CashierDesk, AReplyIsPaidWithThePayWayOfTheRequestItAnswers)
{
    ASSERT_TRUE(app.bootSignedIn());
    setWechatUsable(true);
    ZJCashierDeskViewController* desk = open();
    // Alipay asked first, its answer held; WeChat asked and answered
    // meanwhile; then the Alipay answer arrives after the choice moved on.
    app.shop().on(ZJRequestCheckOrder, TestServer::Reply::json(refusal("y", "partner=\"2088\"&sign=\"a\"")).hold());
    desk->didSelectRow(desk->getTableView(), 0, 0);
    ASSERT_TRUE(app.waitForHeld(1));
    app.shop().on(ZJRequestCheckOrder, TestServer::Reply::json(wechatCheckOrderReply("wxshop01", "1500000000")));
    desk->didSelectRow(desk->getTableView(), 0, 1);
    ASSERT_TRUE(app.runUntil([] { return wechatPayRequests().size() == 1; }, 120));
    EXPECT_EQ(desk->getSelectedPayType(), 1);
    app.shop().releaseHeld();
    ASSERT_TRUE(app.runUntil([] { return alipayClientOrders().size() == 1; }, 120));
    app.settle(5);
    EXPECT_EQ(alipayClientOrders()[0].orderString, "partner=\"2088\"&sign=\"a\"");
    EXPECT_EQ(wechatPayRequests().size(), 1u);
}

TEST_F(CashierDesk, WechatWithoutTheAppShowsANoticeAndPaysNothing)
{
    ASSERT_TRUE(app.bootSignedIn());
    ZJCashierDeskViewController* desk = open();
    app.shop().on(ZJRequestCheckOrder, TestServer::Reply::json(wechatCheckOrderReply("wxshop01", "1")));
    payWith(desk, 1);
    EXPECT_TRUE(waitForToast(app, "你未安装微信客户端"));
    EXPECT_EQ(currentToast()->getPosition(), 1);
    EXPECT_TRUE(wechatToolPayments().empty());
    EXPECT_TRUE(wechatPayRequests().empty());
}

TEST_F(CashierDesk, EveryOutcomeShowsItsNoticeAndKeepsTheDesk)
{
    ASSERT_TRUE(app.bootSignedIn());
    ZJCashierDeskViewController* desk = open();
    struct OutcomeCase {
        int payType;
        int code;
        const char* message;
        const char* notice;
    };
    const OutcomeCase cases[] = {
        {0, 2, "", "支付失败"},
        {0, -1, "x", "支付失败"},
        {1, -1, "签名错误", "签名错误"},
        {1, -1, "", ""},
        {1, -2, "x", "用户取消"},
        {1, -3, "支付参数出错", "未知错误"},
        {1, 5, "x", "未知错误"},
    };
    for (const OutcomeCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.payType) + "/" + std::to_string(c.code));
        waitForNoToast(app);
        desk->onPayResult(c.payType, c.code, c.message);
        EXPECT_EQ(currentToast(), nullptr) << "handled on a later frame";
        app.tick(2);
        ASSERT_NE(currentToast(), nullptr);
        EXPECT_EQ(toastText(), c.notice);
        EXPECT_EQ(app.topScreen(), desk);
    }
    std::string text;
    EXPECT_TRUE(ZJCashierDeskViewController::isPaid(0, 0, "", &text));
    EXPECT_TRUE(ZJCashierDeskViewController::isPaid(1, 0, "", &text));
}

TEST_F(CashierDesk, APaidOrderLeavesForTheOrderListOnTheMineTab)
{
    ASSERT_TRUE(app.bootSignedIn());
    setWechatUsable(true);
    ZJCashierDeskViewController* desk = open();
    app.shop().on(ZJRequestCheckOrder, TestServer::Reply::json(wechatCheckOrderReply("wxshop01", "1500000000")));
    payWith(desk, 1);
    // The WeChat app reports from a worker thread.
    std::thread worker([] { tellWechatPayResult(0, ""); });
    worker.join();
    ASSERT_TRUE(app.runUntil([this] { return app.topScreenAs<ZJMyOrderListViewController>() != nullptr; }, 30));
    EXPECT_EQ(app.stackSize(), 2u);
    EXPECT_EQ(app.tabBar()->getSelectedIndex(), 3);
    EXPECT_EQ(app.topScreenAs<ZJMyOrderListViewController>()->getOrderType(), 0);
    EXPECT_TRUE(waitForToast(app, "支付成功!"));
    EXPECT_EQ(currentToast()->getSuperview(), app.topScreen()->getView());
}

TEST_F(CashierDesk, AlipayResultsBecomeOneOutcomeEach)
{
    ASSERT_TRUE(app.bootSignedIn());
    PayResultRecorder results;
    struct AlipayCase {
        const char* name;
        const char* status;
        const char* result;  // null: no "result" entry
        int code;
    };
    const AlipayCase cases[] = {
        {"paid", "9000", "partner=\"1\"&success=\"true\"&sign=\"s\"", 0},
        {"a false flag", "9000", "success=\"false\"", 2},
        {"the last success piece decides", "9000", "success=\"true\"&success=\"false\"", 2},
        {"the last success piece decides too", "9000", "success=\"false\"&success=\"true\"", 0},
        {"no result", "9000", nullptr, 2},
        {"an empty result", "9000", "", 2},
        {"another status", "6001", "success=\"true\"", 2},
    };
    for (const AlipayCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ZJAlipayResult result;
        result["resultStatus"] = c.status;
        if (c.result != nullptr)
        {
            result["result"] = c.result;
        }
        EXPECT_EQ(AliPayTool::resultCode(result), c.code);
        ZJAppToolManager::getInstance()->pay(0, "order-text");
        tellAlipayResult(result);
        const std::size_t before = results.results.size();
        app.tick(1);
        app.tick(1);
        ASSERT_EQ(results.results.size(), before + 1);
        EXPECT_EQ(results.results.back().payType, 0);
        EXPECT_EQ(results.results.back().code, c.code);
        EXPECT_EQ(results.results.back().message, "");
    }
    // A null order string is neither sent nor reported.
    AliPayTool().paywithAlipayOrderId(nullptr);
    app.tick(2);
    EXPECT_EQ(results.results.size(), 7u);
    EXPECT_EQ(alipayClientOrders().size(), 7u);
}

TEST_F(CashierDesk, WechatParametersMissingAreReportedOnceAndNothingIsSent)
{
    ASSERT_TRUE(app.bootSignedIn());
    PayResultRecorder results;
    setWechatUsable(true);
    ::testing::internal::CaptureStdout();
    WechatPayTool().paywithWechatpayAppId("wxa1", "p", "pre", "n", "pkg", "sign", 0);
    WechatPayTool().paywithWechatpayAppId("wxa1", nullptr, "pre", "n", "pkg", "sign", 5);
    // Present but empty texts with a time stamp are sent as they are.
    WechatPayTool().paywithWechatpayAppId("wxa1", "", "", "", "", "", 7);
    app.tick(2);
    const std::string log = ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(results.results.size(), 2u);
    for (const PayResult& r : results.results)
    {
        EXPECT_EQ(r.payType, 1);
        EXPECT_EQ(r.code, -3);
        EXPECT_EQ(r.message, "支付参数出错");
    }
    ASSERT_EQ(wechatPayRequests().size(), 1u);
    EXPECT_EQ(wechatPayRequests()[0].timeStamp, 7u);
    EXPECT_EQ(wechatPayRequests()[0].partnerId, "");
    // The log names what is missing, never a value.
    EXPECT_NE(log.find("timestamp"), std::string::npos);
    EXPECT_NE(log.find("partnerid"), std::string::npos);
    for (const char* value : {"wxa1", "pre", "pkg", "sign\"", "sign,"})
    {
        EXPECT_EQ(log.find(std::string("(") + value), std::string::npos) << value;
    }
    EXPECT_EQ(log.find("wxa1"), std::string::npos);
}

TEST_F(CashierDesk, OutcomesReachOnlyAShownLivingDesk)
{
    ASSERT_TRUE(app.bootSignedIn());
    ZJCashierDeskViewController* desk = open();
    // From a worker thread: handled on the main thread, on a later frame.
    ZJAppToolManager::getInstance()->setPayResultDelegate(desk);
    std::thread worker([] { WXApiManager::sharedManager()->onPayResponse(-2, ""); });
    worker.join();
    EXPECT_EQ(currentToast(), nullptr);
    app.tick(1);
    app.tick(1);
    EXPECT_TRUE(waitForToast(app, "用户取消"));

    // Covered by another screen: dropped, also when the desk shows again.
    waitForNoToast(app);
    CAViewController* cover = new CAViewController();
    ASSERT_TRUE(app.push(cover));
    cover->release();
    WXApiManager::sharedManager()->onPayResponse(-2, "");
    app.tick(3);
    app.navigation()->popViewControllerAnimated(false);
    app.settle(10);
    EXPECT_EQ(app.topScreen(), desk);
    EXPECT_EQ(currentToast(), nullptr);

    // Gone: the bridge forgets it, and a late outcome reaches nothing.
    app.navigation()->popViewControllerAnimated(false);
    app.settle(10);
    EXPECT_EQ(ZJAppToolManager::getInstance()->getPayResultDelegate(), nullptr);
    WXApiManager::sharedManager()->onPayResponse(0, "");
    app.tick(3);
    EXPECT_EQ(app.stackSize(), 1u);
    EXPECT_EQ(currentToast(), nullptr);
}

// The stand-ins for the WeChat and Alipay clients and the open-URL hand-over:
// outcomes told from any thread arrive once on the main thread, WeChat's by
// opening the app with its URL; URLs that are no client's change nothing;
// the window host ends every payment as cancelled; a reset drops outcomes
// still on their way.

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/shell/platform/ZJAlipayClient.h"
#include "app/shell/platform/ZJPlatformHost.h"
#include "app/shell/platform/ZJWechatClient.h"
#include "app/shell/platform/ZJOpenURLHandler.h"
#include "tests/support/TestKitApp.h"
#include "tests/support/TestKitPlatform.h"

using namespace CAKit;
using namespace CAKit::TestKit;

namespace {

class ZJPlatformClientsTest : public testing::Test
{
protected:
    // A fatal assertion in SetUp ends the test before its body runs, so no case below runs against
    // an app that failed to start; TearDown still runs and finishes it.
    void SetUp() override { ASSERT_TRUE(app.start()); }
    void TearDown() override { app.finish(); }

    // An Alipay payment whose results the test collects.
    void payWithAlipay(const std::string& order)
    {
        // Every payment here uses the scheme "zjmall", which the oldest-payment test reads back
        // from getOrders. The order is captured by value, so each result is stored with the order
        // it ended, even when it arrives after later payments were opened.
        ZJAlipayClient::getInstance()->payOrder(order, "zjmall",
                                                [this, order](const ZJAlipayResult& result) {
                                                    alipayResults.push_back(std::make_pair(order, result));
                                                });
    }

    // Declared before app, so it is constructed before the app and destroyed after it.
    PlatformLayers layers;
    HeadlessApp app;
    // Filled only by payWithAlipay's completions, in the order they run. Tests read that order to
    // tell which payment each result ended.
    std::vector<std::pair<std::string, ZJAlipayResult>> alipayResults;
};

TEST_F(ZJPlatformClientsTest, WechatOutcomesReturnThroughTheAppsUrl)
{
    ZJWechatClient* wechat = ZJWechatClient::getInstance();
    ZJWechatPayRequest request;
    request.prepayId = "wx2017";
    EXPECT_FALSE(wechat->sendPayRequest(request)) << "no app id registered";
    ASSERT_TRUE(wechat->registerApp("wxa1b2"));
    // Registering is not enough: the request is still refused until setWechatInstalled marks the
    // app as present.
    EXPECT_FALSE(wechat->sendPayRequest(request)) << "the app is not installed";
    setWechatInstalled(true);
    EXPECT_TRUE(wechat->sendPayRequest(request));
    // The count is three, so getPayRequests records every call, including the two refused ones.
    EXPECT_EQ(wechat->getPayRequests().size(), 3u);

    struct Case
    {
        int code;
        std::string text;
    };
    // One empty text, one non-ASCII text, and one holding "&", "=", "%" and "+". All of them must
    // come back whole after the trip through the app's URL.
    const Case cases[] = {{0, ""}, {-2, "用户取消"}, {-1, "a&b=c %d+e"}};
    for (const Case& c : cases)
    {
        // Each outcome is told from its own thread and joined before the next, which fixes the
        // order the loop below checks.
        std::thread worker([&c] { tellWechatPayResult(c.code, c.text); });
        worker.join();
    }
    EXPECT_TRUE(wechatReceived().empty()) << "only on the main thread";
    // A single tick delivers all three queued outcomes.
    app.tick();
    ASSERT_EQ(wechatReceived().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(wechatReceived()[i].first, cases[i].code);
        EXPECT_EQ(wechatReceived()[i].second, cases[i].text);
        // rfind with start 0 can only match at position 0, so the check passes only when the
        // handled URL begins with the registered id followed by "://pay/".
        EXPECT_EQ(wechat->getHandledUrls()[i].rfind("wxa1b2://pay/", 0), 0u) << wechat->getHandledUrls()[i];
    }
    // The id appears in every handled URL, yet no log line may contain it.
    for (const std::string& line : wechatLog())
    {
        EXPECT_EQ(line.find("wxa1b2"), std::string::npos) << "the app id is never logged: " << line;
    }
}

TEST_F(ZJPlatformClientsTest, AnOutcomeWithoutARegisteredAppIdIsDropped)
{
    // No registerApp call comes before this in the test.
    tellWechatPayResult(0, "");
    app.tick();
    EXPECT_TRUE(wechatReceived().empty());
    // The outcome is dropped before any URL is built, so none is handled either.
    EXPECT_TRUE(ZJWechatClient::getInstance()->getHandledUrls().empty());
    ASSERT_FALSE(wechatLog().empty());
    EXPECT_EQ(wechatLog().back(), "pay response dropped: no app id");
}

TEST_F(ZJPlatformClientsTest, AlipayResultsEndTheOldestOpenPaymentOnce)
{
    payWithAlipay("order-1");
    payWithAlipay("order-2");
    // The first result ends order-1 and the second ends order-2, so results end open payments
    // oldest first. The third result finds none open.
    std::thread worker([] {
        tellAlipayResult(alipayResult("9000", true));
        tellAlipayResult(alipayResult("4000", false));
        tellAlipayResult(alipayResult("9000", true));  // no payment left open
    });
    worker.join();
    // Results told off the main thread wait for a tick.
    EXPECT_TRUE(alipayResults.empty());
    app.tick();
    ASSERT_EQ(alipayResults.size(), 2u);
    EXPECT_EQ(alipayResults[0].first, "order-1");
    EXPECT_EQ(alipayResults[0].second.at("resultStatus"), "9000");
    EXPECT_EQ(alipayResults[1].first, "order-2");
    EXPECT_EQ(alipayResults[1].second.at("resultStatus"), "4000");
    EXPECT_EQ(ZJAlipayClient::getInstance()->getOpenPaymentCount(), 0u);
    EXPECT_EQ(alipayLog().back(), "result dropped: no open payment");
    // Ended orders stay in getOrders; only the open count falls to zero.
    ASSERT_EQ(ZJAlipayClient::getInstance()->getOrders().size(), 2u);
    EXPECT_EQ(ZJAlipayClient::getInstance()->getOrders()[1].fromScheme, "zjmall");
}

TEST_F(ZJPlatformClientsTest, OpenUrlHandsEveryUrlToBothClients)
{
    // Registered so that the one pay URL carrying this id counts as a response.
    ZJWechatClient::getInstance()->registerApp("wxa1b2");
    struct Case
    {
        std::string url;
        bool wechatAnswer;      // handleOpenURL's answer
        int wechatResponses;    // responses the receiver got from it
        bool alipayResult;      // Alipay's completion ran
    };
    // Only the pay path under the registered id gives ZJWechatClient a response; its oauth path
    // and another id do not. Only the safepay URL carries a payment result. The empty URL and the
    // app's own page link are neither.
    const Case cases[] = {
        {"zjmall://goods/12", false, 0, false},
        {"", false, 0, false},
        {"wxa1b2://pay/?returnKey=&ret=-2", true, 1, false},
        {"wxa1b2://oauth?code=1", false, 0, false},
        {"wxother://pay/?ret=0", false, 0, false},
        {"zjmall://safepay/?resultStatus=9000&memo=ok", false, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.url);
        // Counts are taken before each case, so each case checks only its own increments. openURL
        // gives every URL, matching or not, once to each client.
        const std::size_t handledBefore = ZJWechatClient::getInstance()->getHandledUrls().size();
        const std::size_t processedBefore = ZJAlipayClient::getInstance()->getProcessedUrls().size();
        const std::size_t receivedBefore = wechatReceived().size();
        EXPECT_TRUE(ZJOpenURLHandler::openURL(c.url)) << "the app always takes the URL";
        EXPECT_EQ(ZJWechatClient::getInstance()->getHandledUrls().size(), handledBefore + 1);
        EXPECT_EQ(ZJAlipayClient::getInstance()->getProcessedUrls().size(), processedBefore + 1);
        EXPECT_EQ(wechatReceived().size(), receivedBefore + c.wechatResponses);

        // The older entry asks WeChat only and answers what it answers.
        EXPECT_EQ(ZJOpenURLHandler::handleOpenURL(c.url), c.wechatAnswer);
        // handleOpenURL leaves the ZJAlipayClient count where openURL left it.
        EXPECT_EQ(ZJAlipayClient::getInstance()->getProcessedUrls().size(), processedBefore + 1);

        bool completed = false;
        ZJAlipayResult seen;
        // Called directly, the completion runs before the call returns, as the check on completed
        // right after shows. The return value tells whether it ran.
        EXPECT_EQ(ZJAlipayClient::getInstance()->processOrderWithPaymentResult(
                      c.url, [&](const ZJAlipayResult& result) { completed = true; seen = result; }),
                  c.alipayResult);
        EXPECT_EQ(completed, c.alipayResult);
        if (c.alipayResult)
        {
            // Each query field of the result URL lands in the result under its own name.
            EXPECT_EQ(seen.at("resultStatus"), "9000");
            EXPECT_EQ(seen.at("memo"), "ok");
        }
    }
}

TEST_F(ZJPlatformClientsTest, TheWindowHostEndsEveryPaymentAsCancelled)
{
    ZJPlatformHost::setWindowHost(true);
    // Output printed during these calls is captured and discarded by the GetCapturedStdout call
    // below, so it stays out of the test's log.
    testing::internal::CaptureStdout();
    payWithAlipay("order-w");
    ZJWechatClient::getInstance()->registerApp("wxa1b2");
    // A default request with no prepay id still ends, as cancelled.
    ZJWechatClient::getInstance()->sendPayRequest(ZJWechatPayRequest());
    // One tick ends both payments.
    app.tick();
    testing::internal::GetCapturedStdout();

    ASSERT_EQ(alipayResults.size(), 1u);
    // The window host ends the payment with this status, not with the success status seen in other
    // tests.
    EXPECT_EQ(alipayResults[0].second.at("resultStatus"), "6001");
    ASSERT_EQ(wechatReceived().size(), 1u);
    EXPECT_EQ(wechatReceived()[0].first, ZJWechatClient::kErrUserCancel);
    // Five more ticks deliver nothing more: each payment ended once.
    app.tick(5);
    EXPECT_EQ(alipayResults.size(), 1u);
    EXPECT_EQ(wechatReceived().size(), 1u);
}

TEST_F(ZJPlatformClientsTest, AResetDropsOutcomesStillOnTheirWay)
{
    ZJWechatClient::getInstance()->registerApp("wxa1b2");
    payWithAlipay("order-r");
    // Both outcomes are told but, with no tick yet, are still on their way when the reset comes.
    tellAlipayResult(alipayResult("9000", true));
    tellWechatPayResult(0, "");
    resetPlatformLayers();
    ZJWechatClient::getInstance()->registerApp("wxa1b2");
    // Opened after the reset, this is the only payment the result told earlier could have ended,
    // yet it stays open.
    payWithAlipay("order-after");
    app.tick();
    EXPECT_TRUE(alipayResults.empty());
    EXPECT_TRUE(wechatReceived().empty());
    // Only order-after is open. order-r went with the reset, and the earlier result never reached
    // order-after.
    EXPECT_EQ(ZJAlipayClient::getInstance()->getOpenPaymentCount(), 1u);
}

} // namespace

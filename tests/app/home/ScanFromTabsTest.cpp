// Codes scanned from the home and category tabs, through the scanner: each
// kind of text to the page it opens, and the points exchange with its
// request and its replies (a code whose answer is lost is never sent
// again, from either tab).

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/drawing/CALabel.h"
#include "CAKit/widgets/CAAlertView.h"
#include "CAKit/widgets/CAButton.h"
#include "app/account/ZJLoginViewController.h"
#include "app/account/ZJSignInViewController.h"
#include "app/common/ZJScanUrl.h"
#include "app/goods/ZJGoodsDetailViewController.h"
#include "app/home/ZJCategoryViewController.h"
#include "app/home/ZJHomeLinks.h"
#include "app/home/ZJHomeViewController.h"
#include "app/mine/ZJMyPointsViewController.h"
#include "app/model/ZJMemberData.h"
#include "app/shell/platform/ZJAppToolManager.h"
#include "app/shell/scanner/ZJScanResultViewController.h"
#include "app/shell/widgets/ZJSessionWebViewController.h"
#include "tests/app/home/HomeScreenTest.h"
#include "tests/support/LostAnswer.h"
#include "tests/support/ReplyBuildersHome.h"
#include "tests/support/TestKitScanner.h"
#include "tests/support/TestKitShell.h"

using namespace CAKit;
using namespace CAKit::TestKit;
using namespace HomeReplies;

namespace HomeTests {
namespace {

class ScanFromTabsTest : public HomeScreenTest
{
protected:
    // The tab's scan button and what the tab is as a screen.
    CAButton* scanButtonOf(unsigned int tab)
    {
        return tab == 0 ? home()->getScanButton() : category()->getScanButton();
    }
    CAViewController* tabScreen(unsigned int tab)
    {
        return tab == 0 ? static_cast<CAViewController*>(home()) : static_cast<CAViewController*>(category());
    }

    // Taps the tab's scan button, shows the code to the camera and waits
    // for the scanner to go and the text to be handled.
    bool scanFrom(unsigned int tab, const std::string& text)
    {
        return scanFromButton(app, scanButtonOf(tab), text) && (app.settle(5), true);
    }

    // The notice of an exchange whose outcome is not known, on the window;
    // null when none shows.
    CAAlertView* noticeShown()
    {
        CAAlertView* alert = findViewByClass<CAAlertView>(app.window());
        return alert != nullptr && alert->getMessageLabel()->getText() == ZJHomeLinks::kPointsUnknownText ? alert
                                                                                                          : nullptr;
    }

    // Presses the notice's one button ("查看溪贝") and waits for the points
    // page.
    bool pressNotice()
    {
        CAAlertView* alert = noticeShown();
        if (alert == nullptr || alert->getButtons().size() != 1 ||
            alert->getButton(0)->getTitleForState(CAControlStateNormal) != "查看溪贝")
        {
            return false;
        }
        app.settle(15);
        tap(app, alert->getButton(0));
        return app.runUntil([&] { return app.topScreenAs<ZJMyPointsViewController>() != nullptr; }, 60) &&
               app.runUntil([&] { return findViewByClass<CAAlertView>(app.window()) == nullptr; }, 60);
    }
};

TEST_F(ScanFromTabsTest, EachKindOfTextOpensItsPageFromBothTabs)
{
    struct Case {
        const char* name;
        std::string text;
        std::function<void(CAViewController*)> check;
    };
    ASSERT_TRUE(bootHome());
    const std::string partnerCode = getPartnerBaseUrl() + "/jf/scan.htm?code=ABC123";
    auto scanResult = [](const std::string& text) {
        return [text](CAViewController* s) {
            ZJScanResultViewController* page = dynamic_cast<ZJScanResultViewController*>(s);
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->getScanResult(), text);
        };
    };
    auto webPage = [](const std::string& url) {
        return [url](CAViewController* s) {
            ZJSessionWebViewController* page = dynamic_cast<ZJSessionWebViewController*>(s);
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->getUrl(), url);
        };
    };
    const std::vector<Case> cases = {
        {"a plain number", "6901234567892", scanResult("6901234567892")},
        {"a text holding a web address further on", "javascript:x//http://a.example.com/",
         scanResult("javascript:x//http://a.example.com/")},
        {"a web page", "http://shop.example.com/page.htm", webPage("http://shop.example.com/page.htm")},
        {"a web page with its scheme in capitals", "HTTP://shop.example.com/go?to=http://x.example.com/",
         webPage("HTTP://shop.example.com/go?to=http://x.example.com/")},
        {"a capital scheme alone is no web link", "HTTPS://SHOP.EXAMPLE.COM/P", scanResult("HTTPS://SHOP.EXAMPLE.COM/P")},
        {"a goods page", "http://shop.example.com/appDetail/detail.htm?goodsId=1001&from=qr",
         [](CAViewController* s) {
             ZJGoodsDetailViewController* goods = dynamic_cast<ZJGoodsDetailViewController*>(s);
             ASSERT_NE(goods, nullptr);
             EXPECT_EQ(goods->getGoodsId(), "1001");
         }},
        {"a registration page", "http://shop.example.com/memberRegister/toRegisterPage.htm?refereeNum=R7",
         [](CAViewController* s) {
             ZJSignInViewController* signIn = dynamic_cast<ZJSignInViewController*>(s);
             ASSERT_NE(signIn, nullptr);
             EXPECT_EQ(signIn->getRefereeNum(), "R7");
         }},
        {"a points code for a visitor", partnerCode,
         [this](CAViewController* s) {
             ZJLoginViewController* login = dynamic_cast<ZJLoginViewController*>(s);
             ASSERT_NE(login, nullptr);
             EXPECT_TRUE(toastIn(login->getView(), "你未登录!!!"));
         }},
    };
    // Every case from the home tab; the category tab shares the handling,
    // so a few from there.
    const std::vector<std::pair<unsigned int, std::vector<std::size_t>>> runs = {
        {0u, {0, 1, 2, 3, 4, 5, 6, 7}},
        {1u, {1, 5, 7}},
    };
    for (const auto& run : runs)
    {
        const unsigned int tab = run.first;
        selectTab(tab);
        for (std::size_t index : run.second)
        {
            const Case& c = cases.at(index);
            SCOPED_TRACE(testing::Message() << "tab " << tab << ": " << c.name);
            ASSERT_TRUE(scanFrom(tab, c.text));
            ASSERT_EQ(app.stackSize(), 2u);
            c.check(app.topScreen());
            backToTabs();
        }
    }
    // The scans were handed to the tab that opened the scanner.
    EXPECT_EQ(home()->getScanText(), partnerCode);
    EXPECT_EQ(category()->getScanText(), partnerCode);
    EXPECT_EQ(ZJAppToolManager::getInstance()->getBarCodeDelegate(),
              static_cast<ZJBarCodeManagerDelegate*>(category()));
    EXPECT_TRUE(app.requestsOf(ZJRequestScanCreditExchange).empty());
}

TEST_F(ScanFromTabsTest, APointsCodeIsExchangedForAMember)
{
    struct Case {
        const char* name;
        unsigned int tab;
        TestServer::Reply reply;
        // The toast on the tab; null for the login screen's case and for an
        // outcome not known (the notice instead).
        const char* toast;
        bool unknown;
    };
    const std::vector<Case> cases = {
        {"accepted", 0, TestServer::Reply::json(refusal("y", "")), "积分成功!", false},
        {"accepted on the category tab", 1, TestServer::Reply::json(refusal("y", "")), "积分成功!", false},
        {"refused", 1, TestServer::Reply::json(refusal("n", "积分码已使用")), "积分码已使用", false},
        {"refused with blanks", 0, TestServer::Reply::json(refusal("n", "   ")), "网络请求超时!", false},
        {"a failed transfer", 0, TestServer::Reply::text("boom", 500), nullptr, true},
        {"an empty body", 0, TestServer::Reply::empty(200), nullptr, true},
        {"an expired login", 1, TestServer::Reply::json(refusal("NOLOGIN", "请重新登录")), nullptr, false},
    };
    ASSERT_TRUE(bootHome(true));
    int serial = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A code of its own: one whose outcome was not known is not sent
        // again.
        const std::string hideCode = "ABC" + std::to_string(++serial);
        const std::string code = getPartnerBaseUrl() + "/jf/scan.htm?code=" + hideCode;
        ASSERT_TRUE(waitForNoToast(app));
        selectTab(c.tab);
        app.shop().on(ZJRequestScanCreditExchange, c.reply);
        const std::size_t before = app.requestsOf(ZJRequestScanCreditExchange).size();
        ASSERT_TRUE(scanFrom(c.tab, code));
        ASSERT_TRUE(app.runUntil([&] { return app.requestsOf(ZJRequestScanCreditExchange).size() == before + 1; }));
        const TestServer::Request sent = app.requestsOf(ZJRequestScanCreditExchange).back().request;
        EXPECT_EQ(sent.method, "POST");
        EXPECT_EQ(sent.field("memberId"), "M1");
        EXPECT_EQ(sent.field("token"), "T1");
        EXPECT_EQ(sent.field("hideCode"), hideCode);
        EXPECT_EQ(sent.form.size(), 3u);
        app.settle(10);

        if (c.unknown)
        {
            // Never "网络请求超时!": the code may have been credited.
            EXPECT_EQ(toastsIn().size(), 0u) << toastText();
            ASSERT_NE(noticeShown(), nullptr);
            ASSERT_TRUE(pressNotice());
            ASSERT_NE(app.topScreenAs<ZJMyPointsViewController>(), nullptr);
            backToTabs();
            continue;
        }

        if (c.toast == nullptr)
        {
            // Signed out once, one login screen with the server's text.
            ASSERT_EQ(app.stackSize(), 2u);
            ZJLoginViewController* login = app.topScreenAs<ZJLoginViewController>();
            ASSERT_NE(login, nullptr);
            EXPECT_TRUE(toastIn(login->getView(), "请重新登录"));
            EXPECT_EQ(g_memberData.memberId, "");
            continue;
        }
        EXPECT_EQ(app.stackSize(), 1u);
        if (std::string(c.toast).empty())
        {
            EXPECT_EQ(toastsIn().size(), 0u);
        }
        else
        {
            EXPECT_TRUE(toastIn(tabScreen(c.tab)->getView(), c.toast));
            EXPECT_EQ(toastsIn().size(), 1u);
        }
        EXPECT_EQ(g_memberData.memberId, "M1");
    }
}

// A points code whose answer is lost after the shop may have credited it
// (the connection reset, the client's time limit, a body that does not
// read) is never sent again: a second exchange would be refused as if
// nothing had been credited. The member is told that the points may have come and where to
// see them; scanned again, from either tab, the code sends nothing and the
// notice says the same. A readable refusal is a known outcome: the code
// goes again when scanned again. Another code goes as ever. (An answer that
// comes while the tab is not shown is read as it shows again: the table of
// ChangeSentOnceTest.)
TEST_F(ScanFromTabsTest, APointsCodeWhoseAnswerIsLostIsNeverSentAgain)
{
    struct Case {
        const char* name;
        unsigned int tab;
        TestServer::Reply reply;
        LostAnswer::Way loss;
        const char* refused;
    };
    const std::vector<Case> cases = {
        {"a reset after the shop took it", 0, TestServer::Reply::connectionReset(), LostAnswer::Reply, nullptr},
        {"the client's time limit", 1, TestServer::Reply::json(refusal("y", "")).hold(), LostAnswer::TimeLimit, nullptr},
        {"a body that does not read", 1, TestServer::Reply::invalidJson(), LostAnswer::Reply, nullptr},
        {"a readable refusal", 0, TestServer::Reply::json(refusal("n", "积分码无效")), LostAnswer::Reply, "积分码无效"},
    };
    ASSERT_TRUE(bootHome(true));
    int serial = 0;
    bool shot = false;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string code = getPartnerBaseUrl() + "/jf/scan.htm?code=LOST" + std::to_string(++serial);
        ASSERT_TRUE(waitForNoToast(app));
        selectTab(c.tab);
        app.shop().on(ZJRequestScanCreditExchange, c.reply);
        const std::size_t before = app.requestsOf(ZJRequestScanCreditExchange).size();
        LostAnswer answer(app, c.loss);
        ASSERT_TRUE(scanFrom(c.tab, code));
        ASSERT_TRUE(app.runUntil([&] { return app.requestsOf(ZJRequestScanCreditExchange).size() == before + 1; }));
        ASSERT_TRUE(answer.play([&] { EXPECT_EQ(noticeShown(), nullptr) << "told only where it shows"; }));
        ASSERT_TRUE(app.runUntil([&] { return app.requestsIdle(); }, 120));
        app.settle(10);

        if (c.refused != nullptr)
        {
            EXPECT_TRUE(toastIn(tabScreen(c.tab)->getView(), c.refused));
            EXPECT_EQ(noticeShown(), nullptr);
            ASSERT_TRUE(waitForNoToast(app));
            selectTab(1 - c.tab);
            ASSERT_TRUE(scanFrom(1 - c.tab, code));
            EXPECT_TRUE(
                app.runUntil([&] { return app.requestsOf(ZJRequestScanCreditExchange).size() == before + 2; }));
            ASSERT_TRUE(app.runUntil([&] { return app.requestsIdle(); }, 120));
            app.settle(10);
            continue;
        }

        EXPECT_EQ(toastsIn().size(), 0u) << toastText();
        ASSERT_NE(noticeShown(), nullptr);
        if (!shot)
        {
            // The notice's panel: the carousel beneath moves on.
            ScreenCompare panel;
            panel.region = DRect(120, 390, 400, 360);
            app.expectScreen("scan_points_outcome_unknown", panel);
            shot = true;
        }
        ASSERT_TRUE(pressNotice());
        backToTabs();

        // Scanned again, from the tab that sent it and from the other one:
        // nothing goes, and the notice says the same.
        for (unsigned int tab : {c.tab, 1 - c.tab})
        {
            SCOPED_TRACE(tab == c.tab ? "again from the same tab" : "again from the other tab");
            selectTab(tab);
            ASSERT_TRUE(scanFrom(tab, code));
            app.settle(10);
            EXPECT_EQ(app.requestsOf(ZJRequestScanCreditExchange).size(), before + 1);
            ASSERT_NE(noticeShown(), nullptr);
            EXPECT_EQ(findAllViewsByClass<CAAlertView>(app.window()).size(), 1u);
            ASSERT_TRUE(pressNotice());
            backToTabs();
        }
        app.shop().releaseHeld();
    }

    // Another code goes as ever.
    app.shop().on(ZJRequestScanCreditExchange, TestServer::Reply::json(refusal("y", "")));
    const std::size_t before = app.requestsOf(ZJRequestScanCreditExchange).size();
    selectTab(0);
    ASSERT_TRUE(scanFrom(0, getPartnerBaseUrl() + "/jf/scan.htm?code=FRESH"));
    ASSERT_TRUE(app.runUntil([&] { return app.requestsOf(ZJRequestScanCreditExchange).size() == before + 1; }));
    ASSERT_TRUE(app.runUntil([&] { return toastIn(home()->getView(), "积分成功!"); }, 30));
}

} // namespace
} // namespace HomeTests

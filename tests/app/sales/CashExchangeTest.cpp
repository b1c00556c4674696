// Cash withdrawal and points exchange: the amount typed in the input dialog
// against the earnings and the minimum (compared by value however many
// digits; any all-zero amount is empty), the checks of the buttons in their
// order, the bodies sent after the confirmation, the success toast over the
// sales home that loads again, and every way the loads can fail.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/drawing/CALabel.h"
#include "CAKit/widgets/CAAlertView.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CATextField.h"
#include "app/account/ZJLoginViewController.h"
#include "app/common/ZJMemberStore.h"
#include "app/sales/ZJMySalesViewController.h"
#include "app/sales/ZJSalesExchangeCashViewController.h"
#include "app/sales/ZJSalesExchangeJFViewController.h"
#include "app/shell/widgets/ZJDialogView.h"
#include "tests/app/sales/SalesScreenTest.h"

using namespace CAKit;
using namespace CAKit::TestKit;
using namespace SalesReplies;
using SalesTests::SalesScreenTest;

namespace {

// Twenty nines lie above the largest 64-bit unsigned value, so this amount is refused only if it
// is weighed by its digits and not through a parsed integer.
const char* const kTwentyDigits = "99999999999999999999";

class CashExchangeTest : public SalesScreenTest
{
protected:
    void SetUp() override
    {
        SalesScreenTest::SetUp();
        // Every screen opened here loads earnings 350, ratio 2 and minimum 100. The cash form
        // shows them as "350", "1 : 2" and a placeholder naming 100, and every verdict in the
        // amount table rests on these numbers.
        app.shop().on(ZJRequestGetShopJf, TestServer::Reply::json(shopJf(350, "2", "100")));
    }

    template <class T>
    T* openLoaded()
    {
        // Counting before the screen opens means a load from an earlier screen in the same test
        // cannot satisfy the wait; settle then lets the reply reach the labels before the caller
        // reads them.
        const std::size_t before = requestCount(ZJRequestGetShopJf);
        T* screen = open(new T());
        EXPECT_TRUE(waitForRequests(ZJRequestGetShopJf, before + 1));
        settle();
        return screen;
    }
};

// An amount typed in the dialog, and what comes of it.
struct AmountCase
{
    const char* name;
    const char* typed;
    const char* cashToast;      // "" accepted into the field
    const char* exchangeToast;  // the exchange has no minimum
};

// Rows run in order, and a refused row leaves the field as the last accepted row set it, so moving
// a row changes what the field check expects. Against 350 earnings and minimum 100, "0350" passes
// as 350, and "000000000000000000351" fails as 351.
const AmountCase kAmounts[] = {
    {"letters", "12a", "含有非法字符!", "含有非法字符!"},
    {"a sign", "-5", "含有非法字符!", "含有非法字符!"},
    {"zero", "0", "数量为空!", "数量为空!"},
    {"two zeros", "00", "数量为空!", "数量为空!"},
    {"zeros", "0000", "数量为空!", "数量为空!"},
    {"above the earnings", "351", "大于现有收益!", "大于现有收益!"},
    {"twenty digits", kTwentyDigits, "大于现有收益!", "大于现有收益!"},
    {"zeros then above", "000000000000000000351", "大于现有收益!", "大于现有收益!"},
    {"below the minimum", "50", "数量大于100才可兑换!", ""},
    {"the minimum", "100", "", ""},
    {"the earnings", "350", "", ""},
    {"the earnings with a zero before", "0350", "", ""},
};

} // namespace

TEST_F(CashExchangeTest, TheCashAmountIsCheckedByValueInTheDialog)
{
    ZJSalesExchangeCashViewController* cash = openLoaded<ZJSalesExchangeCashViewController>();
    EXPECT_EQ(cash->getEarningsLabel()->getText(), "350");
    EXPECT_EQ(cash->getRatioLabel()->getText(), "1 : 2");
    EXPECT_EQ(cash->getAccountTypeLabel()->getText(), "支付宝");
    EXPECT_EQ(cash->getAmountField()->getPlaceHolder(), "大于100才可兑换");

    // Holds the text of the last accepted amount; it starts empty because the refused rows before
    // the first accepted one must leave the field untouched.
    std::string field;
    for (const AmountCase& c : kAmounts)
    {
        SCOPED_TRACE(c.name);
        // As used here, enter confirms the typed text in the dialog and yields the toast that was
        // raised, empty when none.
        EXPECT_EQ(enter(cash->getRowButton(3), cash->getDialog(), c.typed), c.cashToast);
        // An empty verdict means the amount was taken, so the field must now hold exactly the
        // typed text, leading zeros included.
        if (*c.cashToast == '\0')
        {
            field = c.typed;
        }
        EXPECT_EQ(cash->getAmountField()->getText(), field);
    }
    // The dialog carried the row's question and what the field held.
    tap(app, cash->getRowButton(3));
    EXPECT_EQ(cash->getDialog()->getTextTag(), "exchangenum");
    EXPECT_EQ(cash->getDialog()->getTextField()->getText(), field);
    EXPECT_EQ(cash->getDialog()->getTitleLabel()->getText(), "填写兑换数量");
    tap(app, cash->getDialog()->getCancelButton());
    // The account type row asks nothing.
    tap(app, cash->getRowButton(2));
    EXPECT_FALSE(cash->getDialog()->isVisible());
    app.expectScreen("sales_cash");
}

TEST_F(CashExchangeTest, TheExchangeAmountIsCheckedByValueInTheDialog)
{
    ZJSalesExchangeJFViewController* exchange = openLoaded<ZJSalesExchangeJFViewController>();
    EXPECT_EQ(exchange->getEarningsLabel()->getText(), "350");
    EXPECT_EQ(exchange->getRatioLabel()->getText(), "1 : 1");
    std::string field;
    for (const AmountCase& c : kAmounts)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(enter(exchange->getAmountRowButton(), exchange->getDialog(), c.typed), c.exchangeToast);
        if (*c.exchangeToast == '\0')
        {
            field = c.typed;
        }
        EXPECT_EQ(exchange->getAmountField()->getText(), field);
    }
    app.expectScreen("sales_exchange");
}

TEST_F(CashExchangeTest, TheCashButtonsCheckInOrderConfirmAndSendTheForm)
{
    ZJSalesExchangeCashViewController* cash = openLoaded<ZJSalesExchangeCashViewController>();
    ZJDialogView* dialog = cash->getDialog();
    // Each press stops at the first missing field, in the order amount, account, name, so the form
    // is filled one field at a time to reach each toast in turn.
    EXPECT_EQ(press(cash->getSubmitButton()), "请填写数量!");
    EXPECT_EQ(enter(cash->getRowButton(3), dialog, "120"), "");
    // The bar button runs the same checks as the submit button and, with an amount in, reaches the
    // account check.
    EXPECT_EQ(press(cash->getBarButton()), "账号为空!");
    // Spaces and an at sign are kept as typed, as the field checks and the sent body's account
    // show.
    EXPECT_EQ(enter(cash->getRowButton(4), dialog, "pay me@example.com"), "");
    EXPECT_EQ(press(cash->getSubmitButton()), "姓名为空!");
    EXPECT_EQ(enter(cash->getRowButton(5), dialog, "张 三"), "");
    EXPECT_EQ(cash->getAccountField()->getText(), "pay me@example.com");
    EXPECT_EQ(cash->getNameField()->getText(), "张 三");

    // Cancelled: nothing sent, everything kept.
    EXPECT_EQ(press(cash->getSubmitButton()), "");
    ASSERT_NE(shownAlert(), nullptr);
    EXPECT_EQ(shownAlert()->getMessageLabel()->getText(), "是否确认提现?");
    // Answer 0 cancels and answer 1 confirms, as the rest of the file uses them; cancelling sends
    // nothing and keeps the fields for the next try.
    answerAlert(0);
    EXPECT_EQ(requestCount(ZJRequestCashApply), 0u);
    EXPECT_EQ(cash->getAmountField()->getText(), "120");

    // Refused by the server: its text, the screen stays.
    app.shop().on(ZJRequestCashApply, TestServer::Reply::json(command("n", "余额不足")));
    press(cash->getBarButton());
    answerAlert(1);
    ASSERT_TRUE(waitForRequests(ZJRequestCashApply, 1));
    EXPECT_TRUE(waitForToast(app, "余额不足", 120));
    settle();
    EXPECT_EQ(app.topScreen(), cash);
    EXPECT_FALSE(cash->getHub()->isVisible());
    // The body carries the member and token beside the amount, name and account exactly as typed.
    const TestServer::Request sent = lastRequest(ZJRequestCashApply);
    EXPECT_EQ(sent.field("memberId"), "M1");
    EXPECT_EQ(sent.field("token"), "T1");
    EXPECT_EQ(sent.field("count"), "120");
    EXPECT_EQ(sent.field("accountType"), "1");
    EXPECT_EQ(sent.field("accoutName"), "张 三");
    EXPECT_EQ(sent.field("account"), "pay me@example.com");

    // Signed out meanwhile: nothing is asked.
    clearMemberData();
    EXPECT_EQ(press(cash->getSubmitButton()), "你未登录!!!");
    EXPECT_EQ(shownAlert(), nullptr);
}

TEST_F(CashExchangeTest, TheExchangeButtonChecksConfirmsAndSendsTheAmount)
{
    ZJSalesExchangeJFViewController* exchange = openLoaded<ZJSalesExchangeJFViewController>();
    EXPECT_EQ(press(exchange->getExchangeButton()), "请填写数量!");
    // "0350" is accepted as 350 but sent as typed, as the body's count shows.
    EXPECT_EQ(enter(exchange->getAmountRowButton(), exchange->getDialog(), "0350"), "");
    // A status 500 reply ends in the network failure toast, and the form stays on top.
    app.shop().on(ZJRequestExchange, TestServer::Reply::text("boom", 500));
    EXPECT_EQ(press(exchange->getExchangeButton()), "");
    EXPECT_EQ(shownAlert()->getMessageLabel()->getText(), "是否确认兑换?");
    answerAlert(1);
    ASSERT_TRUE(waitForRequests(ZJRequestExchange, 1));
    EXPECT_TRUE(waitForToast(app, "网络请求超时!", 120));
    settle();
    const TestServer::Request sent = lastRequest(ZJRequestExchange);
    EXPECT_EQ(sent.field("count"), "0350");
    EXPECT_EQ(sent.field("memberId"), "M1");
    EXPECT_EQ(sent.field("token"), "T1");
    EXPECT_EQ(app.topScreen(), exchange);
}

TEST_F(CashExchangeTest, SuccessClosesTheScreenWithItsToastOverTheReloadingHome)
{
    app.shop().on(ZJRequestGetShopJfInfo, TestServer::Reply::json(salesInfo({350, 1200, 21, 8, 1})));
    ZJMySalesViewController* home = open(new ZJMySalesViewController());
    ASSERT_TRUE(waitForRequests(ZJRequestGetShopJfInfo, 1));
    settle();

    struct Case
    {
        const char* name;
        int button;
        ZJRequestType request;
        const char* toast;
        std::function<void(CAViewController*)> fill;
    };
    // Both cases run in order against one home, and request counts are never reset between them.
    const Case cases[] = {
        {"cash", 2, ZJRequestCashApply, "提现成功!",
         [this](CAViewController* screen) {
             auto* cash = dynamic_cast<ZJSalesExchangeCashViewController*>(screen);
             ASSERT_NE(cash, nullptr);
             enter(cash->getRowButton(3), cash->getDialog(), "200");
             enter(cash->getRowButton(4), cash->getDialog(), "13800000000");
             enter(cash->getRowButton(5), cash->getDialog(), "李四");
             press(cash->getSubmitButton());
         }},
        {"points", 1, ZJRequestExchange, "兑换成功!",
         [this](CAViewController* screen) {
             auto* exchange = dynamic_cast<ZJSalesExchangeJFViewController*>(screen);
             ASSERT_NE(exchange, nullptr);
             enter(exchange->getAmountRowButton(), exchange->getDialog(), "200");
             press(exchange->getExchangeButton());
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        tap(app, home->getBottomButton(c.button));
        ASSERT_TRUE(app.runUntil([&] { return app.topScreen() != home; }, 10));
        CAViewController* screen = app.topScreen();
        ASSERT_TRUE(waitForTop(screen));
        // The form's earnings load is counted across cases: the cash case makes the first load, so
        // it waits for 1, and the points case makes the second, so it waits for 2. Reordering the
        // cases breaks this.
        ASSERT_TRUE(waitForRequests(ZJRequestGetShopJf, c.button == 2 ? 1 : 2));
        settle();
        c.fill(screen);
        // Counted after the form is filled and before the success answer, so the wait below sees
        // only the reload that returning home causes.
        const std::size_t homeLoads = requestCount(ZJRequestGetShopJfInfo);
        app.shop().on(c.request, TestServer::Reply::json(command("y")));
        answerAlert(1);
        ASSERT_TRUE(waitForRequests(c.request, 1));
        // A success reply closes the form and brings the home back on top.
        ASSERT_TRUE(app.runUntil([&] { return app.topScreen() == home; }));
        ASSERT_NE(currentToast(), nullptr);
        EXPECT_EQ(toastText(), c.toast);
        // The toast hangs on the navigation view, not on the closed form's view, so it stays
        // visible over the home.
        EXPECT_EQ(currentToast()->getSuperview(), app.navigation()->getView());
        // The home comes back and loads its figures again.
        EXPECT_TRUE(waitForRequests(ZJRequestGetShopJfInfo, homeLoads + 1));
        settle();
        // Removing the toast keeps the next case's toast check from reading this one.
        takeToast();
    }
}

TEST_F(CashExchangeTest, EveryFailureOfTheLoadKeepsTheStartingFigures)
{
    // Each failure case boots a fresh signed-in app, so a login screen left by an earlier case is
    // not counted again.
    for (const SalesTests::FailureCase& c : SalesTests::failureCases())
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(app.bootSignedIn());
        app.shop().on(ZJRequestGetShopJf, c.reply());
        ZJSalesExchangeCashViewController* cash = open(new ZJSalesExchangeCashViewController());
        ASSERT_TRUE(waitForRequests(ZJRequestGetShopJf, 1));
        // An empty toast marks a failure that shows none.
        if (*c.toast != '\0')
        {
            EXPECT_TRUE(waitForToast(app, c.toast, 120));
        }
        settle();
        EXPECT_FALSE(cash->getHub()->isVisible());
        // After any failure the form keeps its starting figures: earnings 0 and ratio 1 : 1.
        EXPECT_EQ(cash->getEarningsLabel()->getText(), "0");
        EXPECT_EQ(cash->getRatioLabel()->getText(), "1 : 1");
        // Only the failure cases marked for login leave a login screen pushed.
        EXPECT_EQ(app.countScreens<ZJLoginViewController>(), c.login ? 1 : 0);
        if (!c.login)
        {
            // Nothing known of the earnings: any amount is too much.
            EXPECT_EQ(enter(cash->getRowButton(3), cash->getDialog(), "1"), "大于现有收益!");
        }
    }
}

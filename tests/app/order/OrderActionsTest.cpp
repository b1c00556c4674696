// The order actions, the same on the order list's rows and on the order
// detail's bottom bar: the three that ask first (cancel, confirm receipt,
// delete) with their alerts, requests and replies, and the three hand-offs
// (pay, track, evaluate). Each case runs on both screens.

#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "app/account/ZJLoginViewController.h"
#include "app/cart/ZJCashierDeskViewController.h"
#include "app/common/ZJMemberStore.h"
#include "app/model/ZJMemberData.h"
#include "app/order/ZJEvaluateGoodsViewController.h"
#include "app/order/ZJOrderTrackViewController.h"
#include "tests/app/order/OrderScreenTest.h"

using namespace OrderTests;
using OrderReplies::Order;
using OrderReplies::sampleOrder;

namespace {

// Each parameterised case runs once per surface: List opens the order list with the order under
// test in row 0 and a second order (76) after it, while Detail opens that one order's detail
// screen.
enum class Surface { List, Detail };

// Gives the readable surface name used both by PrintTo and by the test-name generators; the names
// must stay alphanumeric to be valid gtest test names.
const char* surfaceName(Surface surface)
{
    return surface == Surface::List ? "List" : "Detail";
}

// What follows a confirmed action's reply.
enum class Effect {
    Nothing,   // no request or no change
    Reloaded,  // the screen asks for its order(s) again (the action was
               // taken, or the shop may or may not have taken it)
    Deleted,   // "订单删除成功!" and the order gone (the detail leaves)
    Login,     // the shell's expired-login path
};

// One row of the confirm table. status chooses which buttons the sample order shows, rightButton
// which of them is tapped, question the alert text expected, answer the alert button pressed, kind
// and reply what the shop is set to answer, and toast and effect what the screen must show
// afterwards.
struct ConfirmCase
{
    const char* name;
    int status;
    // On the list this picks the row's right or left button; on the detail, true means the first
    // action button and false the second.
    bool rightButton;
    const char* question;
    ZJRequestType kind;
    // Only "确定" sends the request, and only when signOutFirst is false: "取消" and a sign-out made
    // while the alert shows both leave the request unsent.
    const char* answer;
    // The reply is built by calling this after the screen is open, so each run registers a fresh
    // reply.
    std::function<TestServer::Reply()> reply;
    const char* toast;  // null: no toast
    Effect effect;
    // When true, member data is cleared after the alert appears and before it is answered.
    bool signOutFirst = false;
};

// gtest calls these overloads to print a parameter in failure messages, instead of dumping its
// bytes.
void PrintTo(const ConfirmCase& c, std::ostream* os)
{
    *os << c.name;
}

void PrintTo(Surface surface, std::ostream* os)
{
    *os << surfaceName(surface);
}

// Wraps OrderReplies::command as a JSON reply; text defaults to empty for the plain "y" success
// code.
TestServer::Reply commandReply(const char* code, const char* text = "")
{
    return TestServer::Reply::json(OrderReplies::command(code, text));
}

// Twelve rows times two surfaces make 24 tests. A 500 on cancel reloads without a toast, while the
// same failure on receipt shows "网络请求超时!". A refusal whose text is only blanks shows that same
// timeout text and does not reload.
const ConfirmCase kConfirmCases[] = {
    {"CancelConfirmed", 1, false, "是否取消此订单?", ZJRequestCancelOrder, "确定", [] { return commandReply("y"); },
     nullptr, Effect::Reloaded},
    {"CancelDeclined", 1, false, "是否取消此订单?", ZJRequestCancelOrder, "取消", [] { return commandReply("y"); },
     nullptr, Effect::Nothing},
    {"CancelFailedTransferIsSilent", 1, false, "是否取消此订单?", ZJRequestCancelOrder, "确定",
     [] { return TestServer::Reply::text("boom", 500); }, nullptr, Effect::Reloaded},
    {"CancelExpiredLogin", 1, false, "是否取消此订单?", ZJRequestCancelOrder, "确定",
     [] { return commandReply("NOLOGIN", "请重新登录"); }, "请重新登录", Effect::Login},
    {"ReceiptConfirmed", 3, true, "是否确认收货?", ZJRequestSaveReceipt, "确定", [] { return commandReply("y"); },
     nullptr, Effect::Reloaded},
    {"ReceiptFailedTransfer", 3, true, "是否确认收货?", ZJRequestSaveReceipt, "确定",
     [] { return TestServer::Reply::text("boom", 500); }, "网络请求超时!", Effect::Reloaded},
    {"ReceiptEmptyBody", 3, true, "是否确认收货?", ZJRequestSaveReceipt, "确定",
     [] { return TestServer::Reply::empty(200); }, nullptr, Effect::Reloaded},
    {"DeleteNotJson", 6, true, "是否删除此订单?", ZJRequestDelOrder, "确定",
     [] { return TestServer::Reply::invalidJson(); }, "网络请求超时!", Effect::Reloaded},
    {"ReceiptSignedOutMeanwhile", 3, true, "是否确认收货?", ZJRequestSaveReceipt, "确定",
     [] { return commandReply("y"); }, "你未登录!!!", Effect::Nothing, true},
    {"DeleteConfirmed", 5, true, "是否删除此订单?", ZJRequestDelOrder, "确定", [] { return commandReply("y"); },
     "订单删除成功!", Effect::Deleted},
    {"DeleteRefused", 6, true, "是否删除此订单?", ZJRequestDelOrder, "确定",
     [] { return commandReply("E", "订单不可删除"); }, "订单不可删除", Effect::Nothing},
    {"CancelRefusedWithBlanks", 1, false, "是否取消此订单?", ZJRequestCancelOrder, "确定",
     [] { return commandReply("E", "   "); }, "网络请求超时!", Effect::Nothing},
};

// The screen under test with its one order (id 77) loaded.
class ActionTest : public OrderScreenTest
{
protected:
    // The list also serves order 76, so a delete of 77 must leave exactly 76 behind.
    static constexpr int kOrderId = 77;

    // Sets exactly one of list or detail. button() and loads() branch on list != nullptr, so open
    // must run before either of them.
    CAViewController* open(Surface surface, const Order& order)
    {
        EXPECT_TRUE(app.bootSignedIn());
        if (surface == Surface::List)
        {
            serveOrders({order, sampleOrder(76, 2, 0)});
            list = openList();
            return list;
        }
        serveDetail(OrderReplies::sampleDetail(order));
        detail = openDetail(order.orderId);
        return detail;
    }

    // The order's button: on the list the row of the order, on the detail
    // the bottom bar.
    CAButton* button(bool right)
    {
        if (list != nullptr)
        {
            // cellOf can return null if the row is not built yet; button() then returns null and
            // the caller's ASSERT_NE stops the test.
            ZJOrderCell* cell = cellOf(list, 0);
            return cell == nullptr ? nullptr : (right ? cell->getRightButton() : cell->getLeftButton());
        }
        return right ? detail->getFirstActionButton() : detail->getSecondActionButton();
    }

    // How often the screen has asked for its data.
    std::size_t loads() const
    {
        // requestsOf is reached through a non-const reference, while loads() itself stays const.
        ScreenApp& kit = const_cast<ScreenApp&>(app);
        // Counts list loads on the list surface and single-order loads on the detail surface.
        return kit.requestsOf(list != nullptr ? ZJRequestGetOrderList : ZJRequestGetOrder).size();
    }

    ZJMyOrderListViewController* list = nullptr;
    ZJMyOrderDetailViewController* detail = nullptr;
};

class ConfirmAction : public ActionTest, public ::testing::WithParamInterface<std::tuple<Surface, ConfirmCase>>
{
};

TEST_P(ConfirmAction, AlertRequestAndReply)
{
    const Surface surface = std::get<0>(GetParam());
    const ConfirmCase& c = std::get<1>(GetParam());
    CAViewController* screen = open(surface, sampleOrder(kOrderId, c.status, 1));
    ASSERT_NE(screen, nullptr);
    // The reply is registered after open, so the screen's own first load is not affected by it.
    app.shop().on(c.kind, c.reply());
    // Taken after open, so this baseline counts only loads caused by the action itself.
    const std::size_t loadsBefore = loads();
    const unsigned int stackBefore = app.stackSize();

    CAButton* pressed = button(c.rightButton);
    ASSERT_NE(pressed, nullptr);
    ASSERT_TRUE(pressed->isVisible());
    tap(app, pressed);
    ASSERT_TRUE(app.runUntil([&] { return shownAlert() != nullptr; }, 30));
    EXPECT_NE(findViewByLabelText(shownAlert(), "提示"), nullptr);
    EXPECT_NE(findViewByLabelText(shownAlert(), c.question), nullptr);
    if (list != nullptr)
    {
        // The list remembers which order's alert is open; later tests rely on this when alerts
        // overlap.
        EXPECT_EQ(list->getActionOrderId(), kOrderId);
    }
    if (c.signOutFirst)
    {
        clearMemberData();
    }
    ASSERT_TRUE(answerAlert(c.answer));

    // For example, CancelDeclined answers "取消", so sent is false; ReceiptSignedOutMeanwhile
    // answers "确定" but signs out first, so sent is also false.
    const bool sent = std::string(c.answer) == "确定" && !c.signOutFirst;
    if (sent)
    {
        ASSERT_TRUE(waitForRequests(c.kind, 1));
        const TestServer::Request request = lastRequest(c.kind);
        // The request's fields arrive in alphabetical order, with exactly these three names.
        EXPECT_EQ(fieldOrder(request), "memberId,orderId,token");
        EXPECT_EQ(request.field("memberId"), "M1");
        EXPECT_EQ(request.field("orderId"), std::to_string(kOrderId));
        EXPECT_EQ(request.field("token"), "T1");
    }
    // Settling and then running to idle lets replies, reloads and toasts finish before anything is
    // checked.
    app.settle(3);
    ASSERT_TRUE(runToIdle());
    if (!sent)
    {
        // An unsent action must leave no request of its kind at all, not even a late one.
        EXPECT_TRUE(app.requestsOf(c.kind).empty());
    }

    if (c.toast != nullptr)
    {
        ASSERT_NE(currentToast(), nullptr);
        EXPECT_EQ(toastText(), c.toast);
    }
    else
    {
        EXPECT_EQ(currentToast(), nullptr) << toastText();
    }
    // After a delete on the detail, the detail has left the stack, so its hub is not read.
    ZJProgressHub* hub = list != nullptr ? list->getHub() : (c.effect == Effect::Deleted ? nullptr : detail->getHub());
    if (hub != nullptr)
    {
        EXPECT_FALSE(hub->isVisible());
    }

    switch (c.effect)
    {
    case Effect::Nothing:
        // Nothing: no extra load, the same stack depth, and on the list both orders are still
        // present.
        EXPECT_EQ(loads(), loadsBefore);
        EXPECT_EQ(app.stackSize(), stackBefore);
        if (list != nullptr)
        {
            EXPECT_EQ(list->getOrderListData().orderList.size(), 2u);
        }
        break;
    case Effect::Reloaded:
        // Reloaded: exactly one extra load, and the screen stays where it was.
        EXPECT_EQ(loads(), loadsBefore + 1);
        EXPECT_EQ(app.stackSize(), stackBefore);
        break;
    case Effect::Deleted:
        if (list != nullptr)
        {
            // On the list a delete removes the row locally: order 76 is left, one section remains,
            // the toast sits over the list, and no reload happens.
            ASSERT_EQ(list->getOrderListData().orderList.size(), 1u);
            EXPECT_EQ(list->getOrderListData().orderList[0].orderId, 76);
            EXPECT_EQ(list->numberOfSections(list->getTableView()), 1u);
            EXPECT_EQ(currentToast()->getSuperview(), list->getView());
            EXPECT_EQ(loads(), loadsBefore);
        }
        else
        {
            // The detail has left; the text stays over the screen beneath.
            EXPECT_EQ(app.stackSize(), stackBefore - 1);
            // No detail screen is left anywhere in the stack.
            EXPECT_EQ(app.countScreens<ZJMyOrderDetailViewController>(), 0);
            EXPECT_EQ(currentToast()->getSuperview(), app.navigation()->getView());
        }
        break;
    case Effect::Login:
        // The expired-login path puts exactly one login screen on top, clears the member id, and
        // shows its toast over that login screen.
        EXPECT_EQ(app.countScreens<ZJLoginViewController>(), 1);
        EXPECT_NE(app.topScreenAs<ZJLoginViewController>(), nullptr);
        EXPECT_TRUE(g_memberData.memberId.empty());
        EXPECT_EQ(currentToast()->getSuperview(), app.topScreen()->getView());
        break;
    }
}

// Test names come out as, for example, "List_CancelConfirmed" or "Detail_DeleteRefused".
INSTANTIATE_TEST_SUITE_P(Orders, ConfirmAction,
                         ::testing::Combine(::testing::Values(Surface::List, Surface::Detail),
                                            ::testing::ValuesIn(kConfirmCases)),
                         [](const ::testing::TestParamInfo<ConfirmAction::ParamType>& info) {
                             return std::string(surfaceName(std::get<0>(info.param))) + "_" +
                                    std::get<1>(info.param).name;
                         });

// The hand-offs: each opens its screen with the values of the order.
struct HandOffCase
{
    const char* name;
    int status;
    bool rightButton;
    // Runs once the new screen has been pushed; it gets the order the screen was opened with, so
    // it can compare values.
    std::function<void(ScreenApp&, const Order&)> check;
};

// Status and side pick the button: 1 right pays; 2 right, 3 left and 4 left track; 4 right
// evaluates.
const HandOffCase kHandOffCases[] = {
    {"PayOpensTheCashierDesk", 1, true,
     [](ScreenApp& app, const Order& order) {
         ZJCashierDeskViewController* desk = app.topScreenAs<ZJCashierDeskViewController>();
         ASSERT_NE(desk, nullptr);
         // The test sets finalMoney to 12.5, and the cashier desk shows it with two decimals.
         EXPECT_EQ(desk->getPayAmount(), "12.50");
         EXPECT_EQ(desk->getOrderNum(), order.orderNum);
         EXPECT_EQ(desk->getOrderId(), std::to_string(order.orderId));
     }},
    {"TrackWaitingForDelivery", 2, true,
     [](ScreenApp& app, const Order& order) {
         ZJOrderTrackViewController* track = app.topScreenAs<ZJOrderTrackViewController>();
         ASSERT_NE(track, nullptr);
         // Status 2 opens the tracking screen without logistics mode, under the title "订单跟踪".
         // Statuses 3 and 4 switch to logistics mode and "物流详情".
         EXPECT_FALSE(track->isLogisticsMode());
         EXPECT_EQ(track->getOrderId(), std::to_string(order.orderId));
         EXPECT_NE(findViewByLabelText(track->getView(), "订单跟踪"), nullptr);
     }},
    {"TrackOnTheWay", 3, false,
     [](ScreenApp& app, const Order&) {
         ZJOrderTrackViewController* track = app.topScreenAs<ZJOrderTrackViewController>();
         ASSERT_NE(track, nullptr);
         EXPECT_TRUE(track->isLogisticsMode());
         EXPECT_NE(findViewByLabelText(track->getView(), "物流详情"), nullptr);
     }},
    {"TrackToEvaluate", 4, false,
     [](ScreenApp& app, const Order&) {
         ZJOrderTrackViewController* track = app.topScreenAs<ZJOrderTrackViewController>();
         ASSERT_NE(track, nullptr);
         EXPECT_TRUE(track->isLogisticsMode());
     }},
    {"EvaluateTakesACopyOfTheOrder", 4, true,
     [](ScreenApp& app, const Order& order) {
         ZJEvaluateGoodsViewController* evaluate = app.topScreenAs<ZJEvaluateGoodsViewController>();
         ASSERT_NE(evaluate, nullptr);
         EXPECT_EQ(evaluate->getOrderData().orderId, order.orderId);
         // The order is built with two lines, so the copy carries both items and the screen builds
         // two comment views.
         ASSERT_EQ(evaluate->getOrderData().orderItems.size(), 2u);
         EXPECT_EQ(evaluate->getOrderData().orderItems[1].itemId, 50002);
         EXPECT_EQ(evaluate->getCommentViews().size(), 2u);
     }},
};

void PrintTo(const HandOffCase& c, std::ostream* os)
{
    *os << c.name;
}

class HandOff : public ActionTest, public ::testing::WithParamInterface<std::tuple<Surface, HandOffCase>>
{
};

TEST_P(HandOff, OpensItsScreenWithTheOrder)
{
    const Surface surface = std::get<0>(GetParam());
    const HandOffCase& c = std::get<1>(GetParam());
    // Two lines for every hand-off, so the evaluate case has more than one item to check.
    Order order = sampleOrder(kOrderId, c.status, 2);
    order.finalMoney = 12.5;
    open(surface, order);
    const unsigned int stackBefore = app.stackSize();
    CAButton* pressed = button(c.rightButton);
    ASSERT_NE(pressed, nullptr);
    ASSERT_TRUE(pressed->isVisible());
    tap(app, pressed);
    // Waits until exactly one screen has been pushed by the tap.
    ASSERT_TRUE(app.runUntil([&] { return app.stackSize() == stackBefore + 1; }, 60));
    app.settle(30);
    c.check(app, order);
    // No hand-off asks for confirmation first.
    EXPECT_EQ(shownAlert(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Orders, HandOff,
                         ::testing::Combine(::testing::Values(Surface::List, Surface::Detail),
                                            ::testing::ValuesIn(kHandOffCases)),
                         [](const ::testing::TestParamInfo<HandOff::ParamType>& info) {
                             return std::string(surfaceName(std::get<0>(info.param))) + "_" +
                                    std::get<1>(info.param).name;
                         });

// Two deletes overlap: each reply takes away the order its own request
// named, whatever alert was opened since. The list emptied by them shows
// "暂无订单" at once.
TEST_F(ActionTest, OverlappingDeletesEachRemoveTheirOwnOrder)
{
    ASSERT_TRUE(app.bootSignedIn());
    serveOrders({sampleOrder(21, 5, 0), sampleOrder(22, 6, 0)});
    list = openList();
    // The held reply keeps each delete in flight until releaseHeld is called.
    app.shop().on(ZJRequestDelOrder, TestServer::Reply::json(OrderReplies::command("y")).hold());

    // Delete 21 (held); open the alert of 22 and decline it.
    tap(app, cellOf(list, 0)->getRightButton());
    ASSERT_TRUE(answerAlert("确定"));
    ASSERT_TRUE(app.waitForHeld(1));
    // The hub covers the rows now: the press goes to the button's target.
    press(cellOf(list, 1)->getRightButton());
    ASSERT_TRUE(answerAlert("取消"));
    // The list now remembers 22, yet the held reply for 21 must still remove 21.
    EXPECT_EQ(list->getActionOrderId(), 22);
    app.shop().releaseHeld();
    ASSERT_TRUE(runToIdle());
    // Only 21 is gone, so the reply used its own request's order id and not the current one.
    ASSERT_EQ(list->getOrderListData().orderList.size(), 1u);
    EXPECT_EQ(list->getOrderListData().orderList[0].orderId, 22);
    EXPECT_FALSE(list->getEmptyLabel()->isVisible());

    // Delete 22 and, while its reply is held, nothing else.
    ASSERT_TRUE(settle(app, list->getTableView()));
    ASSERT_NE(cellOf(list, 0), nullptr);
    tap(app, cellOf(list, 0)->getRightButton());
    ASSERT_TRUE(answerAlert("确定"));
    ASSERT_TRUE(app.waitForHeld(1));
    EXPECT_EQ(lastRequest(ZJRequestDelOrder).field("orderId"), "22");
    app.shop().releaseHeld();
    ASSERT_TRUE(runToIdle());
    // The last delete empties the list: the empty label shows, the table hides with zero sections,
    // and no reload is made beyond the first load.
    EXPECT_TRUE(list->getOrderListData().orderList.empty());
    EXPECT_TRUE(list->getEmptyLabel()->isVisible());
    EXPECT_FALSE(list->getTableView()->isVisible());
    EXPECT_EQ(list->numberOfSections(list->getTableView()), 0u);
    EXPECT_EQ(app.requestsOf(ZJRequestGetOrderList).size(), 1u);
}

// A load goes out while the cancel's alert shows (the screen's load a
// moment after it appears) and is answered only after the cancel: the
// reload the cancel asks for is the same request as the load still out, so
// the screen asks again once that load has answered, and shows the order as
// the shop holds it after the cancel, not as the load read it before.
class ActionWhileLoading : public ActionTest, public ::testing::WithParamInterface<Surface>
{
};

TEST_P(ActionWhileLoading, TheScreenLoadsAgainAfterTheLoadStillOut)
{
    const Surface surface = GetParam();
    // Status 1 offers cancel on the left button; the shop later holds the same order as status 6.
    const Order before = sampleOrder(kOrderId, 1, 1);
    Order after = before;
    after.status = 6;
    ASSERT_NE(open(surface, before), nullptr);
    app.shop().on(ZJRequestCancelOrder, TestServer::Reply::json(OrderReplies::command("y")));
    const std::size_t loadsBefore = loads();

    tap(app, button(false));
    ASSERT_TRUE(app.runUntil([&] { return shownAlert() != nullptr; }, 30));
    if (list != nullptr)
    {
        // This held load is registered only after the alert shows, so the load started here stays
        // out until it is released.
        app.shop().on(ZJRequestGetOrderList,
                      TestServer::Reply::json(OrderReplies::orderList({before, sampleOrder(76, 2, 0)})).hold());
        list->loadOrderList(0);
    }
    else
    {
        app.shop().on(ZJRequestGetOrder, TestServer::Reply::json(OrderReplies::orderDetail(
                                             OrderReplies::sampleDetail(before))).hold());
        detail->loadOrderDetail(0);
    }
    ASSERT_TRUE(app.waitForHeld(1));
    ASSERT_TRUE(answerAlert("确定"));
    // The cancel has gone out, nothing is waiting, and only the held load is in flight, so the
    // reload the cancel asked for has been folded into that load.
    ASSERT_TRUE(app.runUntil([&] {
        CommonHttpManager* manager = CommonHttpManager::peekInstance();
        return app.requestsOf(ZJRequestCancelOrder).size() == 1 && manager->getDataWaiting().empty() &&
               manager->getDataInFlight().size() == 1;
    }, 120));

    if (list != nullptr)
    {
        // The shop's data is changed before the release; the held load still answers with the old
        // order, and the second load reads the new one.
        serveOrders({after, sampleOrder(76, 2, 0)});
    }
    else
    {
        serveDetail(OrderReplies::sampleDetail(after));
    }
    app.shop().releaseHeld();
    // Two loads: the held one, then the one asked for again once it has answered.
    ASSERT_TRUE(app.runUntil([&] { return loads() == loadsBefore + 2 && dataIdle(); }, 300));
    app.settle(3);
    if (list != nullptr)
    {
        ASSERT_EQ(list->getOrderListData().orderList.size(), 2u);
        // Status 6 can only come from the second load, so this shows the old answer was replaced.
        EXPECT_EQ(list->getOrderListData().orderList[0].status, 6);
    }
    else
    {
        EXPECT_EQ(detail->getDetailData().orderBase.status, 6);
    }
    ZJProgressHub* hub = list != nullptr ? list->getHub() : detail->getHub();
    EXPECT_FALSE(hub->isVisible());
}

// Instances are named "List" and "Detail".
INSTANTIATE_TEST_SUITE_P(Orders, ActionWhileLoading, ::testing::Values(Surface::List, Surface::Detail),
                         [](const ::testing::TestParamInfo<Surface>& info) { return surfaceName(info.param); });

// Two confirmed deletes out at once, answered together.
TEST_F(ActionTest, TwoDeletesInFlightAnsweredTogether)
{
    ASSERT_TRUE(app.bootSignedIn());
    serveOrders({sampleOrder(31, 5, 0), sampleOrder(32, 5, 0), sampleOrder(33, 5, 0)});
    list = openList();
    app.shop().on(ZJRequestDelOrder, TestServer::Reply::json(OrderReplies::command("y")).hold());
    // Row 2 (order 33) is deleted first; row 0 (order 31) is pressed while the hub covers the
    // rows.
    tap(app, cellOf(list, 2)->getRightButton());
    ASSERT_TRUE(answerAlert("确定"));
    ASSERT_TRUE(app.waitForHeld(1));
    press(cellOf(list, 0)->getRightButton());
    ASSERT_TRUE(answerAlert("确定"));
    ASSERT_TRUE(app.waitForHeld(2));
    // The hub stays visible while both deletes are out.
    EXPECT_TRUE(list->getHub()->isVisible());
    app.shop().releaseHeld();
    ASSERT_TRUE(runToIdle());
    ASSERT_EQ(list->getOrderListData().orderList.size(), 1u);
    // Both replies are applied, leaving only order 32, and the hub is hidden once neither is out.
    EXPECT_EQ(list->getOrderListData().orderList[0].orderId, 32);
    EXPECT_FALSE(list->getHub()->isVisible());
}

// A delete answered while another screen covers the detail: the reply is
// withheld from the covered detail, which pops nothing (it loads again when
// it shows).
TEST_F(ActionTest, ADeleteAnsweredUnderAnotherScreenPopsNothingElse)
{
    ASSERT_TRUE(app.bootSignedIn());
    serveDetail(OrderReplies::sampleDetail(sampleOrder(kOrderId, 5, 1)));
    detail = openDetail(kOrderId);
    app.shop().on(ZJRequestDelOrder, TestServer::Reply::json(OrderReplies::command("y")).hold());
    tap(app, detail->getFirstActionButton());
    ASSERT_TRUE(answerAlert("确定"));
    ASSERT_TRUE(app.runUntil([&] { return app.requestsOf(ZJRequestDelOrder).size() == 1; }, 60));
    ASSERT_TRUE(app.waitForHeld(1));
    // This screen covers the detail while its delete reply is still held.
    ZJCashierDeskViewController* cover = new ZJCashierDeskViewController();
    pushScreen(cover);
    app.shop().releaseHeld();
    ASSERT_TRUE(runToIdle());
    app.settle(3);
    // No toast shows, and the covering screen stays on top with all three screens still on the
    // stack.
    EXPECT_EQ(toastText(), "");
    EXPECT_EQ(app.topScreen(), cover);
    EXPECT_EQ(app.stackSize(), 3u);
}

} // namespace

// Each order screen's main request against the replies that go wrong: a
// server error, an empty body, a body that is not JSON, a reset connection,
// a refusal with a text and one whose text is blank, a reply held until the
// screen has been popped, and an expired login (signed out once, one login
// screen with the server's text). Whatever
// comes, the hub goes and nothing shows that the reply does not call for.
// The evaluation's save is a change the shop may have taken when its reply
// fails or does not read: it shows the notice that says so instead.

#include <functional>
#include <ostream>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "app/account/ZJLoginViewController.h"
#include "app/common/ZJMemberStore.h"
#include "app/model/ZJMemberData.h"
#include "app/order/ZJEvaluateGoodsViewController.h"
#include "app/order/ZJOrderTrackViewController.h"
#include "tests/app/order/OrderScreenTest.h"

using namespace OrderTests;

namespace {

struct ScreenCase
{
    const char* name;
    ZJRequestType kind;
    // Makes the screen (not yet pushed).
    std::function<CAViewController*()> make;
    // Sends the main request once the screen shows.
    std::function<void(ScreenApp&, CAViewController*)> send;
    // The hub of the screen.
    std::function<ZJProgressHub*(CAViewController*)> hub;
    // The notice of a change whose outcome is not known; null for a load.
    const char* unknownNotice = nullptr;
};

void loadsByItself(ScreenApp&, CAViewController*)
{
}

const ScreenCase kScreens[] = {
    {"List", ZJRequestGetOrderList, [] { return new ZJMyOrderListViewController(); }, loadsByItself,
     [](CAViewController* s) { return static_cast<ZJMyOrderListViewController*>(s)->getHub(); }},
    {"Detail", ZJRequestGetOrder,
     [] {
         ZJMyOrderDetailViewController* detail = new ZJMyOrderDetailViewController();
         detail->setOrderId(9001);
         return detail;
     },
     loadsByItself, [](CAViewController* s) { return static_cast<ZJMyOrderDetailViewController*>(s)->getHub(); }},
    {"Tracking", ZJRequestGetOrderTrack,
     [] {
         ZJOrderTrackViewController* track = new ZJOrderTrackViewController();
         track->setOrderId("9001");
         return track;
     },
     loadsByItself, [](CAViewController* s) { return static_cast<ZJOrderTrackViewController*>(s)->getHub(); }},
    {"Evaluation", ZJRequestSaveEvaluates,
     [] {
         ZJEvaluateGoodsViewController* evaluate = new ZJEvaluateGoodsViewController();
         ZJOrderData order;
         order.orderId = 9001;
         order.orderItems.resize(1);
         evaluate->setOrderData(order);
         return evaluate;
     },
     [](ScreenApp& app, CAViewController* s) {
         tap(app, static_cast<ZJEvaluateGoodsViewController*>(s)->getSubmitButton());
     },
     [](CAViewController* s) { return static_cast<ZJEvaluateGoodsViewController*>(s)->getHub(); },
     ZJEvaluateGoodsViewController::kSaveUnknownText},
};

enum class Outcome { Toast, Silent, Login, HeldPastPop };

struct ReplyCase
{
    const char* name;
    std::function<TestServer::Reply()> reply;
    Outcome outcome;
    const char* toast;
    // The shop may have taken a change all the same.
    bool unknown = false;
};

const char* const kExpired = "登录已失效，请重新登录";

const ReplyCase kReplies[] = {
    {"ServerError", [] { return TestServer::Reply::text("boom", 500); }, Outcome::Toast, "网络请求超时!", true},
    {"EmptyBody", [] { return TestServer::Reply::empty(200); }, Outcome::Silent, nullptr, true},
    // A body that does not read has no text of its own, nor has a text of
    // blanks: either would be an empty bubble.
    {"NotJson", [] { return TestServer::Reply::invalidJson(); }, Outcome::Toast, "网络请求超时!", true},
    {"Refused", [] { return TestServer::Reply::json(OrderReplies::command("n", "订单暂不可用")); }, Outcome::Toast,
     "订单暂不可用"},
    {"RefusedWithBlanks", [] { return TestServer::Reply::json(OrderReplies::command("n", " \u3000 ")); },
     Outcome::Toast, "网络请求超时!"},
    {"ConnectionReset", [] { return TestServer::Reply::connectionReset(); }, Outcome::Toast, "网络请求超时!", true},
    {"HeldPastAPop", [] { return TestServer::Reply::json(OrderReplies::command("y")).hold(); },
     Outcome::HeldPastPop, nullptr},
    {"ExpiredLogin", [] { return TestServer::Reply::json(OrderReplies::command("NOLOGIN", kExpired)); },
     Outcome::Login, kExpired},
};

void PrintTo(const ScreenCase& c, std::ostream* os)
{
    *os << c.name;
}

void PrintTo(const ReplyCase& c, std::ostream* os)
{
    *os << c.name;
}

class MainRequest : public OrderScreenTest, public ::testing::WithParamInterface<std::tuple<ScreenCase, ReplyCase>>
{
};

TEST_P(MainRequest, FailsCleanly)
{
    const ScreenCase& screenCase = std::get<0>(GetParam());
    const ReplyCase& replyCase = std::get<1>(GetParam());
    ASSERT_TRUE(app.bootSignedIn());
    app.shop().on(screenCase.kind, replyCase.reply());
    CAViewController* screen = screenCase.make();
    pushScreen(screen);
    screenCase.send(app, screen);

    if (replyCase.outcome == Outcome::HeldPastPop && screenCase.unknownNotice != nullptr)
    {
        // A change sent once: the screen stays until its answer, told there.
        ASSERT_TRUE(app.runUntil([&] { return app.requestsOf(screenCase.kind).size() == 1; }, 60));
        ASSERT_TRUE(app.waitForHeld(1));
        app.pressBack();
        app.settle(5);
        ASSERT_EQ(app.topScreen(), screen);
        app.shop().releaseHeld();
        ASSERT_TRUE(runToIdle());
        EXPECT_TRUE(waitForToast(app, "提交评论成功!", 60));
        EXPECT_TRUE(app.runUntil([&] { return app.stackSize() == 1u; }, 120));
        EXPECT_EQ(app.requestsOf(screenCase.kind).size(), 1u);
        return;
    }
    if (replyCase.outcome == Outcome::HeldPastPop)
    {
        ASSERT_TRUE(app.runUntil([&] { return app.requestsOf(screenCase.kind).size() == 1; }, 60));
        ASSERT_TRUE(app.waitForHeld(1));
        app.pressBack();
        ASSERT_EQ(app.stackSize(), 1u);
        app.shop().releaseHeld();
        ASSERT_TRUE(runToIdle());
        app.settle(5);
        EXPECT_EQ(app.stackSize(), 1u);
        EXPECT_EQ(currentToast(), nullptr) << toastText();
        EXPECT_EQ(g_memberData.memberId, "M1");
        return;
    }

    ASSERT_TRUE(waitForRequests(screenCase.kind, 1));
    app.settle(2);
    if (replyCase.unknown && screenCase.unknownNotice != nullptr)
    {
        EXPECT_EQ(currentToast(), nullptr) << toastText();
        ASSERT_NE(shownAlert(), nullptr);
        EXPECT_EQ(shownAlert()->getMessageLabel()->getText(), screenCase.unknownNotice);
        EXPECT_EQ(app.topScreen(), screen);
        EXPECT_FALSE(screenCase.hub(screen)->isVisible());
        return;
    }
    switch (replyCase.outcome)
    {
    case Outcome::Toast:
        ASSERT_NE(currentToast(), nullptr);
        EXPECT_EQ(toastText(), replyCase.toast);
        EXPECT_EQ(currentToast()->getSuperview(), screen->getView());
        EXPECT_EQ(app.topScreen(), screen);
        break;
    case Outcome::Silent:
        EXPECT_EQ(currentToast(), nullptr) << toastText();
        EXPECT_EQ(app.topScreen(), screen);
        break;
    case Outcome::Login:
    {
        ASSERT_TRUE(app.runUntil([&] { return app.topScreenAs<ZJLoginViewController>() != nullptr; }, 60));
        EXPECT_EQ(app.countScreens<ZJLoginViewController>(), 1);
        EXPECT_EQ(toastText(), kExpired);
        EXPECT_EQ(currentToast()->getSuperview(), app.topScreen()->getView());
        // Signed out, in memory and in the store.
        EXPECT_TRUE(g_memberData.memberId.empty());
        EXPECT_TRUE(g_memberData.token.empty());
        loadMemberData();
        EXPECT_TRUE(g_memberData.memberId.empty());
        if (screenCase.kind != ZJRequestSaveEvaluates)
        {
            // Back on the screen: its next load finds nobody signed in.
            ASSERT_TRUE(waitForNoToast(app));
            app.pressBack();
            ASSERT_TRUE(waitForToast(app, "你未登录!!!", kLoadTicks + 10));
            EXPECT_EQ(app.requestsOf(screenCase.kind).size(), 1u);
        }
        break;
    }
    case Outcome::HeldPastPop:
        break;
    }
    EXPECT_FALSE(screenCase.hub(screen)->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Orders, MainRequest,
                         ::testing::Combine(::testing::ValuesIn(kScreens), ::testing::ValuesIn(kReplies)),
                         [](const ::testing::TestParamInfo<MainRequest::ParamType>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// A screen not shown when its reply lands never gets that reply (the
// manager withholds it from a screen whose view is hidden). Shown again it
// loads again, and the reply to that load takes the hub away: the lost
// reply is not still counted as out.
class WithheldReply : public OrderScreenTest, public ::testing::WithParamInterface<ScreenCase>
{
};

TEST_P(WithheldReply, TheReloadOnReturnEndsTheHub)
{
    const ScreenCase& screenCase = GetParam();
    ASSERT_TRUE(app.bootSignedIn());
    app.shop().on(screenCase.kind, TestServer::Reply::json(OrderReplies::command("y")).hold());
    CAViewController* screen = screenCase.make();
    pushScreen(screen);
    ASSERT_TRUE(app.runUntil([&] { return app.requestsOf(screenCase.kind).size() == 1; }, 60));
    ASSERT_TRUE(app.waitForHeld(1));
    EXPECT_TRUE(screenCase.hub(screen)->isVisible());

    // Hidden, the held reply arrives and is withheld.
    screen->getView()->setVisible(false);
    app.shop().on(screenCase.kind, TestServer::Reply::text("boom", 500));
    app.shop().releaseHeld();
    ASSERT_TRUE(runToIdle());
    app.settle(2);
    EXPECT_EQ(currentToast(), nullptr) << toastText();
    screen->getView()->setVisible(true);

    // Covered and uncovered: it appears again and loads again.
    pushScreen(new CAViewController());
    app.pressBack();
    ASSERT_EQ(app.topScreen(), screen);
    ASSERT_TRUE(waitForRequests(screenCase.kind, 2, kLoadTicks + 60));
    ASSERT_TRUE(waitForToast(app, "网络请求超时!", 10));
    EXPECT_FALSE(screenCase.hub(screen)->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Orders, WithheldReply, ::testing::ValuesIn(kScreens, kScreens + 3),
                         [](const ::testing::TestParamInfo<WithheldReply::ParamType>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

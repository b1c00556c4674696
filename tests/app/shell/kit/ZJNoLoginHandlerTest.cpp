// A reply saying the login is no longer valid ("NOLOGIN"), answered by the
// shell's one path: the member is signed out once and one login screen
// shows the server's text, however many replies say it.

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/drawing/CAView.h"
#include "app/account/ZJLoginViewController.h"
#include "app/account/ZJSignInViewController.h"
#include "app/common/ZJRequestType.h"
#include "app/model/ZJDataStructure.h"
#include "app/model/ZJMemberData.h"
#include "app/shell/requests/CommonHttpManager.h"
#include "app/shell/kit/ZJNoLoginHandler.h"
#include "app/shell/kit/ZJScreenRequest.h"
#include "tests/support/TestKitScreens.h"

using namespace CAKit;
using namespace CAKit::TestKit;

namespace {

const char* const kNoLogin = R"({"errorCode":"NOLOGIN","errorText":"登录已失效，请重新登录"})";
const char* const kNoLoginText = "登录已失效，请重新登录";

// Sends member requests and answers "NOLOGIN" replies the shell's way.
class MemberRequests : public CAView
{
public:
    static MemberRequests* create()
    {
        MemberRequests* view = new MemberRequests();
        view->init();
        view->autorelease();
        return view;
    }

    // What a request says of the member who sends it.
    enum Carries
    {
        IdAndToken,  // about the member
        IdAlone,     // who asks, without being about the member
    };

    bool send(ZJRequestType kind, Carries carries = IdAndToken)
    {
        CommonHttpParams params;
        params["memberId"] = g_memberData.memberId;
        if (carries == IdAndToken)
        {
            params["token"] = g_memberData.token;
        }
        params["goodsId"] = "101";
        // Through the screens' sender, which notes the login it goes under.
        return ZJScreenRequest::send(nullptr, getRequestUrl(kind), params, this,
                                     commonhttpdata_selector(MemberRequests::onReply));
    }

    void onReply(int* status, const char* body)
    {
        ++replies;
        if (*status != 0 || body == nullptr)
        {
            return;
        }
        ZJDataStructure record;
        parseDataStructure(body, &record);
        if (record.errorCode == "NOLOGIN")
        {
            logins.push_back(ZJNoLoginHandler::handle(record.errorText));
        }
    }

    int replies = 0;
    std::vector<ZJLoginViewController*> logins;
};

class NoLogin : public ::testing::Test
{
protected:
    // Both requests answered "NOLOGIN", parked until both are out, then let go
    // together so the replies come in the same frames.
    MemberRequests* sendTwoRefused()
    {
        app.shop().on(ZJRequestAddShoppingCart, TestServer::Reply::json(kNoLogin).hold());
        app.shop().on(ZJRequestFollowGoods, TestServer::Reply::json(kNoLogin).hold());
        MemberRequests* requests = MemberRequests::create();
        app.window()->addSubview(requests);
        EXPECT_TRUE(requests->send(ZJRequestAddShoppingCart));
        EXPECT_TRUE(requests->send(ZJRequestFollowGoods));
        EXPECT_TRUE(app.waitForHeld(2));
        app.shop().releaseHeld();
        EXPECT_TRUE(app.runUntil([requests] { return requests->replies == 2; }));
        return requests;
    }

    ScreenApp app;
};

} // namespace

TEST_F(NoLogin, TwoRefusedRepliesSignTheMemberOutOnceAndPushOneLoginScreen)
{
    ASSERT_TRUE(app.bootSignedIn());
    ASSERT_EQ(g_memberData.memberId, "M1");
    // The start screen's own load done first, so both transfers are free.
    app.settle(60);
    MemberRequests* requests = sendTwoRefused();

    ASSERT_EQ(requests->logins.size(), 2u);
    ASSERT_NE(requests->logins[0], nullptr);
    EXPECT_EQ(requests->logins[1], requests->logins[0]);
    EXPECT_EQ(app.countScreens<ZJLoginViewController>(), 1);
    ASSERT_TRUE(app.runUntil([&] { return isVisibleInWindow(requests->logins[0]->getView()); }, 60));
    EXPECT_EQ(app.topScreen(), requests->logins[0]);
    EXPECT_EQ(app.stackSize(), 2u);
    // The server's text on the login screen.
    ASSERT_NE(currentToast(), nullptr);
    EXPECT_EQ(toastText(), kNoLoginText);
    EXPECT_EQ(currentToast()->getSuperview(), requests->logins[0]->getView());

    // Signed out in memory and in the store; the account name stays.
    EXPECT_TRUE(g_memberData.memberId.empty());
    EXPECT_TRUE(g_memberData.token.empty());
    EXPECT_EQ(g_memberData.uname, "13800000000");
    ASSERT_TRUE(app.restart());
    EXPECT_TRUE(g_memberData.memberId.empty());
    EXPECT_TRUE(g_memberData.token.empty());
    EXPECT_EQ(g_memberData.uname, "13800000000");
}

TEST_F(NoLogin, ALoginScreenOnTheStackIsNotPushedAgain)
{
    ASSERT_TRUE(app.boot());
    ZJLoginViewController* login = new ZJLoginViewController();
    ASSERT_TRUE(app.push(login));
    login->release();
    ZJSignInViewController* signIn = new ZJSignInViewController("");
    ASSERT_TRUE(app.push(signIn));
    signIn->release();

    EXPECT_EQ(ZJNoLoginHandler::handle(kNoLoginText), login);
    app.settle(20);
    EXPECT_EQ(app.stackSize(), 3u);
    EXPECT_EQ(app.countScreens<ZJLoginViewController>(), 1);
    // The login screen is covered: the text shows on the screen in front.
    ASSERT_NE(currentToast(), nullptr);
    EXPECT_EQ(currentToast()->getSuperview(), signIn->getView());
}

TEST_F(NoLogin, NobodySignedInStillGetsTheLoginScreenABlankTextNoToast)
{
    ASSERT_TRUE(app.boot());
    ZJLoginViewController* login = ZJNoLoginHandler::handle("");
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(app.runUntil([&] { return app.topScreen() == login && isVisibleInWindow(login->getView()); }, 60));
    EXPECT_EQ(currentToast(), nullptr);
    EXPECT_TRUE(g_memberData.memberId.empty());

    // Only blanks: no empty bubble over the login screen either.
    EXPECT_EQ(ZJNoLoginHandler::handle(" \t\u3000 "), login);
    app.tick();
    EXPECT_EQ(currentToast(), nullptr);
}

// A refusal of the login that is gone, coming after the member signed in
// again, says nothing about the new login: the member stays signed in and no
// second login screen comes. The refused request went before the new login:
// with the token of the login before, with the member id alone, or while
// nobody was signed in (with neither). A request of the login of now,
// refused the same way, signs the member out.
struct LateRefusal
{
    const char* name;
    bool signedInFirst;
    MemberRequests::Carries carries;
};

void PrintTo(const LateRefusal& row, std::ostream* out) { *out << row.name; }

class NoLoginLate : public NoLogin, public ::testing::WithParamInterface<LateRefusal>
{
};

TEST_P(NoLoginLate, ALateRefusalLeavesTheLoginMadeSinceAlone)
{
    const LateRefusal& row = GetParam();
    ASSERT_TRUE(row.signedInFirst ? app.bootSignedIn() : app.boot());
    app.settle(60);
    app.shop().on(ZJRequestAddShoppingCart, TestServer::Reply::json(kNoLogin));
    app.shop().on(ZJRequestFollowGoods, TestServer::Reply::json(kNoLogin).hold());
    MemberRequests* requests = MemberRequests::create();
    app.window()->addSubview(requests);
    ASSERT_TRUE(requests->send(ZJRequestFollowGoods, row.carries));
    ASSERT_TRUE(app.waitForHeld(1));
    // The refusal that brings the login screen.
    ASSERT_TRUE(requests->send(ZJRequestAddShoppingCart));
    ASSERT_TRUE(app.runUntil([requests] { return requests->replies == 1; }));
    ASSERT_EQ(requests->logins.size(), 1u);
    ZJLoginViewController* login = requests->logins[0];
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(app.runUntil([&] { return app.topScreen() == login && isVisibleInWindow(login->getView()); }, 60));
    app.settle(20);

    // Signed in (again) on the screen the refusal brought.
    login->getAccountField()->setText("13800138000");
    tap(app, login->getPasswordField());
    app.typeText("abc123");
    tap(app, login->getLoginButton());
    ASSERT_TRUE(app.runUntil([&] { return app.stackSize() == 1u; }));
    ASSERT_EQ(g_memberData.memberId, "315");
    const std::string token = g_memberData.token;
    ASSERT_FALSE(token.empty());

    app.shop().releaseHeld();
    ASSERT_TRUE(app.runUntil([requests] { return requests->replies == 2; }));
    app.settle(20);
    EXPECT_EQ(g_memberData.memberId, "315");
    EXPECT_EQ(g_memberData.token, token);
    EXPECT_EQ(app.stackSize(), 1u);
    EXPECT_EQ(app.countScreens<ZJLoginViewController>(), 0);
    EXPECT_EQ(currentToast(), nullptr);
    // Still signed in after a restart.
    ASSERT_TRUE(app.restart());
    EXPECT_EQ(g_memberData.memberId, "315");
    EXPECT_EQ(g_memberData.token, token);

    // A refusal of the login of now still signs the member out.
    app.settle(60);
    MemberRequests* now = MemberRequests::create();
    app.window()->addSubview(now);
    ASSERT_TRUE(now->send(ZJRequestAddShoppingCart, row.carries));
    ASSERT_TRUE(app.runUntil([now] { return now->replies == 1; }));
    ASSERT_EQ(now->logins.size(), 1u);
    EXPECT_NE(now->logins[0], nullptr);
    EXPECT_TRUE(g_memberData.memberId.empty());
    EXPECT_TRUE(g_memberData.token.empty());
    EXPECT_EQ(app.countScreens<ZJLoginViewController>(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, NoLoginLate,
    ::testing::Values(LateRefusal{"TheTokenOfTheLoginBefore", true, MemberRequests::IdAndToken},
                      LateRefusal{"TheMemberIdAlone", true, MemberRequests::IdAlone},
                      LateRefusal{"SentWhileNobodyWasSignedIn", false, MemberRequests::IdAndToken}),
    [](const ::testing::TestParamInfo<LateRefusal>& info) { return std::string(info.param.name); });

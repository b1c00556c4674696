// The login screen: the checks before anything is sent, the request and its
// replies, the local sign-out of opening it, the keyboard, the
// show-password switch, the hidden WeChat road and the expired-login path.

#include <string>
#include <vector>

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/widgets/CAScrollView.h"
#include "CAKit/widgets/CASwitch.h"
#include "app/account/ZJFindPWViewController.h"
#include "app/account/ZJLoginViewController.h"
#include "app/account/ZJSignInViewController.h"
#include "app/model/ZJMemberData.h"
#include "app/shell/platform/ZJShareSetup.h"
#include "app/shell/kit/ZJNoLoginHandler.h"
#include "tests/app/account/AccountScreenTest.h"
#include "tests/support/TestKitPlatform.h"

namespace AccountTests {
namespace {

// The digest of "abc123" as the server takes it.
const char* const kDigest = "E99A18C428CB38D5F260853678922E03";

class LoginTest : public AccountScreenTest
{
protected:
    ZJLoginViewController* openLogin()
    {
        ZJLoginViewController* login = open(new ZJLoginViewController());
        app.settle(2);
        return login;
    }

    void fill(ZJLoginViewController* login, const std::string& account, const std::string& password)
    {
        login->getAccountField()->setText("");
        if (!account.empty())
        {
            typeInto(login->getAccountField(), account);
        }
        if (!password.empty())
        {
            typeInto(login->getPasswordField(), password);
        }
    }

    // Logs in with the demo account and waits for the reply.
    void submit(ZJLoginViewController* login)
    {
        // A login pops (and frees) the screen: known by its id, as a screen
        // shown next may take its address.
        const unsigned int screen = login->getObjectId();
        tap(app, login->getLoginButton());
        app.runUntil([&] {
            CAViewController* top = app.topScreen();
            return top == nullptr || top->getObjectId() != screen || !hubShown(login->getHub());
        });
        app.settle(2);
    }
};

TEST_F(LoginTest, EntriesGiveTheirToastOrTheRequest)
{
    ASSERT_TRUE(app.boot());
    ZJLoginViewController* login = openLogin();
    // No account stored: the field starts empty.
    EXPECT_EQ(login->getAccountField()->getText(), "");

    struct Case {
        const char* name;
        std::string account;
        std::string password;
        std::string toast;  // empty: the request goes
    };
    const Case cases[] = {
        {"nothing", "", "", u8(L"请输入账号")},
        {"no password", "13800138000", "", u8(L"请输入密码")},
        {"five characters", "13800138000", "abc12", u8(L"密码格式错误!")},
        {"seventeen characters", "13800138000", "abcdefgh123456789", u8(L"密码格式错误!")},
        {"a symbol", "13800138000", "abc_123", u8(L"密码格式错误!")},
        // Only the emptiness of the account is checked.
        {"spaces for an account", "   ", "abc123", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        app.shop().on(ZJRequestLogin, TestServer::Reply::json(R"({"errorCode":"n","errorText":"账号不存在"})"));
        fill(login, c.account, c.password);
        const std::size_t sent = app.requestsOf(ZJRequestLogin).size();
        tap(app, login->getLoginButton());
        if (c.toast.empty())
        {
            ASSERT_TRUE(app.runUntil([&] { return app.requestsOf(ZJRequestLogin).size() == sent + 1; }));
            const TestServer::Request request = app.requestsOf(ZJRequestLogin).back().request;
            EXPECT_EQ(request.method, "POST");
            EXPECT_EQ(request.body, "mobile=%20%20%20&password=" + std::string(kDigest));
            EXPECT_EQ(request.field("mobile"), c.account);
            // The password left with the request.
            EXPECT_EQ(login->getPasswordField()->getText(), "");
            ASSERT_TRUE(toastShown(u8(L"账号不存在")));
        }
        else
        {
            EXPECT_TRUE(toastShown(c.toast));
            app.settle(2);
            EXPECT_EQ(app.requestsOf(ZJRequestLogin).size(), sent);
            EXPECT_FALSE(hubShown(login->getHub()));
        }
        login->getPasswordField()->setText("");
    }
}

TEST_F(LoginTest, ASuccessfulLoginSignsInStoresAndPopsOnce)
{
    ASSERT_TRUE(app.boot());
    const unsigned int before = app.stackSize();
    ZJLoginViewController* login = openLogin();
    fill(login, "13800138000", "abc123");
    app.shop().on(ZJRequestLogin, app.shop().demoReply(ZJRequestLogin).hold());
    tap(app, login->getLoginButton());
    ASSERT_TRUE(app.waitForHeld(1));
    EXPECT_TRUE(hubShown(login->getHub()));
    app.shop().releaseHeld();
    ASSERT_TRUE(app.runUntil([&] { return app.stackSize() == before; }));

    // The password's digest only, the same each time.
    const TestServer::Request request = app.requestsOf(ZJRequestLogin).back().request;
    EXPECT_EQ(request.field("password"), kDigest);
    EXPECT_EQ(g_memberData.errorCode, "y");
    EXPECT_EQ(g_memberData.memberId, "315");
    EXPECT_EQ(g_memberData.token, "9f2c1e7a44b0d3e8");
    EXPECT_EQ(g_memberData.vir, "5.00");
    EXPECT_EQ(g_memberData.cou, "2");
    EXPECT_EQ(g_memberData.uname, "13800138000");
    const StoredMember stored = storedMember(app);
    ASSERT_TRUE(stored.present);
    EXPECT_EQ(stored.uid, "315");
    EXPECT_EQ(stored.uname, "13800138000");
    EXPECT_EQ(stored.utoken, "9f2c1e7a44b0d3e8");
}

TEST_F(LoginTest, ARefusalEmptiesThePasswordKeepsTheAccountAndStoresNothing)
{
    ASSERT_TRUE(app.boot());
    app.shop().on(ZJRequestLogin, TestServer::Reply::json(R"({"errorCode":"n","errorText":"密码错误"})"));
    ZJLoginViewController* login = openLogin();
    const unsigned int depth = app.stackSize();
    fill(login, "13800138000", "abc123");
    submit(login);
    EXPECT_TRUE(waitForToast(app, u8(L"密码错误")));
    EXPECT_EQ(login->getPasswordField()->getText(), "");
    EXPECT_EQ(login->getAccountField()->getText(), "13800138000");
    EXPECT_EQ(app.stackSize(), depth);
    EXPECT_TRUE(g_memberData.memberId.empty());
    const StoredMember stored = storedMember(app);
    EXPECT_TRUE(stored.uid.empty());
    EXPECT_TRUE(stored.utoken.empty());
}

TEST_F(LoginTest, FailedTransfersAndBadRepliesEndTheWaitWithoutSigningIn)
{
    ASSERT_TRUE(app.boot());
    ZJLoginViewController* login = openLogin();
    struct Case {
        const char* name;
        TestServer::Reply reply;
        std::string toast;  // empty: nothing shown
    };
    const Case cases[] = {
        {"empty body", TestServer::Reply::empty(200), ""},
        {"server error", TestServer::Reply::text("boom", 500), u8(L"网络请求超时!")},
        {"not JSON", TestServer::Reply::invalidJson(), u8(L"网络请求超时!")},
        {"connection reset", TestServer::Reply::connectionReset(), u8(L"网络请求超时!")},
        {"a success without its member", TestServer::Reply::json(R"({"errorCode":"y","errorText":"ok"})"),
         u8(L"网络请求超时!")},
        // A member no request could be made for.
        {"a success without a token",
         TestServer::Reply::json(R"({"errorCode":"y","errorText":"登录成功","result":{"memberId":315,"vir":5}})"),
         u8(L"网络请求超时!")},
        {"a success with an empty token",
         TestServer::Reply::json(R"({"errorCode":"y","errorText":"登录成功","result":{"memberId":315,"token":""}})"),
         u8(L"网络请求超时!")},
        {"a success without a member id",
         TestServer::Reply::json(R"({"errorCode":"y","errorText":"登录成功","result":{"vir":5,"token":"t1"}})"),
         u8(L"网络请求超时!")},
        {"a success with an empty result",
         TestServer::Reply::json(R"({"errorCode":"y","errorText":"登录成功","result":{}})"), u8(L"网络请求超时!")},
        {"a success for member 0",
         TestServer::Reply::json(R"({"errorCode":"y","errorText":"登录成功","result":{"memberId":0,"token":"t1"}})"),
         u8(L"网络请求超时!")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        app.shop().on(ZJRequestLogin, c.reply);
        fill(login, "13800138000", "abc123");
        submit(login);
        // Still on the form (not popped as by a login).
        ASSERT_EQ(app.topScreen(), login);
        EXPECT_FALSE(hubShown(login->getHub()));
        EXPECT_TRUE(g_memberData.memberId.empty());
        EXPECT_TRUE(g_memberData.token.empty());
        if (c.toast.empty())
        {
            EXPECT_EQ(currentToast(), nullptr);
        }
        else
        {
            EXPECT_TRUE(toastShown(c.toast));
        }
    }
    EXPECT_FALSE(storedMember(app).present && !storedMember(app).uid.empty());
}

TEST_F(LoginTest, OpeningTheScreenSignsOutButKeepsTheAccountName)
{
    ASSERT_TRUE(app.bootSignedIn());
    ASSERT_EQ(g_memberData.memberId, "M1");
    ZJLoginViewController* login = openLogin();
    EXPECT_EQ(login->getAccountField()->getText(), "13800000000");
    EXPECT_EQ(login->getPasswordField()->getText(), "");
    EXPECT_TRUE(login->getPasswordField()->isPassword());

    app.pressBack();
    ASSERT_TRUE(app.runUntil([&] { return app.stackSize() == 1; }));
    EXPECT_TRUE(g_memberData.memberId.empty());
    EXPECT_TRUE(g_memberData.token.empty());
    EXPECT_EQ(g_memberData.uname, "13800000000");
    const StoredMember stored = storedMember(app);
    ASSERT_TRUE(stored.present);
    EXPECT_EQ(stored.uid, "");
    EXPECT_EQ(stored.utoken, "");
    EXPECT_EQ(stored.uname, "13800000000");

    // And after a restart, the name is offered again.
    ASSERT_TRUE(app.restart());
    EXPECT_TRUE(g_memberData.memberId.empty());
    login = openLogin();
    EXPECT_EQ(login->getAccountField()->getText(), "13800000000");
}

TEST_F(LoginTest, TheKeyboardLiftsTheFormAndItsGoingPutsItBack)
{
    ASSERT_TRUE(app.boot());
    ZJLoginViewController* login = openLogin();
    CAScrollView* form = login->getScrollView();
    const float ratio = app.app()->getScreenScaleRatio();
    tap(app, login->getAccountField());
    ASSERT_TRUE(app.view()->isKeyboardOpen());

    // A keyboard under the login button leaves the form where it is.
    app.keyboardNotice(CAKeyboardNotice::WillShow, DRect(0, 568, 320, 0), DRect(0, 468, 320, 100));
    app.settle(20);
    EXPECT_EQ(form->getContentOffset().y, 0.0f);
    EXPECT_LT(login->getKeyboardOffset(), 1);

    // 432 units: the button's bottom goes 10 above the keyboard.
    app.keyboardNotice(CAKeyboardNotice::WillShow, DRect(0, 568, 320, 0), DRect(0, 352, 320, 216));
    const int room = static_cast<int>(1136 - (542 + 88));
    const int expected = static_cast<int>(432 / ratio + 92 - room + 10);
    ASSERT_GT(expected, 0);
    EXPECT_EQ(login->getKeyboardOffset(), expected);
    app.settle(30);
    EXPECT_FLOAT_EQ(form->getContentOffset().y, static_cast<float>(expected));

    // The return key lets the keyboard go: back to the top at once.
    app.pressReturn();
    app.tick();
    EXPECT_FALSE(app.view()->isKeyboardOpen());
    EXPECT_EQ(form->getContentOffset().y, 0.0f);
}

TEST_F(LoginTest, TheSwitchShowsThePasswordOnceTheThumbArrives)
{
    ASSERT_TRUE(app.boot());
    ZJLoginViewController* login = openLogin();
    CASwitch* showPassword = login->getShowPasswordSwitch();
    ASSERT_NE(showPassword, nullptr);
    // Entering the screen ran the target with the switch off: still masked.
    EXPECT_FALSE(showPassword->isOn());
    EXPECT_TRUE(login->getPasswordField()->isPassword());
    typeInto(login->getPasswordField(), "abc123");

    tap(app, showPassword);
    app.settle(15);
    EXPECT_TRUE(showPassword->isOn());
    EXPECT_FALSE(login->getPasswordField()->isPassword());
    EXPECT_EQ(login->getPasswordField()->getText(), "abc123");
    tap(app, showPassword);
    app.settle(15);
    EXPECT_TRUE(login->getPasswordField()->isPassword());
}

TEST_F(LoginTest, TheLinksOpenRegistrationAndRecovery)
{
    ASSERT_TRUE(app.boot());
    ZJLoginViewController* login = openLogin();
    tap(app, login->getRegisterButton());
    ASSERT_TRUE(app.runUntil([&] { return app.topScreenAs<ZJSignInViewController>() != nullptr; }, 60));
    EXPECT_EQ(app.topScreenAs<ZJSignInViewController>()->getRefereeNum(), "");
    app.pressBack();
    ASSERT_TRUE(app.runUntil([&] { return app.topScreen() == login; }, 60));
    tap(app, login->getFindPasswordButton());
    EXPECT_TRUE(app.runUntil([&] { return app.topScreenAs<ZJFindPWViewController>() != nullptr; }, 60));
}

// The WeChat button is hidden; its road stays off without the sharing app
// key and shows what the service returns except the platform token.
TEST_F(LoginTest, TheWechatAuthorisationShowsItsOutcomeNeverTheToken)
{
    ASSERT_TRUE(app.boot());
    ZJLoginViewController* login = openLogin();
    CAButton* wechat = login->getWechatButton();
    ASSERT_NE(wechat, nullptr);
    EXPECT_FALSE(wechat->isVisible());
    wechat->setVisible(true);
    app.tick();

    // Without the app key nothing is asked.
    setWechatInstalled(true);
    tap(app, wechat);
    app.settle(10);
    EXPECT_TRUE(shareLog().empty() || shareLog().back().find("authorize") == std::string::npos);
    EXPECT_EQ(currentToast(), nullptr);

    // With credentials but without the WeChat app.
    ZJShareSetup::configure("app-key", "wx-id", "wx-secret");
    setWechatInstalled(false);
    tap(app, wechat);
    ASSERT_TRUE(waitForToast(app, u8(L"你未安装微信客户端")));
    EXPECT_EQ(currentToast()->getPosition(), 1);
    EXPECT_TRUE(toastShown(u8(L"你未安装微信客户端")));

    setWechatInstalled(true);
    struct Case {
        const char* name;
        int code;
        std::string toast;  // empty: nothing
        int position;
    };
    const Case cases[] = {
        {"done", 200, "uid:user-7\n", 0},
        {"error", 0, u8(L"授权出错"), 1},
        {"cancelled", -1, u8(L"取消授权"), 1},
        {"in progress", 100, u8(L"进行中..."), 1},
        {"another code", 510, "", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        tap(app, wechat);
        ASSERT_FALSE(shareLog().empty());
        EXPECT_NE(shareLog().back().find("authorize"), std::string::npos);
        tellLoginResult(c.code, "secret-token", "user-7");
        app.settle(12);
        if (c.toast.empty())
        {
            EXPECT_EQ(currentToast(), nullptr);
        }
        else
        {
            ASSERT_NE(currentToast(), nullptr);
            EXPECT_EQ(toastText(), c.toast);
            EXPECT_EQ(currentToast()->getPosition(), c.position);
            EXPECT_EQ(toastText().find("secret-token"), std::string::npos);
            currentToast()->removeFromSuperview();
        }
        EXPECT_EQ(g_nAuthorizeCode, c.code);
        // Nothing of the outcome is kept once shown.
        EXPECT_TRUE(g_authorizeData.empty());
        app.tick();
    }
}

TEST_F(LoginTest, TheGlobalScreenIsClearedWhenItGoesAndLateOutcomesShowNothing)
{
    ASSERT_TRUE(app.boot());
    ZJLoginViewController* older = openLogin();
    ZJLoginViewController* newer = openLogin();
    EXPECT_EQ(g_pLoginViewController, newer);
    app.pressBack();
    ASSERT_TRUE(app.runUntil([&] { return app.topScreen() == older; }, 60));
    app.settle(2);
    // The newest that still exists.
    EXPECT_EQ(g_pLoginViewController, older);
    app.pressBack();
    ASSERT_TRUE(app.runUntil([&] { return app.stackSize() == 1; }, 60));
    app.settle(2);
    EXPECT_EQ(g_pLoginViewController, nullptr);

    std::map<std::string, std::string> data{{"uid", "user-7"}, {"token", "secret-token"}};
    ZJLoginViewController::onAuthorizeResult(1, 200, &data);
    app.settle(12);
    EXPECT_EQ(currentToast(), nullptr);
    EXPECT_TRUE(g_authorizeData.empty());
}

// A reply saying the login is no longer valid leads to this screen with the
// server's text in front of the form; logging in there goes back.
TEST_F(LoginTest, TheExpiredLoginPathShowsTheRealScreenWithItsToast)
{
    ASSERT_TRUE(app.bootSignedIn());
    ZJLoginViewController* login = ZJNoLoginHandler::handle(u8(L"登录已失效"));
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(app.runUntil([&] { return app.topScreen() == login && isVisibleInWindow(login->getView()); }, 60));
    ASSERT_NE(currentToast(), nullptr);
    EXPECT_EQ(toastText(), u8(L"登录已失效"));
    EXPECT_EQ(currentToast()->getSuperview(), login->getView());
    // Drawn over the form: the bubble's dark middle.
    app.app()->requestRedraw();
    app.tick();
    CACapturedFrame frame;
    ASSERT_TRUE(app.capture(frame));
    const DPoint middle = centerInWindow(currentToast());
    const CAColorRGBA8 pixel = frame.pixelAt(app.toPixelX(middle.x - currentToast()->getFrame().size.width / 2 + 4),
                                             app.toPixelY(middle.y));
    EXPECT_LT(pixel.r, 100);
    EXPECT_EQ(login->getAccountField()->getText(), "13800000000");
    EXPECT_TRUE(g_memberData.memberId.empty());

    EXPECT_TRUE(toastShown(u8(L"登录已失效")));
    // The push's slide is over before the next touches.
    app.settle(20);
    typeInto(login->getPasswordField(), "abc123");
    tap(app, login->getLoginButton());
    ASSERT_TRUE(app.runUntil([&] { return app.stackSize() == 1; }));
    EXPECT_EQ(g_memberData.memberId, "315");
}

TEST_F(LoginTest, Screenshot)
{
    ASSERT_TRUE(app.boot());
    openLogin();
    app.settle(20);
    app.expectScreen("login");
}

} // namespace
} // namespace AccountTests

// Phone registration and password recovery: the checks, the get-code
// countdown, the requests with the password's digest, the success paths and
// closing a screen while they run.

#include <string>

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/widgets/CAScrollView.h"
#include "app/account/ZJFindPWViewController.h"
#include "app/account/ZJLoginViewController.h"
#include "app/account/ZJNewPWViewController.h"
#include "app/account/ZJSignInViewController.h"
#include "app/model/ZJMemberData.h"
#include "app/shell/widgets/ZJSessionWebViewController.h"
#include "tests/app/account/AccountScreenTest.h"

namespace AccountTests {
namespace {

const char* const kDigest = "E99A18C428CB38D5F260853678922E03";  // "abc123"
const char* const kOtherDigest = "A141C47927929BC2D1FB6D336A256DF4"; // "abc1234"
const char* const kRefused = R"({"errorCode":"n","errorText":"验证码错误"})";

class RegisterRecoverTest : public AccountScreenTest
{
protected:
    // Moves the virtual clock by whole seconds, one frame at the end.
    void passSeconds(int seconds)
    {
        app.advance(static_cast<std::int64_t>(seconds) * 1000000 - 16667);
        app.tick();
    }

    // One frame at a twentieth of a second past the given whole second
    // after start (a virtual time): after that second's tick, before the
    // next one's.
    void frameAfterSecond(std::int64_t start, int second)
    {
        const std::int64_t target = start + static_cast<std::int64_t>(second) * 1000000 + 50000;
        const std::int64_t wait = target - app.nowMicros() - 16667;
        if (wait > 0)
        {
            app.advance(wait);
        }
        app.tick();
    }

    // Login, then registration over it, as a shopper gets there.
    ZJSignInViewController* openRegistration(ZJLoginViewController** login = nullptr)
    {
        ZJLoginViewController* opener = open(new ZJLoginViewController());
        tap(app, opener->getRegisterButton());
        EXPECT_TRUE(app.runUntil([&] { return app.topScreenAs<ZJSignInViewController>() != nullptr; }, 60));
        app.settle(20);
        if (login != nullptr)
        {
            *login = opener;
        }
        return app.topScreenAs<ZJSignInViewController>();
    }

    ZJFindPWViewController* openRecovery(ZJLoginViewController** login = nullptr)
    {
        ZJLoginViewController* opener = open(new ZJLoginViewController());
        tap(app, opener->getFindPasswordButton());
        EXPECT_TRUE(app.runUntil([&] { return app.topScreenAs<ZJFindPWViewController>() != nullptr; }, 60));
        app.settle(20);
        if (login != nullptr)
        {
            *login = opener;
        }
        return app.topScreenAs<ZJFindPWViewController>();
    }

    static void setFields(CATextField* mobile, CATextField* password, CATextField* code, const std::string& m,
                          const std::string& p, const std::string& c)
    {
        mobile->setText(m);
        if (password != nullptr)
        {
            password->setText(p);
        }
        code->setText(c);
    }
};

TEST_F(RegisterRecoverTest, RegistrationChecksComeInOrder)
{
    ASSERT_TRUE(app.boot());
    ZJSignInViewController* signIn = openRegistration();
    ASSERT_NE(signIn, nullptr);
    struct Case {
        const char* name;
        bool getCode;  // the get-code button, else register
        std::string mobile, password, code;
        std::string toast;
    };
    const Case cases[] = {
        {"code: no number", true, "", "", "", u8(L"请输入正确的手机号码")},
        {"code: bad number", true, "12345", "", "", u8(L"手机号码格式错误")},
        {"register: no number", false, "", "abc123", "1234", u8(L"请填写正确的手机号码")},
        {"register: bad number", false, "19900000000", "abc123", "1234", u8(L"手机号码格式错误!")},
        {"register: no password", false, "13800138000", "", "1234", u8(L"请填写正确的密码")},
        {"register: short password", false, "13800138000", "abc12", "1234", u8(L"密码格式错误!")},
        {"register: symbol", false, "13800138000", "abc12#", "", u8(L"密码格式错误!")},
        {"register: no code", false, "8613800138000", "abc123", "", u8(L"请填写验证码")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        setFields(signIn->getMobileField(), signIn->getPasswordField(), signIn->getCaptchaField(), c.mobile,
                  c.password, c.code);
        tap(app, c.getCode ? signIn->getCaptchaButton() : signIn->getRegisterButton());
        EXPECT_TRUE(toastShown(c.toast));
    }
    app.settle(2);
    EXPECT_TRUE(app.requestsOf(ZJRequestRegisterSendCaptcha).empty());
    EXPECT_TRUE(app.requestsOf(ZJRequestMemberRegister).empty());
    EXPECT_EQ(signIn->getCaptchaButton()->getControlState(), CAControlStateNormal);
}

TEST_F(RegisterRecoverTest, TheCountdownRunsSixtySecondsOnTheButton)
{
    ASSERT_TRUE(app.boot());
    ZJSignInViewController* signIn = openRegistration();
    signIn->getMobileField()->setText("13800138000");
    tap(app, signIn->getCaptchaButton());
    const std::int64_t start = app.nowMicros();
    EXPECT_EQ(signIn->getCaptchaButton()->getControlState(), CAControlStateDisabled);
    EXPECT_EQ(signIn->getCaptchaLabel()->getText(), u8(L"获取验证码"));
    ASSERT_TRUE(waitForToast(app, u8(L"短信发送成功"), 120));
    EXPECT_EQ(app.requestsOf(ZJRequestRegisterSendCaptcha).back().request.field("mobile"), "13800138000");
    EXPECT_EQ(signIn->getCountdown(), 60);
    EXPECT_EQ(signIn->getCaptchaLabel()->getText(), u8(L"获取验证码"));
    for (int left = 59; left >= 1; --left)
    {
        frameAfterSecond(start, 60 - left);
        ASSERT_EQ(signIn->getCountdown(), left);
        ASSERT_EQ(signIn->getCaptchaLabel()->getText(), std::to_string(left) + u8(L"s后再获取"));
        ASSERT_EQ(signIn->getCaptchaButton()->getControlState(), CAControlStateDisabled);
    }
    frameAfterSecond(start, 60);
    EXPECT_EQ(signIn->getCaptchaLabel()->getText(), u8(L"获取验证码"));
    EXPECT_EQ(signIn->getCaptchaButton()->getControlState(), CAControlStateNormal);
    // Nothing ticks any more.
    passSeconds(3);
    EXPECT_EQ(signIn->getCaptchaLabel()->getText(), u8(L"获取验证码"));
}

TEST_F(RegisterRecoverTest, AFailedCodeRequestEndsTheCountdownAtOnce)
{
    ASSERT_TRUE(app.boot());
    struct Case {
        const char* name;
        TestServer::Reply reply;
        std::string toast;
    };
    const Case cases[] = {
        {"empty body", TestServer::Reply::empty(200), ""},
        {"server error", TestServer::Reply::text("boom", 500), u8(L"网络请求超时!")},
        {"refused", TestServer::Reply::json(R"({"errorCode":"n","errorText":"手机号已注册"})"), u8(L"手机号已注册")},
    };
    // Registration and recovery alike.
    for (int screen = 0; screen < 2; ++screen)
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(screen == 0 ? "registration: " : "recovery: ") + c.name);
            TestServer::Reply held = c.reply;
            app.shop().on(screen == 0 ? ZJRequestRegisterSendCaptcha : ZJRequestPasswordSendCaptcha, held.hold());
            CAButton* button = nullptr;
            CALabel* label = nullptr;
            ZJProgressHub* hub = nullptr;
            if (screen == 0)
            {
                ZJSignInViewController* signIn = open(new ZJSignInViewController(""));
                signIn->getMobileField()->setText("13800138000");
                button = signIn->getCaptchaButton();
                label = signIn->getCaptchaLabel();
                hub = signIn->getHub();
            }
            else
            {
                ZJFindPWViewController* find = open(new ZJFindPWViewController());
                find->getMobileField()->setText("13800138000");
                button = find->getCaptchaButton();
                label = find->getCaptchaLabel();
                hub = find->getHub();
            }
            tap(app, button);
            EXPECT_EQ(button->getControlState(), CAControlStateDisabled);
            EXPECT_TRUE(hubShown(hub));
            ASSERT_TRUE(app.waitForHeld(1));
            app.shop().releaseHeld();
            ASSERT_TRUE(app.runUntil([&] { return button->getControlState() == CAControlStateNormal; }));
            EXPECT_EQ(label->getText(), u8(L"获取验证码"));
            EXPECT_FALSE(hubShown(hub));
            if (!c.toast.empty())
            {
                EXPECT_TRUE(toastShown(c.toast));
            }
            passSeconds(2);
            EXPECT_EQ(label->getText(), u8(L"获取验证码"));
            app.pressBack();
            ASSERT_TRUE(app.runUntil([&] { return app.stackSize() == 1; }, 60));
        }
    }
}

TEST_F(RegisterRecoverTest, LeavingStopsTheCountdown)
{
    ASSERT_TRUE(app.boot());
    ZJSignInViewController* signIn = openRegistration();
    signIn->retain();
    signIn->getMobileField()->setText("13800138000");
    tap(app, signIn->getCaptchaButton());
    const std::int64_t start = app.nowMicros();
    ASSERT_TRUE(waitForToast(app, u8(L"短信发送成功"), 120));
    for (int second = 1; second <= 3; ++second)
    {
        frameAfterSecond(start, second);
    }
    EXPECT_EQ(signIn->getCountdown(), 57);
    app.pressBack();
    ASSERT_TRUE(app.runUntil([&] { return app.stackSize() == 2; }, 60));
    app.settle(2);
    passSeconds(5);
    EXPECT_EQ(signIn->getCountdown(), 57);
    signIn->release();
}

TEST_F(RegisterRecoverTest, ASuccessfulRegistrationSignsInAndClosesTwoScreensAfterASecond)
{
    ASSERT_TRUE(app.boot());
    ZJSignInViewController* signIn = openRegistration();
    ASSERT_EQ(app.stackSize(), 3u);
    EXPECT_EQ(signIn->getRefereeField()->getText(), "");
    typeInto(signIn->getMobileField(), "13800138000");
    typeInto(signIn->getPasswordField(), "abc123");
    typeInto(signIn->getCaptchaField(), "8888");
    tap(app, signIn->getRegisterButton());
    // The password left with the request.
    EXPECT_EQ(signIn->getPasswordField()->getText(), "");
    ASSERT_TRUE(waitForToast(app, u8(L"注册成功!"), 120));
    const TestServer::Request request = app.requestsOf(ZJRequestMemberRegister).back().request;
    EXPECT_EQ(request.body, "captcha=8888&mobile=13800138000&password=" + std::string(kDigest) + "&refereeNum=");
    EXPECT_EQ(g_memberData.memberId, "315");
    EXPECT_EQ(g_memberData.uname, "13800138000");
    const StoredMember stored = storedMember(app);
    EXPECT_EQ(stored.uid, "315");
    EXPECT_EQ(stored.uname, "13800138000");
    EXPECT_EQ(stored.utoken, "9f2c1e7a44b0d3e8");

    // Over the screens, it stays the second; then two screens go.
    EXPECT_EQ(currentToast()->getSuperview(), app.navigation()->getView());
    EXPECT_EQ(app.stackSize(), 3u);
    ASSERT_TRUE(app.runUntil([&] { return currentToast() == nullptr; }, 70));
    app.settle(2);
    EXPECT_EQ(app.stackSize(), 1u);
}

TEST_F(RegisterRecoverTest, ClosingTheScreenDuringTheSuccessMessagePopsNothingMore)
{
    ASSERT_TRUE(app.boot());
    ZJLoginViewController* login = nullptr;
    ZJSignInViewController* signIn = openRegistration(&login);
    // Kept past its pop, as a frame's pool or a late callback could.
    signIn->retain();
    setFields(signIn->getMobileField(), signIn->getPasswordField(), signIn->getCaptchaField(), "13800138000",
              "abc123", "8888");
    tap(app, signIn->getRegisterButton());
    ASSERT_TRUE(waitForToast(app, u8(L"注册成功!"), 120));
    app.pressBack();
    ASSERT_TRUE(app.runUntil([&] { return app.topScreen() == login; }, 30));
    ASSERT_TRUE(app.runUntil([&] { return currentToast() == nullptr; }, 70));
    app.settle(5);
    EXPECT_EQ(app.topScreen(), login);
    EXPECT_EQ(app.stackSize(), 2u);
    signIn->release();
    app.settle(2);
    EXPECT_EQ(app.stackSize(), 2u);
}

TEST_F(RegisterRecoverTest, ARefereeNumberFromALinkIsShownAndTheEditedOneSent)
{
    ASSERT_TRUE(app.boot());
    app.shop().on(ZJRequestMemberRegister, TestServer::Reply::json(kRefused));
    ZJSignInViewController* signIn = open(new ZJSignInViewController("M0042"));
    EXPECT_EQ(signIn->getRefereeField()->getText(), "M0042");
    typeInto(signIn->getRefereeField(), "7");
    setFields(signIn->getMobileField(), signIn->getPasswordField(), signIn->getCaptchaField(), "13800138000",
              "abc123", "8888");
    tap(app, signIn->getRegisterButton());
    ASSERT_TRUE(waitForToast(app, u8(L"验证码错误"), 120));
    EXPECT_EQ(app.requestsOf(ZJRequestMemberRegister).back().request.field("refereeNum"), "M00427");
    // A refusal signs nobody in and keeps the other fields.
    EXPECT_TRUE(g_memberData.memberId.empty());
    EXPECT_EQ(signIn->getMobileField()->getText(), "13800138000");
    EXPECT_EQ(signIn->getCaptchaField()->getText(), "8888");
    EXPECT_EQ(app.topScreen(), signIn);
}

TEST_F(RegisterRecoverTest, TheKeyboardLiftsTheFormExceptForTheRefereeField)
{
    ASSERT_TRUE(app.boot());
    ZJSignInViewController* signIn = open(new ZJSignInViewController(""));
    CAScrollView* form = signIn->getScrollView();
    const float ratio = app.app()->getScreenScaleRatio();

    tap(app, signIn->getRefereeField());
    app.keyboardNotice(CAKeyboardNotice::WillShow, DRect(0, 568, 320, 0), DRect(0, 352, 320, 216));
    app.settle(20);
    EXPECT_EQ(form->getContentOffset().y, 0.0f);

    tap(app, signIn->getMobileField());
    app.keyboardNotice(CAKeyboardNotice::WillShow, DRect(0, 568, 320, 0), DRect(0, 352, 320, 216));
    const int expected = static_cast<int>(432 / ratio + 750 - 1136);
    ASSERT_GT(expected, 0);
    EXPECT_EQ(signIn->getKeyboardOffset(), expected);
    app.settle(30);
    EXPECT_FLOAT_EQ(form->getContentOffset().y, static_cast<float>(expected));
    app.pressReturn();
    app.tick();
    EXPECT_EQ(form->getContentOffset().y, 0.0f);
}

TEST_F(RegisterRecoverTest, TheAgreementOpensTheHelpPage)
{
    ASSERT_TRUE(app.boot());
    ZJSignInViewController* signIn = open(new ZJSignInViewController(""));
    tap(app, signIn->getAgreementButton());
    ASSERT_TRUE(app.runUntil([&] { return app.topScreenAs<ZJSessionWebViewController>() != nullptr; }, 60));
    EXPECT_EQ(app.topScreenAs<ZJSessionWebViewController>()->getUrl(), ZJSignInViewController::agreementUrl());
    EXPECT_NE(ZJSignInViewController::agreementUrl().find("/mobile/memberRegister/register_help.htm"),
              std::string::npos);
}

TEST_F(RegisterRecoverTest, RecoveryChecksComeInOrder)
{
    ASSERT_TRUE(app.boot());
    ZJFindPWViewController* find = openRecovery();
    ASSERT_NE(find, nullptr);
    struct Case {
        const char* name;
        bool getCode;
        std::string mobile, code;
        std::string toast;
    };
    const Case cases[] = {
        {"code: no number", true, "", "", u8(L"请填写正确的手机号码")},
        {"code: bad number", true, "1380013800", "", u8(L"手机号码格式错误")},
        {"next: no number", false, "", "1234", u8(L"请填写正确的手机号码")},
        {"next: bad number", false, "abc", "1234", u8(L"手机号码格式错误")},
        {"next: no code", false, "13800138000", "", u8(L"请填写验证码")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        setFields(find->getMobileField(), nullptr, find->getCaptchaField(), c.mobile, "", c.code);
        tap(app, c.getCode ? find->getCaptchaButton() : find->getNextButton());
        EXPECT_TRUE(toastShown(c.toast));
        EXPECT_EQ(find->getCaptchaButton()->getControlState(), CAControlStateNormal);
    }
    app.settle(2);
    EXPECT_TRUE(app.requestsOf(ZJRequestPasswordSendCaptcha).empty());
    EXPECT_TRUE(app.requestsOf(ZJRequestCaptchaValidate).empty());
}

TEST_F(RegisterRecoverTest, RecoveryThroughTheNewPasswordBackToTheLoginScreen)
{
    ASSERT_TRUE(app.boot());
    ZJLoginViewController* login = nullptr;
    ZJFindPWViewController* find = openRecovery(&login);
    typeInto(find->getMobileField(), "13800138000");
    tap(app, find->getCaptchaButton());
    const std::int64_t start = app.nowMicros();
    ASSERT_TRUE(waitForToast(app, u8(L"短信发送成功"), 120));
    frameAfterSecond(start, 1);
    EXPECT_EQ(find->getCaptchaLabel()->getText(), u8(L"59s后获取"));

    // A refused code first, then the right one; the code needs no request
    // of its own on this screen.
    app.shop().on(ZJRequestCaptchaValidate, TestServer::Reply::json(kRefused));
    typeInto(find->getCaptchaField(), "1111");
    tap(app, find->getNextButton());
    ASSERT_TRUE(waitForToast(app, u8(L"验证码错误"), 120));
    EXPECT_EQ(app.topScreen(), find);
    app.shop().restore(ZJRequestCaptchaValidate);
    tap(app, find->getNextButton());
    ASSERT_TRUE(app.runUntil([&] { return app.topScreenAs<ZJNewPWViewController>() != nullptr; }));
    const TestServer::Request check = app.requestsOf(ZJRequestCaptchaValidate).back().request;
    EXPECT_EQ(check.field("mobile"), "13800138000");
    EXPECT_EQ(check.field("captcha"), "1111");
    ZJNewPWViewController* next = app.topScreenAs<ZJNewPWViewController>();
    EXPECT_EQ(next->getMobile(), "13800138000");
    app.settle(20);

    // Back within the minute, the countdown is still running; the next
    // step opens again.
    const int covered = static_cast<int>((app.nowMicros() - start) / 1000000);
    for (int second = covered + 1; second <= covered + 3; ++second)
    {
        frameAfterSecond(start, second);
    }
    app.pressBack();
    ASSERT_TRUE(app.runUntil([&] { return app.topScreen() == find; }, 60));
    app.settle(20);
    // It went on counting while covered.
    const int elapsed = static_cast<int>((app.nowMicros() - start) / 1000000);
    ASSERT_GT(elapsed, 1);
    EXPECT_NEAR(find->getCountdown(), 60 - elapsed, 1);
    EXPECT_EQ(find->getCaptchaLabel()->getText(), std::to_string(find->getCountdown()) + u8(L"s后获取"));
    EXPECT_EQ(find->getCaptchaButton()->getControlState(), CAControlStateDisabled);
    tap(app, find->getNextButton());
    ASSERT_TRUE(app.runUntil([&] { return app.topScreenAs<ZJNewPWViewController>() != nullptr; }));
    next = app.topScreenAs<ZJNewPWViewController>();
    EXPECT_EQ(next->getMobile(), "13800138000");
    app.settle(20);

    struct Case {
        const char* name;
        std::string first, second, toast;
    };
    const Case cases[] = {
        {"nothing", "", "", u8(L"请输入新密码")},
        {"first malformed before the second is read", "abc", "", u8(L"密码格式错误!")},
        {"no confirmation", "abc123", "", u8(L"请确认新密码")},
        {"confirmation malformed", "abc123", "abc 123", u8(L"密码格式错误!")},
        {"differ in case", "abc123", "ABC123", u8(L"两次输入密码不同")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        next->getNewPasswordField()->setText(c.first);
        next->getConfirmPasswordField()->setText(c.second);
        tap(app, next->getConfirmButton());
        EXPECT_TRUE(toastShown(c.toast));
    }
    EXPECT_TRUE(app.requestsOf(ZJRequestUpdatePassword).empty());

    next->getNewPasswordField()->setText("abc1234");
    next->getConfirmPasswordField()->setText("abc1234");
    tap(app, next->getConfirmButton());
    EXPECT_EQ(next->getNewPasswordField()->getText(), "");
    EXPECT_EQ(next->getConfirmPasswordField()->getText(), "");
    ASSERT_TRUE(app.runUntil([&] { return next->getSuccessScrollView() != nullptr; }));
    const TestServer::Request update = app.requestsOf(ZJRequestUpdatePassword).back().request;
    EXPECT_EQ(update.body, "mobile=13800138000&newPassword1=" + std::string(kOtherDigest) +
                               "&newPassword2=" + std::string(kOtherDigest));
    EXPECT_FALSE(next->getScrollView()->isVisible());
    app.settle(20);
    EXPECT_TRUE(rectInWindow(next->getSuccessScrollView()).equals(DRect(0, 128, 640, 1136 - 128)));
    EXPECT_EQ(centerInWindow(next->getLoginNowButton()), DPoint(320, 588));
    EXPECT_TRUE(barShownWhole(next->getView()));
    app.expectScreen("password_reset_done");

    tap(app, next->getLoginNowButton());
    ASSERT_TRUE(app.runUntil([&] { return app.topScreen() == login; }, 30));
    EXPECT_EQ(app.stackSize(), 2u);
}

TEST_F(RegisterRecoverTest, Screenshots)
{
    ASSERT_TRUE(app.boot());
    ZJSignInViewController* signIn = open(new ZJSignInViewController("M0042"));
    signIn->getMobileField()->setText("13800138000");
    app.settle(20);
    app.expectScreen("registration");
    app.pressBack();
    ASSERT_TRUE(app.runUntil([&] { return app.stackSize() == 1; }, 60));
    open(new ZJFindPWViewController());
    app.settle(20);
    app.expectScreen("password_recovery");
    ZJNewPWViewController* next = new ZJNewPWViewController();
    next->setMobile("13800138000");
    open(next);
    app.settle(20);
    app.expectScreen("new_password");
}

} // namespace
} // namespace AccountTests

// The change-password screen: the order of its checks, the five values it
// sends, the success view with "立即登录", and refusals that only toast.

#include <string>

#include "app/account/ZJAccountManagerViewController.h"
#include "app/account/ZJChangePWViewController.h"
#include "app/account/ZJLoginViewController.h"
#include "app/model/ZJMemberData.h"
#include "tests/app/account/AccountScreenTest.h"

namespace AccountTests {
namespace {

const char* const kOldDigest = "C284A138C2F0DF9F819122F2671C084F";  // "old12345"
const char* const kNewDigest = "359400CA83E25DE99DDBE008ED4B0273";  // "new12345"

class ChangePasswordTest : public AccountScreenTest
{
protected:
    // The account manager, then the change-password row, as a member gets
    // there.
    ZJChangePWViewController* openChangePassword()
    {
        ZJAccountManagerViewController* manager = open(new ZJAccountManagerViewController());
        app.settle(10);
        tap(app, manager->getMenuRow(ZJAccountManagerViewController::kChangePasswordRow));
        EXPECT_TRUE(app.runUntil([&] { return app.topScreenAs<ZJChangePWViewController>() != nullptr; }, 60));
        app.settle(20);
        return app.topScreenAs<ZJChangePWViewController>();
    }

    static void fill(ZJChangePWViewController* screen, const std::string& oldPassword, const std::string& newPassword,
                     const std::string& confirmation)
    {
        screen->getOldPwdField()->setText(oldPassword);
        screen->getNewPwdField()->setText(newPassword);
        screen->getConfirmPwdField()->setText(confirmation);
    }
};

TEST_F(ChangePasswordTest, ChecksComeInOrderAndSendNothing)
{
    ASSERT_TRUE(app.bootSignedIn());
    ZJChangePWViewController* screen = openChangePassword();
    ASSERT_NE(screen, nullptr);
    struct Case {
        const char* name;
        std::string oldPassword, newPassword, confirmation, toast;
    };
    const Case cases[] = {
        {"nothing", "", "", "", u8(L"请输入旧密码")},
        {"only the old one", "old12345", "", "", u8(L"请输入新密码")},
        {"no confirmation", "old12345", "new12345", "", u8(L"请确认新密码")},
        {"new too short", "old12345", "new12", "new12", u8(L"密码格式错误!")},
        {"new too long", "old12345", "new12345678901234", "new12345678901234", u8(L"密码格式错误!")},
        {"old with an underscore", "old_1234", "new12345", "new12345", u8(L"密码格式错误!")},
        {"same as the old", "old12345", "old12345", "old12345", u8(L"新密码与旧密码一样")},
        {"confirmation differs", "old12345", "new12345", "new12346", u8(L"两次输入密码不同")},
        {"differs only in case", "old12345", "new12345", "NEW12345", u8(L"两次输入密码不同")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        fill(screen, c.oldPassword, c.newPassword, c.confirmation);
        tap(app, screen->getConfirmButton());
        EXPECT_TRUE(toastShown(c.toast));
        EXPECT_FALSE(hubShown(screen->getHub()));
    }
    app.settle(2);
    EXPECT_TRUE(app.requestsOf(ZJRequestChangePwd).empty());
}

TEST_F(ChangePasswordTest, AChangeSendsFiveValuesAndLeadsToTheLoginScreen)
{
    ASSERT_TRUE(app.bootSignedIn());
    ZJChangePWViewController* screen = openChangePassword();
    ASSERT_NE(screen, nullptr);
    typeInto(screen->getOldPwdField(), "old12345");
    typeInto(screen->getNewPwdField(), "new12345");
    typeInto(screen->getConfirmPwdField(), "new12345");
    app.shop().on(ZJRequestChangePwd, app.shop().demoReply(ZJRequestChangePwd).hold());
    tap(app, screen->getConfirmButton());
    // The passwords left with the request.
    EXPECT_EQ(screen->getOldPwdField()->getText(), "");
    EXPECT_EQ(screen->getNewPwdField()->getText(), "");
    EXPECT_EQ(screen->getConfirmPwdField()->getText(), "");
    ASSERT_TRUE(app.waitForHeld(1));
    EXPECT_TRUE(hubShown(screen->getHub()));
    app.shop().releaseHeld();
    ASSERT_TRUE(app.runUntil([&] { return screen->getSuccessView() != nullptr; }));
    EXPECT_FALSE(hubShown(screen->getHub()));
    const TestServer::Request request = app.requestsOf(ZJRequestChangePwd).back().request;
    EXPECT_EQ(request.body, "memberId=M1&newPwd=" + std::string(kNewDigest) + "&newPwd2=" + kNewDigest +
                                "&oldPwd=" + kOldDigest + "&token=T1");
    EXPECT_FALSE(screen->getScrollView()->isVisible());
    ASSERT_NE(findViewByLabelText(screen->getView(), u8(L"密码重置成功\n请使用新密码登录")), nullptr);
    app.settle(10);
    // The done page lies below the bar, its contents where they were on
    // the screen.
    EXPECT_TRUE(rectInWindow(screen->getSuccessView()).equals(DRect(0, 128, 640, 1136 - 128)));
    EXPECT_EQ(centerInWindow(screen->getLoginNowButton()), DPoint(320, 588));
    EXPECT_TRUE(barShownWhole(screen->getView()));
    app.expectScreen("change_password_done");

    // The member record is the change's business no more than before.
    EXPECT_EQ(g_memberData.memberId, "M1");
    tap(app, screen->getLoginNowButton());
    ASSERT_TRUE(app.runUntil([&] { return app.topScreenAs<ZJLoginViewController>() != nullptr; }, 30));
    EXPECT_EQ(app.stackSize(), 3u);
    EXPECT_NE(dynamic_cast<ZJAccountManagerViewController*>(app.navigation()->getViewControllerAtIndex(1)), nullptr);
    EXPECT_EQ(app.countScreens<ZJChangePWViewController>(), 0);
}

TEST_F(ChangePasswordTest, RefusalsAndFailuresOnlyToast)
{
    ASSERT_TRUE(app.bootSignedIn());
    ZJChangePWViewController* screen = openChangePassword();
    ASSERT_NE(screen, nullptr);
    struct Case {
        const char* name;
        TestServer::Reply reply;
        std::string toast;
    };
    const Case cases[] = {
        {"the login is no longer valid", TestServer::Reply::json(R"({"errorCode":"NOLOGIN","errorText":"请重新登录"})"),
         u8(L"请重新登录")},
        {"a wrong old password", TestServer::Reply::json(R"({"errorCode":"n","errorText":"旧密码错误"})"),
         u8(L"旧密码错误")},
        {"server error", TestServer::Reply::text("boom", 500), u8(L"网络请求超时!")},
        {"empty body", TestServer::Reply::empty(200), ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        app.shop().on(ZJRequestChangePwd, c.reply);
        fill(screen, "old12345", "new12345", "new12345");
        tap(app, screen->getConfirmButton());
        ASSERT_TRUE(app.runUntil([&] { return !hubShown(screen->getHub()); }));
        if (!c.toast.empty())
        {
            EXPECT_TRUE(toastShown(c.toast));
        }
        else
        {
            app.settle(3);
            EXPECT_EQ(currentToast(), nullptr);
        }
        EXPECT_EQ(app.topScreen(), screen);
        EXPECT_TRUE(screen->getScrollView()->isVisible());
        EXPECT_EQ(screen->getSuccessView(), nullptr);
        EXPECT_EQ(app.countScreens<ZJLoginViewController>(), 0);
        EXPECT_EQ(g_memberData.memberId, "M1");
    }
}

TEST_F(ChangePasswordTest, Screenshot)
{
    ASSERT_TRUE(app.bootSignedIn());
    ZJChangePWViewController* screen = openChangePassword();
    ASSERT_NE(screen, nullptr);
    screen->getOldPwdField()->setText("old12345");
    app.settle(5);
    app.expectScreen("change_password");
}

} // namespace
} // namespace AccountTests

#pragma once

#include <map>
#include <string>

#include "CAKit/widgets/CATextField.h"
#include "CAKit/widgets/CAViewController.h"

namespace CAKit {
class CAButton;
class CAControl;
class CAScrollView;
class CASwitch;
} // namespace CAKit

class ZJProgressHub;

// The login screen "登录": account (a mobile number) and password. Screens
// that need a signed-in member (and every reply saying the login is no
// longer valid, through ZJNoLoginHandler) make one with the default
// constructor, push it on the root navigation controller and release their
// reference.
//
// Building its view signs the member out locally (clearMemberData: member
// id and token go, in memory and stored; the account name stays and fills
// the account field). "登录" checks the entries and sends the account and
// the password's digest (request 17); the password field is emptied as soon
// as the request goes. A "y" reply fills g_memberData, stores it and pops
// the screen; a refusal shows the server's text. "手机注册" opens the phone
// registration, "找回密码" the password recovery. The form rises above the
// keyboard and drops back when it goes.
//
// A WeChat login button is built hidden. Its road (the sharing service's
// authorisation) only shows the platform's user id; it is off while the
// sharing app key is not set, and the platform token is never kept, logged
// or shown.
class ZJLoginViewController : public CAKit::CAViewController, public CAKit::CATextFieldDelegate
{
public:
    // Button tags.
    static const int kLoginTag = 0;
    static const int kRegisterTag = 1;
    static const int kFindPasswordTag = 2;

    ZJLoginViewController();
    virtual ~ZJLoginViewController();

    virtual void viewDidLoad() override;
    virtual void viewDidUnload() override;
    virtual void viewDidAppear() override;
    virtual void viewDidDisappear() override;

    // CATextFieldDelegate
    virtual bool textFieldShouldAttachKeyboard(CAKit::CATextField* sender) override;
    virtual bool textFieldShouldDetachKeyboard(CAKit::CATextField* sender) override;
    virtual void keyboardHeightChanged(int height) override;
    virtual bool textFieldShouldInsertText(CAKit::CATextField* sender, const char* text, int len) override;

    // The three form buttons, by tag.
    void onButtonClicked(CAKit::CAControl* control, CAKit::DPoint point);
    // Checks the entries and sends the login.
    void requestLogin();
    void onLoginResponse(int* status, const char* body);
    // The show-password switch: plain text while on.
    void onShowPasswordSwitchChanged(CAKit::CAControl* control, CAKit::DPoint point);
    void onWechatLoginClicked(CAKit::CAControl* control, CAKit::DPoint point);
    // The sharing service's answer to the WeChat authorisation; shown on
    // the newest login screen that still exists, on a later frame.
    static void onAuthorizeResult(int platform, int code, std::map<std::string, std::string>* data);
    void showAuthorizeResult(float dt);

    CAKit::CAScrollView* getScrollView() const { return m_pScrollView; }
    CAKit::CATextField* getAccountField() const { return m_pAccountField; }
    CAKit::CATextField* getPasswordField() const { return m_pPasswordField; }
    ZJProgressHub* getHub() const { return m_pHub; }
    CAKit::CAButton* getLoginButton() const { return m_pLoginButton; }
    CAKit::CAButton* getRegisterButton() const { return m_pRegisterButton; }
    CAKit::CAButton* getFindPasswordButton() const { return m_pFindPasswordButton; }
    CAKit::CASwitch* getShowPasswordSwitch() const { return m_pShowPasswordSwitch; }
    CAKit::CAButton* getWechatButton() const { return m_pWechatButton; }
    int getKeyboardOffset() const { return m_nKeyboardOffset; }

private:
    ZJLoginViewController(const ZJLoginViewController&) = delete;
    ZJLoginViewController& operator=(const ZJLoginViewController&) = delete;

    void clearPassword();
    // Takes the screen off what its views hold of it and forgets them.
    void releaseViews();

    CAKit::CAScrollView* m_pScrollView;
    CAKit::CATextField* m_pAccountField;
    CAKit::CATextField* m_pPasswordField;
    ZJProgressHub* m_pHub;
    CAKit::CAButton* m_pLoginButton;
    int m_nKeyboardOffset;
    CAKit::CAButton* m_pRegisterButton;
    CAKit::CAButton* m_pFindPasswordButton;
    CAKit::CASwitch* m_pShowPasswordSwitch;
    CAKit::CAButton* m_pWechatButton;
};

// The newest login screen that still exists (not retained); null when none
// does. Each construction sets it, each destruction moves it back to the
// newest one left.
extern ZJLoginViewController* g_pLoginViewController;
// The last authorisation's code and what of its data may be shown (never the
// token); emptied once shown.
extern int g_nAuthorizeCode;
extern std::map<std::string, std::string> g_authorizeData;

#pragma once

#include <string>

#include "CAKit/widgets/CATextField.h"
#include "CAKit/widgets/CAViewController.h"
#include "app/account/ZJCaptchaCountdown.h"
#include "app/shell/widgets/ZJToastViewDelegate.h"

namespace CAKit {
class CAButton;
class CAControl;
class CALabel;
class CAScrollView;
} // namespace CAKit

class ZJProgressHub;

// Phone registration "手机注册": referee number, mobile number, password and
// the SMS code. The login screen opens it with an empty referee number, a
// scanned registration link with the number it carries:
//
//   ZJSignInViewController* signIn = new ZJSignInViewController(refereeNum);
//   navigationController->pushViewController(signIn, true);
//   signIn->release();
//
// "获取验证码" checks the number, asks for a code (request 15) and counts 60
// seconds down on the button; a failed or refused request ends the count.
// "绑定手机并登录" checks the form and registers (request 16) with the
// password's digest; the password field is emptied as the request goes. A
// "y" reply signs the new member in (stored), shows "注册成功!" over the
// screens for a second and then pops this screen and the one below it;
// when the screen is closed during that second, nothing is popped. The
// form rises above the keyboard, except for the referee field at its top.
class ZJSignInViewController : public CAKit::CAViewController,
                               private CAKit::CATextFieldDelegate,
                               private ZJToastViewDelegate
{
public:
    static const int kCaptchaTag = 0;
    static const int kRegisterTag = 1;
    // Seconds the get-code button waits.
    static const int kCountdownSeconds = ZJCaptchaCountdown::kSeconds;

    explicit ZJSignInViewController(const std::string& refereeNum);
    virtual ~ZJSignInViewController();

    // The number of the member who recommended the app, as given.
    const std::string& getRefereeNum() const { return m_refereeNum; }

    virtual void viewDidLoad() override;
    virtual void viewDidUnload() override;
    virtual void viewDidDisappear() override;

    // CATextFieldDelegate
    virtual bool textFieldShouldAttachKeyboard(CAKit::CATextField* sender) override;
    virtual bool textFieldShouldDetachKeyboard(CAKit::CATextField* sender) override;
    virtual void keyboardHeightChanged(int height) override;
    // ZJToastViewDelegate: the success message has gone.
    virtual void onToastViewFinish() override;

    void onButtonClicked(CAKit::CAControl* control, CAKit::DPoint point);
    void onAgreementClicked(CAKit::CAControl* control, CAKit::DPoint point);
    void requestSendCaptcha();
    void onSendCaptchaResponse(int* status, const char* body);
    void requestRegister();
    void onRegisterResponse(int* status, const char* body);
    void onCountdownTimer(float dt);

    // The registration help page.
    static std::string agreementUrl();

    CAKit::CAScrollView* getScrollView() const { return m_pScrollView; }
    CAKit::CATextField* getRefereeField() const { return m_pRefereeField; }
    CAKit::CATextField* getMobileField() const { return m_pMobileField; }
    CAKit::CATextField* getPasswordField() const { return m_pPasswordField; }
    CAKit::CATextField* getCaptchaField() const { return m_pCaptchaField; }
    CAKit::CALabel* getCaptchaLabel() const { return m_countdown.getLabel(); }
    CAKit::CAButton* getCaptchaButton() const { return m_countdown.getButton(); }
    CAKit::CAButton* getRegisterButton() const { return m_pRegisterButton; }
    CAKit::CAButton* getAgreementButton() const { return m_pAgreementButton; }
    ZJProgressHub* getHub() const { return m_pHub; }
    int getCountdown() const { return m_countdown.getSeconds(); }
    int getKeyboardOffset() const { return m_nKeyboardOffset; }

private:
    ZJSignInViewController(const ZJSignInViewController&) = delete;
    ZJSignInViewController& operator=(const ZJSignInViewController&) = delete;

    void releaseViews();

    CAKit::CAScrollView* m_pScrollView;
    CAKit::CATextField* m_pRefereeField;
    CAKit::CATextField* m_pMobileField;
    CAKit::CATextField* m_pPasswordField;
    CAKit::CATextField* m_pCaptchaField;
    ZJCaptchaCountdown m_countdown;
    ZJProgressHub* m_pHub;
    CAKit::CAButton* m_pRegisterButton;
    std::string m_refereeNum;
    CAKit::CALabel* m_pRefereeLabel;
    int m_bRefereeEditing;
    int m_nKeyboardOffset;
    CAKit::CAButton* m_pAgreementButton;
};

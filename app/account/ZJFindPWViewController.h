#pragma once

#include "CAKit/widgets/CATextField.h"
#include "CAKit/widgets/CAViewController.h"
#include "app/account/ZJCaptchaCountdown.h"

namespace CAKit {
class CAButton;
class CAControl;
class CALabel;
class CAScrollView;
} // namespace CAKit

class ZJProgressHub;

// Password recovery, first step "找回密码": the mobile number bound to the
// account and the SMS code. "获取验证码" checks the number, counts 60
// seconds down on the button and asks for a code (request 20); a failed or
// refused request ends the count. "下一步" checks number and code (request
// 21) and, when the server takes them, opens ZJNewPWViewController for the
// number. The login screen pushes it:
//
//   ZJFindPWViewController* find = new ZJFindPWViewController();
//   navigationController->pushViewController(find, true);
//   find->release();
class ZJFindPWViewController : public CAKit::CAViewController, public CAKit::CATextFieldDelegate
{
public:
    static const int kCaptchaTag = 0;
    static const int kNextTag = 1;
    static const int kCountdownSeconds = ZJCaptchaCountdown::kSeconds;

    ZJFindPWViewController();
    virtual ~ZJFindPWViewController();

    virtual void viewDidLoad() override;
    virtual void viewDidUnload() override;
    virtual void viewDidDisappear() override;

    virtual bool textFieldShouldAttachKeyboard(CAKit::CATextField* sender) override;
    virtual bool textFieldShouldDetachKeyboard(CAKit::CATextField* sender) override;

    void onButtonClicked(CAKit::CAControl* control, CAKit::DPoint point);
    void requestSendCaptcha();
    void onSendCaptchaResponse(int* status, const char* body);
    void requestCaptchaValidate();
    void onCaptchaValidateResponse(int* status, const char* body);
    void onCountdownTimer(float dt);

    CAKit::CAScrollView* getScrollView() const { return m_pScrollView; }
    CAKit::CATextField* getMobileField() const { return m_pMobileField; }
    CAKit::CATextField* getCaptchaField() const { return m_pCaptchaField; }
    CAKit::CALabel* getCaptchaLabel() const { return m_countdown.getLabel(); }
    CAKit::CAButton* getCaptchaButton() const { return m_countdown.getButton(); }
    CAKit::CAButton* getNextButton() const { return m_pNextButton; }
    ZJProgressHub* getHub() const { return m_pHub; }
    int getCountdown() const { return m_countdown.getSeconds(); }

private:
    ZJFindPWViewController(const ZJFindPWViewController&) = delete;
    ZJFindPWViewController& operator=(const ZJFindPWViewController&) = delete;

    void releaseViews();

    CAKit::CAScrollView* m_pScrollView;
    CAKit::CATextField* m_pMobileField;
    CAKit::CATextField* m_pCaptchaField;
    ZJCaptchaCountdown m_countdown;
    ZJProgressHub* m_pHub;
    CAKit::CAButton* m_pNextButton;
};

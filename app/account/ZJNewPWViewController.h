#pragma once

#include <string>

#include "CAKit/widgets/CATextField.h"
#include "CAKit/widgets/CAViewController.h"

namespace CAKit {
class CAButton;
class CAControl;
class CAScrollView;
} // namespace CAKit

class ZJProgressHub;

// Password recovery, last step "新密码": the new password twice, sent with
// the checked mobile number as digests (request 22); both fields are
// emptied as the request goes. On success the form gives way to "密码重置成功"
// with "立即登录", which closes this screen and the recovery screen below it,
// back to the login screen. ZJFindPWViewController opens it:
//
//   ZJNewPWViewController* next = new ZJNewPWViewController();
//   next->setMobile(mobile);
//   navigationController->pushViewController(next, true);
//   next->release();
class ZJNewPWViewController : public CAKit::CAViewController, public CAKit::CATextFieldDelegate
{
public:
    static const int kConfirmTag = 1;
    static const int kLoginNowTag = 2;

    ZJNewPWViewController();
    virtual ~ZJNewPWViewController();

    void setMobile(const std::string& mobile) { m_mobile = mobile; }
    const std::string& getMobile() const { return m_mobile; }

    virtual void viewDidLoad() override;
    virtual void viewDidUnload() override;
    virtual void viewDidDisappear() override;

    virtual bool textFieldShouldAttachKeyboard(CAKit::CATextField* sender) override;
    virtual bool textFieldShouldDetachKeyboard(CAKit::CATextField* sender) override;

    void onButtonClicked(CAKit::CAControl* control, CAKit::DPoint point);
    void requestUpdatePassword();
    void onUpdatePasswordResponse(int* status, const char* body);
    void showResetSuccessView();

    CAKit::CAScrollView* getScrollView() const { return m_pScrollView; }
    CAKit::CAScrollView* getSuccessScrollView() const { return m_pSuccessScrollView; }
    CAKit::CATextField* getNewPasswordField() const { return m_pNewPasswordField; }
    CAKit::CATextField* getConfirmPasswordField() const { return m_pConfirmPasswordField; }
    CAKit::CAButton* getConfirmButton() const { return m_pConfirmButton; }
    CAKit::CAButton* getLoginNowButton() const { return m_pLoginNowButton; }
    ZJProgressHub* getHub() const { return m_pHub; }

private:
    ZJNewPWViewController(const ZJNewPWViewController&) = delete;
    ZJNewPWViewController& operator=(const ZJNewPWViewController&) = delete;

    void releaseViews();

    CAKit::CAScrollView* m_pScrollView;
    CAKit::CAScrollView* m_pSuccessScrollView;
    CAKit::CATextField* m_pNewPasswordField;
    CAKit::CATextField* m_pConfirmPasswordField;
    std::string m_mobile;
    ZJProgressHub* m_pHub;
    CAKit::CAButton* m_pConfirmButton;
    CAKit::CAButton* m_pLoginNowButton;
};

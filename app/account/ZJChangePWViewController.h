#pragma once

#include "CAKit/widgets/CATextField.h"
#include "CAKit/widgets/CAViewController.h"

namespace CAKit {
class CAButton;
class CAControl;
class CAScrollView;
} // namespace CAKit

class ZJProgressHub;

// "修改登录密码": old password, new password and its confirmation, checked
// on the device and sent as digests with the member's id and token (request
// 18); the three fields are emptied as the request goes. On success the
// form gives way to "密码重置成功" with "立即登录", which puts a login screen in
// this screen's place. A refusal ("NOLOGIN" too) only shows the server's
// text. The account manager opens it for a signed-in member.
class ZJChangePWViewController : public CAKit::CAViewController, public CAKit::CATextFieldDelegate
{
public:
    static const int kConfirmTag = 1;
    static const int kLoginNowTag = 2;

    ZJChangePWViewController();
    virtual ~ZJChangePWViewController();

    virtual void viewDidLoad() override;
    virtual void viewDidUnload() override;
    virtual void viewDidDisappear() override;

    virtual bool textFieldShouldAttachKeyboard(CAKit::CATextField* sender) override;
    virtual bool textFieldShouldDetachKeyboard(CAKit::CATextField* sender) override;

    void onButtonClicked(CAKit::CAControl* control, CAKit::DPoint point);
    void requestChangePassword();
    void onChangePasswordResponse(int* status, const char* body);
    void showSuccessView();

    CAKit::CAScrollView* getScrollView() const { return m_pScrollView; }
    CAKit::CAScrollView* getSuccessView() const { return m_pSuccessView; }
    CAKit::CATextField* getOldPwdField() const { return m_pOldPwdField; }
    CAKit::CATextField* getNewPwdField() const { return m_pNewPwdField; }
    CAKit::CATextField* getConfirmPwdField() const { return m_pConfirmPwdField; }
    CAKit::CAButton* getConfirmButton() const { return m_pConfirmButton; }
    CAKit::CAButton* getLoginNowButton() const { return m_pLoginNowButton; }
    ZJProgressHub* getHub() const { return m_pHub; }

private:
    ZJChangePWViewController(const ZJChangePWViewController&) = delete;
    ZJChangePWViewController& operator=(const ZJChangePWViewController&) = delete;

    void releaseViews();

    CAKit::CAScrollView* m_pScrollView;
    CAKit::CAScrollView* m_pSuccessView;
    CAKit::CATextField* m_pNewPwdField;
    CAKit::CATextField* m_pConfirmPwdField;
    CAKit::CATextField* m_pOldPwdField;
    ZJProgressHub* m_pHub;
    CAKit::CAButton* m_pConfirmButton;
    CAKit::CAButton* m_pLoginNowButton;
};

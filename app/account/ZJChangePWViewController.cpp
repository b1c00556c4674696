#include "app/account/ZJChangePWViewController.h"

#include "CAKit/support/ConvertUTFWrapper.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CANavigationController.h"
#include "CAKit/widgets/CAScrollView.h"
#include "app/account/ZJAccountForm.h"
#include "app/account/ZJLoginViewController.h"
#include "app/common/ZJRequestType.h"
#include "app/common/ZJUtils.h"
#include "app/model/ZJMemberData.h"
#include "app/shell/kit/ZJFormPage.h"
#include "app/shell/kit/ZJScreenNavigation.h"
#include "app/shell/kit/ZJScreenRequest.h"
#include "app/shell/kit/ZJViewDetach.h"
#include "app/shell/widgets/ZJNavigationBar.h"
#include "app/shell/widgets/ZJProgressHub.h"

using namespace CAKit;

namespace
{

// 145 + 3 x 110 + 20 + 90 + 10
const float kFormHeight = 595.0f;

std::string text(const wchar_t* wide)
{
    return unicode_to_utf8(wide);
}

} // namespace

ZJChangePWViewController::ZJChangePWViewController()
    : m_pScrollView(nullptr)
    , m_pSuccessView(nullptr)
    , m_pNewPwdField(nullptr)
    , m_pConfirmPwdField(nullptr)
    , m_pOldPwdField(nullptr)
    , m_pHub(nullptr)
    , m_pConfirmButton(nullptr)
    , m_pLoginNowButton(nullptr)
{
}

ZJChangePWViewController::~ZJChangePWViewController()
{
    releaseViews();
}

void ZJChangePWViewController::releaseViews()
{
    ZJViewDetach::dropFieldDelegate({m_pOldPwdField, m_pNewPwdField, m_pConfirmPwdField}, this);
    ZJViewDetach::dropTarget(m_pConfirmButton, this);
    ZJViewDetach::dropTarget(m_pLoginNowButton, this);
    m_pScrollView = nullptr;
    m_pSuccessView = nullptr;
    m_pNewPwdField = nullptr;
    m_pConfirmPwdField = nullptr;
    m_pOldPwdField = nullptr;
    m_pHub = nullptr;
    m_pConfirmButton = nullptr;
    m_pLoginNowButton = nullptr;
}

void ZJChangePWViewController::viewDidLoad()
{
    CAView* view = getView();
    const std::vector<CAView*> earlier = ZJAccountForm::subviewsOf(view);
    const float w = view->getFrame().size.width;
    const float h = view->getFrame().size.height;

    m_pHub = ZJProgressHub::create(view);

    m_pScrollView = ZJAccountForm::formScrollView(view);

    struct Row {
        float centreY;
        const wchar_t* placeHolder;
        CATextField** field;
    };
    const Row rows[] = {
        {145, L"输入旧密码", &m_pOldPwdField},
        {255, L"输入新密码", &m_pNewPwdField},
        {365, L"确认密码", &m_pConfirmPwdField},
    };
    for (const Row& row : rows)
    {
        *row.field = ZJAccountForm::addWideInputRow(m_pScrollView, DPoint(w / 2, row.centreY), "zj/signin_pw.png",
                                                    text(row.placeHolder), 0, true, this);
    }

    m_pConfirmButton = ZJAccountForm::addTaggedButton(
        m_pScrollView, ZJAccountForm::actionButton(DRect(w / 2, 495, 556, 90), true, text(L"确定")), kConfirmTag, this,
        control_selector(ZJChangePWViewController::onButtonClicked));

    ZJScreenNavigation::addBackBar(view, text(L"修改登录密码"));

    ZJFormPage::fitContent(m_pScrollView, kFormHeight, h - ZJNavigationBar::kHeight);
    ZJAccountForm::raiseEarlierSubviews(view, earlier);
}

void ZJChangePWViewController::viewDidUnload()
{
    releaseViews();
}

void ZJChangePWViewController::viewDidDisappear()
{
    if (m_pHub != nullptr)
    {
        m_pHub->hide();
    }
}

void ZJChangePWViewController::onButtonClicked(CAControl* control, DPoint point)
{
    (void)point;
    if (control == nullptr)
    {
        return;
    }
    if (control->getTag() == kConfirmTag)
    {
        requestChangePassword();
        return;
    }
    if (control->getTag() != kLoginNowTag)
    {
        return;
    }
    CANavigationController* navigation = ZJScreenNavigation::rootNavigation();
    if (navigation == nullptr)
    {
        return;
    }
    // A login screen takes this screen's place.
    navigation->popViewControllerAnimated(false);
    ZJLoginViewController* login = new ZJLoginViewController();
    navigation->pushViewController(login, false);
    login->release();
}

void ZJChangePWViewController::requestChangePassword()
{
    if (m_pOldPwdField == nullptr || m_pNewPwdField == nullptr || m_pConfirmPwdField == nullptr)
    {
        return;
    }
    const std::string oldPassword = m_pOldPwdField->getText();
    const std::string newPassword = m_pNewPwdField->getText();
    const std::string confirmation = m_pConfirmPwdField->getText();
    const bool malformed =
        !isValidPassword(newPassword) || !isValidPassword(confirmation) || !isValidPassword(oldPassword);
    if (!ZJAccountForm::passesChecks(getView(), {{oldPassword.empty(), L"请输入旧密码"},
                                                 {newPassword.empty(), L"请输入新密码"},
                                                 {confirmation.empty(), L"请确认新密码"},
                                                 {malformed, L"密码格式错误!"},
                                                 {newPassword == oldPassword, L"新密码与旧密码一样"},
                                                 {newPassword != confirmation, L"两次输入密码不同"}}))
    {
        return;
    }
    CommonHttpParams params = ZJScreenRequest::memberParams();
    params["oldPwd"] = ZJAccountForm::passwordDigest(oldPassword);
    params["newPwd"] = ZJAccountForm::passwordDigest(newPassword);
    params["newPwd2"] = ZJAccountForm::passwordDigest(confirmation);
    // The passwords leave the screen with the request.
    ZJAccountForm::emptyField(m_pOldPwdField);
    ZJAccountForm::emptyField(m_pNewPwdField);
    ZJAccountForm::emptyField(m_pConfirmPwdField);
    ZJScreenRequest::send(m_pHub, getRequestUrl(ZJRequestChangePwd), params, this,
                          commonhttpdata_selector(ZJChangePWViewController::onChangePasswordResponse));
}

void ZJChangePWViewController::onChangePasswordResponse(int* status, const char* body)
{
    // A refusal, "NOLOGIN" too, only shows its text: the member stays on
    // the form.
    if (ZJAccountForm::replyAccepted(m_pHub, getView(), status, body))
    {
        showSuccessView();
    }
}

void ZJChangePWViewController::showSuccessView()
{
    if (m_pScrollView == nullptr)
    {
        return;
    }
    CAView* view = getView();
    m_pScrollView->setVisible(false);
    if (m_pSuccessView != nullptr)
    {
        m_pSuccessView->setVisible(true);
        return;
    }
    // The message as large as its text, the button 90 high.
    m_pSuccessView = ZJAccountForm::addPasswordDonePage(view, {DExtent(0, 0), 90}, this,
                                                        control_selector(ZJChangePWViewController::onButtonClicked),
                                                        kLoginNowTag, &m_pLoginNowButton);
}

bool ZJChangePWViewController::textFieldShouldAttachKeyboard(CATextField* sender)
{
    (void)sender;
    return true;
}

bool ZJChangePWViewController::textFieldShouldDetachKeyboard(CATextField* sender)
{
    (void)sender;
    return true;
}

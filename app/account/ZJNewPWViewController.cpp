#include "app/account/ZJNewPWViewController.h"

#include "CAKit/support/ConvertUTFWrapper.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CANavigationController.h"
#include "CAKit/widgets/CAScrollView.h"
#include "app/account/ZJAccountForm.h"
#include "app/common/ZJRequestType.h"
#include "app/common/ZJUtils.h"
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

ZJNewPWViewController::ZJNewPWViewController()
    : m_pScrollView(nullptr)
    , m_pSuccessScrollView(nullptr)
    , m_pNewPasswordField(nullptr)
    , m_pConfirmPasswordField(nullptr)
    , m_pHub(nullptr)
    , m_pConfirmButton(nullptr)
    , m_pLoginNowButton(nullptr)
{
}

ZJNewPWViewController::~ZJNewPWViewController()
{
    releaseViews();
}

void ZJNewPWViewController::releaseViews()
{
    ZJViewDetach::dropFieldDelegate({m_pNewPasswordField, m_pConfirmPasswordField}, this);
    ZJViewDetach::dropTarget(m_pConfirmButton, this);
    ZJViewDetach::dropTarget(m_pLoginNowButton, this);
    m_pScrollView = nullptr;
    m_pSuccessScrollView = nullptr;
    m_pNewPasswordField = nullptr;
    m_pConfirmPasswordField = nullptr;
    m_pHub = nullptr;
    m_pConfirmButton = nullptr;
    m_pLoginNowButton = nullptr;
}

void ZJNewPWViewController::viewDidLoad()
{
    CAView* view = getView();
    const std::vector<CAView*> earlier = ZJAccountForm::subviewsOf(view);
    const float W = view->getFrame().size.width;
    const float H = view->getFrame().size.height;

    m_pHub = ZJProgressHub::create(view);

    m_pScrollView = ZJAccountForm::formScrollView(view);

    m_pNewPasswordField = ZJAccountForm::addWideInputRow(m_pScrollView, DPoint(W / 2, 145), "zj/signin_pw.png",
                                                         text(L"输入新密码"), 0, true, this);
    m_pConfirmPasswordField = ZJAccountForm::addWideInputRow(m_pScrollView, DPoint(W / 2, 258), "zj/signin_pw.png",
                                                             text(L"确认密码"), 0, true, this);

    m_pConfirmButton = ZJAccountForm::addTaggedButton(
        m_pScrollView, ZJAccountForm::actionButton(DRect(W / 2, 380, 556, 92), true, text(L"确定")), kConfirmTag, this,
        control_selector(ZJNewPWViewController::onButtonClicked));

    ZJScreenNavigation::addBackBar(view, text(L"新密码"));

    ZJFormPage::fitContent(m_pScrollView, kFormHeight, H - ZJNavigationBar::kHeight);
    ZJAccountForm::raiseEarlierSubviews(view, earlier);
}

void ZJNewPWViewController::viewDidUnload()
{
    releaseViews();
}

void ZJNewPWViewController::viewDidDisappear()
{
    if (m_pHub != nullptr)
    {
        m_pHub->hide();
    }
}

void ZJNewPWViewController::onButtonClicked(CAControl* control, DPoint point)
{
    (void)point;
    if (control == nullptr)
    {
        return;
    }
    if (control->getTag() == kConfirmTag)
    {
        requestUpdatePassword();
    }
    else if (control->getTag() == kLoginNowTag)
    {
        if (CANavigationController* navigation = ZJScreenNavigation::rootNavigation())
        {
            navigation->popViewControllerAnimated(false);
            navigation->popViewControllerAnimated(false);
        }
    }
}

void ZJNewPWViewController::requestUpdatePassword()
{
    if (m_pNewPasswordField == nullptr || m_pConfirmPasswordField == nullptr)
    {
        return;
    }
    const std::string first = m_pNewPasswordField->getText();
    const std::string second = m_pConfirmPasswordField->getText();
    if (!ZJAccountForm::passesChecks(getView(), {{first.empty(), L"请输入新密码"},
                                                 {!isValidPassword(first), L"密码格式错误!"},
                                                 {second.empty(), L"请确认新密码"},
                                                 {!isValidPassword(second), L"密码格式错误!"},
                                                 {first != second, L"两次输入密码不同"}}))
    {
        return;
    }
    CommonHttpParams params;
    params["mobile"] = m_mobile;
    params["newPassword1"] = ZJAccountForm::passwordDigest(first);
    params["newPassword2"] = ZJAccountForm::passwordDigest(second);
    // The passwords leave the screen with the request.
    ZJAccountForm::emptyField(m_pNewPasswordField);
    ZJAccountForm::emptyField(m_pConfirmPasswordField);
    ZJScreenRequest::send(m_pHub, getRequestUrl(ZJRequestUpdatePassword), params, this,
                          commonhttpdata_selector(ZJNewPWViewController::onUpdatePasswordResponse));
}

void ZJNewPWViewController::onUpdatePasswordResponse(int* status, const char* body)
{
    if (ZJAccountForm::replyAccepted(m_pHub, getView(), status, body))
    {
        showResetSuccessView();
    }
}

void ZJNewPWViewController::showResetSuccessView()
{
    CAView* view = getView();
    if (m_pScrollView == nullptr)
    {
        return;
    }
    m_pScrollView->setVisible(false);
    if (m_pSuccessScrollView != nullptr)
    {
        m_pSuccessScrollView->setVisible(true);
        return;
    }
    // The message in a 300 x 100 box, the button 92 high.
    m_pSuccessScrollView = ZJAccountForm::addPasswordDonePage(
        view, {DExtent(300, 100), 92}, this, control_selector(ZJNewPWViewController::onButtonClicked), kLoginNowTag,
        &m_pLoginNowButton);
}

bool ZJNewPWViewController::textFieldShouldAttachKeyboard(CATextField* sender)
{
    (void)sender;
    return true;
}

bool ZJNewPWViewController::textFieldShouldDetachKeyboard(CATextField* sender)
{
    (void)sender;
    return true;
}

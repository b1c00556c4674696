#include "app/account/ZJNewPWViewController.h"

#include "CAKit/drawing/CALabel.h"
#include "CAKit/support/ConvertUTFWrapper.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CANavigationController.h"
#include "CAKit/widgets/CAScrollView.h"
#include "app/account/ZJAccountUI.h"
#include "app/common/ZJRequestType.h"
#include "app/common/ZJUtils.h"
#include "app/shell/ZJProgressHub.h"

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
    ZJAccountUI::dropFieldDelegate({m_pNewPasswordField, m_pConfirmPasswordField}, this);
    ZJAccountUI::dropTarget(m_pConfirmButton, this);
    ZJAccountUI::dropTarget(m_pLoginNowButton, this);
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
    const std::vector<CAView*> earlier = ZJAccountUI::subviewsOf(view);
    const float W = view->getFrame().size.width;
    const float H = view->getFrame().size.height;

    m_pHub = ZJProgressHub::create(view);

    m_pScrollView = ZJAccountUI::formScrollView(view);

    m_pNewPasswordField = ZJAccountUI::addWideInputRow(m_pScrollView, DPoint(W / 2, 145), "zj/signin_pw.png",
                                                       text(L"输入新密码"), 0, true, this);
    m_pConfirmPasswordField = ZJAccountUI::addWideInputRow(m_pScrollView, DPoint(W / 2, 258), "zj/signin_pw.png",
                                                           text(L"确认密码"), 0, true, this);

    m_pConfirmButton = ZJAccountUI::addTaggedButton(
        m_pScrollView, ZJAccountUI::actionButton(DRect(W / 2, 380, 556, 92), true, text(L"确定")), kConfirmTag, this,
        control_selector(ZJNewPWViewController::onButtonClicked));

    ZJAccountUI::addNavigationBar(view, text(L"新密码"));

    ZJAccountUI::fitFormContent(m_pScrollView, W, kFormHeight, H - ZJAccountUI::kBarHeight);
    ZJAccountUI::raiseEarlierSubviews(view, earlier);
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
        if (CANavigationController* navigation = ZJAccountUI::rootNavigation())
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
    if (!ZJAccountUI::passesChecks(getView(), {{first.empty(), L"请输入新密码"},
                                               {!isValidPassword(first), L"密码格式错误!"},
                                               {second.empty(), L"请确认新密码"},
                                               {!isValidPassword(second), L"密码格式错误!"},
                                               {first != second, L"两次输入密码不同"}}))
    {
        return;
    }
    CommonHttpParams params;
    params["mobile"] = m_mobile;
    params["newPassword1"] = ZJAccountUI::passwordDigest(first);
    params["newPassword2"] = ZJAccountUI::passwordDigest(second);
    // The passwords leave the screen with the request.
    ZJAccountUI::emptyField(m_pNewPasswordField);
    ZJAccountUI::emptyField(m_pConfirmPasswordField);
    ZJAccountUI::sendRequest(ZJRequestUpdatePassword, params, this,
                             commonhttpdata_selector(ZJNewPWViewController::onUpdatePasswordResponse), m_pHub);
}

void ZJNewPWViewController::onUpdatePasswordResponse(int* status, const char* body)
{
    if (ZJAccountUI::replyAccepted(m_pHub, getView(), status, body))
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
    const float W = view->getFrame().size.width;
    m_pScrollView->setVisible(false);
    if (m_pSuccessScrollView != nullptr)
    {
        m_pSuccessScrollView->setVisible(true);
        return;
    }
    m_pSuccessScrollView = ZJAccountUI::passwordDonePage(view);
    CALabel* message = CALabel::createWithFrame(DRect(W / 2 - 150, ZJAccountUI::kDoneMessageTop, 300, 100));
    message->setColor(ZJAccountUI::kDoneColor);
    message->setFontSize(28);
    message->setTextAlignment(CATextAlignmentCenter);
    message->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    message->setText(text(L"密码重置成功\n请使用新密码登录"));
    m_pSuccessScrollView->addSubview(message);
    m_pLoginNowButton = ZJAccountUI::addTaggedButton(
        m_pSuccessScrollView,
        ZJAccountUI::actionButton(DRect(W / 2, ZJAccountUI::kDoneButtonCentreY, 556, 92), true, text(L"立即登录")),
        kLoginNowTag, this, control_selector(ZJNewPWViewController::onButtonClicked));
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

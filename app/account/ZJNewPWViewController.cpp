#include "app/account/ZJNewPWViewController.h"

#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAScale9ImageView.h"
#include "CAKit/support/ConvertUTFWrapper.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CANavigationController.h"
#include "CAKit/widgets/CAScrollView.h"
#include "app/account/ZJAccountUI.h"
#include "app/common/ZJRequestType.h"
#include "app/common/ZJUtils.h"
#include "app/model/ZJDataStructure.h"
#include "app/shell/CommonHttpManager.h"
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

    CAScale9ImageView* firstBox = ZJAccountUI::inputBox(DRect(W / 2, 145, 556, 90), true, "zj/signin_pw.png");
    m_pScrollView->addSubview(firstBox);
    m_pNewPasswordField = ZJAccountUI::inputField(DRect(80, 5, 454, 80), text(L"输入新密码"), 0, true);
    m_pNewPasswordField->setTextFieldDelegate(this);
    firstBox->addSubview(m_pNewPasswordField);

    CAScale9ImageView* secondBox = ZJAccountUI::inputBox(DRect(W / 2, 258, 556, 90), true, "zj/signin_pw.png");
    m_pScrollView->addSubview(secondBox);
    m_pConfirmPasswordField = ZJAccountUI::inputField(DRect(80, 5, 454, 80), text(L"确认密码"), 0, true);
    m_pConfirmPasswordField->setTextFieldDelegate(this);
    secondBox->addSubview(m_pConfirmPasswordField);

    m_pConfirmButton = ZJAccountUI::actionButton(DRect(W / 2, 380, 556, 92), true, text(L"确定"));
    m_pConfirmButton->setTag(kConfirmTag);
    m_pConfirmButton->addTarget(this, control_selector(ZJNewPWViewController::onButtonClicked),
                                CAControlEventTouchUpInside);
    m_pScrollView->addSubview(m_pConfirmButton);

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

void ZJNewPWViewController::toast(const std::string& message)
{
    ZJAccountUI::toast(getView(), message);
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
    if (first.empty())
    {
        toast(text(L"请输入新密码"));
        return;
    }
    if (!isValidPassword(first))
    {
        toast(text(L"密码格式错误!"));
        return;
    }
    if (second.empty())
    {
        toast(text(L"请确认新密码"));
        return;
    }
    if (!isValidPassword(second))
    {
        toast(text(L"密码格式错误!"));
        return;
    }
    if (first != second)
    {
        toast(text(L"两次输入密码不同"));
        return;
    }
    CommonHttpParams params;
    params["mobile"] = m_mobile;
    params["newPassword1"] = ZJAccountUI::passwordDigest(first);
    params["newPassword2"] = ZJAccountUI::passwordDigest(second);
    // The passwords leave the screen with the request.
    ZJAccountUI::emptyField(m_pNewPasswordField);
    ZJAccountUI::emptyField(m_pConfirmPasswordField);
    if (CommonHttpManager::getInstance()->sendPost(
            getRequestUrl(ZJRequestUpdatePassword), params, this,
            commonhttpdata_selector(ZJNewPWViewController::onUpdatePasswordResponse), false))
    {
        m_pHub->show();
    }
}

void ZJNewPWViewController::onUpdatePasswordResponse(int* status, const char* body)
{
    if (!ZJAccountUI::readReply(m_pHub, getView(), status, body))
    {
        return;
    }
    ZJDataStructure reply;
    parseDataStructure(body, &reply);
    if (reply.errorCode == "y")
    {
        showResetSuccessView();
        return;
    }
    toast(ZJAccountUI::refusalText(reply.errorText));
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
    m_pLoginNowButton =
        ZJAccountUI::actionButton(DRect(W / 2, ZJAccountUI::kDoneButtonCentreY, 556, 92), true, text(L"立即登录"));
    m_pLoginNowButton->setTag(kLoginNowTag);
    m_pLoginNowButton->addTarget(this, control_selector(ZJNewPWViewController::onButtonClicked),
                                 CAControlEventTouchUpInside);
    m_pSuccessScrollView->addSubview(m_pLoginNowButton);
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

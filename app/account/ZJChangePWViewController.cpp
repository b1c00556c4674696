#include "app/account/ZJChangePWViewController.h"

#include "CAKit/drawing/CALabel.h"
#include "CAKit/support/ConvertUTFWrapper.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CANavigationController.h"
#include "CAKit/widgets/CAScrollView.h"
#include "app/account/ZJAccountUI.h"
#include "app/account/ZJLoginViewController.h"
#include "app/common/ZJRequestType.h"
#include "app/common/ZJUtils.h"
#include "app/model/ZJMemberData.h"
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
    ZJAccountUI::dropFieldDelegate({m_pOldPwdField, m_pNewPwdField, m_pConfirmPwdField}, this);
    ZJAccountUI::dropTarget(m_pConfirmButton, this);
    ZJAccountUI::dropTarget(m_pLoginNowButton, this);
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
    const std::vector<CAView*> earlier = ZJAccountUI::subviewsOf(view);
    const float w = view->getFrame().size.width;
    const float h = view->getFrame().size.height;

    m_pHub = ZJProgressHub::create(view);

    m_pScrollView = ZJAccountUI::formScrollView(view);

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
        *row.field = ZJAccountUI::addWideInputRow(m_pScrollView, DPoint(w / 2, row.centreY), "zj/signin_pw.png",
                                                  text(row.placeHolder), 0, true, this);
    }

    m_pConfirmButton = ZJAccountUI::addTaggedButton(
        m_pScrollView, ZJAccountUI::actionButton(DRect(w / 2, 495, 556, 90), true, text(L"确定")), kConfirmTag, this,
        control_selector(ZJChangePWViewController::onButtonClicked));

    ZJAccountUI::addNavigationBar(view, text(L"修改登录密码"));

    ZJAccountUI::fitFormContent(m_pScrollView, w, kFormHeight, h - ZJAccountUI::kBarHeight);
    ZJAccountUI::raiseEarlierSubviews(view, earlier);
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
    CANavigationController* navigation = ZJAccountUI::rootNavigation();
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
    if (!ZJAccountUI::passesChecks(getView(), {{oldPassword.empty(), L"请输入旧密码"},
                                               {newPassword.empty(), L"请输入新密码"},
                                               {confirmation.empty(), L"请确认新密码"},
                                               {malformed, L"密码格式错误!"},
                                               {newPassword == oldPassword, L"新密码与旧密码一样"},
                                               {newPassword != confirmation, L"两次输入密码不同"}}))
    {
        return;
    }
    CommonHttpParams params;
    params["memberId"] = g_memberData.memberId;
    params["oldPwd"] = ZJAccountUI::passwordDigest(oldPassword);
    params["token"] = g_memberData.token;
    params["newPwd"] = ZJAccountUI::passwordDigest(newPassword);
    params["newPwd2"] = ZJAccountUI::passwordDigest(confirmation);
    // The passwords leave the screen with the request.
    ZJAccountUI::emptyField(m_pOldPwdField);
    ZJAccountUI::emptyField(m_pNewPwdField);
    ZJAccountUI::emptyField(m_pConfirmPwdField);
    ZJAccountUI::sendRequest(ZJRequestChangePwd, params, this,
                             commonhttpdata_selector(ZJChangePWViewController::onChangePasswordResponse), m_pHub);
}

void ZJChangePWViewController::onChangePasswordResponse(int* status, const char* body)
{
    // A refusal, "NOLOGIN" too, only shows its text: the member stays on
    // the form.
    if (ZJAccountUI::replyAccepted(m_pHub, getView(), status, body))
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
    const float w = view->getFrame().size.width;
    m_pScrollView->setVisible(false);
    if (m_pSuccessView != nullptr)
    {
        m_pSuccessView->setVisible(true);
        return;
    }
    m_pSuccessView = ZJAccountUI::passwordDonePage(view);
    const std::string message = text(L"密码重置成功\n请使用新密码登录");
    const int lw = ZJAccountUI::textWidth(message, 28);
    const int lh = ZJAccountUI::textHeight(message, 28, lw);
    CALabel* label = CALabel::createWithFrame(DRect(w / 2 - lw / 2.0f, ZJAccountUI::kDoneMessageTop,
                                                    static_cast<float>(lw), static_cast<float>(lh)));
    label->setColor(ZJAccountUI::kDoneColor);
    label->setFontSize(28);
    label->setTextAlignment(CATextAlignmentCenter);
    label->setText(message);
    m_pSuccessView->addSubview(label);
    m_pLoginNowButton = ZJAccountUI::addTaggedButton(
        m_pSuccessView,
        ZJAccountUI::actionButton(DRect(w / 2, ZJAccountUI::kDoneButtonCentreY, 556, 90), true, text(L"立即登录")),
        kLoginNowTag, this, control_selector(ZJChangePWViewController::onButtonClicked));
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

#include "app/account/ZJSignInViewController.h"

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAScale9ImageView.h"
#include "CAKit/support/ConvertUTFWrapper.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CANavigationController.h"
#include "CAKit/widgets/CAScrollView.h"
#include "app/account/ZJAccountForm.h"
#include "app/common/ZJMemberStore.h"
#include "app/common/ZJRequestType.h"
#include "app/common/ZJUtils.h"
#include "app/model/ZJMemberData.h"
#include "app/shell/kit/ZJPalette.h"
#include "app/shell/kit/ZJScreenNavigation.h"
#include "app/shell/kit/ZJScreenRequest.h"
#include "app/shell/kit/ZJTextMetrics.h"
#include "app/shell/kit/ZJViewDetach.h"
#include "app/shell/kit/ZJReplyStatus.h"
#include "app/shell/widgets/ZJNavigationBar.h"
#include "app/shell/widgets/ZJProgressHub.h"
#include "app/shell/widgets/ZJSessionWebViewController.h"
#include "app/shell/widgets/ZJToastView.h"

#ifndef ZJ_MOBILE_SITE
#define ZJ_MOBILE_SITE "http://m.example.com"
#endif

using namespace CAKit;

namespace
{

const CAColorRGBA8 kRefereeColor = {205, 20, 28, 255};
const CAColorRGBA8 kClear = {255, 255, 255, 0};
const int kFontSize = 30;
const int kAgreementFontSize = 26;
// The bottom of the form in the scroll view.
const float kFormHeight = 682.0f;

std::string text(const wchar_t* wide)
{
    return unicode_to_utf8(wide);
}

} // namespace

ZJSignInViewController::ZJSignInViewController(const std::string& refereeNum)
    : m_pScrollView(nullptr)
    , m_pRefereeField(nullptr)
    , m_pMobileField(nullptr)
    , m_pPasswordField(nullptr)
    , m_pCaptchaField(nullptr)
    , m_countdown(this, schedule_selector(ZJSignInViewController::onCountdownTimer), text(L"s后再获取"))
    , m_pHub(nullptr)
    , m_pRegisterButton(nullptr)
    , m_refereeNum(refereeNum)
    , m_pRefereeLabel(nullptr)
    , m_bRefereeEditing(0)
    , m_nKeyboardOffset(0)
    , m_pAgreementButton(nullptr)
{
}

ZJSignInViewController::~ZJSignInViewController()
{
    releaseViews();
}

std::string ZJSignInViewController::agreementUrl()
{
    return std::string(ZJ_MOBILE_SITE) + "/mobile/memberRegister/register_help.htm";
}

void ZJSignInViewController::releaseViews()
{
    ZJViewDetach::dropFieldDelegate({m_pRefereeField, m_pMobileField, m_pPasswordField, m_pCaptchaField}, this);
    ZJViewDetach::dropTarget(m_countdown.getButton(), this);
    ZJViewDetach::dropTarget(m_pRegisterButton, this);
    ZJViewDetach::dropTarget(m_pAgreementButton, this);
    m_pScrollView = nullptr;
    m_pRefereeField = nullptr;
    m_pMobileField = nullptr;
    m_pPasswordField = nullptr;
    m_pCaptchaField = nullptr;
    m_countdown.forgetViews();
    m_pHub = nullptr;
    m_pRegisterButton = nullptr;
    m_pRefereeLabel = nullptr;
    m_pAgreementButton = nullptr;
}

void ZJSignInViewController::viewDidLoad()
{
    CAView* view = getView();
    const std::vector<CAView*> earlier = ZJAccountForm::subviewsOf(view);
    const float W = view->getFrame().size.width;
    const float H = view->getFrame().size.height;

    m_pHub = ZJProgressHub::create(view);

    m_pScrollView = ZJAccountForm::formScrollView(view);

    // The referee row.
    CAView* refereeStrip = CAView::createWithFrame(DRect(0, 60, W, 80));
    refereeStrip->setColor(kClear);
    m_pScrollView->addSubview(refereeStrip);
    const std::string refereeCaption = text(L"推荐人ID：");
    const float w0 = ZJTextMetrics::width(refereeCaption, kFontSize);
    m_pRefereeLabel = CALabel::createWithFrame(DRect(W / 2 - w0 / 2 - 150, 0, w0, 80));
    m_pRefereeLabel->setText(refereeCaption);
    m_pRefereeLabel->setFontSize(kFontSize);
    m_pRefereeLabel->setColor(kRefereeColor);
    m_pRefereeLabel->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    refereeStrip->addSubview(m_pRefereeLabel);
    CAScale9ImageView* refereeBox = ZJAccountForm::inputBox(DRect(W / 2 - 150 + w0 / 2, 5, 300, 78), false, nullptr);
    refereeStrip->addSubview(refereeBox);
    m_pRefereeField = ZJAccountForm::inputField(DRect(0, 1, 300, 78), text(L"推荐人ID"), 0, false);
    m_pRefereeField->setHorizontalMargins(20);
    m_pRefereeField->setTextFieldDelegate(this);
    if (!m_refereeNum.empty())
    {
        m_pRefereeField->setText(m_refereeNum);
    }
    refereeBox->addSubview(m_pRefereeField);

    // Mobile number, password, code.
    m_pMobileField = ZJAccountForm::addWideInputRow(m_pScrollView, DPoint(W / 2, 205), "zj/signin_phone.png",
                                                    text(L"手机号码"), 1, false, this);
    m_pPasswordField = ZJAccountForm::addWideInputRow(m_pScrollView, DPoint(W / 2, 315), "zj/signin_pw.png",
                                                      text(L"6~16位数字字母密码"), 0, true, this);
    m_pCaptchaField = m_countdown.addRow(m_pScrollView, W / 2, 380, this, kCaptchaTag,
                                         control_selector(ZJSignInViewController::onButtonClicked));

    // The agreement line: one sentence in two pieces, centred.
    CAView* agreementStrip = CAView::createWithFrame(DRect(0, 480, W, 60));
    agreementStrip->setColor(kClear);
    m_pScrollView->addSubview(agreementStrip);
    const std::string agreementText = text(L"继续注册表示已经阅读并同意");
    const std::string agreementLink = text(L"《注册协议》");
    const float w1 = ZJTextMetrics::width(agreementText, kAgreementFontSize);
    const float w2 = ZJTextMetrics::width(agreementLink, kAgreementFontSize);
    CALabel* agreementLabel = CALabel::createWithFrame(DRect(W / 2 - (w1 + w2) / 2, 0, w1, 60));
    agreementLabel->setText(agreementText);
    agreementLabel->setFontSize(kAgreementFontSize);
    agreementLabel->setColor(ZJPalette::kMainText);
    agreementLabel->setTextAlignment(CATextAlignmentCenter);
    agreementLabel->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    agreementStrip->addSubview(agreementLabel);
    m_pAgreementButton = CAButton::createWithFrame(DRect(W / 2 - (w1 + w2) / 2 + w1, 0, w2, 60), CAButtonTypeCustom);
    m_pAgreementButton->setTitleForState(CAControlStateAll, agreementLink);
    m_pAgreementButton->setTitleColorForState(CAControlStateAll, ZJPalette::kRed);
    m_pAgreementButton->setTitleFontSize(kAgreementFontSize);
    m_pAgreementButton->addTarget(this, control_selector(ZJSignInViewController::onAgreementClicked),
                                  CAControlEventTouchUpInside);
    agreementStrip->addSubview(m_pAgreementButton);

    m_pRegisterButton = ZJAccountForm::addTaggedButton(
        m_pScrollView, ZJAccountForm::actionButton(DRect(W / 2, 616, 500, 92), true, text(L"绑定手机并登录")), kRegisterTag,
        this, control_selector(ZJSignInViewController::onButtonClicked));

    ZJScreenNavigation::addBackBar(view, text(L"手机注册"));

    if (H - ZJNavigationBar::kHeight - kFormHeight < 0.01f)
    {
        m_pScrollView->setScrollContentSize(DExtent(W, kFormHeight));
        m_pScrollView->setBounceVertical(true);
    }
    else
    {
        m_pScrollView->setBounceVertical(false);
    }
    ZJAccountForm::raiseEarlierSubviews(view, earlier);
}

void ZJSignInViewController::viewDidUnload()
{
    m_countdown.stopTimer();
    // The success message no longer closes anything.
    ZJToastView::removeDelegate(this);
    releaseViews();
}

void ZJSignInViewController::viewDidDisappear()
{
    if (m_pHub != nullptr)
    {
        m_pHub->hide();
    }
}

void ZJSignInViewController::onButtonClicked(CAControl* control, DPoint point)
{
    (void)point;
    if (control == nullptr || m_pMobileField == nullptr)
    {
        return;
    }
    if (control->getTag() == kRegisterTag)
    {
        requestRegister();
        return;
    }
    if (control->getTag() != kCaptchaTag)
    {
        return;
    }
    const std::string mobile = m_pMobileField->getText();
    if (!ZJAccountForm::passesChecks(getView(), {{mobile.empty(), L"请输入正确的手机号码"},
                                                 {!isMobileNumber(mobile), L"手机号码格式错误"}}))
    {
        return;
    }
    requestSendCaptcha();
    m_countdown.start();
}

void ZJSignInViewController::requestSendCaptcha()
{
    if (m_pMobileField == nullptr)
    {
        return;
    }
    CommonHttpParams params;
    params["mobile"] = m_pMobileField->getText();
    ZJScreenRequest::send(m_pHub, getRequestUrl(ZJRequestRegisterSendCaptcha), params, this,
                          commonhttpdata_selector(ZJSignInViewController::onSendCaptchaResponse));
}

void ZJSignInViewController::onCountdownTimer(float dt)
{
    (void)dt;
    m_countdown.tick();
}

void ZJSignInViewController::onSendCaptchaResponse(int* status, const char* body)
{
    m_countdown.endUnlessCodeComes(m_pHub, getView(), status, body);
}

void ZJSignInViewController::requestRegister()
{
    if (m_pMobileField == nullptr)
    {
        return;
    }
    const std::string mobile = m_pMobileField->getText();
    const std::string password = m_pPasswordField->getText();
    const std::string captcha = m_pCaptchaField->getText();
    if (!ZJAccountForm::passesChecks(getView(), {{mobile.empty(), L"请填写正确的手机号码"},
                                                 {!isMobileNumber(mobile), L"手机号码格式错误!"},
                                                 {password.empty(), L"请填写正确的密码"},
                                                 {!isValidPassword(password), L"密码格式错误!"},
                                                 {captcha.empty(), L"请填写验证码"}}))
    {
        return;
    }
    CommonHttpParams params;
    params["mobile"] = mobile;
    params["password"] = ZJAccountForm::passwordDigest(password);
    params["captcha"] = captcha;
    params["refereeNum"] = m_pRefereeField->getText();
    // The password leaves the screen with the request.
    ZJAccountForm::emptyField(m_pPasswordField);
    ZJScreenRequest::send(m_pHub, getRequestUrl(ZJRequestMemberRegister), params, this,
                          commonhttpdata_selector(ZJSignInViewController::onRegisterResponse));
}

void ZJSignInViewController::onRegisterResponse(int* status, const char* body)
{
    if (!ZJReplyStatus::hasBody(status, body, getView(), m_pHub))
    {
        return;
    }
    parseMemberData(body, &g_memberData);
    if (g_memberData.errorCode != "y")
    {
        ZJToastView::show(getView(), ZJReplyStatus::refusalText(g_memberData.errorText));
        return;
    }
    if (m_pMobileField != nullptr)
    {
        g_memberData.uname = m_pMobileField->getText();
    }
    saveMemberData();
    // Over the screens, so it stays while they go.
    CANavigationController* navigation = ZJScreenNavigation::rootNavigation();
    ZJToastView::show(navigation != nullptr ? navigation->getView() : getView(), text(L"注册成功!"), 0, 1.0f, this);
}

void ZJSignInViewController::onToastViewFinish()
{
    CANavigationController* navigation = ZJScreenNavigation::rootNavigation();
    // Only while this screen is in front: closed meanwhile, nothing goes.
    if (navigation == nullptr || navigation->getTopViewController() != this)
    {
        return;
    }
    navigation->popViewControllerAnimated(false);
    navigation->popViewControllerAnimated(false);
}

void ZJSignInViewController::onAgreementClicked(CAControl* control, DPoint point)
{
    (void)control;
    (void)point;
    ZJSessionWebViewController* page = new ZJSessionWebViewController();
    page->setUrl(agreementUrl());
    ZJScreenNavigation::pushScreen(page);
}

bool ZJSignInViewController::textFieldShouldAttachKeyboard(CATextField* sender)
{
    if (sender != nullptr && sender == m_pRefereeField)
    {
        m_bRefereeEditing = 1;
    }
    return true;
}

bool ZJSignInViewController::textFieldShouldDetachKeyboard(CATextField* sender)
{
    (void)sender;
    if (m_nKeyboardOffset > 0 && m_pScrollView != nullptr)
    {
        m_pScrollView->setContentOffset(DPoint(0, 0), false);
    }
    m_bRefereeEditing = 0;
    return true;
}

void ZJSignInViewController::keyboardHeightChanged(int height)
{
    if (height <= 0 || m_pScrollView == nullptr || m_pRegisterButton == nullptr)
    {
        return;
    }
    if (m_bRefereeEditing == 1)
    {
        m_pScrollView->setContentOffset(DPoint(0, 0), false);
        return;
    }
    CAApplication* application = CAApplication::getApplication();
    const int windowHeight = static_cast<int>(application->getWinSize().height);
    const DRect& button = m_pRegisterButton->getFrame();
    const int gap = static_cast<int>(windowHeight - (button.origin.y + 88));
    m_nKeyboardOffset =
        static_cast<int>(height / application->getScreenScaleRatio() + button.size.height - gap);
    if (m_nKeyboardOffset > 0)
    {
        m_pScrollView->setContentOffset(DPoint(0, static_cast<float>(m_nKeyboardOffset)), true);
    }
}

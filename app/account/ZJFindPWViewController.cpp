#include "app/account/ZJFindPWViewController.h"

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAScale9ImageView.h"
#include "CAKit/support/ConvertUTFWrapper.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CAScrollView.h"
#include "app/account/ZJAccountUI.h"
#include "app/account/ZJNewPWViewController.h"
#include "app/common/ZJRequestType.h"
#include "app/common/ZJUtils.h"
#include "app/model/ZJDataStructure.h"
#include "app/shell/CommonHttpManager.h"
#include "app/shell/ZJProgressHub.h"

using namespace CAKit;

namespace
{

std::string text(const wchar_t* wide)
{
    return unicode_to_utf8(wide);
}

} // namespace

ZJFindPWViewController::ZJFindPWViewController()
    : m_pScrollView(nullptr)
    , m_pMobileField(nullptr)
    , m_pCaptchaField(nullptr)
    , m_pCaptchaLabel(nullptr)
    , m_pCaptchaButton(nullptr)
    , m_pHub(nullptr)
    , m_nCountdown(0)
    , m_pNextButton(nullptr)
{
}

ZJFindPWViewController::~ZJFindPWViewController()
{
    releaseViews();
}

void ZJFindPWViewController::releaseViews()
{
    ZJAccountUI::dropFieldDelegate({m_pMobileField, m_pCaptchaField}, this);
    ZJAccountUI::dropTarget(m_pCaptchaButton, this);
    ZJAccountUI::dropTarget(m_pNextButton, this);
    m_pScrollView = nullptr;
    m_pMobileField = nullptr;
    m_pCaptchaField = nullptr;
    m_pCaptchaLabel = nullptr;
    m_pCaptchaButton = nullptr;
    m_pHub = nullptr;
    m_pNextButton = nullptr;
}

void ZJFindPWViewController::viewDidLoad()
{
    CAView* view = getView();
    const std::vector<CAView*> earlier = ZJAccountUI::subviewsOf(view);
    const float W = view->getFrame().size.width;
    const float H = view->getFrame().size.height;
    const float L = W / 2 - 278;

    m_pHub = ZJProgressHub::create(view);

    m_pScrollView = ZJAccountUI::formScrollView(view);

    CAScale9ImageView* mobileBox = ZJAccountUI::inputBox(DRect(W / 2, 145, 556, 90), true, "zj/signin_phone.png");
    m_pScrollView->addSubview(mobileBox);
    m_pMobileField = ZJAccountUI::inputField(DRect(80, 5, 454, 80), text(L"绑定的手机号码"), 1, false);
    m_pMobileField->setTextFieldDelegate(this);
    mobileBox->addSubview(m_pMobileField);

    CAScale9ImageView* codeBox = ZJAccountUI::inputBox(DRect(L, 210, 310, 90), false, "zj/signin_code.png");
    m_pScrollView->addSubview(codeBox);
    m_pCaptchaField = ZJAccountUI::inputField(DRect(80, 5, 208, 80), text(L"验证码"), 1, false);
    m_pCaptchaField->setTextFieldDelegate(this);
    codeBox->addSubview(m_pCaptchaField);

    m_pCaptchaButton = ZJAccountUI::captchaButton(DRect(W / 2 + 62, 210, 216, 90), &m_pCaptchaLabel);
    m_pCaptchaButton->setTag(kCaptchaTag);
    m_pCaptchaButton->addTarget(this, control_selector(ZJFindPWViewController::onButtonClicked),
                                CAControlEventTouchUpInside);
    m_pScrollView->addSubview(m_pCaptchaButton);

    m_pNextButton = ZJAccountUI::actionButton(DRect(W / 2, 370, 556, 92), true, text(L"下一步"));
    m_pNextButton->setTag(kNextTag);
    m_pNextButton->addTarget(this, control_selector(ZJFindPWViewController::onButtonClicked),
                             CAControlEventTouchUpInside);
    m_pScrollView->addSubview(m_pNextButton);

    ZJAccountUI::addNavigationBar(view, text(L"找回密码"));

    const DRect& next = m_pNextButton->getFrame();
    const int bottom = static_cast<int>(next.origin.y + next.size.height + 10);
    ZJAccountUI::fitFormContent(m_pScrollView, W, static_cast<float>(bottom), H - ZJAccountUI::kBarHeight);
    ZJAccountUI::raiseEarlierSubviews(view, earlier);
}

void ZJFindPWViewController::viewDidUnload()
{
    CAScheduler::unschedule(schedule_selector(ZJFindPWViewController::onCountdownTimer), this);
    releaseViews();
}

void ZJFindPWViewController::viewDidDisappear()
{
    if (m_pHub != nullptr)
    {
        m_pHub->hide();
    }
}

void ZJFindPWViewController::toast(const std::string& message)
{
    ZJAccountUI::toast(getView(), message);
}

void ZJFindPWViewController::onButtonClicked(CAControl* control, DPoint point)
{
    (void)point;
    if (control == nullptr)
    {
        return;
    }
    if (control->getTag() == kCaptchaTag)
    {
        requestSendCaptcha();
    }
    else if (control->getTag() == kNextTag)
    {
        requestCaptchaValidate();
    }
}

void ZJFindPWViewController::requestSendCaptcha()
{
    if (m_pMobileField == nullptr)
    {
        return;
    }
    const std::string mobile = m_pMobileField->getText();
    if (mobile.empty())
    {
        toast(text(L"请填写正确的手机号码"));
        return;
    }
    if (!isMobileNumber(mobile))
    {
        toast(text(L"手机号码格式错误"));
        return;
    }
    m_nCountdown = kCountdownSeconds;
    m_pCaptchaButton->setControlState(CAControlStateDisabled);
    // First a second after the tap (a timer without a delay fires on the
    // next frame), then every second.
    CAScheduler::schedule(schedule_selector(ZJFindPWViewController::onCountdownTimer), this, 1.0f, kCCRepeatForever, 1.0f, false);

    CommonHttpParams params;
    params["mobile"] = mobile;
    if (CommonHttpManager::getInstance()->sendPost(
            getRequestUrl(ZJRequestPasswordSendCaptcha), params, this,
            commonhttpdata_selector(ZJFindPWViewController::onSendCaptchaResponse), false))
    {
        m_pHub->show();
    }
}

void ZJFindPWViewController::onCountdownTimer(float dt)
{
    (void)dt;
    --m_nCountdown;
    if (m_nCountdown <= 0)
    {
        restoreCaptchaButton();
        return;
    }
    ZJAccountUI::showCountdown(m_pCaptchaLabel, m_nCountdown, text(L"s后获取"));
}

void ZJFindPWViewController::restoreCaptchaButton()
{
    ZJAccountUI::resetCaptchaButton(m_pCaptchaButton, m_pCaptchaLabel);
    CAScheduler::unschedule(schedule_selector(ZJFindPWViewController::onCountdownTimer), this);
}

void ZJFindPWViewController::onSendCaptchaResponse(int* status, const char* body)
{
    // A cancelled, failed or refused request ends the count.
    if (ZJAccountUI::captchaRequestFailed(m_pHub, getView(), status, body))
    {
        restoreCaptchaButton();
    }
}

void ZJFindPWViewController::requestCaptchaValidate()
{
    if (m_pMobileField == nullptr || m_pCaptchaField == nullptr)
    {
        return;
    }
    const std::string mobile = m_pMobileField->getText();
    if (mobile.empty())
    {
        toast(text(L"请填写正确的手机号码"));
        return;
    }
    if (!isMobileNumber(mobile))
    {
        toast(text(L"手机号码格式错误"));
        return;
    }
    if (m_pCaptchaField->getText().empty())
    {
        toast(text(L"请填写验证码"));
        return;
    }
    CommonHttpParams params;
    params["mobile"] = mobile;
    params["captcha"] = m_pCaptchaField->getText();
    if (CommonHttpManager::getInstance()->sendPost(
            getRequestUrl(ZJRequestCaptchaValidate), params, this,
            commonhttpdata_selector(ZJFindPWViewController::onCaptchaValidateResponse), false))
    {
        m_pHub->show();
    }
}

void ZJFindPWViewController::onCaptchaValidateResponse(int* status, const char* body)
{
    if (!ZJAccountUI::readReply(m_pHub, getView(), status, body))
    {
        return;
    }
    ZJDataStructure reply;
    parseDataStructure(body, &reply);
    if (reply.errorCode != "y")
    {
        toast(ZJAccountUI::refusalText(reply.errorText));
        return;
    }
    // The number the server checked: the one this reply answers.
    std::string mobile = m_pMobileField != nullptr ? m_pMobileField->getText() : std::string();
    if (const CommonHttpRequestInfo* answered = CommonHttpManager::getInstance()->getAnsweredRequest())
    {
        const auto found = answered->params.find("mobile");
        if (found != answered->params.end())
        {
            mobile = found->second;
        }
    }
    ZJNewPWViewController* next = new ZJNewPWViewController();
    next->setMobile(mobile);
    ZJAccountUI::pushScreen(next);
}

bool ZJFindPWViewController::textFieldShouldAttachKeyboard(CATextField* sender)
{
    (void)sender;
    return true;
}

bool ZJFindPWViewController::textFieldShouldDetachKeyboard(CATextField* sender)
{
    (void)sender;
    return true;
}

/*
 * Runs the first password-recovery step. viewDidLoad builds the number field, the code row owned
 * by the countdown helper and the next button in a form scroll view, and releaseViews detaches the
 * screen from them again. The code button leads through requestSendCaptcha, which checks the
 * number, starts the countdown and sends the number; its reply goes back to the countdown. The
 * next button leads through requestCaptchaValidate to onCaptchaValidateResponse, which pushes the
 * new-password screen for the number the server checked. The timer calls onCountdownTimer, which
 * only forwards to the countdown.
 */
#include "app/account/ZJFindPWViewController.h"

#include "CAKit/support/ConvertUTFWrapper.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CAScrollView.h"
#include "app/account/ZJAccountForm.h"
#include "app/account/ZJNewPWViewController.h"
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

// Turns a wide literal into the UTF-8 text the widgets and toasts take.
std::string text(const wchar_t* wide)
{
    return unicode_to_utf8(wide);
}

} // namespace

// The countdown is bound to this screen and its timer method from the start, together with the
// caption text it uses; every view pointer stays null until viewDidLoad.
ZJFindPWViewController::ZJFindPWViewController()
    : m_pScrollView(nullptr)
    , m_pMobileField(nullptr)
    , m_pCaptchaField(nullptr)
    , m_countdown(this, schedule_selector(ZJFindPWViewController::onCountdownTimer), text(L"s后获取"))
    , m_pHub(nullptr)
    , m_pNextButton(nullptr)
{
}

ZJFindPWViewController::~ZJFindPWViewController()
{
    // The fields and buttons may outlive the screen, so it withdraws from them before it goes.
    releaseViews();
}

void ZJFindPWViewController::releaseViews()
{
    // The screen is dropped as delegate and target while the pointers still name the views;
    // clearing the pointers first would leave the views calling a freed screen.
    ZJViewDetach::dropFieldDelegate({m_pMobileField, m_pCaptchaField}, this);
    ZJViewDetach::dropTarget(m_countdown.getButton(), this);
    ZJViewDetach::dropTarget(m_pNextButton, this);
    m_pScrollView = nullptr;
    m_pMobileField = nullptr;
    m_pCaptchaField = nullptr;
    // The countdown forgets its own label and button pointers in the same way.
    m_countdown.forgetViews();
    m_pHub = nullptr;
    m_pNextButton = nullptr;
}

void ZJFindPWViewController::viewDidLoad()
{
    CAView* view = getView();
    // Subviews already on the view, such as an early toast, are noted here so they can be raised
    // above the form at the end.
    const std::vector<CAView*> earlier = ZJAccountForm::subviewsOf(view);
    const float W = view->getFrame().size.width;
    const float H = view->getFrame().size.height;

    m_pHub = ZJProgressHub::create(view);

    m_pScrollView = ZJAccountForm::formScrollView(view);

    m_pMobileField = ZJAccountForm::addWideInputRow(m_pScrollView, DPoint(W / 2, 145), "zj/signin_phone.png",
                                                    text(L"绑定的手机号码"), 1, false, this);
    // The countdown builds the code field and its button and keeps the button, whose taps come
    // back to onButtonClicked as kCaptchaTag.
    m_pCaptchaField = m_countdown.addRow(m_pScrollView, W / 2, 210, this, kCaptchaTag,
                                         control_selector(ZJFindPWViewController::onButtonClicked));

    m_pNextButton = ZJAccountForm::addTaggedButton(
        m_pScrollView, ZJAccountForm::actionButton(DRect(W / 2, 370, 556, 92), true, text(L"下一步")), kNextTag, this,
        control_selector(ZJFindPWViewController::onButtonClicked));

    ZJScreenNavigation::addBackBar(view, text(L"找回密码"));

    const DRect& next = m_pNextButton->getFrame();
    // The scroll height is the next button's bottom plus 10, truncated to an int; for example an
    // origin y of 324 and a height of 92 give 426.
    const int bottom = static_cast<int>(next.origin.y + next.size.height + 10);
    // The visible height leaves out the navigation bar.
    ZJFormPage::fitContent(m_pScrollView, static_cast<float>(bottom), H - ZJNavigationBar::kHeight);
    // Runs last, so anything put on the view before the form stays in front of it.
    ZJAccountForm::raiseEarlierSubviews(view, earlier);
}

void ZJFindPWViewController::viewDidUnload()
{
    // The timer stops before the views are forgotten, so no tick reaches the countdown after that.
    m_countdown.stopTimer();
    releaseViews();
}

void ZJFindPWViewController::viewDidDisappear()
{
    // The hub is hidden whenever the screen leaves, even if a request is still running.
    if (m_pHub != nullptr)
    {
        m_pHub->hide();
    }
}

void ZJFindPWViewController::onButtonClicked(CAControl* control, DPoint point)
{
    (void)point;
    // A null control is ignored, and so is any tag other than the two buttons'.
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
    // Nothing is sent before the view is built or after it is unloaded.
    if (m_pMobileField == nullptr)
    {
        return;
    }
    const std::string mobile = m_pMobileField->getText();
    // Each pair holds a failing condition and its message; the send goes ahead only when
    // passesChecks reports that none of them failed. An empty number fails the first pair.
    if (!ZJAccountForm::passesChecks(getView(), {{mobile.empty(), L"请填写正确的手机号码"},
                                                 {!isMobileNumber(mobile), L"手机号码格式错误"}}))
    {
        return;
    }
    // The count starts before the request leaves, so the button counts down while the reply is
    // pending; onSendCaptchaResponse ends it if the request fails or is refused.
    m_countdown.start();

    CommonHttpParams params;
    params["mobile"] = mobile;
    ZJScreenRequest::send(m_pHub, getRequestUrl(ZJRequestPasswordSendCaptcha), params, this,
                          commonhttpdata_selector(ZJFindPWViewController::onSendCaptchaResponse));
}

void ZJFindPWViewController::onCountdownTimer(float dt)
{
    (void)dt;
    m_countdown.tick();
}

void ZJFindPWViewController::onSendCaptchaResponse(int* status, const char* body)
{
    // The countdown reads the reply itself and keeps counting only when the reply shows that a
    // code is on its way.
    m_countdown.endUnlessCodeComes(m_pHub, getView(), status, body);
}

void ZJFindPWViewController::requestCaptchaValidate()
{
    // Both fields must exist; before viewDidLoad or after viewDidUnload this does nothing.
    if (m_pMobileField == nullptr || m_pCaptchaField == nullptr)
    {
        return;
    }
    const std::string mobile = m_pMobileField->getText();
    // Checks the number as requestSendCaptcha does, then requires a non-empty code.
    if (!ZJAccountForm::passesChecks(getView(), {{mobile.empty(), L"请填写正确的手机号码"},
                                                 {!isMobileNumber(mobile), L"手机号码格式错误"},
                                                 {m_pCaptchaField->getText().empty(), L"请填写验证码"}}))
    {
        return;
    }
    CommonHttpParams params;
    params["mobile"] = mobile;
    params["captcha"] = m_pCaptchaField->getText();
    ZJScreenRequest::send(m_pHub, getRequestUrl(ZJRequestCaptchaValidate), params, this,
                          commonhttpdata_selector(ZJFindPWViewController::onCaptchaValidateResponse));
}

void ZJFindPWViewController::onCaptchaValidateResponse(int* status, const char* body)
{
    // A refused or failed reply stops here, and no screen is pushed.
    if (!ZJAccountForm::replyAccepted(m_pHub, getView(), status, body))
    {
        return;
    }
    // The number the server checked: the one this reply answers.
    std::string mobile = m_pMobileField != nullptr ? m_pMobileField->getText() : std::string();
    // The number comes from the answered request's params when that request is known and holds
    // one, so an edit made to the field after sending does not change which number goes on;
    // otherwise the field's text is used.
    if (const CommonHttpRequestInfo* answered = ZJScreenRequest::answeredRequest())
    {
        const auto found = answered->params.find("mobile");
        if (found != answered->params.end())
        {
            mobile = found->second;
        }
    }
    // The next screen gets the number before it is pushed.
    ZJNewPWViewController* next = new ZJNewPWViewController();
    next->setMobile(mobile);
    ZJScreenNavigation::pushScreen(next);
}

// Every field of this screen may always raise the keyboard.
bool ZJFindPWViewController::textFieldShouldAttachKeyboard(CATextField* sender)
{
    (void)sender;
    return true;
}

// Every field of this screen may always dismiss the keyboard.
bool ZJFindPWViewController::textFieldShouldDetachKeyboard(CATextField* sender)
{
    (void)sender;
    return true;
}

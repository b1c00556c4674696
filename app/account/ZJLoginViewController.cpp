/*
 * Runs the login screen and handles the WeChat authorisation result. viewDidLoad signs the member
 * out and builds the header, the account and password rows, the buttons and a hidden WeChat bar;
 * releaseViews detaches the screen from them. Login goes through requestLogin, which checks the
 * fields, sends the account and a password digest and empties the password field; onLoginResponse
 * then stores the member and pops the screen. A WeChat result reaches the static
 * onAuthorizeResult, which copies it into globals and schedules showAuthorizeResult on the newest
 * live screen. keyboardHeightChanged scrolls the form so the login button stays above the
 * keyboard.
 */
#include "app/account/ZJLoginViewController.h"

#include <algorithm>
#include <vector>

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/support/ConvertUTFWrapper.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CAScrollView.h"
#include "CAKit/widgets/CASwitch.h"
#include "app/account/ZJAccountForm.h"
#include "app/account/ZJFindPWViewController.h"
#include "app/account/ZJSignInViewController.h"
#include "app/common/ZJMemberStore.h"
#include "app/common/ZJRequestType.h"
#include "app/common/ZJUtils.h"
#include "app/model/ZJMemberData.h"
#include "app/shell/kit/ZJFormPage.h"
#include "app/shell/kit/ZJPalette.h"
#include "app/shell/kit/ZJScreenNavigation.h"
#include "app/shell/kit/ZJScreenRequest.h"
#include "app/shell/kit/ZJTextMetrics.h"
#include "app/shell/kit/ZJViewDetach.h"
#include "app/shell/platform/SocialShareManager.h"
#include "app/shell/platform/ZJAppToolManager.h"
#include "app/shell/platform/ZJShareClient.h"
#include "app/shell/kit/ZJReplyStatus.h"
#include "app/shell/widgets/ZJNavigationBar.h"
#include "app/shell/widgets/ZJProgressHub.h"
#include "app/shell/widgets/ZJToastView.h"

using namespace CAKit;

// The newest live login screen, set by the constructor and destructor; the static authorisation
// callback reaches a screen only through it.
ZJLoginViewController* g_pLoginViewController = nullptr;
// The last authorisation result code: for 200 showAuthorizeResult lists the data, 0, -1 and 100
// each get a fixed toast, and any other code shows nothing.
int g_nAuthorizeCode = 0;
// The last authorisation data without the token key; showAuthorizeResult empties it after use.
std::map<std::string, std::string> g_authorizeData;

namespace
{

const CAColorRGBA8 kCaptionColor = {106, 106, 106, 255};
const CAColorRGBA8 kUnderlineColor = {222, 222, 222, 255};
const CAColorRGBA8 kCursorColor = {90, 88, 88, 255};
const int kFieldFontSize = 34;
const int kLinkFontSize = 30;
const float kHeaderHeight = 280.0f;
const float kRowHeight = 112.0f;
const float kWechatBarHeight = 100.0f;
// The platform number of WeChat for the sharing service.
const int kWechatPlatform = 1;
// The authorisation's key that is never kept.
const char* const kTokenKey = "token";

// Every login screen that exists, oldest first: the global names the newest.
std::vector<ZJLoginViewController*>& liveLoginScreens()
{
    // Allocated once and never freed, so the list still exists when a screen's destructor runs
    // late.
    static std::vector<ZJLoginViewController*>* screens = new std::vector<ZJLoginViewController*>();
    return *screens;
}

// Turns a wide literal into the UTF-8 text the widgets and toasts take.
std::string text(const wchar_t* wide)
{
    return unicode_to_utf8(wide);
}

} // namespace

// Every view pointer stays null until viewDidLoad, so each method that uses one checks it first.
ZJLoginViewController::ZJLoginViewController()
    : m_pScrollView(nullptr)
    , m_pAccountField(nullptr)
    , m_pPasswordField(nullptr)
    , m_pHub(nullptr)
    , m_pLoginButton(nullptr)
    , m_nKeyboardOffset(0)
    , m_pRegisterButton(nullptr)
    , m_pFindPasswordButton(nullptr)
    , m_pShowPasswordSwitch(nullptr)
    , m_pWechatButton(nullptr)
{
    // Each new screen becomes the one the global names.
    liveLoginScreens().push_back(this);
    g_pLoginViewController = this;
}

ZJLoginViewController::~ZJLoginViewController()
{
    // Detaches the views before the screen leaves the live list.
    releaseViews();
    std::vector<ZJLoginViewController*>& screens = liveLoginScreens();
    // After removal the global falls back to the newest screen still alive, or to null when none
    // remain; for example with screens A and then B, destroying B leaves A named.
    screens.erase(std::remove(screens.begin(), screens.end(), this), screens.end());
    g_pLoginViewController = screens.empty() ? nullptr : screens.back();
}

void ZJLoginViewController::releaseViews()
{
    // The fields may outlive the screen's use of them (the keyboard's
    // dispatcher, a frame's autorelease pool): none of them calls it again.
    ZJViewDetach::dropFieldDelegate({m_pAccountField, m_pPasswordField}, this);
    // Each control is dropped for the same event it was added with.
    ZJViewDetach::dropTarget(m_pLoginButton, this, CAControlEventTouchUpInside);
    ZJViewDetach::dropTarget(m_pRegisterButton, this, CAControlEventTouchUpInside);
    ZJViewDetach::dropTarget(m_pFindPasswordButton, this, CAControlEventTouchUpInside);
    ZJViewDetach::dropTarget(m_pWechatButton, this, CAControlEventTouchUpInside);
    ZJViewDetach::dropTarget(m_pShowPasswordSwitch, this, CAControlEventValueChanged);
    m_pScrollView = nullptr;
    m_pAccountField = nullptr;
    m_pPasswordField = nullptr;
    m_pHub = nullptr;
    m_pLoginButton = nullptr;
    m_pRegisterButton = nullptr;
    m_pFindPasswordButton = nullptr;
    m_pShowPasswordSwitch = nullptr;
    m_pWechatButton = nullptr;
}

void ZJLoginViewController::viewDidLoad()
{
    CAView* view = getView();
    const std::vector<CAView*> earlier = ZJAccountForm::subviewsOf(view);
    const float W = view->getFrame().size.width;
    const float H = view->getFrame().size.height;

    m_pHub = ZJProgressHub::create(view);

    // Opening the login screen signs the member out here.
    clearMemberData();

    m_pScrollView = ZJAccountForm::formScrollView(view);

    CAImageView* header = CAImageView::createWithImage(CAImage::create("zj/headbg.png"));
    header->setFrame(DRect(0, 0, W, kHeaderHeight));
    // Inserted at index 0 so the header lies beneath everything else in the scroll view.
    m_pScrollView->insertSubview(header, 0);
    CAImageView* logo = CAImageView::createWithCenter(DRect(W / 2, kHeaderHeight / 2, 260, 90));
    logo->setImage(CAImage::create("zj/logo.png"));
    header->addSubview(logo);

    // The account row.
    CAView* accountRow = CAView::createWithFrame(DRect(0, 300, W, kRowHeight));
    m_pScrollView->addSubview(accountRow);
    const std::string accountCaption = text(L"账号  ：");
    // The caption's measured width a sets the label's width and makes the field start 50 + a from
    // the left; for example a = 120 on a 640-wide view gives a field 465 wide, centred at 402.5.
    const float a = ZJTextMetrics::width(accountCaption, kFieldFontSize);
    CALabel* accountLabel = CALabel::createWithCenter(DRect(40 + a / 2, 56, a, 111));
    accountLabel->setText(accountCaption);
    accountLabel->setFontSize(kFieldFontSize);
    accountLabel->setColor(kCaptionColor);
    accountLabel->setTextAlignment(CATextAlignmentCenter);
    accountLabel->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    accountRow->addSubview(accountLabel);
    m_pAccountField = CATextField::createWithCenter(DRect((50 + a) + (W - 55 - a) / 2, 56, W - 55 - a, 110));
    m_pAccountField->setBackgroundView(nullptr);
    m_pAccountField->setTextColor(kCaptionColor);
    m_pAccountField->setPlaceHolder(text(L"请输入账号"));
    m_pAccountField->setFontSize(kFieldFontSize);
    m_pAccountField->setCursorColor(kCursorColor);
    m_pAccountField->setTextFieldDelegate(this);
    // The field is prefilled with the stored member's name.
    m_pAccountField->setText(g_memberData.uname);
    // The account is sent as the mobile number, so the field uses a number pad.
    m_pAccountField->setKeyboardType(KeyBoardTypeNumberPad);
    accountRow->addSubview(m_pAccountField);
    // The underline runs from the field's left edge to the view's right edge.
    CAView* accountLine = CAView::createWithFrame(DRect(50 + a, 111, W - 50 - a, 1));
    accountLine->setColor(kUnderlineColor);
    accountRow->addSubview(accountLine);

    // The password row.
    CAView* passwordRow = CAView::createWithFrame(DRect(0, 412, W, 111));
    m_pScrollView->addSubview(passwordRow);
    const std::string passwordCaption = text(L"密码  ：");
    const float p = ZJTextMetrics::width(passwordCaption, kFieldFontSize);
    CALabel* passwordLabel = CALabel::createWithCenter(DRect(40 + p / 2, 56, p, 111));
    passwordLabel->setText(passwordCaption);
    passwordLabel->setFontSize(kFieldFontSize);
    passwordLabel->setColor(kCaptionColor);
    passwordLabel->setTextAlignment(CATextAlignmentCenter);
    passwordLabel->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    passwordRow->addSubview(passwordLabel);
    // 124 narrower than the account field to leave room for the switch at W - 124; with p = 120
    // and W = 640 the field is 341 wide.
    m_pPasswordField =
        CATextField::createWithCenter(DRect((50 + p) + (W - 55 - p - 124) / 2, 56, W - 55 - p - 124, 110));
    m_pPasswordField->setColor(ZJPalette::kWhite);
    m_pPasswordField->setPlaceHolder(text(L"请输入密码"));
    m_pPasswordField->setFontSize(kFieldFontSize);
    m_pPasswordField->setBackgroundView(nullptr);
    m_pPasswordField->setTextColor(kCaptionColor);
    m_pPasswordField->setCursorColor(kCursorColor);
    m_pPasswordField->setTextFieldDelegate(this);
    m_pPasswordField->setKeyboardType(KeyBoardTypeDefault);
    m_pPasswordField->setInputType(KeyBoardInputTypePassword);
    passwordRow->addSubview(m_pPasswordField);
    m_pShowPasswordSwitch = CASwitch::createWithFrame(DRect(W - 124, 25, 60, 60));
    // The switch starts off, matching the field's password input type.
    m_pShowPasswordSwitch->setIsOn(false, false);
    m_pShowPasswordSwitch->addTarget(this, control_selector(ZJLoginViewController::onShowPasswordSwitchChanged));
    passwordRow->addSubview(m_pShowPasswordSwitch);

    // The buttons.
    m_pLoginButton = ZJAccountForm::addTaggedButton(
        m_pScrollView, ZJAccountForm::actionButton(DRect(24, 542, W - 48, 92), false, text(L"登录")), kLoginTag, this,
        control_selector(ZJLoginViewController::onButtonClicked));

    const std::string registerTitle = text(L"手机注册");
    const float r = ZJTextMetrics::width(registerTitle, kLinkFontSize);
    // The button is 40 wider than its measured title.
    m_pRegisterButton = CAButton::createWithFrame(DRect(24, 639, r + 40, 70), CAButtonTypeCustom);
    m_pRegisterButton->setTitleForState(CAControlStateAll, registerTitle);
    m_pRegisterButton->setTitleColorForState(CAControlStateAll, kCaptionColor);
    m_pRegisterButton->setTitleOffset(DExtent(-20, 0));
    m_pRegisterButton->setTag(kRegisterTag);
    m_pRegisterButton->addTarget(this, control_selector(ZJLoginViewController::onButtonClicked),
                                 CAControlEventTouchUpInside);
    m_pScrollView->addSubview(m_pRegisterButton);

    const std::string findTitle = text(L"找回密码");
    const float f = ZJTextMetrics::width(findTitle, kLinkFontSize);
    // Right-aligned, so its right edge sits 24 from the view's right edge.
    m_pFindPasswordButton = CAButton::createWithFrame(DRect(W - 24 - (f + 40), 639, f + 40, 70), CAButtonTypeCustom);
    m_pFindPasswordButton->setTitleForState(CAControlStateAll, findTitle);
    m_pFindPasswordButton->setTitleColorForState(CAControlStateAll, kCaptionColor);
    m_pFindPasswordButton->setTitleOffset(DExtent(20, 0));
    m_pFindPasswordButton->setTag(kFindPasswordTag);
    m_pFindPasswordButton->addTarget(this, control_selector(ZJLoginViewController::onButtonClicked),
                                     CAControlEventTouchUpInside);
    m_pScrollView->addSubview(m_pFindPasswordButton);

    // The form scrolls only when it does not fit.
    const DRect& findFrame = m_pFindPasswordButton->getFrame();
    // The scroll height is the find button's bottom plus 10, truncated to an int.
    const int contentHeight = static_cast<int>(findFrame.origin.y + findFrame.size.height + 10);
    ZJFormPage::fitContent(m_pScrollView, static_cast<float>(contentHeight),
                           H - ZJNavigationBar::kHeight - kWechatBarHeight);

    ZJScreenNavigation::addBackBar(view, text(L"登录"));

    // The WeChat login, built hidden.
    m_pWechatButton = CAButton::createWithFrame(DRect(0, H - kWechatBarHeight, W, kWechatBarHeight),
                                                CAButtonTypeCustom);
    m_pWechatButton->addTarget(this, control_selector(ZJLoginViewController::onWechatLoginClicked),
                               CAControlEventTouchUpInside);
    CAView* topLine = CAView::createWithFrame(DRect(0, 0, W, 1));
    topLine->setColor(ZJPalette::kLineGrey);
    m_pWechatButton->addSubview(topLine);
    const std::string wechatTitle = text(L"微信登录");
    const float c = ZJTextMetrics::width(wechatTitle, kLinkFontSize);
    // The 48-point icon and its gap take 68 points ahead of the title, and the two are centred
    // together; for example W = 640 and c = 120 put the icon at x 226 and the label at 294.
    CALabel* wechatLabel = CALabel::createWithFrame(DRect(W / 2 - (c + 68) / 2 + 68, 0, c, kWechatBarHeight));
    wechatLabel->setText(wechatTitle);
    wechatLabel->setFontSize(kLinkFontSize);
    wechatLabel->setColor(ZJPalette::kMainText);
    wechatLabel->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    m_pWechatButton->addSubview(wechatLabel);
    CAImageView* wechatIcon = CAImageView::createWithFrame(DRect(W / 2 - (c + 68) / 2, 26, 48, 48));
    wechatIcon->setImage(CAImage::create("zj/wxpay_imv.png"));
    m_pWechatButton->addSubview(wechatIcon);
    view->addSubview(m_pWechatButton);
    m_pWechatButton->setVisible(false);

    // A toast put on the view before it was built (the expired-login path
    // can get there first) stays in front.
    ZJAccountForm::raiseEarlierSubviews(view, earlier);
}

void ZJLoginViewController::viewDidUnload()
{
    // The view's subviews go right after this.
    releaseViews();
}

void ZJLoginViewController::viewDidAppear()
{
}

void ZJLoginViewController::viewDidDisappear()
{
    // The hub is hidden whenever the screen leaves, even if the login request is still running.
    if (m_pHub != nullptr)
    {
        m_pHub->hide();
    }
}

void ZJLoginViewController::clearPassword()
{
    // Called after a login is sent and after a refused reply, so the password does not stay in the
    // field.
    ZJAccountForm::emptyField(m_pPasswordField);
}

void ZJLoginViewController::onButtonClicked(CAControl* control, DPoint point)
{
    (void)point;
    if (control == nullptr)
    {
        return;
    }
    switch (control->getTag())
    {
        case kLoginTag:
            requestLogin();
            break;
        case kRegisterTag:
            // Each new screen is handed to pushScreen right after it is built.
            ZJScreenNavigation::pushScreen(new ZJSignInViewController(""));
            break;
        case kFindPasswordTag:
            ZJScreenNavigation::pushScreen(new ZJFindPWViewController());
            break;
        default:
            break;
    }
}

void ZJLoginViewController::requestLogin()
{
    // Does nothing before the view is built or after it is unloaded.
    if (m_pAccountField == nullptr || m_pPasswordField == nullptr)
    {
        return;
    }
    const std::string account = m_pAccountField->getText();
    // The checks are an empty account, an empty password and a password that isValidPassword
    // rejects; the login is sent only when passesChecks reports that none of them failed.
    if (!ZJAccountForm::passesChecks(getView(), {{account.empty(), L"请输入账号"},
                                                 {m_pPasswordField->getText().empty(), L"请输入密码"},
                                                 {!isValidPassword(m_pPasswordField->getText()), L"密码格式错误!"}}))
    {
        return;
    }

    CommonHttpParams params;
    params["mobile"] = account;
    // The password goes out through passwordDigest, not as typed.
    params["password"] = ZJAccountForm::passwordDigest(m_pPasswordField->getText());
    // The password leaves the screen with the request.
    clearPassword();
    ZJScreenRequest::send(m_pHub, getRequestUrl(ZJRequestLogin), params, this,
                          commonhttpdata_selector(ZJLoginViewController::onLoginResponse));
}

void ZJLoginViewController::onLoginResponse(int* status, const char* body)
{
    // A reply without a usable body stops here, before any parsing.
    if (!ZJReplyStatus::hasBody(status, body, getView(), m_pHub))
    {
        return;
    }
    // The reply is parsed straight into the global member record, and an errorCode of "y" marks
    // success.
    parseMemberData(body, &g_memberData);
    if (g_memberData.errorCode != "y")
    {
        clearPassword();
        // A reply that says nothing readable is a failed transfer to the
        // shopper.
        ZJToastView::show(getView(), ZJReplyStatus::refusalText(g_memberData.errorText));
        return;
    }
    if (m_pAccountField != nullptr)
    {
        // The stored name is taken from the field, not from the reply.
        g_memberData.uname = m_pAccountField->getText();
    }
    // The member is saved before the screen is popped.
    saveMemberData();
    ZJScreenNavigation::popIfTop(this);
}

void ZJLoginViewController::onShowPasswordSwitchChanged(CAControl* control, DPoint point)
{
    (void)point;
    // The cast rejects any control that is not a switch.
    CASwitch* showPassword = dynamic_cast<CASwitch*>(control);
    if (showPassword == nullptr || m_pPasswordField == nullptr)
    {
        return;
    }
    // On shows the password as plain text and off masks it.
    m_pPasswordField->setInputType(showPassword->isOn() ? KeyBoardInputTypeNormal : KeyBoardInputTypePassword);
    m_pPasswordField->didEnter();
}

bool ZJLoginViewController::textFieldShouldAttachKeyboard(CATextField* sender)
{
    (void)sender;
    return true;
}

bool ZJLoginViewController::textFieldShouldDetachKeyboard(CATextField* sender)
{
    (void)sender;
    // The scroll is reset only when keyboardHeightChanged last stored a positive offset.
    if (m_nKeyboardOffset > 0 && m_pScrollView != nullptr)
    {
        m_pScrollView->setContentOffset(DPoint(0, 0), false);
    }
    return true;
}

void ZJLoginViewController::keyboardHeightChanged(int height)
{
    // A height of zero or less is ignored, and so is a screen whose views are not built.
    if (height < 1 || m_pLoginButton == nullptr || m_pScrollView == nullptr)
    {
        return;
    }
    CAApplication* application = CAApplication::getApplication();
    const DRect& button = m_pLoginButton->getFrame();
    // The room is the window height less the button's y plus 88; the offset is the keyboard height
    // divided by the scale, plus the button height, minus the room, plus 10. For example a window
    // 1136 high, a button at y 542 that is 92 high and a 600 keyboard at scale 1 give a room of
    // 506 and an offset of 196.
    const int room = static_cast<int>(application->getWinSize().height - (button.origin.y + 88));
    const int offset =
        static_cast<int>(height / application->getScreenScaleRatio() + button.size.height - room + 10);
    // Stored even when it is not positive, so that detaching the keyboard then skips the reset.
    m_nKeyboardOffset = offset;
    if (offset >= 1)
    {
        m_pScrollView->setContentOffset(DPoint(0, static_cast<float>(offset)), true);
    }
}

bool ZJLoginViewController::textFieldShouldInsertText(CATextField* sender, const char* inserted, int len)
{
    (void)sender;
    (void)inserted;
    (void)len;
    return false;
}

void ZJLoginViewController::onWechatLoginClicked(CAControl* control, DPoint point)
{
    (void)control;
    (void)point;
    // Off while the build has no sharing app key.
    if (!ZJShareClient::getInstance()->hasAppKey())
    {
        return;
    }
    SocialShareManager* share = SocialShareManager::getInstance(nullptr);
    // The authorisation starts only when WeChat is installed; otherwise a toast says the client is
    // missing.
    if (ZJAppToolManager::getInstance()->isPlatformAppInstalled(kWechatPlatform))
    {
        // The result comes back through the static onAuthorizeResult, which finds the screen only
        // through the global.
        share->authorizePlatform(kWechatPlatform, &ZJLoginViewController::onAuthorizeResult);
        return;
    }
    ZJToastView::show(getView(), text(L"你未安装微信客户端"), 1);
}

void ZJLoginViewController::onAuthorizeResult(int platform, int code, std::map<std::string, std::string>* data)
{
    (void)platform;
    // Nobody to show it to.
    if (g_pLoginViewController == nullptr)
    {
        return;
    }
    // The code is kept even when the data is null.
    g_nAuthorizeCode = code;
    // When the platform hands back the global map itself, the copy is skipped; otherwise the map
    // is rebuilt from the data without the token key.
    if (data != &g_authorizeData)
    {
        g_authorizeData.clear();
        if (data != nullptr)
        {
            for (const auto& pair : *data)
            {
                // The platform's access token is not ours to keep or show.
                if (pair.first != kTokenKey)
                {
                    g_authorizeData[pair.first] = pair.second;
                }
            }
        }
    }
    // Removes the token in either case, including when the global map itself was passed in.
    g_authorizeData.erase(kTokenKey);
    // Display is deferred through the scheduler onto the newest screen with a 0.1 interval;
    // showAuthorizeResult unschedules itself when it first runs.
    CAScheduler::scheduleForever(schedule_selector(ZJLoginViewController::showAuthorizeResult),
                                 g_pLoginViewController, 0.1f, false);
}

void ZJLoginViewController::showAuthorizeResult(float dt)
{
    (void)dt;
    // Unscheduled first, so a result is shown only once even though it was scheduled to repeat.
    CAScheduler::unschedule(schedule_selector(ZJLoginViewController::showAuthorizeResult), this);
    switch (g_nAuthorizeCode)
    {
        case 200:
        {
            std::string shown;
            // Each kept key and value becomes a "key:value" line; when no data is left, nothing is
            // shown.
            for (const auto& pair : g_authorizeData)
            {
                if (pair.first != kTokenKey)
                {
                    shown += pair.first + ":" + pair.second + "\n";
                }
            }
            if (!shown.empty())
            {
                ZJToastView::show(getView(), shown, 0, 60.0f);
            }
            break;
        }
        case 0:
            ZJToastView::show(getView(), text(L"授权出错"), 1);
            break;
        case -1:
            ZJToastView::show(getView(), text(L"取消授权"), 1);
            break;
        case 100:
            ZJToastView::show(getView(), text(L"进行中..."), 1);
            break;
        default:
            break;
    }
    // The data is emptied after every code, so it is never carried into a later result.
    g_authorizeData.clear();
}

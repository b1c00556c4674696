/*
 * Shared building blocks for the account screens: static helpers with no state beyond their colour
 * and layout constants. Screens build forms from inputBox, inputField and addInputRow, check them
 * with passesChecks, post with sendRequest, and pass every reply through readReply and then
 * bodyAccepted or replyAccepted. That way hub hiding, cancelled requests and refusal toasts are
 * handled the same way on every screen. rootNavigation is the one route to the navigation
 * controller, used by both pushScreen and addNavigationBar. On leaving, dropTarget and
 * dropFieldDelegate detach a screen from controls that may outlive it.
 */
#include "app/account/ZJAccountUI.h"

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAFTFontCache.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAScale9ImageView.h"
#include "CAKit/support/ConvertUTFWrapper.h"
#include "CAKit/widgets/CATextField.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/support/MD5.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CANavigationController.h"
#include "CAKit/widgets/CAScrollView.h"
#include "app/model/ZJDataStructure.h"
#include "app/shell/CommonHttpManager.h"
#include "app/shell/ZJNavigationBar.h"
#include "app/shell/ZJProgressHub.h"
#include "app/shell/ZJReplyStatus.h"
#include "app/shell/ZJToastView.h"

using namespace CAKit;

const CAColorRGBA8 ZJAccountUI::kActionColor = {205, 20, 28, 255};
const CAColorRGBA8 ZJAccountUI::kPressedColor = {173, 173, 173, 255};
const CAColorRGBA8 ZJAccountUI::kPageColor = {242, 242, 242, 255};
const CAColorRGBA8 ZJAccountUI::kLineColor = {208, 208, 208, 255};
const CAColorRGBA8 ZJAccountUI::kTextColor = {90, 88, 88, 255};
const CAColorRGBA8 ZJAccountUI::kWhite = {255, 255, 255, 255};
const float ZJAccountUI::kBarHeight = 128.0f;
// On the screen the done picture's centre, the message's top and the
// button's centre lie 293, 388 and 588 below the top; the page starts at
// the bar's foot, 128.
const float ZJAccountUI::kDoneMessageTop = 260.0f;
const float ZJAccountUI::kDoneButtonCentreY = 460.0f;
const CAColorRGBA8 ZJAccountUI::kDoneColor = {248, 96, 91, 255};

namespace
{

// Page units, from the screen positions above: 293 - 128 = 165, just as 388 - 128 = 260 and 588 -
// 128 = 460.
const float kDonePictureCentreY = 165.0f;
const float kDonePictureSide = 123.0f;

// A body whose errorCode must be "y"; any other shows its refusal text.
bool bodyAccepted(CAView* view, const char* body)
{
    ZJDataStructure reply;
    parseDataStructure(body, &reply);
    // Only the exact code "y" passes. The toast goes to the view and the hub is left alone, so
    // callers run readReply first to hide it.
    if (reply.errorCode != "y")
    {
        ZJAccountUI::toast(view, ZJAccountUI::refusalText(reply.errorText));
        return false;
    }
    return true;
}

} // namespace

CANavigationController* ZJAccountUI::rootNavigation()
{
    // Each link is checked for null. The dynamic_cast also yields null when the root controller is
    // not a navigation controller.
    CAApplication* application = CAApplication::peekApplication();
    CAWindow* window = application != nullptr ? application->getRootWindow() : nullptr;
    return window != nullptr ? dynamic_cast<CANavigationController*>(window->getRootViewController()) : nullptr;
}

void ZJAccountUI::pushScreen(CAViewController* screen)
{
    // A null screen has no reference to give up.
    if (screen == nullptr)
    {
        return;
    }
    if (CANavigationController* navigation = rootNavigation())
    {
        navigation->pushViewController(screen, true);
    }
    // Released whether or not it was pushed, so the caller must not touch screen after this call.
    screen->release();
}

void ZJAccountUI::toast(CAView* view, const std::string& text, int position, float seconds)
{
    ZJToastView::show(view, text, position, seconds);
}

int ZJAccountUI::textWidth(const std::string& text, int fontSize)
{
    return CAFTFontCache::getInstance()->getStringWidth("", fontSize, text, false, false) + 1;
}

int ZJAccountUI::textHeight(const std::string& text, int fontSize, int width)
{
    return CAFTFontCache::getInstance()->getStringHeight("", fontSize, text, width, 0, true) + 1;
}

CAButton* ZJAccountUI::actionButton(const DRect& rect, bool centred, const std::string& title)
{
    // When centred, the rectangle's origin is taken as the centre; otherwise it is the top-left
    // corner.
    CAButton* button = centred ? CAButton::createWithCenter(rect, CAButtonTypeCustom)
                               : CAButton::createWithFrame(rect, CAButtonTypeCustom);
    button->setTitleForState(CAControlStateAll, title);
    button->setTitleColorForState(CAControlStateAll, kWhite);
    button->setBackgroundViewForState(CAControlStateNormal, CAView::createWithColor(kActionColor));
    button->setBackgroundViewForState(CAControlStateHighlighted, CAView::createWithColor(kPressedColor));
    return button;
}

CAButton* ZJAccountUI::addTaggedButton(CAView* parent, CAButton* button, int tag, CAObject* target,
                                      SEL_CAControl selector)
{
    button->setTag(tag);
    button->addTarget(target, selector, CAControlEventTouchUpInside);
    parent->addSubview(button);
    return button;
}

CAScale9ImageView* ZJAccountUI::inputBox(const DRect& rect, bool centred, const char* icon)
{
    CAScale9ImageView* box =
        centred ? CAScale9ImageView::createWithCenter(rect) : CAScale9ImageView::createWithFrame(rect);
    box->setImage(CAImage::create("zj/signin_bg.png"));
    if (icon != nullptr)
    {
        // In the 90-high wide box this 44-high icon sits (90 - 44) / 2 = 23 from the top, so it is
        // centred vertically.
        CAImageView* iconView = CAImageView::createWithFrame(DRect(32, 23, 30, 44));
        iconView->setImage(CAImage::create(icon));
        box->addSubview(iconView);
    }
    return box;
}

CATextField* ZJAccountUI::inputField(const DRect& frame, const std::string& placeHolder, int keyboard,
                                     bool password)
{
    CATextField* field = CATextField::createWithFrame(frame);
    field->setBackgroundView(nullptr);
    field->setPlaceHolder(placeHolder);
    field->setFontSize(30);
    // Any value other than 1, not just 0, gives the default keyboard.
    field->setKeyboardType(keyboard == 1 ? KeyBoardTypeNumberPad : KeyBoardTypeDefault);
    if (password)
    {
        field->setInputType(KeyBoardInputTypePassword);
    }
    return field;
}

CATextField* ZJAccountUI::addInputRow(CAView* parent, CAView* box, const DRect& fieldFrame,
                                      const std::string& placeHolder, int keyboard, bool password,
                                      CATextFieldDelegate* delegate)
{
    parent->addSubview(box);
    CATextField* field = inputField(fieldFrame, placeHolder, keyboard, password);
    field->setTextFieldDelegate(delegate);
    box->addSubview(field);
    return field;
}

CATextField* ZJAccountUI::addWideInputRow(CAView* parent, const DPoint& centre, const char* icon,
                                          const std::string& placeHolder, int keyboard, bool password,
                                          CATextFieldDelegate* delegate)
{
    // The field starts at x 80, clear of the icon, which ends at 32 + 30 = 62. It is 5 + 80 + 5 =
    // 90 high, centred in the box, and ends at 534, leaving 22 of the 556 at the right.
    return addInputRow(parent, inputBox(DRect(centre.x, centre.y, 556, 90), true, icon), DRect(80, 5, 454, 80),
                       placeHolder, keyboard, password, delegate);
}

bool ZJAccountUI::passesChecks(CAView* view, std::initializer_list<FormCheck> checks)
{
    for (const FormCheck& check : checks)
    {
        // Stops at the first failure, so only one message ever shows, in the order the checks were
        // listed.
        if (check.fails)
        {
            toast(view, unicode_to_utf8(check.text));
            return false;
        }
    }
    return true;
}

CAButton* ZJAccountUI::captchaButton(const DRect& frame, CALabel** label)
{
    CAButton* button = CAButton::createWithFrame(frame, CAButtonTypeCustom);
    button->setTitleColorForState(CAControlStateNormal, kWhite);
    button->setBackgroundViewForState(CAControlStateNormal,
                                      CAScale9ImageView::createWithImage(CAImage::create("zj/signin_code_bg.png")));
    button->setTag(0);
    // The caption covers the whole button, and its pointer goes out through label so the countdown
    // can rewrite it later.
    CALabel* caption = CALabel::createWithFrame(DRect(0, 0, frame.size.width, frame.size.height));
    caption->setTextAlignment(CATextAlignmentCenter);
    caption->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    caption->setFontSize(30);
    caption->setColor(kWhite);
    caption->setText(unicode_to_utf8(L"获取验证码"));
    button->addSubview(caption);
    if (label != nullptr)
    {
        *label = caption;
    }
    return button;
}

void ZJAccountUI::showCountdown(CALabel* label, int seconds, const std::string& suffix)
{
    if (label != nullptr)
    {
        // For example, 59 with suffix "s后获取" shows "59s后获取".
        label->setText(std::to_string(seconds) + suffix);
    }
}

void ZJAccountUI::resetCaptchaButton(CAButton* button, CALabel* label)
{
    if (button != nullptr)
    {
        button->setControlState(CAControlStateNormal);
    }
    if (label != nullptr)
    {
        label->setText(unicode_to_utf8(L"获取验证码"));
    }
}

bool ZJAccountUI::captchaRequestFailed(ZJProgressHub* hub, CAView* view, const int* status, const char* body)
{
    if (!readReply(hub, view, status, body))
    {
        // No body: the count ends for any non-zero status, for example 4 (cancelled) or 1 (failed
        // transfer); a zero status keeps it running.
        return replyCode(status) != 0;
    }
    if (!bodyAccepted(view, body))
    {
        return true;
    }
    toast(view, unicode_to_utf8(L"短信发送成功"));
    return false;
}

std::string ZJAccountUI::passwordDigest(const std::string& password)
{
    // The digest is taken over the string's bytes exactly as stored.
    return MD5(password).toUpperHexString();
}

void ZJAccountUI::addNavigationBar(CAView* view, const std::string& title)
{
    ZJNavigationBar* bar = new ZJNavigationBar(true);
    // The bar gets its left button, controller and title before it goes on the view.
    bar->init();
    bar->setLeftButtonVisible(true, true);
    bar->setNavigationController(rootNavigation());
    bar->setTitle(title);
    view->addSubview(bar);
    // The reference from new is given up only after the view has the bar.
    bar->release();
}

std::vector<CAView*> ZJAccountUI::subviewsOf(CAView* view)
{
    // A copy, taken before the screen builds, so that views added afterwards are not among those
    // raised. A null view gives an empty list.
    std::vector<CAView*> views;
    if (view != nullptr)
    {
        for (CAView* subview : view->getSubviews())
        {
            views.push_back(subview);
        }
    }
    return views;
}

void ZJAccountUI::raiseEarlierSubviews(CAView* view, const std::vector<CAView*>& earlier)
{
    if (view == nullptr)
    {
        return;
    }
    for (CAView* subview : earlier)
    {
        // Still there (nothing removes them while the screen builds), and
        // drawn in the screen's own layer: one above it.
        if (subview->getSuperview() == view && subview->getZOrder() < 1)
        {
            view->reorderSubview(subview, 1);
        }
    }
}

CAScrollView* ZJAccountUI::formScrollView(CAView* view)
{
    return ZJNavigationBar::addFormPageBelow(view, kPageColor);
}

CAScrollView* ZJAccountUI::passwordDonePage(CAView* view)
{
    CAScrollView* page = ZJNavigationBar::addFormPageBelow(view, kWhite);
    // The picture is centred across the view's width: for a width of 640 its centre lies at x 320,
    // 165 below the page top.
    const float w = view->getFrame().size.width;
    CAImageView* picture =
        CAImageView::createWithCenter(DRect(w / 2, kDonePictureCentreY, kDonePictureSide, kDonePictureSide));
    picture->setImage(CAImage::create("zj/findpw.png"));
    page->addSubview(picture);
    return page;
}

void ZJAccountUI::fitFormContent(CAScrollView* scroll, float width, float contentHeight, float visibleHeight)
{
    // The 0.01 margin absorbs float rounding: content 1000 against visible 1000 leaves bouncing
    // off and the content size untouched.
    if (contentHeight - visibleHeight > 0.01f)
    {
        scroll->setScrollContentSize(DExtent(width, contentHeight));
        scroll->setBounceVertical(true);
    }
    else
    {
        scroll->setBounceVertical(false);
    }
}

void ZJAccountUI::sendRequest(ZJRequestType type, const CommonHttpParams& params, CAObject* target,
                              CommonHttpDataCallback callback, ZJProgressHub* hub)
{
    // The hub is shown only when the manager takes the request, and it must not be null here,
    // unlike in readReply. The false argument keeps the manager's own indicator off.
    if (CommonHttpManager::getInstance()->sendPost(getRequestUrl(type), params, target, callback, false))
    {
        hub->show();
    }
}

int ZJAccountUI::replyCode(const int* status)
{
    // A missing status counts as a failed transfer, so callers can compare against non-zero
    // without checking for null.
    return status != nullptr ? *status : ZJReplyStatus::kStatusFailed;
}

bool ZJAccountUI::readReply(ZJProgressHub* hub, CAView* view, const int* status, const char* body)
{
    return ZJReplyStatus::hasBody(status, body, view, hub);
}

std::string ZJAccountUI::refusalText(const std::string& errorText)
{
    return ZJReplyStatus::refusalText(errorText);
}

bool ZJAccountUI::replyAccepted(ZJProgressHub* hub, CAView* view, const int* status, const char* body)
{
    // The && short-circuits, so the body is parsed only after readReply has found one.
    return readReply(hub, view, status, body) && bodyAccepted(view, body);
}

void ZJAccountUI::emptyField(CATextField* field)
{
    if (field != nullptr)
    {
        field->setText("");
        // Clears the text first, then ends editing, so no emptied password stays in an open edit.
        field->didEnter();
    }
}

void ZJAccountUI::dropTarget(CAControl* control, CAObject* target, CAControlEvents event)
{
    // The target is removed only when it is still this control's target for the event, so a
    // control already handed to another target keeps that one.
    if (control != nullptr && control->getTarget(event) == target)
    {
        control->removeTarget(target, nullptr, event);
    }
}

void ZJAccountUI::dropFieldDelegate(std::initializer_list<CATextField*> fields, CATextFieldDelegate* delegate)
{
    for (CATextField* field : fields)
    {
        // Same rule for fields: only fields whose delegate is still this one are cleared, and null
        // entries are skipped.
        if (field != nullptr && field->getTextFieldDelegate() == delegate)
        {
            field->setTextFieldDelegate(nullptr);
        }
    }
}

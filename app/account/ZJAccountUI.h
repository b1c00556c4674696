#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "CAKit/basics/CAColor.h"
#include "CAKit/basics/CAGeometry.h"
#include "CAKit/widgets/CAControl.h"
#include "app/common/ZJRequestType.h"
#include "app/shell/CommonHttpTypes.h"

namespace CAKit {
class CAButton;
class CALabel;
class CAObject;
class CAScale9ImageView;
class CAScrollView;
class CATextField;
class CATextFieldDelegate;
class CANavigationController;
class CAView;
class CAViewController;
} // namespace CAKit

class ZJProgressHub;

// What the account screens share: the app's navigation controller, toasts,
// text widths, the red action buttons, the rows and checks of their forms,
// the scrolling form, how requests go and what every reply goes through,
// the password digest and the letting go of their controls.
class ZJAccountUI
{
public:
    // Action buttons, pressed buttons, the page, separators, body text.
    static const CAKit::CAColorRGBA8 kActionColor;
    static const CAKit::CAColorRGBA8 kPressedColor;
    static const CAKit::CAColorRGBA8 kPageColor;
    static const CAKit::CAColorRGBA8 kLineColor;
    static const CAKit::CAColorRGBA8 kTextColor;
    static const CAKit::CAColorRGBA8 kWhite;
    // The top bar's height.
    static const float kBarHeight;

    // The root window's root controller, or null.
    static CAKit::CANavigationController* rootNavigation();
    // Pushes a screen made with new (animated) and lets go of the caller's
    // reference; without a navigation controller the screen is only let go.
    static void pushScreen(CAKit::CAViewController* screen);
    // A 1 s toast on the view (position 0 centred, 1 near the bottom).
    static void toast(CAKit::CAView* view, const std::string& text, int position = 0, float seconds = 1.0f);
    // The one-line width of the text in the default font, plus 1.
    static int textWidth(const std::string& text, int fontSize);
    // The wrapped height of the text at that width, plus 1.
    static int textHeight(const std::string& text, int fontSize, int width);
    // A custom button with the title in white on the action colour, grey
    // while pressed; the rectangle is read as centre and size when
    // centred.
    static CAKit::CAButton* actionButton(const CAKit::DRect& rect, bool centred, const std::string& title);
    // Adds the button to the parent with the tag, the target's selector
    // called on a tap. Returns the button.
    static CAKit::CAButton* addTaggedButton(CAKit::CAView* parent, CAKit::CAButton* button, int tag,
                                            CAKit::CAObject* target, CAKit::SEL_CAControl selector);
    // An input box of the forms ("zj/signin_bg.png") with its icon at the
    // left (none for a null icon); the rectangle as in actionButton.
    static CAKit::CAScale9ImageView* inputBox(const CAKit::DRect& rect, bool centred, const char* icon);
    // A field of the forms: no background, font size 30, the keyboard type
    // (0 default, 1 number pad), password input when asked.
    static CAKit::CATextField* inputField(const CAKit::DRect& frame, const std::string& placeHolder, int keyboard,
                                          bool password);
    // A row of the forms: the box (inputBox) added to the parent, then the
    // field (inputField, in fieldFrame) with the delegate added to the box.
    // Returns the field.
    static CAKit::CATextField* addInputRow(CAKit::CAView* parent, CAKit::CAView* box, const CAKit::DRect& fieldFrame,
                                           const std::string& placeHolder, int keyboard, bool password,
                                           CAKit::CATextFieldDelegate* delegate);
    // The wide row of the forms: a 556 x 90 box centred at the point with
    // the icon and a 454-wide field, as addInputRow puts them.
    static CAKit::CATextField* addWideInputRow(CAKit::CAView* parent, const CAKit::DPoint& centre, const char* icon,
                                               const std::string& placeHolder, int keyboard, bool password,
                                               CAKit::CATextFieldDelegate* delegate);
    // One check of a form: when it fails, its text is shown.
    struct FormCheck
    {
        bool fails;
        const wchar_t* text;
    };
    // The checks of a form in order: the first that fails shows its text on
    // the view and the rest are passed over. True when none fails. The
    // caller works every condition out beforehand, so none may have an
    // effect of its own.
    static bool passesChecks(CAKit::CAView* view, std::initializer_list<FormCheck> checks);
    // The get-code button (tag 0) and its label "获取验证码".
    static CAKit::CAButton* captchaButton(const CAKit::DRect& frame, CAKit::CALabel** label);
    // The get-code button's count: the seconds left and the suffix
    // ("59s后获取") on its label; back to normal, "获取验证码" again, when done.
    static void showCountdown(CAKit::CALabel* label, int seconds, const std::string& suffix);
    static void resetCaptchaButton(CAKit::CAButton* button, CAKit::CALabel* label);
    // The reply to a request for an SMS code, read as readReply reads it;
    // a refusal shows its text, a success "短信发送成功". True when the code
    // is not coming (cancelled, failed or refused): the count ends.
    static bool captchaRequestFailed(ZJProgressHub* hub, CAKit::CAView* view, const int* status, const char* body);
    // What a password becomes on the wire: the MD5 digest of its UTF-8
    // bytes as 32 upper-case hex digits.
    static std::string passwordDigest(const std::string& password);
    // The top bar with its bottom line, the back button popping the root
    // navigation controller, and the title; added to the view.
    static void addNavigationBar(CAKit::CAView* view, const std::string& title);
    // Brings views that were put on a screen's view before the screen built
    // it (a toast added right after a push) back in front of what it built.
    static std::vector<CAKit::CAView*> subviewsOf(CAKit::CAView* view);
    static void raiseEarlierSubviews(CAKit::CAView* view, const std::vector<CAKit::CAView*>& earlier);

    // The scroll view of a form, below the top bar and as tall as the rest
    // of the view, on the page colour; added to the view.
    static CAKit::CAScrollView* formScrollView(CAKit::CAView* view);
    // The page that takes a password form's place once the change is done:
    // white, below the top bar (so the whole bar shows) and as tall as the
    // rest of the view, with the done picture; added to the view. Its
    // message starts at kDoneMessageTop and its button is centred at
    // kDoneButtonCentreY, in the page's own units, in kDoneColor.
    static CAKit::CAScrollView* passwordDonePage(CAKit::CAView* view);
    static const float kDoneMessageTop;
    static const float kDoneButtonCentreY;
    static const CAKit::CAColorRGBA8 kDoneColor;
    // The form scrolls (and bounces) only when its content is taller than
    // the visible height.
    static void fitFormContent(CAKit::CAScrollView* scroll, float width, float contentHeight, float visibleHeight);

    // Posts the parameters to the request's address for the target's
    // callback (without the manager's own loading indicator); the hub shows
    // when the request is taken (a duplicate of a pending one is not).
    static void sendRequest(ZJRequestType type, const CommonHttpParams& params, CAKit::CAObject* target,
                            CommonHttpDataCallback callback, ZJProgressHub* hub);
    // The status of a reply, a missing one read as a failed transfer (1).
    static int replyCode(const int* status);
    // The start of every reply: the hub (if any) hidden, a cancelled
    // request (status 4) dropped quietly, a failed transfer shown as
    // "网络请求超时!" on the view. True when there is a body to read.
    static bool readReply(ZJProgressHub* hub, CAKit::CAView* view, const int* status, const char* body);
    // The text a refused reply shows: its errorText, or the failed-transfer
    // text for a reply that said nothing readable (a blank errorText).
    static std::string refusalText(const std::string& errorText);
    // A reply read as readReply reads it whose errorCode must be "y"; any
    // other shows refusalText(errorText). True for a "y".
    static bool replyAccepted(ZJProgressHub* hub, CAKit::CAView* view, const int* status, const char* body);

    // Empties a field (a password leaving the screen), editing ended.
    static void emptyField(CAKit::CATextField* field);
    // Takes the screen off a control's event and off the fields it is the
    // delegate of, so that controls outliving the screen never call it.
    static void dropTarget(CAKit::CAControl* control, CAKit::CAObject* target,
                           CAKit::CAControlEvents event = CAKit::CAControlEventTouchUpInside);
    static void dropFieldDelegate(std::initializer_list<CAKit::CATextField*> fields,
                                  CAKit::CATextFieldDelegate* delegate);
};

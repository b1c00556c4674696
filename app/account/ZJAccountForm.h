#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "CAKit/basics/CAColor.h"
#include "CAKit/basics/CAGeometry.h"
#include "CAKit/widgets/CAControl.h"

namespace CAKit {
class CAButton;
class CAObject;
class CAScale9ImageView;
class CAScrollView;
class CATextField;
class CATextFieldDelegate;
class CAView;
} // namespace CAKit

class ZJProgressHub;

// What the account forms (login, registration, password recovery and
// change) are built of: the red action buttons, the input rows and their
// checks, the scrolling page, the page a password form becomes once the
// change is done, the password digest, and how they read a reply (any
// refusal, "NOLOGIN" too, is only shown: the member stays on the form).
class ZJAccountForm
{
public:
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
    // What a password becomes on the wire: the MD5 digest of its UTF-8
    // bytes as 32 upper-case hex digits.
    static std::string passwordDigest(const std::string& password);
    // Brings views that were put on a screen's view before the screen built
    // it (a toast added right after a push) back in front of what it built.
    static std::vector<CAKit::CAView*> subviewsOf(CAKit::CAView* view);
    static void raiseEarlierSubviews(CAKit::CAView* view, const std::vector<CAKit::CAView*>& earlier);

    // The scroll view of a form, below the top bar and as tall as the rest
    // of the view, on the page colour; added to the view (ZJFormPage).
    static CAKit::CAScrollView* formScrollView(CAKit::CAView* view);

    // How the two password forms lay their done page out: the message's
    // box, centred across the page and holding the text in its middle (a
    // zero extent: as large as the text, holding it from its top), and the
    // height of the "立即登录" button.
    struct DoneLayout
    {
        CAKit::DExtent messageBox;
        float buttonHeight;
    };
    // The page that takes a password form's place once the change is done:
    // white, below the top bar (so the whole bar shows) and as tall as the
    // rest of the view, with the done picture, the message "密码重置成功\n
    // 请使用新密码登录" and the "立即登录" button (loginTag, a tap calling
    // onLogin on target, *loginButton when asked); added to the view.
    static CAKit::CAScrollView* addPasswordDonePage(CAKit::CAView* view, const DoneLayout& layout,
                                                    CAKit::CAObject* target, CAKit::SEL_CAControl onLogin,
                                                    int loginTag, CAKit::CAButton** loginButton);

    // A reply whose errorCode must be "y": the hub hidden, a cancelled
    // request dropped quietly, a failed transfer shown as "网络请求超时!";
    // any other errorCode (a login that is no longer valid too) shows
    // ZJReplyStatus::refusalText(errorText) on view. True for a "y".
    static bool replyAccepted(ZJProgressHub* hub, CAKit::CAView* view, const int* status, const char* body);
    // The refusal part of that, for a body already known to be there.
    static bool bodyAccepted(CAKit::CAView* view, const char* body);

    // Empties a field (a password leaving the screen), editing ended.
    static void emptyField(CAKit::CATextField* field);

private:
    ZJAccountForm() = delete;
};

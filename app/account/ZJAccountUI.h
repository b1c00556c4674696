#pragma once

#include <string>
#include <vector>

#include "CAKit/basics/CAColor.h"
#include "CAKit/basics/CAGeometry.h"

namespace CAKit {
class CAButton;
class CALabel;
class CAScale9ImageView;
class CATextField;
class CANavigationController;
class CAView;
class CAViewController;
} // namespace CAKit

// What the account screens share: the app's navigation controller, toasts,
// text widths, the red action buttons and the password digest.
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
    // An input box of the forms ("zj/signin_bg.png") with its icon at the
    // left (none for a null icon); the rectangle as in actionButton.
    static CAKit::CAScale9ImageView* inputBox(const CAKit::DRect& rect, bool centred, const char* icon);
    // A field of the forms: no background, font size 30, the keyboard type
    // (0 default, 1 number pad), password input when asked.
    static CAKit::CATextField* inputField(const CAKit::DRect& frame, const std::string& placeHolder, int keyboard,
                                          bool password);
    // The get-code button (tag 0) and its label "获取验证码".
    static CAKit::CAButton* captchaButton(const CAKit::DRect& frame, CAKit::CALabel** label);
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
};

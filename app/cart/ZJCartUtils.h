#pragma once

#include <cstddef>
#include <string>

#include "CAKit/drawing/CAView.h"
#include "app/shell/ZJLoadFailure.h"

namespace CAKit {
class CANavigationController;
class CAObject;
} // namespace CAKit

// What the cart, fill-order, payment-and-delivery and cashier screens share:
// text measuring in the default font, the money text, the root navigation
// controller, the plain 1 s toast, the reading of a reply and the row numbers
// kept in text tags.
class ZJCartUtils
{
public:
    // The one-line width of text at fontSize, plus 1 (whole units).
    static float textWidth(const std::string& text, int fontSize);
    // The height of text wrapped to width at fontSize (line spacing 0, word
    // wrap), plus 1 (whole units).
    static float textHeight(const std::string& text, int fontSize, float width);
    // "¥" and the amount with two decimals: 12.5 is "¥12.50".
    static std::string money(float amount);

    // The root window's root view controller, when it is the navigation
    // controller every screen is pushed on; null otherwise.
    static CAKit::CANavigationController* rootNavigation();

    // The plain toast (centred, or near the bottom with position 1) for 1 s
    // on parent.
    static void toast(CAKit::CAView* parent, const std::string& text, int position = 0);

    // The shared reading of a reply: true when the body held a record whose
    // errorCode is "y" (parsed into *record). Every other outcome is handled
    // here and answers false:
    //   status 4, or status 0 without a body     nothing shown
    //   any other status (or none)               "网络请求超时!" on view
    //   errorCode "NOLOGIN"                      the shell's expired-login path
    //   any other errorCode                      errorText on view, or
    //                                            "网络请求超时!" when it is blank
    template <class Record>
    static bool readReply(int* status, const char* body, CAKit::CAView* view,
                          void (*parse)(const char*, Record*), Record* record)
    {
        return ZJLoadFailure::readReply(status, body, view, parse, record);
    }
    // The transfer part of readReply: true for status 0 with a body.
    static bool checkTransfer(int* status, const char* body, CAKit::CAView* view);

    // The row kept as decimal text in the sender's text tag, when it names
    // one of count rows; -1 for anything else (no tag, not a plain decimal
    // number, out of range).
    static int rowOf(CAKit::CAObject* sender, std::size_t count);
};

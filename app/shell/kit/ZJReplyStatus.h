#pragma once

#include <string>

namespace CAKit {
class CAView;
}

class ZJProgressHub;

// The transfer side of a reply the request manager delivered (the status
// and body of a CommonHttpDataCallback), read the one way every screen
// reads it:
//
//   status 0 with a body     a body to parse (the shop's reply, or its
//                            refusal under an error status)
//   status 4                 the server sent nothing: nothing is shown
//   any other status, none   "网络请求超时!" as a plain one-second toast
//
// A failure is of a request the shop may have got (its answer lost), or of
// one it never got (no connection: nothing was sent, wasNotSent); a change
// whose repeat is not harmless tells them apart (ZJOnceChange).
//
// A screen's reply callback usually starts with
//
//   if (!ZJReplyStatus::hasBody(status, body, getView(), m_pHub))
//   {
//       return;
//   }
//
// and one with work of its own per outcome looks at what read answers.
// A refusal (an errorCode the screen does not take) toasts
// refusalText(errorText): a blank errorText never makes an empty bubble.
// Main thread only.
class ZJReplyStatus
{
public:
    // The statuses the request manager delivers.
    static const int kStatusBody = 0;
    static const int kStatusFailed = 1;
    static const int kStatusEmpty = 4;

    // The toast of a failed transfer.
    static const char* const kTimeoutText;

    enum Outcome
    {
        OutcomeBody,    // status 0 with a body
        OutcomeNoBody,  // status 0 without one: nothing to do
        OutcomeEmpty,   // status 4: nothing shown
        OutcomeFailed,  // any other status, or none: the toast was shown
    };

    // Hides hub (when given), shows kTimeoutText on toastParent (when
    // given) for a failure, and says what the reply holds.
    static Outcome read(const int* status, const char* body, CAKit::CAView* toastParent,
                        ZJProgressHub* hub = nullptr);
    // read(...) == OutcomeBody.
    static bool hasBody(const int* status, const char* body, CAKit::CAView* toastParent,
                        ZJProgressHub* hub = nullptr);
    // Inside a reply's callback: whether a failed reply (status neither 0
    // nor 4) is of a request that never reached the shop, nothing of it
    // sent (the request manager's word). False for every other reply, and
    // outside a callback.
    static bool wasNotSent(const int* status);

    // Whether text shows nothing: empty, or only white space (Unicode's
    // White_Space: ASCII blanks, no-break, wide and ideographic spaces).
    static bool isBlank(const std::string& text);
    // The toast of a refusal: errorText as the server wrote it, or fallback
    // when errorText is blank (a body that did not parse leaves it empty).
    static std::string refusalText(const std::string& errorText, const std::string& fallback = kTimeoutText);
};

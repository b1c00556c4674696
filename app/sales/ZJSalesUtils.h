#pragma once

#include <string>

#include "app/model/ZJDataStructure.h"
#include "app/shell/CommonHttpTypes.h"

namespace CAKit {
class CANavigationController;
class CAView;
class CAViewController;
} // namespace CAKit

class ZJProgressHub;

// What the promotion screens share: the app's navigation controller, their
// one-second toasts, the member's requests and what every reply goes
// through, the text a refused reply shows, and the checks of an amount of
// earnings typed by the member.
//
// Amounts are decimal texts compared by their exact value, however many
// digits they have: a text is read as atoi reads it (leading blanks, an
// optional sign, the digits up to the first other character; no digits is
// 0), without ever overflowing.
class ZJSalesUtils
{
public:
    // The root window's root view controller, the navigation controller
    // every app screen is pushed on; null before the app has one.
    static CAKit::CANavigationController* rootNavigationController();

    // A plain toast of one second on parent: position 0 in the middle of
    // the screen, 1 near the bottom. Nothing without a parent or for an
    // empty text.
    static void toast(CAKit::CAView* parent, const std::string& text, int position = 0);

    // The text shown for a reply whose errorCode is not "y": its errorText,
    // or, for a reply that said nothing readable (not JSON, no text), the
    // failed-transfer text "网络请求超时!".
    static std::string refusalText(const ZJDataStructure& record);

    // The member's id and token, which every promotion request carries.
    static CommonHttpParams memberParams();
    // A screen's load of the member's record: nothing once the screen's
    // views are gone (no hub), "你未登录!!!" without a member; otherwise the
    // request with memberParams, the hub shown when the request manager
    // takes it.
    static void loadForMember(CAKit::CAViewController* screen, ZJProgressHub* hub, const std::string& url,
                              CommonHttpDataCallback callback);
    // The start of every reply of a screen: false, and nothing done, once
    // the screen's views are gone (no hub); otherwise the hub hidden, a
    // cancelled request (status 4) dropped quietly and a failed transfer
    // shown as "网络请求超时!" on parent. True when there is a body to read.
    static bool readReply(ZJProgressHub* hub, CAKit::CAView* parent, const int* status, const char* body);
    // A reply whose errorCode is not "y": an expired login goes through the
    // shell's one path, any other refusal is shown on parent.
    static void showRefusal(CAKit::CAView* parent, const ZJDataStructure& record);
    // A request that succeeded: while the screen is in front, the toast on
    // the navigation controller's view (it outlives the screen) and the
    // screen closed.
    static void closeWithToast(CAKit::CAViewController* screen, const std::string& text);

    // -1, 0 or 1 as the value of a is below, equal to or above that of b.
    static int compareAmounts(const std::string& a, const std::string& b);
    // Whether the text's value is 0 ("0", "00", "", " -0" ...).
    static bool isZeroAmount(const std::string& text);

private:
    ZJSalesUtils() = delete;
};

#pragma once

#include <string>

#include "app/shell/requests/CommonHttpTypes.h"

namespace CAKit {
class CATabBarController;
class CAViewController;
} // namespace CAKit

// What the home and category tabs open, shared by both: the main tabs, the
// web addresses the web page screen is given, and the handling of a
// scanned text with its points exchange. Screens are pushed through
// ZJScreenNavigation.
//
// A scanned text opens, by parseScanUrl's kind:
//   0  the web page screen, for a text that begins with "http://" or
//      "https://" (any letter case); any other such text (one that merely
//      holds a web address further on) the scan result page
//   1  the goods page of the goods id
//   2  phone registration for the referee number
//   3  the points exchange: a form POST of "memberId", "token" and
//      "hideCode" (the code) for a signed-in member; otherwise the login
//      screen with "你未登录!!!" on it, and nothing is sent
//   4  the scan result page with the text
// The exchange's reply shows "积分成功!" on the tab for "y", the server's
// text for another code ("网络请求超时!" when it is blank), "网络请求超时!"
// for a failed transfer and nothing for an empty body; "NOLOGIN" goes
// through ZJNoLoginHandler. The exchange is a change of the member's points
// (ZJRecordKind::EarningsAndPoints), weighed against every screen's load of
// them. Main thread only.
class ZJHomeLinks
{
public:
    // The controller at the bottom of the root navigation controller when it
    // is a tab bar controller (the main tabs); null otherwise.
    static CAKit::CATabBarController* mainTabBar();
    // Pops to the root, animated, and selects the tab; false (nothing
    // happens) when the bottom controller is no tab bar controller.
    static bool showMainTab(unsigned int index);

    // Whether the text is an address the web page screen is opened with: it
    // begins with "http://" or "https://", in any letter case.
    static bool isWebAddress(const std::string& text);

    // Acts on a scanned text as above for the screen (a tab that is shown);
    // the exchange replies to the screen's callback. True when an exchange
    // was sent.
    static bool handleScannedText(const std::string& text, CAKit::CAViewController* screen,
                                  CommonHttpDataCallback creditReply);
    // The exchange's reply, shown on the screen's view.
    static void handleCreditReply(CAKit::CAViewController* screen, int status, const char* body);
};

#pragma once

#include <string>

#include "CAKit/widgets/CAAlertView.h"
#include "app/shell/requests/CommonHttpTypes.h"

namespace CAKit {
class CAObject;
class CATabBarController;
class CAViewController;
} // namespace CAKit

class ZJOnceChange;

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
// text for another code ("网络请求超时!" when it is blank); "NOLOGIN" goes
// through ZJNoLoginHandler; an exchange that never reached the shop
// (nothing sent) shows "网络请求超时!" and the code goes when scanned again.
// A reply that comes while the tab is not shown is read as the tab shows
// again. A failed transfer that may have reached the shop, an empty body or
// one that does not read leaves the outcome not known: the code may have
// been credited, and a second exchange would be refused as if it had not
// been. So the member is told so (kPointsUnknownText, the button to the
// points page), and that code is not sent again until the points have been
// loaded and read since: scanned again, from either tab, the same notice
// shows (ZJOnceChange, by pointsCodeName). Scanned again while its exchange is out, the code sends
// nothing and its answer shows on the tab that scanned it last; another code
// goes beside it, each answered on its own. An answer read after another
// member signed in shows nothing; one read while nobody is signed in waits
// for the member who scanned it (ZJOnceChange). The exchange is a change of the
// member's points (ZJRecordKind::EarningsAndPoints), weighed against every
// screen's load of them. Main thread only.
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

    // The notice of an exchange whose outcome is not known.
    static const char* const kPointsUnknownText;
    // What the member is told of an exchange taken once no tab waits for
    // its answer.
    static const char* const kPointsTakenText;

    // Acts on a scanned text as above for a tab that is shown, the exchange
    // going through the tab's gate, whose reply reads its answer. True when
    // an exchange was sent.
    static bool handleScannedText(const std::string& text, ZJOnceChange& exchange);
    // The exchange's reply, read by the screen's gate and shown on its view.
    static void handleCreditReply(CAKit::CAViewController* screen, ZJOnceChange& exchange, int status,
                                  const char* body);
    // The notice of the screen's gate: kPointsUnknownText with "查看溪贝",
    // whose press calls pressed on the screen, which opens the points page;
    // and kPointsTakenText.
    static void setPointsNotice(ZJOnceChange& exchange, CAKit::CAObject* screen, CAKit::SEL_CAAlertBtnEvent pressed);
    // Pushes the points page ("溪贝").
    static void openPointsPage();
    // The exchange of a code by the member signed in, as the gates name it.
    static std::string pointsCodeName(const std::string& code);
};

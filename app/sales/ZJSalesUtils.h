#pragma once

#include <string>

#include "CAKit/basics/CAGeometry.h"
#include "app/model/ZJDataStructure.h"
#include "app/shell/CommonHttpTypes.h"

namespace CAKit {
class CAButton;
class CALabel;
class CANavigationController;
class CAScale9ImageView;
class CAScrollView;
class CAScrollViewDelegate;
class CATableView;
class CATableViewDataSource;
class CATableViewDelegate;
class CAView;
class CAViewController;
} // namespace CAKit

class ZJNavigationBar;
class ZJProgressHub;
class ZJSalesPageQuery;

// What the promotion screens share: the app's navigation controller, their
// top bar, form rows, list table and empty-list text, their one-second toasts, the
// member's requests and what every reply goes through, the text a refused reply shows, and the checks of an amount of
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

    // The top bar of a screen: its title, the back button popping the root
    // navigation controller; added to the view, which keeps it.
    static ZJNavigationBar* addNavigationBar(CAKit::CAView* view, const std::string& title);
    // The scroll view of a form screen below the top bar, on the page
    // colour; added to the view.
    static CAKit::CAScrollView* addFormScrollView(CAKit::CAView* view);
    // A row of a form, as wide as the parent, 100 high at top, with its
    // title at the left; titleWidth (if given) gets the title's width.
    static CAKit::CAScale9ImageView* addFormRow(CAKit::CAView* parent, float top, const std::string& title,
                                                int* titleWidth);
    // The red button under a form's rows that sends it.
    static CAKit::CAButton* addFormButton(CAKit::CAView* parent, float top, const std::string& title);
    // The form scrolls (and bounces) only when its content is taller than
    // the visible height.
    static void fitFormContent(CAKit::CAScrollView* scroll, float contentHeight, float visibleHeight);
    // The table of a list screen, pulled at both ends for the first and the
    // next page, on the page colour; added to the view.
    static CAKit::CATableView* addListTable(CAKit::CAView* view, const CAKit::DRect& frame,
                                            CAKit::CATableViewDataSource* dataSource,
                                            CAKit::CATableViewDelegate* delegate,
                                            CAKit::CAScrollViewDelegate* scrollDelegate);
    // A table that may outlive its screen in a frame's pool no longer
    // calls the screen.
    static void detachTable(CAKit::CATableView* table);
    // A pull at the foot of a list screen's table: true when it asks for
    // the next page. Not while the first page is out (it decides what the
    // next one is), nor after the last page ("已经是最后一页!" near the
    // bottom); either way the pull ends, the table reloaded.
    static bool wantsNextPage(CAKit::CATableView* table, CAKit::CAView* view, const ZJSalesPageQuery& query,
                              bool hasNext);
    // The text in the middle of a list screen that has no rows, hidden
    // until a page comes empty; added to the view.
    static CAKit::CALabel* addEmptyLabel(CAKit::CAView* view, const std::string& text);

    // A plain toast of one second on parent: position 0 in the middle of
    // the screen, 1 near the bottom. Nothing without a parent or for an
    // empty text.
    static void toast(CAKit::CAView* parent, const std::string& text, int position = 0);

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
    // shell's one path, any other refusal is shown on parent: its errorText,
    // or "网络请求超时!" when that is blank (ZJLoadFailure::acceptRecord).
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

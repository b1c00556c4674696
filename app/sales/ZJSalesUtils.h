#pragma once

#include <string>
#include <vector>

#include "CAKit/basics/CAColor.h"
#include "CAKit/basics/CAGeometry.h"
#include "CAKit/basics/CAObject.h"
#include "CAKit/drawing/CAFreeTypeFont.h"
#include "app/model/ZJDataStructure.h"
#include "CAKit/widgets/CAAlertView.h"
#include "app/shell/CommonHttpTypes.h"

namespace CAKit {
class CAButton;
class CALabel;
class CANavigationController;
class CAScale9ImageView;
class CAScrollView;
class CAScrollViewDelegate;
class CATableView;
class CATextField;
class CATableViewDataSource;
class CATableViewDelegate;
class CAView;
class CAViewController;
} // namespace CAKit

class ZJDialogView;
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

    // A screen's load on appearing: loader called once, 0.3 s from now.
    static void scheduleLoad(CAKit::CAObject* screen, CAKit::SEL_SCHEDULE loader);
    // A screen out of view: its load no longer scheduled, its hub (if any)
    // hidden.
    static void stopLoad(CAKit::CAObject* screen, CAKit::SEL_SCHEDULE loader, ZJProgressHub* hub);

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
    // A list screen's request for a page: the query begun, the hub shown
    // when the request manager takes it; when the manager refuses it (the
    // same page is on its way and its reply will show) the hub hidden and
    // the table reloaded.
    static void sendPage(ZJSalesPageQuery* query, CAKit::CAViewController* screen, ZJProgressHub* hub,
                         CAKit::CATableView* table, const std::string& url, const CommonHttpParams& params,
                         CommonHttpDataCallback callback);
    // A list screen's reply to a page: false, and nothing done, for the
    // reply to an older request (query) or once the table is gone; false
    // with the table reloaded when there is no body to read (readReply) or
    // when the server refused the page (the refusal shown after the
    // reload). True when the page, parsed by parse, was accepted.
    template <typename List>
    static bool readPage(ZJSalesPageQuery* query, CAKit::CATableView* table, ZJProgressHub* hub,
                         CAKit::CAView* parent, const int* status, const char* body,
                         void (*parse)(const char*, List*), List* page)
    {
        if (!startPageReply(query, table, hub, parent, status, body))
        {
            return false;
        }
        parse(body, page);
        if (page->errorCode == "y")
        {
            return true;
        }
        refusePage(table, parent, *page);
        return false;
    }
    // An accepted page in a list screen's records: page 1 stands for the
    // whole list, a later page adds its rows and brings its page info.
    template <typename List, typename Row>
    static void mergePage(List* list, const List& page, std::vector<Row> List::*rows)
    {
        if (page.pageInfo.pageNo == 1)
        {
            *list = page;
        }
        else
        {
            std::vector<Row>& kept = list->*rows;
            const std::vector<Row>& added = page.*rows;
            kept.insert(kept.end(), added.begin(), added.end());
            list->pageInfo = page.pageInfo;
        }
    }
    // The records of a list screen shown: the empty text instead of the
    // table when there are none, then the table reloaded.
    static void showRows(CAKit::CATableView* table, CAKit::CALabel* emptyLabel, bool empty);

    // A label of a table cell, found by its tag: its font size, colour and
    // alignment, centred vertically; its frame is set when the cell is
    // filled.
    static CAKit::CALabel* makeCellLabel(int tag, int fontSize, const CAKit::CAColorRGBA8& colour,
                                         CAKit::CATextAlignment alignment);
    // The width of a text on one line at the font size, plus one.
    static float textWidth(int fontSize, const std::string& text);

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
    // A screen's request: the hub shown when the request manager takes it.
    static void post(CAKit::CAViewController* screen, ZJProgressHub* hub, const std::string& url,
                     const CommonHttpParams& params, CommonHttpDataCallback callback);
    // The last step before a screen sends the member's form: "你未登录!!!"
    // without a member; otherwise the confirm alert ("提示" and the
    // question), whose buttons go to the screen's selector.
    static void confirmForMember(CAKit::CAViewController* screen, const std::string& question,
                                 CAKit::SEL_CAAlertBtnEvent selector);
    // The start of every reply of a screen: false, and nothing done, once
    // the screen's views are gone (no hub); otherwise the hub hidden, a
    // cancelled request (status 4) dropped quietly and a failed transfer
    // shown as "网络请求超时!" on parent. True when there is a body to read.
    static bool readReply(ZJProgressHub* hub, CAKit::CAView* parent, const int* status, const char* body);
    // A reply whose errorCode is not "y": an expired login goes through the
    // shell's one path, any other refusal is shown on parent: its errorText,
    // or "网络请求超时!" when that is blank (ZJLoadFailure::acceptRecord).
    static void showRefusal(CAKit::CAView* parent, const ZJDataStructure& record);
    // A reply that carries one record: false, and nothing more done, when
    // readReply finds nothing to read; otherwise the record parsed by parse,
    // true when the server accepted it (errorCode "y"), else false with its
    // refusal shown on parent (showRefusal).
    template <typename Record>
    static bool readRecord(ZJProgressHub* hub, CAKit::CAView* parent, const int* status, const char* body,
                           void (*parse)(const char*, Record*), Record* record)
    {
        if (!readReply(hub, parent, status, body))
        {
            return false;
        }
        parse(body, record);
        if (record->errorCode == "y")
        {
            return true;
        }
        showRefusal(parent, *record);
        return false;
    }
    // A request that succeeded: while the screen is in front, the toast on
    // the navigation controller's view (it outlives the screen) and the
    // screen closed.
    static void closeWithToast(CAKit::CAViewController* screen, const std::string& text);

    // -1, 0 or 1 as the value of a is below, equal to or above that of b.
    static int compareAmounts(const std::string& a, const std::string& b);
    // Whether the text's value is 0 ("0", "00", "", " -0" ...).
    static bool isZeroAmount(const std::string& text);
    // The checks an amount typed to exchange earnings goes through: the
    // text to show for the first one it fails ("含有非法字符!" when it is not
    // all digits, "数量为空!" for the value 0, "大于现有收益!" above the
    // earnings), empty when it passes.
    static std::string amountRefusal(const std::string& amount, int earnings);
    // The input dialog opened on a form's field: the title, the field's
    // placeholder and text, one line of text to type.
    static void openFieldDialog(ZJDialogView* dialog, const std::string& title, CAKit::CATextField* field);

private:
    ZJSalesUtils() = delete;

    // readPage's steps around the parse: the reply's start, and a refused
    // page.
    static bool startPageReply(ZJSalesPageQuery* query, CAKit::CATableView* table, ZJProgressHub* hub,
                               CAKit::CAView* parent, const int* status, const char* body);
    static void refusePage(CAKit::CATableView* table, CAKit::CAView* parent, const ZJDataStructure& record);
};

#pragma once

#include <functional>
#include <string>
#include <vector>

#include "CAKit/basics/CAGeometry.h"
#include "CAKit/basics/CAObject.h"
#include "app/model/ZJDataStructure.h"
#include "app/sales/ZJSalesPageQuery.h"
#include "app/shell/requests/CommonHttpTypes.h"

namespace CAKit {
class CALabel;
class CAScrollViewDelegate;
class CATableView;
class CATableViewDataSource;
class CATableViewDelegate;
class CAView;
class CAViewController;
} // namespace CAKit

class ZJLoadFreshness;
class ZJProgressHub;

// The paged list of a promotion list screen: its table (pulled down for
// page 1, up for the next page), its hub, the text that stands in for an
// empty list, and the query of the page asked for last (a reply to an
// older one is dropped; no next page is asked while page 1 is out). The
// screen keeps the records and answers the table.
//
//   m_list.build(getView(), tableFrame, this, this, this, text(L"暂无此类记录"));
//   ...
//   m_list.sendPage(this, url, params, commonhttpdata_selector(MyList::onPageReply));
//   void MyList::onPageReply(int* status, const char* body)
//   {
//       m_list.readPage(status, body, getView(), parseMyListData, [this](const MyListData& page) {
//           ZJSalesPagedList::mergePage(&m_records, page, &MyListData::rows);
//           return m_records.rows.empty();
//       });
//   }
//
// A list of the member's records of a kind that screens change (the
// earnings history) loads through its screen's ZJLoadFreshness, given at
// construction: a page the shop may have read before a change of the kind,
// from any screen, is dropped, and page 1 asked again by the kit once no
// change of it is out.
class ZJSalesPagedList
{
public:
    ZJSalesPagedList();
    // Loads weighed through freshness (the screen's; it outlives the list's
    // requests).
    explicit ZJSalesPagedList(ZJLoadFreshness* freshness);
    // The table, if still held, no longer calls the screen.
    ~ZJSalesPagedList();

    // Adds the hub over view, the table at tableFrame with the screen's
    // data source, delegate and scroll delegate (on the page colour), and
    // the empty text in the middle of view, hidden until a page comes
    // empty.
    void build(CAKit::CAView* view, const CAKit::DRect& tableFrame, CAKit::CATableViewDataSource* dataSource,
               CAKit::CATableViewDelegate* delegate, CAKit::CAScrollViewDelegate* scrollDelegate,
               const std::string& emptyText);
    // The screen's views are going: the table (which may outlive the screen
    // in a frame's pool) no longer calls it, and the views are forgotten.
    void releaseViews();

    // On appearing (ZJScreenLoad::appear): load scheduled; the page asked
    // for last, while still out, shows the hub until it answers, and once
    // it is not (its reply withheld while the screen was covered), nothing
    // is waited for. On disappearing: load unscheduled, hub hidden.
    void appear(CAKit::CAObject* screen, CAKit::SEL_SCHEDULE load);
    void disappear(CAKit::CAObject* screen, CAKit::SEL_SCHEDULE load);

    // A request for a page: the query begun, the hub shown when the request
    // manager takes it; when the manager refuses it (the same page is on
    // its way and its reply will show) the table reloaded, the hub left
    // as it is.
    void sendPage(CAKit::CAViewController* screen, const std::string& url, const CommonHttpParams& params,
                  CommonHttpDataCallback callback);
    // A pull at the foot of the table: true when it asks for the next page.
    // Not once the table is gone, nor while the first page is out (it
    // decides what the next one is), nor after the last page ("已经是最后一页!"
    // near the bottom of view); either way the pull ends, the table
    // reloaded. Nor while the rows are not known to be the shop's (page 1
    // not read, or a change of the kind since): the next page would join
    // pages of two moments, so page 1, which replaces them, is asked
    // through the freshness (now, or once no change of the kind is out).
    bool wantsNextPage(CAKit::CAView* view, bool hasNext);

    // The reply to a page: false, and nothing done, for the reply to an
    // older request or once the table is gone; false with the table
    // reloaded when there is no body to read (ZJReplyStatus), when the
    // server refused the page (the refusal shown on parent after the
    // reload, ZJLoadFailure::acceptRecord), or, given a freshness, when the
    // shop may have read it before a change of the kind. True when the
    // page, parsed by parse, was accepted: show(page) puts it in the
    // screen's records and answers whether they are empty, and the rows
    // show (showRows). Given a freshness, the load is settled in the same
    // call (ZJLoadFreshness::readLoad): page 1 read makes the rows the
    // shop's, page 1 unread leaves them unsure, and a later page goes only
    // while they are the shop's and its failure leaves them so.
    template <typename List, typename Show>
    bool readPage(const int* status, const char* body, CAKit::CAView* parent, void (*parse)(const char*, List*),
                  const Show& show)
    {
        if (!m_query.takeAnswer() || m_pTable == nullptr)
        {
            return false;
        }
        bool shown = false;
        readAnswer([&]() {
            if (!hasBody(status, body, parent))
            {
                return false;
            }
            List page;
            parse(body, &page);
            if (page.errorCode != "y")
            {
                refuse(parent, page);
                return false;
            }
            showRows(show(page));
            shown = true;
            return true;
        });
        return shown;
    }
    // An accepted page in the screen's records: page 1 stands for the whole
    // list, a later page adds its rows and brings its page info.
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
    // The table reloaded (its pull views back at rest), when there is one.
    void reload();

    CAKit::CATableView* getTable() const { return m_pTable; }
    ZJProgressHub* getHub() const { return m_pHub; }
    CAKit::CALabel* getEmptyLabel() const { return m_pEmptyLabel; }
    const ZJSalesPageQuery& getQuery() const { return m_query; }

private:
    ZJSalesPagedList(const ZJSalesPagedList&) = delete;
    ZJSalesPagedList& operator=(const ZJSalesPagedList&) = delete;

    // readPage's steps around the parse: the answer read by read (true when
    // it showed), through the freshness when there is one (a stale answer
    // reloads the table); whether the reply has a body (the table reloaded
    // when not); a refused page.
    void readAnswer(const std::function<bool()>& read);
    bool hasBody(const int* status, const char* body, CAKit::CAView* parent);
    void refuse(CAKit::CAView* parent, const ZJDataStructure& record);
    // The records shown: the empty text instead of the table when there
    // are none, then the table reloaded.
    void showRows(bool empty);

    ZJSalesPageQuery m_query;
    ZJLoadFreshness* m_pFreshness;  // not owned; null for a list no screen changes
    CAKit::CATableView* m_pTable;
    ZJProgressHub* m_pHub;
    CAKit::CALabel* m_pEmptyLabel;
};

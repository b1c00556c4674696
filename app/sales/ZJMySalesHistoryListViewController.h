#pragma once

#include <string>
#include <vector>

#include "CAKit/widgets/CAScrollView.h"
#include "CAKit/widgets/CATableView.h"
#include "CAKit/widgets/CAViewController.h"
#include "app/model/ZJMySalesData.h"
#include "app/shell/kit/ZJLoadFreshness.h"
#include "app/sales/ZJSalesPagedList.h"

namespace CAKit {
class CALabel;
}

class ZJProgressHub;

// The earnings history ("收益明细"): one row per earnings record, ten to a
// page (request 68). The first page loads 0.3 s after each appearance and
// when the table is pulled down; pulling it up asks for the next page, or
// says "已经是最后一页!" when there is none. A reply for page 1 replaces the
// rows, any other page adds to them; "暂无此类记录" stands in for an empty
// list. Every answer, failed or not, returns the pull views to rest; a reply
// to a page asked for before the last request is dropped, and no next page
// is asked for while the first is on its way. The records are the member's
// earnings and points: a page the shop may have read before a change of
// them, from any screen, is dropped and page 1 asked again once no change
// of them is out. The sales home pushes it with the default constructor.
class ZJMySalesHistoryListViewController : public CAKit::CAViewController,
                                           public CAKit::CATableViewDataSource,
                                           public CAKit::CATableViewDelegate,
                                           public CAKit::CAScrollViewDelegate
{
public:
    static const char* const kCellIdentifier;

    ZJMySalesHistoryListViewController();
    virtual ~ZJMySalesHistoryListViewController();

    virtual void viewDidLoad() override;
    virtual void viewDidUnload() override;
    virtual void viewDidAppear() override;
    virtual void viewDidDisappear() override;

    // Scheduler callback (also called directly) and the reply.
    void requestFirstPage(float dt);
    void onHistoryReply(int* status, const char* body);

    // CAScrollViewDelegate
    virtual void scrollViewHeaderRefreshTriggered(CAKit::CAScrollView* view) override;
    virtual void scrollViewFooterRefreshTriggered(CAKit::CAScrollView* view) override;
    // CATableViewDataSource
    virtual CAKit::CATableViewCell* cellForRow(CAKit::CATableView* table, const CAKit::DExtent& cellSize,
                                               unsigned int section, unsigned int row) override;
    virtual unsigned int heightForRow(CAKit::CATableView* table, unsigned int section, unsigned int row) override;
    virtual unsigned int numberOfRows(CAKit::CATableView* table, unsigned int section) override;
    // CATableViewDelegate: a row does nothing when selected.
    virtual void didSelectRow(CAKit::CATableView* table, unsigned int section, unsigned int row) override;

    // The row height of a record at a view width: the description's height
    // wrapped to 0.7 of the width, plus 61.
    static unsigned int rowHeightFor(const ZJMySalesHistory& history, float viewWidth);

    // Takes a page of records as a successful reply does: page 1 replaces
    // the rows, any other page adds to them; the rows' heights are measured
    // here, once per record, so a reload does not wrap every text again.
    // True when there are no rows (the paged list then shows them).
    bool applyHistoryPage(const ZJMySalesHistoryList& page);

    const ZJMySalesHistoryList& getHistoryList() const { return m_historyList; }
    CAKit::CATableView* getTableView() const { return m_list.getTable(); }
    ZJProgressHub* getHub() const { return m_list.getHub(); }
    CAKit::CALabel* getEmptyLabel() const { return m_list.getEmptyLabel(); }

private:
    ZJMySalesHistoryListViewController(const ZJMySalesHistoryListViewController&) = delete;
    ZJMySalesHistoryListViewController& operator=(const ZJMySalesHistoryListViewController&) = delete;

    void requestPage(const std::string& page);

    // Before the list, which loads through it.
    ZJLoadFreshness m_freshness;
    ZJSalesPagedList m_list;
    ZJMySalesHistoryList m_historyList;
    // The height of each row of m_historyList, measured when it came.
    std::vector<unsigned int> m_vRowHeights;
};

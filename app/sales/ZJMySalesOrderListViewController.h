#pragma once

#include <string>

#include "CAKit/basics/CAGeometry.h"
#include "CAKit/widgets/CAScrollView.h"
#include "CAKit/widgets/CATableView.h"
#include "CAKit/widgets/CAViewController.h"
#include "app/model/ZJMySalesData.h"
#include "app/sales/ZJSalesPagedList.h"

namespace CAKit {
class CAButton;
class CAControl;
class CALabel;
class CAView;
} // namespace CAKit

class ZJProgressHub;

// The promotion orders ("推广订单"), ten to a page (request 66), under three
// tabs: "全部" (type 0), "已结算" (1) and "未结算" (2). Page 1 of the current
// tab loads 0.3 s after each appearance, on a tab switch (which empties the
// table at once) and when the table is pulled down; pulling it up asks for
// the next page, or says "已经是最后一页!". A tab or page asked for while an
// earlier request is out is sent all the same and the earlier reply is
// dropped, so the rows always belong to the tab shown; no next page is
// asked for while page 1 is on its way. Every answer returns the pull views
// to rest; "暂无此类订单" stands in for an empty list. The sales home pushes
// it with the default constructor.
class ZJMySalesOrderListViewController : public CAKit::CAViewController,
                                         private CAKit::CATableViewDataSource,
                                         private CAKit::CATableViewDelegate,
                                         private CAKit::CAScrollViewDelegate
{
public:
    static const char* const kCellIdentifier;
    static const unsigned int kRowHeight = 150;
    // The tab buttons' tags are kTabTag + the tab; each holds its underline
    // under kUnderlineTag.
    static const int kTabTag = 100;
    static const int kUnderlineTag = 101;

    ZJMySalesOrderListViewController();
    virtual ~ZJMySalesOrderListViewController();

    virtual void viewDidLoad() override;
    virtual void viewDidUnload() override;
    virtual void viewDidAppear() override;
    virtual void viewDidDisappear() override;

    // Page 1 of the current tab: scheduler callback, also called directly.
    void requestOrderList(float dt);
    void onTabClicked(CAKit::CAControl* control, CAKit::DPoint point);
    void onOrderListResponse(int* status, const char* body);

    unsigned int getCurrentTab() const { return m_uCurrentTab; }
    const ZJMySalesOrderList& getOrderList() const { return m_orderList; }
    CAKit::CATableView* getTableView() const { return m_list.getTable(); }
    CAKit::CAView* getTabStrip() const { return m_pTabStrip; }
    CAKit::CAButton* getTabButton(unsigned int tab) const;
    ZJProgressHub* getHub() const { return m_list.getHub(); }
    CAKit::CALabel* getEmptyLabel() const { return m_list.getEmptyLabel(); }

private:
    ZJMySalesOrderListViewController(const ZJMySalesOrderListViewController&) = delete;
    ZJMySalesOrderListViewController& operator=(const ZJMySalesOrderListViewController&) = delete;

    // CATableViewDataSource
    virtual CAKit::CATableViewCell* cellForRow(CAKit::CATableView* table, const CAKit::DExtent& cellSize,
                                               unsigned int section, unsigned int row) override;
    virtual unsigned int heightForRow(CAKit::CATableView* table, unsigned int section, unsigned int row) override;
    virtual unsigned int numberOfRows(CAKit::CATableView* table, unsigned int section) override;
    virtual unsigned int numberOfSections(CAKit::CATableView* table) override;
    // CATableViewDelegate: a row does nothing when selected.
    virtual void didSelectRow(CAKit::CATableView* table, unsigned int section, unsigned int row) override;
    // CAScrollViewDelegate
    virtual void scrollViewHeaderRefreshTriggered(CAKit::CAScrollView* view) override;
    virtual void scrollViewFooterRefreshTriggered(CAKit::CAScrollView* view) override;

    void requestPage(const std::string& page);

    ZJSalesPagedList m_list;
    CAKit::CAView* m_pTabStrip;
    unsigned int m_uCurrentTab;
    ZJMySalesOrderList m_orderList;
};

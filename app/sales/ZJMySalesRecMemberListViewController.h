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
class CAImageView;
class CALabel;
} // namespace CAKit

class ZJProgressHub;

// The members the signed-in member recommended ("我的会员"), ten to a page
// (request 67), sorted by the bar under the title: "时间" (the server's
// "member_id") or "贡献" ("total_amount"), each descending or ascending. A
// tap on the active button turns its direction; a tap on the other makes
// it active with the direction it had last (descending the first time).
//
// Page 1 loads 0.3 s after each appearance, on a sort tap and when the
// table is pulled down; pulling it up asks for the next page, or says
// "已经是最后一页!". A sort tap empties the list at once. A sort or page
// asked for while an earlier request is out is sent all the same and the
// earlier reply is dropped, so the rows always match the sort shown; no
// next page is asked for while page 1 is on its way. Every answer returns
// the pull views to rest. The sales home pushes it with the default
// constructor.
class ZJMySalesRecMemberListViewController : public CAKit::CAViewController,
                                             public CAKit::CATableViewDataSource,
                                             public CAKit::CATableViewDelegate,
                                             public CAKit::CAScrollViewDelegate
{
public:
    static const char* const kCellIdentifier;
    static const unsigned int kRowHeight = 120;

    ZJMySalesRecMemberListViewController();
    virtual ~ZJMySalesRecMemberListViewController();

    virtual void viewDidLoad() override;
    virtual void viewDidUnload() override;
    virtual void viewDidAppear() override;
    virtual void viewDidDisappear() override;

    // CATableViewDataSource
    virtual CAKit::CATableViewCell* cellForRow(CAKit::CATableView* table, const CAKit::DExtent& cellSize,
                                               unsigned int section, unsigned int row) override;
    virtual unsigned int heightForRow(CAKit::CATableView* table, unsigned int section, unsigned int row) override;
    virtual unsigned int numberOfRows(CAKit::CATableView* table, unsigned int section) override;
    // CATableViewDelegate: a row does nothing when selected.
    virtual void didSelectRow(CAKit::CATableView* table, unsigned int section, unsigned int row) override;
    // CAScrollViewDelegate
    virtual void scrollViewHeaderRefreshTriggered(CAKit::CAScrollView* view) override;
    virtual void scrollViewFooterRefreshTriggered(CAKit::CAScrollView* view) override;

    void onSortClicked(CAKit::CAControl* control, CAKit::DPoint point);
    // Page 1 (false) or the next page (true) in the current order.
    void requestMemberList(bool nextPage);
    void requestFirstPage(float dt);
    void onMemberListResponse(int* status, const char* body);

    // 0 time descending, 1 time ascending, 2 contribution descending,
    // 3 contribution ascending.
    int getSortMode() const { return m_nSortMode; }
    const ZJMySalesRecMemberList& getMemberList() const { return m_memberList; }
    CAKit::CATableView* getTableView() const { return m_list.getTable(); }
    ZJProgressHub* getHub() const { return m_list.getHub(); }
    CAKit::CALabel* getEmptyLabel() const { return m_list.getEmptyLabel(); }
    CAKit::CAButton* getTimeButton() const { return m_pTimeButton; }
    CAKit::CAImageView* getTimeArrow() const { return m_pTimeArrow; }
    CAKit::CAButton* getAmountButton() const { return m_pAmountButton; }
    CAKit::CAImageView* getAmountArrow() const { return m_pAmountArrow; }

private:
    ZJMySalesRecMemberListViewController(const ZJMySalesRecMemberListViewController&) = delete;
    ZJMySalesRecMemberListViewController& operator=(const ZJMySalesRecMemberListViewController&) = delete;

    ZJSalesPagedList m_list;
    ZJMySalesRecMemberList m_memberList;
    CAKit::CAButton* m_pTimeButton;
    CAKit::CAImageView* m_pTimeArrow;
    CAKit::CAButton* m_pAmountButton;
    CAKit::CAImageView* m_pAmountArrow;
    int m_nSortMode;
};

#pragma once

#include <map>
#include <string>
#include <vector>

#include "CAKit/basics/CAGeometry.h"
#include "CAKit/widgets/CAScrollView.h"
#include "CAKit/widgets/CATableView.h"
#include "CAKit/widgets/CAViewController.h"
#include "app/model/ZJSearchData.h"

namespace CAKit {
class CAButton;
class CAControl;
class CALabel;
class CAView;
} // namespace CAKit

class ZJProgressHub;

// The goods comments: four score tabs ("全部评价", "好评", "中评", "差评"),
// each with its count, over the list of the chosen tab's evaluations, ten
// a page, further pages by pulling the list's footer. The goods page opens
// it:
//
//   ZJGoodsDetailCommentsViewController* comments = new ZJGoodsDetailCommentsViewController();
//   comments->setGoodsId(intToString(goodsId));
//   navigationController->pushViewController(comments, true);
//   comments->release();
//
// 0.3 s after each appearance the first page of the chosen tab is asked
// for ("goodsId", "page" "1", "pageSize" "10", and "score" 1 to 3 for the
// tabs but the first). A tab press empties the list at once and asks for
// the tab's first page; a reply to a request that is no longer the last one
// sent (another tab, another page) is dropped. Every reply ends the
// footer's refreshing. Each row's height is measured once, when the row is
// first laid out.
class ZJGoodsDetailCommentsViewController : public CAKit::CAViewController,
                                            private CAKit::CATableViewDataSource,
                                            private CAKit::CATableViewDelegate,
                                            private CAKit::CAScrollViewDelegate
{
public:
    ZJGoodsDetailCommentsViewController();
    virtual ~ZJGoodsDetailCommentsViewController();

    virtual void viewDidLoad() override;
    virtual void viewDidUnload() override;
    virtual void viewDidAppear() override;
    virtual void viewDidDisappear() override;

    virtual std::string getGoodsId() { return m_sGoodsId; }
    virtual void setGoodsId(const std::string& goodsId);

    // The load 0.3 s after an appearance (a one-shot timer).
    void onLoadTimer(float dt);
    // One page request: the next page, or the first page of the chosen tab.
    void requestCommentList(bool nextPage);
    void onCommentListReply(int* status, const char* body);
    void onTabButtonClicked(CAKit::CAControl* control, CAKit::DPoint point);
    // The four counts into the tab bar.
    void updateCountLabels();

    const ZJGoodsCommentListData& getCommentList() const { return m_commentList; }
    int getScoreTab() const { return m_nScoreTab; }
    CAKit::CATableView* getCommentTable() const { return m_pCommentTable; }
    CAKit::CAView* getTabBarView() const { return m_pTabBarView; }
    ZJProgressHub* getProgressHub() const { return m_pProgressHub; }
    // How many row heights have been measured since the screen was made.
    unsigned long getMeasuredRowCount() const { return m_uMeasuredRows; }

private:
    ZJGoodsDetailCommentsViewController(const ZJGoodsDetailCommentsViewController&) = delete;
    ZJGoodsDetailCommentsViewController& operator=(const ZJGoodsDetailCommentsViewController&) = delete;

    // CATableViewDelegate
    virtual void didSelectRow(CAKit::CATableView* table, unsigned int section, unsigned int row) override;
    // CATableViewDataSource
    virtual CAKit::CATableViewCell* cellForRow(CAKit::CATableView* table, const CAKit::DExtent& cellSize,
                                               unsigned int section, unsigned int row) override;
    virtual CAKit::CAView* headerViewForSection(CAKit::CATableView* table, const CAKit::DExtent& viewSize,
                                                unsigned int section) override;
    virtual unsigned int headerHeightForSection(CAKit::CATableView* table, unsigned int section) override;
    virtual unsigned int heightForRow(CAKit::CATableView* table, unsigned int section, unsigned int row) override;
    virtual unsigned int numberOfRows(CAKit::CATableView* table, unsigned int section) override;
    virtual unsigned int numberOfSections(CAKit::CATableView* table) override;
    // CAScrollViewDelegate
    virtual void scrollViewFooterRefreshTriggered(CAKit::CAScrollView* view) override;

    // Takes the footer out of its refreshing state.
    void endRefreshing();
    // Takes the screen off its views and forgets them.
    void releaseViews();
    void hideHub();
    void colourTabs(int chosen);

    std::string m_sGoodsId;
    ZJGoodsCommentListData m_commentList;
    CAKit::CATableView* m_pCommentTable;
    CAKit::CAView* m_pTabBarView;
    ZJProgressHub* m_pProgressHub;
    int m_nScoreTab;
    // The measured height of each row of m_commentList.items, in order.
    std::vector<unsigned int> m_vRowHeights;
    unsigned long m_uMeasuredRows;
    // The parameters of the last request sent.
    std::map<std::string, std::string> m_lastParams;
};

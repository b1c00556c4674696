#pragma once

#include <string>

#include "CAKit/basics/CAGeometry.h"
#include "CAKit/widgets/CACollectionView.h"
#include "CAKit/widgets/CAScrollView.h"
#include "CAKit/widgets/CATableView.h"
#include "CAKit/widgets/CAViewController.h"
#include "app/model/ZJCategoryData.h"
#include "app/shell/requests/CommonHttpTypes.h"
#include "app/shell/kit/ZJOnceChange.h"
#include "app/shell/scanner/ZJBarCodeManagerDelegate.h"

namespace CAKit {
class CAButton;
class CAControl;
} // namespace CAKit

class ZJNavigationBar;
class ZJProgressHub;

// The category tab, tab 1 of the main tab bar: a top bar with a search box
// and a scan button, the main categories in a list on the left (the chosen
// one white with its name in red) and, on the right, the branches of the
// chosen one as titled sections of leaf tiles, three to a row. A leaf opens
// the search screen searching by its category id; the search box opens it
// empty; a scanned text is handled as on the home tab (ZJHomeLinks). The tab
// bar makes it with the default constructor and sets nothing.
//
// Loading: 0.3 s after each appearance (nothing when the tab is left
// sooner), the whole tree (a GET) while the first main category is chosen,
// of which the grid shows the branches the tree nests under that category
// (with or without a parentId), otherwise the branches of the chosen one (a
// POST of "catId"); a send refused as a copy of a pending one is tried again
// 0.3 s later while the tab shows. Choosing another main category marks it
// at once, puts the grid back to its top and asks for its branches. What a
// reply answers is checked against the choice of the moment: a whole tree
// taken while another main category is chosen renews only the list (a
// choice past the end of the new list goes back to the first), and
// branches asked for a category no longer chosen are dropped. Failures keep
// the lists as they were ("网络请求超时!", the server's text; nothing for an
// empty body); when the grid is empty then, "加载失败，点击重试" shows over
// it and a tap asks again.
class ZJCategoryViewController : public CAKit::CAViewController,
                                 public CAKit::CATableViewDataSource,
                                 public CAKit::CATableViewDelegate,
                                 public CAKit::CACollectionViewDataSource,
                                 public CAKit::CACollectionViewDelegate,
                                 public CAKit::CAScrollViewDelegate,
                                 public ZJBarCodeManagerDelegate
{
public:
    static const unsigned int kRowHeight = 98;
    static const unsigned int kItemsPerRow = 3;

    ZJCategoryViewController();
    virtual ~ZJCategoryViewController();

    virtual void viewDidLoad() override;
    virtual void viewDidUnload() override;
    virtual void viewDidAppear() override;
    virtual void viewDidDisappear() override;

    // The main categories (CATableViewDataSource, CATableViewDelegate).
    virtual CAKit::CATableViewCell* cellForRow(CAKit::CATableView* table, const CAKit::DExtent& cellSize,
                                               unsigned int section, unsigned int row) override;
    virtual unsigned int heightForRow(CAKit::CATableView* table, unsigned int section, unsigned int row) override;
    virtual unsigned int numberOfRows(CAKit::CATableView* table, unsigned int section) override;
    virtual void willDisplayCell(CAKit::CATableView* table, CAKit::CATableViewCell* cell, unsigned int section,
                                 unsigned int row) override;
    virtual void didSelectRow(CAKit::CATableView* table, unsigned int section, unsigned int row) override;
    // The branches and leaves (CACollectionViewDataSource,
    // CACollectionViewDelegate).
    virtual unsigned int numberOfRows(CAKit::CACollectionView* collection, unsigned int section) override;
    virtual CAKit::CACollectionViewCell* cellForItem(CAKit::CACollectionView* collection,
                                                     const CAKit::DExtent& cellSize, unsigned int section,
                                                     unsigned int row, unsigned int item) override;
    virtual unsigned int heightForRow(CAKit::CACollectionView* collection, unsigned int section,
                                      unsigned int row) override;
    virtual unsigned int numberOfItemsInRow(CAKit::CACollectionView* collection, unsigned int section,
                                            unsigned int row) override;
    virtual void didSelectItem(CAKit::CACollectionView* collection, unsigned int section, unsigned int row,
                               unsigned int item) override;
    virtual unsigned int numberOfSections(CAKit::CACollectionView* collection) override;
    virtual CAKit::CAView* headerViewForSection(CAKit::CACollectionView* collection, const CAKit::DExtent& viewSize,
                                                unsigned int section) override;
    virtual unsigned int headerHeightForSection(CAKit::CACollectionView* collection, unsigned int section) override;
    // Neither list can be pulled down past its top.
    virtual void scrollViewDidScroll(CAKit::CAScrollView* view) override;
    // ZJBarCodeManagerDelegate
    virtual void onScanResult(std::string text) override;

    // The load's timer callback and the two replies.
    void onLoadTimer(float dt);
    void onMainCategoryReply(int* status, const char* body);
    void onBranchCategoryReply(int* status, const char* body);
    void onScanCreditReply(int* status, const char* body);
    // The notice of an exchange whose outcome is not known: the points page.
    void onPointsUnknownClicked(int index);
    // The failure note: loads again as an appearance does.
    void onRetryClicked(CAKit::CAControl* control, CAKit::DPoint point);
    // The scanned text, acted on at the next scheduler update.
    void handleScanResult(float dt);

    void onScanClicked(CAKit::CAControl* control, CAKit::DPoint point);
    void onSearchClicked(CAKit::CAControl* control, CAKit::DPoint point);

    int getSelectedIndex() const { return m_nSelectedIndex; }
    const ZJAllCategoryData& getCategoryData() const { return m_categoryData; }
    const std::string& getScanText() const { return m_sScanText; }
    CAKit::CATableView* getCategoryTable() const { return m_pCategoryTable; }
    CAKit::CACollectionView* getSubCategoryView() const { return m_pSubCategoryView; }
    ZJProgressHub* getProgressHub() const { return m_pProgressHub; }
    CAKit::CAButton* getScanButton() const { return m_pScanButton; }
    CAKit::CAButton* getSearchBox() const { return m_pSearchBox; }
    CAKit::CAButton* getFailedNote() const { return m_pFailedNote; }

private:
    ZJCategoryViewController(const ZJCategoryViewController&) = delete;
    ZJCategoryViewController& operator=(const ZJCategoryViewController&) = delete;

    // The branch request's parameters for the main category at index; none
    // when there is no such category.
    CommonHttpParams branchParams(int index) const;
    // Sends the branch request for the main category at index, the hub
    // shown when it is taken; nothing when there is no such category.
    void sendBranchRequest(int index);
    // Of the whole tree's branches in the category data, keeps those it
    // nested under the chosen main category (none when there is no such
    // category).
    void keepBranchesOfSelected();
    // The leaves of branch section, or null.
    const ZJLeafCategoryList* branchAt(unsigned int section) const;
    // After a failed reply: the note over an empty grid.
    void showLoadFailure();
    void setFailedNoteVisible(bool visible);
    void releaseViews();

    CAKit::CACollectionView* m_pSubCategoryView;
    CAKit::CATableView* m_pCategoryTable;
    int m_nSelectedIndex;
    ZJAllCategoryData m_categoryData;
    ZJProgressHub* m_pProgressHub;
    std::string m_sScanText;
    CAKit::CAButton* m_pScanButton;
    CAKit::CAButton* m_pSearchBox;
    CAKit::CAButton* m_pFailedNote;
    // The points exchange of a scanned code, sent once.
    ZJOnceChange m_pointsExchange;
};

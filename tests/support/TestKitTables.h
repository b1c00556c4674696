#ifndef ZJ_TESTS_SUPPORT_TESTKITTABLES_H
#define ZJ_TESTS_SUPPORT_TESTKITTABLES_H

// Recording data sources of the test kit for tables, lists and
// collections: each answers counts and heights from its fields, hands out
// cells by identifier (dequeued when the view has one, else made), and logs
// every call of the view, data source and delegate alike, in a Recorder.
//
//   using namespace CAKit::TestKit;
//   Recorder rec;
//   RecordingTableSource source(&rec);
//   source.rows = {3, 2};                   // two sections
//   source.rowHeight = [](unsigned s, unsigned r) { return 80u; };
//   source.headerHeights = {40, 40};        // missing entries are 0
//   table->setTableViewDataSource(&source);
//   table->setTableViewDelegate(&source);
//   table->reloadData();
//   rec.joined() == "numberOfSections,numberOfRows(0),numberOfRows(1),"
//                   "headerHeight(0),...,cellForRow(0,0),willDisplay(0,0),..."
//   source.cellsMade, source.cellsReused   // cells made anew / dequeued
//   source.lastCell(0, 1)                  // the cell last handed out for a row
//   source.headerViews[1]                  // views made by the last reload
//
// Log entries (table): numberOfSections, numberOfRows(s), headerHeight(s),
// footerHeight(s), heightForRow(s,r), headerView(s), footerView(s),
// cellForRow(s,r), willDisplay(s,r), didSelectRow(s,r), didDeselectRow(s,r).
// List: numberOfCells, extentOfCell(i), cellAtIndex(i), willDisplay(i),
// didSelectCell(i), didDeselectCell(i). Collection: numberOfSections,
// numberOfRows(s), headerHeight(s), footerHeight(s), heightForRow(s,r),
// headerView(s), numberOfItemsInRow(s,r), cellForItem(s,r,k),
// willDisplay(s,r,k), footerView(s), didSelectItem(s,r,k),
// didDeselectItem(s,r,k).
//
// A null recorder logs nothing (benchmarks). The sources hold no
// references: cells and views they hand out belong to the view; pointers
// they keep (lastCell, headerViews) are for comparing and are valid while
// the view shows or queues the cell, and until the next reload for views.

#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "CAKit/widgets/CACollectionView.h"
#include "CAKit/widgets/CAListView.h"
#include "CAKit/widgets/CATableView.h"
#include "tests/support/TestKitRecorder.h"

namespace CAKit {
namespace TestKit {

// Colours of the views the sources make, so pixel tests can find them.
extern const CAColorRGBA8 kKitHeaderColor;
extern const CAColorRGBA8 kKitFooterColor;

class RecordingTableSource : public CATableViewDataSource, public CATableViewDelegate
{
public:
    explicit RecordingTableSource(Recorder* recorder = nullptr) : m_pRecorder(recorder) {}

    // Rows per section; the section count is its size unless
    // sectionAnswers gives the answers of successive numberOfSections calls
    // (the last one repeats).
    std::vector<unsigned int> rows = {10};
    std::vector<unsigned int> sectionAnswers;
    // Row heights (100 when unset).
    std::function<unsigned int(unsigned int, unsigned int)> rowHeight;
    // Per section; missing entries are 0.
    std::vector<unsigned int> headerHeights;
    std::vector<unsigned int> footerHeights;
    // A plain view (kKitHeaderColor / kKitFooterColor) comes back for every
    // slot of non-zero height while these are on.
    bool makeHeaderViews = true;
    bool makeFooterViews = true;
    // The identifier a row's cell is asked under ("cell" when unset).
    std::function<std::string(unsigned int, unsigned int)> identifier;
    // Rows whose cellForRow answers null.
    std::set<std::pair<unsigned int, unsigned int>> nullRows;
    // Runs inside cellForRow with the cell about to be returned, and inside
    // the selection callbacks after they are logged.
    std::function<void(CATableViewCell*, unsigned int, unsigned int)> onCell;
    std::function<void(unsigned int, unsigned int)> onSelect;
    std::function<void(unsigned int, unsigned int)> onDeselect;

    int cellsMade = 0;
    int cellsReused = 0;
    int sectionCalls = 0;
    std::map<unsigned int, CAView*> headerViews;
    std::map<unsigned int, CAView*> footerViews;
    CATableViewCell* lastCell(unsigned int section, unsigned int row) const;

    // CATableViewDataSource
    CATableViewCell* cellForRow(CATableView* table, const DExtent& cellSize, unsigned int section,
                                unsigned int row) override;
    unsigned int heightForRow(CATableView* table, unsigned int section, unsigned int row) override;
    unsigned int numberOfRows(CATableView* table, unsigned int section) override;
    unsigned int numberOfSections(CATableView* table) override;
    CAView* headerViewForSection(CATableView* table, const DExtent& viewSize, unsigned int section) override;
    unsigned int headerHeightForSection(CATableView* table, unsigned int section) override;
    CAView* footerViewForSection(CATableView* table, const DExtent& viewSize, unsigned int section) override;
    unsigned int footerHeightForSection(CATableView* table, unsigned int section) override;
    void willDisplayCell(CATableView* table, CATableViewCell* cell, unsigned int section, unsigned int row) override;
    // CATableViewDelegate
    void didSelectRow(CATableView* table, unsigned int section, unsigned int row) override;
    void didDeselectRow(CATableView* table, unsigned int section, unsigned int row) override;

private:
    Recorder* m_pRecorder;
    std::map<std::pair<unsigned int, unsigned int>, CATableViewCell*> m_mLastCells;
};

class RecordingListSource : public CAListViewDataSource, public CAListViewDelegate
{
public:
    explicit RecordingListSource(Recorder* recorder = nullptr) : m_pRecorder(recorder) {}

    // The count; cellAnswers, when given, answers successive numberOfCells
    // calls instead (the last one repeats).
    unsigned int cells = 10;
    std::vector<unsigned int> cellAnswers;
    // Extents (100 when unset).
    std::function<unsigned int(unsigned int)> extent;
    std::function<std::string(unsigned int)> identifier;
    std::set<unsigned int> nullCells;
    std::function<void(CAListViewCell*, unsigned int)> onCell;
    std::function<void(unsigned int)> onSelect;

    int cellsMade = 0;
    int cellsReused = 0;
    int countCalls = 0;
    CAListViewCell* lastCell(unsigned int index) const;

    unsigned int numberOfCells(CAListView* listView) override;
    unsigned int extentOfCell(CAListView* listView, unsigned int index) override;
    CAListViewCell* cellAtIndex(CAListView* listView, const DExtent& cellSize, unsigned int index) override;
    void willDisplayCell(CAListView* listView, CAListViewCell* cell, unsigned int index) override;
    void didSelectCell(CAListView* listView, unsigned int index) override;
    void didDeselectCell(CAListView* listView, unsigned int index) override;

private:
    Recorder* m_pRecorder;
    std::map<unsigned int, CAListViewCell*> m_mLastCells;
};

class RecordingCollectionSource : public CACollectionViewDataSource, public CACollectionViewDelegate
{
public:
    explicit RecordingCollectionSource(Recorder* recorder = nullptr) : m_pRecorder(recorder) {}

    // Rows per section (the section count is its size).
    std::vector<unsigned int> rows = {10};
    // Row heights (100 when unset) and items per row (3 when unset).
    std::function<unsigned int(unsigned int, unsigned int)> rowHeight;
    std::function<unsigned int(unsigned int, unsigned int)> itemsInRow;
    std::vector<unsigned int> headerHeights;
    std::vector<unsigned int> footerHeights;
    bool makeHeaderViews = true;
    bool makeFooterViews = true;
    std::set<std::tuple<unsigned int, unsigned int, unsigned int>> nullItems;
    std::function<void(unsigned int, unsigned int, unsigned int)> onSelect;

    int cellsMade = 0;
    int cellsReused = 0;
    std::map<unsigned int, CAView*> headerViews;
    std::map<unsigned int, CAView*> footerViews;
    CACollectionViewCell* lastCell(unsigned int section, unsigned int row, unsigned int item) const;

    CACollectionViewCell* cellForItem(CACollectionView* collection, const DExtent& cellSize, unsigned int section,
                                      unsigned int row, unsigned int item) override;
    unsigned int heightForRow(CACollectionView* collection, unsigned int section, unsigned int row) override;
    unsigned int numberOfItemsInRow(CACollectionView* collection, unsigned int section, unsigned int row) override;
    unsigned int numberOfRows(CACollectionView* collection, unsigned int section) override;
    unsigned int numberOfSections(CACollectionView* collection) override;
    CAView* headerViewForSection(CACollectionView* collection, const DExtent& viewSize,
                                 unsigned int section) override;
    unsigned int headerHeightForSection(CACollectionView* collection, unsigned int section) override;
    CAView* footerViewForSection(CACollectionView* collection, const DExtent& viewSize,
                                 unsigned int section) override;
    unsigned int footerHeightForSection(CACollectionView* collection, unsigned int section) override;
    void willDisplayCell(CACollectionView* collection, CACollectionViewCell* cell, unsigned int section,
                         unsigned int row, unsigned int item) override;
    void didSelectItem(CACollectionView* collection, unsigned int section, unsigned int row,
                       unsigned int item) override;
    void didDeselectItem(CACollectionView* collection, unsigned int section, unsigned int row,
                         unsigned int item) override;

private:
    Recorder* m_pRecorder;
    std::map<std::tuple<unsigned int, unsigned int, unsigned int>, CACollectionViewCell*> m_mLastCells;
};

} // namespace TestKit
} // namespace CAKit

#endif // ZJ_TESTS_SUPPORT_TESTKITTABLES_H

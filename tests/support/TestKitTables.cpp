/*
 * Implements recording data sources for a table, a list and a collection view that answer the
 * view's layout questions from public fields or callbacks and log each call into an optional
 * Recorder as name(indices). Counts come from per-section vectors (a missing section answers 0)
 * or, for table sections and list cells, from answer lists stepped through call by call. Cells are
 * dequeued under an identifier or created, tallied as made or reused, and remembered per index for
 * lastCell. Header and footer slots can get plain coloured views kept by section until the next
 * section count clears them.
 */
#include "tests/support/TestKitTables.h"

#include <initializer_list>
#include <type_traits>

#include "CAKit/basics/CAColor.h"

namespace CAKit {
namespace TestKit {

// Distinct fixed colours for the made header and footer views, so the two kinds of slot can be
// told apart in a captured frame.
const CAColorRGBA8 kKitHeaderColor = {200, 40, 40, 255};
const CAColorRGBA8 kKitFooterColor = {40, 160, 40, 255};

namespace {

// Defaults when no callback is set: 100 for a row height or cell extent, 3 items per collection
// row, and the shared reuse identifier "cell".
const unsigned int kDefaultHeight = 100;
const unsigned int kDefaultItems = 3;
const char* const kDefaultIdentifier = "cell";

// name(a,b,...): a log entry of a call with indices.
template <typename... Index>
std::string call(const char* name, unsigned int first, Index... rest)
{
    // Example: call("cellForItem", 1, 2, 3) builds "cellForItem(1,2,3)"; the remaining indices are
    // cast to unsigned before they are joined.
    std::string entry = std::string(name) + "(" + std::to_string(first);
    for (unsigned int index : std::initializer_list<unsigned int>{static_cast<unsigned int>(rest)...})
    {
        entry += "," + std::to_string(index);
    }
    return entry + ")";
}

// Logs a call in the recorder when there is one; the entry is only built
// then, so a source without one (benchmarks) spends nothing on it.
void note(Recorder* recorder, const char* name)
{
    if (recorder)
    {
        recorder->log(name);
    }
}

template <typename... Index>
void note(Recorder* recorder, const char* name, unsigned int first, Index... rest)
{
    if (recorder)
    {
        recorder->log(call(name, first, rest...));
    }
}

unsigned int at(const std::vector<unsigned int>& values, unsigned int index)
{
    // An index past the vector's end answers 0, so a section with no entry has no rows and no
    // header or footer height.
    return index < values.size() ? values[index] : 0;
}

// The answer of the n-th call (from 0) from a list of answers, the last
// one repeating.
unsigned int nthAnswer(const std::vector<unsigned int>& answers, int n)
{
    // Example: answers {5, 2} give 5 on call 0 and 2 on calls 1, 2 and every later one. Callers
    // check the list is not empty first, as the index here is its size minus one.
    return answers[static_cast<size_t>(n) < answers.size() ? static_cast<size_t>(n) : answers.size() - 1];
}

// The plain view of a header or footer slot, none while making is off or
// for a slot of no height; a view made is kept in views under its section.
CAView* slotView(bool make, const DExtent& size, const CAColorRGBA8& color, std::map<unsigned int, CAView*>& views,
                 unsigned int section)
{
    // A slot of zero or negative height gets no view even with making on, and nothing is stored in
    // views for it.
    if (!make || size.height <= 0.0f)
    {
        return nullptr;
    }
    // The view takes the slot's size at the origin; storing it replaces any view kept for that
    // section earlier in the same layout.
    CAView* view = CAView::createWithFrameAndColor(DRect(DPointZero, size), color);
    if (view)
    {
        views[section] = view;
    }
    return view;
}

// The cell the view has queued under id, else a new one; counted in reused
// or made.
template <typename View>
auto reuseOrMake(View* view, const std::string& id, int& made, int& reused)
    -> decltype(view->dequeueReusableCellWithIdentifier(""))
{
    // Each call adds one to exactly one of the two counters, whether the cell was found in the
    // view's queue or created.
    auto* cell = view->dequeueReusableCellWithIdentifier(id.c_str());
    if (cell)
    {
        ++reused;
    }
    else
    {
        // The cell class comes from the dequeue call's return type, so this one template serves
        // table, list and collection cells, each created with the identifier.
        cell = std::remove_pointer<decltype(cell)>::type::create(id);
        ++made;
    }
    return cell;
}

} // namespace

// ---------------------------------------------------------------------------
// Table

CATableViewCell* RecordingTableSource::lastCell(unsigned int section, unsigned int row) const
{
    // A cell dequeued again for another row stays recorded under both rows, so this answers the
    // last cell handed out for the row, not whether that row still shows it.
    auto it = m_mLastCells.find(std::make_pair(section, row));
    return it == m_mLastCells.end() ? nullptr : it->second;
}

CATableViewCell* RecordingTableSource::cellForRow(CATableView* table, const DExtent& cellSize, unsigned int section,
                                                  unsigned int row)
{
    (void)cellSize;
    // The call is logged before anything else, so a row listed in nullRows still appears in the
    // log although it gets a null cell and is neither counted nor remembered.
    note(m_pRecorder, "cellForRow", section, row);
    if (nullRows.count(std::make_pair(section, row)) != 0)
    {
        return nullptr;
    }
    // When set, identifier chooses the reuse id per row; otherwise every row shares "cell".
    const std::string id = identifier ? identifier(section, row) : kDefaultIdentifier;
    CATableViewCell* cell = reuseOrMake(table, id, cellsMade, cellsReused);
    // The cell is recorded before onCell runs, so the callback can already find it through
    // lastCell.
    m_mLastCells[std::make_pair(section, row)] = cell;
    if (onCell)
    {
        onCell(cell, section, row);
    }
    return cell;
}

unsigned int RecordingTableSource::heightForRow(CATableView* table, unsigned int section, unsigned int row)
{
    (void)table;
    note(m_pRecorder, "heightForRow", section, row);
    // When set, rowHeight gives each row's height; otherwise every row is 100 high.
    return rowHeight ? rowHeight(section, row) : kDefaultHeight;
}

unsigned int RecordingTableSource::numberOfRows(CATableView* table, unsigned int section)
{
    (void)table;
    note(m_pRecorder, "numberOfRows", section);
    return at(rows, section);
}

unsigned int RecordingTableSource::numberOfSections(CATableView* table)
{
    (void)table;
    note(m_pRecorder, "numberOfSections");
    // The call number is taken before the increment, so the first layout reads answer 0 of
    // sectionAnswers.
    const int n = sectionCalls++;
    // A new layout: the views of the last one are no longer ours to name.
    headerViews.clear();
    footerViews.clear();
    // With no answer list the section count is the size of rows; example: rows {3, 0, 2} gives 3
    // sections holding 3, 0 and 2 rows.
    return sectionAnswers.empty() ? static_cast<unsigned int>(rows.size()) : nthAnswer(sectionAnswers, n);
}

CAView* RecordingTableSource::headerViewForSection(CATableView* table, const DExtent& viewSize, unsigned int section)
{
    (void)table;
    note(m_pRecorder, "headerView", section);
    return slotView(makeHeaderViews, viewSize, kKitHeaderColor, headerViews, section);
}

unsigned int RecordingTableSource::headerHeightForSection(CATableView* table, unsigned int section)
{
    (void)table;
    note(m_pRecorder, "headerHeight", section);
    return at(headerHeights, section);
}

CAView* RecordingTableSource::footerViewForSection(CATableView* table, const DExtent& viewSize, unsigned int section)
{
    (void)table;
    note(m_pRecorder, "footerView", section);
    return slotView(makeFooterViews, viewSize, kKitFooterColor, footerViews, section);
}

unsigned int RecordingTableSource::footerHeightForSection(CATableView* table, unsigned int section)
{
    (void)table;
    note(m_pRecorder, "footerHeight", section);
    return at(footerHeights, section);
}

void RecordingTableSource::willDisplayCell(CATableView* table, CATableViewCell* cell, unsigned int section,
                                           unsigned int row)
{
    (void)table;
    (void)cell;
    // Only the call is logged; the cell is not looked at or recorded.
    note(m_pRecorder, "willDisplay", section, row);
}

void RecordingTableSource::didSelectRow(CATableView* table, unsigned int section, unsigned int row)
{
    (void)table;
    note(m_pRecorder, "didSelectRow", section, row);
    // The selection is logged whether or not onSelect is set, and the callback runs after the
    // entry is written.
    if (onSelect)
    {
        onSelect(section, row);
    }
}

void RecordingTableSource::didDeselectRow(CATableView* table, unsigned int section, unsigned int row)
{
    (void)table;
    note(m_pRecorder, "didDeselectRow", section, row);
    if (onDeselect)
    {
        onDeselect(section, row);
    }
}

// ---------------------------------------------------------------------------
// List

CAListViewCell* RecordingListSource::lastCell(unsigned int index) const
{
    auto it = m_mLastCells.find(index);
    return it == m_mLastCells.end() ? nullptr : it->second;
}

unsigned int RecordingListSource::numberOfCells(CAListView* listView)
{
    (void)listView;
    note(m_pRecorder, "numberOfCells");
    // Like the table's section count: cellAnswers, when not empty, answers call by call with its
    // last entry repeating; otherwise the fixed cells count answers.
    const int n = countCalls++;
    return cellAnswers.empty() ? cells : nthAnswer(cellAnswers, n);
}

unsigned int RecordingListSource::extentOfCell(CAListView* listView, unsigned int index)
{
    (void)listView;
    note(m_pRecorder, "extentOfCell", index);
    return extent ? extent(index) : kDefaultHeight;
}

CAListViewCell* RecordingListSource::cellAtIndex(CAListView* listView, const DExtent& cellSize, unsigned int index)
{
    (void)cellSize;
    note(m_pRecorder, "cellAtIndex", index);
    // Indices in nullCells get a null cell after the log entry and are neither counted as made or
    // reused nor remembered for lastCell.
    if (nullCells.count(index) != 0)
    {
        return nullptr;
    }
    const std::string id = identifier ? identifier(index) : kDefaultIdentifier;
    CAListViewCell* cell = reuseOrMake(listView, id, cellsMade, cellsReused);
    // As for the table, the cell is stored before onCell runs, and a cell reused at another index
    // stays recorded under both.
    m_mLastCells[index] = cell;
    if (onCell)
    {
        onCell(cell, index);
    }
    return cell;
}

void RecordingListSource::willDisplayCell(CAListView* listView, CAListViewCell* cell, unsigned int index)
{
    (void)listView;
    (void)cell;
    note(m_pRecorder, "willDisplay", index);
}

void RecordingListSource::didSelectCell(CAListView* listView, unsigned int index)
{
    (void)listView;
    note(m_pRecorder, "didSelectCell", index);
    if (onSelect)
    {
        onSelect(index);
    }
}

void RecordingListSource::didDeselectCell(CAListView* listView, unsigned int index)
{
    (void)listView;
    // Only logged: the list's deselection runs no callback.
    note(m_pRecorder, "didDeselectCell", index);
}

// ---------------------------------------------------------------------------
// Collection

CACollectionViewCell* RecordingCollectionSource::lastCell(unsigned int section, unsigned int row,
                                                          unsigned int item) const
{
    auto it = m_mLastCells.find(std::make_tuple(section, row, item));
    return it == m_mLastCells.end() ? nullptr : it->second;
}

CACollectionViewCell* RecordingCollectionSource::cellForItem(CACollectionView* collection, const DExtent& cellSize,
                                                             unsigned int section, unsigned int row,
                                                             unsigned int item)
{
    (void)cellSize;
    note(m_pRecorder, "cellForItem", section, row, item);
    if (nullItems.count(std::make_tuple(section, row, item)) != 0)
    {
        return nullptr;
    }
    // Collection cells always use the "cell" identifier, and no callback sees the cell before it
    // is returned.
    CACollectionViewCell* cell = reuseOrMake(collection, kDefaultIdentifier, cellsMade, cellsReused);
    m_mLastCells[std::make_tuple(section, row, item)] = cell;
    return cell;
}

unsigned int RecordingCollectionSource::heightForRow(CACollectionView* collection, unsigned int section,
                                                     unsigned int row)
{
    (void)collection;
    note(m_pRecorder, "heightForRow", section, row);
    return rowHeight ? rowHeight(section, row) : kDefaultHeight;
}

unsigned int RecordingCollectionSource::numberOfItemsInRow(CACollectionView* collection, unsigned int section,
                                                           unsigned int row)
{
    (void)collection;
    note(m_pRecorder, "numberOfItemsInRow", section, row);
    // Without itemsInRow every row holds 3 items.
    return itemsInRow ? itemsInRow(section, row) : kDefaultItems;
}

unsigned int RecordingCollectionSource::numberOfRows(CACollectionView* collection, unsigned int section)
{
    (void)collection;
    note(m_pRecorder, "numberOfRows", section);
    return at(rows, section);
}

unsigned int RecordingCollectionSource::numberOfSections(CACollectionView* collection)
{
    (void)collection;
    note(m_pRecorder, "numberOfSections");
    // Unlike the table source there is no answer list and no call counter: each count clears the
    // last layout's views, and the section count is always the size of rows.
    headerViews.clear();
    footerViews.clear();
    return static_cast<unsigned int>(rows.size());
}

CAView* RecordingCollectionSource::headerViewForSection(CACollectionView* collection, const DExtent& viewSize,
                                                        unsigned int section)
{
    (void)collection;
    note(m_pRecorder, "headerView", section);
    return slotView(makeHeaderViews, viewSize, kKitHeaderColor, headerViews, section);
}

unsigned int RecordingCollectionSource::headerHeightForSection(CACollectionView* collection, unsigned int section)
{
    (void)collection;
    note(m_pRecorder, "headerHeight", section);
    return at(headerHeights, section);
}

CAView* RecordingCollectionSource::footerViewForSection(CACollectionView* collection, const DExtent& viewSize,
                                                        unsigned int section)
{
    (void)collection;
    note(m_pRecorder, "footerView", section);
    return slotView(makeFooterViews, viewSize, kKitFooterColor, footerViews, section);
}

unsigned int RecordingCollectionSource::footerHeightForSection(CACollectionView* collection, unsigned int section)
{
    (void)collection;
    note(m_pRecorder, "footerHeight", section);
    return at(footerHeights, section);
}

void RecordingCollectionSource::willDisplayCell(CACollectionView* collection, CACollectionViewCell* cell,
                                                unsigned int section, unsigned int row, unsigned int item)
{
    (void)collection;
    (void)cell;
    note(m_pRecorder, "willDisplay", section, row, item);
}

void RecordingCollectionSource::didSelectItem(CACollectionView* collection, unsigned int section, unsigned int row,
                                              unsigned int item)
{
    (void)collection;
    note(m_pRecorder, "didSelectItem", section, row, item);
    if (onSelect)
    {
        onSelect(section, row, item);
    }
}

void RecordingCollectionSource::didDeselectItem(CACollectionView* collection, unsigned int section,
                                                unsigned int row, unsigned int item)
{
    (void)collection;
    // Only logged: the collection's deselection runs no callback, while selection above does.
    note(m_pRecorder, "didDeselectItem", section, row, item);
}

} // namespace TestKit
} // namespace CAKit

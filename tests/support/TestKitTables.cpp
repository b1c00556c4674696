#include "tests/support/TestKitTables.h"

#include "CAKit/basics/CAColor.h"

namespace CAKit {
namespace TestKit {

const CAColorRGBA8 kKitHeaderColor = {200, 40, 40, 255};
const CAColorRGBA8 kKitFooterColor = {40, 160, 40, 255};

namespace {

const unsigned int kDefaultHeight = 100;
const unsigned int kDefaultItems = 3;
const char* const kDefaultIdentifier = "cell";

std::string call(const char* name, unsigned int a)
{
    return std::string(name) + "(" + std::to_string(a) + ")";
}

std::string call(const char* name, unsigned int a, unsigned int b)
{
    return std::string(name) + "(" + std::to_string(a) + "," + std::to_string(b) + ")";
}

std::string call(const char* name, unsigned int a, unsigned int b, unsigned int c)
{
    return std::string(name) + "(" + std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c) + ")";
}

unsigned int at(const std::vector<unsigned int>& values, unsigned int index)
{
    return index < values.size() ? values[index] : 0;
}

// The answer of the n-th call (from 0) from a list of answers, the last
// one repeating.
unsigned int nthAnswer(const std::vector<unsigned int>& answers, int n)
{
    return answers[static_cast<size_t>(n) < answers.size() ? static_cast<size_t>(n) : answers.size() - 1];
}

CAView* slotView(bool make, const DExtent& size, const CAColorRGBA8& color)
{
    if (!make || size.height <= 0.0f)
    {
        return nullptr;
    }
    return CAView::createWithFrameAndColor(DRect(DPointZero, size), color);
}

} // namespace

// ---------------------------------------------------------------------------
// Table

void RecordingTableSource::log(const std::string& entry)
{
    m_pRecorder->log(entry);
}

CATableViewCell* RecordingTableSource::lastCell(unsigned int section, unsigned int row) const
{
    auto it = m_mLastCells.find(std::make_pair(section, row));
    return it == m_mLastCells.end() ? nullptr : it->second;
}

CATableViewCell* RecordingTableSource::cellForRow(CATableView* table, const DExtent& cellSize, unsigned int section,
                                                  unsigned int row)
{
    (void)cellSize;
    if (m_pRecorder)
    {
        log(call("cellForRow", section, row));
    }
    if (nullRows.count(std::make_pair(section, row)) != 0)
    {
        return nullptr;
    }
    const std::string id = identifier ? identifier(section, row) : kDefaultIdentifier;
    CATableViewCell* cell = table->dequeueReusableCellWithIdentifier(id.c_str());
    if (cell)
    {
        ++cellsReused;
    }
    else
    {
        cell = CATableViewCell::create(id);
        ++cellsMade;
    }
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
    if (m_pRecorder)
    {
        log(call("heightForRow", section, row));
    }
    return rowHeight ? rowHeight(section, row) : kDefaultHeight;
}

unsigned int RecordingTableSource::numberOfRows(CATableView* table, unsigned int section)
{
    (void)table;
    if (m_pRecorder)
    {
        log(call("numberOfRows", section));
    }
    return at(rows, section);
}

unsigned int RecordingTableSource::numberOfSections(CATableView* table)
{
    (void)table;
    if (m_pRecorder)
    {
        log("numberOfSections");
    }
    const int n = sectionCalls++;
    // A new layout: the views of the last one are no longer ours to name.
    headerViews.clear();
    footerViews.clear();
    return sectionAnswers.empty() ? static_cast<unsigned int>(rows.size()) : nthAnswer(sectionAnswers, n);
}

CAView* RecordingTableSource::headerViewForSection(CATableView* table, const DExtent& viewSize, unsigned int section)
{
    (void)table;
    if (m_pRecorder)
    {
        log(call("headerView", section));
    }
    CAView* view = slotView(makeHeaderViews, viewSize, kKitHeaderColor);
    if (view)
    {
        headerViews[section] = view;
    }
    return view;
}

unsigned int RecordingTableSource::headerHeightForSection(CATableView* table, unsigned int section)
{
    (void)table;
    if (m_pRecorder)
    {
        log(call("headerHeight", section));
    }
    return at(headerHeights, section);
}

CAView* RecordingTableSource::footerViewForSection(CATableView* table, const DExtent& viewSize, unsigned int section)
{
    (void)table;
    if (m_pRecorder)
    {
        log(call("footerView", section));
    }
    CAView* view = slotView(makeFooterViews, viewSize, kKitFooterColor);
    if (view)
    {
        footerViews[section] = view;
    }
    return view;
}

unsigned int RecordingTableSource::footerHeightForSection(CATableView* table, unsigned int section)
{
    (void)table;
    if (m_pRecorder)
    {
        log(call("footerHeight", section));
    }
    return at(footerHeights, section);
}

void RecordingTableSource::willDisplayCell(CATableView* table, CATableViewCell* cell, unsigned int section,
                                           unsigned int row)
{
    (void)table;
    (void)cell;
    if (m_pRecorder)
    {
        log(call("willDisplay", section, row));
    }
}

void RecordingTableSource::didSelectRow(CATableView* table, unsigned int section, unsigned int row)
{
    (void)table;
    if (m_pRecorder)
    {
        log(call("didSelectRow", section, row));
    }
    if (onSelect)
    {
        onSelect(section, row);
    }
}

void RecordingTableSource::didDeselectRow(CATableView* table, unsigned int section, unsigned int row)
{
    (void)table;
    if (m_pRecorder)
    {
        log(call("didDeselectRow", section, row));
    }
    if (onDeselect)
    {
        onDeselect(section, row);
    }
}

// ---------------------------------------------------------------------------
// List

void RecordingListSource::log(const std::string& entry)
{
    m_pRecorder->log(entry);
}

CAListViewCell* RecordingListSource::lastCell(unsigned int index) const
{
    auto it = m_mLastCells.find(index);
    return it == m_mLastCells.end() ? nullptr : it->second;
}

unsigned int RecordingListSource::numberOfCells(CAListView* listView)
{
    (void)listView;
    if (m_pRecorder)
    {
        log("numberOfCells");
    }
    const int n = countCalls++;
    return cellAnswers.empty() ? cells : nthAnswer(cellAnswers, n);
}

unsigned int RecordingListSource::extentOfCell(CAListView* listView, unsigned int index)
{
    (void)listView;
    if (m_pRecorder)
    {
        log(call("extentOfCell", index));
    }
    return extent ? extent(index) : kDefaultHeight;
}

CAListViewCell* RecordingListSource::cellAtIndex(CAListView* listView, const DExtent& cellSize, unsigned int index)
{
    (void)cellSize;
    if (m_pRecorder)
    {
        log(call("cellAtIndex", index));
    }
    if (nullCells.count(index) != 0)
    {
        return nullptr;
    }
    const std::string id = identifier ? identifier(index) : kDefaultIdentifier;
    CAListViewCell* cell = listView->dequeueReusableCellWithIdentifier(id.c_str());
    if (cell)
    {
        ++cellsReused;
    }
    else
    {
        cell = CAListViewCell::create(id);
        ++cellsMade;
    }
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
    if (m_pRecorder)
    {
        log(call("willDisplay", index));
    }
}

void RecordingListSource::didSelectCell(CAListView* listView, unsigned int index)
{
    (void)listView;
    if (m_pRecorder)
    {
        log(call("didSelectCell", index));
    }
    if (onSelect)
    {
        onSelect(index);
    }
}

void RecordingListSource::didDeselectCell(CAListView* listView, unsigned int index)
{
    (void)listView;
    if (m_pRecorder)
    {
        log(call("didDeselectCell", index));
    }
}

// ---------------------------------------------------------------------------
// Collection

void RecordingCollectionSource::log(const std::string& entry)
{
    m_pRecorder->log(entry);
}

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
    if (m_pRecorder)
    {
        log(call("cellForItem", section, row, item));
    }
    if (nullItems.count(std::make_tuple(section, row, item)) != 0)
    {
        return nullptr;
    }
    CACollectionViewCell* cell = collection->dequeueReusableCellWithIdentifier(kDefaultIdentifier);
    if (cell)
    {
        ++cellsReused;
    }
    else
    {
        cell = CACollectionViewCell::create(kDefaultIdentifier);
        ++cellsMade;
    }
    m_mLastCells[std::make_tuple(section, row, item)] = cell;
    return cell;
}

unsigned int RecordingCollectionSource::heightForRow(CACollectionView* collection, unsigned int section,
                                                     unsigned int row)
{
    (void)collection;
    if (m_pRecorder)
    {
        log(call("heightForRow", section, row));
    }
    return rowHeight ? rowHeight(section, row) : kDefaultHeight;
}

unsigned int RecordingCollectionSource::numberOfItemsInRow(CACollectionView* collection, unsigned int section,
                                                           unsigned int row)
{
    (void)collection;
    if (m_pRecorder)
    {
        log(call("numberOfItemsInRow", section, row));
    }
    return itemsInRow ? itemsInRow(section, row) : kDefaultItems;
}

unsigned int RecordingCollectionSource::numberOfRows(CACollectionView* collection, unsigned int section)
{
    (void)collection;
    if (m_pRecorder)
    {
        log(call("numberOfRows", section));
    }
    return at(rows, section);
}

unsigned int RecordingCollectionSource::numberOfSections(CACollectionView* collection)
{
    (void)collection;
    if (m_pRecorder)
    {
        log("numberOfSections");
    }
    headerViews.clear();
    footerViews.clear();
    return static_cast<unsigned int>(rows.size());
}

CAView* RecordingCollectionSource::headerViewForSection(CACollectionView* collection, const DExtent& viewSize,
                                                        unsigned int section)
{
    (void)collection;
    if (m_pRecorder)
    {
        log(call("headerView", section));
    }
    CAView* view = slotView(makeHeaderViews, viewSize, kKitHeaderColor);
    if (view)
    {
        headerViews[section] = view;
    }
    return view;
}

unsigned int RecordingCollectionSource::headerHeightForSection(CACollectionView* collection, unsigned int section)
{
    (void)collection;
    if (m_pRecorder)
    {
        log(call("headerHeight", section));
    }
    return at(headerHeights, section);
}

CAView* RecordingCollectionSource::footerViewForSection(CACollectionView* collection, const DExtent& viewSize,
                                                        unsigned int section)
{
    (void)collection;
    if (m_pRecorder)
    {
        log(call("footerView", section));
    }
    CAView* view = slotView(makeFooterViews, viewSize, kKitFooterColor);
    if (view)
    {
        footerViews[section] = view;
    }
    return view;
}

unsigned int RecordingCollectionSource::footerHeightForSection(CACollectionView* collection, unsigned int section)
{
    (void)collection;
    if (m_pRecorder)
    {
        log(call("footerHeight", section));
    }
    return at(footerHeights, section);
}

void RecordingCollectionSource::willDisplayCell(CACollectionView* collection, CACollectionViewCell* cell,
                                                unsigned int section, unsigned int row, unsigned int item)
{
    (void)collection;
    (void)cell;
    if (m_pRecorder)
    {
        log(call("willDisplay", section, row, item));
    }
}

void RecordingCollectionSource::didSelectItem(CACollectionView* collection, unsigned int section, unsigned int row,
                                              unsigned int item)
{
    (void)collection;
    if (m_pRecorder)
    {
        log(call("didSelectItem", section, row, item));
    }
    if (onSelect)
    {
        onSelect(section, row, item);
    }
}

void RecordingCollectionSource::didDeselectItem(CACollectionView* collection, unsigned int section,
                                                unsigned int row, unsigned int item)
{
    (void)collection;
    if (m_pRecorder)
    {
        log(call("didDeselectItem", section, row, item));
    }
}

} // namespace TestKit
} // namespace CAKit

#ifndef CAKIT_WIDGETS_CATABLEVIEW_H
#define CAKIT_WIDGETS_CATABLEVIEW_H

#include <vector>

#include "CAKit/basics/CAColor.h"
#include "CAKit/basics/CAGeometry.h"
#include "CAKit/basics/CAIndexPath.h"
#include "CAKit/widgets/CACellScrollView.h"
#include "CAKit/widgets/CATableViewCell.h"

namespace CAKit {

class CATableView;

// Where a table's rows come from. The table does not own its data source.
// cellForRow, heightForRow and numberOfRows must be given; the others
// default to one section without headers or footers.
class CATableViewDataSource
{
public:
    virtual ~CATableViewDataSource() {}

    // The cell for a row; cellSize is the row's width and height. Null
    // shows nothing there this time (the row is asked again next frame).
    virtual CATableViewCell* cellForRow(CATableView* table, const DExtent& cellSize, unsigned int section,
                                        unsigned int row) = 0;
    virtual unsigned int heightForRow(CATableView* table, unsigned int section, unsigned int row) = 0;
    virtual unsigned int numberOfRows(CATableView* table, unsigned int section) = 0;
    virtual unsigned int numberOfSections(CATableView* table)
    {
        (void)table;
        return 1;
    }
    virtual CAView* headerViewForSection(CATableView* table, const DExtent& viewSize, unsigned int section)
    {
        (void)table;
        (void)viewSize;
        (void)section;
        return nullptr;
    }
    virtual unsigned int headerHeightForSection(CATableView* table, unsigned int section)
    {
        (void)table;
        (void)section;
        return 0;
    }
    virtual CAView* footerViewForSection(CATableView* table, const DExtent& viewSize, unsigned int section)
    {
        (void)table;
        (void)viewSize;
        (void)section;
        return nullptr;
    }
    virtual unsigned int footerHeightForSection(CATableView* table, unsigned int section)
    {
        (void)table;
        (void)section;
        return 0;
    }
    // The cell is about to show for the row (after it got its frame).
    virtual void willDisplayCell(CATableView* table, CATableViewCell* cell, unsigned int section, unsigned int row)
    {
        (void)table;
        (void)cell;
        (void)section;
        (void)row;
    }
};

// What a table tells about its selection. Not owned by the table.
class CATableViewDelegate
{
public:
    virtual ~CATableViewDelegate() {}

    virtual void didSelectRow(CATableView* table, unsigned int section, unsigned int row)
    {
        (void)table;
        (void)section;
        (void)row;
    }
    virtual void didDeselectRow(CATableView* table, unsigned int section, unsigned int row)
    {
        (void)table;
        (void)section;
        (void)row;
    }
};

// The vertical list: rows grouped in sections, each section with an
// optional header and footer view, a table header and footer view, and a
// separator line under every row. It scrolls vertically only.
//
// Layout, from the table header at y = 0 down (W the view's width):
//   table header view      (0, 0, W, table header height)
//   per section:
//     header view          (0, y, W, header height), z order 2
//     per row: the row     (0, y, W, row height), cells at z order 0
//              separator   (0, y, W, separator height), z order 1
//     footer view          (0, y, W, footer height), z order 2
//   table footer view      (0, y, W, table footer height)
// The content height is the sum of them all. Rows are laid out once per
// reloadData; changes in the data source show at the next one. The
// setters of views, colours and heights only store; they too take effect at
// the next reloadData.
//
// Section header and footer views stay pinned to the edges of the visible
// area while their section passes (both on by default). Selection is off by
// default; a tap selects a row (see CACellScrollView), and the delegate
// hears didDeselectRow for the row that gives way before didSelectRow.
//
// Reloading without a data source does nothing, and once the data source is
// gone no cell is asked for.
class CATableView : public CACellScrollView
{
public:
    // Autoreleased, after initWithFrame; null when that fails.
    static CATableView* createWithFrame(const DRect& rect);

    CATableView();
    virtual ~CATableView();

    // The scroll view's init, without the horizontal indicator, bounce and
    // scrolling.
    virtual bool init() override;

    virtual CATableViewDataSource* getTableViewDataSource() { return m_pTableViewDataSource; }
    virtual void setTableViewDataSource(CATableViewDataSource* dataSource) { m_pTableViewDataSource = dataSource; }
    virtual CATableViewDelegate* getTableViewDelegate() { return m_pTableViewDelegate; }
    virtual void setTableViewDelegate(CATableViewDelegate* delegate) { m_pTableViewDelegate = delegate; }
    virtual CAView* getTableHeaderView() { return m_pTableHeaderView; }
    // Retained.
    virtual void setTableHeaderView(CAView* view);
    virtual CAView* getTableFooterView() { return m_pTableFooterView; }
    virtual void setTableFooterView(CAView* view);
    virtual const CAColorRGBA8& getSeparatorColor() { return m_obSeparatorColor; }
    virtual void setSeparatorColor(const CAColorRGBA8& color) { m_obSeparatorColor = color; }
    virtual unsigned int getTableHeaderHeight() { return m_uTableHeaderHeight; }
    virtual void setTableHeaderHeight(unsigned int height) { m_uTableHeaderHeight = height; }
    virtual unsigned int getTableFooterHeight() { return m_uTableFooterHeight; }
    virtual void setTableFooterHeight(unsigned int height) { m_uTableFooterHeight = height; }
    // Whole part of 320 / screen DPI by default: 2 at screen scale 1, 1 at
    // scale 2, 0 at scale 3.
    virtual unsigned int getSeparatorHeight() { return m_uSeparatorHeight; }
    virtual void setSeparatorHeight(unsigned int height) { m_uSeparatorHeight = height; }
    virtual bool isSectionHeaderPinned() { return m_bSectionHeaderPinned; }
    virtual void setSectionHeaderPinned(bool pinned) { m_bSectionHeaderPinned = pinned; }
    virtual bool isSectionFooterPinned() { return m_bSectionFooterPinned; }
    virtual void setSectionFooterPinned(bool pinned) { m_bSectionFooterPinned = pinned; }

    // Asks the data source, in this order: numberOfSections (once),
    // numberOfRows per section, headerHeightForSection per section,
    // footerHeightForSection per section, heightForRow per row; then, laying
    // the sections out, headerViewForSection and footerViewForSection per
    // section; then the cells near the visible area. Every shown cell goes
    // back to its reuse queue first, and the selection is cleared.
    void reloadData();
    // The cell queued last under the identifier, taken out of the queue and
    // autoreleased; null for a null identifier or an empty queue.
    CATableViewCell* dequeueReusableCellWithIdentifier(const char* reuseIdentifier);
    // The cell shown for the row, or null.
    CATableViewCell* cellForRowAtIndexPath(unsigned int section, unsigned int row);

protected:
    // CACellScrollView
    virtual bool hasCellSource() override { return m_pTableViewDataSource != nullptr; }
    virtual CAReusableCell* requestCell(unsigned int slot, const DExtent& size) override;
    virtual void placeCell(CAReusableCell* cell, unsigned int slot) override;
    virtual void cellWillDisplay(CAReusableCell* cell, unsigned int slot) override;
    virtual void notifySelect(unsigned int slot) override;
    virtual void notifyDeselect(unsigned int slot) override;
    virtual void reloadFromSource() override { reloadData(); }
    virtual void sectionPinExtents(unsigned int section, float& header, float& footer) override;

    CATableViewDataSource* m_pTableViewDataSource;
    CATableViewDelegate* m_pTableViewDelegate;
    CAView* m_pTableHeaderView;
    CAView* m_pTableFooterView;
    unsigned int m_uTableHeaderHeight;
    unsigned int m_uTableFooterHeight;
    unsigned int m_uSeparatorHeight;

    // From the last reload.
    unsigned int m_uSections;
    std::vector<unsigned int> m_vRowsPerSection;
    std::vector<unsigned int> m_vSectionHeights;
    std::vector<unsigned int> m_vSectionHeaderHeights;
    std::vector<unsigned int> m_vSectionFooterHeights;
    std::vector<std::vector<unsigned int>> m_vRowHeights;
    // The first row of each section in the run of rows, and each row's
    // (section, row).
    std::vector<unsigned int> m_vSectionFirstSlot;
    std::vector<CAIndexPath2E> m_vSlotPaths;
};

} // namespace CAKit

#endif // CAKIT_WIDGETS_CATABLEVIEW_H

#ifndef CAKIT_WIDGETS_CALISTVIEW_H
#define CAKIT_WIDGETS_CALISTVIEW_H

#include "CAKit/basics/CAColor.h"
#include "CAKit/basics/CAGeometry.h"
#include "CAKit/widgets/CACellScrollView.h"
#include "CAKit/widgets/CAListViewCell.h"

namespace CAKit {

class CAListView;

// Where a list's cells come from. The list does not own its data source.
class CAListViewDataSource
{
public:
    virtual ~CAListViewDataSource() {}

    virtual unsigned int numberOfCells(CAListView* listView) = 0;
    // The cell's extent along the list: its height in a vertical list, its
    // width in a horizontal one. A cell of extent 0 takes no room and is
    // never asked for.
    virtual unsigned int extentOfCell(CAListView* listView, unsigned int index) = 0;
    // Null shows nothing there this time (the index is asked again next
    // frame).
    virtual CAListViewCell* cellAtIndex(CAListView* listView, const DExtent& cellSize, unsigned int index) = 0;
    virtual void willDisplayCell(CAListView* listView, CAListViewCell* cell, unsigned int index)
    {
        (void)listView;
        (void)cell;
        (void)index;
    }
};

// What a list tells about its selection. Not owned by the list.
class CAListViewDelegate
{
public:
    virtual ~CAListViewDelegate() {}

    virtual void didSelectCell(CAListView* listView, unsigned int index)
    {
        (void)listView;
        (void)index;
    }
    virtual void didDeselectCell(CAListView* listView, unsigned int index)
    {
        (void)listView;
        (void)index;
    }
};

// A one-dimensional list of reusable cells that scrolls vertically
// (orientation 1, the default) or horizontally (any other value; 0 is the
// usual one). Each cell has its own extent along the list and fills the view
// across it; a separator line follows every cell, and a list header and
// footer view may frame the content:
//   header  (0, 0, W, header height)        or (0, 0, header height, H)
//   cell i  (0, p, W, extent)               or (p, 0, extent, H)
//   line i  (0, p, W, separator height)     or (p, 0, separator height, H)
//   footer  (0, p, W, footer height)        or (p, 0, footer height, H)
// Cells are kept only near the visible area; its margin is taken above and
// below in both orientations. Taps select cells (see CACellScrollView).
//
// Plain setters store; nothing changes on screen until reloadData. A new
// separator colour shows on lines made afterwards (the reload lets lines of
// an older colour go). Changing the orientation does not reload.
class CAListView : public CACellScrollView
{
public:
    static constexpr int kOrientationHorizontal = 0;
    static constexpr int kOrientationVertical = 1;

    // Autoreleased, after initWithFrame; null when that fails.
    static CAListView* createWithFrame(const DRect& rect);

    CAListView();
    virtual ~CAListView();

    // The scroll view's init, without the horizontal indicator and bounce.
    virtual bool init() override;
    // Each indicator follows the switch only along the list's axis.
    virtual void setShowsScrollIndicators(bool show) override;

    virtual int getListViewOrientation() { return m_nOrientation; }
    // Indicators, bounce and scrolling follow the axis: vertical ones on for
    // 1, horizontal ones on for anything else.
    virtual void setListViewOrientation(int orientation);
    virtual CAListViewDataSource* getListViewDataSource() { return m_pListViewDataSource; }
    virtual void setListViewDataSource(CAListViewDataSource* dataSource) { m_pListViewDataSource = dataSource; }
    virtual CAListViewDelegate* getListViewDelegate() { return m_pListViewDelegate; }
    virtual void setListViewDelegate(CAListViewDelegate* delegate) { m_pListViewDelegate = delegate; }
    virtual CAView* getListHeaderView() { return m_pListHeaderView; }
    // Retained.
    virtual void setListHeaderView(CAView* view);
    virtual CAView* getListFooterView() { return m_pListFooterView; }
    virtual void setListFooterView(CAView* view);
    virtual const CAColorRGBA8& getSeparatorColor() { return m_obSeparatorColor; }
    virtual void setSeparatorColor(const CAColorRGBA8& color) { m_obSeparatorColor = color; }
    virtual unsigned int getListHeaderHeight() { return m_uListHeaderHeight; }
    virtual void setListHeaderHeight(unsigned int height) { m_uListHeaderHeight = height; }
    virtual unsigned int getListFooterHeight() { return m_uListFooterHeight; }
    virtual void setListFooterHeight(unsigned int height) { m_uListFooterHeight = height; }
    // 2 / (screen DPI / 320), truncated, by default.
    virtual unsigned int getSeparatorHeight() { return m_uSeparatorHeight; }
    virtual void setSeparatorHeight(unsigned int height) { m_uSeparatorHeight = height; }
    // Stored and reported only.
    virtual bool isHeaderFooterPinned() { return m_bHeaderFooterPinned; }
    virtual void setHeaderFooterPinned(bool pinned) { m_bHeaderFooterPinned = pinned; }

    // Asks numberOfCells, extentOfCell for every index, numberOfCells again
    // (only indexes below both answers get cells), then the cells near the
    // visible area. Every shown cell goes back to its reuse queue first, and
    // the selection is cleared. Without a data source nothing happens.
    void reloadData();
    // The cell queued last under the identifier, taken out of the queue and
    // autoreleased; null for a null identifier or an empty queue.
    CAListViewCell* dequeueReusableCellWithIdentifier(const char* reuseIdentifier);

protected:
    // CACellScrollView
    virtual bool hasCellSource() override { return m_pListViewDataSource != nullptr; }
    virtual CAReusableCell* requestCell(unsigned int slot, const DExtent& size) override;
    virtual void placeCell(CAReusableCell* cell, unsigned int slot) override;
    virtual void cellWillDisplay(CAReusableCell* cell, unsigned int slot) override;
    virtual void notifySelect(unsigned int slot) override;
    virtual void notifyDeselect(unsigned int slot) override;
    virtual void reloadFromSource() override { reloadData(); }

    int m_nOrientation;
    CAListViewDataSource* m_pListViewDataSource;
    CAListViewDelegate* m_pListViewDelegate;
    CAView* m_pListHeaderView;
    CAView* m_pListFooterView;
    unsigned int m_uListHeaderHeight;
    unsigned int m_uListFooterHeight;
    unsigned int m_uSeparatorHeight;
    bool m_bHeaderFooterPinned;
    // From the last reload.
    DRect m_obHeaderRect;
    DRect m_obFooterRect;
    unsigned int m_uCells;
};

} // namespace CAKit

#endif // CAKIT_WIDGETS_CALISTVIEW_H

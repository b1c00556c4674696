#ifndef CAKIT_WIDGETS_CACOLLECTIONVIEW_H
#define CAKIT_WIDGETS_CACOLLECTIONVIEW_H

#include <vector>

#include "CAKit/basics/CAGeometry.h"
#include "CAKit/basics/CAIndexPath.h"
#include "CAKit/widgets/CACellScrollView.h"
#include "CAKit/widgets/CACollectionViewCell.h"

namespace CAKit {

class CACollectionView;

// Where a collection's items come from. The collection does not own its
// data source. Every operation has a default: one empty section.
class CACollectionViewDataSource
{
public:
    virtual ~CACollectionViewDataSource() {}

    // Null shows nothing there this time (the item is asked again next
    // frame).
    virtual CACollectionViewCell* cellForItem(CACollectionView* collection, const DExtent& cellSize,
                                              unsigned int section, unsigned int row, unsigned int item)
    {
        (void)collection;
        (void)cellSize;
        (void)section;
        (void)row;
        (void)item;
        return nullptr;
    }
    virtual unsigned int heightForRow(CACollectionView* collection, unsigned int section, unsigned int row)
    {
        (void)collection;
        (void)section;
        (void)row;
        return 0;
    }
    virtual unsigned int numberOfItemsInRow(CACollectionView* collection, unsigned int section, unsigned int row)
    {
        (void)collection;
        (void)section;
        (void)row;
        return 0;
    }
    virtual unsigned int numberOfRows(CACollectionView* collection, unsigned int section)
    {
        (void)collection;
        (void)section;
        return 0;
    }
    virtual unsigned int numberOfSections(CACollectionView* collection)
    {
        (void)collection;
        return 1;
    }
    virtual CAView* headerViewForSection(CACollectionView* collection, const DExtent& viewSize, unsigned int section)
    {
        (void)collection;
        (void)viewSize;
        (void)section;
        return nullptr;
    }
    virtual unsigned int headerHeightForSection(CACollectionView* collection, unsigned int section)
    {
        (void)collection;
        (void)section;
        return 0;
    }
    virtual CAView* footerViewForSection(CACollectionView* collection, const DExtent& viewSize, unsigned int section)
    {
        (void)collection;
        (void)viewSize;
        (void)section;
        return nullptr;
    }
    virtual unsigned int footerHeightForSection(CACollectionView* collection, unsigned int section)
    {
        (void)collection;
        (void)section;
        return 0;
    }
    virtual void willDisplayCell(CACollectionView* collection, CACollectionViewCell* cell, unsigned int section,
                                 unsigned int row, unsigned int item)
    {
        (void)collection;
        (void)cell;
        (void)section;
        (void)row;
        (void)item;
    }
};

// What a collection tells about its selection. Not owned by the collection.
class CACollectionViewDelegate
{
public:
    virtual ~CACollectionViewDelegate() {}

    virtual void didSelectItem(CACollectionView* collection, unsigned int section, unsigned int row,
                               unsigned int item)
    {
        (void)collection;
        (void)section;
        (void)row;
        (void)item;
    }
    virtual void didDeselectItem(CACollectionView* collection, unsigned int section, unsigned int row,
                                 unsigned int item)
    {
        (void)collection;
        (void)section;
        (void)row;
        (void)item;
    }
};

// A vertically scrolling grid: sections of rows, each row with its own
// height and number of items that split the view's width equally, each
// section with an optional header and footer view, the whole framed by a
// collection header and footer view. With W the view's width, hs and vs the
// spacings:
//   collection header      (0, 0, W, collection header height)
//   per section:
//     header slot          (0, y, W, header height), its view at z order 1
//     vs
//     per row of n items, item k of width w = (W - hs) / n - hs (whole units):
//                          (hs + k * (hs + w), y, w, row height), then vs
//     footer slot          (0, y, W, footer height), its view at z order 1
//   collection footer      (0, y, W, collection footer height)
// Every slot of non-zero height takes its room whether or not a view came
// back for it, as the content height counts it.
//
// Section header and footer views stay pinned to the edges of the visible
// area while their section passes (both on by default). Taps select items
// (see CACellScrollView). Plain setters store; nothing is laid out again
// until reloadData.
class CACollectionView : public CACellScrollView
{
public:
    // Autoreleased, after initWithFrame; null when that fails.
    static CACollectionView* createWithFrame(const DRect& rect);

    CACollectionView();
    virtual ~CACollectionView();

    // The scroll view's init, without the horizontal indicator, bounce and
    // scrolling.
    virtual bool init() override;

    virtual CACollectionViewDataSource* getCollectionViewDataSource() { return m_pCollectionViewDataSource; }
    virtual void setCollectionViewDataSource(CACollectionViewDataSource* dataSource)
    {
        m_pCollectionViewDataSource = dataSource;
    }
    virtual CACollectionViewDelegate* getCollectionViewDelegate() { return m_pCollectionViewDelegate; }
    virtual void setCollectionViewDelegate(CACollectionViewDelegate* delegate) { m_pCollectionViewDelegate = delegate; }
    virtual CAView* getCollectionHeaderView() { return m_pCollectionHeaderView; }
    // Retained.
    virtual void setCollectionHeaderView(CAView* view);
    virtual CAView* getCollectionFooterView() { return m_pCollectionFooterView; }
    virtual void setCollectionFooterView(CAView* view);
    virtual unsigned int getCollectionHeaderHeight() { return m_uCollectionHeaderHeight; }
    virtual void setCollectionHeaderHeight(unsigned int height) { m_uCollectionHeaderHeight = height; }
    virtual unsigned int getCollectionFooterHeight() { return m_uCollectionFooterHeight; }
    virtual void setCollectionFooterHeight(unsigned int height) { m_uCollectionFooterHeight = height; }
    virtual unsigned int getHorizontalSpacing() { return m_uHorizontalSpacing; }
    virtual void setHorizontalSpacing(unsigned int spacing) { m_uHorizontalSpacing = spacing; }
    virtual unsigned int getVerticalSpacing() { return m_uVerticalSpacing; }
    virtual void setVerticalSpacing(unsigned int spacing) { m_uVerticalSpacing = spacing; }
    virtual bool isSectionHeaderPinned() { return m_bSectionHeaderPinned; }
    virtual void setSectionHeaderPinned(bool pinned) { m_bSectionHeaderPinned = pinned; }
    virtual bool isSectionFooterPinned() { return m_bSectionFooterPinned; }
    virtual void setSectionFooterPinned(bool pinned) { m_bSectionFooterPinned = pinned; }

    // Asks numberOfSections (once), numberOfRows per section,
    // headerHeightForSection per section, footerHeightForSection per
    // section, heightForRow per row; then, laying the sections out, for each
    // section: headerViewForSection (non-zero height only), per row
    // numberOfItemsInRow and cellForItem for the items in the visible area,
    // footerViewForSection (non-zero height only). The next frame loads the
    // items in the margins. Every shown cell goes back to its reuse queue
    // first, and the selection is cleared. Without a data source nothing
    // happens.
    void reloadData();
    // The cell queued last under the identifier, taken out of the queue and
    // autoreleased; null for a null identifier or an empty queue.
    CACollectionViewCell* dequeueReusableCellWithIdentifier(const char* reuseIdentifier);

protected:
    // CACellScrollView
    virtual bool hasCellSource() override { return m_pCollectionViewDataSource != nullptr; }
    virtual CAReusableCell* requestCell(unsigned int slot, const DExtent& size) override;
    virtual void placeCell(CAReusableCell* cell, unsigned int slot) override;
    virtual void cellWillDisplay(CAReusableCell* cell, unsigned int slot) override;
    virtual void notifySelect(unsigned int slot) override;
    virtual void notifyDeselect(unsigned int slot) override;
    virtual void reloadFromSource() override { reloadData(); }

    CACollectionViewDataSource* m_pCollectionViewDataSource;
    CACollectionViewDelegate* m_pCollectionViewDelegate;
    CAView* m_pCollectionHeaderView;
    CAView* m_pCollectionFooterView;
    unsigned int m_uCollectionHeaderHeight;
    unsigned int m_uCollectionFooterHeight;
    unsigned int m_uHorizontalSpacing;
    unsigned int m_uVerticalSpacing;

    // From the last reload.
    unsigned int m_uSections;
    std::vector<unsigned int> m_vRowsPerSection;
    std::vector<unsigned int> m_vSectionHeights;
    std::vector<unsigned int> m_vSectionHeaderHeights;
    std::vector<unsigned int> m_vSectionFooterHeights;
    std::vector<std::vector<unsigned int>> m_vRowHeights;
    // Each item's (section, row, item), in the order of the run of items.
    std::vector<CAIndexPath3E> m_vSlotPaths;
};

} // namespace CAKit

#endif // CAKIT_WIDGETS_CACOLLECTIONVIEW_H

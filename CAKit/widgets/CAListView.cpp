/*
 * Lays out a list along one axis inside a scroll view: an optional header, then a cell slot and a
 * separator for each index, then an optional footer. reloadData asks the data source for the count
 * and each extent and fills the slot and separator rects. It then sizes the scroll content, puts
 * the header and footer into the container and loads the visible cells. The base's cell machinery
 * calls the hooks at the end to request, place and announce cells and to report selection. Data
 * source calls may start another reload, so reloadData keeps itself alive and stops once the
 * reload counter has moved.
 */
#include "CAKit/widgets/CAListView.h"

#include <algorithm>

#include "CAKit/support/CADevice.h"

namespace CAKit {

CAListView* CAListView::createWithFrame(const DRect& rect)
{
    CAListView* list = new CAListView();
    if (list->initWithFrame(rect))
    {
        list->autorelease();
        return list;
    }
    list->release();
    return nullptr;
}

// The separator is 2 units at 320 DPI, scaled by 320/DPI and truncated: 160 DPI gives 4, 480 gives
// 1, and above 640 it is 0, which means no separators.
CAListView::CAListView()
    : m_nOrientation(kOrientationVertical)
    , m_pListViewDataSource(nullptr)
    , m_pListViewDelegate(nullptr)
    , m_pListHeaderView(nullptr)
    , m_pListFooterView(nullptr)
    , m_uListHeaderHeight(0)
    , m_uListFooterHeight(0)
    , m_uSeparatorHeight(static_cast<unsigned int>(2.0f / (getScreenDPI() / 320.0f)))
    , m_bHeaderFooterPinned(true)
    , m_uCells(0)
{
    // This matches the default vertical orientation until the first reload sets it.
    m_bVerticalSlots = true;
    // A line follows its index whatever the data source answered.
    m_bSeparatorNeedsCell = false;
}

CAListView::~CAListView()
{
    CC_SAFE_RELEASE_NULL(m_pListHeaderView);
    CC_SAFE_RELEASE_NULL(m_pListFooterView);
}

bool CAListView::init()
{
    if (!CAScrollView::init())
    {
        return false;
    }
    // The default orientation is vertical, so horizontal indicators and bounce start off;
    // scroll-enabled flags change only in setListViewOrientation.
    setShowsHorizontalScrollIndicator(false);
    setBounceHorizontal(false);
    return true;
}

void CAListView::setListViewOrientation(int orientation)
{
    m_nOrientation = orientation;
    const bool vertical = orientation == kOrientationVertical;
    const bool horizontal = !vertical;
    setShowsVerticalScrollIndicator(vertical);
    setBounceVertical(vertical);
    setShowsHorizontalScrollIndicator(horizontal);
    setBounceHorizontal(horizontal);
    setHorizontalScrollEnabled(horizontal);
    setVerticalScrollEnabled(vertical);
}

void CAListView::setShowsScrollIndicators(bool show)
{
    const bool vertical = m_nOrientation == kOrientationVertical;
    // Only the axis of the current orientation shows an indicator; the other is always off.
    setShowsHorizontalScrollIndicator(show && !vertical);
    setShowsVerticalScrollIndicator(show && vertical);
    m_bShowsScrollIndicators = show;
}

void CAListView::setListHeaderView(CAView* view)
{
    if (view == m_pListHeaderView)
    {
        return;
    }
    // The new view is retained before the old one is released; it is framed and added only at the
    // next reloadData.
    CC_SAFE_RETAIN(view);
    CC_SAFE_RELEASE(m_pListHeaderView);
    m_pListHeaderView = view;
}

void CAListView::setListFooterView(CAView* view)
{
    if (view == m_pListFooterView)
    {
        return;
    }
    CC_SAFE_RETAIN(view);
    CC_SAFE_RELEASE(m_pListFooterView);
    m_pListFooterView = view;
}

// ---------------------------------------------------------------------------
// Reload

void CAListView::reloadData()
{
    CAListViewDataSource* source = m_pListViewDataSource;
    // With no source or container the current layout is kept untouched.
    if (source == nullptr || m_pContainer == nullptr)
    {
        return;
    }
    // Keeps the list alive through data source calls that drop its last reference; every return
    // path below releases.
    retain();
    clearCells();
    m_obHeaderRect = DRect();
    m_obFooterRect = DRect();
    m_uCells = 0;
    // A reload started from inside a data source call changes m_uReloadCount, which this one then
    // sees.
    const unsigned long generation = m_uReloadCount;

    // The layout is made along the axis of the moment; it stays so until the
    // next reload, whatever the orientation becomes meanwhile.
    const bool vertical = m_nOrientation == kOrientationVertical;
    m_bVerticalSlots = vertical;
    const DExtent size = getContentSize();
    const float w = size.width;
    const float h = size.height;
    // Each rect spans the list's full cross size and covers from..from+extent along the axis.
    auto span = [&](double from, double extent) {
        return vertical ? DRect(0.0f, static_cast<float>(from), w, static_cast<float>(extent))
                        : DRect(static_cast<float>(from), 0.0f, static_cast<float>(extent), h);
    };

    double p = 0.0;
    if (m_uListHeaderHeight != 0)
    {
        m_obHeaderRect = span(0.0, m_uListHeaderHeight);
        p = m_uListHeaderHeight;
    }
    const unsigned int cells = source->numberOfCells(this);
    m_uCells = cells;
    resetSlots(cells, true);
    // Example: header 40, extents 100, 0 and 60, separator 2 and footer 20 give cells at 40, 142
    // (zero length) and 144, separators at 140, 142 and 204, the footer at 206, and length 226.
    for (unsigned int i = 0; i < cells; ++i)
    {
        const unsigned int extent = source->extentOfCell(this, i);
        if (extent > 0)
        {
            m_vSlotRects[i] = span(p, extent);
            p += extent;
        }
        else
        {
            // No room, no cell: only its line follows it, at its place.
            m_vSlotRects[i] = span(p, 0.0);
            m_vSlotCellless[i] = 1;
        }
        if (m_uSeparatorHeight != 0)
        {
            m_vSeparatorRects[i] = span(p, m_uSeparatorHeight);
            p += m_uSeparatorHeight;
        }
    }
    if (m_uListFooterHeight != 0)
    {
        m_obFooterRect = span(p, m_uListFooterHeight);
        p += m_uListFooterHeight;
    }
    // A nested reload has already laid the list out, so this one leaves without touching the
    // content.
    if (generation != m_uReloadCount)
    {
        release();
        return;
    }
    setScrollContentSize(vertical ? DExtent(w, static_cast<float>(p)) : DExtent(static_cast<float>(p), h));
    // Old cells, header and footer all leave the container before the new ones are added.
    m_pContainer->removeAllSubviews();

    if (m_uListHeaderHeight != 0 && m_pListHeaderView)
    {
        m_pListHeaderView->setFrame(m_obHeaderRect);
        m_pContainer->addSubview(m_pListHeaderView);
    }
    // Only indexes below both answers get cells.
    const unsigned int again = source->numberOfCells(this);
    if (generation != m_uReloadCount)
    {
        release();
        return;
    }
    // Example: answers of 10 and then 8 give 8 loadable slots, while the rects and content size
    // still cover 10.
    m_uLoadableSlots = std::min(again, cells);
    if (m_uListFooterHeight != 0 && m_pListFooterView)
    {
        m_pListFooterView->setFrame(m_obFooterRect);
        m_pContainer->addSubview(m_pListFooterView);
    }

    // Loading cells calls the data source again, so the counter is checked before the follow-up
    // work.
    loadVisibleCells();
    if (generation == m_uReloadCount)
    {
        layoutPullViews();
        startDeceleration();
    }
    release();
}

CAListViewCell* CAListView::dequeueReusableCellWithIdentifier(const char* reuseIdentifier)
{
    // The base's pool returns CAReusableCell; the cast matches those in placeCell and
    // cellWillDisplay.
    return static_cast<CAListViewCell*>(dequeueCell(reuseIdentifier));
}

// ---------------------------------------------------------------------------
// Hooks

CAReusableCell* CAListView::requestCell(unsigned int slot, const DExtent& size)
{
    // The data source takes the size before the index.
    return m_pListViewDataSource->cellAtIndex(this, size, slot);
}

void CAListView::placeCell(CAReusableCell* cell, unsigned int slot)
{
    // Records the slot on the cell, so a reused cell knows its current index.
    static_cast<CAListViewCell*>(cell)->m_nIndex = static_cast<int>(slot);
}

void CAListView::cellWillDisplay(CAReusableCell* cell, unsigned int slot)
{
    if (m_pListViewDataSource)
    {
        m_pListViewDataSource->willDisplayCell(this, static_cast<CAListViewCell*>(cell), slot);
    }
}

void CAListView::notifySelect(unsigned int slot)
{
    if (m_pListViewDelegate)
    {
        // With no delegate, selections go unreported.
        m_pListViewDelegate->didSelectCell(this, slot);
    }
}

void CAListView::notifyDeselect(unsigned int slot)
{
    if (m_pListViewDelegate)
    {
        // Deselections go unreported the same way when there is no delegate.
        m_pListViewDelegate->didDeselectCell(this, slot);
    }
}

} // namespace CAKit

/*
 * Lays out a collection view as sections of rows, each row split into equal-width items, and
 * stores every item as a slot of the shared cell scroll view. reloadData first asks the data
 * source for counts and heights and sums the content height. It then walks the sections in order,
 * placing header views, item slots and footer views, and loads cells only for slots that meet the
 * visible area. After each call out, it compares the reload count with the one it saved and
 * abandons the walk if the data source reloaded the view meanwhile. The hooks translate a slot
 * index into its section, row and item through m_vSlotPaths, which the walk fills in slot order.
 */
#include "CAKit/widgets/CACollectionView.h"

namespace CAKit {

namespace {

// Section header and footer views lie above the cells.
const int kSectionViewZ = 1;

} // namespace

CACollectionView* CACollectionView::createWithFrame(const DRect& rect)
{
    CACollectionView* collection = new CACollectionView();
    // If init fails, the half-built view is released and null comes back; on success the caller
    // gets an autoreleased object.
    if (collection->initWithFrame(rect))
    {
        collection->autorelease();
        return collection;
    }
    collection->release();
    return nullptr;
}

CACollectionView::CACollectionView()
    : m_pCollectionViewDataSource(nullptr)
    , m_pCollectionViewDelegate(nullptr)
    , m_pCollectionHeaderView(nullptr)
    , m_pCollectionFooterView(nullptr)
    , m_uCollectionHeaderHeight(0)
    , m_uCollectionFooterHeight(0)
    , m_uHorizontalSpacing(0)
    , m_uVerticalSpacing(0)
    , m_uSections(0)
{
    // Slots run along y, so the shared binary search and load area use vertical extents.
    m_bVerticalSlots = true;
}

CACollectionView::~CACollectionView()
{
    CC_SAFE_RELEASE_NULL(m_pCollectionHeaderView);
    CC_SAFE_RELEASE_NULL(m_pCollectionFooterView);
    // The data source and delegate are only cleared, not released: this class holds them without
    // retaining them.
    m_pCollectionViewDataSource = nullptr;
    m_pCollectionViewDelegate = nullptr;
}

bool CACollectionView::init()
{
    if (!CAScrollView::init())
    {
        return false;
    }
    // Only vertical scrolling is allowed, matching the vertical slots.
    setShowsHorizontalScrollIndicator(false);
    setBounceHorizontal(false);
    setHorizontalScrollEnabled(false);
    return true;
}

void CACollectionView::setCollectionHeaderView(CAView* view)
{
    if (view == m_pCollectionHeaderView)
    {
        return;
    }
    // The new view is retained before the old one is released; the early return keeps a view that
    // is set twice as it is.
    CC_SAFE_RETAIN(view);
    CC_SAFE_RELEASE(m_pCollectionHeaderView);
    m_pCollectionHeaderView = view;
}

void CACollectionView::setCollectionFooterView(CAView* view)
{
    if (view == m_pCollectionFooterView)
    {
        return;
    }
    CC_SAFE_RETAIN(view);
    CC_SAFE_RELEASE(m_pCollectionFooterView);
    m_pCollectionFooterView = view;
}

// ---------------------------------------------------------------------------
// Reload

void CACollectionView::reloadData()
{
    CACollectionViewDataSource* source = m_pCollectionViewDataSource;
    // Without a data source or a container there is nothing to build, and the old cells stay as
    // they are.
    if (source == nullptr || m_pContainer == nullptr)
    {
        return;
    }
    // Keeps the view alive through the data-source calls; every return path below releases it
    // once.
    retain();
    clearCells();
    // clearCells has just raised the reload count, so any later mismatch means a call out reloaded
    // the view.
    const unsigned long generation = m_uReloadCount;

    // Counts and heights: three passes over the sections, then the rows.
    const unsigned int sections = source->numberOfSections(this);
    m_uSections = sections;
    m_vRowsPerSection.assign(sections, 0);
    m_vSectionHeaderHeights.assign(sections, 0);
    m_vSectionFooterHeights.assign(sections, 0);
    m_vSectionHeights.assign(sections, 0);
    m_vRowHeights.assign(sections, std::vector<unsigned int>());
    for (unsigned int s = 0; s < sections; ++s)
    {
        m_vRowsPerSection[s] = source->numberOfRows(this, s);
    }
    for (unsigned int s = 0; s < sections; ++s)
    {
        m_vSectionHeaderHeights[s] = source->headerHeightForSection(this, s);
    }
    for (unsigned int s = 0; s < sections; ++s)
    {
        m_vSectionFooterHeights[s] = source->footerHeightForSection(this, s);
    }
    // Example: a collection header of 40 and footer of 20, one section with a header of 30, a
    // footer of 10, spacing 5 and two rows of 100 gives 30+10+5+(100+5)*2 = 255, so the content
    // height is 60+255 = 315.
    unsigned long long contentHeight =
        static_cast<unsigned long long>(m_uCollectionHeaderHeight) + m_uCollectionFooterHeight;
    for (unsigned int s = 0; s < sections; ++s)
    {
        std::vector<unsigned int>& heights = m_vRowHeights[s];
        heights.resize(m_vRowsPerSection[s]);
        unsigned long long sectionHeight = static_cast<unsigned long long>(m_vSectionHeaderHeights[s]) +
                                           m_vSectionFooterHeights[s] + m_uVerticalSpacing;
        for (unsigned int r = 0; r < m_vRowsPerSection[s]; ++r)
        {
            heights[r] = source->heightForRow(this, s, r);
            sectionHeight += static_cast<unsigned long long>(heights[r]) + m_uVerticalSpacing;
        }
        m_vSectionHeights[s] = static_cast<unsigned int>(sectionHeight);
        contentHeight += sectionHeight;
    }
    // A reload started inside one of the calls above has already rebuilt everything, so this pass
    // stops.
    if (generation != m_uReloadCount)
    {
        release();
        return;
    }

    const float width = getContentSize().width;
    setScrollContentSize(DExtent(width, static_cast<float>(contentHeight)));
    // Drops every view of the previous layout, including old section and collection header and
    // footer views.
    m_pContainer->removeAllSubviews();
    const DRect visible = getVisibleArea();
    const float spacing = static_cast<float>(m_uHorizontalSpacing);

    // The collection header's height counts whether or not it has a view,
    // as it does in the content height.
    double y = 0.0;
    if (m_uCollectionHeaderHeight != 0 && m_pCollectionHeaderView)
    {
        m_pCollectionHeaderView->setDisplayOutsideBounds(true);
        m_pCollectionHeaderView->setFrame(DRect(0.0f, 0.0f, width, static_cast<float>(m_uCollectionHeaderHeight)));
        m_pContainer->addSubview(m_pCollectionHeaderView);
    }
    // The height is added even without a view, so the slots line up with the content height summed
    // above.
    y += m_uCollectionHeaderHeight;

    m_vSlotPaths.clear();
    m_vSectionRects.assign(sections, DRect());
    for (unsigned int s = 0; s < sections; ++s)
    {
        const float top = static_cast<float>(y);
        const unsigned int headerHeight = m_vSectionHeaderHeights[s];
        CAView* header = nullptr;
        if (headerHeight != 0)
        {
            const DRect slot(0.0f, top, width, static_cast<float>(headerHeight));
            header = source->headerViewForSection(this, slot.size, s);
            if (generation != m_uReloadCount)
            {
                release();
                return;
            }
            if (header)
            {
                header->setDisplayOutsideBounds(true);
                header->setFrame(slot);
                m_pContainer->insertSubview(header, kSectionViewZ);
            }
        }
        // The slot takes its room with or without a view: the content
        // height counts it.
        y += headerHeight;
        // One vertical spacing separates the header slot from the first row, as the section height
        // counted.
        y += m_uVerticalSpacing;

        for (unsigned int r = 0; r < m_vRowsPerSection[s]; ++r)
        {
            const unsigned int height = m_vRowHeights[s][r];
            const unsigned int items = source->numberOfItemsInRow(this, s, r);
            if (generation != m_uReloadCount)
            {
                release();
                return;
            }
            if (items > 0)
            {
                // Example: width 320, spacing 10 and 3 items give (320-10)/3-10 = 93.3, truncated
                // to 93; the items start at x 10, 113 and 216, and the last ends at 309. A
                // negative share gives a width of 0.
                const float share = (width - spacing) / static_cast<float>(items) - spacing;
                const float itemWidth = share > 0.0f ? static_cast<float>(static_cast<unsigned int>(share)) : 0.0f;
                for (unsigned int k = 0; k < items; ++k)
                {
                    const DRect rect(spacing + static_cast<float>(k) * (spacing + itemWidth), static_cast<float>(y),
                                     itemWidth, static_cast<float>(height));
                    const unsigned int slot = appendSlot(rect);
                    m_vSlotPaths.push_back(CAIndexPath3E(s, r, k));
                    // Only slots that meet the visible area are loaded here; the rest of the load
                    // area fills at the next update step. A false result means the data source
                    // reloaded the view, so this walk is over.
                    if (rect.intersectsRect(visible) && !loadSlot(slot))
                    {
                        release();
                        return;
                    }
                }
            }
            // A row with no items still takes its height and spacing, keeping later rows where the
            // content height expects them.
            y += static_cast<double>(height) + m_uVerticalSpacing;
        }

        const unsigned int footerHeight = m_vSectionFooterHeights[s];
        // The footer rectangle exists even at height 0, so the section rectangle always ends at
        // the footer's bottom.
        const DRect footerSlot(0.0f, static_cast<float>(y), width, static_cast<float>(footerHeight));
        CAView* footer = nullptr;
        if (footerHeight != 0)
        {
            footer = source->footerViewForSection(this, footerSlot.size, s);
            if (generation != m_uReloadCount)
            {
                release();
                return;
            }
            if (footer)
            {
                footer->setDisplayOutsideBounds(true);
                footer->setFrame(footerSlot);
                m_pContainer->insertSubview(footer, kSectionViewZ);
            }
        }
        y += footerHeight;
        // Records the views, which may be null, so the pin step can make them follow the visible
        // area.
        setSectionViews(s, header, footer);
        m_vSectionRects[s] = DRect(0.0f, top, width, footerSlot.getMaxY() - top);
    }

    if (m_uCollectionFooterHeight != 0 && m_pCollectionFooterView)
    {
        m_pCollectionFooterView->setFrame(
            DRect(0.0f, static_cast<float>(y), width, static_cast<float>(m_uCollectionFooterHeight)));
        m_pContainer->addSubview(m_pCollectionFooterView);
    }

    // With all slots known, pinning, the pull views and any offset outside the new content are
    // settled.
    pinSectionViews();
    layoutPullViews();
    startDeceleration();
    release();
}

CACollectionViewCell* CACollectionView::dequeueReusableCellWithIdentifier(const char* reuseIdentifier)
{
    return static_cast<CACollectionViewCell*>(dequeueCell(reuseIdentifier));
}

// ---------------------------------------------------------------------------
// Hooks

CAReusableCell* CACollectionView::requestCell(unsigned int slot, const DExtent& size)
{
    // m_vSlotPaths holds one entry per appended slot, in slot order, so the slot indexes it
    // directly.
    const CAIndexPath3E& path = m_vSlotPaths[slot];
    return m_pCollectionViewDataSource->cellForItem(this, size, path.section, path.row, path.item);
}

void CACollectionView::placeCell(CAReusableCell* cell, unsigned int slot)
{
    CACollectionViewCell* item = static_cast<CACollectionViewCell*>(cell);
    const CAIndexPath3E& path = m_vSlotPaths[slot];
    item->m_nSection = static_cast<int>(path.section);
    item->m_nRow = static_cast<int>(path.row);
    item->m_nItem = static_cast<int>(path.item);
}

void CACollectionView::cellWillDisplay(CAReusableCell* cell, unsigned int slot)
{
    // The data source may already be gone when a cell loads during a later update.
    if (m_pCollectionViewDataSource)
    {
        const CAIndexPath3E path = m_vSlotPaths[slot];
        m_pCollectionViewDataSource->willDisplayCell(this, static_cast<CACollectionViewCell*>(cell), path.section,
                                                      path.row, path.item);
    }
}

void CACollectionView::notifySelect(unsigned int slot)
{
    // The range check covers a slot that was selected before a reload shrank the slot list.
    if (m_pCollectionViewDelegate && slot < m_vSlotPaths.size())
    {
        // The path is copied rather than referenced, because the delegate call may reload the view
        // and refill m_vSlotPaths.
        const CAIndexPath3E path = m_vSlotPaths[slot];
        m_pCollectionViewDelegate->didSelectItem(this, path.section, path.row, path.item);
    }
}

void CACollectionView::notifyDeselect(unsigned int slot)
{
    if (m_pCollectionViewDelegate && slot < m_vSlotPaths.size())
    {
        const CAIndexPath3E path = m_vSlotPaths[slot];
        m_pCollectionViewDelegate->didDeselectItem(this, path.section, path.row, path.item);
    }
}

} // namespace CAKit

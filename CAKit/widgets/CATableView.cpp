/*
 * Turns a data source's sections and rows into a vertical list laid out on the slots of a
 * reusable-cell scroll view. reloadData asks for every count and height first, sums the content
 * height, then places the table header, each section's header, rows, separators and footer, and
 * the table footer. It also records each slot's section and row in m_vSlotPaths. The base view
 * then calls requestCell, placeCell, cellWillDisplay and the select hooks, which map slots back to
 * section and row. A change of m_uReloadCount during a data-source call makes the running reload
 * stop.
 */
#include "CAKit/widgets/CATableView.h"

#include "CAKit/support/CADevice.h"

namespace CAKit {

namespace {

// Section header and footer views lie above the separators (1) and the
// cells (0).
const int kSectionViewZ = 2;
const int kCellZ = 0;

} // namespace

CATableView* CATableView::createWithFrame(const DRect& rect)
{
    CATableView* table = new CATableView();
    if (table->initWithFrame(rect))
    {
        table->autorelease();
        return table;
    }
    table->release();
    return nullptr;
}

CATableView::CATableView()
    : m_pTableViewDataSource(nullptr)
    , m_pTableViewDelegate(nullptr)
    , m_pTableHeaderView(nullptr)
    , m_pTableFooterView(nullptr)
    , m_uTableHeaderHeight(0)
    , m_uTableFooterHeight(0)
    , m_uSeparatorHeight(static_cast<unsigned int>(320.0f / getScreenDPI()))
    , m_uSections(0)
{
    m_bVerticalSlots = true;
    m_bSeparatorNeedsCell = true;
}

CATableView::~CATableView()
{
    CC_SAFE_RELEASE_NULL(m_pTableHeaderView);
    CC_SAFE_RELEASE_NULL(m_pTableFooterView);
}

bool CATableView::init()
{
    if (!CAScrollView::init())
    {
        return false;
    }
    setShowsHorizontalScrollIndicator(false);
    setBounceHorizontal(false);
    // The table only scrolls vertically; each row spans the content width.
    setHorizontalScrollEnabled(false);
    return true;
}

void CATableView::setTableHeaderView(CAView* view)
{
    // An early return for the same view avoids a retain and release pair on the one object.
    if (view == m_pTableHeaderView)
    {
        return;
    }
    CC_SAFE_RETAIN(view);
    CC_SAFE_RELEASE(m_pTableHeaderView);
    m_pTableHeaderView = view;
}

void CATableView::setTableFooterView(CAView* view)
{
    if (view == m_pTableFooterView)
    {
        return;
    }
    CC_SAFE_RETAIN(view);
    CC_SAFE_RELEASE(m_pTableFooterView);
    m_pTableFooterView = view;
}

// ---------------------------------------------------------------------------
// Reload

void CATableView::reloadData()
{
    CATableViewDataSource* source = m_pTableViewDataSource;
    if (source == nullptr || m_pContainer == nullptr)
    {
        return;
    }
    // Keeps the table alive across the data-source calls; every return after this point releases
    // it.
    retain();
    clearCells();
    // If m_uReloadCount changes during any data-source call below, this pass returns early and
    // leaves the layout to the later reload.
    const unsigned long generation = m_uReloadCount;

    // The counts and heights, all of them, in this order. The section count
    // is read once: every vector below is sized by it.
    const unsigned int sections = source->numberOfSections(this);
    m_uSections = sections;
    m_vRowsPerSection.assign(sections, 0);
    m_vSectionHeaderHeights.assign(sections, 0);
    m_vSectionFooterHeights.assign(sections, 0);
    m_vSectionHeights.assign(sections, 0);
    m_vRowHeights.assign(sections, std::vector<unsigned int>());
    m_vSectionFirstSlot.assign(sections, 0);
    unsigned long rows = 0;
    for (unsigned int s = 0; s < sections; ++s)
    {
        // The first slot of a section is the number of rows before it; e.g. row counts 3, 0 and 2
        // give first slots 0, 3 and 3.
        m_vSectionFirstSlot[s] = static_cast<unsigned int>(rows);
        m_vRowsPerSection[s] = source->numberOfRows(this, s);
        rows += m_vRowsPerSection[s];
    }
    for (unsigned int s = 0; s < sections; ++s)
    {
        m_vSectionHeaderHeights[s] = source->headerHeightForSection(this, s);
    }
    for (unsigned int s = 0; s < sections; ++s)
    {
        m_vSectionFooterHeights[s] = source->footerHeightForSection(this, s);
    }
    // The content height is summed in 64 bits, starting from the table header and footer heights.
    unsigned long long contentHeight = static_cast<unsigned long long>(m_uTableHeaderHeight) + m_uTableFooterHeight;
    for (unsigned int s = 0; s < sections; ++s)
    {
        std::vector<unsigned int>& heights = m_vRowHeights[s];
        heights.resize(m_vRowsPerSection[s]);
        unsigned long long sectionHeight =
            static_cast<unsigned long long>(m_vSectionHeaderHeights[s]) + m_vSectionFooterHeights[s];
        for (unsigned int r = 0; r < m_vRowsPerSection[s]; ++r)
        {
            heights[r] = source->heightForRow(this, s, r);
            // Each row adds its separator. Example: header 20, footer 10, rows 44 and 44,
            // separator 1 give 20 + 10 + 45 + 45 = 120.
            sectionHeight += static_cast<unsigned long long>(heights[r]) + m_uSeparatorHeight;
        }
        m_vSectionHeights[s] = static_cast<unsigned int>(sectionHeight);
        contentHeight += sectionHeight;
    }
    if (generation != m_uReloadCount)
    {
        release();
        return;
    }

    const float width = getContentSize().width;
    setScrollContentSize(DExtent(width, static_cast<float>(contentHeight)));
    m_pContainer->removeAllSubviews();

    // The table header's height counts whether or not it has a view, as it
    // does in the content height: the rows start below it.
    double y = 0.0;
    if (m_pTableHeaderView)
    {
        m_pTableHeaderView->setFrame(DRect(0.0f, 0.0f, width, static_cast<float>(m_uTableHeaderHeight)));
        m_pContainer->addSubview(m_pTableHeaderView);
    }
    y += m_uTableHeaderHeight;

    resetSlots(rows, true);
    // Slot paths, slot rects and separator rects are written below for every slot from 0 to rows -
    // 1, in row order.
    m_vSlotPaths.assign(rows, CAIndexPath2E());
    m_vSectionRects.assign(sections, DRect());
    unsigned long slot = 0;
    for (unsigned int s = 0; s < sections; ++s)
    {
        const float top = static_cast<float>(y);
        const DRect headerRect(0.0f, top, width, static_cast<float>(m_vSectionHeaderHeights[s]));
        CAView* header = source->headerViewForSection(this, headerRect.size, s);
        if (generation != m_uReloadCount)
        {
            release();
            return;
        }
        if (header)
        {
            header->setFrame(headerRect);
            // Section views go above the separators and cells.
            m_pContainer->insertSubview(header, kSectionViewZ);
        }
        y += m_vSectionHeaderHeights[s];

        for (unsigned int r = 0; r < m_vRowsPerSection[s]; ++r, ++slot)
        {
            const unsigned int height = m_vRowHeights[s][r];
            // The separator sits right below its row; e.g. at y 20 with height 44 and separator 1,
            // the row covers 20 to 64, the separator starts at 64 and the next row starts at 65.
            m_vSlotRects[slot] = DRect(0.0f, static_cast<float>(y), width, static_cast<float>(height));
            y += height;
            m_vSeparatorRects[slot] = DRect(0.0f, static_cast<float>(y), width, static_cast<float>(m_uSeparatorHeight));
            y += m_uSeparatorHeight;
            m_vSlotPaths[slot] = CAIndexPath2E(s, r);
        }

        const DRect footerRect(0.0f, static_cast<float>(y), width, static_cast<float>(m_vSectionFooterHeights[s]));
        CAView* footer = source->footerViewForSection(this, footerRect.size, s);
        if (generation != m_uReloadCount)
        {
            release();
            return;
        }
        if (footer)
        {
            footer->setFrame(footerRect);
            m_pContainer->insertSubview(footer, kSectionViewZ);
        }
        setSectionViews(s, header, footer);
        y += m_vSectionFooterHeights[s];
        // The section rect spans from the top of the header to the end of the footer.
        m_vSectionRects[s] = DRect(0.0f, top, width, static_cast<float>(y) - top);
    }

    if (m_pTableFooterView)
    {
        m_pTableFooterView->setFrame(
            DRect(0.0f, static_cast<float>(y), width, static_cast<float>(m_uTableFooterHeight)));
        m_pContainer->addSubview(m_pTableFooterView);
    }

    loadVisibleCells();
    // Cell loading may call the data source again, so pinning, pull views and deceleration run
    // only if no newer reload began.
    if (generation == m_uReloadCount)
    {
        pinSectionViews();
        layoutPullViews();
        startDeceleration();
    }
    release();
}

CATableViewCell* CATableView::dequeueReusableCellWithIdentifier(const char* reuseIdentifier)
{
    return static_cast<CATableViewCell*>(dequeueCell(reuseIdentifier));
}

CATableViewCell* CATableView::cellForRowAtIndexPath(unsigned int section, unsigned int row)
{
    // Out-of-range section or row gives null.
    if (section >= m_vSectionFirstSlot.size() || row >= m_vRowsPerSection[section])
    {
        return nullptr;
    }
    return static_cast<CATableViewCell*>(shownCell(m_vSectionFirstSlot[section] + row));
}

// ---------------------------------------------------------------------------
// Hooks

CAReusableCell* CATableView::requestCell(unsigned int slot, const DExtent& size)
{
    // m_vSlotPaths, filled by reloadData, maps the slot to its section and row for the data
    // source.
    const CAIndexPath2E& path = m_vSlotPaths[slot];
    return m_pTableViewDataSource->cellForRow(this, size, path.section, path.row);
}

void CATableView::placeCell(CAReusableCell* cell, unsigned int slot)
{
    CATableViewCell* row = static_cast<CATableViewCell*>(cell);
    // The cell's section and row are written directly from the slot's path.
    row->m_nSection = static_cast<int>(m_vSlotPaths[slot].section);
    row->m_nRow = static_cast<int>(m_vSlotPaths[slot].row);
}

void CATableView::cellWillDisplay(CAReusableCell* cell, unsigned int slot)
{
    if (m_pTableViewDataSource)
    {
        const CAIndexPath2E path = m_vSlotPaths[slot];
        m_pTableViewDataSource->willDisplayCell(this, static_cast<CATableViewCell*>(cell), path.section, path.row);
    }
}

void CATableView::notifySelect(unsigned int slot)
{
    // Slots outside the current paths send no notice.
    if (m_pTableViewDelegate && slot < m_vSlotPaths.size())
    {
        const CAIndexPath2E path = m_vSlotPaths[slot];
        m_pTableViewDelegate->didSelectRow(this, path.section, path.row);
    }
}

void CATableView::notifyDeselect(unsigned int slot)
{
    if (m_pTableViewDelegate && slot < m_vSlotPaths.size())
    {
        const CAIndexPath2E path = m_vSlotPaths[slot];
        m_pTableViewDelegate->didDeselectRow(this, path.section, path.row);
    }
}

void CATableView::sectionPinExtents(unsigned int section, float& header, float& footer)
{
    // Sections beyond the stored heights pin with zero header and footer extents.
    header = section < m_vSectionHeaderHeights.size() ? static_cast<float>(m_vSectionHeaderHeights[section]) : 0.0f;
    footer = section < m_vSectionFooterHeights.size() ? static_cast<float>(m_vSectionFooterHeights[section]) : 0.0f;
}

} // namespace CAKit

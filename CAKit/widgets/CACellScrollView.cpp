/*
 * Shows a long run of cells in slots whose rectangles are stored in order along one axis, and only
 * builds cells for slots that meet a load area around the visible band. Each frame, update
 * recycles cells and separator lines that left that area, asks the data source for cells for slots
 * entering it, then pins section headers and footers to the visible edges. Recycled cells wait in
 * reuse queues keyed by reuse identifier until dequeueCell hands them out again. clearCells bumps
 * m_uReloadCount, so loading and touch handling can tell that a callback reloaded the view and
 * stop using old slot numbers. A slow touch highlights the cell under it after a short delay, and
 * its end selects or deselects slots in single or multiple mode.
 */
#include "CAKit/widgets/CACellScrollView.h"

#include <algorithm>
#include <cmath>

#include "CAKit/basics/CAKeepAlive.h"
#include "CAKit/drawing/CATouch.h"
#include "CAKit/drawing/CAViewAnimation.h"

namespace CAKit {

namespace {

// Share of the view's height the load area reaches past each edge.
const float kLoadMargin = 0.1f;
// A touch reaching the view while the content moves this fast (points a
// frame) only stops it.
const float kTapSpeedLimit = 1.0f;
// The highlight shows this long after the touch reached the view.
const float kHighlightDelay = 0.05f;

// Leading edge along the slot axis: top for a vertical run, left otherwise.
float nearEdge(const DRect& rect, bool vertical)
{
    return vertical ? rect.getMinY() : rect.getMinX();
}

// Trailing edge along the slot axis: bottom for a vertical run, right otherwise.
float farEdge(const DRect& rect, bool vertical)
{
    return vertical ? rect.getMaxY() : rect.getMaxX();
}

// Index of the first rectangle of a run ordered along the axis whose far
// edge reaches `from`.
unsigned long firstReaching(const std::vector<DRect>& rects, unsigned long count, float from, bool vertical)
{
    unsigned long low = 0;
    unsigned long high = count;
    // Lower-bound search; it relies on far edges growing along the run. Far edges 10, 20, 30 and
    // from 15: mid 1 (20 is not below 15) sets high 1, mid 0 (10 is below) sets low 1, so index 1.
    // A from past every far edge gives count.
    while (low < high)
    {
        const unsigned long mid = low + (high - low) / 2;
        if (farEdge(rects[mid], vertical) < from)
        {
            low = mid + 1;
        }
        else
        {
            high = mid;
        }
    }
    return low;
}

} // namespace

// Vertical slots, lines only beside shown cells, grey lines, pinned headers and footers, and
// selection off.
CACellScrollView::CACellScrollView()
    : m_uLoadableSlots(0)
    , m_bVerticalSlots(true)
    , m_bSeparatorNeedsCell(true)
    , m_obSeparatorColor(makeColorRGBA8(166, 166, 166, 255))
    , m_bSectionHeaderPinned(true)
    , m_bSectionFooterPinned(true)
    , m_bAllowsSelection(false)
    , m_bAllowsMultipleSelection(false)
    , m_pHighlightedCell(nullptr)
    , m_uReloadCount(0)
{
}

CACellScrollView::~CACellScrollView()
{
    // Each shown line holds the retain taken in placeSeparator; it is given back here before the
    // containers are emptied.
    for (auto& entry : m_mShownSeparators)
    {
        entry.second->release();
    }
    m_mShownSeparators.clear();
    m_lFreeSeparators.clear();
    m_vShownCells.clear();
    m_mReuseQueues.clear();
    m_vSectionHeaderViews.clear();
    m_vSectionFooterViews.clear();
}

// ---------------------------------------------------------------------------
// Areas

DRect CACellScrollView::getVisibleArea()
{
    return DRect(getContentOffset(), getContentSize());
}

DRect CACellScrollView::getLoadArea()
{
    const DPoint offset = getContentOffset();
    const DExtent& size = getContentSize();
    // Widens the visible band by 10 % of the height above and below, so cells load a little before
    // they scroll in and stay a little after. Offset y 200 and height 500 give y 150 and height
    // 600. The margin is along y only.
    return DRect(offset.x, offset.y - kLoadMargin * size.height, size.width, (1.0f + 2.0f * kLoadMargin) * size.height);
}

unsigned long CACellScrollView::firstSlotReaching(float from) const
{
    // Searches only the first m_uLoadableSlots rectangles.
    return firstReaching(m_vSlotRects, m_uLoadableSlots, from, m_bVerticalSlots);
}

// ---------------------------------------------------------------------------
// Per-frame steps

void CACellScrollView::update(float dt)
{
    // The base update runs first, so the steps below see this frame's offset.
    CAScrollView::update(dt);
    if (m_pContainer == nullptr)
    {
        return;
    }
    // keep lasts across all three steps, which call out to the data source and delegates.
    CAKeepAlive keep(this);
    // Recycling comes before loading, so cells leaving the area are already queued when slots
    // entering it ask for cells.
    recycleInvisibleCells();
    loadVisibleCells();
    pinSectionViews();
}

void CACellScrollView::recycleInvisibleCells()
{
    if (m_vShownCells.empty() && m_mShownSeparators.empty())
    {
        return;
    }
    const DRect area = getLoadArea();
    // i moves on only past a kept cell: recycleCell erases the cell from m_vShownCells, so the
    // next one lands at index i.
    for (unsigned long i = 0; i < m_vShownCells.size();)
    {
        CAReusableCell* cell = m_vShownCells.at(i);
        if (cell->getFrame().intersectsRect(area))
        {
            ++i;
            continue;
        }
        recycleCell(cell);
    }
    // Slots are collected first because recycleSeparator erases from the map being walked; a line
    // whose slot no longer exists leaves too.
    std::vector<unsigned int> leaving;
    for (const auto& entry : m_mShownSeparators)
    {
        const unsigned int slot = entry.first;
        if (slot >= m_vSlotRects.size() || !m_vSlotRects[slot].intersectsRect(area))
        {
            leaving.push_back(slot);
        }
    }
    for (unsigned int slot : leaving)
    {
        recycleSeparator(slot);
    }
}

void CACellScrollView::loadVisibleCells()
{
    if (m_pContainer == nullptr || m_uLoadableSlots == 0 || !hasCellSource())
    {
        return;
    }
    CAKeepAlive keep(this);
    const DRect area = getLoadArea();
    const float to = farEdge(area, m_bVerticalSlots);
    // Starts at the first slot that reaches the area's near edge, and the break below ends the
    // walk at the first slot starting past its far edge.
    for (unsigned long i = firstSlotReaching(nearEdge(area, m_bVerticalSlots)); i < m_uLoadableSlots; ++i)
    {
        // A copy rather than a reference, because loadSlot calls out and a reload there refills
        // m_vSlotRects.
        const DRect rect = m_vSlotRects[i];
        if (nearEdge(rect, m_bVerticalSlots) > to)
        {
            break;
        }
        // Slots that already show a cell, or that meet the band's range but not the area, are
        // skipped.
        if (m_vSlotCells[i] != nullptr || !rect.intersectsRect(area))
        {
            continue;
        }
        // The source is checked again each time because a callback may drop it; a false from
        // loadSlot means the slot arrays now belong to a reload, so the pass ends.
        if (!hasCellSource() || !loadSlot(static_cast<unsigned int>(i)))
        {
            return;
        }
    }
}

bool CACellScrollView::loadSlot(unsigned int slot)
{
    // requestCell and showCell call out to the source and delegates; a changed m_uReloadCount
    // means slot is no longer an index into the same layout.
    const unsigned long generation = m_uReloadCount;
    bool shown = false;
    // A cellless slot asks for no cell but may still get its line when lines do not need cells.
    if (!m_vSlotCellless[slot])
    {
        CAReusableCell* cell = requestCell(slot, m_vSlotRects[slot].size);
        if (generation != m_uReloadCount)
        {
            return false;
        }
        // A null cell leaves the slot empty; the next frame asks for it again, since m_vSlotCells
        // stays null.
        if (cell != nullptr)
        {
            showCell(slot, cell);
            if (generation != m_uReloadCount)
            {
                return false;
            }
            shown = true;
        }
    }
    if (!m_vSeparatorRects.empty() && (shown || !m_bSeparatorNeedsCell))
    {
        placeSeparator(slot);
    }
    return true;
}

unsigned int CACellScrollView::appendSlot(const DRect& rect)
{
    // The three slot arrays grow together and every slot stays loadable; separator rectangles are
    // not added.
    m_vSlotRects.push_back(rect);
    m_vSlotCellless.push_back(0);
    m_vSlotCells.push_back(nullptr);
    m_uLoadableSlots = m_vSlotRects.size();
    return static_cast<unsigned int>(m_vSlotRects.size() - 1);
}

void CACellScrollView::pinSectionViews()
{
    if (m_vSectionRects.empty() || (!m_bSectionHeaderPinned && !m_bSectionFooterPinned))
    {
        return;
    }
    const DRect visible = getVisibleArea();
    const unsigned long count = m_vSectionRects.size();
    // Sections are searched along y whatever the slot axis is.
    for (unsigned long s = firstReaching(m_vSectionRects, count, visible.getMinY(), true); s < count; ++s)
    {
        const DRect& section = m_vSectionRects[s];
        if (section.getMinY() > visible.getMaxY())
        {
            break;
        }
        if (!section.intersectsRect(visible))
        {
            continue;
        }
        CAView* header = s < m_vSectionHeaderViews.size() ? m_vSectionHeaderViews.at(s) : nullptr;
        CAView* footer = s < m_vSectionFooterViews.size() ? m_vSectionFooterViews.at(s) : nullptr;
        if (header == nullptr && footer == nullptr)
        {
            continue;
        }
        float h = 0.0f;
        float f = 0.0f;
        sectionPinExtents(static_cast<unsigned int>(s), h, f);
        if (header != nullptr && m_bSectionHeaderPinned)
        {
            // The header follows the visible top but stays inside its section, leaving room for
            // the header and footer at the section's end. Section 100 to 400, visible top 350,
            // header 40 and footer 30: max gives 350, min with 400 - 70 gives 330.
            float y = std::max(visible.getMinY(), section.getMinY());
            y = std::min(y, section.getMaxY() - h - f);
            const DPoint origin(visible.getMinX(), y);
            // The origin is set only when it differs.
            if (!header->getFrameOrigin().equals(origin))
            {
                header->setFrameOrigin(origin);
            }
        }
        if (footer != nullptr && m_bSectionFooterPinned)
        {
            // The footer sits at the lower of the visible bottom and the section's end, but never
            // above the room the header takes. Section 100 to 400, visible bottom 300, footer 30:
            // 270, and max with 140 keeps 270.
            float y = std::min(visible.getMaxY(), section.getMaxY()) - f;
            y = std::max(y, section.getMinY() + h);
            const DPoint origin(0.0f, y);
            if (!footer->getFrameOrigin().equals(origin))
            {
                footer->setFrameOrigin(origin);
            }
        }
    }
}

void CACellScrollView::sectionPinExtents(unsigned int section, float& header, float& footer)
{
    CAView* h = section < m_vSectionHeaderViews.size() ? m_vSectionHeaderViews.at(section) : nullptr;
    CAView* f = section < m_vSectionFooterViews.size() ? m_vSectionFooterViews.at(section) : nullptr;
    // A missing view counts as height 0.
    header = h ? h->getFrame().size.height : 0.0f;
    footer = f ? f->getFrame().size.height : 0.0f;
}

// ---------------------------------------------------------------------------
// Cells and lines

void CACellScrollView::showCell(unsigned int slot, CAReusableCell* cell)
{
    // The retain keeps the cell alive while detachCell takes it out of a queue or another slot,
    // which may drop their hold on it.
    cell->retain();
    detachCell(cell);
    placeCell(cell, slot);
    cell->m_uSlot = slot;
    m_pContainer->insertSubview(cell, 0);
    // A new cell picks up the container's alpha.
    cell->updateDisplayedAlpha(m_pContainer->getDisplayedAlpha());
    cell->setFrame(m_vSlotRects[slot]);
    m_vSlotCells[slot] = cell;
    m_vShownCells.pushBack(cell);
    // A slot kept in the selection set shows as selected again when its cell comes back.
    if (isSlotSelected(slot))
    {
        cell->setControlState(CAControlStateSelected);
    }
    cell->release();
    // cellWillDisplay runs last, once the cell is fully placed, since it may reload the view;
    // loadSlot checks the counter after.
    cellWillDisplay(cell, slot);
}

void CACellScrollView::detachCell(CAReusableCell* cell)
{
    // A data source may hand back a cell it kept from before: one that
    // waits in a queue or shows another slot. It leaves that place first,
    // so no queue or slot keeps a second claim on it.
    if (cell->m_bQueued)
    {
        cell->m_bQueued = false;
        // The queue of its own identifier is tried first; every queue is searched only when the
        // cell is not there.
        auto own = m_mReuseQueues.find(cell->getReuseIdentifier());
        if (own != m_mReuseQueues.end() && own->second.contains(cell))
        {
            own->second.eraseObject(cell);
        }
        else
        {
            for (auto& queue : m_mReuseQueues)
            {
                if (queue.second.contains(cell))
                {
                    queue.second.eraseObject(cell);
                    break;
                }
            }
        }
    }
    // Only a cell in the shown list is detached, and its slot entry is cleared only if it still
    // points to this cell.
    if (cell->m_uSlot != CAReusableCell::kNoSlot && m_vShownCells.contains(cell))
    {
        if (cell->m_uSlot < m_vSlotCells.size() && m_vSlotCells[cell->m_uSlot] == cell)
        {
            m_vSlotCells[cell->m_uSlot] = nullptr;
        }
        if (cell == m_pHighlightedCell)
        {
            forgetHighlightedCell();
        }
        cell->m_uSlot = CAReusableCell::kNoSlot;
        m_vShownCells.eraseObject(cell);
    }
}

void CACellScrollView::placeSeparator(unsigned int slot)
{
    // Slots without a separator rectangle, or already showing a line, are left alone.
    if (slot >= m_vSeparatorRects.size() || m_mShownSeparators.count(slot) != 0)
    {
        return;
    }
    const DRect& rect = m_vSeparatorRects[slot];
    // A free line is reused when front gives one, else a new one is made in the current colour;
    // either way the map holds one retain, given back in recycleSeparator.
    CAView* line = m_lFreeSeparators.front();
    if (line != nullptr)
    {
        line->retain();
        m_lFreeSeparators.popFront();
    }
    else
    {
        line = CAView::createWithFrameAndColor(rect, m_obSeparatorColor);
        line->retain();
    }
    m_mShownSeparators[slot] = line;
    m_pContainer->insertSubview(line, 1);
    line->setFrame(rect);
}

void CACellScrollView::recycleCell(CAReusableCell* cell)
{
    // The retain keeps the cell alive while it leaves its superview and the shown list; the queue
    // takes it first.
    cell->retain();
    if (cell == m_pHighlightedCell)
    {
        forgetHighlightedCell();
    }
    enqueueCell(cell);
    cell->removeFromSuperview();
    cell->resetCell();
    // The selected and highlighted states were the view's doing for the slot
    // the cell leaves; it comes back for another one without them (a
    // disabled cell stays so: that is the app's).
    const CAControlState state = cell->getControlState();
    if (state == CAControlStateSelected || state == CAControlStateHighlighted)
    {
        cell->setControlState(CAControlStateNormal);
    }
    const unsigned int slot = cell->m_uSlot;
    if (slot < m_vSlotCells.size() && m_vSlotCells[slot] == cell)
    {
        m_vSlotCells[slot] = nullptr;
    }
    cell->m_uSlot = CAReusableCell::kNoSlot;
    m_vShownCells.eraseObject(cell);
    cell->release();
}

void CACellScrollView::recycleSeparator(unsigned int slot)
{
    auto it = m_mShownSeparators.find(slot);
    if (it == m_mShownSeparators.end())
    {
        return;
    }
    CAView* line = it->second;
    m_mShownSeparators.erase(it);
    // The line goes into the free list before the map's retain is released.
    m_lFreeSeparators.pushBack(line);
    line->removeFromSuperview();
    line->release();
}

void CACellScrollView::enqueueCell(CAReusableCell* cell)
{
    // One queue per identifier, made on first use; m_bQueued tells detachCell to look in the
    // queues.
    m_mReuseQueues[cell->getReuseIdentifier()].pushBack(cell);
    cell->m_bQueued = true;
}

CAReusableCell* CACellScrollView::dequeueCell(const char* reuseIdentifier)
{
    if (reuseIdentifier == nullptr)
    {
        return nullptr;
    }
    auto it = m_mReuseQueues.find(reuseIdentifier);
    if (it == m_mReuseQueues.end() || it->second.empty())
    {
        return nullptr;
    }
    // Takes the most recently queued cell. retain and autorelease come before popBack, so the cell
    // outlives leaving the queue and the caller gets it pending release.
    CAReusableCell* cell = it->second.back();
    cell->retain();
    cell->autorelease();
    it->second.popBack();
    cell->m_bQueued = false;
    return cell;
}

CAReusableCell* CACellScrollView::shownCell(unsigned int slot)
{
    return slot < m_vSlotCells.size() ? m_vSlotCells[slot] : nullptr;
}

void CACellScrollView::setSectionViews(unsigned int section, CAView* header, CAView* footer)
{
    // Both lists are padded with nulls up to section, so any section can be set in any order.
    while (m_vSectionHeaderViews.size() <= section)
    {
        m_vSectionHeaderViews.pushBack(nullptr);
    }
    while (m_vSectionFooterViews.size() <= section)
    {
        m_vSectionFooterViews.pushBack(nullptr);
    }
    m_vSectionHeaderViews.replace(section, header);
    m_vSectionFooterViews.replace(section, footer);
}

// ---------------------------------------------------------------------------
// Reload

void CACellScrollView::clearCells()
{
    // The counter goes up first, so a loadSlot or touchEnded holding the old value stops.
    ++m_uReloadCount;
    forgetHighlightedCell();
    // recycleCell erases the front cell, so the loop ends; the cells wait in the queues for the
    // reload.
    while (!m_vShownCells.empty())
    {
        recycleCell(m_vShownCells.front());
    }
    std::vector<unsigned int> lines;
    for (const auto& entry : m_mShownSeparators)
    {
        lines.push_back(entry.first);
    }
    for (unsigned int slot : lines)
    {
        recycleSeparator(slot);
    }
    // Lines keep the colour they were made with; after a colour change the
    // reload shows lines of the new one.
    for (auto it = m_lFreeSeparators.begin(); it != m_lFreeSeparators.end();)
    {
        if ((*it)->getColor() != m_obSeparatorColor)
        {
            it = m_lFreeSeparators.erase(it);
        }
        else
        {
            ++it;
        }
    }
    m_sSelectedSlots.clear();
    resetSlots(0, false);
    m_vSectionRects.clear();
    m_vSectionHeaderViews.clear();
    m_vSectionFooterViews.clear();
}

void CACellScrollView::resetSlots(unsigned long count, bool separators)
{
    // count empty slots, all loadable; separator rectangles only when separators is true.
    m_vSlotRects.assign(count, DRect());
    m_vSeparatorRects.assign(separators ? count : 0, DRect());
    m_vSlotCellless.assign(count, 0);
    m_vSlotCells.assign(count, nullptr);
    m_uLoadableSlots = count;
}

// ---------------------------------------------------------------------------
// Entering and leaving the screen

void CACellScrollView::didEnter()
{
    CAScrollView::didEnter();
    // The deferred reload is set up only while there are no slots.
    if (!m_vSlotRects.empty())
    {
        return;
    }
    // Named after the view, so that leaving the screen can drop it: the
    // block holds the view, and its end would reach a data source that may
    // be gone with its screen.
    CAViewAnimation::beginAnimations(getObjectIdText(), nullptr);
    CAViewAnimation::setAnimationDuration(0.0f);
    CAViewAnimation::setAnimationDidStopSelector(this, callfunc_selector(CACellScrollView::reloadIfEmpty));
    CAViewAnimation::commitAnimations();
}

void CACellScrollView::willExit()
{
    CAScrollView::willExit();
    // cancelPendingHighlight removes every block named after the view, which also drops a reload
    // still pending from didEnter.
    forgetHighlightedCell();
}

void CACellScrollView::reloadIfEmpty()
{
    if (m_vSlotRects.empty())
    {
        CAKeepAlive keep(this);
        reloadFromSource();
    }
}

// ---------------------------------------------------------------------------
// Selection

void CACellScrollView::cancelPendingHighlight()
{
    CAViewAnimation::removeAnimations(getObjectIdText());
}

void CACellScrollView::forgetHighlightedCell()
{
    cancelPendingHighlight();
    if (m_pHighlightedCell != nullptr)
    {
        CAReusableCell* cell = m_pHighlightedCell;
        // The pointer is cleared before the state changes; only a cell still Highlighted returns
        // to Normal, so selected and disabled cells keep their state.
        m_pHighlightedCell = nullptr;
        if (cell->getControlState() == CAControlStateHighlighted)
        {
            cell->setControlState(CAControlStateNormal);
        }
    }
}

void CACellScrollView::deselectAll()
{
    // Only shown cells need their state reset; other slots just leave the set.
    for (unsigned int slot : m_sSelectedSlots)
    {
        if (CAReusableCell* cell = shownCell(slot))
        {
            cell->setControlState(CAControlStateNormal);
        }
    }
    m_sSelectedSlots.clear();
}

void CACellScrollView::setAllowsSelection(bool allows)
{
    m_bAllowsSelection = allows;
    // Turning selection on clears any earlier selection; turning it off keeps it.
    if (allows)
    {
        deselectAll();
    }
}

void CACellScrollView::setAllowsMultipleSelection(bool allows)
{
    m_bAllowsMultipleSelection = allows;
    // Any change of mode clears the selection.
    deselectAll();
}

CAReusableCell* CACellScrollView::cellUnderTouch(CATouch* touch)
{
    const DPoint point = m_pContainer->convertTouchToViewSpace(touch);
    CAReusableCell* found = nullptr;
    for (CAReusableCell* cell : m_vShownCells)
    {
        if (!cell->isVisible() || !cell->getFrame().containsPoint(point))
        {
            continue;
        }
        // Among visible shown cells containing the point, the lowest slot wins, whatever order the
        // shown list holds them in.
        if (found == nullptr || cell->m_uSlot < found->m_uSlot)
        {
            found = cell;
        }
    }
    return found;
}

bool CACellScrollView::touchBegan(CATouch* touch, CAEvent* event)
{
    // The speed the content had before this touch stops it.
    const DPoint speed = getSpeed();
    CAKeepAlive keep(this);
    if (!CAScrollView::touchBegan(touch, event))
    {
        return false;
    }
    if (!m_bAllowsSelection || m_pContainer == nullptr)
    {
        return true;
    }
    // A touch while the content moves at 1 point a frame or faster, or while it is out of bounds,
    // only stops it. A speed of (0.6, 0.8) gives exactly 1 and no highlight.
    if (std::sqrt(speed.x * speed.x + speed.y * speed.y) >= kTapSpeedLimit || isContentOutOfBounds())
    {
        return true;
    }
    CAReusableCell* cell = cellUnderTouch(touch);
    if (cell == nullptr || cell->getControlState() == CAControlStateDisabled)
    {
        return true;
    }
    if (m_pHighlightedCell != nullptr && m_pHighlightedCell != cell)
    {
        forgetHighlightedCell();
    }
    // A block still waiting for an earlier touch would light its cell late.
    cancelPendingHighlight();
    // An already selected cell gets no highlight but is still tracked, so the touch's end can act
    // on it.
    m_pHighlightedCell = cell;
    if (cell->getControlState() != CAControlStateSelected)
    {
        // The highlight comes from a named block ending after 0.05 s; a move before then cancels
        // it, so dragging never flashes a cell.
        CAViewAnimation::beginAnimations(getObjectIdText(), nullptr);
        CAViewAnimation::setAnimationDuration(kHighlightDelay);
        CAViewAnimation::setAnimationDidStopSelector(cell, callfunc_selector(CAControl::setControlStateHighlighted));
        CAViewAnimation::commitAnimations();
    }
    return true;
}

void CACellScrollView::touchMoved(CATouch* touch, CAEvent* event)
{
    // Whether the view tracks the touch is read before the base call, since it may change
    // m_vTouches; any move of a tracked touch ends the tap.
    const bool tracked = touch != nullptr && m_vTouches.contains(touch);
    CAKeepAlive keep(this);
    CAScrollView::touchMoved(touch, event);
    if (tracked && m_pHighlightedCell != nullptr)
    {
        forgetHighlightedCell();
    }
}

void CACellScrollView::touchCancelled(CATouch* touch, CAEvent* event)
{
    const bool tracked = touch != nullptr && m_vTouches.contains(touch);
    CAKeepAlive keep(this);
    CAScrollView::touchCancelled(touch, event);
    if (tracked && m_pHighlightedCell != nullptr)
    {
        forgetHighlightedCell();
    }
}

void CACellScrollView::touchEnded(CATouch* touch, CAEvent* event)
{
    const bool tracked = touch != nullptr && m_vTouches.contains(touch);
    CAKeepAlive keep(this);
    // The scroll view's notifications come first; a delegate that reloads
    // the view there also forgets the highlighted cell.
    CAScrollView::touchEnded(touch, event);
    if (!tracked || m_pHighlightedCell == nullptr)
    {
        return;
    }
    cancelPendingHighlight();
    unsigned int tapped = m_pHighlightedCell->m_uSlot;
    unsigned int deselected = CAReusableCell::kNoSlot;
    m_pHighlightedCell = nullptr;
    // No slot means the cell was recycled or detached since the touch went down.
    if (tapped == CAReusableCell::kNoSlot)
    {
        return;
    }
    // In multiple mode a tap on a selected slot only deselects it. In single mode with slot 2
    // selected, a tap on 5 deselects 2 and selects 5; a tap on 2 itself deselects 2, then selects
    // it again.
    if (isSlotSelected(tapped) && m_bAllowsMultipleSelection)
    {
        deselected = tapped;
        tapped = CAReusableCell::kNoSlot;
        m_sSelectedSlots.erase(deselected);
    }
    else
    {
        if (!m_sSelectedSlots.empty() && !m_bAllowsMultipleSelection)
        {
            deselected = *m_sSelectedSlots.begin();
            m_sSelectedSlots.clear();
        }
        m_sSelectedSlots.insert(tapped);
    }

    const unsigned long generation = m_uReloadCount;
    if (deselected != CAReusableCell::kNoSlot)
    {
        if (CAReusableCell* cell = shownCell(deselected))
        {
            cell->setControlState(CAControlStateNormal);
        }
        notifyDeselect(deselected);
    }
    // A delegate that reloaded the view on the deselection has dropped the
    // selection with the old slots: there is nothing left to select.
    if (tapped != CAReusableCell::kNoSlot && generation == m_uReloadCount)
    {
        if (CAReusableCell* cell = shownCell(tapped))
        {
            cell->setControlState(CAControlStateSelected);
        }
        notifySelect(tapped);
    }
}

void CACellScrollView::mouseMoved(CATouch* touch, CAEvent* event)
{
    (void)event;
    if (!m_bAllowsSelection || m_pContainer == nullptr)
    {
        return;
    }
    CAReusableCell* cell = cellUnderTouch(touch);
    // Empty space and disabled cells leave the current hover highlight as it is.
    if (cell == nullptr || cell->getControlState() == CAControlStateDisabled)
    {
        return;
    }
    if (m_pHighlightedCell != nullptr)
    {
        // Hovering highlights at once; the cell hovered before returns to Selected or Normal by
        // the selection set.
        m_pHighlightedCell->setControlState(isSlotSelected(m_pHighlightedCell->m_uSlot) ? CAControlStateSelected
                                                                                         : CAControlStateNormal);
    }
    m_pHighlightedCell = cell;
    cell->setControlState(CAControlStateHighlighted);
}

void CACellScrollView::mouseMovedOutside(CATouch* touch, CAEvent* event)
{
    (void)touch;
    (void)event;
    if (m_pHighlightedCell == nullptr)
    {
        return;
    }
    CAReusableCell* cell = m_pHighlightedCell;
    m_pHighlightedCell = nullptr;
    // The hovered cell returns to the look its selection gives it.
    cell->setControlState(isSlotSelected(cell->m_uSlot) ? CAControlStateSelected : CAControlStateNormal);
}

// ---------------------------------------------------------------------------
// Scroll view options

void CACellScrollView::setShowsScrollIndicators(bool show)
{
    m_bShowsScrollIndicators = show;
    // Only the vertical indicator follows show.
    setShowsVerticalScrollIndicator(show);
}

void CACellScrollView::setMouseScrollMode(bool on)
{
    CAScrollView::setMouseScrollMode(on);
    // Mouse-move events stay enabled with the mode on or off, which the hover highlight needs.
    setMouseMovedEnabled(true);
}

} // namespace CAKit

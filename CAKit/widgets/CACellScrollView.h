#ifndef CAKIT_WIDGETS_CACELLSCROLLVIEW_H
#define CAKIT_WIDGETS_CACELLSCROLLVIEW_H

#include <map>
#include <set>
#include <string>
#include <vector>

#include "CAKit/basics/CAColor.h"
#include "CAKit/basics/CAGeometry.h"
#include "CAKit/basics/CAList.h"
#include "CAKit/basics/CAVector.h"
#include "CAKit/widgets/CAReusableCell.h"
#include "CAKit/widgets/CAScrollView.h"

namespace CAKit {

// The machinery that tables, lists and collections share: a scroll view
// whose content is a run of slots (a table's rows, a list's cells, a
// collection's items, in their index order, which is also their order along
// the scrolling axis) laid out once per reload, of which only the ones near
// the visible area have a cell.
//
// Reuse. The load area is the visible area grown by 10 % of the view's
// height above and below (also in a horizontal list). Each update step,
// after the scroll view's own:
//   1. recycle: every shown cell whose frame no longer meets the load area
//      goes to the reuse queue of its identifier, leaves the content view
//      and is reset (resetCell); a separator line whose slot no longer
//      meets the load area goes to the free lines;
//   2. load: the slots that meet the load area and have no cell, in slot
//      order, are asked for one; a returned cell is placed, shown and
//      announced (willDisplay), then its separator line is placed;
//   3. pin: the section header and footer views of the sections that meet
//      the visible area follow it.
// The first slot meeting the load area is found by a binary search over the
// slot rectangles, and only the slots inside it are walked; likewise for
// the sections. Queues hand back the cell queued last (last in, first out).
//
// Selection. Only while allows selection is on. A touch that reaches the
// view while the content still moves (1 point a frame or more) or is pulled
// past an edge only stops it. Otherwise the first visible shown cell under
// the touch, in slot order, unless Disabled, becomes the highlighted cell
// and shows Highlighted 0.05 s later (a view-animation block named after
// the view's object id). A move or a cancel forgets it; a lift selects its
// slot: in single selection the old slot is deselected first, in multiple
// selection a tap on a selected slot only deselects it. The scroll view's
// own notifications (scrollViewDidTap, scrollViewDidEndDragging) come
// before the selection's. Every reload clears the selection.
//
// The view keeps the app's data source and delegate out of every step once
// they are gone (a screen clears them as it leaves while the view may still
// be moving), and keeps itself alive through each call into them.
class CACellScrollView : public CAScrollView
{
public:
    CACellScrollView();
    virtual ~CACellScrollView();

    // CAObject: the scroll view's step, then recycle, load and pin.
    virtual void update(float dt) override;
    // CAResponder: selection by taps and mouse hover.
    virtual bool touchBegan(CATouch* touch, CAEvent* event) override;
    virtual void touchMoved(CATouch* touch, CAEvent* event) override;
    virtual void touchEnded(CATouch* touch, CAEvent* event) override;
    virtual void touchCancelled(CATouch* touch, CAEvent* event) override;
    virtual void mouseMoved(CATouch* touch, CAEvent* event) override;
    virtual void mouseMovedOutside(CATouch* touch, CAEvent* event) override;
    // CAView: a view entering the screen before its first reload reloads
    // itself one frame later; leaving it drops that pending reload and a
    // pending highlight.
    virtual void didEnter() override;
    virtual void willExit() override;
    // CAScrollView: only the vertical indicator follows the switch.
    virtual void setShowsScrollIndicators(bool show) override;
    // The scroll view's, then mouse-moved events on whatever the argument.
    virtual void setMouseScrollMode(bool on) override;
    virtual float maxSpeedForFrame(float dt) override { return dt * 7680.0f; }
    virtual float maxSpeedLimitForFrame(float dt) override { return 2.0f * maxSpeedForFrame(dt); }
    virtual float decelerationForFrame(float dt) override { return dt * 1.8f; }

    // Turning selection on deselects every selected slot (its shown cell
    // returns to Normal; no delegate calls); turning it off keeps them.
    virtual void setAllowsSelection(bool allows);
    // Stores the flag and deselects every selected slot the same way.
    virtual void setAllowsMultipleSelection(bool allows);
    virtual bool isAllowsSelection() { return m_bAllowsSelection; }
    virtual bool isAllowsMultipleSelection() { return m_bAllowsMultipleSelection; }

    // The load area: the visible area grown by 10 % of the view's height
    // above and below.
    DRect getLoadArea();
    // The visible area: the content offset and the view's size.
    DRect getVisibleArea();

protected:
    // The subclass's answers and announcements. Each runs only while the
    // subclass has its data source (hasCellSource).
    virtual bool hasCellSource() = 0;
    // Asks the data source for the cell of a slot (null: none this time;
    // it is asked again at the next step).
    virtual CAReusableCell* requestCell(unsigned int slot, const DExtent& size) = 0;
    // Records the slot's index path in the cell.
    virtual void placeCell(CAReusableCell* cell, unsigned int slot) = 0;
    // Tells the data source the cell is about to show.
    virtual void cellWillDisplay(CAReusableCell* cell, unsigned int slot) = 0;
    // Tell the delegate.
    virtual void notifySelect(unsigned int slot) = 0;
    virtual void notifyDeselect(unsigned int slot) = 0;
    // Rebuilds from the data source (the reload of a view that entered
    // empty).
    virtual void reloadFromSource() = 0;
    // The header and footer heights the pinning of a section works with.
    virtual void sectionPinExtents(unsigned int section, float& header, float& footer);

    // Reload steps.
    // Every shown cell goes to its reuse queue, every shown line to the free
    // lines (lines of an older colour are let go), the selection, the
    // highlighted cell and its pending block, the slots, the sections and
    // their views are dropped; the reload count grows by one.
    void clearCells();
    // Room for count slots (rectangles filled by the caller), of which the
    // first loadable may get cells; separators: whether lines follow the
    // slots.
    void resetSlots(unsigned long count, bool separators);
    // A slot added at the end of the run (its place, loadable, no line),
    // for layouts that learn their slot count as they go; its index.
    unsigned int appendSlot(const DRect& rect);
    // Asks for the cell of a slot without one and shows what comes back,
    // then places its line; false when the data source reloaded the view
    // meanwhile (the caller's walk is over).
    bool loadSlot(unsigned int slot);
    // The recycle, load and pin steps.
    void recycleInvisibleCells();
    void loadVisibleCells();
    void pinSectionViews();

    // Reuse queues.
    // The cell queued last under the identifier, out of its queue and
    // autoreleased; null for a null identifier or an empty queue.
    CAReusableCell* dequeueCell(const char* reuseIdentifier);
    void enqueueCell(CAReusableCell* cell);

    // The cell shown for a slot, or null.
    CAReusableCell* shownCell(unsigned int slot);
    bool isSlotSelected(unsigned int slot) const { return m_sSelectedSlots.count(slot) != 0; }
    // A section's header or footer view, recorded for pinning (retained).
    void setSectionViews(unsigned int section, CAView* header, CAView* footer);

    // The slots' places, in slot order; their extents along the scrolling
    // axis never decrease. Slots marked cell-less take no cell (only their
    // separator line follows them).
    std::vector<DRect> m_vSlotRects;
    std::vector<DRect> m_vSeparatorRects;
    std::vector<unsigned char> m_vSlotCellless;
    std::vector<CAReusableCell*> m_vSlotCells;
    unsigned long m_uLoadableSlots;
    // Along y (tables, collections, vertical lists) or x (horizontal lists).
    bool m_bVerticalSlots;
    // A slot's line follows only a returned cell (tables), or follows the
    // slot whatever the data source answered (lists).
    bool m_bSeparatorNeedsCell;
    CAColorRGBA8 m_obSeparatorColor;

    // Sections (tables, collections): their rectangles from the top of the
    // header slot to the bottom of the footer slot, in order.
    std::vector<DRect> m_vSectionRects;
    CAVector<CAView*> m_vSectionHeaderViews;
    CAVector<CAView*> m_vSectionFooterViews;
    bool m_bSectionHeaderPinned;
    bool m_bSectionFooterPinned;

    bool m_bAllowsSelection;
    bool m_bAllowsMultipleSelection;
    // Ordered as the index paths are.
    std::set<unsigned int> m_sSelectedSlots;
    CAReusableCell* m_pHighlightedCell;

    // Retains every shown cell, in the order they were shown.
    CAVector<CAReusableCell*> m_vShownCells;
    std::map<std::string, CAVector<CAReusableCell*>> m_mReuseQueues;
    // Shown lines by slot (retained) and the free ones.
    std::map<unsigned int, CAView*> m_mShownSeparators;
    CAList<CAView*> m_lFreeSeparators;

    // Grows at every reload: a step that calls out can tell whether the
    // call reloaded the view under it.
    unsigned long m_uReloadCount;

private:
    // The first slot whose far edge along the axis reaches `from`.
    unsigned long firstSlotReaching(float from) const;
    // The cell of a slot comes to the screen.
    void showCell(unsigned int slot, CAReusableCell* cell);
    void placeSeparator(unsigned int slot);
    void recycleCell(CAReusableCell* cell);
    void recycleSeparator(unsigned int slot);
    // Takes the cell out of its reuse queue or its old slot.
    void detachCell(CAReusableCell* cell);
    // The first visible shown cell, in slot order, whose frame holds the
    // touch point.
    CAReusableCell* cellUnderTouch(CATouch* touch);
    void forgetHighlightedCell();
    void deselectAll();
    // The end of the one-frame block of didEnter.
    void reloadIfEmpty();
    // The end of the highlight block (its target is the cell).
    void cancelPendingHighlight();
};

} // namespace CAKit

#endif // CAKIT_WIDGETS_CACELLSCROLLVIEW_H

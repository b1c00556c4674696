#ifndef CAKIT_WIDGETS_CAREUSABLECELL_H
#define CAKIT_WIDGETS_CAREUSABLECELL_H

#include <string>

#include "CAKit/basics/CAGeometry.h"
#include "CAKit/widgets/CAControl.h"

namespace CAKit {

class CACellScrollView;

// What the cells of tables, lists and collections share: a content view
// that holds the cell's subviews, a background view behind them whose
// colour shows the control state, a reuse identifier, and the two switches
// "state look enabled" (a state change restyles the cell) and "selectable"
// (when off, the Selected state is stored and shown as Normal).
//
// A cell does not handle touches itself: the view that shows it does, and
// drives its control state. Touches the cell does not take go on to that
// view. The cell clips its subviews and is see-through ((255, 255, 255, 0)).
//
// App cells override the look operations and prepareForReuse to restyle
// their own subviews; the looks here only colour the background view:
//   Normal       (255, 255, 255, 255)
//   Highlighted  ( 50, 193, 255, 255)
//   Selected     ( 50, 193, 255, 255)
//   Disabled     (127, 127, 127, 255)
class CAReusableCell : public CAControl
{
public:
    // A cell that no view shows.
    static constexpr unsigned int kNoSlot = 0xFFFFFFFFu;

    CAReusableCell();
    virtual ~CAReusableCell();

    // CAView: the content view takes the cell's bounds, the background view
    // the content view's bounds.
    virtual void setContentSize(const DExtent& size) override;
    // CAControl: Selected becomes Normal when the cell is not selectable;
    // the state is stored, then (with state look enabled) its look applied.
    virtual void setControlState(const CAControlState& state) override;

    // Makes the content view and a plain background view, stores the
    // identifier and applies the normal look.
    virtual bool initWithReuseIdentifier(const std::string& reuseIdentifier);
    virtual CAView* getContentView() { return m_pContentView; }
    virtual CAView* getBackgroundView() { return m_pBackgroundView; }
    // Retains the new view and lets the old one go; the new one takes the
    // cell's bounds and lies behind everything else (z order -1). Null
    // leaves the cell without a background view.
    virtual void setBackgroundView(CAView* view);
    virtual const std::string& getReuseIdentifier() { return m_sReuseIdentifier; }
    virtual void setReuseIdentifier(const std::string& reuseIdentifier) { m_sReuseIdentifier = reuseIdentifier; }
    virtual bool isStateLookEnabled() { return m_bStateLookEnabled; }
    virtual void setStateLookEnabled(bool enabled) { m_bStateLookEnabled = enabled; }
    virtual bool isSelectable() { return m_bSelectable; }
    virtual void setSelectable(bool selectable) { m_bSelectable = selectable; }
    // The looks; each does nothing without a background view.
    virtual void applyNormalLook();
    virtual void applyHighlightedLook();
    virtual void applySelectedLook();
    virtual void applyDisabledLook();
    // Runs when the view that showed the cell takes it back for reuse.
    virtual void prepareForReuse() {}

    // Run when the cell is taken back for reuse: visible again, the normal
    // look, prepareForReuse, and the content view back to scale 1, the
    // cell's bounds and no rotation. The stored control state stays.
    void resetCell();

protected:
    // The view the background view goes into.
    virtual CAView* backgroundViewHost() { return m_pContentView; }

    CAView* m_pContentView;
    CAView* m_pBackgroundView;
    std::string m_sReuseIdentifier;
    bool m_bStateLookEnabled;
    bool m_bSelectable;

private:
    friend class CACellScrollView;

    void colorBackground(const CAColorRGBA8& color);

    // Kept by the view that shows or queues the cell: its place there, and
    // whether it waits in a reuse queue.
    unsigned int m_uSlot;
    bool m_bQueued;
};

} // namespace CAKit

#endif // CAKIT_WIDGETS_CAREUSABLECELL_H

#ifndef CAKIT_WIDGETS_CACONTROL_H
#define CAKIT_WIDGETS_CACONTROL_H

#include "CAKit/basics/CAGeometry.h"
#include "CAKit/drawing/CAView.h"

namespace CAKit {

class CAControl;

// The look a control shows. All (4) is understood only by the per-state
// setters of the button, where it stands for each of the four states.
typedef enum {
    CAControlStateNormal = 0,
    CAControlStateHighlighted = 1,
    CAControlStateDisabled = 2,
    CAControlStateSelected = 3,
    CAControlStateAll = 4,
} CAControlState;

// Index into a control's target table. Slot 1 carries no event.
typedef enum {
    CAControlEventTouchDown = 0,
    CAControlEventTouchMoved = 2,
    CAControlEventTouchMovedOutside = 3,
    CAControlEventTouchUpInside = 4,
    CAControlEventTouchUpOutside = 5,
    CAControlEventValueChanged = 6,
    CAControlEventTouchLongPress = 7,
    CAControlEventTouchCancelled = 8,
} CAControlEvents;

// Entries of the target table.
const int kCAControlEventCount = 9;

// A control target: a member function of the target object that gets the
// control and a point in the control's own coordinates. Write it as
// control_selector(MyScreen::onOkClicked).
typedef void (CAObject::*SEL_CAControl)(CAControl* control, DPoint point);
#ifndef control_selector
#define control_selector(_SELECTOR) static_cast<CAKit::SEL_CAControl>(&_SELECTOR)
#endif

// Base of every view the user operates: a control state, whether the state
// is locked, and a table of one (target, callback) per event. Targets are
// not retained; whoever registers one removes it before it goes.
//
// A control does not pass the touches it refuses on to its superview.
class CAControl : public CAView
{
public:
    CAControl();
    virtual ~CAControl();

    virtual bool init() override;

    virtual const CAControlState& getControlState();
    // Stores the state; subclasses redraw their look.
    virtual void setControlState(const CAControlState& state);
    virtual bool isStateLocked();
    // Stores the flag only; the look follows at the next setControlState.
    virtual void setStateLocked(bool locked);
    // The event's entry becomes (target, selector), replacing the one it had.
    virtual void addTarget(CAObject* target, SEL_CAControl selector, CAControlEvents event);
    // Clears the event's entry, whatever target and selector are given.
    virtual void removeTarget(CAObject* target, SEL_CAControl selector, CAControlEvents event);
    // Clears every entry of the table.
    virtual void removeAllTargets();

    void setControlStateNormal() { setControlState(CAControlStateNormal); }
    void setControlStateHighlighted() { setControlState(CAControlStateHighlighted); }
    void setControlStateSelected() { setControlState(CAControlStateSelected); }

    // The entry of an event (null when none is set or the event is out of
    // range).
    CAObject* getTarget(CAControlEvents event) const;
    SEL_CAControl getSelector(CAControlEvents event) const;

protected:
    // Calls the event's target with this control and point when the event
    // has one. The control is kept alive through the call: a target may
    // close the screen that holds it.
    void sendEvent(CAControlEvents event, const DPoint& point);

    CAControlState m_eControlState;
    bool m_bControlStateLocked;
    CAObject* m_pTarget[kCAControlEventCount];
    SEL_CAControl m_selTouch[kCAControlEventCount];
};

} // namespace CAKit

#endif // CAKIT_WIDGETS_CACONTROL_H

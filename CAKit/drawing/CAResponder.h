#ifndef CAKIT_DRAWING_CARESPONDER_H
#define CAKIT_DRAWING_CARESPONDER_H

#include <cstdint>

#include "CAKit/basics/CAObject.h"
#include "CAKit/basics/CAVector.h"
#include "CAKit/drawing/CATouch.h"

namespace CAKit {

class CAEvent;

// Base of everything that receives touches: views and view controllers. It
// holds the flags the touch dispatcher steers by, the draw-order stamp that
// hit testing compares, and the default (refusing) touch answers.
class CAResponder : public CAObject
{
public:
    CAResponder();
    virtual ~CAResponder();

    virtual bool resignFirstResponder();
    virtual bool becomeFirstResponder();
    virtual CAResponder* nextResponder();

    virtual bool hasNextResponder() { return m_bHaveNextResponder; }
    virtual void setHasNextResponder(bool var) { m_bHaveNextResponder = var; }
    virtual bool isTouchEnabled() { return m_bTouchEnabled; }
    virtual void setTouchEnabled(bool var) { m_bTouchEnabled = var; }
    virtual bool isScrollEnabled() { return m_bScrollEnabled; }
    virtual void setScrollEnabled(bool var) { m_bScrollEnabled = var; }
    virtual bool isHorizontalScrollEnabled() { return m_bHorizontalScrollEnabled; }
    virtual void setHorizontalScrollEnabled(bool var) { m_bHorizontalScrollEnabled = var; }
    virtual bool isVerticalScrollEnabled() { return m_bVerticalScrollEnabled; }
    virtual void setVerticalScrollEnabled(bool var) { m_bVerticalScrollEnabled = var; }
    virtual bool isTouchSliding() { return m_bTouchSliding; }
    virtual void setTouchSliding(bool var) { m_bTouchSliding = var; }
    virtual bool isHandOverAtBoundary() { return m_bHandOverAtBoundary; }
    virtual void setHandOverAtBoundary(bool var) { m_bHandOverAtBoundary = var; }
    virtual bool isTouchInterruptible() { return m_bTouchInterruptible; }
    virtual void setTouchInterruptible(bool var) { m_bTouchInterruptible = var; }
    virtual bool isMouseMovedEnabled() { return m_bMouseMovedEnabled; }
    virtual void setMouseMovedEnabled(bool var);
    virtual bool isMouseScrollWheelEnabled() { return m_bMouseScrollWheelEnabled; }
    virtual void setMouseScrollWheelEnabled(bool var);
    virtual std::int64_t getDrawOrder() { return m_nDrawOrder; }
    // A copy of the touches this responder holds (the copy retains them).
    virtual CAVector<CATouch*> getTouches() { return m_vTouches; }

    virtual bool isAtLeftBoundary() { return false; }
    virtual bool isAtRightBoundary() { return false; }
    virtual bool isAtTopBoundary() { return false; }
    virtual bool isAtBottomBoundary() { return false; }

    virtual bool touchBegan(CATouch* touch, CAEvent* event);
    virtual void touchMoved(CATouch* touch, CAEvent* event);
    virtual void touchEnded(CATouch* touch, CAEvent* event);
    virtual void touchCancelled(CATouch* touch, CAEvent* event);
    virtual void mouseMoved(CATouch* touch, CAEvent* event);
    virtual void mouseMovedOutside(CATouch* touch, CAEvent* event);
    virtual void mouseScrollWheel(CATouch* touch, float offx, float offy, CAEvent* event);

    bool isFirstResponder();

    // The touch dispatcher hands touches to the responders that took them
    // and takes them back when they end. The list retains its touches.
    void addTouch(CATouch* touch);
    void removeTouch(CATouch* touch);

protected:
    bool m_bHaveNextResponder;
    bool m_bTouchEnabled;
    bool m_bScrollEnabled;
    bool m_bHorizontalScrollEnabled;
    bool m_bVerticalScrollEnabled;
    bool m_bTouchSliding;
    bool m_bHandOverAtBoundary;
    bool m_bTouchInterruptible;
    bool m_bMouseMovedEnabled;
    bool m_bMouseScrollWheelEnabled;
    // Stamp of the frame's draw counter from the last draw (larger = on top).
    std::int64_t m_nDrawOrder;
    CAVector<CATouch*> m_vTouches;
};

} // namespace CAKit

#endif // CAKIT_DRAWING_CARESPONDER_H

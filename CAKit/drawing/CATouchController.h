#ifndef CAKIT_DRAWING_CATOUCHCONTROLLER_H
#define CAKIT_DRAWING_CATOUCHCONTROLLER_H

#include "CAKit/basics/CAGeometry.h"
#include "CAKit/basics/CAObject.h"
#include "CAKit/basics/CAVector.h"

namespace CAKit {

class CAEvent;
class CAResponder;
class CATouch;
class CAView;

// Accompanies one live touch from its beginning to its end: finds the
// responders under the touch's first point, delivers touch-began (at once,
// or 0.05 s later when a scrolling responder lies under the touch), keeps
// every responder that accepted the touch, and once the touch has travelled
// 16 units hands it over between nested scrolling responders.
class CATouchController : public CAObject
{
public:
    // Distance a touch travels before its moves count.
    static constexpr float kMoveThreshold = 16.0f;
    // How long touch-began waits when a scrolling responder is under the touch.
    static constexpr float kDelayedBegin = 0.05f;

    CATouchController();
    virtual ~CATouchController();

    virtual CATouch* getTouch() { return m_pTouch; }
    virtual void setTouch(CATouch* touch);
    virtual CAEvent* getEvent() { return m_pEvent; }
    virtual void setEvent(CAEvent* event);

    void touchBegan();
    void touchMoved();
    void touchEnded();

    // The hit-test chain from start down to the deepest qualifying responder
    // under the touch; a view controller follows its root view.
    CAVector<CAResponder*> findResponderChain(CATouch* touch, CAResponder* start);
    // The began delivery; scheduled when it has to wait (the argument is the
    // timer's elapsed time and is not used).
    void deliverTouchBegan(float dt = 0.0f);
    // Offers the touch to one responder; it keeps the touch when it accepts.
    bool offerTouchBegan(CAResponder* responder);

    // The touch's point at began (kept for the touch's whole life).
    const DPoint& getFirstPoint() const { return m_tFirstPoint; }
    // Set once the touch has travelled 16 units from its first point.
    bool hasTravelled() const { return m_bTravelled; }
    bool isBeganPending();
    const CAVector<CAResponder*>& getHolders() const { return m_vHolders; }
    const CAVector<CAResponder*>& getScrollCandidates() const { return m_vScrollCandidates; }

    // The view a responder stands for: a view itself, or a view controller's
    // root view; null for anything else.
    static CAView* viewOfResponder(CAResponder* responder);

private:
    // The first responder when it is a view lying outside the first point:
    // it hears the touch's moves and end besides the holders.
    CAView* outsideFirstResponder();
    DPoint dragVector(CAResponder* responder);
    void handOver();

    CATouch* m_pTouch;
    CAEvent* m_pEvent;
    CAVector<CAResponder*> m_vDragTakers;
    CAVector<CAResponder*> m_vScrollCandidates;
    CAVector<CAResponder*> m_vHolders;
    // The first responder that took the touch from outside its first point
    // (retained): it hears the touch's end even when it resigned meanwhile.
    CAResponder* m_pOutsideTaker;
    DPoint m_tFirstPoint;
    bool m_bTravelled;
};

} // namespace CAKit

#endif // CAKIT_DRAWING_CATOUCHCONTROLLER_H

#ifndef CAKIT_DRAWING_CATOUCHDISPATCHER_H
#define CAKIT_DRAWING_CATOUCHDISPATCHER_H

#include <map>
#include <set>

#include "CAKit/basics/CAObject.h"
#include "CAKit/drawing/CCEGLTouchDelegate.h"

namespace CAKit {

class CAResponder;
class CATouch;
class CATouchController;

// Receives the GL view's touch sets and runs one CATouchController per live
// touch. It also holds the first responder (the owner of the keyboard), a
// counter that suspends dispatch of new touches (navigation transitions and
// modal presentation use it, one resume for every suspension), and the
// responders registered for pointer moves and scroll-wheel events.
//
// A platform cancellation reaches the responders as touchEnded.
class CATouchDispatcher : public CAObject, public CCEGLTouchDelegate
{
public:
    CATouchDispatcher();
    virtual ~CATouchDispatcher();

    bool init();

    // true: one suspension less (never below zero); false: one more.
    virtual void setDispatchEnabled(bool enabled);
    virtual bool isDispatchEnabled();
    virtual void touchesBegan(CCSet* touches, CAEvent* event) override;
    virtual void touchesMoved(CCSet* touches, CAEvent* event) override;
    virtual void touchesEnded(CCSet* touches, CAEvent* event) override;
    virtual void touchesCancelled(CCSet* touches, CAEvent* event) override;
    virtual void mouseMoved(CATouch* touch, CAEvent* event) override;
    virtual void mouseScrollWheel(CATouch* touch, float offx, float offy, CAEvent* event) override;
    virtual CAResponder* getFirstResponder();
    // Retains the new responder and releases the old one.
    virtual void setFirstResponder(CAResponder* responder);

    void enableDispatch() { setDispatchEnabled(true); }
    void disableDispatch() { setDispatchEnabled(false); }
    int getDisableCount() const { return m_iDispatchDisabledCount; }

    // Number of live touches.
    int getTouchCount() const { return static_cast<int>(m_mTouchControllers.size()); }
    // The controller of a live touch id; null when the touch has none.
    CATouchController* getTouchController(int touchId) const;

    void addMouseMovedResponder(CAResponder* responder);
    void removeMouseMovedResponder(CAResponder* responder);
    void addMouseScrollWheelResponder(CAResponder* responder);
    void removeMouseScrollWheelResponder(CAResponder* responder);

private:
    CAResponder* pickPointerResponder(const std::set<CAResponder*>& responders, CATouch* touch);

    CAResponder* m_pFirstResponder;
    int m_iDispatchDisabledCount;
    std::map<int, CATouchController*> m_mTouchControllers;
    std::set<CAResponder*> m_setMouseMoved;
    std::set<CAResponder*> m_setMouseScrollWheel;
};

} // namespace CAKit

#endif // CAKIT_DRAWING_CATOUCHDISPATCHER_H

#ifndef CAKIT_DRAWING_CCEGLTOUCHDELEGATE_H
#define CAKIT_DRAWING_CCEGLTOUCHDELEGATE_H

namespace CAKit {

class CATouch;
class CAEvent;
class CCSet;

// The receiver of the GL view's touches: sets of CATouch records per phase
// (the sets retain their touches) and the pointer record of mouse events.
// The touch dispatcher implements it; every operation has an empty default.
class CCEGLTouchDelegate
{
public:
    virtual void touchesBegan(CCSet* touches, CAEvent* event) { (void)touches, (void)event; }
    virtual void touchesMoved(CCSet* touches, CAEvent* event) { (void)touches, (void)event; }
    virtual void touchesEnded(CCSet* touches, CAEvent* event) { (void)touches, (void)event; }
    virtual void touchesCancelled(CCSet* touches, CAEvent* event) { (void)touches, (void)event; }
    virtual void mouseMoved(CATouch* touch, CAEvent* event) { (void)touch, (void)event; }
    virtual void mouseScrollWheel(CATouch* touch, float offx, float offy, CAEvent* event)
    {
        (void)touch, (void)offx, (void)offy, (void)event;
    }
    virtual ~CCEGLTouchDelegate() {}
};

} // namespace CAKit

#endif // CAKIT_DRAWING_CCEGLTOUCHDELEGATE_H

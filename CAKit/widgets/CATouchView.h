#ifndef CAKIT_WIDGETS_CATOUCHVIEW_H
#define CAKIT_WIDGETS_CATOUCHVIEW_H

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAEvent.h"
#include "CAKit/drawing/CATouch.h"
#include "CAKit/drawing/CAView.h"

namespace CAKit {

// Base of the label and the text inputs: a touch held still on the view for
// one second becomes one call of longPressed, while the finger is still down.
// A delivered move, the end or the cancel of the touch disarms it.
//
// The class is defined in this header alone: the label (in the drawing
// library) derives from it, so nothing of it may live in a library that the
// drawing library cannot link against.
class CATouchView : public CAView
{
public:
    // How long a touch is held before it counts as a long press, in seconds.
    static constexpr float kLongPressDelay = 1.0f;

    CATouchView()
        : m_pTouch(nullptr)
        , m_pEvent(nullptr)
    {
    }

    virtual ~CATouchView()
    {
        CAScheduler::unschedule(schedule_selector(CATouchView::ccTouchTimer), this);
        releasePending();
    }

    // Arms the long press; the view takes every touch that begins on it.
    virtual bool touchBegan(CATouch* touch, CAEvent* event) override
    {
        CAScheduler::unschedule(schedule_selector(CATouchView::ccTouchTimer), this);
        CAScheduler::schedule(schedule_selector(CATouchView::ccTouchTimer), this, 0.0f, 0, kLongPressDelay, false);
        // Held until the press fires or is disarmed, so that the timer never
        // hands over a touch that the dispatcher has already let go.
        CC_SAFE_RETAIN(touch);
        CC_SAFE_RETAIN(event);
        releasePending();
        m_pTouch = touch;
        m_pEvent = event;
        return true;
    }

    virtual void touchMoved(CATouch* touch, CAEvent* event) override
    {
        (void)touch;
        (void)event;
        disarmLongPress();
    }

    virtual void touchEnded(CATouch* touch, CAEvent* event) override
    {
        (void)touch;
        (void)event;
        disarmLongPress();
    }

    virtual void touchCancelled(CATouch* touch, CAEvent* event) override
    {
        (void)touch;
        (void)event;
        disarmLongPress();
    }

    // A view that leaves the running tree has no touch on it any more.
    virtual void onExit() override
    {
        disarmLongPress();
        CAView::onExit();
    }

    // Called once per armed touch that was held for kLongPressDelay.
    virtual void longPressed(CATouch* touch, CAEvent* event) = 0;

    bool isLongPressArmed() { return CAScheduler::isScheduled(schedule_selector(CATouchView::ccTouchTimer), this); }

protected:
    void ccTouchTimer(float dt)
    {
        (void)dt;
        CAScheduler::unschedule(schedule_selector(CATouchView::ccTouchTimer), this);
        CATouch* touch = m_pTouch;
        CAEvent* event = m_pEvent;
        m_pTouch = nullptr;
        m_pEvent = nullptr;
        // Keep this view alive through the call: a long press may close the
        // screen that holds it.
        retain();
        longPressed(touch, event);
        CC_SAFE_RELEASE(touch);
        CC_SAFE_RELEASE(event);
        release();
    }

    void disarmLongPress()
    {
        CAScheduler::unschedule(schedule_selector(CATouchView::ccTouchTimer), this);
        releasePending();
    }

private:
    void releasePending()
    {
        CC_SAFE_RELEASE_NULL(m_pTouch);
        CC_SAFE_RELEASE_NULL(m_pEvent);
    }

    CATouch* m_pTouch;
    CAEvent* m_pEvent;
};

} // namespace CAKit

#endif // CAKIT_WIDGETS_CATOUCHVIEW_H

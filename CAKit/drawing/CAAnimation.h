#ifndef CAKIT_DRAWING_CAANIMATION_H
#define CAKIT_DRAWING_CAANIMATION_H

#include "CAKit/basics/CADeque.h"
#include "CAKit/basics/CAObject.h"

namespace CAKit {

// A timed callback of CAAnimation: step, elapsed and total time in seconds.
typedef void (CAObject::*SEL_CAAnimation)(float step, float elapsed, float total);
#ifndef CAAnimation_selector
#define CAAnimation_selector(_SELECTOR) static_cast<CAKit::SEL_CAAnimation>(&_SELECTOR)
#endif

// Calls a target back every interval with the time that passed, until a
// total time is used up. Scroll views and the container controllers drive
// their own motion with it. The target is retained while its animation
// runs.
class CAAnimation
{
public:
    class Animation : public CAObject
    {
    public:
        Animation(SEL_CAAnimation callback, CAObject* target, float totalTime, float delay);
        virtual ~Animation();
        virtual void update(float dt) override;

        SEL_CAAnimation getCallback() const { return m_pCallback; }
        CAObject* getTarget() const { return m_pTarget; }
        float getStep() const { return m_fStep; }
        float getElapsed() const { return m_fElapsed; }

    private:
        float m_fStep;
        float m_fElapsed;
        float m_fTotalTime;
        float m_fDelay;
        SEL_CAAnimation m_pCallback;
        CAObject* m_pTarget;
    };

    // Nothing when the same callback already runs for the target.
    static void schedule(SEL_CAAnimation callback, CAObject* target, float totalTime, float interval = 0.0f,
                         float delay = 0.0f);
    static void unschedule(SEL_CAAnimation callback, CAObject* target);
    static bool isScheduled(SEL_CAAnimation callback, CAObject* target);
    // Drops every animation (test teardown).
    static void unscheduleAll();

private:
    static Animation* find(SEL_CAAnimation callback, CAObject* target);
    static void erase(Animation* animation);
};

} // namespace CAKit

#endif // CAKIT_DRAWING_CAANIMATION_H

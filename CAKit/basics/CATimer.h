#ifndef CAKIT_BASICS_CATIMER_H
#define CAKIT_BASICS_CATIMER_H

#include "CAKit/basics/CAObject.h"

namespace CAKit {

class CAScheduler;

// Repeat count that means "for ever": the largest unsigned 32-bit value minus 1.
constexpr unsigned int kCCRepeatForever = 4294967294u;

// The shortest interval and delay a timer may have: 1/60 s in single precision.
constexpr float kCCMinimumTimerInterval = 1.0f / 60.0f;

// The most a selector is ever handed, however long the tick.
constexpr float kCCMaximumTimerStep = 0.05f;

// One scheduled selector of one target (not retained). Made and owned by the
// scheduler (CAScheduler::addTimer); main thread only.
class CATimer : public CAObject
{
public:
    // Interval and delay are raised to at least kCCMinimumTimerInterval. A new
    // timer starts in its delay phase and is only initialised by its first tick.
    CATimer(CAObject* target, SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay);
    virtual ~CATimer();

    // One tick of dt seconds: may fire the selector (with at most 0.05 s) and
    // may remove this timer from the scheduler when its repeats are used up.
    virtual void update(float dt) override;

    CAObject* getTarget() const { return m_pTarget; }
    SEL_SCHEDULE getSelector() const { return m_pfnSelector; }
    float getInterval() const { return m_fInterval; }
    // Stores max(interval, 1/60 s).
    void setInterval(float interval);
    float getDelay() const { return m_fDelay; }
    unsigned int getRepeat() const { return m_uRepeat; }
    unsigned int getTimesExecuted() const { return m_uTimesExecuted; }
    float getElapsed() const { return m_fElapsed; }
    bool isRunForever() const { return m_bRunForever; }

private:
    friend class CAScheduler;

    void fire(float elapsed);

    CAObject* m_pTarget;
    float m_fElapsed;
    bool m_bRunForever;
    bool m_bUseDelay;
    unsigned int m_uTimesExecuted;
    unsigned int m_uRepeat;
    float m_fDelay;
    float m_fInterval;
    SEL_SCHEDULE m_pfnSelector;
    // The scheduler that owns this timer (set by CAScheduler::addTimer), so
    // that a used-up timer removes itself from its own scheduler and from no
    // other; null for a timer made outside a scheduler.
    CAScheduler* m_pScheduler;
};

} // namespace CAKit

#endif

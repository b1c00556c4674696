/*
 * Keeps one shared deque of Animation objects, at most one per callback and target pair, and
 * drives each one with a repeating scheduler timer on its update. schedule makes an Animation and
 * registers it. An update that finds elapsed at total, or an unschedule, removes the timer and
 * erases the entry from the deque.
 */
#include "CAKit/drawing/CAAnimation.h"

#include <algorithm>

#include "CAKit/basics/CAScheduler.h"

namespace CAKit {

namespace {

// Held through a pointer so that no destructor runs at process exit.
CADeque<CAAnimation::Animation*>& animations()
{
    static CADeque<CAAnimation::Animation*>* s_animations = new CADeque<CAAnimation::Animation*>();
    return *s_animations;
}

} // namespace

CAAnimation::Animation::Animation(SEL_CAAnimation callback, CAObject* target, float totalTime, float delay)
    : m_fStep(0.0f)
    , m_fElapsed(0.0f)
    , m_fTotalTime(totalTime)
    , m_fDelay(delay)
    , m_pCallback(callback)
    , m_pTarget(target)
{
    CC_SAFE_RETAIN(m_pTarget);
}

CAAnimation::Animation::~Animation()
{
    CC_SAFE_RELEASE(m_pTarget);
}

void CAAnimation::Animation::update(float dt)
{
    // The check runs on the tick after the last callback, so the callback sees elapsed equal to
    // total once before the animation ends.
    if (m_fElapsed >= m_fTotalTime)
    {
        // Keep this object alive until the step returns; the timer goes with
        // the scheduler entry.
        retain();
        CAScheduler::unscheduleAllForTarget(this);
        CAAnimation::erase(this);
        release();
        return;
    }
    if (m_fDelay > 0.0f)
    {
        m_fDelay -= dt;
        return;
    }
    float step = dt;
    if (m_fDelay < 0.0f)
    {
        // Example: delay 0.03 with dt 0.02 per tick. Two ticks bring the delay to -0.01, and the
        // third steps 0.02 - 0.01 = 0.01.
        step = dt + m_fDelay;
        m_fDelay = 0.0f;
    }
    // The cap at total makes the final callback report exactly the total time.
    m_fElapsed = std::min(m_fTotalTime, m_fElapsed + step);
    m_fStep = step;
    if (m_pTarget && m_pCallback)
    {
        // The callback may unschedule this very animation.
        retain();
        (m_pTarget->*m_pCallback)(step, m_fElapsed, m_fTotalTime);
        release();
    }
}

CAAnimation::Animation* CAAnimation::find(SEL_CAAnimation callback, CAObject* target)
{
    for (Animation* animation : animations())
    {
        if (animation->getCallback() == callback && animation->getTarget() == target)
        {
            return animation;
        }
    }
    return nullptr;
}

void CAAnimation::erase(Animation* animation)
{
    animations().eraseObject(animation);
}

void CAAnimation::schedule(SEL_CAAnimation callback, CAObject* target, float totalTime, float interval, float delay)
{
    if (find(callback, target) != nullptr)
    {
        return;
    }
    Animation* animation = new Animation(callback, target, totalTime, delay);
    animations().pushBack(animation);
    // The deque's retain now keeps the animation alive, so erasing it from the deque can destroy
    // it.
    animation->release();
    CAScheduler::schedule(schedule_selector(CAAnimation::Animation::update), animation, interval, kCCRepeatForever,
                          0.0f, false);
}

void CAAnimation::unschedule(SEL_CAAnimation callback, CAObject* target)
{
    Animation* animation = find(callback, target);
    if (animation == nullptr)
    {
        return;
    }
    // Erasing may drop the last reference, so the animation is held until both steps are done.
    animation->retain();
    CAScheduler::unscheduleAllForTarget(animation);
    erase(animation);
    animation->release();
}

bool CAAnimation::isScheduled(SEL_CAAnimation callback, CAObject* target)
{
    return find(callback, target) != nullptr;
}

void CAAnimation::unscheduleAll()
{
    // Walks a copy so the loop does not depend on changes to the shared deque.
    CADeque<Animation*> all(animations());
    for (Animation* animation : all)
    {
        CAScheduler::unscheduleAllForTarget(animation);
    }
    animations().clear();
}

} // namespace CAKit

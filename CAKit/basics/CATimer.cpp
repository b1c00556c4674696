#include "CAKit/basics/CATimer.h"

#include <algorithm>

#include "CAKit/basics/CAScheduler.h"

namespace CAKit {

CATimer::CATimer(CAObject* target, SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay)
    : m_pTarget(target)
    , m_fElapsed(-1.0f)
    , m_bRunForever(repeat == kCCRepeatForever)
    , m_bUseDelay(false)
    , m_uTimesExecuted(0)
    , m_uRepeat(repeat)
    , m_fDelay(std::max(delay, kCCMinimumTimerInterval))
    , m_fInterval(std::max(interval, kCCMinimumTimerInterval))
    , m_pfnSelector(selector)
    , m_pScheduler(nullptr)
{
    // The clamped delay is always above 0, so every timer starts waiting for it.
    m_bUseDelay = m_fDelay > 0.0f;
}

CATimer::~CATimer()
{
}

void CATimer::setInterval(float interval)
{
    m_fInterval = std::max(interval, kCCMinimumTimerInterval);
}

void CATimer::fire(float elapsed)
{
    if (m_pTarget != nullptr && m_pfnSelector != nullptr)
    {
        (m_pTarget->*m_pfnSelector)(std::min(elapsed, kCCMaximumTimerStep));
    }
}

void CATimer::update(float dt)
{
    // The first tick only initialises: a timer never fires in the tick that
    // scheduled it.
    if (m_fElapsed == -1.0f)
    {
        m_fElapsed = 0.0f;
        m_uTimesExecuted = 0;
        return;
    }

    m_fElapsed += dt;

    if (m_bRunForever && !m_bUseDelay)
    {
        // The common periodic timer. At the minimum interval it fires on every
        // tick, however short.
        if (m_fElapsed >= m_fInterval || m_fInterval == kCCMinimumTimerInterval)
        {
            float elapsed = m_fElapsed;
            m_fElapsed = 0.0f;
            fire(elapsed);
        }
        return;
    }

    if (m_bUseDelay)
    {
        if (m_fElapsed >= m_fDelay)
        {
            m_fElapsed -= m_fDelay;
            ++m_uTimesExecuted;
            m_bUseDelay = false;
            fire(m_fElapsed);
        }
    }
    else if (m_fElapsed >= m_fInterval)
    {
        float elapsed = m_fElapsed;
        m_fElapsed = 0.0f;
        ++m_uTimesExecuted;
        fire(elapsed);
    }

    if (!m_bRunForever && m_uTimesExecuted > m_uRepeat && m_pScheduler != nullptr)
    {
        m_pScheduler->removeTimerInstance(this);
    }
}

} // namespace CAKit

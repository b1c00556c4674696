#include "CAKit/platform/linux/CAPacedTickSource.h"

#include <chrono>
#include <utility>
#include <thread>

namespace CAKit {

namespace {

std::int64_t monotonicMicros()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void sleepMicros(std::int64_t micros)
{
    std::this_thread::sleep_for(std::chrono::microseconds(micros));
}

} // namespace

CAPacedTickSource::CAPacedTickSource()
    : CAPacedTickSource(monotonicMicros, sleepMicros)
{
}

CAPacedTickSource::CAPacedTickSource(Clock clock, Sleeper sleeper)
    : m_clock(clock ? std::move(clock) : Clock(monotonicMicros))
    , m_sleeper(sleeper ? std::move(sleeper) : Sleeper(sleepMicros))
    , m_bStarted(false)
    , m_iNextDue(0)
{
}

std::int64_t CAPacedTickSource::nowMicros() const
{
    return m_clock();
}

bool CAPacedTickSource::waitForNextTick()
{
    if (isStopped())
    {
        return false;
    }
    const std::int64_t now = m_clock();
    const std::int64_t period = getTickMicros();
    if (!m_bStarted)
    {
        m_bStarted = true;
        m_iNextDue = now;
    }
    else
    {
        m_iNextDue += period;
    }
    if (now < m_iNextDue)
    {
        m_sleeper(m_iNextDue - now);
    }
    else if (now - m_iNextDue > period)
    {
        m_iNextDue = now;
    }
    countTick();
    return !isStopped();
}

} // namespace CAKit

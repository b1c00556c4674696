/*
 * Paces a tick loop on a microsecond clock. Each waitForNextTick call moves a due time on by one
 * period, waits out the gap through the waiter and then hands out the tick. The default clock is
 * the steady clock. The default waiter is the process's CATickWaiter when one is current, else a
 * plain sleep. A Sleeper passed in is wrapped as a Waiter that never reports an early end.
 * m_iNextDue and m_iLastTick carry the pace from one call to the next, and the first call only
 * seeds them.
 */
#include "CAKit/platform/linux/CAPacedTickSource.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "CAKit/platform/linux/CATickWaiter.h"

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

// The process's tick waiter, or a sleep.
bool waitMicros(std::int64_t micros)
{
    if (CATickWaiter* waiter = CATickWaiter::current())
    {
        return waiter->waitFor(micros);
    }
    sleepMicros(micros);
    return false;
}

CAPacedTickSource::Waiter sleeping(CAPacedTickSource::Sleeper sleeper)
{
    if (!sleeper)
    {
        return waitMicros;
    }
    // The wrapped sleeper cannot end early, so this waiter always returns false and
    // waitForNextTick never takes its early-pass branch.
    return [sleeper](std::int64_t micros) {
        sleeper(micros);
        return false;
    };
}

} // namespace

CAPacedTickSource::CAPacedTickSource()
    : CAPacedTickSource(monotonicMicros, Waiter(waitMicros))
{
}

CAPacedTickSource::CAPacedTickSource(Clock clock, Sleeper sleeper)
    : CAPacedTickSource(std::move(clock), sleeping(std::move(sleeper)))
{
}

// Empty functions fall back to the defaults, so an empty Clock or Waiter is never called.
CAPacedTickSource::CAPacedTickSource(Clock clock, Waiter waiter)
    : m_clock(clock ? std::move(clock) : Clock(monotonicMicros))
    , m_waiter(waiter ? std::move(waiter) : Waiter(waitMicros))
    , m_bStarted(false)
    , m_iNextDue(0)
    , m_iLastTick(0)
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
    // It waits only when the tick lies ahead, and true from the waiter means the wait ended early.
    // Example: period 16666, due 16666 after a tick at 0, now 10000: it waits 6666.
    if (now < m_iNextDue && m_waiter(m_iNextDue - now))
    {
        // A pass is wanted now: this tick is now (but half a tick after the
        // last one at the soonest), the next a tick later.
        const std::int64_t soonest = std::min(m_iLastTick + period / 2, m_iNextDue);
        // This loops because each wait may also end early. Example: last tick 0, period 16666, due
        // 16666, early end at 3000: soonest is min(8333, 16666) = 8333, so it waits again until
        // the clock reaches 8333.
        for (std::int64_t t = m_clock(); t < soonest; t = m_clock())
        {
            m_waiter(soonest - t);
        }
        // The due time is pulled back to now, so the next tick falls a full period after this one,
        // but it is never pushed later than planned.
        m_iNextDue = std::min(m_clock(), m_iNextDue);
    }
    else if (now - m_iNextDue > period)
    {
        // When the tick is more than a period late, the due time restarts at now. Example: due
        // 16666, period 16666, now 40000: 23334 > 16666, so due becomes 40000 and the next tick is
        // due at 56666, not at once.
        m_iNextDue = now;
    }
    m_iLastTick = m_clock();
    countTick();
    // The stop state is read again after countTick, so a stop seen here ends the caller's loop on
    // this tick.
    return !isStopped();
}

} // namespace CAKit

#ifndef CAKIT_PLATFORM_LINUX_CAPACEDTICKSOURCE_H
#define CAKIT_PLATFORM_LINUX_CAPACEDTICKSOURCE_H

#include <functional>

#include "CAKit/platform/linux/CATickSource.h"

namespace CAKit {

// Real-time ticks at 60 Hz (times the frame interval). Between ticks the
// thread waits once for the time left; it never spins on the clock. The
// first tick is due at once; each later one a tick time after the one
// before, so the pace does not drift. A source that falls more than a tick
// behind (a long frame) starts counting again from now instead of firing a
// burst of late ticks.
//
// The wait is the process's tick waiter's when there is one (CATickWaiter:
// the page engine's events are served meanwhile), else a sleep. A wait that
// ends early because a pass is wanted now (a page frame came) gives its tick
// at once, yet half a tick after the tick before at the soonest, and the
// pace counts on from there.
class CAPacedTickSource : public CATickSource
{
public:
    typedef std::function<std::int64_t()> Clock;
    typedef std::function<void(std::int64_t micros)> Sleeper;
    // Waits at most micros; true when it ended early for a pass now.
    typedef std::function<bool(std::int64_t micros)> Waiter;

    // Without arguments: the monotonic clock and the process's tick waiter
    // (or a real sleep). Tests inject a fake clock and a sleeper or waiter
    // that moves it.
    CAPacedTickSource();
    CAPacedTickSource(Clock clock, Sleeper sleeper);
    CAPacedTickSource(Clock clock, Waiter waiter);

    std::int64_t nowMicros() const override;
    bool waitForNextTick() override;

    // When the next tick is due (after the first tick).
    std::int64_t getNextDueMicros() const { return m_iNextDue; }

private:
    Clock m_clock;
    Waiter m_waiter;
    bool m_bStarted;
    std::int64_t m_iNextDue;
    // When the last tick was handed out.
    std::int64_t m_iLastTick;
};

} // namespace CAKit

#endif // CAKIT_PLATFORM_LINUX_CAPACEDTICKSOURCE_H

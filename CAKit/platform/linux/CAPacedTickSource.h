#ifndef CAKIT_PLATFORM_LINUX_CAPACEDTICKSOURCE_H
#define CAKIT_PLATFORM_LINUX_CAPACEDTICKSOURCE_H

#include <functional>

#include "CAKit/platform/linux/CATickSource.h"

namespace CAKit {

// Real-time ticks at 60 Hz (times the frame interval). Between ticks the
// thread sleeps once for the time left; it never spins on the clock. The
// first tick is due at once; each later one a tick time after the one
// before, so the pace does not drift. A source that falls more than a tick
// behind (a long frame) starts counting again from now instead of firing a
// burst of late ticks.
class CAPacedTickSource : public CATickSource
{
public:
    typedef std::function<std::int64_t()> Clock;
    typedef std::function<void(std::int64_t micros)> Sleeper;

    // Without arguments: the monotonic clock and a real sleep. Tests inject
    // a fake clock and a sleeper that moves it.
    CAPacedTickSource();
    CAPacedTickSource(Clock clock, Sleeper sleeper);

    std::int64_t nowMicros() const override;
    bool waitForNextTick() override;

    // When the next tick is due (after the first tick).
    std::int64_t getNextDueMicros() const { return m_iNextDue; }

private:
    Clock m_clock;
    Sleeper m_sleeper;
    bool m_bStarted;
    std::int64_t m_iNextDue;
};

} // namespace CAKit

#endif // CAKIT_PLATFORM_LINUX_CAPACEDTICKSOURCE_H

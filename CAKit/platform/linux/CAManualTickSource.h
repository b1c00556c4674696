#ifndef CAKIT_PLATFORM_LINUX_CAMANUALTICKSOURCE_H
#define CAKIT_PLATFORM_LINUX_CAMANUALTICKSOURCE_H

#include "CAKit/platform/linux/CATickSource.h"

namespace CAKit {

// A tick source on a virtual clock, for tests and headless runs: every tick
// moves the clock forward by exactly one tick time (16667 us at the default
// frame interval) and returns at once. Nothing ever sleeps.
class CAManualTickSource : public CATickSource
{
public:
    explicit CAManualTickSource(std::int64_t startMicros = 0);

    std::int64_t nowMicros() const override { return m_iNow; }
    bool waitForNextTick() override;

    // Moves the virtual clock without a tick (a slow frame, a pause).
    void advance(std::int64_t micros);

private:
    std::int64_t m_iNow;
};

} // namespace CAKit

#endif // CAKIT_PLATFORM_LINUX_CAMANUALTICKSOURCE_H

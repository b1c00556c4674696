/*
 * Runs a virtual clock: each tick adds one tick time and counts itself.
 */
#include "CAKit/platform/linux/CAManualTickSource.h"

namespace CAKit {

CAManualTickSource::CAManualTickSource(std::int64_t startMicros)
    : m_iNow(startMicros)
{
}

bool CAManualTickSource::waitForNextTick()
{
    if (isStopped())
    {
        return false;
    }
    m_iNow += getTickMicros();
    countTick();
    return true;
}

void CAManualTickSource::advance(std::int64_t micros)
{
    // Zero or negative amounts are ignored, so advance never moves the clock back.
    if (micros > 0)
    {
        m_iNow += micros;
    }
}

} // namespace CAKit

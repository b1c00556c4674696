/*
 * Holds the frame interval, stop flag and tick count shared by every tick source, and drives the
 * loop: run asks the subclass's waitForNextTick for each tick and hands it to onTick.
 */
#include "CAKit/platform/linux/CATickSource.h"

#include <cmath>

namespace CAKit {

CATickSource::CATickSource()
    : m_iFrameInterval(1)
    , m_bStopped(false)
    , m_uTicks(0)
{
}

CATickSource::~CATickSource()
{
}

int CATickSource::frameIntervalForSeconds(double seconds)
{
    const double refreshes = seconds * 60.0;
    // Written as !(x > 0) so that NaN, zero and negative seconds all give 0.
    if (!(refreshes > 0.0))
    {
        return 0;
    }
    // Capped so the cast to int cannot overflow.
    if (refreshes >= 1.0e6)
    {
        return 1000000;
    }
    // Truncates: 0.25 s gives 15 refreshes, 0.01 s gives 0.6 and so 0.
    return static_cast<int>(refreshes);
}

void CATickSource::setFrameInterval(int refreshes)
{
    m_iFrameInterval = refreshes;
}

std::int64_t CATickSource::getTickMicros() const
{
    // An interval of 0 or less counts as 1: 0 gives 16667 us, 4 gives 66668 us.
    return (m_iFrameInterval < 1 ? 1 : m_iFrameInterval) * kRefreshMicros;
}

std::uint64_t CATickSource::run(const std::function<bool()>& onTick)
{
    std::uint64_t ran = 0;
    while (!isStopped() && waitForNextTick())
    {
        ++ran;
        // An empty onTick ends the loop after one tick, and that tick is still counted.
        if (!onTick || !onTick())
        {
            break;
        }
    }
    return ran;
}

} // namespace CAKit

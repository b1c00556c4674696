#ifndef CAKIT_PLATFORM_LINUX_CATICKSOURCE_H
#define CAKIT_PLATFORM_LINUX_CATICKSOURCE_H

#include <atomic>
#include <cstdint>
#include <functional>

namespace CAKit {

// Where the main loop's frame ticks come from: the Linux stand-in for the
// display link. A tick is due every frame interval display refreshes, one
// refresh being 16667 us (60 Hz); a frame interval below 1 ticks on every
// refresh. Time is in microseconds on the source's own clock.
class CATickSource
{
public:
    static constexpr std::int64_t kRefreshMicros = 16667;

    virtual ~CATickSource();

    // Whole part of seconds x 60, as the display link takes it (0.25 s gives
    // 15, 1/60 s gives 1, 0.01 s gives 0).
    static int frameIntervalForSeconds(double seconds);

    void setFrameInterval(int refreshes);
    int getFrameInterval() const { return m_iFrameInterval; }
    // Time between ticks: max(1, frame interval) refreshes.
    std::int64_t getTickMicros() const;

    // The source's clock now.
    virtual std::int64_t nowMicros() const = 0;
    // Returns when the next tick is due; false once the source is stopped.
    virtual bool waitForNextTick() = 0;

    // Ends run() after the current tick (safe from any thread).
    void stop() { m_bStopped.store(true); }
    void restart() { m_bStopped.store(false); }
    bool isStopped() const { return m_bStopped.load(); }

    // Calls onTick once per tick until it returns false or the source stops.
    // Returns the number of ticks run.
    std::uint64_t run(const std::function<bool()>& onTick);

    // Ticks handed out by waitForNextTick so far.
    std::uint64_t getTickCount() const { return m_uTicks; }

protected:
    CATickSource();
    void countTick() { ++m_uTicks; }

private:
    int m_iFrameInterval;
    std::atomic<bool> m_bStopped;
    std::uint64_t m_uTicks;
};

} // namespace CAKit

#endif // CAKIT_PLATFORM_LINUX_CATICKSOURCE_H

#ifndef CAKIT_PLATFORM_LINUX_CATICKWAITER_H
#define CAKIT_PLATFORM_LINUX_CATICKWAITER_H

#include <cstdint>

namespace CAKit {

// What the real-time frame loop does between its ticks instead of sleeping
// (see CAPacedTickSource): while a page engine runs, the wait serves the
// engine's events as they come, and a page frame that comes may ask for the
// next pass at once.
//
// One waiter serves the process (current); none: the loop sleeps. Main
// thread only.
class CATickWaiter
{
public:
    virtual ~CATickWaiter() {}

    // Waits at most micros microseconds, doing the work that comes
    // meanwhile; true when it ended early because a pass is wanted now.
    virtual bool waitFor(std::int64_t micros) = 0;

    // The process's waiter; null when there is none.
    static CATickWaiter* current();
    // Makes waiter the process's (null: none); the caller keeps it alive.
    static void setCurrent(CATickWaiter* waiter);
};

} // namespace CAKit

#endif // CAKIT_PLATFORM_LINUX_CATICKWAITER_H

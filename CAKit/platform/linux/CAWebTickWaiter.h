#ifndef CAKIT_PLATFORM_LINUX_CAWEBTICKWAITER_H
#define CAKIT_PLATFORM_LINUX_CAWEBTICKWAITER_H

#include "CAKit/platform/linux/CATickWaiter.h"

namespace CAKit {

// The frame loop's wait while the page engine runs: instead of sleeping
// until the next tick, it serves the engine's events as they come (its
// messages, frames and script answers wait for no tick). A frame of a page
// shown that comes meanwhile is uploaded at once and asks for a pass now, so
// a page's first frame is drawn as it comes (the tick source keeps passes
// half a tick apart at least); frames of a page being left while a load
// asked for is on its way go with the ticks.
//
// Made the process's waiter with the first web page (install); main thread
// only.
class CAWebTickWaiter : public CATickWaiter
{
public:
    // Makes the one waiter the process's, once.
    static void install();

    virtual bool waitFor(std::int64_t micros) override;

private:
    CAWebTickWaiter() {}
};

} // namespace CAKit

#endif // CAKIT_PLATFORM_LINUX_CAWEBTICKWAITER_H

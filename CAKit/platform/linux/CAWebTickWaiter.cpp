/*
 * Serves the frame loop's wait with the page engine. Without an engine it simply sleeps; with one
 * it alternates between giving the engine the time left and checking for a waiting frame of the
 * shown page, returning true once such a frame is uploaded.
 */
#include "CAKit/platform/linux/CAWebTickWaiter.h"

#include <chrono>
#include <thread>

#include "CAKit/platform/linux/CAWebEngine.h"
#include "CAKit/platform/linux/UIWebViewWrapper.h"

namespace CAKit {

void CAWebTickWaiter::install()
{
    static CAWebTickWaiter* s_waiter = nullptr;
    if (s_waiter == nullptr)
    {
        s_waiter = new CAWebTickWaiter();
    }
    CATickWaiter::setCurrent(s_waiter);
}

bool CAWebTickWaiter::waitFor(std::int64_t micros)
{
    CAWebEngine* engine = CAWebEngine::peekInstance();
    if (engine == nullptr)
    {
        std::this_thread::sleep_for(std::chrono::microseconds(micros));
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(micros);
    for (;;)
    {
        if (UIWebViewWrapper::isShownPageFrameWaiting() && UIWebViewWrapper::uploadWaitingFrames())
        {
            return true;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
        {
            return false;
        }
        // Capped at the time left; after the engine's work the loop checks for a frame again.
        engine->waitForWork(std::chrono::duration<double>(deadline - now).count());
    }
}

} // namespace CAKit

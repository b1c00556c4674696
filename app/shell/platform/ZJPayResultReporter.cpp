#include "app/shell/platform/ZJPayResultReporter.h"

#include <atomic>

#include "CAKit/basics/CAScheduler.h"
#include "app/shell/platform/ZJAppToolManager.h"
#include "app/shell/platform/ZJPayResultDelegate.h"

namespace {

// Outcomes queued before dropPending are dropped when they arrive.
std::atomic<unsigned int> s_generation(0);

} // namespace

void ZJPayResultReporter::report(int payType, int code, const std::string& message)
{
    const unsigned int generation = s_generation.load();
    CAKit::CAScheduler::performInMainThread([generation, payType, code, message]() {
        if (generation != s_generation.load())
        {
            return;
        }
        ZJAppToolManager* tools = ZJAppToolManager::peekInstance();
        ZJPayResultDelegate* delegate = tools != nullptr ? tools->getPayResultDelegate() : nullptr;
        if (delegate != nullptr)
        {
            delegate->onPayResult(payType, code, message);
        }
    });
}

void ZJPayResultReporter::dropPending()
{
    ++s_generation;
}

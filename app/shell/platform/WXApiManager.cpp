#include "app/shell/platform/WXApiManager.h"

#include "CAKit/basics/CALog.h"
#include "app/shell/platform/ZJPayResultReporter.h"

WXApiManager* WXApiManager::sharedManager()
{
    // A function-local static is made once, also against concurrent first calls.
    static WXApiManager* s_manager = new WXApiManager();
    return s_manager;
}

void WXApiManager::onPayResponse(int errCode, const std::string& errStr)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_vReceived.push_back(std::make_pair(errCode, errStr));
    }
    CAKit::logMessage("WeChat pay response: code %d", errCode);
    ZJPayResultReporter::report(1, errCode, errStr);
}

std::vector<std::pair<int, std::string>> WXApiManager::getReceivedResponses() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_vReceived;
}

void WXApiManager::clearReceivedResponses()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_vReceived.clear();
}

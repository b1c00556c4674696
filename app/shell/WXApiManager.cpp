#include "app/shell/WXApiManager.h"

WXApiManager* WXApiManager::sharedManager()
{
    static WXApiManager* s_manager = new WXApiManager();
    return s_manager;
}

void WXApiManager::onPayResponse(int errCode, const std::string& errStr)
{
    m_vReceived.push_back(std::make_pair(errCode, errStr));
}

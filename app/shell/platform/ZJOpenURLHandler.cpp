#include "app/shell/platform/ZJOpenURLHandler.h"

#include "app/shell/platform/WXApiManager.h"
#include "app/shell/platform/ZJAlipayClient.h"
#include "app/shell/platform/ZJWechatClient.h"

bool ZJOpenURLHandler::openURL(const std::string& url)
{
    ZJAlipayClient::getInstance()->processOrderWithPaymentResult(url, [](const ZJAlipayResult&) {});
    ZJWechatClient::getInstance()->handleOpenURL(url, WXApiManager::sharedManager());
    return true;
}

bool ZJOpenURLHandler::handleOpenURL(const std::string& url)
{
    return ZJWechatClient::getInstance()->handleOpenURL(url, WXApiManager::sharedManager());
}

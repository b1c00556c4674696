#include "app/shell/ZJOpenURLHandler.h"

#include "app/shell/WXApiManager.h"
#include "app/shell/ZJAlipayClient.h"
#include "app/shell/ZJWechatClient.h"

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

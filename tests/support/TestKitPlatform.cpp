#include "tests/support/TestKitPlatform.h"

#include "CAKit/basics/CAScheduler.h"
#include "app/shell/platform/AliPayTool.h"
#include "app/shell/platform/SocialShareManager.h"
#include "app/shell/platform/WXApiManager.h"
#include "app/shell/platform/ZJAppToolManager.h"
#include "app/shell/platform/ZJPhoneDialer.h"
#include "app/shell/platform/ZJPayResultReporter.h"
#include "app/shell/platform/ZJPlatformHost.h"
#include "app/shell/platform/ZJShareClient.h"
#include "app/shell/platform/ZJWechatClient.h"

namespace CAKit {
namespace TestKit {

void resetPlatformLayers()
{
    ZJWechatClient::getInstance()->reset();
    ZJAlipayClient::getInstance()->reset();
    ZJShareClient::getInstance()->reset();
    SocialShareManager::destroyInstance();
    ZJPhoneDialer::reset();
    AliPayTool::clearHandedOrders();
    WechatPayTool::clearHandedPayments();
    WXApiManager::sharedManager()->clearReceivedResponses();
    ZJPayResultReporter::dropPending();
    ZJPlatformHost::setWindowHost(false);
    if (ZJAppToolManager* tools = ZJAppToolManager::peekInstance())
    {
        tools->setBarCodeDelegate(nullptr);
        tools->setPayResultDelegate(nullptr);
        tools->setEncodeImagePath("");
        CAScheduler::unschedule(schedule_selector(ZJAppToolManager::onEncodeImageReady), tools);
    }
}

void setWechatInstalled(bool installed)
{
    ZJWechatClient::getInstance()->setInstalled(installed);
}

const std::vector<std::string>& alipayToolOrders()
{
    return AliPayTool::getHandedOrders();
}

const std::vector<WechatPayTool::Payment>& wechatToolPayments()
{
    return WechatPayTool::getHandedPayments();
}

std::vector<std::pair<int, std::string>> wechatReceived()
{
    return WXApiManager::sharedManager()->getReceivedResponses();
}

ZJAlipayResult alipayResult(const std::string& status, bool success)
{
    ZJAlipayResult result;
    result["resultStatus"] = status;
    result["memo"] = "";
    result["result"] = std::string("partner=\"2088\"&out_trade_no=\"T1\"&success=\"") +
                       (success ? "true" : "false") + "\"&sign_type=\"RSA\"";
    return result;
}

void tellAlipayResult(const ZJAlipayResult& result)
{
    ZJAlipayClient::getInstance()->finishPayment(result);
}

void tellWechatPayResult(int code, const std::string& text)
{
    ZJWechatClient::getInstance()->finishPayment(code, text);
}

void tellShareResult(int platform, int code, const std::string& message)
{
    ZJShareClient::getInstance()->finishShare(SocialShareManager::platformIdentifier(platform), code, message);
}

void tellLoginResult(int code, const std::string& token, const std::string& uid)
{
    ZJShareClient::getInstance()->finishAuthorization(code, token, uid);
}

void setWechatUsable(bool usable)
{
    if (usable)
    {
        SocialShareManager::getInstance("kit-key")->registerWechatApp("wxkit01", "kit-secret");
    }
    else
    {
        SocialShareManager::destroyInstance();
        ZJShareClient::getInstance()->reset();
    }
    setWechatInstalled(usable);
}

const std::vector<ZJAlipayClient::Order>& alipayClientOrders()
{
    return ZJAlipayClient::getInstance()->getOrders();
}

const std::vector<ZJWechatPayRequest>& wechatPayRequests()
{
    return ZJWechatClient::getInstance()->getPayRequests();
}

std::string wechatRegisteredAppId()
{
    return ZJWechatClient::getInstance()->getAppId();
}

PayResultRecorder::PayResultRecorder()
{
    ZJAppToolManager::getInstance()->setPayResultDelegate(this);
}

void PayResultRecorder::onPayResult(int payType, int code, std::string message)
{
    PayResult result;
    result.payType = payType;
    result.code = code;
    result.message = message;
    results.push_back(result);
}

const std::vector<std::string>& wechatLog()
{
    return ZJWechatClient::getInstance()->getLog();
}

const std::vector<std::string>& alipayLog()
{
    return ZJAlipayClient::getInstance()->getLog();
}

const std::vector<std::string>& shareLog()
{
    return ZJShareClient::getInstance()->getLog();
}

const std::vector<std::string>& dialledUrls()
{
    return ZJPhoneDialer::getDialedUrls();
}

} // namespace TestKit
} // namespace CAKit

#include "app/shell/platform/ZJAppToolManager.h"
#include "app/shell/scanner/ZJBarCodeScanViewController.h"

#include <cstring>

#include <json/value.h>

#include "CAKit/basics/CAAutoreleasePoolStack.h"
#include "CAKit/basics/CALog.h"
#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAImage.h"
#include "app/common/ZJUtils.h"
#include "app/model/ZJJsonReader.h"
#include "app/shell/platform/AliPayTool.h"
#include "app/shell/platform/WechatPayTool.h"
#include "app/shell/platform/ZJPhoneDialer.h"
#include "app/shell/platform/ZJShareClient.h"
#include "app/shell/platform/ZJWechatClient.h"
#include "app/shell/scanner/ZJEncodeBarCodeImage.h"

namespace {

ZJAppToolManager* s_manager = nullptr;

// Opens the scanner page: a new scan host, told to show it. The page hands
// what it reads to the bar-code delegate.
void openScannerHost()
{
    ZJBarCodeScanViewController::open();
}

} // namespace

ZJAppToolManager* ZJAppToolManager::getInstance()
{
    if (s_manager == nullptr)
    {
        s_manager = new ZJAppToolManager();
    }
    return s_manager;
}

ZJAppToolManager* ZJAppToolManager::peekInstance()
{
    return s_manager;
}

ZJAppToolManager::ZJAppToolManager()
    : m_pBarCodeDelegate(nullptr)
    , m_pPayResultDelegate(nullptr)
{
}

ZJAppToolManager::~ZJAppToolManager()
{
}

void ZJAppToolManager::openBarCodeScanner()
{
    openScannerHost();
}

std::string ZJAppToolManager::telUrlForNumber(const std::string& number)
{
    static const char kKept[] = "0123456789 +*#-()";
    std::string kept;
    for (char c : number)
    {
        if (c != '\0' && std::strchr(kKept, c) != nullptr)
        {
            kept += c;
        }
    }
    return kept.empty() ? std::string() : "tel:" + kept;
}

void ZJAppToolManager::callPhone(const std::string& number)
{
    const std::string url = telUrlForNumber(number);
    if (url.empty())
    {
        return;
    }
    ZJPhoneDialer::dial(url);
}

void ZJAppToolManager::encodeQRImage(std::string path, std::string text, int size)
{
    ZJEncodeBarCodeImage encoder;
    encoder.encodeImg(path.c_str(), text.c_str(), size);
}

void ZJAppToolManager::pay(int payType, const std::string& text)
{
    if (payType == 0)
    {
        AliPayTool tool;
        tool.paywithAlipayOrderId(text.c_str());
        return;
    }
    if (payType != 1)
    {
        return;
    }

    std::string appId;
    std::string partnerId;
    std::string prepayId;
    std::string nonceStr;
    std::string package;
    std::string sign;
    int timestamp = 0;
    Json::Value root;
    if (ZJJsonReader::parseBody(text.c_str(), &root))
    {
        // The typed readers: a "resInfo" that is no object, or a member
        // that is no text, reads as empty.
        bool sound = true;
        const ZJJsonReader reply(&root, &sound);
        const ZJJsonReader info = reply.object("resInfo");
        appId = info.readString("appid");
        partnerId = info.readString("partnerid");
        prepayId = info.readString("prepayid");
        nonceStr = info.readString("noncestr");
        package = info.readString("package");
        sign = info.readString("sign");
        timestamp = leadingInt(info.readString("timestamp"));
    }
    WechatPayTool tool;
    tool.paywithWechatpayAppId(appId.c_str(), partnerId.c_str(), prepayId.c_str(), nonceStr.c_str(),
                               package.c_str(), sign.c_str(), timestamp);
}

void ZJAppToolManager::purgeCachedData()
{
    CAKit::CAAutoreleasePoolStack::getInstance()->drainAllPools();
    CAKit::CAApplication::clearCaches();
}

void ZJAppToolManager::onEncodeImageReady(float dt)
{
    (void)dt;
    if (m_pBarCodeDelegate == nullptr)
    {
        return;
    }
    // Off the scheduler before the delegate runs: a delegate that asks for
    // another picture from its callback gets that one on the next frame.
    CAKit::CAScheduler::unschedule(schedule_selector(ZJAppToolManager::onEncodeImageReady), this);
    CAKit::CAImage* image = new CAKit::CAImage();
    if (image->initWithImageFile(getEncodeImagePath()))
    {
        m_pBarCodeDelegate->onEncodeImage(image);
    }
    image->release();
}

bool ZJAppToolManager::isPlatformAppInstalled(int platform)
{
    if (platform == 1 || platform == 2)
    {
        return ZJShareClient::getInstance()->hasWechatCredentials() &&
               ZJWechatClient::getInstance()->isWXAppInstalled();
    }
    return true;
}

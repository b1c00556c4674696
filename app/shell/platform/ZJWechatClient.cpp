#include "app/shell/platform/ZJWechatClient.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>

#include "CAKit/basics/CAScheduler.h"
#include "app/shell/platform/ZJPlatformHost.h"
#include "app/shell/platform/ZJUrlQuery.h"
#include "app/shell/platform/ZJOpenURLHandler.h"

namespace {

// Outcomes queued before a reset are dropped when they arrive.
std::atomic<unsigned int> s_generation(0);

// A whole decimal number within int; fallback for anything else.
int intOr(const std::string& text, int fallback)
{
    if (text.empty())
    {
        return fallback;
    }
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str() || *end != '\0' || value < INT_MIN || value > INT_MAX)
    {
        return fallback;
    }
    return static_cast<int>(value);
}

} // namespace

ZJWechatClient* ZJWechatClient::getInstance()
{
    static ZJWechatClient* s_instance = new ZJWechatClient();
    return s_instance;
}

ZJWechatClient::ZJWechatClient()
    : m_bInstalled(false)
{
}

void ZJWechatClient::reset()
{
    ++s_generation;
    m_sAppId.clear();
    m_bInstalled = false;
    m_vPayRequests.clear();
    m_vHandledUrls.clear();
    m_vLog.clear();
}

bool ZJWechatClient::registerApp(const std::string& appId)
{
    m_vLog.push_back(appId.empty() ? "registerApp: no id" : "registerApp");
    if (appId.empty())
    {
        return false;
    }
    m_sAppId = appId;
    return true;
}

bool ZJWechatClient::sendPayRequest(const ZJWechatPayRequest& request)
{
    m_vPayRequests.push_back(request);
    const bool accepted = isRegistered() && m_bInstalled;
    m_vLog.push_back(accepted ? "sendPayRequest" : "sendPayRequest: refused");
    if (ZJPlatformHost::isWindowHost())
    {
        ZJPlatformHost::tell("WeChat pay: no WeChat app on this host, the payment ends as cancelled");
        finishPayment(kErrUserCancel, "");
    }
    return accepted;
}

std::string ZJWechatClient::payResponseUrl(int errCode, const std::string& errStr) const
{
    return m_sAppId + "://pay/?returnKey=&ret=" + std::to_string(errCode) + "&errStr=" +
           ZJUrlQuery::encode(errStr);
}

bool ZJWechatClient::handleOpenURL(const std::string& url, ZJWechatResponseDelegate* delegate)
{
    m_vHandledUrls.push_back(url);
    const std::string prefix = m_sAppId + "://pay/";
    if (!isRegistered() || url.compare(0, prefix.size(), prefix) != 0)
    {
        m_vLog.push_back("handleOpenURL: not WeChat's");
        return false;
    }
    std::map<std::string, std::string> pairs = ZJUrlQuery::parse(url);
    const int errCode = intOr(pairs["ret"], kErrCommon);
    m_vLog.push_back("handleOpenURL: pay response " + std::to_string(errCode));
    if (delegate != nullptr)
    {
        delegate->onPayResponse(errCode, pairs["errStr"]);
    }
    return true;
}

void ZJWechatClient::finishPayment(int errCode, const std::string& errStr)
{
    const unsigned int generation = s_generation.load();
    CAKit::CAScheduler::performInMainThread([this, generation, errCode, errStr]() {
        if (generation == s_generation.load())
        {
            deliverPayment(errCode, errStr);
        }
    });
}

void ZJWechatClient::deliverPayment(int errCode, const std::string& errStr)
{
    if (!isRegistered())
    {
        m_vLog.push_back("pay response dropped: no app id");
        return;
    }
    m_vLog.push_back("pay response " + std::to_string(errCode));
    ZJOpenURLHandler::openURL(payResponseUrl(errCode, errStr));
}

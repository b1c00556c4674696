#include "app/shell/platform/ZJAlipayClient.h"

#include <atomic>

#include "CAKit/basics/CAScheduler.h"
#include "app/shell/platform/ZJPlatformHost.h"
#include "app/shell/platform/ZJUrlQuery.h"

namespace {

// Results queued before a reset are dropped when they arrive.
std::atomic<unsigned int> s_generation(0);

} // namespace

ZJAlipayClient* ZJAlipayClient::getInstance()
{
    static ZJAlipayClient* s_instance = new ZJAlipayClient();
    return s_instance;
}

void ZJAlipayClient::reset()
{
    ++s_generation;
    m_vOrders.clear();
    m_dOpen.clear();
    m_vProcessedUrls.clear();
    m_vLog.clear();
}

ZJAlipayResult ZJAlipayClient::cancelledResult()
{
    ZJAlipayResult result;
    result["resultStatus"] = "6001";
    result["memo"] = "用户中途取消";
    result["result"] = "";
    return result;
}

void ZJAlipayClient::payOrder(const std::string& orderString, const std::string& fromScheme,
                              ZJAlipayCallback callback)
{
    m_vOrders.push_back(Order{orderString, fromScheme});
    m_dOpen.push_back(std::move(callback));
    m_vLog.push_back("payOrder");
    if (ZJPlatformHost::isWindowHost())
    {
        ZJPlatformHost::tell("Alipay: no Alipay app on this host, the payment ends as cancelled");
        finishPayment(cancelledResult());
    }
}

bool ZJAlipayClient::processOrderWithPaymentResult(const std::string& url, ZJAlipayCallback completion)
{
    m_vProcessedUrls.push_back(url);
    const std::string::size_type scheme = url.find("://");
    const bool safepay = scheme != std::string::npos && (url.compare(scheme + 3, 8, "safepay/") == 0 ||
                                                         url.compare(scheme + 3, 8, "safepay?") == 0);
    if (!safepay)
    {
        m_vLog.push_back("processOrderWithPaymentResult: not Alipay's");
        return false;
    }
    const ZJAlipayResult result = ZJUrlQuery::parse(url);
    m_vLog.push_back("processOrderWithPaymentResult: result");
    if (completion)
    {
        completion(result);
    }
    return true;
}

void ZJAlipayClient::finishPayment(const ZJAlipayResult& result)
{
    const unsigned int generation = s_generation.load();
    CAKit::CAScheduler::performInMainThread([this, generation, result]() {
        if (generation == s_generation.load())
        {
            deliverPayment(result);
        }
    });
}

void ZJAlipayClient::deliverPayment(const ZJAlipayResult& result)
{
    if (m_dOpen.empty())
    {
        m_vLog.push_back("result dropped: no open payment");
        return;
    }
    ZJAlipayCallback callback = std::move(m_dOpen.front());
    m_dOpen.pop_front();
    m_vLog.push_back("result " + (result.count("resultStatus") ? result.at("resultStatus") : std::string()));
    if (callback)
    {
        callback(result);
    }
}

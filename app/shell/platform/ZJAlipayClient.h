#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The result of an Alipay payment as the client reports it: "resultStatus"
// ("9000" paid, "6001" cancelled, ...), "memo" and "result" (the signed
// result text, carrying success="true" when paid).
typedef std::map<std::string, std::string> ZJAlipayResult;
typedef std::function<void(const ZJAlipayResult& result)> ZJAlipayCallback;

// Our stand-in for the Alipay client library: the Alipay app is not on this
// platform. It keeps the orders it is handed and the URLs it is asked about,
// and reports only results it is told (finishPayment, from the test kit), on
// the main thread, to the callback of the oldest payment still open. In the
// window host (ZJPlatformHost) every payment ends as cancelled on the next
// frame. Main thread only, except finishPayment.
class ZJAlipayClient
{
public:
    struct Order
    {
        std::string orderString;
        std::string fromScheme;
    };

    static ZJAlipayClient* getInstance();
    // Forgets everything, open payments included (their callbacks never run).
    void reset();

    // Starts a payment of the order text, coming back to the app's URL
    // scheme; callback gets its result.
    void payOrder(const std::string& orderString, const std::string& fromScheme, ZJAlipayCallback callback);
    const std::vector<Order>& getOrders() const { return m_vOrders; }
    // Payments whose result has not come yet.
    std::size_t getOpenPaymentCount() const { return m_dOpen.size(); }

    // A URL the app was opened with: a result from the Alipay app
    // ("<scheme>://safepay/?name=value&...") goes to completion (when set)
    // and answers true; any other URL answers false.
    bool processOrderWithPaymentResult(const std::string& url, ZJAlipayCallback completion);
    const std::vector<std::string>& getProcessedUrls() const { return m_vProcessedUrls; }

    // The oldest open payment ends with result, on the main thread; dropped
    // when none is open. Any thread.
    void finishPayment(const ZJAlipayResult& result);
    // The result the client reports when the user leaves the payment.
    static ZJAlipayResult cancelledResult();

    // What the layer was asked, one line each (order texts are not in it).
    const std::vector<std::string>& getLog() const { return m_vLog; }

private:
    ZJAlipayClient() {}
    void deliverPayment(const ZJAlipayResult& result);

    std::vector<Order> m_vOrders;
    std::deque<ZJAlipayCallback> m_dOpen;
    std::vector<std::string> m_vProcessedUrls;
    std::vector<std::string> m_vLog;
};

#pragma once

#include <string>
#include <vector>

#include "app/shell/platform/ZJAlipayClient.h"

// The Alipay payment glue between the bridge (ZJAppToolManager::pay) and the
// Alipay client (ZJAlipayClient). It hands the order text the server signed
// to the client, coming back to the app's URL scheme "PLVOApp", and turns
// the client's result into one outcome for the pay-result delegate
// (ZJPayResultReporter, main thread), payType 0:
//
//   code 0   "resultStatus" is "9000" and the last "&" piece of "result"
//            that begins with "success" holds "true"
//   code 2   anything else (failed, cancelled, pending, unreadable)
//
// The message is always empty. It keeps no state of its own; one instance
// per payment. The log gets the status and the code, never the order text
// or the result text.
class AliPayTool
{
public:
    // The URL scheme the Alipay app opens this app with.
    static const char* const kAppScheme;

    // Pays the order text the server prepared; null does nothing (nothing
    // is sent and nothing reported).
    void paywithAlipayOrderId(const char* orderString);

    // The client's result callback: any thread.
    static void onPayResult(const ZJAlipayResult& result);
    // The outcome's code for a result: 0 paid, 2 otherwise.
    static int resultCode(const ZJAlipayResult& result);
    // The last "&" piece of result that begins with "success"; empty when
    // none does.
    static std::string successPart(const std::string& result);

    // The order texts handed over so far, oldest first.
    static const std::vector<std::string>& getHandedOrders();
    static void clearHandedOrders();
};

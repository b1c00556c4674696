#pragma once

#include <string>
#include <vector>

// The Alipay payment glue between the bridge (ZJAppToolManager::pay) and the
// Alipay client (ZJAlipayClient). For now it keeps what it is handed and
// passes nothing on; the glue that pays and reports to the pay-result
// delegate replaces this body.
class AliPayTool
{
public:
    // Pays the order text the server prepared; null does nothing.
    void paywithAlipayOrderId(const char* orderString);

    // The order texts handed over so far, oldest first.
    static const std::vector<std::string>& getHandedOrders();
    static void clearHandedOrders();
};

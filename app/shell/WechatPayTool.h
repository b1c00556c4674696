#pragma once

#include <string>
#include <vector>

// The WeChat payment glue between the bridge (ZJAppToolManager::pay) and the
// WeChat client (ZJWechatClient). For now it keeps what it is handed and
// passes nothing on; the glue that pays and reports to the pay-result
// delegate replaces this body.
class WechatPayTool
{
public:
    // One hand-over as it arrived (a null text is kept as absent).
    struct Payment
    {
        bool hasAll = false;  // no text was null
        std::string appId;
        std::string partnerId;
        std::string prepayId;
        std::string nonceStr;
        std::string package;
        std::string sign;
        int timestamp = 0;
    };

    void paywithWechatpayAppId(const char* appId, const char* partnerId, const char* prepayId,
                               const char* nonceStr, const char* package, const char* sign, int timestamp);

    // The payments handed over so far, oldest first.
    static const std::vector<Payment>& getHandedPayments();
    static void clearHandedPayments();
};

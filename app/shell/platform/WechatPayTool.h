#pragma once

#include <string>
#include <vector>

// The WeChat payment glue between the bridge (ZJAppToolManager::pay) and the
// WeChat client (ZJWechatClient). With all six texts and a time stamp other
// than 0 it registers the app id the server sent and sends the payment
// request (partner id, prepay id, nonce, time stamp, package, sign); the
// outcome comes back through WXApiManager. A missing parameter (a null
// text or time stamp 0) is reported at once as payType 1, code -3,
// "支付参数出错" (ZJPayResultReporter, main thread), and nothing is sent.
// The log names the missing parameters, never a value.
class WechatPayTool
{
public:
    // The code and text of a payment with missing parameters.
    static const int kParameterError;
    static const char* const kParameterErrorText;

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

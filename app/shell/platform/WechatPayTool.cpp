#include "app/shell/platform/WechatPayTool.h"

#include "CAKit/basics/CALog.h"
#include "app/shell/platform/ZJPayResultReporter.h"
#include "app/shell/platform/ZJWechatClient.h"

const int WechatPayTool::kParameterError = -3;
const char* const WechatPayTool::kParameterErrorText = "支付参数出错";

namespace {

std::vector<WechatPayTool::Payment>& handedPayments()
{
    static std::vector<WechatPayTool::Payment>* s_payments = new std::vector<WechatPayTool::Payment>();
    return *s_payments;
}

std::string textOf(const char* text)
{
    return text != nullptr ? std::string(text) : std::string();
}

void noteMissing(std::string& names, const char* name, bool missing)
{
    if (missing)
    {
        names += names.empty() ? name : std::string(", ") + name;
    }
}

} // namespace

void WechatPayTool::paywithWechatpayAppId(const char* appId, const char* partnerId, const char* prepayId,
                                          const char* nonceStr, const char* package, const char* sign,
                                          int timestamp)
{
    Payment payment;
    payment.hasAll = appId != nullptr && partnerId != nullptr && prepayId != nullptr && nonceStr != nullptr &&
                     package != nullptr && sign != nullptr;
    payment.appId = textOf(appId);
    payment.partnerId = textOf(partnerId);
    payment.prepayId = textOf(prepayId);
    payment.nonceStr = textOf(nonceStr);
    payment.package = textOf(package);
    payment.sign = textOf(sign);
    payment.timestamp = timestamp;
    handedPayments().push_back(payment);

    if (!payment.hasAll || timestamp == 0)
    {
        std::string missing;
        noteMissing(missing, "appid", appId == nullptr);
        noteMissing(missing, "partnerid", partnerId == nullptr);
        noteMissing(missing, "prepayid", prepayId == nullptr);
        noteMissing(missing, "noncestr", nonceStr == nullptr);
        noteMissing(missing, "package", package == nullptr);
        noteMissing(missing, "sign", sign == nullptr);
        noteMissing(missing, "timestamp", timestamp == 0);
        CAKit::logMessage("WeChat pay: parameters missing (%s), code %d", missing.c_str(), kParameterError);
        ZJPayResultReporter::report(1, kParameterError, kParameterErrorText);
        return;
    }

    ZJWechatPayRequest request;
    request.partnerId = payment.partnerId;
    request.prepayId = payment.prepayId;
    request.nonceStr = payment.nonceStr;
    request.timeStamp = static_cast<unsigned int>(timestamp);
    request.package = payment.package;
    request.sign = payment.sign;
    ZJWechatClient* client = ZJWechatClient::getInstance();
    client->registerApp(payment.appId);
    client->sendPayRequest(request);
}

const std::vector<WechatPayTool::Payment>& WechatPayTool::getHandedPayments()
{
    return handedPayments();
}

void WechatPayTool::clearHandedPayments()
{
    handedPayments().clear();
}

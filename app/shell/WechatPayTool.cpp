#include "app/shell/WechatPayTool.h"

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
}

const std::vector<WechatPayTool::Payment>& WechatPayTool::getHandedPayments()
{
    return handedPayments();
}

void WechatPayTool::clearHandedPayments()
{
    handedPayments().clear();
}

#include "app/shell/platform/AliPayTool.h"

#include <cctype>

#include "CAKit/basics/CALog.h"
#include "app/shell/platform/ZJPayResultReporter.h"

const char* const AliPayTool::kAppScheme = "PLVOApp";

namespace {

std::vector<std::string>& handedOrders()
{
    static std::vector<std::string>* s_orders = new std::vector<std::string>();
    return *s_orders;
}

const int kPaid = 0;
const int kNotPaid = 2;

// The status as it may go to the log: a short run of digits, else "?".
std::string loggableStatus(const std::string& status)
{
    if (status.empty() || status.size() > 8)
    {
        return "?";
    }
    for (char c : status)
    {
        if (!std::isdigit(static_cast<unsigned char>(c)))
        {
            return "?";
        }
    }
    return status;
}

} // namespace

void AliPayTool::paywithAlipayOrderId(const char* orderString)
{
    if (orderString == nullptr)
    {
        return;
    }
    handedOrders().push_back(orderString);
    ZJAlipayClient::getInstance()->payOrder(orderString, kAppScheme, &AliPayTool::onPayResult);
}

std::string AliPayTool::successPart(const std::string& result)
{
    std::string part;
    std::string::size_type start = 0;
    while (start <= result.size())
    {
        std::string::size_type end = result.find('&', start);
        if (end == std::string::npos)
        {
            end = result.size();
        }
        const std::string piece = result.substr(start, end - start);
        if (piece.compare(0, 7, "success") == 0)
        {
            part = piece;
        }
        start = end + 1;
    }
    return part;
}

int AliPayTool::resultCode(const ZJAlipayResult& result)
{
    const ZJAlipayResult::const_iterator status = result.find("resultStatus");
    const ZJAlipayResult::const_iterator text = result.find("result");
    if (status == result.end() || status->second != "9000" || text == result.end() || text->second.empty())
    {
        return kNotPaid;
    }
    const std::string success = successPart(text->second);
    return !success.empty() && success.find("true") != std::string::npos ? kPaid : kNotPaid;
}

void AliPayTool::onPayResult(const ZJAlipayResult& result)
{
    const ZJAlipayResult::const_iterator status = result.find("resultStatus");
    const int code = resultCode(result);
    CAKit::logMessage("payOrder result: status %s, code %d",
                      loggableStatus(status != result.end() ? status->second : std::string()).c_str(), code);
    ZJPayResultReporter::report(0, code, std::string());
}

const std::vector<std::string>& AliPayTool::getHandedOrders()
{
    return handedOrders();
}

void AliPayTool::clearHandedOrders()
{
    handedOrders().clear();
}

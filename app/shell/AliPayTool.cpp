#include "app/shell/AliPayTool.h"

namespace {

std::vector<std::string>& handedOrders()
{
    static std::vector<std::string>* s_orders = new std::vector<std::string>();
    return *s_orders;
}

} // namespace

void AliPayTool::paywithAlipayOrderId(const char* orderString)
{
    if (orderString == nullptr)
    {
        return;
    }
    handedOrders().push_back(orderString);
}

const std::vector<std::string>& AliPayTool::getHandedOrders()
{
    return handedOrders();
}

void AliPayTool::clearHandedOrders()
{
    handedOrders().clear();
}

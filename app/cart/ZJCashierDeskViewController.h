#pragma once

#include <string>

#include "CAKit/widgets/CAViewController.h"

// The cashier desk, where an order the server already holds is paid. The
// order list, the order detail and the order-submitted page open it:
//
//   ZJCashierDeskViewController* desk = new ZJCashierDeskViewController();
//   desk->setPayAmount(floatToString(2, amount));   // "12.50"
//   desk->setOrderNum(orderNum);
//   desk->setOrderId(intToString(orderId));
//   navigationController->pushViewController(desk, true);
//   desk->release();
//
// So far the screen is an empty white view.
class ZJCashierDeskViewController : public CAKit::CAViewController
{
public:
    ZJCashierDeskViewController();
    virtual ~ZJCashierDeskViewController();

    // The amount shown after "¥", as text with two decimals.
    const std::string& getPayAmount() const { return m_sPayAmount; }
    void setPayAmount(const std::string& payAmount);
    // The order number as the server gave it.
    const std::string& getOrderNum() const { return m_sOrderNum; }
    void setOrderNum(const std::string& orderNum);
    // The order id as decimal text, sent as "orderId".
    const std::string& getOrderId() const { return m_sOrderId; }
    void setOrderId(const std::string& orderId);

private:
    std::string m_sPayAmount;
    std::string m_sOrderNum;
    std::string m_sOrderId;
};

#pragma once

#include <string>

#include "CAKit/widgets/CAViewController.h"

// The page checkout ends on, pushed by the fill-order screen once the server
// has accepted the order:
//
//   ZJSubmitOrderSuccessViewController* done = new ZJSubmitOrderSuccessViewController();
//   done->setOrderNum(payInfo.orderNum);
//   done->setPayAmount(floatToString(2, payInfo.finalMoney));
//   done->setOrderId(intToString(payInfo.orderId));
//   done->setPaymentType(payType);
//   navigationController->pushViewController(done, true);
//   done->release();
//
// The window's back key recognises the page by its class. So far the page is
// an empty white view.
class ZJSubmitOrderSuccessViewController : public CAKit::CAViewController
{
public:
    ZJSubmitOrderSuccessViewController();
    virtual ~ZJSubmitOrderSuccessViewController();

    // 1 online payment (the default), 2 cash on delivery.
    int getPaymentType() const { return m_nPaymentType; }
    void setPaymentType(int paymentType);
    // The order number as the server sent it.
    const std::string& getOrderNum() const { return m_sOrderNum; }
    void setOrderNum(const std::string& orderNum);
    // The amount to pay, as text with two decimals.
    const std::string& getPayAmount() const { return m_sPayAmount; }
    void setPayAmount(const std::string& payAmount);
    // The order id as decimal text.
    const std::string& getOrderId() const { return m_sOrderId; }
    void setOrderId(const std::string& orderId);

private:
    int m_nPaymentType;
    std::string m_sOrderNum;
    std::string m_sPayAmount;
    std::string m_sOrderId;
};

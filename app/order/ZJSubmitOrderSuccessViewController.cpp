#include "app/order/ZJSubmitOrderSuccessViewController.h"

ZJSubmitOrderSuccessViewController::ZJSubmitOrderSuccessViewController()
    : m_nPaymentType(1)
{
}

ZJSubmitOrderSuccessViewController::~ZJSubmitOrderSuccessViewController()
{
}

void ZJSubmitOrderSuccessViewController::setPaymentType(int paymentType)
{
    m_nPaymentType = paymentType;
}

void ZJSubmitOrderSuccessViewController::setOrderNum(const std::string& orderNum)
{
    m_sOrderNum = orderNum;
}

void ZJSubmitOrderSuccessViewController::setPayAmount(const std::string& payAmount)
{
    m_sPayAmount = payAmount;
}

void ZJSubmitOrderSuccessViewController::setOrderId(const std::string& orderId)
{
    m_sOrderId = orderId;
}

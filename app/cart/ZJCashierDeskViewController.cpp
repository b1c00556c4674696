#include "app/cart/ZJCashierDeskViewController.h"

ZJCashierDeskViewController::ZJCashierDeskViewController()
{
}

ZJCashierDeskViewController::~ZJCashierDeskViewController()
{
}

void ZJCashierDeskViewController::setPayAmount(const std::string& payAmount)
{
    m_sPayAmount = payAmount;
}

void ZJCashierDeskViewController::setOrderNum(const std::string& orderNum)
{
    m_sOrderNum = orderNum;
}

void ZJCashierDeskViewController::setOrderId(const std::string& orderId)
{
    m_sOrderId = orderId;
}

#include "app/order/ZJMyOrderListViewController.h"

ZJMyOrderListViewController::ZJMyOrderListViewController()
    : m_nOrderType(0)
{
}

ZJMyOrderListViewController::~ZJMyOrderListViewController()
{
}

void ZJMyOrderListViewController::setOrderType(int orderType)
{
    m_nOrderType = orderType;
}

#include "app/cart/ZJFillOrderViewController.h"

ZJFillOrderViewController::ZJFillOrderViewController()
    : m_bBuyAtOnce(false)
{
}

ZJFillOrderViewController::~ZJFillOrderViewController()
{
}

void ZJFillOrderViewController::setFillOrderData(const ZJFillOrderData& data)
{
    m_fillOrderData = data;
}

void ZJFillOrderViewController::setBuyAtOnce(bool buyAtOnce)
{
    m_bBuyAtOnce = buyAtOnce;
}

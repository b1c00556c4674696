#include "app/goods/ZJGoodsDetailViewController.h"

ZJGoodsDetailViewController::ZJGoodsDetailViewController()
    : m_nProductId(0)
{
}

ZJGoodsDetailViewController::~ZJGoodsDetailViewController()
{
}

void ZJGoodsDetailViewController::setGoodsId(const std::string& goodsId)
{
    m_sGoodsId = goodsId;
}

void ZJGoodsDetailViewController::setProductId(int productId)
{
    m_nProductId = productId;
}

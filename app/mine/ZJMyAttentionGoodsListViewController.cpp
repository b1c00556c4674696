#include "app/mine/ZJMyAttentionGoodsListViewController.h"

ZJMyAttentionGoodsListViewController::ZJMyAttentionGoodsListViewController()
{
}

ZJMyAttentionGoodsListViewController::~ZJMyAttentionGoodsListViewController()
{
}

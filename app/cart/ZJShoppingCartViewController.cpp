#include "app/cart/ZJShoppingCartViewController.h"

ZJShoppingCartViewController::ZJShoppingCartViewController()
{
}

ZJShoppingCartViewController::~ZJShoppingCartViewController()
{
}

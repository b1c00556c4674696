#include "app/sales/ZJMySalesViewController.h"

ZJMySalesViewController::ZJMySalesViewController()
{
}

ZJMySalesViewController::~ZJMySalesViewController()
{
}

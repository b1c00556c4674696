#include "app/mine/ZJMineViewController.h"

ZJMineViewController::ZJMineViewController()
{
}

ZJMineViewController::~ZJMineViewController()
{
}

#include "app/mine/ZJMyPointsViewController.h"

ZJMyPointsViewController::ZJMyPointsViewController()
{
}

ZJMyPointsViewController::~ZJMyPointsViewController()
{
}

#include "app/account/ZJLoginViewController.h"

ZJLoginViewController::ZJLoginViewController()
{
}

ZJLoginViewController::~ZJLoginViewController()
{
}

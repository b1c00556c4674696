#include "app/account/ZJAccountManagerViewController.h"

ZJAccountManagerViewController::ZJAccountManagerViewController()
{
}

ZJAccountManagerViewController::~ZJAccountManagerViewController()
{
}

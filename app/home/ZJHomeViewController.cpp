#include "app/home/ZJHomeViewController.h"

ZJHomeViewController::ZJHomeViewController()
{
}

ZJHomeViewController::~ZJHomeViewController()
{
}

#include "app/mine/ZJAboutUsViewController.h"

ZJAboutUsViewController::ZJAboutUsViewController()
{
}

ZJAboutUsViewController::~ZJAboutUsViewController()
{
}

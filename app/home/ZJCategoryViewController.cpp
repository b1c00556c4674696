#include "app/home/ZJCategoryViewController.h"

ZJCategoryViewController::ZJCategoryViewController()
{
}

ZJCategoryViewController::~ZJCategoryViewController()
{
}

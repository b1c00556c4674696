#include "app/home/ZJSearchFilterDelegate.h"

#include "app/home/ZJSearchFilterViewController.h"

ZJSearchFilterDelegate::~ZJSearchFilterDelegate()
{
    ZJSearchFilterViewController::removeDelegate(this);
}

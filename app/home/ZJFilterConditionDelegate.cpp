#include "app/home/ZJFilterConditionDelegate.h"

#include "app/home/ZJFilterConditionViewController.h"

ZJFilterConditionDelegate::~ZJFilterConditionDelegate()
{
    ZJFilterConditionViewController::removeDelegate(this);
}

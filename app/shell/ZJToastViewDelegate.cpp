#include "app/shell/ZJToastViewDelegate.h"

#include "app/shell/ZJToastView.h"

ZJToastViewDelegate::~ZJToastViewDelegate()
{
    ZJToastView::removeDelegate(this);
}

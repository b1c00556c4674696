#include "app/shell/widgets/ZJToastViewDelegate.h"

#include "app/shell/widgets/ZJToastView.h"

ZJToastViewDelegate::~ZJToastViewDelegate()
{
    ZJToastView::removeDelegate(this);
}

#include "app/shell/ZJDialogViewDelegate.h"

#include "app/shell/ZJDialogView.h"

ZJDialogViewDelegate::~ZJDialogViewDelegate()
{
    ZJDialogView::removeDelegate(this);
}

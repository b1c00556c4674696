#include "app/shell/widgets/ZJDialogViewDelegate.h"

#include "app/shell/widgets/ZJDialogView.h"

ZJDialogViewDelegate::~ZJDialogViewDelegate()
{
    ZJDialogView::removeDelegate(this);
}

/*
 * Withdraws a departing delegate from every live date pop-up.
 */
#include "app/account/ZJDataPickerViewDelegate.h"

#include "app/account/ZJDataPickerView.h"

ZJDataPickerViewDelegate::~ZJDataPickerViewDelegate()
{
    ZJDataPickerView::removeDelegate(this);
}

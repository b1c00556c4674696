#pragma once

class ZJChangeGoodsCountView;

// Told by the quantity dialog when one of its two buttons is pressed with a
// number in the field: the count and whether it changed (confirm with a
// count other than the one the dialog was opened with). The receiver closes
// the dialog by releasing it.
class ZJChangeGoodsCountViewDelegate
{
public:
    virtual ~ZJChangeGoodsCountViewDelegate() {}

    virtual void onChangeGoodsCountFinish(ZJChangeGoodsCountView* view, int count, bool changed) = 0;
};

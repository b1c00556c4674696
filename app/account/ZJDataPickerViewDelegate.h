#pragma once

#include <string>

// Told the birth date confirmed in a ZJDataPickerView: the pop-up's date
// text (year-month-day). Screens take it as a further base class.
//
// A pop-up keeps a plain pointer to its delegate; a delegate that goes while
// a pop-up still exists withdraws from every live pop-up in its destructor,
// so no pop-up ever calls a delegate that has gone.
class ZJDataPickerViewDelegate
{
public:
    ZJDataPickerViewDelegate() {}
    virtual ~ZJDataPickerViewDelegate();

    virtual void onDataPickerViewConfirm(std::string date) = 0;

protected:
    // A copy is a delegate of its own: it is set on no pop-up.
    ZJDataPickerViewDelegate(const ZJDataPickerViewDelegate&) {}
    ZJDataPickerViewDelegate& operator=(const ZJDataPickerViewDelegate&) { return *this; }
};

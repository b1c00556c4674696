#pragma once

#include <string>

class ZJDialogView;

// Receives the value the member gave in a ZJDialogView: the typed text (text
// dialog) or the title of the tapped row (list dialog). A screen that asks
// several questions through one dialog tells them apart by the dialog's text
// tag. Screens take it as a further base class.
//
// A dialog keeps a plain pointer to its delegate; a delegate that goes
// while a dialog still exists withdraws from every live dialog in its
// destructor, so no dialog ever calls a delegate that has gone.
class ZJDialogViewDelegate
{
public:
    ZJDialogViewDelegate() {}
    virtual ~ZJDialogViewDelegate();

    virtual void onDialogViewConfirm(ZJDialogView* dialog, std::string value) = 0;

protected:
    // A copy is a delegate of its own: it is set on no dialog.
    ZJDialogViewDelegate(const ZJDialogViewDelegate&) {}
    ZJDialogViewDelegate& operator=(const ZJDialogViewDelegate&) { return *this; }
};

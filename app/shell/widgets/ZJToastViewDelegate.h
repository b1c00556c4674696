#pragma once

// Told by a toast just before it leaves its parent. Screens take it as a
// further base class.
//
// A toast keeps a plain pointer to its delegate; a delegate that goes while
// one of its toasts is still up withdraws from every live toast in its
// destructor, so no toast ever calls a delegate that has gone.
class ZJToastViewDelegate
{
public:
    ZJToastViewDelegate() {}
    virtual ~ZJToastViewDelegate();

    virtual void onToastViewFinish() = 0;

protected:
    // A copy is a delegate of its own: it is set on no toast.
    ZJToastViewDelegate(const ZJToastViewDelegate&) {}
    ZJToastViewDelegate& operator=(const ZJToastViewDelegate&) { return *this; }
};

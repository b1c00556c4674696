#pragma once

#include "CAKit/drawing/CAKeypadDelegate.h"
#include "CAKit/drawing/CAWindow.h"
#include "app/shell/kit/ZJScreenStay.h"
#include "app/shell/widgets/ZJToastViewDelegate.h"

class ZJToastView;

// The app's one window, the root of the view tree. Its initialisation builds
// the start screen (setupMainWindow: the cache folders, the stored search
// history and member, then the four tabs in a navigation controller with
// its bar hidden, the window's root view controller).
//
// It also handles the device's back key (Escape in a window), first case
// that applies:
//   1. a modal popup: the goods option chooser
//      ("goodsspecviewshowtexttag") is hidden and dismissed; the search
//      filter ("searchfilterviewshowtexttag") closes its condition panel
//      when that is open, else it is hidden and dismissed; any other modal
//      controller: nothing;
//   2. an alert popup ("alertviewshowtexttag") or the quantity dialog's
//      backdrop ("changecountviewshowtexttag") on the window: nothing;
//   3. no navigation controller at the root: nothing;
//   4. a screen above the tabs that takes the key itself (registered with
//      the keypad dispatcher, as the fill-order form is while it shows):
//      nothing here;
//   5. a screen above the tabs: it is popped without animation (it stays
//      while a change of it is on its way: ZJScreenStay); on the
//      order-submitted screen the stack goes back to the tabs instead, the
//      "我的" tab is selected and the order list (all orders) opens;
//   6. the tabs alone: the first press shows "再按一次返回键退出" near the
//      bottom for 1 s; a second press while it shows ends the application
//      (the host then exits with status 0);
//   7. an empty stack: the application ends.
// The menu key does nothing. Main thread only.
class RootWindow : public CAKit::CAWindow, public CAKit::CAKeypadDelegate, public ZJToastViewDelegate
{
public:
    // A new, initialised, autoreleased window (returned even when its
    // initialisation failed: then it shows nothing).
    static RootWindow* create();

    // Registers with the application's keypad dispatcher.
    RootWindow();
    // Leaves the keypad dispatcher (when the application is still there);
    // the navigation controller no longer asks its rule.
    virtual ~RootWindow();

    // The window's own initialisation, then the start screen.
    virtual bool init() override;

    virtual void keyBackClicked() override;
    virtual void keyMenuClicked() override;
    // The exit hint's time is up.
    virtual void onToastViewFinish() override;

    bool isExitHintShown() const { return m_bExitHintShown; }
    ZJToastView* getExitHintToast() const { return m_pExitHintToast; }

private:
    // Case 1 of the back key; true when a modal controller is shown.
    bool closeModalPopup();
    void showExitHint();
    // Lets go of the hint toast: the window's reference and its delegate.
    void dropExitHintToast();
    // The application ends at its next frame.
    static void endApplication();

    bool m_bExitHintShown;
    ZJToastView* m_pExitHintToast;  // retained
    // The root navigation controller's delegate.
    ZJScreenStay m_screenStay;
};

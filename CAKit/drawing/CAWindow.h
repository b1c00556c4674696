#ifndef CAKIT_DRAWING_CAWINDOW_H
#define CAKIT_DRAWING_CAWINDOW_H

#include "CAKit/drawing/CAView.h"

namespace CAKit {

class CAViewController;

// The root of the view tree: a view the size of the window that clips itself
// and everything in it to the window rectangle. The application draws it
// every frame and touch hit testing starts from it.
//
// It holds one root view controller whose view fills it, and can present one
// modal view controller above it. Presenting slides the modal view in from
// the right edge, dismissing slides it down out of the window (0.1 s delay,
// 0.25 s, linear); touch dispatch is suspended from the call to the end of
// the slide, exactly one resume for each suspension. The slide is an
// animation block named after the window's object id.
class CAWindow : public CAView
{
public:
    // A window the size of the application's window; null when there is no
    // application object.
    static CAWindow* create();

    CAWindow();
    virtual ~CAWindow();

    virtual bool init() override;

    virtual CAViewController* getRootViewController();
    // The old root's view leaves the window; the new one's view fills it.
    virtual void setRootViewController(CAViewController* controller);
    virtual CAViewController* getModalViewController();

    // Ignored for null and while a modal controller is held.
    void presentModalViewController(CAViewController* controller, bool animated);
    // Ignored without a modal controller and while one is being dismissed.
    void dismissModalViewController(bool animated);
    // The end of the present and dismiss slides.
    void presentEnd();
    void dismissEnd();

    bool isModalDismissing() const { return m_bModalDismissing; }

protected:
    CAViewController* m_pRootViewController;
    CAViewController* m_pModalViewController;
    bool m_bModalDismissing;
};

} // namespace CAKit

#endif // CAKIT_DRAWING_CAWINDOW_H

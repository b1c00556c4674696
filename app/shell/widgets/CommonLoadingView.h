#pragma once

#include "CAKit/drawing/CAView.h"

// The request manager's full-window loading indicator: a back picture with
// a spinning icon in the middle of the window. It turns one step (a 60th of
// a turn) every frame while it spins; a stop request takes effect at the
// first step after it has spun for the minimum time since its last start,
// and then hides it.
class CommonLoadingView : public CAKit::CAView
{
public:
    // An autoreleased indicator covering frame, not yet spinning.
    static CommonLoadingView* createWithFrame(const CAKit::DRect& frame);

    CommonLoadingView();
    virtual ~CommonLoadingView();

    virtual bool init() override;
    // Entering the running tree starts the spinning.
    virtual void onEnter() override;

    virtual void startAnimating();
    virtual void stopAnimating();
    virtual bool isAnimating() const { return m_bAnimating; }

    virtual void setLoadingMinTime(float seconds) { m_fMinTime = seconds; }
    virtual float getLoadingMinTime() const { return m_fMinTime; }

    // The turning icon and the picture behind it (children of this view).
    CAKit::CAView* getSpinner() const { return m_pSpinner; }
    CAKit::CAView* getBackView() const { return m_pBackView; }

    // One rotation step.
    void step(float dt);

private:
    void layoutParts();

    CAKit::CAView* m_pSpinner;
    CAKit::CAView* m_pBackView;
    float m_fMinTime;
    float m_fElapsed;
    bool m_bAnimating;
    bool m_bStopRequested;
    int m_nStep;
};

#ifndef CAKIT_WIDGETS_CAACTIVITYINDICATORVIEW_H
#define CAKIT_WIDGETS_CAACTIVITYINDICATORVIEW_H

#include <vector>

#include "CAKit/basics/CAColor.h"
#include "CAKit/drawing/CAView.h"

namespace CAKit {

// The spinner shown while something loads. It turns one view (the spinning
// view) in fixed angular steps on a 1/60 s timer; it draws nothing itself.
//
// Styles: 0 "source_material/loading_write.png" 68 x 68 (for dark
// backgrounds), 1 "source_material/loading_black.png" 68 x 68, 2 and 3 the
// same images at 40 x 40, 4 a custom view given to setActivityIndicatorView.
// The built-in styles make 12 steps a one-second turn, a custom view 60.
//
// A stop request takes effect once the minimum showing time has passed since
// the last start, so a short load does not make the spinner flash. Entering
// the view tree starts it. While it is not shown (hidden itself or by an
// ancestor, or out of the running tree) it turns nothing and asks for no
// redraw.
class CAActivityIndicatorView : public CAView
{
public:
    enum Style {
        WhiteLarge = 0,
        GrayLarge = 1,
        White = 2,
        Gray = 3,
        Image = 4,
    };

    static CAActivityIndicatorView* create();
    static CAActivityIndicatorView* createWithFrame(const DRect& rect);
    static CAActivityIndicatorView* createWithCenter(const DRect& rect);

    CAActivityIndicatorView();
    virtual ~CAActivityIndicatorView();

    // Clear colour and style 1; the spinning view is made once a size or a
    // style is set.
    virtual bool init() override;
    // Entering the tree starts the spinning.
    virtual void onEnter() override;
    virtual void onExit() override;
    virtual void visit() override;
    // Nothing: only the subviews show.
    virtual void draw() override;
    // Remakes the style's view for the new size and centres the back view.
    virtual void setContentSize(const DExtent& size) override;

    virtual void setStyle(int style);
    int getStyle() const { return m_nStyle; }
    virtual CAView* getActivityIndicatorView() { return m_pImageView; }
    // Style 4 with this view (retained, centred, z order 1), turned in 60
    // steps a turn; null leaves no spinning view.
    virtual void setActivityIndicatorView(CAView* view);
    virtual CAView* getActivityBackView() { return m_pBackView; }
    // Retained, centred behind the spinning view (z order 0).
    virtual void setActivityBackView(CAView* view);
    virtual float getLoadingMinTime() { return m_fLoadingMinTime; }
    virtual void setLoadingMinTime(float seconds) { m_fLoadingMinTime = seconds; }
    virtual const CAColorRGBA8& getIndicatorColor() { return m_cIndicatorColor; }

    // Not virtual.
    // Clears a stop request and the elapsed time, shows the view and
    // (re)schedules the step.
    void startAnimating();
    // The step hides the view once the minimum time has passed.
    void stopAnimating();
    // Steps a turn (the whole part; below 1 counts as 1).
    void setCycleSteps(float steps);

    bool isAnimating();
    bool isStopRequested() const { return m_bStopRequested; }
    int getCycleSteps() const { return m_nStepsPerTurn; }
    float getElapsedTime() const { return m_fElapsedTime; }
    // The view is drawn: visible up to a running root.
    bool isShownInTree();

protected:
    void animationStep(float dt);
    void centreSubview(CAView* view);

    CAView* m_pImageView;
    CAView* m_pBackView;
    float m_fLoadingMinTime;
    CAColorRGBA8 m_cIndicatorColor;
    float m_fElapsedTime;
    float m_fStepTime;
    bool m_bStopRequested;
    int m_nStyle;
    std::vector<float> m_vAngles;
    int m_nStepsPerTurn;
    float m_fCycleTime;
};

} // namespace CAKit

#endif // CAKIT_WIDGETS_CAACTIVITYINDICATORVIEW_H

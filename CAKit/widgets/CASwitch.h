#ifndef CAKIT_WIDGETS_CASWITCH_H
#define CAKIT_WIDGETS_CASWITCH_H

#include "CAKit/widgets/CAControl.h"

namespace CAKit {

class CAImage;
class CAImageView;

// An on/off switch of a fixed 102 x 56 units, drawn from an on background,
// an off background and a round thumb (built-in images under
// "source_material/" unless others are set before it enters the screen).
//
// Showing the state cross-fades the backgrounds and slides the thumb to its
// end in 0.2 s; when the thumb arrives the ValueChanged target is called
// with the point (0, 0). That happens each time the switch enters the
// screen, on every change of state while it is on screen, and after every
// tap ending inside it. A switch that leaves the screen drops its running
// slide, so no target hears of it after it has gone.
class CASwitch : public CAControl
{
public:
    static CASwitch* createWithFrame(const DRect& rect);

    CASwitch();
    virtual ~CASwitch();

    // CAResponder
    virtual bool touchBegan(CATouch* touch, CAEvent* event) override;
    virtual void touchEnded(CATouch* touch, CAEvent* event) override;

    // CAView
    virtual bool initWithFrame(const DRect& rect) override;
    virtual bool initWithCenter(const DRect& rect) override;
    virtual void didEnter() override;
    virtual void willExit() override;
    virtual void onExit() override;
    // The switch keeps its own size whatever is asked.
    virtual void setContentSize(const DExtent& size) override;

    virtual CAImage* getOnImage();
    virtual CAImage* getOffImage();
    virtual CAImage* getThumbTintImage();
    virtual bool isOn();
    virtual bool isTouchDownAccepted();
    virtual void setOnImage(CAImage* image);
    virtual void setOffImage(CAImage* image);

    // Changes the state; on screen the change is shown (always animated).
    void setIsOn(bool on, bool animated);
    void setThumbTintImage(CAImage* image);

    // The ValueChanged target.
    using CAControl::addTarget;
    void addTarget(CAObject* target, SEL_CAControl selector);

    CAImageView* getOnImageView() const { return m_onImageView; }
    CAImageView* getOffImageView() const { return m_offImageView; }
    CAImageView* getThumbImageView() const { return m_thumbTintImageView; }

protected:
    bool initImageViews();
    // Cross-fades the backgrounds and slides the thumb to the state's end.
    void updateSwitchState();
    void onThumbArrived();

    CAImage* m_onImage;
    CAImage* m_offImage;
    CAImage* m_thumbTintImage;
    bool m_isOn;
    bool m_bTouchClick;
    CAImageView* m_onImageView;
    CAImageView* m_offImageView;
    CAImageView* m_thumbTintImageView;

private:
    bool m_bTracking;
};

} // namespace CAKit

#endif // CAKIT_WIDGETS_CASWITCH_H

#ifndef CAKIT_WIDGETS_CATEXTARROWVIEW_H
#define CAKIT_WIDGETS_CATEXTARROWVIEW_H

#include "CAKit/drawing/CAView.h"

namespace CAKit {

class CAImageView;

// The text view's cursor arrow: a half-transparent drop below the cursor
// that the finger drags to move the cursor (through the keyboard input
// dispatcher). It lives in the text view's scroll content, hidden while not
// in use, and hides itself 3 s after it was shown.
class CATextArrowView : public CAView
{
public:
    // Seconds the arrow stays after show.
    static constexpr float kShowTime = 3.0f;
    // The arrow can be grabbed this far outside its image.
    static constexpr float kArrowSlop = 5.0f;

    static CATextArrowView* create();

    CATextArrowView();
    virtual ~CATextArrowView();

    virtual bool init() override;
    virtual bool touchBegan(CATouch* touch, CAEvent* event) override;
    virtual void touchMoved(CATouch* touch, CAEvent* event) override;
    virtual void touchEnded(CATouch* touch, CAEvent* event) override;

    // Takes its superview's frame and puts the arrow's centre at point.
    void show(const DPoint& point);
    void hide();

    CAImageView* getArrow() const { return m_pArrowView; }
    bool isDragging() const { return m_bMoving; }

protected:
    void ccTimerHide(float dt);

    bool m_bMoving;
    CAImageView* m_pArrowView;
};

} // namespace CAKit

#endif // CAKIT_WIDGETS_CATEXTARROWVIEW_H

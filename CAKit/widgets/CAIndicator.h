#ifndef CAKIT_WIDGETS_CAINDICATOR_H
#define CAKIT_WIDGETS_CAINDICATOR_H

#include "CAKit/basics/CAGeometry.h"
#include "CAKit/drawing/CAView.h"

namespace CAKit {

class CAScale9ImageView;
class CAScrollView;

// One scroll indicator of a scroll view: a transparent track along an edge
// holding a nine-slice bar ("source_material/indicator.png") whose length and
// place show the visible part of the content. It starts at alpha 0; the
// scroll view shows it while the content moves and fades it afterwards.
//
// In mouse scroll mode the bar can be dragged to scroll, and it turns grey
// while the pointer is over it. Outside mouse mode the indicator takes no
// touches at all, so a touch on its strip reaches the views below.
class CAIndicator : public CAView
{
public:
    enum Type { Horizontal = 0, Vertical = 1 };

    // An autoreleased indicator of that type for the scroll view (not
    // retained).
    static CAIndicator* create(int type, CAScrollView* scrollView);

    CAIndicator(int type, CAScrollView* scrollView);
    virtual ~CAIndicator();

    virtual bool init() override;
    virtual void didEnter() override;
    virtual void willExit() override;
    virtual bool touchBegan(CATouch* touch, CAEvent* event) override;
    virtual void touchMoved(CATouch* touch, CAEvent* event) override;
    virtual void touchEnded(CATouch* touch, CAEvent* event) override;
    virtual void touchCancelled(CATouch* touch, CAEvent* event) override;
    virtual void mouseMoved(CATouch* touch, CAEvent* event) override;
    virtual void mouseMovedOutside(CATouch* touch, CAEvent* event) override;

    virtual CAScrollView* getScrollView() { return m_pScrollView; }

    // Places the bar for a scroll view of viewSize whose content view has
    // the frame content. Nothing while hidden or while the bar is dragged; no
    // bar when the view, the content or the track has no length on the
    // indicator's axis.
    void layoutBar(const DExtent& viewSize, const DRect& content);
    void setMouseMode(bool on);
    bool isMouseMode() const { return m_bMouseMode; }
    bool isDragging() const { return m_bDragging; }
    int getType() const { return m_nType; }
    CAScale9ImageView* getBar() const { return m_pBar; }

private:
    CAScrollView* m_pScrollView;
    CAScale9ImageView* m_pBar;
    int m_nType;
    bool m_bMouseMode;
    bool m_bDragging;
};

} // namespace CAKit

#endif // CAKIT_WIDGETS_CAINDICATOR_H

#ifndef CAKIT_WIDGETS_CATEXTSELVIEWEX_H
#define CAKIT_WIDGETS_CATEXTSELVIEWEX_H

#include <vector>

#include "CAKit/widgets/CAControl.h"

namespace CAKit {

class CAImageView;

// The text view's selection overlay: one highlight per selected line and
// two drag handles, living in the text view's scroll content (hidden while
// nothing is selected). Dragging a handle moves that end of the selection
// (through the keyboard input dispatcher); a tap on a highlight opens the
// "剪切", "复制", "粘贴" menu for the text view; a tap elsewhere hides the
// overlay.
//
// It takes its superview's frame as its own, so the rectangles handed to it
// carry the content offset added in y.
class CATextSelViewEx : public CAControl
{
public:
    // A handle can be grabbed this far outside its image.
    static constexpr float kHandleSlop = 8.0f;

    static CATextSelViewEx* create();

    CATextSelViewEx();
    virtual ~CATextSelViewEx();

    virtual bool init() override;
    virtual bool touchBegan(CATouch* touch, CAEvent* event) override;
    virtual void touchMoved(CATouch* touch, CAEvent* event) override;
    virtual void touchEnded(CATouch* touch, CAEvent* event) override;

    // The selection's line rectangles, in text order, with both handles:
    // the start handle startOffset below the first rectangle's top, the end
    // handle below the last one's bottom right corner.
    void show(CAView* owner, const std::vector<DRect>& lineRects, float startOffset);
    // The highlights alone (a composition being typed).
    void showHighlights(CAView* owner, const std::vector<DRect>& lineRects);
    // Removes the highlights and hides the handles and the overlay.
    void hide();

    bool hasSelection() const { return !m_vHighlights.empty(); }
    bool isTouchInSelection(CATouch* touch);

    CAView* getOwner() const { return m_pOwner; }
    CAImageView* getStartHandle() const { return m_pCursorStart; }
    CAImageView* getEndHandle() const { return m_pCursorEnd; }
    const std::vector<CAView*>& getHighlights() const { return m_vHighlights; }

protected:
    void placeHighlights(CAView* owner, const std::vector<DRect>& lineRects);
    void removeHighlights();
    bool isPointInSelection(const DPoint& point) const;

    CAImageView* m_pCursorStart;
    CAImageView* m_pCursorEnd;
    CAView* m_pOwner;
    int m_iSelectTouch;
    std::vector<CAView*> m_vHighlights;
};

} // namespace CAKit

#endif // CAKIT_WIDGETS_CATEXTSELVIEWEX_H

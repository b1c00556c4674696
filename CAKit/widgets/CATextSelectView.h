#ifndef CAKIT_WIDGETS_CATEXTSELECTVIEW_H
#define CAKIT_WIDGETS_CATEXTSELECTVIEW_H

#include "CAKit/drawing/CAView.h"

namespace CAKit {

class CAImageView;

// The selection overlay of the one-line text field: a transparent view over
// the whole window with the selection's highlight and its two drag handles.
// Dragging a handle moves that end of the selection (through the keyboard
// input dispatcher), a tap on the highlight opens the "剪切", "复制",
// "粘贴" menu, and a tap anywhere else closes the overlay and gives first
// responder back to the field. Found in the root window by its text tag
// "CATextSelectView"; at most one is there.
class CATextSelectView : public CAView
{
public:
    static constexpr const char* kTextTag = "CATextSelectView";
    // A handle can be grabbed this far outside its image.
    static constexpr float kHandleSlop = 8.0f;

    static CATextSelectView* create();

    CATextSelectView();
    virtual ~CATextSelectView();

    virtual bool init() override;
    virtual bool touchBegan(CATouch* touch, CAEvent* event) override;
    virtual void touchMoved(CATouch* touch, CAEvent* event) override;

    // rect: the selection in window coordinates; the handles hang below its
    // left and right ends. Nothing when the overlay is already in a window.
    void show(const DRect& rect, CAView* owner, bool showStart, bool showEnd);
    // Resigns, gives first responder back to the owner and leaves the window.
    void close();

    // close() on the overlay in the root window, if any.
    static void hide();
    // The overlay in the root window, or null.
    static CATextSelectView* getShowing();
    // Takes the overlay of owner out of the window without handing first
    // responder back (the owner is going), with any menu it opened.
    static void closeFor(CAView* owner);

    CAView* getOwner() const { return m_pOwner; }
    CAImageView* getStartHandle() const { return m_pCursorStart; }
    CAImageView* getEndHandle() const { return m_pCursorEnd; }
    CAView* getHighlight() const { return m_pTextViewMask; }
    // 0 none, 1 the start handle, 2 the end handle.
    int getDragging() const { return m_iSelectTouch; }

    // The menu actions: the overlay closes, then the attached text input
    // cuts, copies or pastes.
    void ccCutToClipboard();
    void ccCopyToClipboard();
    void ccPasteFromClipboard();

protected:
    CAImageView* m_pCursorStart;
    CAImageView* m_pCursorEnd;
    CAView* m_pTextViewMask;
    CAView* m_pOwner;
    int m_iSelectTouch;
};

} // namespace CAKit

#endif // CAKIT_WIDGETS_CATEXTSELECTVIEW_H

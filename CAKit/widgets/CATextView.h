#ifndef CAKIT_WIDGETS_CATEXTVIEW_H
#define CAKIT_WIDGETS_CATEXTVIEW_H

#include <string>
#include <vector>

#include "CAKit/drawing/CAFreeTypeFont.h"
#include "CAKit/widgets/CAIMEDelegate.h"
#include "CAKit/widgets/CATextField.h"
#include "CAKit/widgets/CATextResponder.h"
#include "CAKit/widgets/CATouchView.h"

namespace CAKit {

class CAImageView;
class CAScrollView;
class CATextArrowView;
class CATextSelViewEx;
class CATextView;

// What a text view asks and tells the screen that uses it. The insert and
// delete questions answer true to cancel the edit; the keyboard questions
// answer true to allow.
class CATextViewDelegate
{
public:
    virtual ~CATextViewDelegate() {}

    // false keeps the keyboard from opening.
    virtual bool textViewShouldAttachKeyboard(CATextView* sender)
    {
        (void)sender;
        return true;
    }
    // false keeps the view attached.
    virtual bool textViewShouldDetachKeyboard(CATextView* sender)
    {
        (void)sender;
        return true;
    }
    // Asked before len bytes of text are inserted at byte offset cursor;
    // true discards.
    virtual bool textViewWillInsertText(CATextView* sender, const char* text, int len, int cursor)
    {
        (void)sender, (void)text, (void)len, (void)cursor;
        return false;
    }
    // Asked before the len bytes deleted, starting at byte offset position,
    // go; true cancels.
    virtual bool textViewWillDeleteBackward(CATextView* sender, const char* deleted, int len, int position)
    {
        (void)sender, (void)deleted, (void)len, (void)position;
        return false;
    }
    // Second veto on insertion.
    virtual bool textViewShouldInsertText(CATextView* sender, const char* text, int len)
    {
        (void)sender, (void)text, (void)len;
        return false;
    }
    // Second veto on deletion.
    virtual bool textViewShouldDeleteBackward(CATextView* sender, const char* deleted, int len)
    {
        (void)sender, (void)deleted, (void)len;
        return false;
    }
    // The keyboard's height in pixels; 0 when it goes away.
    virtual void keyboardHeightChanged(int height) { (void)height; }
};

// The multi-line text input: the text laid out in wrapped lines inside a
// scroll view of its own, which follows the cursor. The cursor moves by
// touch, by the cursor arrow and line by line; a selection spans lines with
// a highlight per line. The return key inserts a line break.
//
// The text is UTF-8; the cursor and the selection ends are byte offsets.
// Lines follow the renderer's line step: font height + font height / 4 +
// line spacing, line i starting i steps below the top of the text. The
// text sits inside the view by the horizontal margin (left and right) and
// the vertical margin (top and bottom), and touches are taken relative to
// the text itself.
class CATextView : public CATouchView, public CAIMEDelegate, public CATextResponder
{
public:
    static CATextView* createWithFrame(const DRect& frame);

    CATextView();
    virtual ~CATextView();

    virtual bool resignFirstResponder() override;
    virtual bool becomeFirstResponder() override;
    virtual bool touchBegan(CATouch* touch, CAEvent* event) override;
    virtual void touchMoved(CATouch* touch, CAEvent* event) override;
    virtual void touchEnded(CATouch* touch, CAEvent* event) override;
    virtual bool init() override;
    virtual void didEnter() override;
    virtual void willExit() override;
    virtual void visit() override;
    virtual const CAColorRGBA8& getColor() override;
    virtual void setColor(const CAColorRGBA8& color) override;
    virtual void setContentSize(const DExtent& size) override;
    virtual void longPressed(CATouch* touch, CAEvent* event) override;

    // Stops editing: lets the keyboard go, hides the cursor and the
    // selection.
    virtual void resetEditing() override;
    virtual CAView* getBackgroundView();
    virtual void setBackgroundView(CAView* view);
    virtual CATextViewDelegate* getTextViewDelegate();
    // Not retained.
    virtual void setTextViewDelegate(CATextViewDelegate* delegate);
    virtual const std::string& getPlaceHolder();
    virtual void setPlaceHolder(const std::string& placeHolder);
    virtual const CAColorRGBA8& getPlaceHolderColor();
    virtual void setPlaceHolderColor(const CAColorRGBA8& color);
    virtual const CAColorRGBA8& getTextColor();
    virtual void setTextColor(const CAColorRGBA8& color);
    virtual const CAColorRGBA8& getCursorColor();
    virtual void setCursorColor(const CAColorRGBA8& color);
    virtual const std::string& getText();
    // Replaces the text without asking the delegate.
    virtual void setText(const std::string& text);
    virtual int getFontSize();
    virtual void setFontSize(int size);
    virtual bool isWordWrap();
    virtual void setWordWrap(bool wordWrap);
    virtual int getLineSpacing();
    virtual void setLineSpacing(int lineSpacing);
    virtual int getHorizontalMargins();
    // Takes effect at the next rendering or resize.
    virtual void setHorizontalMargins(int margin);
    virtual int getVerticalMargins();
    // Takes effect at the next resize.
    virtual void setVerticalMargins(int margin);
    virtual const std::string& getFontName();
    virtual void setFontName(const std::string& fontName);
    virtual int getInputType();
    // Stored only: a text view has no password mode.
    virtual void setInputType(int type);

    // CAIMEDelegate
    virtual bool canAttachWithIME() override;
    virtual bool canDetachWithIME() override;
    virtual void didDetachWithIME() override;
    virtual void didAttachWithIME() override;
    virtual void insertText(const char* text, int len) override;
    virtual void setMarkedText(const char* text, int len) override;
    virtual void replaceText(int start, const char* text, int before, int count) override;
    virtual void deleteBackward() override;
    virtual void keyboardHeightChanged(int height) override;
    virtual void keyboardReturn() override;
    virtual void keyboardWillHide(CAIMEKeyboardNotificationInfo& info) override;
    virtual const char* getContentText() override;
    // Characters before the cursor.
    virtual int getCursorPosition() override;
    virtual bool attachWithIME() override;
    virtual bool detachWithIME() override;
    virtual void selectAll() override;
    virtual void moveCursorLeft() override;
    virtual void moveCursorRight() override;
    virtual void moveCursorUp() override;
    virtual void moveCursorDown() override;
    virtual void moveSelectionHandle(bool start, const DPoint& point) override;
    virtual void moveCursorToPoint(const DPoint& point) override;
    virtual void copyToClipboard() override;
    virtual void cutToClipboard() override;
    virtual void pasteFromClipboard() override;

    // Read at the next attachWithIME.
    void setKeyboardType(eKeyBoardType type) { m_keyboardType = type; }
    eKeyBoardType getKeyboardType() const { return m_keyboardType; }
    // The scroll view's background.
    void setBackgroundColor(const CAColorRGBA8& color);

    // Edit-menu actions.
    void ccPasteFromClipboard();
    void ccSelectAll();
    void ccCutToClipboard();
    void ccCopyToClipboard();
    // "选择": selects the character before the cursor (the first one with
    // the cursor at the start).
    void ccSelect();

    // State, for tests and screens.
    int getCursorByte() const { return m_iCurPos; }
    int getSelectionStart() const { return m_iSelStart; }
    int getSelectionEnd() const { return m_iSelEnd; }
    // Distance from one line to the next (the renderer's line step).
    int getLineStep() const;
    int getLineHeight() const { return m_iLineHeight; }
    const std::vector<_TextViewLineInfo>& getLineInfos() const { return m_vLinesText; }
    CAScrollView* getScrollView() const { return m_pContainerView; }
    CAView* getCursorView() const { return m_pCursorMark; }
    CAImageView* getTextImageView() const { return m_pImageView; }
    CATextSelViewEx* getSelectionOverlay() const { return m_pTextSelView; }
    CATextArrowView* getCursorArrow() const { return m_pTextArrView; }
    const DPoint& getRememberedCursorPoint() const { return m_curPos; }
    bool isAttached() const { return m_bAttached; }
    // A render waits for the next visit.
    bool isRenderPending() const { return m_bUpdateImage; }

protected:
    void render();
    // Line of a byte position; -1 when no line holds it.
    int lineOf(int position) const;
    // x of a position inside its line, from the view's left edge.
    float xOfPosition(int line, int position);
    void placeCursorAndScroll();
    // The position under a point of the view (the text's margins taken
    // off); stores it as the cursor and returns its line and x.
    void locateCursor(const DPoint& viewPoint, int& line, float& x);
    std::vector<DRect> selectionRects();
    // Closes the edit menu and deletes the selection; false when it was
    // empty.
    bool deleteSelection();
    void showSelection();
    void showCursor();
    void hideCursor();
    // The cursor's centre for line and x, and the arrow shown below it.
    void setCursorCentreAndArrow(int line, float x);
    void closeOwnOverlays();
    int stringWidth(const std::string& text);
    // The line height and the cursor follow the font; renders at the next
    // visit.
    void fontChanged();
    // The cursor one line up (-1) or down (1), at the remembered x.
    void moveCursorByLine(int lines);

    CAView* m_pBackgroundView;
    CATextViewDelegate* m_pTextViewDelegate;
    std::string m_sPlaceHolder;
    CAColorRGBA8 m_cPlaceHdrColor;
    CAColorRGBA8 m_cTextColor;
    CAColorRGBA8 m_cCursorColor;
    std::string m_szText;
    int m_iFontSize;
    bool m_bWordWrap;
    int m_iLineSpacing;
    int m_iHoriMargins;
    int m_iVertMargins;
    std::string m_szFontName;
    int m_iInputType;
    CAScrollView* m_pContainerView;
    CAView* m_pCursorMark;
    CAImageView* m_pImageView;
    bool m_bAttached;
    bool m_bMoved;
    int m_iCurPos;
    int m_iLineHeight;
    bool m_bReplaceStarted;
    std::vector<_TextViewLineInfo> m_vLinesText;
    int m_iSelStart;
    int m_iSelEnd;
    bool m_bUpdateImage;
    eKeyBoardType m_keyboardType;
    int m_keyBoardReturnType;
    CATextSelViewEx* m_pTextSelView;
    CATextArrowView* m_pTextArrView;
    DPoint m_curPos;
    CAColorRGBA8 m_cFontColor;
};

} // namespace CAKit

#endif // CAKIT_WIDGETS_CATEXTVIEW_H

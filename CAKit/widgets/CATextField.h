#ifndef CAKIT_WIDGETS_CATEXTFIELD_H
#define CAKIT_WIDGETS_CATEXTFIELD_H

#include <string>
#include <vector>

#include "CAKit/drawing/CAFreeTypeFont.h"
#include "CAKit/widgets/CAIMEDelegate.h"
#include "CAKit/widgets/CATextResponder.h"
#include "CAKit/widgets/CATouchView.h"

namespace CAKit {

class CATextField;

// Keyboard shown for a text input.
enum eKeyBoardType {
    KeyBoardTypeDefault = 0,
    KeyBoardTypeNumberPad = 1,
    KeyBoardTypeEmail = 2,
};

// Label of the keyboard's return key.
enum eKeyBoardReturnType {
    KeyBoardReturnTypeDone = 21,
    KeyBoardReturnTypeSearch = 22,
    KeyBoardReturnTypeSend = 23,
    KeyBoardReturnTypeDefault = 24,
};

// Input type of a text input: a password input masks its text.
enum eKeyBoardInputType {
    KeyBoardInputTypeNormal = 1,
    KeyBoardInputTypePassword = 2,
};

// What a text field asks and tells the screen that uses it. The insert and
// delete questions answer true to cancel the edit; the keyboard questions
// answer true to allow.
class CATextFieldDelegate
{
public:
    // false keeps the keyboard from opening for this field.
    virtual bool textFieldShouldAttachKeyboard(CATextField* sender)
    {
        (void)sender;
        return true;
    }
    // false keeps the field attached.
    virtual bool textFieldShouldDetachKeyboard(CATextField* sender)
    {
        (void)sender;
        return true;
    }
    // Asked before len bytes of text are inserted at byte offset cursor;
    // true discards the input.
    virtual bool textFieldWillInsertText(CATextField* sender, const char* text, int len, int cursor)
    {
        (void)sender, (void)text, (void)len, (void)cursor;
        return false;
    }
    // Asked before the len bytes deleted, starting at byte offset position,
    // go; true cancels the deletion.
    virtual bool textFieldWillDeleteBackward(CATextField* sender, const char* deleted, int len, int position)
    {
        (void)sender, (void)deleted, (void)len, (void)position;
        return false;
    }
    // The keyboard's height in pixels; 0 when it goes away.
    virtual void keyboardHeightChanged(int height) { (void)height; }
    // false keeps the keyboard open on the return key.
    virtual bool textFieldShouldReturn(CATextField* sender)
    {
        (void)sender;
        return true;
    }
    // Second veto on insertion, asked after textFieldWillInsertText said
    // false; true discards.
    virtual bool textFieldShouldInsertText(CATextField* sender, const char* text, int len)
    {
        (void)sender, (void)text, (void)len;
        return false;
    }
    // Second veto on deletion; true cancels.
    virtual bool textFieldShouldDeleteBackward(CATextField* sender, const char* deleted, int len)
    {
        (void)sender, (void)deleted, (void)len;
        return false;
    }

protected:
    ~CATextFieldDelegate() {}
};

// The one-line text input. The framework draws it all: the text rendered
// into one image by the font cache and seen through a window as wide as the
// field less its margins, a blinking cursor, a translucent mark over the
// input method's composition and a nine-slice background. The keyboard's
// events arrive through the keyboard input dispatcher.
//
// The text is UTF-8. Positions (cursor, selection ends) are byte offsets on
// character boundaries; getCursorPosition alone counts characters. Beside
// the text the field keeps each character's byte length and drawn width, so
// a touch finds its position without measuring again.
//
// A password field shows one "*" per byte of its text, offers no selection,
// menu, copy or cut (its secret never reaches the clipboard), and a
// backspace empties it.
class CATextField : public CATouchView, public CAIMEDelegate, public CATextResponder
{
public:
    static CATextField* createWithFrame(const DRect& frame);
    static CATextField* createWithCenter(const DRect& rect);

    CATextField();
    virtual ~CATextField();

    virtual bool resignFirstResponder() override;
    virtual bool becomeFirstResponder() override;
    virtual bool touchBegan(CATouch* touch, CAEvent* event) override;
    virtual void touchMoved(CATouch* touch, CAEvent* event) override;
    virtual void touchEnded(CATouch* touch, CAEvent* event) override;
    virtual bool init() override;
    virtual void didEnter() override;
    virtual void willExit() override;
    virtual const CAColorRGBA8& getColor() override;
    virtual void setColor(const CAColorRGBA8& color) override;
    virtual void setContentSize(const DExtent& size) override;
    virtual void setImageRect(const DRect& rect) override;
    virtual void updateVertexRect() override;
    virtual void longPressed(CATouch* touch, CAEvent* event) override;

    // Stops editing: lets the keyboard go and hides the cursor.
    virtual void resetEditing() override;
    virtual CAView* getBackgroundView();
    virtual void setBackgroundView(CAView* view);
    virtual const std::string& getPlaceHolder();
    virtual void setPlaceHolder(const std::string& placeHolder);
    virtual const std::string& getText();
    // Replaces the text without asking the delegate; the cursor ends after it.
    virtual void setText(const std::string& text);
    virtual int getInputFlags();
    virtual const CAColorRGBA8& getPlaceHolderColor();
    virtual void setPlaceHolderColor(const CAColorRGBA8& color);
    virtual const CAColorRGBA8& getTextColor();
    virtual void setTextColor(const CAColorRGBA8& color);
    virtual CATextFieldDelegate* getTextFieldDelegate();
    // Not retained.
    virtual void setTextFieldDelegate(CATextFieldDelegate* delegate);
    virtual int getFontSize();
    // Measures the whole text again with the new size.
    virtual void setFontSize(int size);
    virtual const std::string& getFontName();
    virtual void setFontName(const std::string& fontName);
    virtual int getInputType();
    // Takes effect at the next rendering.
    virtual void setInputType(int type);
    virtual const CAColorRGBA8& getCursorColor();
    virtual void setCursorColor(const CAColorRGBA8& color);
    virtual int getHorizontalMargins();
    // Ignored when twice the value exceeds the field's width.
    virtual void setHorizontalMargins(int margin);
    virtual int getVerticalMargins();
    // Ignored when twice the value exceeds the field's height; otherwise the
    // font size follows the height left.
    virtual void setVerticalMargins(int margin);
    virtual CATextAlignment getTextAlignment();
    virtual void setTextAlignment(CATextAlignment alignment);

    // CAIMEDelegate
    virtual bool attachWithIME() override;
    virtual bool detachWithIME() override;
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
    virtual void selectAll() override;
    virtual void moveCursorLeft() override;
    virtual void moveCursorRight() override;
    virtual void moveSelectionHandle(bool start, const DPoint& point) override;
    virtual void moveCursorToPoint(const DPoint& point) override;
    virtual void copyToClipboard() override;
    virtual void cutToClipboard() override;
    virtual void pasteFromClipboard() override;
    virtual const char* getContentText() override;
    // Characters before the cursor.
    virtual int getCursorPosition() override;

    // Read at the next attachWithIME.
    void setKeyboardType(eKeyBoardType type) { m_keyboardType = type; }
    eKeyBoardType getKeyboardType() const { return m_keyboardType; }
    void setKeyboardReturnType(eKeyBoardReturnType type) { m_keyBoardReturnType = type; }
    eKeyBoardReturnType getKeyboardReturnType() const { return m_keyBoardReturnType; }

    // Edit-menu actions.
    void ccPasteFromClipboard();
    void ccSelectAll();
    // "选择": selects the character before the cursor (the first one with
    // the cursor at the start).
    void ccSelect();

    // State, for the screens' tests and the support views.
    int getCursorByte() const { return m_iCurPos; }
    int getSelectionStart() const { return m_iSelStart; }
    int getSelectionEnd() const { return m_iSelEnd; }
    int getScrollOffset() const { return m_iString_o_length; }
    int getVisibleWidth() const { return m_iLabelWidth; }
    int getWidthBeforeCursor() const { return m_iString_left_length; }
    const std::vector<_TextAttribute>& getCharAttributes() const { return m_vTextFiledChars; }
    CAView* getCursorView() const { return m_pCursorMark; }
    // The mark over the composition.
    CAView* getMarkedTextView() const { return m_pTextViewMark; }
    bool isPassword() const { return m_iInputType == KeyBoardInputTypePassword; }

protected:
    // Renders the text (or the placeholder) into the field's image.
    void updateImage();
    // Measures again, scrolls so the cursor shows and places the cursor.
    void updateLayout(bool forward);
    // The cursor's x inside the text window.
    int cursorXInWindow() const;
    // Offset of a text narrower than the window, for the alignment.
    int alignmentOffset() const;
    void placeCursorView();
    // The character position under a point of the field: stores the widths
    // before and after it and returns its byte offset.
    int locateCursor(const DPoint& point);
    int walkToTarget(int target, int& acc) const;
    // Closes the overlays, hides the composition mark and deletes the
    // selection; false when the selection was empty.
    bool deleteSelection();
    // The selection in the field's coordinates and whether each end shows.
    DRect selectionRect(bool& startShown, bool& endShown);
    void showSelectOverlay();
    void showCursor();
    void hideCursor();
    // Measures the characters of text as inserted after the character
    // before (may be empty): each width is that of the character drawn after
    // its neighbour, kerning included.
    void measureCharacters(const std::string& before, const std::u32string& codes, std::vector<float>& widths);
    // The width of the character at index measured again against the one
    // now before it (after an insertion or a deletion in front of it).
    void remeasureCharacterAt(size_t index, int byteOffset);
    int charIndexOfByte(int byteOffset) const;
    int stringWidth(const std::string& text);
    void closeOwnOverlays();

    CAView* m_pBackgroundView;
    std::string m_sPlaceHolder;
    std::string m_sText;
    int m_iInputFlags;
    CAColorRGBA8 m_cPlaceHdrColor;
    CAColorRGBA8 m_cTextColor;
    CATextFieldDelegate* m_pDelegate;
    int m_iFontSize;
    std::string m_nfontName;
    int m_iInputType;
    CAColorRGBA8 m_cCursorColor;
    int m_iHoriMargins;
    int m_iVertMargins;
    CATextAlignment m_eTextAlignment;
    std::vector<_TextAttribute> m_vTextFiledChars;
    int m_iSelStart;
    int m_iSelEnd;
    int m_iCurPos;
    bool m_bMoved;
    int m_iLabelWidth;
    int m_iString_left_length;
    int m_iString_right_length;
    int m_iString_o_length;
    int m_iLineHeight;
    bool m_bReplaceStarted;
    CAColorRGBA8 m_cFontColor;
    CAView* m_pCursorMark;
    CAView* m_pTextViewMark;
    DExtent m_cImageSize;
    eKeyBoardType m_keyboardType;
    eKeyBoardReturnType m_keyBoardReturnType;
};

} // namespace CAKit

#endif // CAKIT_WIDGETS_CATEXTFIELD_H

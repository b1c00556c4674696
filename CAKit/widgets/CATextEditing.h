#ifndef CAKIT_WIDGETS_CATEXTEDITING_H
#define CAKIT_WIDGETS_CATEXTEDITING_H

#include <string>

#include "CAKit/basics/CAColor.h"
#include "CAKit/basics/CAGeometry.h"
#include "CAKit/drawing/CAViewAnimationModule.h"

namespace CAKit {

class CAIMEDelegate;
class CAImageView;
class CATextToolBarView;
class CATouch;
class CAView;
class CCEGLView;

// The editing steps the text inputs (CATextField, CATextView) and their
// selection overlays share: stepping through UTF-8 text by characters, the
// selection's text, the platform keyboard opened and closed for an input,
// the blinking cursor, the edit menus and the selection's drag handles.
// Main thread only, like the inputs.
class CATextEditing
{
public:
    // The highlight over a selection or a composition being typed.
    static const CAColorRGBA8 kSelectionColor;
    // Size of a selection handle's image.
    static const float kHandleWidth;
    static const float kHandleHeight;

    // ---- UTF-8
    // Bytes of the character that starts with lead (1 for a stray byte).
    static int utf8Length(unsigned char lead);
    static bool isContinuation(unsigned char byte);
    // Start of the character that ends at byte offset end (end > 0).
    static int previousCharStart(const std::string& text, int end);
    // End of the character that starts at byte offset start, past its
    // continuation bytes (at most the text's end).
    static int nextCharEnd(const std::string& text, int start);
    static std::string utf8Of(char32_t code);

    // ---- Selection (byte offsets, either end first)
    static std::string selectedText(const std::string& text, int selStart, int selEnd);
    // The text with the selection taken out.
    static std::string withoutSelection(const std::string& text, int selStart, int selEnd);
    // What a backspace takes: the selection when there is one, else the
    // character before the cursor (cursor > 0).
    static void backspaceRange(const std::string& text, int cursor, int selStart, int selEnd, int& start,
                               int& length);

    // ---- Keyboard
    // The GL view while it can still take keyboard calls: the application
    // has one, and the process's exit has not destroyed it.
    static CCEGLView* keyboardView();
    // Sets the keyboard's type (eKeyBoardType) and return key
    // (eKeyBoardReturnType; another value leaves it as it is) and opens it.
    static void openKeyboard(int keyboardType, int returnType);
    // Back to the default type and return key, and closed.
    static void closeKeyboard();
    // For an input going while attached: the keyboard closes.
    static void closeKeyboardOf(CAIMEDelegate* input);

    // ---- Cursor
    // Shows a hidden cursor fading in and out for good, under animationId.
    static void startBlinking(CAView* cursor, const std::string& animationId);
    // Hides the cursor (may be null) and stops the blinking.
    static void stopBlinking(CAView* cursor, const std::string& animationId);

    // ---- Views
    // Puts view in current's place as owner's bottom subview, framed to the
    // owner's bounds.
    static void replaceBackgroundView(CAView* owner, CAView*& current, CAView* view);

    // ---- Edit menus
    // The long press menu, shown: "粘贴", and with text "全选" and "选择".
    static void showEditMenu(CAObject* target, SEL_CallFunc paste, SEL_CallFunc selectAll, SEL_CallFunc select,
                             bool hasText, CAView* owner);
    // The selection's menu, not shown yet: "剪切", "复制", "粘贴".
    static CATextToolBarView* makeClipboardMenu(CAObject* target, SEL_CallFunc cut, SEL_CallFunc copy,
                                                SEL_CallFunc paste);

    // ---- Selection handles
    // A hidden handle: the left one for the start, the right one for the end.
    static CAImageView* makeHandle(bool start);
    // The start handle hangs left of x, the end handle right of it; both
    // from top down.
    static DRect startHandleFrame(float x, float top);
    static DRect endHandleFrame(float x, float top);
    // 1 when point is on the shown start handle, 2 on the shown end handle
    // (each grabbed slop outside its image), 0 on neither.
    static int handleUnderPoint(CAView* startHandle, CAView* endHandle, const DPoint& point, float slop);
    // A handle (1 start, 2 end; nothing for 0) dragged by touch moves that
    // end of the attached input's selection.
    static void dragHandle(int handle, CATouch* touch);

private:
    CATextEditing() = delete;
};

} // namespace CAKit

#endif // CAKIT_WIDGETS_CATEXTEDITING_H

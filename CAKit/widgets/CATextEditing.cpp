/*
 * Gathers helpers, keeping no state of their own, that the text views share: stepping over UTF-8
 * by byte offset, slicing out a selection, opening and closing the keyboard through the live EGL
 * view, blinking a cursor with a repeating alpha animation, swapping background views, building
 * edit menus, and placing and hit-testing the two selection handles. Every text position is a byte
 * offset into a UTF-8 string, and the selection helpers take their two ends in either order.
 * Handles are numbered 1 for the start, 2 for the end and 0 for none; handleUnderPoint returns
 * these codes and dragHandle takes them.
 */
#include "CAKit/widgets/CATextEditing.h"

#include <algorithm>

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CATouch.h"
#include "CAKit/drawing/CAViewAnimation.h"
#include "CAKit/platform/linux/CCEGLView.h"
#include "CAKit/support/ConvertUTFWrapper.h"
#include "CAKit/widgets/CAIMEDispatcher.h"
#include "CAKit/widgets/CATextField.h"
#include "CAKit/widgets/CATextToolBarView.h"

namespace CAKit {

namespace {

// Cursor blink: one fade in 0.5 s, back and forth for good.
const float kBlinkTime = 0.5f;
const float kBlinkRepeats = 1048576.0f;

DRect grown(const DRect& rect, float by)
{
    return DRect(rect.origin.x - by, rect.origin.y - by, rect.size.width + 2.0f * by, rect.size.height + 2.0f * by);
}

bool isGrabbed(CAView* handle, const DPoint& point, float slop)
{
    return handle->isVisible() && grown(handle->getFrame(), slop).containsPoint(point);
}

} // namespace

const CAColorRGBA8 CATextEditing::kSelectionColor = {60, 120, 240, 127};
const float CATextEditing::kHandleWidth = 40.0f;
const float CATextEditing::kHandleHeight = 64.0f;

// ---------------------------------------------------------------------------
// UTF-8

int CATextEditing::utf8Length(unsigned char lead)
{
    // Byte count of a character from its lead byte: 0xE4 (1110xxxx) gives 3. A continuation byte
    // or any other invalid lead counts as 1, so a scan always moves forward.
    if (lead < 0x80)
    {
        return 1;
    }
    if ((lead & 0xE0) == 0xC0)
    {
        return 2;
    }
    if ((lead & 0xF0) == 0xE0)
    {
        return 3;
    }
    if ((lead & 0xF8) == 0xF0)
    {
        return 4;
    }
    return 1;
}

bool CATextEditing::isContinuation(unsigned char byte)
{
    return byte >= 0x80 && byte <= 0xBF;
}

int CATextEditing::previousCharStart(const std::string& text, int end)
{
    int start = end - 1;
    // Walks back over continuation bytes. In "aé" (bytes 61 C3 A9) with end 3, byte 2 is a
    // continuation and byte 1 is not, so the result is 1. The walk stops at 0 even on a
    // continuation byte.
    while (start > 0 && isContinuation(static_cast<unsigned char>(text[static_cast<size_t>(start)])))
    {
        --start;
    }
    return start;
}

int CATextEditing::nextCharEnd(const std::string& text, int start)
{
    int end = start + 1;
    // Walks forward over continuation bytes up to the string's end: in "aé" from start 1, byte 2
    // is skipped and the result is 3.
    while (end < static_cast<int>(text.size()) &&
           isContinuation(static_cast<unsigned char>(text[static_cast<size_t>(end)])))
    {
        ++end;
    }
    return end;
}

std::string CATextEditing::utf8Of(char32_t code)
{
    std::string out;
    // One code point through the UTF-32 converter, giving its 1 to 4 UTF-8 bytes.
    UTF32ToUTF8String(std::u32string(1, code), out);
    return out;
}

// ---------------------------------------------------------------------------
// Selection

std::string CATextEditing::selectedText(const std::string& text, int selStart, int selEnd)
{
    // Ordering the ends lets a selection dragged backwards slice the same text as a forward one.
    const int start = std::min(selStart, selEnd);
    const int end = std::max(selStart, selEnd);
    return text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

std::string CATextEditing::withoutSelection(const std::string& text, int selStart, int selEnd)
{
    const int start = std::min(selStart, selEnd);
    const int end = std::max(selStart, selEnd);
    std::string rest = text;
    rest.erase(static_cast<size_t>(start), static_cast<size_t>(end - start));
    return rest;
}

void CATextEditing::backspaceRange(const std::string& text, int cursor, int selStart, int selEnd, int& start,
                                   int& length)
{
    // A selection wins: backspace removes all of it. Only an empty selection removes the single
    // character before the cursor, so in "aé" with cursor 3 this gives start 1, length 2.
    if (selStart != selEnd)
    {
        start = std::min(selStart, selEnd);
        length = std::max(selStart, selEnd) - start;
    }
    else
    {
        start = previousCharStart(text, cursor);
        length = cursor - start;
    }
}

// ---------------------------------------------------------------------------
// Keyboard

CCEGLView* CATextEditing::keyboardView()
{
    CAApplication* app = CAApplication::peekApplication();
    // Without an application or its EGL view, every keyboard call here does nothing.
    if (app == nullptr || app->getEGLView() == nullptr)
    {
        return nullptr;
    }
    return CCEGLView::liveEGLView();
}

void CATextEditing::openKeyboard(int keyboardType, int returnType)
{
    CCEGLView* view = keyboardView();
    if (view == nullptr)
    {
        return;
    }
    // Types outside the known ones leave the view's current keyboard and return-key settings as
    // they are; the keyboard opens only after both are set.
    switch (keyboardType)
    {
    case KeyBoardTypeDefault:
        view->setKeyboardTypeDefault();
        break;
    case KeyBoardTypeNumberPad:
        view->setKeyboardTypeNumberPad();
        break;
    case KeyBoardTypeEmail:
        view->setKeyboardTypeEmail();
        break;
    default:
        break;
    }
    switch (returnType)
    {
    case KeyBoardReturnTypeDone:
        view->setReturnKeyDone();
        break;
    case KeyBoardReturnTypeSearch:
        view->setReturnKeySearch();
        break;
    case KeyBoardReturnTypeSend:
        view->setReturnKeySend();
        break;
    case KeyBoardReturnTypeDefault:
        view->setReturnKeyDefault();
        break;
    default:
        break;
    }
    view->setKeyboardOpen(true);
}

void CATextEditing::closeKeyboard()
{
    if (CCEGLView* view = keyboardView())
    {
        // Back to the defaults before closing, so a later open that passes unknown types starts
        // from the default keyboard.
        view->setKeyboardTypeDefault();
        view->setReturnKeyDefault();
        view->setKeyboardOpen(false);
    }
}

void CATextEditing::closeKeyboardOf(CAIMEDelegate* input)
{
    // Only the dispatcher's current delegate may close the keyboard, so a view that has lost focus
    // cannot close the one another view opened.
    if (CAIMEDispatcher::sharedDispatcher()->getCurrentDelegate() == input)
    {
        if (CCEGLView* view = keyboardView())
        {
            view->setKeyboardOpen(false);
        }
    }
}

// ---------------------------------------------------------------------------
// Cursor

void CATextEditing::startBlinking(CAView* cursor, const std::string& animationId)
{
    // An already visible cursor is taken as blinking, so a second call starts no second animation;
    // stopBlinking hides the cursor so the next start can run.
    if (cursor == nullptr || cursor->isVisible())
    {
        return;
    }
    cursor->setVisible(true);
    // Alpha goes to 0 outside the animation and to 1 inside it, so each cycle fades 0 to 1 and
    // back.
    cursor->setAlpha(0.0f);
    CAViewAnimation::beginAnimations(animationId, nullptr);
    CAViewAnimation::setAnimationDuration(kBlinkTime);
    CAViewAnimation::setAnimationRepeatAutoreverses(true);
    CAViewAnimation::setAnimationRepeatCount(kBlinkRepeats);
    cursor->setAlpha(1.0f);
    CAViewAnimation::commitAnimations();
}

void CATextEditing::stopBlinking(CAView* cursor, const std::string& animationId)
{
    if (cursor)
    {
        cursor->setVisible(false);
    }
    // Removed by identifier even for a null cursor, so the same animationId must be passed as to
    // startBlinking.
    CAViewAnimation::removeAnimations(animationId);
}

// ---------------------------------------------------------------------------
// Views

void CATextEditing::replaceBackgroundView(CAView* owner, CAView*& current, CAView* view)
{
    // Setting the same view again would otherwise remove it and put it back.
    if (current == view)
    {
        return;
    }
    if (current)
    {
        current->removeFromSuperview();
    }
    current = view;
    if (view)
    {
        // Sized to the owner's bounds at insertion only; later changes to the owner's size do not
        // reach it here.
        view->setFrame(owner->getBounds());
        owner->insertSubview(view, -1);
    }
}

// ---------------------------------------------------------------------------
// Edit menus

void CATextEditing::showEditMenu(CAObject* target, SEL_CallFunc paste, SEL_CallFunc selectAll, SEL_CallFunc select,
                                 bool hasText, CAView* owner)
{
    CATextToolBarView* menu = CATextToolBarView::create();
    // The paste button always shows; the other two only when there is text to act on.
    menu->addButton(unicode_to_utf8(L"粘贴"), target, paste);
    if (hasText)
    {
        menu->addButton(unicode_to_utf8(L"全选"), target, selectAll);
        menu->addButton(unicode_to_utf8(L"选择"), target, select);
    }
    menu->show(owner);
}

CATextToolBarView* CATextEditing::makeClipboardMenu(CAObject* target, SEL_CallFunc cut, SEL_CallFunc copy,
                                                    SEL_CallFunc paste)
{
    // Built but not shown; the caller shows it where it wants it.
    CATextToolBarView* menu = CATextToolBarView::create();
    menu->addButton(unicode_to_utf8(L"剪切"), target, cut);
    menu->addButton(unicode_to_utf8(L"复制"), target, copy);
    menu->addButton(unicode_to_utf8(L"粘贴"), target, paste);
    return menu;
}

// ---------------------------------------------------------------------------
// Selection handles

CAImageView* CATextEditing::makeHandle(bool start)
{
    // Start handles use the left image, end handles the right; a failed image falls back to an
    // empty image view, kept hidden until placed.
    CAImageView* view = CAImageView::createWithImage(
        CAImage::create(start ? "source_material/text_pos_l.png" : "source_material/text_pos_r.png"));
    if (view == nullptr)
    {
        view = CAImageView::create();
    }
    view->setVisible(false);
    return view;
}

DRect CATextEditing::startHandleFrame(float x, float top)
{
    // The start handle's right edge sits on x and the end handle's left edge does: at x 100, top
    // 20 they are (60, 20, 40, 64) and (100, 20, 40, 64).
    return DRect(x - kHandleWidth, top, kHandleWidth, kHandleHeight);
}

DRect CATextEditing::endHandleFrame(float x, float top)
{
    return DRect(x, top, kHandleWidth, kHandleHeight);
}

int CATextEditing::handleUnderPoint(CAView* startHandle, CAView* endHandle, const DPoint& point, float slop)
{
    // The start handle is tried first, so where the two grab areas overlap it wins. A hidden
    // handle never matches.
    if (isGrabbed(startHandle, point, slop))
    {
        return 1;
    }
    if (isGrabbed(endHandle, point, slop))
    {
        return 2;
    }
    return 0;
}

void CATextEditing::dragHandle(int handle, CATouch* touch)
{
    // Code 0, or any other value, is ignored; the dispatcher gets true for the start handle and
    // the touch's own point.
    if (handle == 1 || handle == 2)
    {
        CAIMEDispatcher::sharedDispatcher()->dispatchMoveSelectionHandle(handle == 1, touch->getPoint());
    }
}

} // namespace CAKit

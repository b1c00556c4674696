#ifndef CAKIT_WIDGETS_CAIMEDELEGATE_H
#define CAKIT_WIDGETS_CAIMEDELEGATE_H

#include "CAKit/basics/CAGeometry.h"

namespace CAKit {

// What a keyboard notice says: the keyboard's frame before and after its
// animation, in framework units, and the animation's duration in seconds.
struct CAIMEKeyboardNotificationInfo {
    DRect begin;
    DRect end;
    float duration = 0.0f;
};

// The keyboard side of a text input. A text input inherits it beside its
// view base; the keyboard input dispatcher (CAIMEDispatcher) forwards the
// keyboard's events to the one receiver attached to it.
//
// Making a receiver lists it with the dispatcher and destroying it takes it
// off (and detaches it, quietly, when it is the attached one), so a
// receiver can be attached at any time of its life and never after.
//
// Every operation has an empty or neutral default. attachWithIME and
// detachWithIME ask the dispatcher; text inputs override them to open and
// close the platform keyboard once the dispatcher has agreed.
class CAIMEDelegate
{
public:
    virtual ~CAIMEDelegate();

    // Asks the dispatcher to attach (detach) this receiver; its answer.
    virtual bool attachWithIME();
    virtual bool detachWithIME();

    // false by default: a receiver must say it takes the keyboard.
    virtual bool canAttachWithIME() { return false; }
    virtual void didAttachWithIME() {}
    virtual bool canDetachWithIME() { return false; }
    virtual void didDetachWithIME() {}

    // Committed text, UTF-8, len bytes.
    virtual void insertText(const char* text, int len) { (void)text, (void)len; }
    // The composition as it now stands, UTF-8, len bytes (may be empty).
    virtual void setMarkedText(const char* text, int len) { (void)text, (void)len; }
    virtual void replaceText(int start, const char* text, int before, int count)
    {
        (void)start, (void)text, (void)before, (void)count;
    }
    virtual void deleteBackward() {}
    virtual void selectAll() {}
    virtual void moveCursorLeft() {}
    virtual void moveCursorRight() {}
    virtual void moveCursorUp() {}
    virtual void moveCursorDown() {}
    // Moves the start (true) or end (false) of the selection to a window
    // point.
    virtual void moveSelectionHandle(bool start, const DPoint& point) { (void)start, (void)point; }
    virtual void moveCursorToPoint(const DPoint& point) { (void)point; }
    virtual void copyToClipboard() {}
    virtual void cutToClipboard() {}
    virtual void pasteFromClipboard() {}
    // The keyboard's height in pixels; 0 when it is gone.
    virtual void keyboardHeightChanged(int height) { (void)height; }
    virtual void keyboardReturn() {}
    virtual const char* getContentText() { return nullptr; }
    virtual int getCursorPosition() { return 0; }
    virtual void keyboardWillShow(CAIMEKeyboardNotificationInfo& info) { (void)info; }
    virtual void keyboardDidShow(CAIMEKeyboardNotificationInfo& info) { (void)info; }
    virtual void keyboardWillHide(CAIMEKeyboardNotificationInfo& info) { (void)info; }
    virtual void keyboardDidHide(CAIMEKeyboardNotificationInfo& info) { (void)info; }

protected:
    CAIMEDelegate();

private:
    CAIMEDelegate(const CAIMEDelegate&) = delete;
    CAIMEDelegate& operator=(const CAIMEDelegate&) = delete;
};

} // namespace CAKit

#endif // CAKIT_WIDGETS_CAIMEDELEGATE_H

#ifndef CAKIT_PLATFORM_LINUX_CCEGLKEYBOARDDELEGATE_H
#define CAKIT_PLATFORM_LINUX_CCEGLKEYBOARDDELEGATE_H

#include "CAKit/basics/CAGeometry.h"

namespace CAKit {

// The four keyboard notices, in the order a keyboard goes through them.
enum class CAKeyboardNotice {
    WillShow,
    DidShow,
    WillHide,
    DidHide,
};

// The receiver of the GL view's keyboard input: committed text, the input
// method's composition, the delete key and the keyboard's notices, all as
// the keyboard bridge (CAKeyboardBridge) hands them on. The keyboard input
// dispatcher of the widgets implements it and installs itself on the GL view
// (CCEGLView::setKeyboardDelegate). Every operation has an empty default.
class CCEGLKeyboardDelegate
{
public:
    virtual ~CCEGLKeyboardDelegate() {}

    // Committed text as UTF-8, len bytes (the return key is "\n").
    virtual void keyboardInsertText(const char* text, int len) { (void)text, (void)len; }
    // The composition as it now stands, UTF-8, len bytes (may be empty).
    virtual void keyboardSetMarkedText(const char* text, int len) { (void)text, (void)len; }
    virtual void keyboardDeleteBackward() {}
    // The keyboard is about to show and will be this many pixels high.
    virtual void keyboardWillShowHeight(int heightPixels) { (void)heightPixels; }
    // A keyboard notice; begin and end are the keyboard's frames before and
    // after its animation, in framework units (y from the view's bottom in
    // portrait), duration in seconds.
    virtual void keyboardNotice(CAKeyboardNotice kind, const DRect& begin, const DRect& end, float duration)
    {
        (void)kind, (void)begin, (void)end, (void)duration;
    }
};

} // namespace CAKit

#endif // CAKIT_PLATFORM_LINUX_CCEGLKEYBOARDDELEGATE_H

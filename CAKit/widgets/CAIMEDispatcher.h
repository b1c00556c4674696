#ifndef CAKIT_WIDGETS_CAIMEDISPATCHER_H
#define CAKIT_WIDGETS_CAIMEDISPATCHER_H

#include <vector>

#include "CAKit/basics/CAGeometry.h"
#include "CAKit/platform/linux/CCEGLKeyboardDelegate.h"
#include "CAKit/widgets/CAIMEDelegate.h"

namespace CAKit {

// The switchboard between the keyboard and the text inputs: it knows every
// living receiver (CAIMEDelegate) and the one attached to the keyboard, the
// current receiver, and forwards each keyboard event to it. With no current
// receiver every dispatch does nothing.
//
// Attach (attachDelegateWithIME): a listed receiver that can attach becomes
// current. Whoever was current before, this same receiver too, first hears
// keyboardHeightChanged(0) and didDetachWithIME (its canDetachWithIME is not
// asked); the new one then hears didAttachWithIME.
// Detach (detachDelegateWithIME): only the current receiver, and only when
// it can detach: keyboardHeightChanged(0), no current, didDetachWithIME.
// Keyboard about to hide: the current receiver hears keyboardWillHide, and
// when it can detach keyboardHeightChanged(0) and didDetachWithIME; it stays
// current, so text typed later still reaches it.
// Keyboard about to show (dispatchKeyboardHeight): didAttachWithIME once
// more, then keyboardHeightChanged(height).
//
// The one instance is made on first use and installs itself as the GL
// view's keyboard delegate, so the keyboard bridge's input arrives here. It
// is never torn down: receivers destroyed late in the process's exit still
// find it. A receiver destroyed, even from inside one of its own callbacks,
// is never called again; after each call out a receiver is known by the
// serial it was listed with, since one listed meanwhile may take a
// destroyed one's address. Main thread only.
class CAIMEDispatcher : public CCEGLKeyboardDelegate
{
public:
    static CAIMEDispatcher* sharedDispatcher();

    // Lists a receiver (null and listed ones are ignored).
    void addDelegate(CAIMEDelegate* delegate);
    // Takes a receiver off the list; the current one stops being current,
    // without any call on it.
    void removeDelegate(CAIMEDelegate* delegate);
    bool attachDelegateWithIME(CAIMEDelegate* delegate);
    bool detachDelegateWithIME(CAIMEDelegate* delegate);

    // Nothing for null text or len <= 0.
    void dispatchInsertText(const char* text, int len);
    // Nothing for null text; an empty composition is forwarded.
    void dispatchSetMarkedText(const char* text, int len);
    void dispatchDeleteBackward();
    void dispatchKeyboardHeight(int height);
    void dispatchMoveSelectionHandle(bool start, const DPoint& point);
    void dispatchMoveCursorToPoint(const DPoint& point);
    void dispatchCopyToClipboard();
    void dispatchCutToClipboard();
    void dispatchPasteFromClipboard();
    void dispatchKeyboardWillShow(CAIMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidShow(CAIMEKeyboardNotificationInfo& info);
    void dispatchKeyboardWillHide(CAIMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidHide(CAIMEKeyboardNotificationInfo& info);

    // The attached receiver, or null.
    CAIMEDelegate* getCurrentDelegate() const { return m_pCurrent; }
    bool isListed(CAIMEDelegate* delegate) const;
    int getDelegateCount() const { return static_cast<int>(m_receivers.size()); }

    // Installs the dispatcher as the GL view's keyboard delegate (done when
    // it is made, and again at every successful attach).
    void installOnGLView();

    // The keyboard bridge's input (CCEGLKeyboardDelegate).
    void keyboardInsertText(const char* text, int len) override;
    void keyboardSetMarkedText(const char* text, int len) override;
    void keyboardDeleteBackward() override;
    void keyboardWillShowHeight(int heightPixels) override;
    void keyboardNotice(CAKeyboardNotice kind, const DRect& begin, const DRect& end, float duration) override;

private:
    CAIMEDispatcher();
    ~CAIMEDispatcher() override;
    CAIMEDispatcher(const CAIMEDispatcher&) = delete;
    CAIMEDispatcher& operator=(const CAIMEDispatcher&) = delete;

    // A listed receiver with the serial it was listed with (never given
    // twice).
    struct Listed {
        CAIMEDelegate* receiver;
        unsigned long serial;
    };

    // The serial receiver is listed with; 0 when it is not listed.
    unsigned long serialOf(CAIMEDelegate* receiver) const;
    // Whether the receiver listed with serial is still listed and current.
    bool isStillListed(unsigned long serial) const;
    bool isStillCurrent(unsigned long serial) const;
    // The current receiver hears keyboardHeightChanged(0) then, unless it
    // went meanwhile, stops being current and hears didDetachWithIME.
    void detachCurrent();

    // Newest first; the order means nothing more.
    std::vector<Listed> m_receivers;
    CAIMEDelegate* m_pCurrent;
    // The serial the current receiver is listed with (0: none).
    unsigned long m_uCurrentSerial;
    unsigned long m_uLastSerial;
};

} // namespace CAKit

#endif // CAKIT_WIDGETS_CAIMEDISPATCHER_H

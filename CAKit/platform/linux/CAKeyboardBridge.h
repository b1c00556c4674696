#ifndef CAKIT_PLATFORM_LINUX_CAKEYBOARDBRIDGE_H
#define CAKIT_PLATFORM_LINUX_CAKEYBOARDBRIDGE_H

#include <string>

#include "CAKit/basics/CAGeometry.h"
#include "CAKit/platform/linux/CCEGLKeyboardDelegate.h"

namespace CAKit {

class CCEGLViewProtocol;

// The GL view's text side: the hidden text field that owns the keyboard and
// receives what it produces. The framework draws its text inputs itself; all
// it needs of the platform is the keyboard's output, which this bridge turns
// into calls on the GL view's keyboard delegate (the keyboard input
// dispatcher):
//   insertText      -> keyboardInsertText (the composition is dropped)
//   deleteBackward  -> keyboardDeleteBackward (the composition is dropped)
//   setMarkedText   -> keyboardSetMarkedText, unless it is the composition
//                      already stored
//   unmarkText      -> keyboardInsertText of the stored composition (it is
//                      committed), which is then dropped
//   keyboardNotice  -> keyboardNotice with the frames in framework units;
//                      a will-show notice first hands on the keyboard's
//                      height in pixels (keyboardWillShowHeight)
// The hidden field keeps no text of its own. The window host feeds the
// bridge from its text events, tests through the test kit. Main thread only.
class CAKeyboardBridge
{
public:
    // Small system font size of the phone, in points: the caret reported to
    // the input method sits this far above the keyboard.
    static constexpr float kCaretLift = 12.0f;

    // Frames are converted with the view's frame size and scale factor, and
    // the screen's scale from the device configuration.
    explicit CAKeyboardBridge(const CCEGLViewProtocol& view);

    // Not owned; null drops everything.
    void setDelegate(CCEGLKeyboardDelegate* delegate) { m_pDelegate = delegate; }
    CCEGLKeyboardDelegate* getDelegate() const { return m_pDelegate; }

    // The framework opens the keyboard: the hidden field becomes the
    // platform's first responder, and a composition left from before is
    // dropped (also when the keyboard is open already).
    void open();
    // The framework closes the keyboard: the hidden field resigns.
    void close();
    bool isOpen() const { return m_bOpen; }

    void setKeyboardType(int type) { m_iKeyboardType = type; }
    int getKeyboardType() const { return m_iKeyboardType; }
    void setReturnKeyType(int type) { m_iReturnKeyType = type; }
    int getReturnKeyType() const { return m_iReturnKeyType; }

    // Keyboard output, text as UTF-8.
    void insertText(const std::string& text);
    void deleteBackward();
    void setMarkedText(const std::string& text);
    void unmarkText();
    // A composition is stored (it may be the empty text).
    bool hasMarkedText() const { return m_bHasMarkedText; }
    const std::string& getMarkedText() const { return m_sMarkedText; }

    // A keyboard notice as the platform reports it: the begin and end frames
    // in points, y down from the top of the view, duration in seconds.
    void keyboardNotice(CAKeyboardNotice kind, const DRect& beginPoints, const DRect& endPoints, float duration);
    // Between did-show and did-hide.
    bool isKeyboardShown() const { return m_bKeyboardShown; }
    // Where the input method may put its candidates, in points (y down):
    // just above the keyboard after did-show, zero after did-hide.
    const DRect& getCaretRect() const { return m_caretRect; }
    // The last will-show notice (frames in points); false before the first.
    bool getLastShowNotice(DRect* beginPoints, DRect* endPoints, float* duration) const;

    // A keyboard frame in points (y down) in framework units, re-expressed
    // for the interface orientation (portrait: y from the view's bottom).
    DRect convertFrame(const DRect& points) const;

    // The view's size in points and the screen's scale (pixels per point).
    void getViewSize(float* widthPoints, float* heightPoints, float* contentScale) const;

    // Back to the state of a new view (closed, no composition, default
    // keyboard, nothing shown); the delegate stays.
    void reset();

private:
    // The frame re-expressed for the orientation, still in points.
    DRect orient(const DRect& points) const;
    void dropMarkedText();

    const CCEGLViewProtocol& m_view;
    CCEGLKeyboardDelegate* m_pDelegate;
    bool m_bOpen;
    int m_iKeyboardType;
    int m_iReturnKeyType;
    bool m_bHasMarkedText;
    std::string m_sMarkedText;
    DRect m_caretRect;
    bool m_bKeyboardShown;
    bool m_bHasShowNotice;
    DRect m_showBegin;
    DRect m_showEnd;
    float m_fShowDuration;
};

} // namespace CAKit

#endif // CAKIT_PLATFORM_LINUX_CAKEYBOARDBRIDGE_H

#ifndef CAKIT_PLATFORM_LINUX_CAPLATFORMEVENTDELEGATE_H
#define CAKIT_PLATFORM_LINUX_CAPLATFORMEVENTDELEGATE_H

#include <cstdint>

#include "CAKit/drawing/CCEGLViewProtocol.h"

namespace CAKit {

// Most touches one platform event hands on.
constexpr int kCAMaxPlatformTouches = kCAMaxTouchesPerEvent;

// What the window's event pump reports. Touch positions are in framebuffer
// pixels from the top-left corner; each touch keeps its id for its whole
// life (the mouse is one touch with id kCAMouseTouchId, fingers use their
// platform finger ids). Keyboard text and keys come as text and key
// events; the back and menu keys as key events of their own. Every
// operation has an empty default.
class CAPlatformEventDelegate
{
public:
    static constexpr std::intptr_t kCAMouseTouchId = -1;

    virtual ~CAPlatformEventDelegate() {}

    virtual void platformTouchesBegan(int count, std::intptr_t ids[], float xs[], float ys[])
    {
        (void)count, (void)ids, (void)xs, (void)ys;
    }
    virtual void platformTouchesMoved(int count, std::intptr_t ids[], float xs[], float ys[])
    {
        (void)count, (void)ids, (void)xs, (void)ys;
    }
    virtual void platformTouchesEnded(int count, std::intptr_t ids[], float xs[], float ys[])
    {
        (void)count, (void)ids, (void)xs, (void)ys;
    }
    virtual void platformTouchesCancelled(int count, std::intptr_t ids[], float xs[], float ys[])
    {
        (void)count, (void)ids, (void)xs, (void)ys;
    }
    // The user closed the window; the host ends its loop.
    virtual void platformWindowCloseRequested() {}
    // The window was minimised (the app goes to the background) or shown
    // again (it comes back to the foreground).
    virtual void platformWindowHidden() {}
    virtual void platformWindowShown() {}
    // The framebuffer has a new size in pixels.
    virtual void platformFramebufferResized(int width, int height) { (void)width, (void)height; }
    // Text input, as UTF-8: committed text (typed, or chosen in the input
    // method) and the input method's composition as it now stands (empty
    // when it went away).
    virtual void platformTextInput(const char* text) { (void)text; }
    virtual void platformTextEditing(const char* text) { (void)text; }
    // The delete and return keys, when no composition holds them.
    virtual void platformDeleteBackward() {}
    virtual void platformReturnKey() {}
    // The device's back key (Escape, AC Back) and menu key, once per press
    // (a held key does not repeat), when no composition holds them.
    virtual void platformBackKey() {}
    virtual void platformMenuKey() {}
};

} // namespace CAKit

#endif // CAKIT_PLATFORM_LINUX_CAPLATFORMEVENTDELEGATE_H

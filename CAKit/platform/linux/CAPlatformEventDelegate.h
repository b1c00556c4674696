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
// platform finger ids). Every operation has an empty default.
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
};

} // namespace CAKit

#endif // CAKIT_PLATFORM_LINUX_CAPLATFORMEVENTDELEGATE_H

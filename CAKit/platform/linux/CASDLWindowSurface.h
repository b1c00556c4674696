#ifndef CAKIT_PLATFORM_LINUX_CASDLWINDOWSURFACE_H
#define CAKIT_PLATFORM_LINUX_CASDLWINDOWSURFACE_H

#include <memory>
#include <string>

#include "CAKit/basics/CAGeometry.h"
#include "CAKit/platform/linux/CAGLSurface.h"
#include "CAKit/platform/linux/CAPlatformEventDelegate.h"

struct SDL_Window;
union SDL_Event;

namespace CAKit {

// A window with a GL ES 2.0 context (SDL2): the interactive host's surface.
// Swapping does not wait for the display; the host paces its ticks itself.
// The mouse is one touch, finger events are touches, and SDL's synthetic
// mouse-from-touch and touch-from-mouse events are off. Minimising and
// restoring the window are reported as hidden and shown; a press of the mouse
// held when the window is hidden is cancelled. A window that held
// the keyboard when it was hidden takes it back when it shows again, where
// no window manager hands it out (X11 without one).
//
// Text input runs only between startTextInput and stopTextInput (the
// keyboard being open): text events are committed text, editing events the
// input method's composition. Backspace is the delete key, Return and keypad
// Enter the return key, except while a composition shows: the input method
// owns those keys then (and Escape). Escape and AC Back are the device's
// back key, Menu (and the Application key) its menu key; a held key reports
// its first press only.
class CASDLWindowSurface : public CAGLSurface
{
public:
    // width x height in window points, on SDL's video as CASDLVideo::start
    // gives it (started there unless it runs). Null (with a console line)
    // when video, the window or the context cannot be made. The surface's
    // end ends SDL.
    static std::unique_ptr<CASDLWindowSurface> create(const std::string& title, int width, int height,
                                                      GLenum colorFormat = GL_RGBA8_OES);
    ~CASDLWindowSurface() override;

    // The pixels a window may take on the first display (its usable area:
    // panels left out). Starts SDL's video (CASDLVideo::start) and leaves it
    // running for the window. False when there is no display.
    static bool usableDisplaySize(int* width, int* height);

    bool isReady() const override { return m_pContext != nullptr; }
    bool makeCurrent() override;
    bool isCurrent() const override;
    int getFramebufferWidth() const override;
    int getFramebufferHeight() const override;
    GLuint getDefaultFramebuffer() const override { return 0; }
    CAGLProcLoader getProcLoader() const override;

    // Handles every pending window event, reporting to delegate (may be
    // null). False once the window was asked to close.
    bool pumpEvents(CAPlatformEventDelegate* delegate);
    // Handles one event; exposed so tests can feed synthetic events.
    void handleEvent(const SDL_Event& event, CAPlatformEventDelegate* delegate);
    bool isCloseRequested() const { return m_bCloseRequested; }

    // Text events on (the keyboard opens) or off (it closes; a composition
    // still showing is forgotten).
    void startTextInput();
    void stopTextInput();
    bool isTextInputActive() const;
    // The input method's composition is showing.
    bool isComposing() const { return m_bComposing; }
    // Where the input method may put its candidates, in framebuffer pixels.
    void setTextInputRect(int x, int y, int width, int height);

    SDL_Window* getWindow() const { return m_pWindow; }

protected:
    void swapFrame() override;

private:
    CASDLWindowSurface();
    void handleTextEditing(const char* text, CAPlatformEventDelegate* delegate);
    // A press of the mouse still held when the window is hidden ends there,
    // where it last was: no move without the button drags it on.
    void endHeldPress(CAPlatformEventDelegate* delegate);
    // Follows the window's keyboard focus through its window events and
    // takes back, once the window shows again, the keyboard it held when it
    // was hidden where nobody else gives it back (see CAX11KeyboardFocus).
    void followKeyboard(int windowEvent);

    SDL_Window* m_pWindow;
    void* m_pContext;
    bool m_bMouseDown;
    // Where the held press is now, in framebuffer pixels.
    DPoint m_mousePoint;
    bool m_bMinimized;
    bool m_bCloseRequested;
    bool m_bComposing;
    bool m_bHasKeyboard;
    bool m_bKeyboardToTakeBack;
};

} // namespace CAKit

#endif // CAKIT_PLATFORM_LINUX_CASDLWINDOWSURFACE_H

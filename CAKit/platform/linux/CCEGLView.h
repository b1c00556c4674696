#ifndef CAKIT_PLATFORM_LINUX_CCEGLVIEW_H
#define CAKIT_PLATFORM_LINUX_CCEGLVIEW_H

#include <memory>
#include <string>

#include "CAKit/drawing/CCEGLViewProtocol.h"
#include "CAKit/platform/linux/CAGLSurface.h"
#include "CAKit/platform/linux/CAHostOptions.h"
#include "CAKit/platform/linux/CAKeyboardBridge.h"
#include "CAKit/platform/linux/CAPlatformApplicationDelegate.h"
#include "CAKit/platform/linux/CAPlatformEventDelegate.h"

namespace CAKit {

class CASDLWindowSurface;

// The framework's handle on the host's GL surface: the one GL view of the
// process. It draws into a headless surface or an SDL window, presents
// frames (capturing one to PNG when asked), takes the window's touches into
// the touch table, and opens and closes the keyboard for the text inputs;
// what the keyboard produces goes through the keyboard bridge to the
// keyboard delegate.
//
// Keyboard: in a window, opening it turns SDL text input on and closing it
// off, each reported as will/did show or will/did hide with the keyboard's
// frame at the window's bottom, as high as the host options say (0 by
// default). Text events insert, editing events set the composition, and the
// delete and return keys (the return key is the text "\n") reach the bridge
// while the keyboard is open. Headless, the keyboard reports nothing of its
// own: tests feed the bridge.
//
// Surface sizes: the frame size is the surface's size in pixels; the design
// size (the application's window size) is the frame size divided by the
// scale factor, screen density / 320.
class CCEGLView : public CCEGLViewProtocol, public CAPlatformEventDelegate
{
public:
    // Duration reported for the window keyboard's show and hide, seconds.
    static constexpr float kKeyboardAnimationDuration = 0.25f;

    // Keyboard and return-key types the text inputs ask for.
    enum { kKeyboardTypeDefault = 0, kKeyboardTypeNumberPad = 4, kKeyboardTypeEmail = 7 };
    enum { kReturnKeyDefault = 0, kReturnKeySearch = 6, kReturnKeySend = 7, kReturnKeyDone = 9 };

    // The single view, made on first use; it lives until the process ends.
    // Close its surface (closeSurface) before then: CCApplication::run and
    // the test kit do.
    static CCEGLView* sharedEGLView();
    // sharedEGLView(), except that once the process's exit has destroyed
    // the view it is null: objects going late in the exit (text inputs
    // closing the keyboard) never reach a dead view.
    static CCEGLView* liveEGLView();

    // Describes the screen to the device services (size in points, scale),
    // opens the surface the options ask for and sets the frame size to its
    // pixels. False (with a console line) when no surface can be made; a
    // surface opened before is closed first.
    bool open(const CAHostOptions& options);
    // Draws into a surface that someone else owns and keeps alive until
    // closeSurface(); the frame size becomes its size in pixels.
    void attachSurface(CAGLSurface* surface);
    // Lets go of the surface (destroying it when this view opened it) and
    // gives the clipboard back to the process. The keyboard is closed and
    // the bridge forgets its state, quietly.
    void closeSurface();
    CAGLSurface* getSurface() const { return m_pSurface; }
    // The window surface, or null when headless.
    CASDLWindowSurface* getWindowSurface() const { return m_pWindow; }

    // Stops the frame ticks, hides the window and forgets the touch
    // delegate (the application's dispatcher, which the purge frees). The
    // surface stays until closeSurface(), so GL objects can still be freed
    // after the purge.
    virtual void end() override;
    // A ready surface is attached.
    virtual bool isOpenGLReady() override;
    // Presents the frame: writes the capture that was asked for, then shows
    // the frame (a window swaps; headless does nothing more).
    virtual void swapBuffers() override;
    // Opens (true) or closes (false) the keyboard; see above. Opening drops
    // a composition left in the bridge, also when already open.
    virtual void setKeyboardOpen(bool open) override;
    // Makes the surface's context current (and its default framebuffer
    // bound) when it is not.
    virtual void checkContext() override;
    // The context current, then the surface's own preparation of a frame.
    virtual void beginFrame() override;
    virtual void setKeyboardTypeNumberPad();
    virtual void setKeyboardTypeDefault();
    virtual void setKeyboardTypeEmail();
    virtual void setReturnKeySend();
    virtual void setReturnKeySearch();
    virtual void setReturnKeyDone();
    virtual void setReturnKeyDefault();

    bool isKeyboardOpen() const { return m_keyboard.isOpen(); }
    int getKeyboardType() const { return m_keyboard.getKeyboardType(); }
    int getReturnKeyType() const { return m_keyboard.getReturnKeyType(); }

    // The receiver of keyboard input (the keyboard input dispatcher installs
    // itself); not owned, null drops the input.
    void setKeyboardDelegate(CCEGLKeyboardDelegate* delegate) { m_keyboard.setDelegate(delegate); }
    CCEGLKeyboardDelegate* getKeyboardDelegate() const { return m_keyboard.getDelegate(); }
    // Who hears about the window's life (not owned; null: nobody but the
    // host application's hooks). Its owner clears it before it goes.
    void setApplicationDelegate(CAPlatformApplicationDelegate* delegate) { m_pApplicationDelegate = delegate; }
    CAPlatformApplicationDelegate* getApplicationDelegate() const { return m_pApplicationDelegate; }

    // The view's text side, for the host's input and for tests.
    CAKeyboardBridge& getKeyboardBridge() { return m_keyboard; }
    // The height in points of the keyboard a window reports.
    void setWindowKeyboardHeight(float points) { m_fKeyboardHeight = points > 0.0f ? points : 0.0f; }
    float getWindowKeyboardHeight() const { return m_fKeyboardHeight; }

    // The next presented frame is also written to path as PNG (an empty
    // path cancels the request).
    void requestCapture(const std::string& path);
    // Writes the frame drawn last (the framebuffer as it is) to path now.
    bool captureToPNG(const std::string& path);

    // Handles the window's pending events; false once it was asked to
    // close. Headless: always true.
    bool pollEvents();
    bool isCloseRequested() const { return m_bCloseRequested; }
    // end() ran since the surface was opened or attached.
    bool isEnded() const { return m_bEnded; }

    // Platform touches (pixels from the top-left corner): each event gets a
    // CAEvent of the touch kind and goes to touch intake; touches past the
    // tenth of one event are ignored.
    void platformTouchesBegan(int count, std::intptr_t ids[], float xs[], float ys[]) override;
    void platformTouchesMoved(int count, std::intptr_t ids[], float xs[], float ys[]) override;
    void platformTouchesEnded(int count, std::intptr_t ids[], float xs[], float ys[]) override;
    void platformTouchesCancelled(int count, std::intptr_t ids[], float xs[], float ys[]) override;
    void platformWindowCloseRequested() override;
    // Minimised: the application delegate's resign active, then entered
    // background; restored: will enter foreground, then became active.
    // Without an application delegate: the host application's
    // applicationDidEnterBackground and applicationWillEnterForeground.
    void platformWindowHidden() override;
    void platformWindowShown() override;
    // The back and menu keys, to the application's keypad dispatcher.
    void platformBackKey() override;
    void platformMenuKey() override;
    void platformFramebufferResized(int width, int height) override;
    // Keyboard input from the window, to the bridge while the keyboard is
    // open; the return key is the text "\n".
    void platformTextInput(const char* text) override;
    void platformTextEditing(const char* text) override;
    void platformDeleteBackward() override;
    void platformReturnKey() override;

private:
    CCEGLView();
    virtual ~CCEGLView();

    void didOpenSurface();
    // The window keyboard's notices for opening (true) or closing (false).
    void reportWindowKeyboard(bool show);

    CAGLSurface* m_pSurface;
    std::unique_ptr<CAGLSurface> m_pOwnedSurface;
    CASDLWindowSurface* m_pWindow;
    bool m_bCloseRequested;
    bool m_bEnded;
    CAKeyboardBridge m_keyboard;
    float m_fKeyboardHeight;
    CAPlatformApplicationDelegate* m_pApplicationDelegate;
};

} // namespace CAKit

#endif // CAKIT_PLATFORM_LINUX_CCEGLVIEW_H

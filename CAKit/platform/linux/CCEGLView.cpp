/*
 * Implements the process's single GL view on Linux. It draws into a CAGLSurface that it either
 * owns or borrows, may also have an SDL window, and keeps a keyboard bridge. open() and
 * attachSurface() both call closeSurface() first and finish in didOpenSurface(), which makes the
 * context current and sets the frame size. During each frame, beginFrame and checkContext keep the
 * context current, swapBuffers presents, and pollEvents pumps the window's events. Those events
 * come back as the platform* callbacks, which feed touches to touch intake, text to the bridge and
 * window changes to the application delegate or the host application. m_pSurface is the surface
 * all drawing uses; m_pOwnedSurface holds it only when open() made it, and m_pWindow is set only
 * for a window surface.
 */
#include "CAKit/platform/linux/CCEGLView.h"

#include <SDL.h>

#include "CAKit/basics/CALog.h"
#include "CAKit/drawing/CAEvent.h"
#include "CAKit/drawing/CAKeypadDispatcher.h"
#include "CAKit/platform/linux/CAApplicationCaller.h"
#include "CAKit/platform/linux/CAHeadlessSurface.h"
#include "CAKit/platform/linux/CASDLWindowSurface.h"
#include "CAKit/platform/linux/CCApplication.h"
#include "CAKit/support/CADevice.h"

namespace CAKit {

namespace {

// A pointer to one of CCEGLViewProtocol's four touch-intake members, so that one deliverTouches
// serves began, moved, ended and cancelled alike.
typedef void (CCEGLViewProtocol::*TouchIntake)(int, const std::intptr_t[], const float[], const float[],
                                               CAEvent*);

// Each batch gets a new touch event, which is passed to intake and released as soon as intake
// returns.
void deliverTouches(CCEGLView* view, TouchIntake intake, int count, std::intptr_t ids[], float xs[],
                    float ys[])
{
    // Touch intake itself looks at no more than kCAMaxTouchesPerEvent.
    CAEvent* event = new CAEvent(kCAEventTouch);
    (view->*intake)(count, ids, xs, ys, event);
    event->release();
}

// The answer is empty both when SDL has no clipboard text and when it returns null; the SDL buffer
// is copied into the string and then freed with SDL_free.
std::string readSDLClipboard()
{
    if (SDL_HasClipboardText() != SDL_TRUE)
    {
        return std::string();
    }
    char* text = SDL_GetClipboardText();
    if (text == nullptr)
    {
        return std::string();
    }
    std::string result(text);
    SDL_free(text);
    return result;
}

void writeSDLClipboard(const std::string& text)
{
    // SDL_SetClipboardText answers 0 on success; a failure is only logged.
    if (SDL_SetClipboardText(text.c_str()) != 0)
    {
        logMessage("could not set the clipboard: %s", SDL_GetError());
    }
}

} // namespace

namespace {

// Set once the single view is destroyed; a plain flag, valid throughout
// the exit.
bool s_bViewDestroyed = false;

} // namespace

CCEGLView* CCEGLView::sharedEGLView()
{
    // A function-local static, built on the first call and destroyed at process exit; after that
    // its destructor's flag makes liveEGLView answer null.
    static CCEGLView s_view;
    return &s_view;
}

CCEGLView* CCEGLView::liveEGLView()
{
    return s_bViewDestroyed ? nullptr : sharedEGLView();
}

CCEGLView::CCEGLView()
    : m_pSurface(nullptr)
    , m_pWindow(nullptr)
    , m_bCloseRequested(false)
    , m_bEnded(false)
    , m_keyboard(*this)
    , m_fKeyboardHeight(0.0f)
    , m_pApplicationDelegate(nullptr)
{
}

CCEGLView::~CCEGLView()
{
    s_bViewDestroyed = true;
    // Runs at process exit. A surface still open then belongs to a run that
    // never ended; tearing it down would reach into GL and device state that
    // may already be gone, so it is left to the operating system.
    (void)m_pOwnedSurface.release();
}

bool CCEGLView::open(const CAHostOptions& options)
{
    // Because of this, a failed open leaves the view with no surface rather than with the one it
    // had before.
    closeSurface();
    const int width = options.pixelWidth();
    const int height = options.pixelHeight();
    // Writing !(scale > 0) also rejects a NaN scale, which scale <= 0 would let through.
    if (width <= 0 || height <= 0 || !(options.scale > 0.0f))
    {
        logMessage("screen of %gx%g points at scale %g is not valid", options.widthPoints, options.heightPoints,
                   options.scale);
        return false;
    }
    // The device configuration is updated before the surface is made, and it stays updated even
    // when making the surface then fails.
    CADeviceConfiguration device = getDeviceConfiguration();
    device.screenWidth = options.widthPoints;
    device.screenHeight = options.heightPoints;
    device.screenScale = options.scale;
    setDeviceConfiguration(device);

    if (options.headless)
    {
        m_pOwnedSurface = CAHeadlessSurface::create(width, height, options.colorFormat);
    }
    else
    {
        // m_pWindow is taken before the move empties the unique_ptr; it points into the owned
        // surface and closeSurface clears both together.
        std::unique_ptr<CASDLWindowSurface> window =
            CASDLWindowSurface::create(options.title, width, height, options.colorFormat);
        if (window)
        {
            m_pWindow = window.get();
            m_pOwnedSurface = std::move(window);
        }
    }
    if (!m_pOwnedSurface)
    {
        logMessage("no %s surface of %dx%d pixels", options.headless ? "headless" : "window", width, height);
        return false;
    }
    m_pSurface = m_pOwnedSurface.get();
    // The keyboard height is set again on each open, because closeSurface set it back to 0.
    setWindowKeyboardHeight(options.keyboardHeight);
    if (m_pWindow != nullptr)
    {
        // Only a window installs clipboard handlers; the closeSurface call at the start already
        // removed any handlers an earlier window had installed.
        setClipboardHandlers(readSDLClipboard, writeSDLClipboard);
    }
    didOpenSurface();
    return true;
}

void CCEGLView::attachSurface(CAGLSurface* surface)
{
    closeSurface();
    m_pSurface = surface;
    if (m_pSurface != nullptr)
    {
        didOpenSurface();
    }
}

void CCEGLView::didOpenSurface()
{
    // A new surface clears the close and end flags, so pollEvents and isEnded describe this
    // surface rather than the last one.
    m_bCloseRequested = false;
    m_bEnded = false;
    m_pSurface->makeCurrent();
    m_pSurface->bindDefaultFramebuffer();
    setFrameSize(static_cast<float>(m_pSurface->getFramebufferWidth()),
                 static_cast<float>(m_pSurface->getFramebufferHeight()));
}

void CCEGLView::closeSurface()
{
    // Text input is stopped through the window before m_pWindow is cleared below, because after
    // that there is no window left to reach.
    if (m_pWindow != nullptr)
    {
        setClipboardHandlers(nullptr, nullptr);
        if (m_keyboard.isOpen())
        {
            m_pWindow->stopTextInput();
        }
    }
    m_keyboard.reset();
    m_fKeyboardHeight = 0.0f;
    // The borrowed pointers are cleared before the owned surface is destroyed; for an attached
    // surface the reset does nothing and its owner keeps it.
    m_pWindow = nullptr;
    m_pSurface = nullptr;
    m_pOwnedSurface.reset();
}

void CCEGLView::end()
{
    // From now on pollEvents no longer pumps window events.
    m_bEnded = true;
    // The touch delegate is the ending application's dispatcher, which goes
    // with it: the view takes no more touches to anyone.
    setTouchDelegate(nullptr);
    CAApplicationCaller::destroy();
    if (m_pWindow != nullptr && m_pWindow->getWindow() != nullptr)
    {
        SDL_HideWindow(m_pWindow->getWindow());
    }
}

bool CCEGLView::isOpenGLReady()
{
    return m_pSurface != nullptr && m_pSurface->isReady();
}

void CCEGLView::swapBuffers()
{
    if (m_pSurface != nullptr)
    {
        m_pSurface->present();
    }
}

void CCEGLView::checkContext()
{
    if (m_pSurface != nullptr && !m_pSurface->isCurrent())
    {
        m_pSurface->makeCurrent();
    }
}

void CCEGLView::beginFrame()
{
    checkContext();
    if (m_pSurface != nullptr)
    {
        m_pSurface->beginFrame();
    }
}

void CCEGLView::setKeyboardOpen(bool open)
{
    // Reading the state first means the window's text input and the notices change only on a real
    // transition, while the bridge's open() still runs when the keyboard is already open.
    const bool wasOpen = m_keyboard.isOpen();
    if (open)
    {
        m_keyboard.open();
    }
    else
    {
        m_keyboard.close();
    }
    // Headless, only the bridge's state changes and no notices are sent.
    if (open == wasOpen || m_pWindow == nullptr)
    {
        return;
    }
    if (open)
    {
        m_pWindow->startTextInput();
    }
    else
    {
        m_pWindow->stopTextInput();
    }
    reportWindowKeyboard(open);
}

void CCEGLView::reportWindowKeyboard(bool show)
{
    float w = 0.0f;
    float h = 0.0f;
    float scale = 1.0f;
    m_keyboard.getViewSize(&w, &h, &scale);
    // The height is capped at the view's height. For example, with h=800 and a height of 300,
    // below is (0,800,w,300) and raised is (0,500,w,300); with a height of 1000 the cap gives
    // k=800 and raised starts at y 0.
    const float k = m_fKeyboardHeight < h ? m_fKeyboardHeight : h;
    const DRect below(0.0f, h, w, k);
    const DRect raised(0.0f, h - k, w, k);
    const float d = kKeyboardAnimationDuration;
    // A receiver may close or reopen the keyboard from a notice; the
    // sequence stops once the keyboard is no longer going that way.
    if (show)
    {
        m_keyboard.keyboardNotice(CAKeyboardNotice::WillShow, below, raised, d);
        if (!m_keyboard.isOpen())
        {
            return;
        }
        m_keyboard.keyboardNotice(CAKeyboardNotice::DidShow, below, raised, d);
        // The caret rectangle goes from view units to pixels through scale, truncated to int, for
        // SDL's text-input area.
        if (m_pWindow != nullptr && m_keyboard.isKeyboardShown())
        {
            const DRect& caret = m_keyboard.getCaretRect();
            m_pWindow->setTextInputRect(static_cast<int>(caret.origin.x * scale),
                                        static_cast<int>(caret.origin.y * scale),
                                        static_cast<int>(caret.size.width * scale),
                                        static_cast<int>(caret.size.height * scale));
        }
    }
    else
    {
        m_keyboard.keyboardNotice(CAKeyboardNotice::WillHide, raised, below, d);
        // If a receiver reopened the keyboard during WillHide, DidHide is not sent.
        if (m_keyboard.isOpen())
        {
            return;
        }
        m_keyboard.keyboardNotice(CAKeyboardNotice::DidHide, raised, below, d);
    }
}

void CCEGLView::setKeyboardTypeNumberPad()
{
    m_keyboard.setKeyboardType(kKeyboardTypeNumberPad);
}

void CCEGLView::setKeyboardTypeDefault()
{
    m_keyboard.setKeyboardType(kKeyboardTypeDefault);
}

void CCEGLView::setKeyboardTypeEmail()
{
    m_keyboard.setKeyboardType(kKeyboardTypeEmail);
}

void CCEGLView::setReturnKeySend()
{
    m_keyboard.setReturnKeyType(kReturnKeySend);
}

void CCEGLView::setReturnKeySearch()
{
    m_keyboard.setReturnKeyType(kReturnKeySearch);
}

void CCEGLView::setReturnKeyDone()
{
    m_keyboard.setReturnKeyType(kReturnKeyDone);
}

void CCEGLView::setReturnKeyDefault()
{
    m_keyboard.setReturnKeyType(kReturnKeyDefault);
}

void CCEGLView::requestCapture(const std::string& path)
{
    if (m_pSurface != nullptr)
    {
        // With no surface the request is dropped without a word.
        m_pSurface->requestCapture(path);
    }
}

bool CCEGLView::captureToPNG(const std::string& path)
{
    if (m_pSurface == nullptr)
    {
        return false;
    }
    // The context is made current before the framebuffer is read.
    checkContext();
    return m_pSurface->captureToPNG(path);
}

bool CCEGLView::pollEvents()
{
    // Headless or after end(), no events are pumped; the answer then reflects only a close that
    // was already recorded.
    if (m_pWindow != nullptr && !m_bEnded)
    {
        m_pWindow->pumpEvents(this);
    }
    return !m_bCloseRequested;
}

void CCEGLView::platformTouchesBegan(int count, std::intptr_t ids[], float xs[], float ys[])
{
    deliverTouches(this, &CCEGLViewProtocol::onTouchesBegan, count, ids, xs, ys);
}

void CCEGLView::platformTouchesMoved(int count, std::intptr_t ids[], float xs[], float ys[])
{
    deliverTouches(this, &CCEGLViewProtocol::onTouchesMoved, count, ids, xs, ys);
}

void CCEGLView::platformTouchesEnded(int count, std::intptr_t ids[], float xs[], float ys[])
{
    deliverTouches(this, &CCEGLViewProtocol::onTouchesEnded, count, ids, xs, ys);
}

void CCEGLView::platformTouchesCancelled(int count, std::intptr_t ids[], float xs[], float ys[])
{
    deliverTouches(this, &CCEGLViewProtocol::onTouchesCancelled, count, ids, xs, ys);
}

void CCEGLView::platformWindowCloseRequested()
{
    // The request is only recorded here; run's loop ends when pollEvents then answers false.
    m_bCloseRequested = true;
}

void CCEGLView::platformWindowHidden()
{
    if (m_pApplicationDelegate != nullptr)
    {
        m_pApplicationDelegate->applicationWillResignActive();
        // The first call may have taken the delegate off.
        if (m_pApplicationDelegate != nullptr)
        {
            m_pApplicationDelegate->applicationDidEnterBackground();
        }
    }
    else if (CCApplication* application = CCApplication::peekSharedApplication())
    {
        application->applicationDidEnterBackground();
    }
}

void CCEGLView::platformWindowShown()
{
    if (m_pApplicationDelegate != nullptr)
    {
        m_pApplicationDelegate->applicationWillEnterForeground();
        // Checked again for the same reason as in platformWindowHidden.
        if (m_pApplicationDelegate != nullptr)
        {
            m_pApplicationDelegate->applicationDidBecomeActive();
        }
    }
    else if (CCApplication* application = CCApplication::peekSharedApplication())
    {
        // The host application is reached only when no application delegate is set.
        application->applicationWillEnterForeground();
    }
}

void CCEGLView::platformBackKey()
{
    CAApplication* application = CAApplication::peekApplication();
    // Without an application or a keypad dispatcher, the key is dropped.
    if (application != nullptr && application->getKeypadDispatcher() != nullptr)
    {
        application->getKeypadDispatcher()->dispatchKeypadMSG(kTypeBackClicked);
    }
}

void CCEGLView::platformMenuKey()
{
    CAApplication* application = CAApplication::peekApplication();
    if (application != nullptr && application->getKeypadDispatcher() != nullptr)
    {
        application->getKeypadDispatcher()->dispatchKeypadMSG(kTypeMenuClicked);
    }
}

void CCEGLView::platformFramebufferResized(int width, int height)
{
    // The design size (the application's window size) is fixed once the
    // application has it; only the pixel size is noted.
    logMessage("surface size: %dx%d", width, height);
}

void CCEGLView::platformTextInput(const char* text)
{
    // Text is dropped while the keyboard is closed or when SDL passes null.
    if (m_keyboard.isOpen() && text != nullptr)
    {
        m_keyboard.insertText(text);
    }
}

void CCEGLView::platformTextEditing(const char* text)
{
    if (m_keyboard.isOpen() && text != nullptr)
    {
        m_keyboard.setMarkedText(text);
    }
}

void CCEGLView::platformDeleteBackward()
{
    if (m_keyboard.isOpen())
    {
        m_keyboard.deleteBackward();
    }
}

void CCEGLView::platformReturnKey()
{
    if (m_keyboard.isOpen())
    {
        // The return key takes the same path as typed text, as a one-character insertion.
        m_keyboard.insertText("\n");
    }
}

} // namespace CAKit

/*
 * Owns one SDL window with an OpenGL ES 2.0 context and turns SDL's event queue into
 * CAPlatformEventDelegate calls. create starts SDL video and sets the GL attributes before making
 * the window; it returns null when any step fails. The destructor tears down the context, then the
 * window, then SDL video. pumpEvents drains the queue through handleEvent, which scales mouse
 * positions from window points to framebuffer pixels. handleEvent also tracks the held mouse
 * button, the minimised state, the input method's composition and keyboard focus across hide and
 * show. The close flag set there is what pumpEvents returns, so the host loop ends after a close.
 */
#include "CAKit/platform/linux/CASDLWindowSurface.h"

#include <SDL.h>

#include "CAKit/basics/CALog.h"
#include "CAKit/drawing/CAGLStateCache.h"
#include "CAKit/platform/linux/CASDLVideo.h"
#include "CAKit/platform/linux/CAX11KeyboardFocus.h"

namespace CAKit {

namespace {

void* sdlProcLoader(const char* name)
{
    return SDL_GL_GetProcAddress(name);
}

} // namespace

std::unique_ptr<CASDLWindowSurface> CASDLWindowSurface::create(const std::string& title, int width,
                                                               int height, GLenum colorFormat)
{
    // A bad size is refused before SDL starts, so video is left untouched.
    if (width <= 0 || height <= 0)
    {
        logMessage("window size %dx%d is not valid", width, height);
        return nullptr;
    }
    if (!CASDLVideo::start())
    {
        return nullptr;
    }
    // The surface is owned from here, so every early return below runs the destructor, which frees
    // what was made and stops SDL video.
    std::unique_ptr<CASDLWindowSurface> surface(new CASDLWindowSurface());

    // Attributes must be set before SDL_CreateWindow. Resetting first drops any that were set for
    // an earlier window.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // GL_RGB565 asks for a 16-bit colour buffer without alpha; any other format gets 8 bits a
    // channel with alpha.
    if (colorFormat == GL_RGB565)
    {
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 6);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    }
    else
    {
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    }

    surface->m_pWindow = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                          width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (surface->m_pWindow == nullptr)
    {
        logMessage("SDL window creation failed: %s", SDL_GetError());
        return nullptr;
    }
    // SDL turns text input on with its video; here it waits for the
    // keyboard to open.
    SDL_StopTextInput();
    surface->m_pContext = SDL_GL_CreateContext(surface->m_pWindow);
    if (surface->m_pContext == nullptr)
    {
        logMessage("OpenGL ES 2.0 context creation failed: %s", SDL_GetError());
        return nullptr;
    }
    if (SDL_GL_MakeCurrent(surface->m_pWindow, surface->m_pContext) != 0)
    {
        logMessage("SDL_GL_MakeCurrent failed: %s", SDL_GetError());
        return nullptr;
    }
    // Swap interval 0 turns off vsync, so swapFrame does not block and pacing is left to the
    // caller.
    SDL_GL_SetSwapInterval(0);
    // Called right after the context becomes current, as makeCurrent also does after a switch.
    surface->didSwitchContext();
    // Binds the window's default framebuffer before the viewport is set over it.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    surface->applyFullViewport();
    logMessage("surface size: %dx%d (window on %s)", surface->getFramebufferWidth(),
               surface->getFramebufferHeight(), CASDLVideo::getDriverName().c_str());
    return surface;
}

bool CASDLWindowSurface::usableDisplaySize(int* width, int* height)
{
    // Video stays up for the window.
    if (!CASDLVideo::start())
    {
        return false;
    }
    SDL_Rect bounds;
    // Falls back to the full bounds of display 0 when its usable bounds cannot be had.
    const bool known = SDL_GetDisplayUsableBounds(0, &bounds) == 0 || SDL_GetDisplayBounds(0, &bounds) == 0;
    if (!known || bounds.w <= 0 || bounds.h <= 0)
    {
        return false;
    }
    if (width != nullptr)
    {
        *width = bounds.w;
    }
    if (height != nullptr)
    {
        *height = bounds.h;
    }
    return true;
}

CASDLWindowSurface::CASDLWindowSurface()
    : m_pWindow(nullptr)
    , m_pContext(nullptr)
    , m_bMouseDown(false)
    , m_mousePoint(DPointZero)
    , m_bMinimized(false)
    , m_bCloseRequested(false)
    , m_bComposing(false)
    , m_bHasKeyboard(false)
    , m_bKeyboardToTakeBack(false)
{
}

CASDLWindowSurface::~CASDLWindowSurface()
{
    if (m_pContext != nullptr)
    {
        // The GL state caches are cleared only while this context is current.
        if (isCurrent())
        {
            glStateForgetGLState();
            CAGLExtensions::clear();
        }
        SDL_GL_MakeCurrent(m_pWindow, nullptr);
        SDL_GL_DeleteContext(m_pContext);
        m_pContext = nullptr;
    }
    if (m_pWindow != nullptr)
    {
        SDL_DestroyWindow(m_pWindow);
        m_pWindow = nullptr;
    }
    // SDL video is stopped last, after the window and the context it served are gone.
    CASDLVideo::stop();
}

CAGLProcLoader CASDLWindowSurface::getProcLoader() const
{
    return sdlProcLoader;
}

bool CASDLWindowSurface::makeCurrent()
{
    if (m_pContext == nullptr)
    {
        return false;
    }
    // The context is switched only when needed, so calling this every frame costs no switch.
    if (!isCurrent())
    {
        if (SDL_GL_MakeCurrent(m_pWindow, m_pContext) != 0)
        {
            logMessage("SDL_GL_MakeCurrent failed: %s", SDL_GetError());
            return false;
        }
        didSwitchContext();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    return true;
}

bool CASDLWindowSurface::isCurrent() const
{
    return m_pContext != nullptr && SDL_GL_GetCurrentContext() == m_pContext;
}

int CASDLWindowSurface::getFramebufferWidth() const
{
    int w = 0;
    int h = 0;
    if (m_pWindow != nullptr)
    {
        // The drawable size is in pixels, which can exceed the window size in points on a scaled
        // display.
        SDL_GL_GetDrawableSize(m_pWindow, &w, &h);
    }
    return w;
}

int CASDLWindowSurface::getFramebufferHeight() const
{
    int w = 0;
    int h = 0;
    if (m_pWindow != nullptr)
    {
        SDL_GL_GetDrawableSize(m_pWindow, &w, &h);
    }
    return h;
}

void CASDLWindowSurface::swapFrame()
{
    if (m_pWindow != nullptr)
    {
        SDL_GL_SwapWindow(m_pWindow);
    }
}

bool CASDLWindowSurface::pumpEvents(CAPlatformEventDelegate* delegate)
{
    SDL_Event event;
    while (SDL_PollEvent(&event))
    {
        handleEvent(event, delegate);
        // SDL allocates the text of this event, and whoever polls it must free it; handleEvent is
        // done with the text by now.
        if (event.type == SDL_TEXTEDITING_EXT)
        {
            SDL_free(event.editExt.text);
        }
    }
    return !m_bCloseRequested;
}

void CASDLWindowSurface::startTextInput()
{
    // Any earlier composition is forgotten, so the empty editing event that SDL sends when input
    // starts is ignored.
    m_bComposing = false;
    SDL_StartTextInput();
}

void CASDLWindowSurface::stopTextInput()
{
    m_bComposing = false;
    SDL_StopTextInput();
}

bool CASDLWindowSurface::isTextInputActive() const
{
    return SDL_IsTextInputActive() == SDL_TRUE;
}

void CASDLWindowSurface::setTextInputRect(int x, int y, int width, int height)
{
    int windowW = 0;
    int windowH = 0;
    if (m_pWindow != nullptr)
    {
        SDL_GetWindowSize(m_pWindow, &windowW, &windowH);
    }
    const int pixelW = getFramebufferWidth();
    const int pixelH = getFramebufferHeight();
    // Framebuffer pixels to window points.
    const float sx = pixelW > 0 ? static_cast<float>(windowW) / pixelW : 1.0f;
    const float sy = pixelH > 0 ? static_cast<float>(windowH) / pixelH : 1.0f;
    SDL_Rect rect;
    // Example: a window 800 points wide over a 1600-pixel framebuffer gives sx 0.5, so x 400
    // becomes 200.
    rect.x = static_cast<int>(x * sx);
    rect.y = static_cast<int>(y * sy);
    rect.w = static_cast<int>(width * sx);
    rect.h = static_cast<int>(height * sy);
    SDL_SetTextInputRect(&rect);
}

void CASDLWindowSurface::handleTextEditing(const char* text, CAPlatformEventDelegate* delegate)
{
    const bool empty = text == nullptr || text[0] == '\0';
    // An empty composition while none shows says nothing (SDL sends one
    // when text input starts).
    if (empty && !m_bComposing)
    {
        return;
    }
    // Example: while composing, "ni" and then "" are both sent; a second "" is dropped because
    // m_bComposing is false by then.
    m_bComposing = !empty;
    if (delegate != nullptr)
    {
        delegate->platformTextEditing(empty ? "" : text);
    }
}

void CASDLWindowSurface::endHeldPress(CAPlatformEventDelegate* delegate)
{
    if (!m_bMouseDown)
    {
        return;
    }
    // The release may never come: the server ends the press's grab with the
    // window, and SDL keeps the button down until it hears of another one.
    m_bMouseDown = false;
    std::intptr_t id = CAPlatformEventDelegate::kCAMouseTouchId;
    float x = m_mousePoint.x;
    float y = m_mousePoint.y;
    if (delegate != nullptr)
    {
        // The press is cancelled, not ended, at the last point it was seen.
        delegate->platformTouchesCancelled(1, &id, &x, &y);
    }
}

void CASDLWindowSurface::followKeyboard(int windowEvent)
{
    switch (windowEvent)
    {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        m_bHasKeyboard = true;
        // Focus has arrived, so no focus is owed back.
        m_bKeyboardToTakeBack = false;
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        m_bHasKeyboard = false;
        break;
    case SDL_WINDOWEVENT_HIDDEN:
        // The hide comes before the focus it takes away.
        m_bKeyboardToTakeBack = m_bHasKeyboard;
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        // An exposure comes once the window shows again (is viewable): the
        // keyboard it held when hidden comes back to it, unless a window
        // manager is there to hand it out.
        if (m_bKeyboardToTakeBack)
        {
            m_bKeyboardToTakeBack = false;
            // Nothing is done when the window already has focus, or when a window manager runs and
            // hands focus out itself.
            if (SDL_GetKeyboardFocus() != m_pWindow && !CAX11KeyboardFocus::windowManagerRuns(m_pWindow))
            {
                CAX11KeyboardFocus::focus(m_pWindow);
            }
        }
        break;
    default:
        break;
    }
}

void CASDLWindowSurface::handleEvent(const SDL_Event& event, CAPlatformEventDelegate* delegate)
{
    int windowW = 0;
    int windowH = 0;
    if (m_pWindow != nullptr)
    {
        SDL_GetWindowSize(m_pWindow, &windowW, &windowH);
    }
    const int pixelW = getFramebufferWidth();
    const int pixelH = getFramebufferHeight();
    // Window points to framebuffer pixels.
    const float sx = windowW > 0 ? static_cast<float>(pixelW) / windowW : 1.0f;
    const float sy = windowH > 0 ? static_cast<float>(pixelH) / windowH : 1.0f;

    std::intptr_t id = 0;
    float x = 0.0f;
    float y = 0.0f;

    switch (event.type)
    {
    case SDL_QUIT:
        // The flag is set before the delegate is told, so pumpEvents ends the loop whatever the
        // delegate does.
        m_bCloseRequested = true;
        if (delegate != nullptr)
        {
            delegate->platformWindowCloseRequested();
        }
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE)
        {
            // A close after a quit, or a second close, does not tell the delegate again.
            if (!m_bCloseRequested && delegate != nullptr)
            {
                delegate->platformWindowCloseRequested();
            }
            m_bCloseRequested = true;
        }
        else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && delegate != nullptr)
        {
            // Reports the framebuffer size in pixels, read at the start of this call, not the
            // window size the event carries.
            delegate->platformFramebufferResized(pixelW, pixelH);
        }
        else if (event.window.event == SDL_WINDOWEVENT_MINIMIZED && !m_bMinimized)
        {
            // m_bMinimized pairs each minimise with one restore; a repeated event of either kind
            // is dropped.
            m_bMinimized = true;
            if (delegate != nullptr)
            {
                delegate->platformWindowHidden();
            }
        }
        else if (event.window.event == SDL_WINDOWEVENT_RESTORED && m_bMinimized)
        {
            m_bMinimized = false;
            if (delegate != nullptr)
            {
                delegate->platformWindowShown();
            }
        }
        else
        {
            if (event.window.event == SDL_WINDOWEVENT_HIDDEN)
            {
                // A hidden window may never get the release of a held press, so the press is
                // cancelled here.
                endHeldPress(delegate);
            }
            followKeyboard(event.window.event);
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Mouse events that SDL makes from touches are skipped, since the fingers arrive as finger
        // events. Only the left button acts as a touch.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
        {
            break;
        }
        id = CAPlatformEventDelegate::kCAMouseTouchId;
        x = event.button.x * sx;
        y = event.button.y * sy;
        // m_bMouseDown keeps begin and end paired: a second press, or a release without a press,
        // is dropped.
        if (event.type == SDL_MOUSEBUTTONDOWN && !m_bMouseDown)
        {
            m_bMouseDown = true;
            m_mousePoint = DPoint(x, y);
            if (delegate != nullptr)
            {
                delegate->platformTouchesBegan(1, &id, &x, &y);
            }
        }
        else if (event.type == SDL_MOUSEBUTTONUP && m_bMouseDown)
        {
            m_bMouseDown = false;
            if (delegate != nullptr)
            {
                delegate->platformTouchesEnded(1, &id, &x, &y);
            }
        }
        break;
    case SDL_MOUSEMOTION:
        // Motion is reported only while the button is down, like a touch that exists only while it
        // is pressed.
        if (event.motion.which == SDL_TOUCH_MOUSEID || !m_bMouseDown)
        {
            break;
        }
        id = CAPlatformEventDelegate::kCAMouseTouchId;
        x = event.motion.x * sx;
        y = event.motion.y * sy;
        m_mousePoint = DPoint(x, y);
        if (delegate != nullptr)
        {
            delegate->platformTouchesMoved(1, &id, &x, &y);
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        // Finger ids are non-negative, so they never meet the mouse's id.
        id = static_cast<std::intptr_t>(event.tfinger.fingerId & INTPTR_MAX);
        // Finger coordinates are normalised from 0 to 1 across the window, so they scale straight
        // to framebuffer pixels.
        x = event.tfinger.x * pixelW;
        y = event.tfinger.y * pixelH;
        if (delegate != nullptr)
        {
            if (event.type == SDL_FINGERDOWN)
            {
                delegate->platformTouchesBegan(1, &id, &x, &y);
            }
            else if (event.type == SDL_FINGERMOTION)
            {
                delegate->platformTouchesMoved(1, &id, &x, &y);
            }
            else
            {
                delegate->platformTouchesEnded(1, &id, &x, &y);
            }
        }
        break;
    case SDL_TEXTINPUT:
        // Committed text ends the composition it came from.
        m_bComposing = false;
        if (delegate != nullptr)
        {
            delegate->platformTextInput(event.text.text);
        }
        break;
    case SDL_TEXTEDITING:
        handleTextEditing(event.edit.text, delegate);
        break;
    case SDL_TEXTEDITING_EXT:
        handleTextEditing(event.editExt.text, delegate);
        break;
    case SDL_KEYDOWN:
        // While a composition shows, the input method owns these keys; with no delegate there is
        // nobody to tell.
        if (m_bComposing || delegate == nullptr)
        {
            break;
        }
        // Backspace and return act on key repeats too, so a held delete key keeps deleting.
        if (event.key.keysym.sym == SDLK_BACKSPACE)
        {
            delegate->platformDeleteBackward();
        }
        else if (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER)
        {
            delegate->platformReturnKey();
        }
        else if (event.key.repeat != 0)
        {
            // A held back key would otherwise press twice and end the app.
        }
        else if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK)
        {
            delegate->platformBackKey();
        }
        else if (event.key.keysym.sym == SDLK_MENU || event.key.keysym.sym == SDLK_APPLICATION)
        {
            delegate->platformMenuKey();
        }
        break;
    default:
        break;
    }
}

} // namespace CAKit

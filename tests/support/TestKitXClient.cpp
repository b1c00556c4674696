/*
 * Acts on the program's windows from a second Xlib connection, as outside tools would: mapping,
 * unmapping and focusing them, sending keys to the focus holder and posing as a window manager.
 * Every request ends with XSync, so the server has handled it before the call returns. If the
 * connection opened, the destructor withdraws any announcement before closing it.
 */
#include "tests/support/TestKitXClient.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace CAKit {
namespace TestKit {

XClient::XClient()
    : m_display(XOpenDisplay(nullptr))
    , m_managerWindow(0)
{
}

XClient::~XClient()
{
    if (m_display != nullptr)
    {
        announceWindowManager(false);
        XCloseDisplay(m_display);
    }
}

unsigned long XClient::windowOf(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // Zero covers every failure: a null window, SDL unable to report its system info, or a window
    // not backed by X11.
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
    {
        return 0;
    }
    return info.info.x11.window;
}

void XClient::unmap(unsigned long window)
{
    XUnmapWindow(m_display, window);
    XSync(m_display, False);
}

void XClient::map(unsigned long window)
{
    XMapWindow(m_display, window);
    XSync(m_display, False);
}

unsigned long XClient::focus() const
{
    Window holder = None;
    int revert = 0;
    XGetInputFocus(m_display, &holder, &revert);
    return holder;
}

void XClient::setFocus(unsigned long window)
{
    XSetInputFocus(m_display, window, RevertToNone, CurrentTime);
    XSync(m_display, False);
}

void XClient::sendKeyToFocus(unsigned long keysym)
{
    const Window holder = focus();
    // None and PointerRoot name no single window to address, so the key is dropped instead of
    // sent.
    if (holder == None || holder == PointerRoot)
    {
        return;
    }
    XKeyEvent key{};
    key.display = m_display;
    key.window = holder;
    key.root = DefaultRootWindow(m_display);
    key.subwindow = None;
    key.time = CurrentTime;
    key.same_screen = True;
    key.keycode = XKeysymToKeycode(m_display, keysym);
    for (int type : {KeyPress, KeyRelease})
    {
        key.type = type;
        XEvent event{};
        event.xkey = key;
        // Propagate is True with the mask matching the type, so a window not selecting key events
        // passes it to its ancestors.
        XSendEvent(m_display, holder, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
    }
    XSync(m_display, False);
}

void XClient::announceWindowManager(bool announced)
{
    const Window root = DefaultRootWindow(m_display);
    const Atom check = XInternAtom(m_display, "_NET_SUPPORTING_WM_CHECK", False);
    if (announced && m_managerWindow == 0)
    {
        m_managerWindow = XCreateSimpleWindow(m_display, root, -10, -10, 1, 1, 0, 0, 0);
        const Window named = m_managerWindow;
        // Both the new window and the root carry the check property, each naming the new window,
        // which is how a manager is recognised.
        for (Window owner : {named, root})
        {
            XChangeProperty(m_display, owner, check, XA_WINDOW, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&named), 1);
        }
    }
    else if (!announced && m_managerWindow != 0)
    {
        XDeleteProperty(m_display, root, check);
        XDestroyWindow(m_display, m_managerWindow);
        m_managerWindow = 0;
    }
    XSync(m_display, False);
}

} // namespace TestKit
} // namespace CAKit

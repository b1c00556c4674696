#include "CAKit/platform/linux/CAX11KeyboardFocus.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace CAKit {

namespace {

// The window's X display and id; false when it is not an X11 window.
bool x11Window(SDL_Window* window, Display** display, Window* id)
{
    if (window == nullptr)
    {
        return false;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11 ||
        info.info.x11.display == nullptr)
    {
        return false;
    }
    *display = info.info.x11.display;
    *id = info.info.x11.window;
    return true;
}

// Collects the X errors of the requests made while it lives instead of
// letting them reach the handler installed before (SDL's, which hands them
// to Xlib's, which ends the process). Main thread only, as every X call of
// the window host.
class ErrorTrap
{
public:
    explicit ErrorTrap(Display* display)
        : m_display(display)
    {
        // Errors of earlier requests still belong to the handler before.
        XSync(m_display, False);
        s_errors = 0;
        m_previous = XSetErrorHandler(&ErrorTrap::count);
    }
    ~ErrorTrap() { XSetErrorHandler(m_previous); }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    // Waits for the server's answer to every request made so far; true when
    // none failed.
    bool passed()
    {
        XSync(m_display, False);
        return s_errors == 0;
    }

private:
    static int count(Display*, XErrorEvent*)
    {
        ++s_errors;
        return 0;
    }

    static int s_errors;
    Display* m_display;
    XErrorHandler m_previous;
};

int ErrorTrap::s_errors = 0;

// The window id held by a window property of type WINDOW; false when the
// property is missing or of another form.
bool readWindowProperty(Display* display, Window owner, Atom property, Window* value)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const int status =
        XGetWindowProperty(display, owner, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data);
    const bool read = status == Success && type == XA_WINDOW && format == 32 && count == 1 && data != nullptr;
    if (read)
    {
        // Format 32 comes as longs.
        *value = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
    }
    if (data != nullptr)
    {
        XFree(data);
    }
    return read;
}

} // namespace

bool CAX11KeyboardFocus::windowManagerRuns(SDL_Window* window)
{
    Display* display = nullptr;
    Window id = 0;
    if (!x11Window(window, &display, &id))
    {
        return false;
    }
    // Not even named on this server: nobody ever announced a manager.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
    {
        return false;
    }
    ErrorTrap trap(display);
    XWindowAttributes attributes;
    Window announced = 0;
    if (XGetWindowAttributes(display, id, &attributes) == 0 ||
        !readWindowProperty(display, attributes.root, check, &announced))
    {
        return false;
    }
    // A manager that ended leaves the root's property naming a window gone
    // (BadWindow, caught) or one that no longer names itself.
    Window confirmed = 0;
    const bool named = readWindowProperty(display, announced, check, &confirmed);
    return trap.passed() && named && confirmed == announced;
}

bool CAX11KeyboardFocus::focus(SDL_Window* window)
{
    Display* display = nullptr;
    Window id = 0;
    if (!x11Window(window, &display, &id))
    {
        return false;
    }
    ErrorTrap trap(display);
    XWindowAttributes attributes;
    // Only a viewable window may take the focus (BadMatch otherwise).
    if (XGetWindowAttributes(display, id, &attributes) == 0 || attributes.map_state != IsViewable)
    {
        return false;
    }
    XSetInputFocus(display, id, RevertToNone, CurrentTime);
    return trap.passed();
}

} // namespace CAKit

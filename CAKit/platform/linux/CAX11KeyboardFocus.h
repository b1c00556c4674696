#ifndef CAKIT_PLATFORM_LINUX_CAX11KEYBOARDFOCUS_H
#define CAKIT_PLATFORM_LINUX_CAX11KEYBOARDFOCUS_H

struct SDL_Window;

namespace CAKit {

// The keyboard focus of an SDL window on an X server, where no window
// manager hands it out.
//
// Without a window manager the X server gives the keyboard to nobody when
// the window holding it is unmapped (SDL asks for it with "revert to none"
// when it maps the window itself), and a window mapped again from outside
// (by another client, a kiosk's session tool) gets it back from no one:
// every key is lost until something gives the focus again. A window manager
// announces itself on the root window (_NET_SUPPORTING_WM_CHECK, naming a
// window of its own that names itself), and then the focus is its
// business.
//
// The X calls are this unit's alone: Xlib's names (None, Window, Status ...)
// stay out of the framework's sources.
class CAX11KeyboardFocus
{
public:
    // The window is on X11 and a window manager has announced itself on
    // its screen.
    static bool windowManagerRuns(SDL_Window* window);
    // Gives the keyboard to the window when it is on X11 and viewable now.
    // An X error (the window unmapped meanwhile by another client) is
    // caught and reported as false: it never reaches Xlib's handler, which
    // would end the process.
    static bool focus(SDL_Window* window);
};

} // namespace CAKit

#endif // CAKIT_PLATFORM_LINUX_CAX11KEYBOARDFOCUS_H

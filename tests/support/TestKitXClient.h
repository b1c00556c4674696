#ifndef ZJ_TESTS_SUPPORT_TESTKITXCLIENT_H
#define ZJ_TESTS_SUPPORT_TESTKITXCLIENT_H

// Another client of the test's X server (TestKitXvfb.h), doing to a window
// what a desktop's tools and a window manager do from outside the program:
//
//   TestKit::XClient outside;            // on DISPLAY, after xvfb.start
//   unsigned long id = TestKit::XClient::windowOf(sdlWindow);
//   outside.unmap(id); outside.map(id);  // hidden and shown again
//   outside.focus() == id                // who holds the keyboard
//   outside.sendKeyToFocus(XK_Escape);   // typed: reaches whoever holds it
//   outside.announceWindowManager(true); // as a window manager does
//
// Each call has been carried out by the server when it returns; the events
// it causes reach the program's own connection in its next event pump.

#include <SDL.h>

#include <string>

struct _XDisplay;

namespace CAKit {
namespace TestKit {

class XClient
{
public:
    // The window ids focus() gives for nobody and for "the window under the
    // pointer".
    static constexpr unsigned long kNobody = 0;
    static constexpr unsigned long kPointerRoot = 1;

    XClient();
    ~XClient();
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    // Connected to the server DISPLAY names.
    bool isOpen() const { return m_display != nullptr; }

    // The X id of an SDL window (0 when it is not an X11 window).
    static unsigned long windowOf(SDL_Window* window);

    void unmap(unsigned long window);
    void map(unsigned long window);
    // The window holding the keyboard: an id, kNobody or kPointerRoot.
    unsigned long focus() const;
    // Gives the keyboard to window (kNobody: to nobody).
    void setFocus(unsigned long window);
    // Presses and releases the key of an X keysym (XK_...) at the window
    // holding the keyboard, as the server delivers typed keys; nothing
    // arrives anywhere when nobody holds it.
    void sendKeyToFocus(unsigned long keysym);
    // Announces a window manager on the root window as managers do (a
    // window of the client's own, named by the root's and its own
    // _NET_SUPPORTING_WM_CHECK), or withdraws the announcement.
    void announceWindowManager(bool announced);

private:
    _XDisplay* m_display;
    unsigned long m_managerWindow;
};

} // namespace TestKit
} // namespace CAKit

#endif

#ifndef ZJ_TESTS_SUPPORT_TESTKITXVFB_H
#define ZJ_TESTS_SUPPORT_TESTKITXVFB_H

// Windows under a real X server for the tests of the SDL window path.
//
//   TestKit::keepXLibrariesLoaded();   // once, before SDL first runs
//   TestKit::XvfbServer xvfb;
//   std::string reason;
//   if (!xvfb.start(&reason)) ZJ_SKIP_MISSING_TOOL("no X server: " << reason);
//                                      // (TestKit.h) fails instead under ZJ_REQUIRE_ALL=1
//   // DISPLAY now names the server; it stops with xvfb.
//
//   xvfb.setScreenSize(400, 640);      // before start: 1024 x 768 unless set
//   xvfb.setScreenReadable(true);      // before start: readScreen works
//   CACapturedFrame shown;
//   xvfb.readScreen(shown);            // what the server shows now
//   xvfb.setClientLog(true);           // before start: clientEvents works
//   xvfb.clientEvents();               // every connection opened and closed so far
//   TestKit::pushText("abc");          // SDL events for the window's loop

#include <SDL.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "CAKit/platform/linux/CACapturedFrame.h"

namespace CAKit {
namespace TestKit {

// An Xvfb of our own on a free display, stopped (by its pid) at the end.
class XvfbServer
{
public:
    XvfbServer() = default;
    ~XvfbServer() { stop(); }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // Starts the server and points DISPLAY at it (and drops the tests'
    // surfaceless EGL default); false with a reason.
    bool start(std::string* reason);
    void stop();
    const std::string& display() const { return m_display; }

    // Before start: the screen's size in pixels (24-bit colour), and whether
    // the test may read it back (the server then keeps it in a file of a
    // folder of its own).
    void setScreenSize(int width, int height);
    void setScreenReadable(bool readable) { m_bReadable = readable; }
    // The whole screen as the server shows it now (every window on the black
    // root), 8-bit RGBA. With every above 1, only every that many pixels
    // across and down (a frame that much smaller, cheap to poll). False when
    // not readable or not running.
    bool readScreen(CACapturedFrame& frame, int every = 1) const;

    // A client connecting to the server or leaving it, with the process it
    // belongs to.
    struct ClientEvent
    {
        pid_t pid;
        bool connected;
    };
    // Before start: whether the server logs its clients' connections (its
    // audit trail, in a file of a folder of its own).
    void setClientLog(bool logged) { m_bClientLog = logged; }
    // The connections opened and closed so far, in order; empty when not
    // logged.
    std::vector<ClientEvent> clientEvents() const;

private:
    static std::string findXvfb();
    // A screen file of size bytes (XWD, 32 bits a pixel) into frame.
    static bool readXwd(const std::uint8_t* bytes, std::size_t size, int every, CACapturedFrame& frame);
    // The audit trail's lines, as the server writes them, into events.
    static std::vector<ClientEvent> readClientLog(const std::string& text);

    pid_t m_pid = -1;
    std::string m_display;
    int m_width = 1024;
    int m_height = 768;
    bool m_bReadable = false;
    bool m_bClientLog = false;
    std::string m_screenFolder;
    std::string m_logFolder;
};

// SDL loads the X libraries itself and unloads them at its end; kept
// loaded, whatever they leave behind can still be attributed to them.
void keepXLibrariesLoaded();

// SDL events put on SDL's queue, as the window's event loop gets them.
// A mouse button (down or up) or, for SDL_MOUSEMOTION, a move with the
// left button held, at window pixel (x, y).
void pushMouse(Uint32 type, int x, int y);
// Typed text and the input method's composition.
void pushText(const char* text);
void pushEditing(const char* text);
// A key pressed; with repeat, the repeat of a key held down.
void pushKey(SDL_Keycode key, bool repeat = false);
// The window minimised, restored, closed ...
void pushWindowEvent(SDL_WindowEventID what);

} // namespace TestKit
} // namespace CAKit

#endif // ZJ_TESTS_SUPPORT_TESTKITXVFB_H

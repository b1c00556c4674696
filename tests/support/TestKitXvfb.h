#ifndef ZJ_TESTS_SUPPORT_TESTKITXVFB_H
#define ZJ_TESTS_SUPPORT_TESTKITXVFB_H

// Windows under a real X server for the tests of the SDL window path.
//
//   TestKit::keepXLibrariesLoaded();   // once, before SDL first runs
//   TestKit::XvfbServer xvfb;
//   std::string reason;
//   if (!xvfb.start(&reason)) GTEST_SKIP() << reason;
//   // DISPLAY now names the server; it stops with xvfb.
//   TestKit::pushText("abc");          // SDL events for the window's loop

#include <SDL.h>
#include <sys/types.h>

#include <string>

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

private:
    static std::string findXvfb();

    pid_t m_pid = -1;
    std::string m_display;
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
// A key pressed.
void pushKey(SDL_Keycode key);

} // namespace TestKit
} // namespace CAKit

#endif // ZJ_TESTS_SUPPORT_TESTKITXVFB_H

#ifndef CAKIT_PLATFORM_LINUX_CASDLVIDEO_H
#define CAKIT_PLATFORM_LINUX_CASDLVIDEO_H

#include <string>

namespace CAKit {

// SDL's video for the window host, started once: the display's size and the
// window both use the one start, and it ends with the window.
//
// Started twice with an end between, the X connection would be closed and
// opened again at once; an X server whose last client left resets, and a
// connection opened during the reset fails. SDL then goes on to the next
// driver it knows and ends on "offscreen", which shows nothing: the run
// would go on without a window and never end. So a driver that shows
// nothing ("offscreen", "dummy", "evdev") is never taken unless the user
// chose it through SDL_VIDEODRIVER.
class CASDLVideo
{
public:
    // Starts SDL's video with the window's settings, unless it runs. False,
    // with a console line saying why, when SDL cannot start it or offers
    // only a driver that shows nothing that the user did not choose; SDL is
    // then left ended.
    static bool start();
    // Ends SDL, video and all it started with it. Nothing when not running.
    static void stop();
    static bool isRunning();
    // The running video driver's name ("x11", "wayland", ...); empty when
    // video is not running.
    static std::string getDriverName();
    // SDL's driver of that name draws on no screen.
    static bool showsNothing(const std::string& driver);
};

} // namespace CAKit

#endif // CAKIT_PLATFORM_LINUX_CASDLVIDEO_H

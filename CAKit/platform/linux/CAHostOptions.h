#ifndef CAKIT_PLATFORM_LINUX_CAHOSTOPTIONS_H
#define CAKIT_PLATFORM_LINUX_CAHOSTOPTIONS_H

#include <cstdint>
#include <string>

#include "CAKit/drawing/CAGL.h"

namespace CAKit {

// How the Linux host runs the application: in a window (SDL2, GL ES 2.0,
// ticks paced at 60 Hz) or headless (EGL surfaceless with a framebuffer
// object, ticks on a virtual clock), and on what screen.
//
// The screen is given in points with its scale (pixels per point), as a
// phone describes it; one framework unit is half a point, so the window of
// 320 x 568 points at scale 2 is 640 x 1136 pixels and 640 x 1136 units.
struct CAHostOptions
{
    bool headless = false;
    float widthPoints = 320.0f;
    float heightPoints = 568.0f;
    float scale = 2.0f;
    // GL_RGBA8_OES, or GL_RGB565 for the phone's 16-bit colour.
    GLenum colorFormat = GL_RGBA8_OES;
    std::string title = "zjmall";
    // Ticks on a virtual clock (16667 us a tick, no sleeping) instead of
    // real time. Headless runs use it unless told otherwise.
    bool virtualClock = false;
    // After this many frames the host writes the capture (when asked),
    // purges the application and ends; 0 runs until the application ends
    // or the window is closed.
    std::uint64_t maxTicks = 0;
    // Where the last frame is written as PNG when the run ends through
    // maxTicks (that frame is drawn even on an idle screen); empty: nowhere.
    std::string capturePath;
    // Height in points of the keyboard a window reports when a text input
    // opens it (shown at the window's bottom; nothing is drawn there). A
    // headless run reports no keyboard of its own.
    float keyboardHeight = 0.0f;

    // --scale was given (the window's scale is then not chosen for the
    // display).
    bool scaleGiven = false;

    // The framebuffer size in pixels: points x scale, to the nearest pixel.
    int pixelWidth() const;
    int pixelHeight() const;

    // Reads command-line options over the current values:
    //   --headless            EGL surfaceless, virtual clock
    //   --window              an SDL window (the default)
    //   --size=WxH            screen size in points (1 to 4096 each)
    //   --scale=S             pixels per point (0.5 to 4)
    //   --rgb565              16-bit colour buffer
    //   --ticks=N             end after N frames
    //   --capture=PATH        write the last frame there at the end
    //   --real-time           headless, but paced in real time
    //   --keyboard-height=P   the window's keyboard height in points (0 to
    //                         4096)
    // False with a message in error for anything unknown or out of range;
    // the options are then unchanged.
    bool parseArguments(int argc, const char* const argv[], std::string* error);

    // The largest window scale of 2, 1.5 and 1 at which a screen of
    // widthPoints x heightPoints fits in width x height pixels; 1 when none
    // does.
    static float largestFittingScale(float widthPoints, float heightPoints, int width, int height);
};

} // namespace CAKit

#endif // CAKIT_PLATFORM_LINUX_CAHOSTOPTIONS_H

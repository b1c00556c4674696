// zjmall: the shop app. Runs in a window (SDL) at the largest scale of 2,
// 1.5 and 1 that fits the display, or headless for screenshots:
//
//   zjmall                                  a window; Escape is the back key
//   zjmall --headless --ticks=360 --capture=home.png
//
// The shop server is ZJ_SERVER_BASE (else the build's), the bundle
// resources/ beside the program (ZJ_BUNDLE_DIR), the app's files the XDG
// data folder's "CAKit/" (ZJ_WRITABLE_DIR). The exit status is 0 when the
// app ends (the back key's second press, the window closed, the tick limit
// reached), 1 without a surface to draw into, 2 for bad options.

#include <cstdio>
#include <cstring>
#include <string>

#include "CAKit/basics/CALog.h"
#include "CAKit/platform/linux/CAHostOptions.h"
#include "CAKit/platform/linux/CASDLVideo.h"
#include "CAKit/platform/linux/CASDLWindowSurface.h"
#include "app/shell/startup/AppController.h"
#include "app/shell/startup/AppDelegate.h"

namespace {

void usage(std::FILE* out)
{
    std::fprintf(out,
                 "usage: zjmall [options]\n"
                 "  --window              an SDL window (the default)\n"
                 "  --headless            no window: EGL surfaceless, on a virtual clock\n"
                 "  --real-time           headless, but paced in real time\n"
                 "  --ticks=N             end after N frames\n"
                 "  --capture=PATH        write the last frame there as PNG (with --ticks)\n"
                 "  --size=WxH            screen size in points (320x568)\n"
                 "  --scale=S             pixels per point (a window: 2, 1.5 or 1 to fit the display)\n"
                 "  --rgb565              16-bit colour\n"
                 "  --keyboard-height=P   height of the window's keyboard in points\n");
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
        {
            usage(stdout);
            return 0;
        }
    }
    CAKit::CAHostOptions options;
    std::string error;
    if (!options.parseArguments(argc, argv, &error))
    {
        std::fprintf(stderr, "zjmall: %s\n", error.c_str());
        usage(stderr);
        return 2;
    }
    if (!options.headless)
    {
        // One start of SDL's video serves the display's size and the
        // window; a run that gets no display ends here.
        if (!CAKit::CASDLVideo::start())
        {
            CAKit::logMessage("zjmall: no surface to draw into");
            return 1;
        }
        int width = 0;
        int height = 0;
        if (!options.scaleGiven && CAKit::CASDLWindowSurface::usableDisplaySize(&width, &height))
        {
            options.scale = CAKit::CAHostOptions::largestFittingScale(options.widthPoints, options.heightPoints,
                                                                      width, height);
        }
    }
    AppDelegate app;
    AppController controller(options);
    return controller.run();
}

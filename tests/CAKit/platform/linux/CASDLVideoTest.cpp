// SDL's video for the window host: a driver that shows nothing is taken
// only when the user chose it, and the one start serves the display's size
// and the window (the X connection is not closed and opened again between
// them, which an X server that resets when its last client leaves answers
// with a refused connection).

#include <SDL.h>

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "CAKit/platform/linux/CASDLVideo.h"
#include "CAKit/platform/linux/CASDLWindowSurface.h"
#include "tests/support/TestKit.h"
#include "tests/support/TestKitEnv.h"
#include "tests/support/TestKitXvfb.h"

using namespace CAKit;

TEST(CASDLVideo, TakesADriverThatShowsNothingOnlyWhenTheUserChoseIt)
{
    struct Case
    {
        const char* chosen; // SDL_VIDEODRIVER
        bool starts;
        const char* driver;
    };
    // No display of any kind: SDL's own choice ends on "offscreen".
    const Case cases[] = {
        {nullptr, false, ""},
        {"", false, ""},
        {"offscreen", true, "offscreen"},
        {"dummy", true, "dummy"},
        {"x11", false, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.chosen != nullptr ? c.chosen : "(not set)");
        TestKit::ScopedEnv env;
        env.set("DISPLAY", nullptr);
        env.set("WAYLAND_DISPLAY", nullptr);
        env.set("SDL_VIDEODRIVER", c.chosen);
        EXPECT_EQ(CASDLVideo::start(), c.starts);
        EXPECT_EQ(CASDLVideo::isRunning(), c.starts);
        EXPECT_EQ(CASDLVideo::getDriverName(), c.driver);
        // Started, a second start is the same video.
        EXPECT_EQ(CASDLVideo::start(), c.starts);
        EXPECT_EQ(CASDLVideo::getDriverName(), c.driver);
        CASDLVideo::stop();
        EXPECT_FALSE(CASDLVideo::isRunning());
        EXPECT_EQ(CASDLVideo::getDriverName(), "");
    }
    for (const char* name : {"offscreen", "dummy", "evdev"})
    {
        EXPECT_TRUE(CASDLVideo::showsNothing(name)) << name;
    }
    for (const char* name : {"x11", "wayland", "KMSDRM", ""})
    {
        EXPECT_FALSE(CASDLVideo::showsNothing(name)) << name;
    }
}

TEST(CASDLVideo, TheDisplaySizeAndTheWindowShareOneStart)
{
    TestKit::keepXLibrariesLoaded();
    TestKit::XvfbServer xvfb;
    std::string reason;
    if (!xvfb.start(&reason))
    {
        ZJ_SKIP_MISSING_TOOL("SDL video not tested on X: no X server could be started (" << reason << ")");
    }
    TestKit::ScopedEnv env;
    env.set("SDL_VIDEODRIVER", nullptr);
    env.set("WAYLAND_DISPLAY", nullptr);
    int width = 0;
    int height = 0;
    ASSERT_TRUE(CASDLWindowSurface::usableDisplaySize(&width, &height));
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);
    // Video stays up for the window.
    ASSERT_TRUE(CASDLVideo::isRunning());
    EXPECT_EQ(CASDLVideo::getDriverName(), "x11");
    SDL_ClearError();
    {
        std::unique_ptr<CASDLWindowSurface> window = CASDLWindowSurface::create("one start", 64, 48);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        EXPECT_EQ(CASDLVideo::getDriverName(), "x11");
        EXPECT_TRUE(window->isReady());
    }
    // The window's end ends SDL.
    EXPECT_FALSE(CASDLVideo::isRunning());
}

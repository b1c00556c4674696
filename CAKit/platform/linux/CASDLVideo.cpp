#include "CAKit/platform/linux/CASDLVideo.h"

#include <SDL.h>

#include <cstdlib>

#include "CAKit/basics/CALog.h"

namespace CAKit {

namespace {

// The user's choice of drivers (SDL_VIDEODRIVER, a name or a list); SDL then
// tries only those.
bool userChoseDriver()
{
    const char* chosen = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return chosen != nullptr && chosen[0] != '\0';
}

} // namespace

bool CASDLVideo::start()
{
    if (isRunning())
    {
        return true;
    }
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // Keep every context of the process on EGL, beside the headless ones.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    // Compositions longer than an editing event holds come whole.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        logMessage("SDL video start-up failed: %s", SDL_GetError());
        SDL_Quit();
        return false;
    }
    const std::string driver = getDriverName();
    if (showsNothing(driver) && !userChoseDriver())
    {
        const char* display = std::getenv("DISPLAY");
        logMessage("no display to open a window on (DISPLAY %s%s%s): SDL offers only its \"%s\" video driver, "
                   "which shows nothing (SDL_VIDEODRIVER=%s runs on it all the same)",
                   display != nullptr ? "is \"" : "is not set", display != nullptr ? display : "",
                   display != nullptr ? "\"" : "", driver.c_str(), driver.c_str());
        SDL_Quit();
        return false;
    }
    return true;
}

void CASDLVideo::stop()
{
    if (SDL_WasInit(0) != 0)
    {
        SDL_Quit();
    }
}

bool CASDLVideo::isRunning()
{
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

std::string CASDLVideo::getDriverName()
{
    const char* name = isRunning() ? SDL_GetCurrentVideoDriver() : nullptr;
    return name != nullptr ? name : "";
}

bool CASDLVideo::showsNothing(const std::string& driver)
{
    return driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

} // namespace CAKit

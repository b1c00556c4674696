#ifndef CAKIT_PLATFORM_LINUX_CCAPPLICATIONPROTOCOL_H
#define CAKIT_PLATFORM_LINUX_CCAPPLICATIONPROTOCOL_H

namespace CAKit {

// What the host's application object offers and what the app's own
// application class implements: the three launch and background hooks, the
// tick interval, the user's language and the platform code.
class CCApplicationProtocol
{
public:
    virtual ~CCApplicationProtocol() {}

    // The app's start-up. The frame ticks start only when it returns true.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // The interval of the frame ticks, in seconds.
    virtual void setAnimationInterval(double seconds) = 0;
    // The language code of the user's first preferred language.
    virtual int getLanguage() = 0;
    // 3 on a phone-like host, 4 on a tablet.
    virtual int getPlatform() = 0;
};

} // namespace CAKit

#endif // CAKIT_PLATFORM_LINUX_CCAPPLICATIONPROTOCOL_H

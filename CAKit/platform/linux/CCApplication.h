#ifndef CAKIT_PLATFORM_LINUX_CCAPPLICATION_H
#define CAKIT_PLATFORM_LINUX_CCAPPLICATION_H

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/platform/linux/CAHostOptions.h"
#include "CAKit/platform/linux/CCApplicationProtocol.h"

namespace CAKit {

// The host's application object, which the app derives its own from (and
// implements the three hooks). There is one at a time: making a second one
// while one exists, or asking for the shared one when there is none, is a
// programming error.
//
// run() is the whole life of the app on Linux: it opens the GL surface the
// host options ask for (unless the GL view has one already), calls
// applicationDidFinishLaunching and, when that returns true, runs the frame
// loop until the application object is purged, the window is closed or the
// tick limit is reached (on a virtual clock also when the launch made no
// application object). It returns 0 then, and when the hook returns false;
// 1 when no surface could be opened.
class CCApplication : public CCApplicationProtocol, public CAApplicationHost
{
public:
    CCApplication();
    virtual ~CCApplication();

    // The shared application (asserts when there is none).
    static CCApplication* sharedApplication();
    // The shared application or null; never asserts.
    static CCApplication* peekSharedApplication();

    int run();

    enum LaunchResult
    {
        // No surface could be opened (run answers 1).
        LaunchNoSurface,
        // applicationDidFinishLaunching returned false.
        LaunchDeclined,
        // The hook returned true and the frame ticks have started.
        Launched,
    };
    // The start of run() on its own, for a host that runs the frames itself
    // (the test kit): the surface (unless the GL view has one), the tick
    // source the options ask for, applicationDidFinishLaunching and, when it
    // returns true, the start of the frame ticks.
    LaunchResult launch();

    void setHostOptions(const CAHostOptions& options) { m_options = options; }
    const CAHostOptions& getHostOptions() const { return m_options; }

    // Hands the interval to the frame driver: a tick every whole part of
    // seconds x 60 refreshes (every refresh below 1).
    virtual void setAnimationInterval(double seconds) override;
    // From LANGUAGE, LC_ALL, LC_MESSAGES, LANG: zh 1, en 0, fr 2, it 3,
    // de 4, es 5, nl 6, ru 7, ko 8, ja 9, hu 10, pt 11, ar 12, else 0.
    virtual int getLanguage() override;
    // 3: this host is no tablet.
    virtual int getPlatform() override;
    // 0 (default) and 1 (light content) are kept; any other value does
    // nothing. A desktop window has no status bar to restyle.
    virtual void setStatusBarStyle(int style) override;
    int getStatusBarStyle() const { return m_iStatusBarStyle; }

private:
    CAHostOptions m_options;
    int m_iStatusBarStyle;
    // launch() opened the GL view's surface, so run() closes it.
    bool m_bOpenedSurface;
};

} // namespace CAKit

#endif // CAKIT_PLATFORM_LINUX_CCAPPLICATION_H

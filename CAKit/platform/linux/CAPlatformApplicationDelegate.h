#ifndef CAKIT_PLATFORM_LINUX_CAPLATFORMAPPLICATIONDELEGATE_H
#define CAKIT_PLATFORM_LINUX_CAPLATFORMAPPLICATIONDELEGATE_H

namespace CAKit {

// What the host tells the app about the life of its window, in the order a
// phone tells its application delegate: minimising the window is "resign
// active" and then "entered the background"; restoring it is "will enter
// the foreground" and then "became active". The app installs one with
// CCEGLView::setApplicationDelegate; without one the GL view tells the
// shared application's background and foreground hooks only. Main thread;
// every operation has an empty default.
class CAPlatformApplicationDelegate
{
public:
    virtual ~CAPlatformApplicationDelegate() {}

    virtual void applicationWillResignActive() {}
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    virtual void applicationDidBecomeActive() {}
};

} // namespace CAKit

#endif // CAKIT_PLATFORM_LINUX_CAPLATFORMAPPLICATIONDELEGATE_H

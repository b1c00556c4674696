#pragma once

#include <memory>
#include <string>

#include "CAKit/platform/linux/CAHostOptions.h"
#include "CAKit/platform/linux/CAPlatformApplicationDelegate.h"

class RootViewController;

// The host side of the app's start-up and life: what a phone's application
// delegate does, on this host. main makes the one AppDelegate, then an
// AppController with the host options, and runs it:
//
//   AppDelegate app;
//   AppController controller(options);
//   return controller.run();
//
// The start-up, in this order: the root view controller brings up the GL
// view's surface (a window, or headless); the stand-ins of the phone's
// clients learn whether a window host is running (ZJPlatformHost); the
// controller starts to hear about the window's life; the shared application
// (the AppDelegate) runs: its launch hook builds the start screen and the
// frames begin at once (no launch picture is held on screen here).
//
// The window's life, as a phone tells it: minimised, the app resigns active
// (the framework application pauses: a tick every 0.25 s, nothing drawn or
// scheduled) and then enters the background (drawing stops); restored, it
// enters the foreground (drawing starts) and becomes active (resumes).
//
// A URL that reopens the app (the way back from a payment or sharing app)
// goes to ZJOpenURLHandler. Main thread only.
class AppController : public CAKit::CAPlatformApplicationDelegate
{
public:
    explicit AppController(const CAKit::CAHostOptions& options);
    // Stops hearing about the window and lets go of the surface it opened.
    virtual ~AppController();

    // The whole life of the app: start-up, frames until the app ends (the
    // back key's second press, the window closed, the tick limit). The exit
    // status: 0, or 1 when no surface could be opened.
    int run();
    // The start-up alone, for a host that runs the frames itself (the test
    // kit, on a surface it attached to the GL view): true when the launch
    // hook ran and the frame ticks have started.
    bool launch();

    const CAKit::CAHostOptions& getHostOptions() const { return m_options; }
    RootViewController* getViewController() const { return m_pViewController.get(); }

    // The app reopened by url from another app: the Alipay client processes
    // it, then the WeChat client handles it; always true.
    bool openURL(const std::string& url, const std::string& sourceApplication = std::string());
    // The older entry: the WeChat client only, whose answer it returns.
    bool handleOpenURL(const std::string& url);

    virtual void applicationWillResignActive() override;
    virtual void applicationDidBecomeActive() override;
    virtual void applicationDidEnterBackground() override;
    virtual void applicationWillEnterForeground() override;
    // Nothing is saved here: the member record is saved when it changes.
    void applicationWillTerminate();
    // Drops cached data through the bridge (ZJAppToolManager). This host
    // sends no memory warnings; a tool or test may.
    void applicationDidReceiveMemoryWarning();

private:
    AppController(const AppController&) = delete;
    AppController& operator=(const AppController&) = delete;

    // Steps before the application runs; false without a surface.
    bool prepareLaunch();

    CAKit::CAHostOptions m_options;
    std::unique_ptr<RootViewController> m_pViewController;
};

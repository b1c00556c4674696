#pragma once

#include "CAKit/platform/linux/CCApplication.h"

// The app's application object: the host's application (CCApplication) with
// the app's launch and background hooks. The program makes one (main, or the
// screen test kit for each test) before the start-up runs; making it makes
// it the shared application, which is how AppController and the host reach
// it (CCApplication::sharedApplication). Main thread only.
//
// The launch hook, in this order:
//   1. the sharing set-up (ZJShareSetup::configure);
//   2. the framework application, made on first use;
//   3. the GL view handed to it (the window size becomes the view's);
//   4. RootWindow::create, which builds the whole start screen, handed to
//      the application as its root window;
//   5. true: the frame ticks start.
class AppDelegate : private CAKit::CCApplication
{
public:
    AppDelegate();
    virtual ~AppDelegate();

    virtual bool applicationDidFinishLaunching() override;
    // The main loop stops drawing (the application's stopAnimation).
    virtual void applicationDidEnterBackground() override;
    // ... and starts again (startAnimation).
    virtual void applicationWillEnterForeground() override;

private:
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;
};

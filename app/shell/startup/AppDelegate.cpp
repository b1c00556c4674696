#include "app/shell/startup/AppDelegate.h"

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/platform/linux/CCEGLView.h"
#include "app/shell/platform/ZJShareSetup.h"
#include "app/shell/startup/RootWindow.h"

using namespace CAKit;

AppDelegate::AppDelegate()
{
}

AppDelegate::~AppDelegate()
{
}

bool AppDelegate::applicationDidFinishLaunching()
{
    ZJShareSetup::configure();
    CAApplication* application = CAApplication::getApplication();
    application->setEGLView(CCEGLView::sharedEGLView());
    // Made after the GL view is installed: the window takes its size.
    application->startWithRootWindow(RootWindow::create());
    return true;
}

// Both hooks leave an application that has ended alone: asking for one
// then would make a new one.
void AppDelegate::applicationDidEnterBackground()
{
    if (CAApplication* application = CAApplication::peekApplication())
    {
        application->stopAnimation();
    }
}

void AppDelegate::applicationWillEnterForeground()
{
    if (CAApplication* application = CAApplication::peekApplication())
    {
        application->startAnimation();
    }
}

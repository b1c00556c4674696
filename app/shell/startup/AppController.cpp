#include "app/shell/startup/AppController.h"

#include "CAKit/basics/CALog.h"
#include "CAKit/drawing/CAApplication.h"
#include "CAKit/platform/linux/CCApplication.h"
#include "CAKit/platform/linux/CCEGLView.h"
#include "app/shell/platform/ZJAppToolManager.h"
#include "app/shell/platform/ZJPlatformHost.h"
#include "app/shell/startup/RootViewController.h"
#include "app/shell/platform/ZJOpenURLHandler.h"

using namespace CAKit;

AppController::AppController(const CAHostOptions& options)
    : m_options(options)
{
}

AppController::~AppController()
{
    if (CCEGLView* view = CCEGLView::liveEGLView())
    {
        if (view->getApplicationDelegate() == this)
        {
            view->setApplicationDelegate(nullptr);
        }
    }
    m_pViewController.reset();
}

bool AppController::prepareLaunch()
{
    if (!m_pViewController)
    {
        m_pViewController.reset(new RootViewController());
    }
    if (!m_pViewController->loadView(m_options))
    {
        logMessage("zjmall: no surface to draw into");
        return false;
    }
    ZJPlatformHost::setWindowHost(!m_options.headless);
    CCEGLView::sharedEGLView()->setApplicationDelegate(this);
    CCApplication::sharedApplication()->setHostOptions(m_options);
    return true;
}

int AppController::run()
{
    if (!prepareLaunch())
    {
        return 1;
    }
    const int status = CCApplication::sharedApplication()->run();
    applicationWillTerminate();
    CCEGLView::sharedEGLView()->setApplicationDelegate(nullptr);
    m_pViewController->unloadView();
    return status;
}

bool AppController::launch()
{
    return prepareLaunch() && CCApplication::sharedApplication()->launch() == CCApplication::Launched;
}

bool AppController::openURL(const std::string& url, const std::string& sourceApplication)
{
    (void)sourceApplication;
    ZJOpenURLHandler::openURL(url);
    return true;
}

bool AppController::handleOpenURL(const std::string& url)
{
    return ZJOpenURLHandler::handleOpenURL(url);
}

// The life-cycle calls leave an application that has ended alone: asking
// for one then would make a new one.
void AppController::applicationWillResignActive()
{
    if (CAApplication* application = CAApplication::peekApplication())
    {
        application->pause();
    }
}

void AppController::applicationDidBecomeActive()
{
    if (CAApplication* application = CAApplication::peekApplication())
    {
        application->resume();
    }
}

void AppController::applicationDidEnterBackground()
{
    if (CCApplication* application = CCApplication::peekSharedApplication())
    {
        application->applicationDidEnterBackground();
    }
}

void AppController::applicationWillEnterForeground()
{
    if (CCApplication* application = CCApplication::peekSharedApplication())
    {
        application->applicationWillEnterForeground();
    }
}

void AppController::applicationWillTerminate()
{
}

void AppController::applicationDidReceiveMemoryWarning()
{
    ZJAppToolManager::getInstance()->purgeCachedData();
}

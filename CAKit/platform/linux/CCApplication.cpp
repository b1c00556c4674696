#include "CAKit/platform/linux/CCApplication.h"

#include <cassert>

#include "CAKit/basics/CALog.h"
#include "CAKit/platform/linux/CAApplicationCaller.h"
#include "CAKit/platform/linux/CAManualTickSource.h"
#include "CAKit/platform/linux/CAPacedTickSource.h"
#include "CAKit/platform/linux/CAPlatformLocale.h"
#include "CAKit/platform/linux/CCEGLView.h"

namespace CAKit {

namespace {

CCApplication* sm_pSharedApplication = nullptr;

// Prints the failed condition the way an assertion names it, then asserts.
#define CC_HOST_ASSERT(cond, text)                                                                                \
    do                                                                                                           \
    {                                                                                                            \
        if (!(cond))                                                                                             \
        {                                                                                                        \
            logMessage("Assert failed: %s", text);                                                               \
            assert((cond) && text);                                                                              \
        }                                                                                                        \
    } while (0)

} // namespace

CCApplication::CCApplication()
    : m_iStatusBarStyle(0)
{
    CC_HOST_ASSERT(!sm_pSharedApplication, "! sm_pSharedApplication");
    sm_pSharedApplication = this;
    CAApplication::setApplicationHost(this);
}

CCApplication::~CCApplication()
{
    CC_HOST_ASSERT(this == sm_pSharedApplication, "this == sm_pSharedApplication");
    if (this == sm_pSharedApplication)
    {
        sm_pSharedApplication = nullptr;
        if (CAApplication::getApplicationHost() == this)
        {
            CAApplication::setApplicationHost(nullptr);
        }
    }
}

CCApplication* CCApplication::sharedApplication()
{
    CC_HOST_ASSERT(sm_pSharedApplication, "sm_pSharedApplication");
    return sm_pSharedApplication;
}

CCApplication* CCApplication::peekSharedApplication()
{
    return sm_pSharedApplication;
}

int CCApplication::run()
{
    CCEGLView* view = CCEGLView::sharedEGLView();
    bool openedHere = false;
    if (!view->isOpenGLReady())
    {
        if (!view->open(m_options))
        {
            return 1;
        }
        openedHere = true;
    }
    const bool virtualClock = m_options.virtualClock;
    CAApplicationCaller* caller = CAApplicationCaller::sharedApplicationCaller();
    if (virtualClock)
    {
        caller->setTickSource(std::unique_ptr<CATickSource>(new CAManualTickSource(1000000)));
    }
    else
    {
        caller->setTickSource(std::unique_ptr<CATickSource>(new CAPacedTickSource()));
    }

    if (applicationDidFinishLaunching())
    {
        caller = CAApplicationCaller::sharedApplicationCaller();
        caller->startMainLoop();
        const std::string& capturePath = m_options.capturePath;
        std::uint64_t frames = 0;
        for (;;)
        {
            const bool lastFrame = m_options.maxTicks != 0 && frames + 1 >= m_options.maxTicks;
            if (lastFrame && !capturePath.empty())
            {
                // The last frame is drawn and written as it is presented: once
                // a window has swapped, its back buffer holds nothing defined.
                if (CAApplication* application = CAApplication::peekApplication())
                {
                    application->requestRedraw();
                }
                view->requestCapture(capturePath);
            }
            if (!CAApplicationCaller::runFrame())
            {
                break;
            }
            ++frames;
            if (virtualClock && CAApplication::peekApplication() == nullptr)
            {
                // Nothing to run: a virtual clock would only spin.
                logMessage("the launch made no application object to run");
                break;
            }
            if (lastFrame)
            {
                CAGLSurface* surface = view->getSurface();
                if (!capturePath.empty() && surface != nullptr && surface->hasPendingCapture())
                {
                    // Nothing was drawn (a paused or stopped application):
                    // the framebuffer still holds the frame drawn last.
                    view->requestCapture(std::string());
                    if (!view->captureToPNG(capturePath))
                    {
                        logMessage("could not write the last frame to %s", capturePath.c_str());
                    }
                }
                if (CAApplication* application = CAApplication::peekApplication())
                {
                    // The purge runs in the next frame and ends the loop.
                    application->requestPurge();
                    CAApplicationCaller::runFrame();
                }
                break;
            }
        }
        if (view->getSurface() != nullptr)
        {
            // A capture asked for a frame that never came is not left behind.
            view->requestCapture(std::string());
        }
    }
    CAApplicationCaller::destroy();
    CCEGLViewProtocol::releaseAllTouches();
    if (openedHere)
    {
        view->closeSurface();
    }
    return 0;
}

void CCApplication::setAnimationInterval(double seconds)
{
    CAApplicationCaller::sharedApplicationCaller()->setAnimationInterval(seconds);
}

int CCApplication::getLanguage()
{
    return preferredLanguageCode();
}

int CCApplication::getPlatform()
{
    return platformCode();
}

void CCApplication::setStatusBarStyle(int style)
{
    if (style == 0 || style == 1)
    {
        m_iStatusBarStyle = style;
    }
}

} // namespace CAKit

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
        std::uint64_t frames = 0;
        while (CAApplicationCaller::runFrame())
        {
            if (virtualClock && CAApplication::peekApplication() == nullptr)
            {
                // Nothing to run: a virtual clock would only spin.
                logMessage("the launch made no application object to run");
                break;
            }
            if (m_options.maxTicks != 0 && ++frames >= m_options.maxTicks)
            {
                if (!m_options.capturePath.empty() && !view->captureToPNG(m_options.capturePath))
                {
                    logMessage("could not write the last frame to %s", m_options.capturePath.c_str());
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

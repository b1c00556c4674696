/*
 * Implements the single host application object on Linux. The constructor registers it both as the
 * process-wide instance and as the CAApplication host, and the destructor undoes both
 * registrations. launch() gets the shared GL view's surface ready, installs the tick source the
 * host options choose, calls the app's launch hook and starts the main loop. run() calls launch()
 * and then drives frames one at a time through CAApplicationCaller::runFrame, handling the tick
 * limit with a last capture and purge. Afterwards it tears down the caller, the touches and any
 * surface that launch() opened, which is what m_bOpenedSurface records.
 */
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

// The one live instance. The constructor sets it and the destructor clears it only when it still
// points at that object; sharedApplication and peekSharedApplication both read it.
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
    , m_bOpenedSurface(false)
{
    CC_HOST_ASSERT(!sm_pSharedApplication, "! sm_pSharedApplication");
    sm_pSharedApplication = this;
    // From here the drawing side reaches this object through CAApplication::getApplicationHost.
    CAApplication::setApplicationHost(this);
}

CCApplication::~CCApplication()
{
    CC_HOST_ASSERT(this == sm_pSharedApplication, "this == sm_pSharedApplication");
    // The assertion's condition is tested again so that, when asserts are compiled out, a
    // destructor that does not match leaves the registration alone.
    if (this == sm_pSharedApplication)
    {
        sm_pSharedApplication = nullptr;
        // The host slot is cleared only while it still names this object, so a host registered by
        // someone else is kept.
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

CCApplication::LaunchResult CCApplication::launch()
{
    CCEGLView* view = CCEGLView::sharedEGLView();
    // Reset on every launch, so run() closes only a surface this launch opened; a surface already
    // ready in the view stays with whoever attached it.
    m_bOpenedSurface = false;
    if (!view->isOpenGLReady())
    {
        if (!view->open(m_options))
        {
            return LaunchNoSurface;
        }
        m_bOpenedSurface = true;
    }
    CAApplicationCaller* caller = CAApplicationCaller::sharedApplicationCaller();
    if (m_options.virtualClock)
    {
        // options.virtualClock picks the manual tick source and otherwise the paced one; ownership
        // passes to the caller through the unique_ptr.
        caller->setTickSource(std::unique_ptr<CATickSource>(new CAManualTickSource(1000000)));
    }
    else
    {
        caller->setTickSource(std::unique_ptr<CATickSource>(new CAPacedTickSource()));
    }
    // On a declined launch the main loop is never started, but run() still destroys the caller and
    // closes any surface it opened.
    if (!applicationDidFinishLaunching())
    {
        return LaunchDeclined;
    }
    CAApplicationCaller::sharedApplicationCaller()->startMainLoop();
    return Launched;
}

int CCApplication::run()
{
    // Only LaunchNoSurface returns early, before any tick source exists; LaunchDeclined skips the
    // frame loop, goes through teardown and returns 0.
    const LaunchResult launched = launch();
    if (launched == LaunchNoSurface)
    {
        return 1;
    }
    CCEGLView* view = CCEGLView::sharedEGLView();
    if (launched == Launched)
    {
        const bool virtualClock = m_options.virtualClock;
        const std::string& capturePath = m_options.capturePath;
        std::uint64_t frames = 0;
        for (;;)
        {
            // maxTicks 0 means no limit. With maxTicks 3, frames 0 and 1 give false and frames 2
            // gives 2+1>=3, so the third runFrame is the last.
            const bool lastFrame = m_options.maxTicks != 0 && frames + 1 >= m_options.maxTicks;
            // The redraw and the capture are both requested before runFrame, so the frame that
            // runFrame presents is the one written to the file.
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
            // A false answer from runFrame ends the loop at once, with no last-frame capture and
            // no purge.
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
                // A capture still pending after runFrame means no present used up the request.
                if (!capturePath.empty() && surface != nullptr && surface->hasPendingCapture())
                {
                    // Nothing was drawn (a paused or stopped application):
                    // the framebuffer still holds the frame drawn last.
                    view->requestCapture(std::string());
                    // The pending request is cancelled before the direct write, so no later
                    // present writes the file a second time.
                    if (!view->captureToPNG(capturePath))
                    {
                        logMessage("could not write the last frame to %s", capturePath.c_str());
                    }
                }
                if (CAApplication* application = CAApplication::peekApplication())
                {
                    // The purge runs in the next frame and ends the loop.
                    application->requestPurge();
                    // The answer of this extra frame is ignored because the loop ends either way.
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
    // A surface that launch() found already open is left to its owner.
    if (m_bOpenedSurface)
    {
        view->closeSurface();
        m_bOpenedSurface = false;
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
    // Any value other than 0 or 1 keeps the current style.
    if (style == 0 || style == 1)
    {
        m_iStatusBarStyle = style;
    }
}

} // namespace CAKit

#include "CAKit/platform/linux/CAApplicationCaller.h"

#include <sys/time.h>

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/platform/linux/CAPacedTickSource.h"
#include "CAKit/platform/linux/CCEGLView.h"

namespace CAKit {

namespace {

std::unique_ptr<CAApplicationCaller> s_sharedCaller;
// A caller destroyed inside its own frame waits here until the frame is over.
std::unique_ptr<CAApplicationCaller> s_retiredCaller;

// The application object's clock while a caller exists: the tick source's.
int callerTimeOfDay(struct timeval* now)
{
    CAApplicationCaller* caller = s_sharedCaller ? s_sharedCaller.get() : s_retiredCaller.get();
    if (caller == nullptr || caller->getTickSource() == nullptr)
    {
        return gettimeofday(now, nullptr);
    }
    const std::int64_t micros = caller->getTickSource()->nowMicros();
    if (micros < 0)
    {
        return -1;
    }
    now->tv_sec = static_cast<time_t>(micros / 1000000);
    now->tv_usec = static_cast<suseconds_t>(micros % 1000000);
    return 0;
}

} // namespace

CAApplicationCaller* CAApplicationCaller::sharedApplicationCaller()
{
    if (!s_sharedCaller)
    {
        s_sharedCaller.reset(new CAApplicationCaller());
        CAApplication::setTimeSource(&callerTimeOfDay);
    }
    return s_sharedCaller.get();
}

CAApplicationCaller* CAApplicationCaller::peekApplicationCaller()
{
    return s_sharedCaller.get();
}

void CAApplicationCaller::destroy()
{
    if (!s_sharedCaller)
    {
        return;
    }
    s_sharedCaller->m_bStarted = false;
    if (s_sharedCaller->m_pTickSource)
    {
        s_sharedCaller->m_pTickSource->stop();
    }
    if (s_sharedCaller->m_bInFrame)
    {
        s_retiredCaller = std::move(s_sharedCaller);
    }
    else
    {
        s_sharedCaller.reset();
        CAApplication::setTimeSource(nullptr);
    }
}

bool CAApplicationCaller::runFrame()
{
    CAApplicationCaller* caller = s_sharedCaller.get();
    if (caller == nullptr)
    {
        return false;
    }
    if (s_retiredCaller && !s_retiredCaller->m_bInFrame)
    {
        // Ended in a frame run outside this loop (doCaller): that frame is
        // over, and it has nothing to do with the caller now ticking.
        s_retiredCaller.reset();
    }
    const bool ran = caller->tickOnce();
    if (s_retiredCaller.get() == caller)
    {
        // Destroyed during the frame: free it now that the frame is over.
        s_retiredCaller.reset();
        if (!s_sharedCaller)
        {
            CAApplication::setTimeSource(nullptr);
        }
        return false;
    }
    if (!ran)
    {
        return false;
    }
    if (caller->m_bSawApplication && CAApplication::peekApplication() == nullptr)
    {
        // The application object is gone (purged) without ending the view.
        destroy();
        return false;
    }
    return true;
}

std::uint64_t CAApplicationCaller::runLoop()
{
    std::uint64_t frames = 0;
    while (runFrame())
    {
        ++frames;
    }
    return frames;
}

CAApplicationCaller::CAApplicationCaller()
    : m_pTickSource(new CAPacedTickSource())
    , m_iInterval(1)
    , m_bStarted(false)
    , m_bInFrame(false)
    , m_bSawApplication(false)
    , m_uFrames(0)
{
    m_pTickSource->setFrameInterval(m_iInterval);
}

CAApplicationCaller::~CAApplicationCaller()
{
}

void CAApplicationCaller::setTickSource(std::unique_ptr<CATickSource> source)
{
    if (!source)
    {
        source.reset(new CAPacedTickSource());
    }
    source->setFrameInterval(m_iInterval);
    m_pTickSource = std::move(source);
}

void CAApplicationCaller::startMainLoop()
{
    // A new tick source would start afresh; the existing one is restarted.
    m_pTickSource->restart();
    m_pTickSource->setFrameInterval(m_iInterval);
    m_bStarted = true;
}

void CAApplicationCaller::setAnimationInterval(double seconds)
{
    m_iInterval = CATickSource::frameIntervalForSeconds(seconds);
    startMainLoop();
}

void CAApplicationCaller::setInterval(int interval)
{
    m_iInterval = interval;
    m_pTickSource->setFrameInterval(interval);
}

void CAApplicationCaller::doCaller()
{
    const bool wasInFrame = m_bInFrame;
    m_bInFrame = true;
    ++m_uFrames;
    CCEGLView* view = CCEGLView::sharedEGLView();
    CAApplication* application = CAApplication::peekApplication();
    if (!view->pollEvents())
    {
        // The window was closed: the application ends through its purge,
        // which ends the view and with it this caller.
        if (application != nullptr)
        {
            application->requestPurge();
        }
        else
        {
            destroy();
        }
    }
    application = CAApplication::peekApplication();
    if (application != nullptr)
    {
        m_bSawApplication = true;
        application->mainLoop();
    }
    m_bInFrame = wasInFrame;
}

bool CAApplicationCaller::tickOnce()
{
    if (!m_bStarted || !m_pTickSource->waitForNextTick())
    {
        return false;
    }
    doCaller();
    return m_bStarted;
}

} // namespace CAKit

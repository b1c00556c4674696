/*
 * Runs the framework's application headlessly for tests. start sizes an offscreen GL surface from
 * the options, swaps in test device settings and a manual virtual clock, and lets startHost create
 * the host object and, if asked, a root window. finish undoes these steps and restores the saved
 * device configuration. In between, tick and runUntil drive frames one at a time through the
 * application caller, advance moves the virtual clock without a frame, and inject, typeText and
 * their siblings feed input through the shared GL view. m_bRunning gates input and teardown, and
 * the capture hook installed by start rasterises a lazily drawn frame before pixels are read.
 */
#include "tests/support/TestKitApp.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "CAKit/drawing/CCEGLViewProtocol.h"
#include "CAKit/platform/linux/CAApplicationCaller.h"
#include "CAKit/platform/linux/CAManualTickSource.h"
#include "tests/support/TestKit.h"

namespace CAKit {
namespace TestKit {

namespace {

// The start of the virtual clock: one second, so no tick reads time 0.
constexpr std::int64_t kClockStart = 1000000;

// Returns the manual tick source that start installed. It returns null when no application caller
// exists or its tick source is of another type, and in that case advance does nothing and
// nowMicros reports 0.
CAManualTickSource* virtualClock()
{
    CAApplicationCaller* caller = CAApplicationCaller::peekApplicationCaller();
    return caller != nullptr ? dynamic_cast<CAManualTickSource*>(caller->getTickSource()) : nullptr;
}

} // namespace

HeadlessApp::HeadlessApp()
    : m_pSurface(nullptr)
    , m_pHost(nullptr)
    , m_pWindow(nullptr)
    , m_fPixelsPerUnit(1.0f)
    , m_bRunning(false)
{
}

HeadlessApp::~HeadlessApp()
{
    finish();
}

bool HeadlessApp::start(const AppOptions& options)
{
    // Tears down any earlier run first, so calling start on a running fixture restarts it rather
    // than stacking a second application.
    finish();
    if (CCApplication::peekSharedApplication() != nullptr || CAApplication::peekApplication() != nullptr)
    {
        std::fprintf(stderr, "TestKitApp: another application object is alive\n");
        return false;
    }
    // One unit is half a point. With scale 2 and the default 640x1136 units, pixels per unit is
    // 1.0 and the surface is 640x1136 pixels; scale 3 gives 1.5 and 960x1704 pixels.
    m_fPixelsPerUnit = options.scale / 2.0f;
    const int widthPixels = static_cast<int>(std::lround(options.widthUnits * m_fPixelsPerUnit));
    const int heightPixels = static_cast<int>(std::lround(options.heightUnits * m_fPixelsPerUnit));
    m_pSurface = TestKit::surface(widthPixels, heightPixels);
    if (m_pSurface == nullptr)
    {
        std::fprintf(stderr, "TestKitApp: no headless GL surface\n");
        return false;
    }

    // The device settings are saved here and restored in finish. Screen size is in points, so
    // units are halved: 640 units become 320 points.
    m_savedDevice = getDeviceConfiguration();
    CADeviceConfiguration device = m_savedDevice;
    device.screenScale = options.scale;
    device.screenWidth = options.widthUnits / 2.0f;
    device.screenHeight = options.heightUnits / 2.0f;
    setDeviceConfiguration(device);

    CCEGLView* glView = CCEGLView::sharedEGLView();
    glView->attachSurface(m_pSurface);
    // Frames are rasterised only when a test reads their pixels.
    m_pSurface->setLazyFrames(frameMode() == FrameMode::Lazy);
    // The hook captures this, so finish clears it before the fixture goes away.
    TestKit::setBeforeCapture([this] { rasterizeLastFrame(); });
    CAApplicationCaller* caller = CAApplicationCaller::sharedApplicationCaller();
    // Replaces the caller's tick source with a manual clock starting at kClockStart; virtualClock
    // later finds it by type.
    caller->setTickSource(std::unique_ptr<CATickSource>(new CAManualTickSource(kClockStart)));
    // Set before startHost, so that the finish call on failure below runs the full teardown
    // instead of returning at once.
    m_bRunning = true;
    if (!startHost(options))
    {
        std::fprintf(stderr, "TestKitApp: the application did not start\n");
        finish();
        return false;
    }
    return true;
}

bool HeadlessApp::startHost(const AppOptions& options)
{
    m_pHost = new KitApplication();
    CAApplication* application = CAApplication::getApplication();
    application->setEGLView(CCEGLView::sharedEGLView());
    CAApplicationCaller::sharedApplicationCaller()->startMainLoop();
    if (options.startWindow)
    {
        setWindow(CAWindow::create());
        application->startWithRootWindow(m_pWindow);
        // Ticks at most 10 frames until the window reports running. The result is ignored, so
        // startHost returns true even if the window never enters.
        runUntil([this] { return m_pWindow->isRunning(); }, 10);
    }
    return true;
}

void HeadlessApp::finishHost()
{
    delete m_pHost;
    m_pHost = nullptr;
}

void HeadlessApp::setWindow(CAWindow* window)
{
    // Retaining before releasing keeps the window alive when the one already held is passed in
    // again.
    CC_SAFE_RETAIN(window);
    CC_SAFE_RELEASE(m_pWindow);
    m_pWindow = window;
}

void HeadlessApp::finish()
{
    // Returns at once when not running, which makes the destructor and repeated finish calls
    // harmless.
    if (!m_bRunning)
    {
        return;
    }
    m_bRunning = false;
    if (CAApplication* application = CAApplication::peekApplication())
    {
        // The purge is requested and then carried out by one frame: runFrame when the caller's
        // loop was started, otherwise a direct mainLoop call.
        application->requestPurge();
        CAApplicationCaller* caller = CAApplicationCaller::peekApplicationCaller();
        if (caller != nullptr && caller->isStarted())
        {
            CAApplicationCaller::runFrame();
        }
        else
        {
            application->mainLoop();
        }
    }
    // Order matters: the purge frame runs first, then the caller is destroyed, the capture hook is
    // cleared, touches are released and the surface is closed, and only after that is the host
    // deleted.
    CAApplicationCaller::destroy();
    TestKit::setBeforeCapture(nullptr);
    if (m_pSurface != nullptr)
    {
        m_pSurface->setLazyFrames(false);
    }
    CC_SAFE_RELEASE_NULL(m_pWindow);
    CCEGLViewProtocol::releaseAllTouches();
    CCEGLView* glView = CCEGLView::sharedEGLView();
    glView->setTouchDelegate(nullptr);
    glView->closeSurface();
    finishHost();

    setDeviceConfiguration(m_savedDevice);
    // A surface that was resized for non-default options is reset to kDefaultWidth x
    // kDefaultHeight, so the next test starts from the default size.
    if (m_pSurface && (m_pSurface->getFramebufferWidth() != kDefaultWidth ||
                       m_pSurface->getFramebufferHeight() != kDefaultHeight))
    {
        TestKit::surface(kDefaultWidth, kDefaultHeight);
    }
    m_pSurface = nullptr;
}

CAApplication* HeadlessApp::app() const
{
    return CAApplication::peekApplication();
}

CCEGLView* HeadlessApp::view() const
{
    return CCEGLView::sharedEGLView();
}

// Stops early when runFrame returns false, so fewer than n frames may run.
void HeadlessApp::tick(int n)
{
    for (int i = 0; i < n; ++i)
    {
        if (!CAApplicationCaller::runFrame())
        {
            return;
        }
    }
}

// Checks pred before each tick and once more after the last. maxTicks 3 runs at most 3 ticks and
// calls pred up to 4 times; maxTicks 0 just returns pred().
bool HeadlessApp::runUntil(const std::function<bool()>& pred, int maxTicks)
{
    for (int i = 0; i < maxTicks; ++i)
    {
        if (pred())
        {
            return true;
        }
        tick();
    }
    return pred();
}

void HeadlessApp::advance(std::int64_t micros)
{
    if (CAManualTickSource* clock = virtualClock())
    {
        clock->advance(micros);
    }
}

std::int64_t HeadlessApp::nowMicros() const
{
    CAManualTickSource* clock = virtualClock();
    return clock != nullptr ? clock->nowMicros() : 0;
}

void HeadlessApp::inject(TouchPhase phase, const std::vector<TouchAt>& touches)
{
    if (!m_bRunning)
    {
        return;
    }
    CCEGLView* glView = CCEGLView::sharedEGLView();
    // Window points in units are mapped to platform coordinates as point times scale factor plus
    // viewport origin. With factor 1 and origin (10, 0), the point (100, 200) becomes (110, 200).
    const float s = glView->getScaleFactor();
    const DRect& viewport = glView->getViewportRect();
    std::vector<std::intptr_t> ids;
    std::vector<float> xs;
    std::vector<float> ys;
    for (const TouchAt& t : touches)
    {
        ids.push_back(t.id);
        xs.push_back(t.point.x * s + viewport.origin.x);
        ys.push_back(t.point.y * s + viewport.origin.y);
    }
    // Every touch goes to the view in a single call, as parallel id, x and y arrays of equal
    // length.
    const int count = static_cast<int>(ids.size());
    switch (phase)
    {
    case TouchPhase::Began:
        glView->platformTouchesBegan(count, ids.data(), xs.data(), ys.data());
        break;
    case TouchPhase::Moved:
        glView->platformTouchesMoved(count, ids.data(), xs.data(), ys.data());
        break;
    case TouchPhase::Ended:
        glView->platformTouchesEnded(count, ids.data(), xs.data(), ys.data());
        break;
    case TouchPhase::Cancelled:
        glView->platformTouchesCancelled(count, ids.data(), xs.data(), ys.data());
        break;
    }
}

void HeadlessApp::typeText(const std::string& text)
{
    // Each keyboard method ignores input while the fixture is not running.
    if (m_bRunning)
    {
        CCEGLView::sharedEGLView()->getKeyboardBridge().insertText(text);
    }
}

void HeadlessApp::setMarkedText(const std::string& text)
{
    if (m_bRunning)
    {
        CCEGLView::sharedEGLView()->getKeyboardBridge().setMarkedText(text);
    }
}

void HeadlessApp::unmarkText()
{
    if (m_bRunning)
    {
        CCEGLView::sharedEGLView()->getKeyboardBridge().unmarkText();
    }
}

void HeadlessApp::pressBackspace()
{
    if (m_bRunning)
    {
        CCEGLView::sharedEGLView()->getKeyboardBridge().deleteBackward();
    }
}

void HeadlessApp::pressReturn()
{
    if (m_bRunning)
    {
        CCEGLView::sharedEGLView()->getKeyboardBridge().insertText("\n");
    }
}

void HeadlessApp::keyboardNotice(CAKeyboardNotice kind, const DRect& beginPoints, const DRect& endPoints,
                                 float duration)
{
    if (m_bRunning)
    {
        CCEGLView::sharedEGLView()->getKeyboardBridge().keyboardNotice(kind, beginPoints, endPoints, duration);
    }
}

bool HeadlessApp::capture(CACapturedFrame& out)
{
    CCEGLView::sharedEGLView()->checkContext();
    return TestKit::captureFrame(out);
}

bool HeadlessApp::capturePNG(const std::string& path)
{
    CCEGLView::sharedEGLView()->checkContext();
    return TestKit::captureFramePNG(path);
}

void HeadlessApp::rasterizeLastFrame()
{
    CAApplication* application = app();
    // Does nothing without a running fixture, a surface and an application, or when the surface
    // cannot be made current.
    if (!m_bRunning || m_pSurface == nullptr || application == nullptr || !m_pSurface->makeCurrent())
    {
        return;
    }
    switch (frameMode())
    {
    case FrameMode::Lazy:
        // In lazy mode, a frame is redrawn only when the last one was skipped: the surface is told
        // to rasterise the next frame, which is then drawn now from the views as they currently
        // stand.
        if (!m_pSurface->isLastFrameRasterized())
        {
            m_pSurface->rasterizeNextFrame();
            application->drawFrameNow();
        }
        break;
    case FrameMode::Check:
    {
        // In check mode, the frame as drawn is compared with an immediate redraw. Differing pixels
        // fail the test, since a lazy redraw would then have read a different picture.
        CACapturedFrame drawn;
        CACapturedFrame redrawn;
        m_pSurface->captureToMemory(drawn);
        application->drawFrameNow();
        m_pSurface->captureToMemory(redrawn);
        if (drawn.pixels != redrawn.pixels)
        {
            ADD_FAILURE() << "the frame redrawn for this pixel read differs from the frame drawn last: with lazy "
                             "frames the test would read another picture (ZJ_TEST_FRAMES=check)";
        }
        break;
    }
    case FrameMode::All:
        break;
    }
}

int HeadlessApp::toPixelX(float unitsX) const
{
    // Uses floor, not rounding: with 1.5 pixels per unit, unit 1 (1.5) maps to pixel 1 and unit 3
    // (4.5) maps to pixel 4.
    return static_cast<int>(std::floor(unitsX * m_fPixelsPerUnit));
}

int HeadlessApp::toPixelY(float unitsY) const
{
    return static_cast<int>(std::floor(unitsY * m_fPixelsPerUnit));
}

} // namespace TestKit
} // namespace CAKit

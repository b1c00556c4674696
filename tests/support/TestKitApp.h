#ifndef ZJ_TESTS_SUPPORT_TESTKITAPP_H
#define ZJ_TESTS_SUPPORT_TESTKITAPP_H

// The headless application fixture of the test kit; its API is described at
// the top of tests/support/TestKit.h.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/platform/linux/CACapturedFrame.h"
#include "CAKit/platform/linux/CAHeadlessSurface.h"
#include "CAKit/platform/linux/CCApplication.h"
#include "CAKit/platform/linux/CCEGLKeyboardDelegate.h"
#include "CAKit/platform/linux/CCEGLView.h"
#include "CAKit/support/CADevice.h"
#include "tests/support/TestKit.h"

namespace CAKit {
namespace TestKit {

// The kit's host application object: its hooks do nothing (the kit starts
// the application itself); it records what the application hands its host.
class KitApplication : public CCApplication
{
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    void setAnimationInterval(double seconds) override
    {
        lastInterval = seconds;
        ++intervalCalls;
        CCApplication::setAnimationInterval(seconds);
    }
    void setStatusBarStyle(int style) override
    {
        lastStyle = style;
        CCApplication::setStatusBarStyle(style);
    }

    double lastInterval = -1.0;
    int intervalCalls = 0;
    int lastStyle = -1;
};

struct AppOptions {
    float widthUnits = 640.0f;
    float heightUnits = 1136.0f;
    // Pixels per point; one unit is half a point, so scale 2 is one pixel a
    // unit and scale 3 one and a half.
    float scale = 2.0f;
    // Start with a root window and tick until it has entered.
    bool startWindow = true;
};

// Where a touch is, for injection: a platform id and a window point in
// framework units (the coordinates views use, origin top left).
struct TouchAt {
    std::intptr_t id;
    DPoint point;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class HeadlessApp
{
public:
    HeadlessApp();
    virtual ~HeadlessApp();
    HeadlessApp(const HeadlessApp&) = delete;
    HeadlessApp& operator=(const HeadlessApp&) = delete;

    // False when no GL is available or another host application object
    // exists (the reason is on stderr).
    bool start(const AppOptions& options = AppOptions());
    // Purges the application through one tick, drops live touches and
    // restores the surface and the device settings. Safe to call twice.
    void finish();

    CAApplication* app() const;
    CAWindow* window() const { return m_pWindow; }
    CCEGLView* view() const;
    KitApplication& host() { return *m_pHost; }
    CAHeadlessSurface* surface() const { return m_pSurface; }
    // Pixels per framework unit (scale / 2).
    float pixelsPerUnit() const { return m_fPixelsPerUnit; }

    // n frames, each one tick later on the virtual clock (16667 us times
    // the frame interval; paused, 15 ticks' worth).
    virtual void tick(int n = 1);
    // Ticks until pred holds (checked before each tick too); false when it
    // still does not hold after maxTicks.
    virtual bool runUntil(const std::function<bool()>& pred, int maxTicks);
    // Moves the virtual clock without a frame.
    void advance(std::int64_t micros);
    std::int64_t nowMicros() const;

    // Platform touches at window points, through the GL view's touch intake
    // exactly as the window delivers them (one event for all the touches).
    void inject(TouchPhase phase, const std::vector<TouchAt>& touches);
    void touchDown(std::intptr_t id, const DPoint& point) { inject(TouchPhase::Began, {{id, point}}); }
    void touchMove(std::intptr_t id, const DPoint& point) { inject(TouchPhase::Moved, {{id, point}}); }
    void touchUp(std::intptr_t id, const DPoint& point) { inject(TouchPhase::Ended, {{id, point}}); }
    void touchCancel(std::intptr_t id, const DPoint& point) { inject(TouchPhase::Cancelled, {{id, point}}); }

    // Keyboard input through the GL view's keyboard bridge, as the window
    // hands it on (whether or not a text input opened the keyboard); the
    // bridge passes it to the keyboard delegate, the keyboard input
    // dispatcher once a text input exists.
    // Committed text, one insertion (UTF-8).
    void typeText(const std::string& text);
    // The input method's composition as it now stands; the same text twice
    // is passed on once.
    void setMarkedText(const std::string& text);
    // Commits the composition: it is inserted as typed text.
    void unmarkText();
    void pressBackspace();
    // The return key: the text "\n".
    void pressReturn();
    // A keyboard notice with the keyboard's frames in points (y down from
    // the top of the screen), duration in seconds; the bridge converts the
    // frames to framework units, and a will-show notice first passes on the
    // keyboard's height in pixels.
    void keyboardNotice(CAKeyboardNotice kind, const DRect& beginPoints, const DRect& endPoints,
                        float duration = 0.25f);

    // The frame drawn last (rows top first), or written as PNG. A frame
    // drawn lazily (TestKit::frameMode) is drawn again into the surface
    // first, from the views as they are now.
    bool capture(CACapturedFrame& out);
    bool capturePNG(const std::string& path);
    // What capture does before it reads: the frame drawn last, rasterised
    // into the surface when it was drawn lazily.
    void rasterizeLastFrame();
    // A window point in framebuffer pixels (from the top left).
    int toPixelX(float unitsX) const;
    int toPixelY(float unitsY) const;

protected:
    // Makes the host application object and starts the application on the
    // attached surface, with the virtual clock in place. The kit's own: a
    // KitApplication, the application with the GL view, the frame ticks
    // and (startWindow) a root window, entered when it returns. A kit that
    // boots an app of its own overrides it (and finishHost).
    virtual bool startHost(const AppOptions& options);
    // Lets go of what startHost made; runs after the purge, once the
    // surface is closed.
    virtual void finishHost();
    // The root window the kit holds (retained; null lets go).
    void setWindow(CAWindow* window);

private:
    CAHeadlessSurface* m_pSurface;
    KitApplication* m_pHost;
    CAWindow* m_pWindow; // retained
    CADeviceConfiguration m_savedDevice;
    float m_fPixelsPerUnit;
    bool m_bRunning;
};

} // namespace TestKit
} // namespace CAKit

#endif // ZJ_TESTS_SUPPORT_TESTKITAPP_H

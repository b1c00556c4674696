#ifndef ZJ_TESTS_SUPPORT_TESTKIT_H
#define ZJ_TESTS_SUPPORT_TESTKIT_H

// The shared test kit: headless GL and a headless application for the
// tests of every folder. Link zj_testkit.
//
// GL without an application (TestKit.h)
//   TestKit::surface()                the binary's one headless surface (EGL
//                                     surfaceless, a framebuffer object with
//                                     RGBA8 colour and D24S8 depth-stencil as
//                                     the default framebuffer), made on first
//                                     use, current, framebuffer bound; null
//                                     without GL (ASSERT_NE it)
//   TestKit::surface(w, h)            the same resized to w x h pixels
//   TestKit::usePixelProjection(w, h) y-up orthographic projection in pixels
//   TestKit::captureFrame(frame)      the default framebuffer, rows top first
//   TestKit::captureFramePNG(path)    the same written as PNG
//   TestKit::tempPath(name)           a path in the binary's scratch folder,
//                                     removed after the last test
//   TestKit::wallClockSeconds()       now, read as the widgets read it
//   TestKit::ManualTickSource         the virtual-clock tick source
//
// A tool a test needs is missing (GL, an X server, a GL extension, a font)
//   ZJ_SKIP_MISSING_TOOL("no X server: " << reason);
//       skips the test, or fails it when ZJ_REQUIRE_ALL is set (scripts/test
//       sets it, so CI never passes on skipped tests); every such skip goes
//       through it. TestKit::requireAllTools() tells which.
//
// Pixel probes
//   EXPECT_TRUE(TestKit::colorNear(frame, x, y, rgba, tolerance = 8,
//                                  radius = 1))
//       some pixel within radius of (x, y) (y from the top) matches rgba
//       within tolerance on every channel (views land exactly on their
//       pixels; the radius is for probes beside the soft edges of glyphs,
//       pictures and rounded shapes)
//   EXPECT_TRUE(TestKit::colorInRect(frame, x, y, w, h, rgba,
//                                    tolerance = 8, inset = 2))
//       the rectangle's centre and its four corners, inset by inset
//       pixels, all match
//   EXPECT_TRUE(TestKit::coversExactly(frame, DRect(units), pixelsPerUnit,
//                                      rgba, tolerance = 8))
//       the pixels of that colour are exactly the pixels whose centres lie
//       inside the window rectangle (framework units, y down): a view's
//       frame lands on the pixel grid with nothing missing or spilt over
//   TestKit::findColor(frame, rgba, tolerance = 8)
//       the bounding box and the count of the pixels of that colour
//
// The headless application (TestKitApp.h): the real host pieces (the GL
// view CCEGLView, a CCApplication, the frame driver CAApplicationCaller) on
// the binary's surface, with the frame loop on a virtual clock.
//   TestKit::HeadlessApp app;
//   ASSERT_TRUE(app.start());          // 640 x 1136 units at scale 2 (one
//                                      // pixel a unit); AppOptions sets
//                                      // widthUnits, heightUnits, scale and
//                                      // startWindow; the root window has
//                                      // entered when start returns
//   app.window()->addSubview(view);
//   app.tick(n);                       // n frames, 16667 us apart (times
//                                      // the frame interval)
//   app.runUntil([&] { return ...; }, maxTicks);   // false on timeout
//   app.advance(us); app.nowMicros();  // the virtual clock
//   app.touchDown(id, DPoint(x, y));   // platform touches at window points
//                                      // (framework units, origin top left)
//   app.touchMove(id, p); app.touchUp(id, p); app.touchCancel(id, p);
//   app.inject(TouchPhase::Began, {{1, p1}, {2, p2}});  // one event
//   app.typeText("你好");               // keyboard input through the GL
//   app.setMarkedText("ni");           // view's keyboard bridge, as the
//   app.unmarkText();                  // window hands it on: committed
//   app.pressBackspace();              // text, the composition (the same
//   app.pressReturn();                 // text twice passes once), its
//                                      // commit, the delete key, the
//                                      // return key ("\n")
//   app.keyboardNotice(CAKeyboardNotice::WillShow, begin, end, duration);
//                                      // a keyboard notice, frames in
//                                      // points (y down); the bridge
//                                      // converts them to units and, for
//                                      // will-show, first passes on the
//                                      // height in pixels (points x scale)
//   app.capture(frame);                // the frame drawn last
//   app.capturePNG(path);
//   app.toPixelX(ux), app.toPixelY(uy) // window units to frame pixels
//   app.app(), app.view(), app.host()  // CAApplication, CCEGLView and the
//                                      // KitApplication (records intervals
//                                      // and status-bar styles)
//   app.finish();                      // purge; the destructor does it too
// A kit that boots an application of its own on the same host overrides
// startHost and finishHost (and may override tick and runUntil); the screen
// kit (TestKitScreens.h) boots the whole app that way. host() is the kit's
// own KitApplication only.
// Drawing only happens while the application's redraw counter lasts (60
// frames after start, 30 after each visible change): change something or
// call app.app()->requestRedraw() before the tick whose frame you capture.
// Injected touches take the window's path: the GL view's touch intake (five
// slots) and then its touch delegate, the application's touch dispatcher.
// Keyboard input goes to the GL view's keyboard delegate, the keyboard input
// dispatcher of the widgets once a text input exists; a headless keyboard
// reports no notices of its own, only the injected ones.
// Taps, drags and view lookup on top of this: TestKitViews.h.

#include <ctime>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "CAKit/basics/CAColor.h"
#include "CAKit/basics/CAGeometry.h"
#include "CAKit/platform/linux/CACapturedFrame.h"
#include "CAKit/platform/linux/CAHeadlessSurface.h"
#include "CAKit/platform/linux/CAManualTickSource.h"

namespace CAKit {
namespace TestKit {

// 640 x 1136 units at scale 2 comes to this many pixels for now.
constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 1136;

// Virtual-clock ticks (16667 us each by default); never sleeps.
typedef CAManualTickSource ManualTickSource;

// The headless surface, made at the default size on first use and made
// current. Null when no GL is available (the caller should fail or skip;
// the reason is on the console).
CAHeadlessSurface* surface();
// The surface resized to width x height pixels (contents are lost).
CAHeadlessSurface* surface(int width, int height);
// Tears the surface down now: draw primitives, shader cache, GL state cache,
// then the context. The next surface() makes a new one.
void shutdown();

// Reads the current surface's default framebuffer (rows top first), after
// the hook set with setBeforeCapture.
bool captureFrame(CACapturedFrame& out);
// Writes it as a PNG file.
bool captureFramePNG(const std::string& path);
// Runs before every read of captureFrame and captureFramePNG (empty: none):
// the headless application's, which rasterises a frame it drew lazily.
void setBeforeCapture(std::function<void()> hook);

// How the headless application draws its frames, from ZJ_TEST_FRAMES:
//   Lazy  (unset or anything else) frames nobody reads are not rasterised:
//         they draw into a one-pixel framebuffer, every GL call made; a
//         pixel read redraws the frame drawn last into the surface first
//   All   ("all") every drawn frame is rasterised into the surface
//   Check ("check") every frame is rasterised, and every pixel read also
//         redraws the frame and fails the test when that redraw differs
//         from the frame drawn last (what Lazy would have read)
enum class FrameMode { Lazy, All, Check };
FrameMode frameMode();

// Passes when some pixel within radius of (x, y) (y from the top) matches
// expected within tolerance on every channel; the message names the pixel
// found at (x, y) otherwise.
::testing::AssertionResult colorNear(const CACapturedFrame& frame, int x, int y, const CAColorRGBA8& expected,
                                     int tolerance = 8, int radius = 1);

// Projection = orthographic over (0, width) x (0, height) in pixels, y up;
// model-view = identity. For drawing GL tests directly in pixels.
void usePixelProjection(int width, int height);

// Passes when the centre and the four inset corners of the pixel rectangle
// (x, y, w, h), y from the top, all match expected within tolerance.
::testing::AssertionResult colorInRect(const CACapturedFrame& frame, int x, int y, int w, int h,
                                       const CAColorRGBA8& expected, int tolerance = 8, int inset = 2);

// The pixels that match expected within tolerance on every channel: their
// bounding box (x, y from the top; w = h = 0 when there are none) and how
// many there are.
struct PixelBox {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    long count = 0;
};
PixelBox findColor(const CACapturedFrame& frame, const CAColorRGBA8& expected, int tolerance = 8);

// Passes when the pixels of colour expected fill exactly the pixels whose
// centres lie inside units (a window rectangle in framework units, y down),
// at pixelsPerUnit pixels a unit. An edge that falls exactly on a row or
// column of pixel centres may take that row or column or leave it.
::testing::AssertionResult coversExactly(const CACapturedFrame& frame, const DRect& units, float pixelsPerUnit,
                                         const CAColorRGBA8& expected, int tolerance = 8);

// A path for name inside a scratch folder of this test binary.
std::string tempPath(const std::string& name);

// The wall clock's second as the framework reads it (gettimeofday), for a
// test that brackets a widget's reading of today or now. time() reads the
// kernel's coarse clock, which can still show the last second for some
// milliseconds after gettimeofday has moved on: across the turn of a minute
// or a day the two disagree.
std::time_t wallClockSeconds();

// Runs fn at the start of the n-th scheduler update from now (for tests
// that run the application's own main loop).
void afterUpdates(int n, std::function<void()> fn);

// True when a missing tool fails a test instead of skipping it:
// ZJ_REQUIRE_ALL is set to anything but "" or "0".
bool requireAllTools();

} // namespace TestKit
} // namespace CAKit

// Skips the current test because a tool it needs is missing, or, when
// TestKit::requireAllTools(), fails it. why is streamed into the message
// ("no GL", "no X server (" << reason << ")"). Returns from the calling
// function, as GTEST_SKIP does.
#define ZJ_SKIP_MISSING_TOOL(why)                                                               \
    do                                                                                          \
    {                                                                                           \
        if (::CAKit::TestKit::requireAllTools())                                                \
        {                                                                                       \
            GTEST_FAIL() << "missing tool, required because ZJ_REQUIRE_ALL is set: " << why;    \
        }                                                                                       \
        GTEST_SKIP() << why;                                                                    \
    } while (false)

#endif // ZJ_TESTS_SUPPORT_TESTKIT_H

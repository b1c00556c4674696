/*
 * Keeps the test binary's single headless GL surface and the probes that judge its frames.
 * surface() makes the surface lazily, makes it current and binds its default framebuffer;
 * shutdown() frees the GL-side caches while that context is current, then destroys it, and a
 * GoogleTest environment registered during static initialisation calls shutdown and deletes the
 * scratch folder after the last test. captureFrame runs the optional hook before reading pixels,
 * and colorNear, colorInRect, findColor and coversExactly check the captured frame.
 */
#include "tests/support/TestKit.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <sys/time.h>

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CADrawPrimitives.h"
#include "CAKit/drawing/CAGLStateCache.h"
#include "CAKit/drawing/CAShaderCache.h"
#include "CAKit/math/kmMatrixStack.h"
#include "CAKit/platform/linux/CCEGLView.h"

namespace CAKit {
namespace TestKit {

namespace {

// Function-local statics are built on first call, so they are ready even when another translation
// unit uses them during its own static initialisation.
std::string& scratchDir()
{
    static std::string s_dir;
    return s_dir;
}

std::unique_ptr<CAHeadlessSurface>& holder()
{
    static std::unique_ptr<CAHeadlessSurface> s_surface;
    return s_surface;
}

std::function<void()>& beforeCapture()
{
    static std::function<void()> s_hook;
    return s_hook;
}

// Tears the GL side down after the last test, while GoogleTest still runs.
class GLEnvironment : public ::testing::Environment
{
public:
    // shutdown runs before the folder is removed; the error_code overload keeps a failed removal
    // from throwing.
    void TearDown() override
    {
        shutdown();
        if (!scratchDir().empty())
        {
            std::error_code ignored;
            std::filesystem::remove_all(scratchDir(), ignored);
        }
    }
};

// GoogleTest takes ownership of the environment and calls its TearDown after all tests.
const bool s_registered = [] {
    ::testing::AddGlobalTestEnvironment(new GLEnvironment());
    return true;
}();

} // namespace

CAHeadlessSurface* surface()
{
    (void)s_registered;
    std::unique_ptr<CAHeadlessSurface>& s = holder();
    if (!s)
    {
        // When creation fails the holder stays empty, so the next call tries again.
        s = CAHeadlessSurface::create(kDefaultWidth, kDefaultHeight);
        if (!s)
        {
            return nullptr;
        }
    }
    // The surface is made current and its framebuffer rebound on every call, not only on creation;
    // a failed makeCurrent returns null but keeps the surface.
    if (!s->makeCurrent())
    {
        return nullptr;
    }
    s->bindDefaultFramebuffer();
    return s.get();
}

CAHeadlessSurface* surface(int width, int height)
{
    CAHeadlessSurface* s = surface();
    if (s == nullptr)
    {
        return nullptr;
    }
    // Resizes only when the size differs; the viewport is reapplied on every call, so it matches
    // the framebuffer even when no resize happened.
    if (s->getFramebufferWidth() != width || s->getFramebufferHeight() != height)
    {
        if (!s->resize(width, height))
        {
            return nullptr;
        }
    }
    s->applyFullViewport();
    return s;
}

void shutdown()
{
    std::unique_ptr<CAHeadlessSurface>& s = holder();
    if (!s)
    {
        return;
    }
    CCEGLView* view = CCEGLView::sharedEGLView();
    // Detaches the surface from the GL view first, so the view no longer refers to it once it is
    // destroyed.
    if (view->getSurface() == s.get())
    {
        view->closeSurface();
    }
    // The primitives and shader cache are freed with this context current, and the state cache is
    // invalidated so a later surface does not start from cached state of this one.
    s->makeCurrent();
    drawPrimitivesFree();
    CAShaderCache::destroyInstance();
    glStateInvalidateCache();
    s.reset();
}

bool captureFrame(CACapturedFrame& out)
{
    if (beforeCapture())
    {
        beforeCapture()();
    }
    // Reads the existing surface only: before any surface() call this returns false.
    CAHeadlessSurface* s = holder().get();
    return s != nullptr && s->captureToMemory(out);
}

bool captureFramePNG(const std::string& path)
{
    CACapturedFrame frame;
    return captureFrame(frame) && frame.writePNG(path);
}

void setBeforeCapture(std::function<void()> hook)
{
    beforeCapture() = std::move(hook);
}

FrameMode frameMode()
{
    const char* mode = std::getenv("ZJ_TEST_FRAMES");
    const std::string name = mode != nullptr ? mode : "";
    if (name == "all")
    {
        return FrameMode::All;
    }
    if (name == "check")
    {
        return FrameMode::Check;
    }
    // Unset, empty or any other value gives Lazy.
    return FrameMode::Lazy;
}

::testing::AssertionResult colorNear(const CACapturedFrame& frame, int x, int y, const CAColorRGBA8& expected,
                                     int tolerance, int radius)
{
    // Each channel must lie within tolerance of the expected one: with tolerance 8 and expected
    // red 200, red 192 to 208 passes.
    auto within = [&](const CAColorRGBA8& c) {
        return std::abs(c.r - expected.r) <= tolerance && std::abs(c.g - expected.g) <= tolerance &&
               std::abs(c.b - expected.b) <= tolerance && std::abs(c.a - expected.a) <= tolerance;
    };
    // The centre must lie inside the frame, but neighbours outside it are skipped; with radius 1
    // up to nine pixels are tried row by row and the first match passes. The failure message names
    // only the centre pixel.
    if (x < 0 || y < 0 || x >= frame.width || y >= frame.height)
    {
        return ::testing::AssertionFailure()
               << "(" << x << ", " << y << ") lies outside the " << frame.width << "x" << frame.height << " frame";
    }
    for (int dy = -radius; dy <= radius; ++dy)
    {
        for (int dx = -radius; dx <= radius; ++dx)
        {
            const int px = x + dx;
            const int py = y + dy;
            if (px < 0 || py < 0 || px >= frame.width || py >= frame.height)
            {
                continue;
            }
            if (within(frame.pixelAt(px, py)))
            {
                return ::testing::AssertionSuccess();
            }
        }
    }
    const CAColorRGBA8 c = frame.pixelAt(x, y);
    return ::testing::AssertionFailure()
           << "pixel (" << x << ", " << y << ") is rgba(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", "
           << int(c.a) << "), expected rgba(" << int(expected.r) << ", " << int(expected.g) << ", "
           << int(expected.b) << ", " << int(expected.a) << ") within " << tolerance << " (radius " << radius << ")";
}

::testing::AssertionResult colorInRect(const CACapturedFrame& frame, int x, int y, int w, int h,
                                       const CAColorRGBA8& expected, int tolerance, int inset)
{
    // Example: x 10, w 20 and inset 2 give columns 12 to 27; w 4 with inset 2 gives left 12 and
    // right 11, an empty rectangle.
    const int left = x + inset;
    const int top = y + inset;
    const int right = x + w - 1 - inset;
    const int bottom = y + h - 1 - inset;
    if (right < left || bottom < top)
    {
        return ::testing::AssertionFailure() << "rectangle " << w << "x" << h << " is empty after an inset of "
                                             << inset;
    }
    const int points[5][2] = {
        {(left + right) / 2, (top + bottom) / 2}, {left, top}, {right, top}, {left, bottom}, {right, bottom}};
    for (const auto& p : points)
    {
        ::testing::AssertionResult r = colorNear(frame, p[0], p[1], expected, tolerance, 0);
        if (!r)
        {
            return ::testing::AssertionFailure() << "in rectangle (" << x << ", " << y << ", " << w << ", " << h
                                                 << "): " << r.message();
        }
    }
    return ::testing::AssertionSuccess();
}

PixelBox findColor(const CACapturedFrame& frame, const CAColorRGBA8& expected, int tolerance)
{
    // The bounds start inverted so the first match sets them; with no match the box keeps its zero
    // fields.
    int left = frame.width;
    int top = frame.height;
    int right = -1;
    int bottom = -1;
    PixelBox box;
    for (int y = 0; y < frame.height; ++y)
    {
        for (int x = 0; x < frame.width; ++x)
        {
            const CAColorRGBA8 c = frame.pixelAt(x, y);
            if (std::abs(c.r - expected.r) <= tolerance && std::abs(c.g - expected.g) <= tolerance &&
                std::abs(c.b - expected.b) <= tolerance && std::abs(c.a - expected.a) <= tolerance)
            {
                ++box.count;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (box.count > 0)
    {
        box.x = left;
        box.y = top;
        box.w = right - left + 1;
        box.h = bottom - top + 1;
    }
    return box;
}

namespace {

// The first pixel whose centre lies at or past an edge at `pixels`: one
// index, or two when the edge runs exactly through pixel centres.
struct EdgeRange {
    int first;
    int last;
    // Both ends are inclusive.
    bool holds(int index) const { return index >= first && index <= last; }
};

EdgeRange pixelEdge(double pixels)
{
    // The centre of pixel i is at i + 0.5, so the first pixel at or past edge e is ceil(e - 0.5).
    // Edge 10.2 gives 10 twice; edge 10.5 gives ceil(9.999) = 10 and ceil(10.001) = 11, so either
    // passes. The slack absorbs rounding in units times scale.
    const double slack = 1e-3;
    return {static_cast<int>(std::ceil(pixels - 0.5 - slack)), static_cast<int>(std::ceil(pixels - 0.5 + slack))};
}

std::string describe(const EdgeRange& r)
{
    std::ostringstream out;
    out << r.first;
    if (r.last != r.first)
    {
        out << " or " << r.last;
    }
    return out.str();
}

} // namespace

::testing::AssertionResult coversExactly(const CACapturedFrame& frame, const DRect& units, float pixelsPerUnit,
                                         const CAColorRGBA8& expected, int tolerance)
{
    const double p = pixelsPerUnit;
    const EdgeRange left = pixelEdge(units.origin.x * p);
    // Right and bottom are compared with one past the last column or row. Example: origin x 10,
    // width 50 at 2 pixels a unit gives left 20 and right 120, so columns 20 to 119.
    const EdgeRange right = pixelEdge((static_cast<double>(units.origin.x) + units.size.width) * p);
    const EdgeRange top = pixelEdge(units.origin.y * p);
    const EdgeRange bottom = pixelEdge((static_cast<double>(units.origin.y) + units.size.height) * p);
    const PixelBox box = findColor(frame, expected, tolerance);
    std::ostringstream want;
    want << "rectangle (" << units.origin.x << ", " << units.origin.y << ", " << units.size.width << ", "
         << units.size.height << ") at " << pixelsPerUnit << " pixels a unit wants columns from " << describe(left)
         << " up to " << describe(right) << ", rows from " << describe(top) << " up to " << describe(bottom);
    if (box.count == 0)
    {
        return ::testing::AssertionFailure() << want.str() << "; no pixel has the colour";
    }
    std::ostringstream got;
    got << "; the colour covers " << box.count << " pixels in columns " << box.x << " to " << box.x + box.w - 1
        << ", rows " << box.y << " to " << box.y + box.h - 1;
    // Stray pixels of the colour elsewhere widen the box, so they fail this position check too.
    if (!left.holds(box.x) || !right.holds(box.x + box.w) || !top.holds(box.y) || !bottom.holds(box.y + box.h))
    {
        return ::testing::AssertionFailure() << want.str() << got.str();
    }
    // Matching bounds with fewer pixels than the box's area means holes inside it.
    if (box.count != static_cast<long>(box.w) * box.h)
    {
        return ::testing::AssertionFailure() << want.str() << got.str() << ", not all of them";
    }
    return ::testing::AssertionSuccess();
}

void usePixelProjection(int width, int height)
{
    kmMat4 ortho;
    // Bottom 0 and top height make y point up; the matrix mode is left at model-view.
    kmMat4OrthographicProjection(&ortho, 0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height),
                                 -1.0f, 1.0f);
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLLoadIdentity();
    kmGLMultMatrix(&ortho);
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLLoadIdentity();
}

std::time_t wallClockSeconds()
{
    timeval now;
    gettimeofday(&now, nullptr);
    return now.tv_sec;
}

std::string tempPath(const std::string& name)
{
    std::string& s_dir = scratchDir();
    // The folder is made on first use and named with the process id, so test binaries run side by
    // side get separate folders; an empty TMPDIR counts as unset.
    if (s_dir.empty())
    {
        const char* base = std::getenv("TMPDIR");
        std::ostringstream dir;
        dir << (base != nullptr && *base != '\0' ? base : "/tmp") << "/zj_testkit_" << ::getpid();
        s_dir = dir.str();
        ::mkdir(s_dir.c_str(), 0700);
    }
    // name is appended as given, so a name with subfolders needs those folders made first.
    return s_dir + "/" + name;
}

bool requireAllTools()
{
    const char* value = std::getenv("ZJ_REQUIRE_ALL");
    // "0" and "" give false; "1" or "no" give true.
    return value != nullptr && value[0] != '\0' && std::string(value) != "0";
}

void afterUpdates(int n, std::function<void()> fn)
{
    // Each pass lowers the shared count and queues itself again until the count reaches zero: n =
    // 3 runs three passes and calls fn in the third; n of 1 or less calls fn in the first.
    auto left = std::make_shared<int>(n);
    auto step = std::make_shared<std::function<void()>>();
    *step = [left, fn, step]() {
        if (--*left <= 0)
        {
            fn();
            *step = nullptr; // breaks the cycle
        }
        else
        {
            CAScheduler::performInMainThread(*step);
        }
    };
    CAScheduler::performInMainThread(*step);
}

} // namespace TestKit
} // namespace CAKit

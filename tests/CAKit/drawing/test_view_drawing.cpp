// Views drawn on the headless surface: colours at known points, z order,
// alpha over the background, visibility, clipping of children by scissor
// (nested, disjoint, flipped), the window's own clip, and views made before
// any GL context.

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include <EGL/egl.h>

#include "CAKit/drawing/CAGL.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CAShaderCache.h"
#include "CAKit/drawing/CAView.h"
#include "CAKit/drawing/CAWindow.h"
#include "tests/support/TestKit.h"
#include "tests/support/TestKitApp.h"
#include "tests/support/TestKitWindowTest.h"

using namespace CAKit;

namespace {

const CAColorRGBA8 kWhite{255, 255, 255, 255};
const CAColorRGBA8 kRed{255, 0, 0, 255};
const CAColorRGBA8 kBlue{0, 0, 255, 255};
const CAColorRGBA8 kGreen{0, 255, 0, 255};

// The window (white, 640 x 1136 units, one pixel a unit) with views on it.
class ViewDrawingTest : public TestKit::WindowTest
{
protected:
    CAView* make(const DRect& frame, const CAColorRGBA8& color, CAView* parent = nullptr)
    {
        return keep(CAView::createWithFrameAndColor(frame, color), parent ? parent : app.window());
    }
};

} // namespace

TEST_F(ViewDrawingTest, ColouredViewsLandAtTheirFramesInZOrder)
{
    CAView* red = make(DRect(100, 100, 200, 150), kRed);
    make(DRect(200, 200, 200, 200), kBlue);
    CACapturedFrame f = frame();
    ASSERT_EQ(f.width, 640);
    ASSERT_EQ(f.height, 1136);
    EXPECT_TRUE(TestKit::colorNear(f, 50, 50, kWhite));
    EXPECT_TRUE(TestKit::colorNear(f, 150, 150, kRed));
    EXPECT_TRUE(TestKit::colorNear(f, 350, 350, kBlue));
    EXPECT_TRUE(TestKit::colorNear(f, 250, 225, kBlue)); // the later sibling is on top
    EXPECT_TRUE(TestKit::colorNear(f, 104, 104, kRed));
    EXPECT_TRUE(TestKit::colorNear(f, 96, 96, kWhite));
    EXPECT_TRUE(TestKit::colorNear(f, 296, 190, kRed));
    EXPECT_TRUE(TestKit::colorNear(f, 304, 180, kWhite));

    red->setZOrder(1);
    f = frame();
    EXPECT_TRUE(TestKit::colorNear(f, 250, 225, kRed));
    EXPECT_TRUE(TestKit::colorNear(f, 350, 350, kBlue));

    // A child sits in its parent's coordinates; z order -1 goes under the
    // parent's own quad.
    CAView* under = make(DRect(10, 10, 30, 30), kGreen, red);
    make(DRect(60, 10, 30, 30), kGreen, red);
    under->setZOrder(-1);
    f = frame();
    EXPECT_TRUE(TestKit::colorNear(f, 125, 125, kRed));
    EXPECT_TRUE(TestKit::colorNear(f, 175, 125, kGreen));
}

// The colour seen on screen (the framebuffer's own alpha is not shown).
::testing::AssertionResult shows(const CACapturedFrame& f, int x, int y, int r, int g, int b)
{
    for (int dy = -1; dy <= 1; ++dy)
    {
        for (int dx = -1; dx <= 1; ++dx)
        {
            const CAColorRGBA8 c = f.pixelAt(x + dx, y + dy);
            if (std::abs(c.r - r) <= 8 && std::abs(c.g - g) <= 8 && std::abs(c.b - b) <= 8)
            {
                return ::testing::AssertionSuccess();
            }
        }
    }
    const CAColorRGBA8 c = f.pixelAt(x, y);
    return ::testing::AssertionFailure() << "(" << x << ", " << y << ") shows rgb(" << int(c.r) << ", " << int(c.g)
                                         << ", " << int(c.b) << ")";
}

TEST_F(ViewDrawingTest, AlphaCascadesAndBlendsOverTheBackground)
{
    CAView* parent = make(DRect(100, 100, 300, 300), kRed);
    make(DRect(50, 50, 100, 100), kBlue, parent);
    parent->setAlpha(0.5f);
    CACapturedFrame f = frame();
    // Half red over white, and the child half blue over half red on white.
    EXPECT_TRUE(shows(f, 350, 350, 255, 128, 128));
    EXPECT_TRUE(shows(f, 200, 200, 128, 64, 191));

    parent->setAlpha(0.0f);
    f = frame();
    EXPECT_TRUE(shows(f, 200, 200, 255, 255, 255));
}

TEST_F(ViewDrawingTest, HiddenViewsAndTheirSubtreesAreNotDrawn)
{
    CAView* parent = make(DRect(100, 100, 200, 200), kRed);
    make(DRect(50, 50, 50, 50), kBlue, parent);
    parent->setVisible(false);
    CACapturedFrame f = frame();
    EXPECT_TRUE(TestKit::colorNear(f, 120, 120, kWhite));
    EXPECT_TRUE(TestKit::colorNear(f, 175, 175, kWhite));
    parent->setVisible(true);
    f = frame();
    EXPECT_TRUE(TestKit::colorNear(f, 120, 120, kRed));
    EXPECT_TRUE(TestKit::colorNear(f, 175, 175, kBlue));
}

TEST_F(ViewDrawingTest, AClippingViewCutsItsChildrenAtItsBounds)
{
    CAView* parent = make(DRect(100, 300, 200, 200), kRed);
    make(DRect(150, 50, 200, 100), kBlue, parent); // reaches 150 units past the parent
    CAView* after = make(DRect(400, 600, 50, 50), kGreen); // drawn after the clipped subtree

    CACapturedFrame f = frame();
    EXPECT_TRUE(TestKit::colorNear(f, 400, 400, kBlue)); // not clipped yet

    parent->setDisplayOutsideBounds(false);
    f = frame();
    EXPECT_TRUE(TestKit::colorNear(f, 270, 400, kBlue));
    EXPECT_TRUE(TestKit::colorNear(f, 400, 400, kWhite));
    EXPECT_TRUE(TestKit::colorNear(f, 150, 450, kRed));
    // The window's box is back for the views drawn afterwards.
    EXPECT_TRUE(TestKit::colorNear(f, 425, 625, kGreen));
    (void)after;
}

TEST_F(ViewDrawingTest, NestedClipsIntersectAndDisjointOnesDrawNothing)
{
    CAView* outer = make(DRect(100, 100, 300, 300), kRed);
    outer->setDisplayOutsideBounds(false);
    CAView* inner = make(DRect(200, 200, 200, 200), kBlue, outer); // half outside outer
    inner->setDisplayOutsideBounds(false);
    make(DRect(-100, -100, 400, 400), kGreen, inner); // covers inner and beyond
    CAView* far = make(DRect(400, 0, 100, 100), kBlue, outer); // wholly outside outer
    far->setDisplayOutsideBounds(false);
    make(DRect(0, 0, 100, 100), kGreen, far);
    CAView* sibling = make(DRect(450, 450, 50, 50), kBlue, outer); // outside outer: clipped
    (void)sibling;

    CACapturedFrame f = frame();
    EXPECT_TRUE(TestKit::colorNear(f, 350, 350, kGreen)); // inside both boxes
    EXPECT_TRUE(TestKit::colorNear(f, 250, 250, kRed));   // inside outer only
    EXPECT_TRUE(TestKit::colorNear(f, 450, 350, kWhite)); // inside inner only
    EXPECT_TRUE(TestKit::colorNear(f, 550, 150, kWhite)); // the disjoint box
    EXPECT_TRUE(TestKit::colorNear(f, 575, 575, kWhite));
}

TEST_F(ViewDrawingTest, AFlippedClippingViewStillClips)
{
    // Scaled by -1 the view spans its clip rectangle downwards: the box is
    // normalised instead of reaching GL with a negative height.
    CAView* parent = make(DRect(100, 600, 200, 200), kRed);
    make(DRect(-50, -50, 300, 300), kBlue, parent);
    parent->setDisplayOutsideBounds(false);
    parent->setScaleY(-1.0f);
    CACapturedFrame f = frame(); // no GL error either
    EXPECT_TRUE(TestKit::colorNear(f, 200, 700, kBlue));
    EXPECT_TRUE(TestKit::colorNear(f, 80, 700, kWhite));
    EXPECT_TRUE(TestKit::colorNear(f, 200, 580, kWhite));
    EXPECT_TRUE(TestKit::colorNear(f, 200, 820, kWhite));

    parent->setScaleX(-1.0f);
    f = frame();
    EXPECT_TRUE(TestKit::colorNear(f, 200, 700, kBlue));
    EXPECT_TRUE(TestKit::colorNear(f, 320, 700, kWhite));
}

TEST_F(ViewDrawingTest, TheWindowClipKeepsItsLastColumn)
{
    // The window's clip box reaches the last pixel column.
    make(DRect(600, 0, 40, 100), kRed);
    CACapturedFrame f = frame();
    EXPECT_TRUE(TestKit::colorNear(f, 639, 50, kRed, 8, 0));
}

// The plane the views lie on maps one to one onto the framebuffer: at every
// scale, and on a window whose size in units times the scale only nearly
// makes whole pixels, a view's frame covers exactly the pixels whose centres
// lie inside it, the window's last row and column included, and a clipping
// view cuts its children at exactly its own pixels, nested or not, on whole
// pixels or between them. A view lifted towards the camera is still drawn in
// perspective.
TEST(ViewPixelGrid, FramesCoverExactlyTheirPixelsAtEveryScale)
{
    struct Window {
        float scale;
        float width;
        float height;
    };
    const Window windows[] = {{2.0f, 640, 1136}, {1.5f, 640, 1136}, {1.0f, 640, 1136}, {1.3f, 360, 760}};
    struct Case {
        const char* what;
        DRect frame;
        CAColorRGBA8 color;
    };
    const CAColorRGBA8 kNested{255, 128, 0, 255};
    const CAColorRGBA8 kClipped{128, 0, 255, 255};
    const CAColorRGBA8 kLifted{0, 128, 0, 255};

    for (const Window& w : windows)
    {
        SCOPED_TRACE(::testing::Message() << w.width << " x " << w.height << " units at scale " << w.scale);
        const Case plain[] = {
            {"a square", DRect(100, 200, 50, 50), kRed},
            {"a square low down", DRect(300, 1000, 40, 40), kGreen},
            {"a line the window's width", DRect(0, 280, w.width, 2), kBlue},
            {"between pixels", DRect(101.2f, 600.4f, 99.6f, 30.8f), CAColorRGBA8{255, 255, 0, 255}},
            {"the bottom right corner", DRect(w.width - 20, w.height - 36, 20, 36), CAColorRGBA8{0, 255, 255, 255}},
            {"the top left corner", DRect(0, 0, 30, 30), CAColorRGBA8{255, 0, 255, 255}},
        };
        TestKit::HeadlessApp app;
        TestKit::AppOptions options;
        options.scale = w.scale;
        options.widthUnits = w.width;
        options.heightUnits = w.height;
        ASSERT_TRUE(app.start(options));
        CAWindow* window = app.window();
        std::vector<const Case*> shown;
        for (const Case& c : plain)
        {
            if (c.frame.getMaxX() <= w.width && c.frame.getMaxY() <= w.height)
            {
                window->addSubview(CAView::createWithFrameAndColor(c.frame, c.color));
                shown.push_back(&c);
            }
        }
        // Two full-width clipping views, one inside the other (as a screen
        // in a navigation controller in a tab bar), and a child reaching
        // past both.
        CAView* outer = CAView::createWithFrameAndColor(DRect(0, 290, w.width, 100), kWhite);
        outer->setDisplayOutsideBounds(false);
        window->addSubview(outer);
        CAView* inner = CAView::createWithFrameAndColor(DRect(0, 10, w.width, 40), kWhite);
        inner->setDisplayOutsideBounds(false);
        outer->addSubview(inner);
        inner->addSubview(CAView::createWithFrameAndColor(DRect(-10, -10, w.width + 60, 100), kNested));
        // A clipping view whose edges fall between pixels.
        const DRect between(201.2f, 200.4f, 99.6f, 60.8f);
        CAView* clip = CAView::createWithFrameAndColor(between, kWhite);
        clip->setDisplayOutsideBounds(false);
        window->addSubview(clip);
        clip->addSubview(CAView::createWithFrameAndColor(DRect(-5, -5, 200, 200), kClipped));

        app.app()->requestRedraw();
        app.tick();
        CACapturedFrame f;
        ASSERT_TRUE(app.capture(f));
        const float p = app.pixelsPerUnit();
        ASSERT_EQ(f.width, static_cast<int>(std::lround(w.width * p)));
        ASSERT_EQ(f.height, static_cast<int>(std::lround(w.height * p)));
        for (const Case* c : shown)
        {
            EXPECT_TRUE(TestKit::coversExactly(f, c->frame, p, c->color)) << c->what;
        }
        EXPECT_TRUE(TestKit::coversExactly(f, DRect(0, 300, w.width, 40), p, kNested)) << "nested clips";
        EXPECT_TRUE(TestKit::coversExactly(f, between, p, kClipped)) << "a clip between pixels";

        // Alone on the window, lifted halfway to the camera, which stands
        // where the window's height fills a 60-degree view (the z position
        // counts twice, in the view's transform and in its quad): twice its
        // size about the window's centre, on which it sits.
        window->removeAllSubviews();
        CAView* lifted = CAView::createWithFrameAndColor(DRect(w.width / 2 - 30, w.height / 2 - 30, 60, 60), kLifted);
        lifted->setZPosition(w.height * std::sqrt(3.0f) / 8.0f);
        window->addSubview(lifted);
        app.app()->requestRedraw();
        app.tick();
        ASSERT_TRUE(app.capture(f));
        EXPECT_TRUE(TestKit::coversExactly(f, DRect(w.width / 2 - 60, w.height / 2 - 60, 120, 120), p, kLifted))
            << "lifted towards the camera";
        app.finish();
    }
}

TEST_F(ViewDrawingTest, ImageRectAndFlipChangesShowOnAnIdleScreen)
{
    // Two pixels: red on the left, blue on the right.
    const unsigned char pixels[8] = {255, 0, 0, 255, 0, 0, 255, 255};
    CAView* v = make(DRect(100, 100, 200, 100), kWhite);
    v->setImage(CAImage::createWithRawData(pixels, CAImagePixelFormat_RGBA8888, 2, 1));
    v->setImageRect(DRect(0, 0, 2, 1));
    CACapturedFrame f = frame();
    EXPECT_TRUE(TestKit::colorNear(f, 120, 150, kRed));
    EXPECT_TRUE(TestKit::colorNear(f, 280, 150, kBlue));

    // Once nothing has changed for a while the loop stops drawing; a flip
    // alone must bring the next frame.
    app.tick(40);
    ASSERT_EQ(app.app()->getRedrawCounter(), 0);
    v->setFlipX(true);
    app.tick();
    ASSERT_TRUE(app.capture(f));
    EXPECT_TRUE(TestKit::colorNear(f, 120, 150, kBlue));
    EXPECT_TRUE(TestKit::colorNear(f, 280, 150, kRed));

    // So must a new image rect: the left pixel alone.
    app.tick(40);
    v->setImageRect(DRect(0, 0, 1, 1));
    app.tick();
    ASSERT_TRUE(app.capture(f));
    EXPECT_TRUE(TestKit::colorNear(f, 280, 150, kRed));
}

// Views made while no GL context is current (before the application and its
// surface exist) draw once the application runs: the shader programs, the
// shared white image and their own pictures wait for a context instead of
// being made broken for good.
TEST(ViewMadeBeforeGL, DrawsOnceTheApplicationRuns)
{
    // No context, whatever ran before in this process (the surface stays
    // for the application to make current again).
    CAShaderCache::destroyInstance();
    if (EGLDisplay display = eglGetCurrentDisplay(); display != EGL_NO_DISPLAY)
    {
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    ASSERT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);

    const unsigned char bluePixels[16] = {0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    CAView* plain = CAView::createWithFrameAndColor(DRect(100, 100, 200, 150), kRed);
    CAImageView* picture =
        CAImageView::createWithImage(CAImage::createWithRawData(bluePixels, CAImagePixelFormat_RGBA8888, 2, 2));
    picture->setFrame(DRect(100, 400, 100, 100));
    plain->retain();
    picture->retain();

    TestKit::HeadlessApp app;
    ASSERT_TRUE(app.start());
    app.window()->addSubview(plain);
    app.window()->addSubview(picture);
    app.app()->requestRedraw();
    app.tick(2);
    CACapturedFrame f;
    ASSERT_TRUE(app.capture(f));
    EXPECT_TRUE(TestKit::colorInRect(f, app.toPixelX(100), app.toPixelY(100), 200, 150, kRed));
    EXPECT_TRUE(TestKit::colorInRect(f, app.toPixelX(100), app.toPixelY(400), 100, 100, kBlue));
    EXPECT_TRUE(TestKit::colorNear(f, 50, 50, kWhite));

    plain->removeFromSuperview();
    picture->removeFromSuperview();
    plain->release();
    picture->release();
    app.finish();
}

TEST(ViewScissorBox, NormalisedIntersectedAndClamped)
{
    struct Case {
        GLfloat clip[4];
        bool enclosed;
        GLint enclosing[4];
        GLint expected[4];
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        // Each edge at the first pixel whose centre lies at or past it: the
        // pixels the view's quad covers.
        {{0.0f, 0.0f, 640.0f, 1136.0f}, false, {0, 0, 0, 0}, {0, 0, 640, 1136}},
        {{10.7f, 20.2f, 30.9f, 40.5f}, false, {0, 0, 0, 0}, {11, 20, 31, 41}},
        {{75.9f, 150.3f, 74.7f, 45.6f}, false, {0, 0, 0, 0}, {76, 150, 75, 46}},
        // Intersection with the enclosing box.
        {{50, 50, 100, 100}, true, {0, 0, 100, 80}, {50, 50, 50, 30}},
        // Disjoint boxes: zero size, never negative.
        {{200, 200, 50, 50}, true, {0, 0, 100, 100}, {200, 200, 0, 0}},
        // Nonsense in, a harmless box out.
        {{nan, nan, nan, nan}, false, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {{-1e20f, 0, 2e20f, 1e20f}, false, {0, 0, 0, 0}, {-1073741824, 0, 1073741824, 1073741824}},
    };
    for (const Case& c : cases)
    {
        GLint out[4];
        CAView::scissorBoxFor(c.clip, c.enclosed ? c.enclosing : nullptr, out);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(out[i], c.expected[i]) << "value " << i << " of clip " << c.clip[0] << "," << c.clip[1] << ","
                                             << c.clip[2] << "," << c.clip[3];
        }
    }
}

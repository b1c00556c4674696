// Clipping views on rendered pixels (normal, inverted, without a stencil,
// disabled, nested past the stencil bits) and the draw view that is their
// stencil shape.

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/drawing/CAClippingView.h"
#include "CAKit/drawing/CADrawView.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CAView.h"
#include "tests/support/TestKit.h"
#include "tests/support/TestKitApp.h"
#include "tests/support/TestKitWindowTest.h"

using namespace CAKit;

namespace {

const CAColorRGBA8 kWhite{255, 255, 255, 255};
const CAColorRGBA8 kRed{255, 0, 0, 255};
const CAColorRGBAF kOpaque{1.0f, 1.0f, 1.0f, 1.0f};
const CAColorRGBAF kNone{0.0f, 0.0f, 0.0f, 0.0f};

class ClippingTest : public TestKit::WindowTest
{
protected:
    // A square stencil from (a, a) to (b, b) in the clip view's GL space
    // (origin at its bottom-left corner, y up).
    CADrawView* square(float a, float b, float clipHeight)
    {
        CADrawView* shape = CADrawView::create();
        shape->setFrameOrigin(DPoint(0, clipHeight));
        const DPoint corners[4] = {DPoint(a, a), DPoint(b, a), DPoint(b, b), DPoint(a, b)};
        shape->drawPolygon(corners, 4, kOpaque, 0.0f, kNone);
        return shape;
    }

    // A 200 x 200 clipping view at (x, y) holding a red view over its whole area.
    CAClippingView* clip(float x, float y, CADrawView* stencil, CAView* parent = nullptr)
    {
        CAClippingView* view = CAClippingView::create(stencil);
        view->setFrame(DRect(x, y, 200, 200));
        view->addSubview(CAView::createWithFrameAndColor(DRect(0, 0, 200, 200), kRed));
        return keep(view, parent ? parent : app.window());
    }
};

} // namespace

TEST_F(ClippingTest, StencilShapesTheSubviewsNormalInvertedAndDisabled)
{
    // Square from 50 to 150: pixels x+50..x+150, y+50..y+150 (y down).
    clip(0, 100, square(50, 150, 200));
    CAClippingView* inverted = clip(220, 100, square(50, 150, 200));
    inverted->setInverted(true);
    CAClippingView* disabled = clip(440, 100, square(50, 150, 200));
    disabled->setClippingEnabled(false);
    ASSERT_GT(CAClippingView::getStencilBits(), 0);

    CACapturedFrame f = frame();
    EXPECT_TRUE(TestKit::colorNear(f, 100, 200, kRed));
    EXPECT_TRUE(TestKit::colorNear(f, 20, 120, kWhite));
    EXPECT_TRUE(TestKit::colorNear(f, 180, 280, kWhite));
    EXPECT_TRUE(TestKit::colorNear(f, 60, 160, kRed));   // just inside the corner
    EXPECT_TRUE(TestKit::colorNear(f, 40, 140, kWhite)); // just outside

    EXPECT_TRUE(TestKit::colorNear(f, 320, 200, kWhite));
    EXPECT_TRUE(TestKit::colorNear(f, 240, 120, kRed));
    EXPECT_TRUE(TestKit::colorNear(f, 400, 280, kRed));

    EXPECT_TRUE(TestKit::colorNear(f, 460, 120, kRed));
    EXPECT_TRUE(TestKit::colorNear(f, 540, 200, kRed));
    EXPECT_EQ(CAClippingView::getCurrentLayer(), -1);
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
}

TEST_F(ClippingTest, WithoutAStencilNothingOrEverythingShows)
{
    clip(0, 100, nullptr);
    CAClippingView* inverted = clip(300, 100, nullptr);
    inverted->setInverted(true);
    CAClippingView* hidden = clip(0, 400, square(0, 200, 200));
    hidden->getStencil()->setVisible(false);
    CACapturedFrame f = frame();
    EXPECT_TRUE(TestKit::colorNear(f, 100, 200, kWhite));
    EXPECT_TRUE(TestKit::colorNear(f, 400, 200, kRed));
    EXPECT_TRUE(TestKit::colorNear(f, 100, 500, kWhite));
}

// An offset, nested clip: the inner shape is cut by the outer one, and the
// inverted clear covers the whole window whatever the offset.
TEST_F(ClippingTest, NestedClipsIntersectAndOffsetInvertedClipsCoverEverything)
{
    CAView* holder = CAView::createWithFrame(DRect(100, 300, 300, 300));
    holder->setImage(nullptr);
    holder->retain();
    owned.push_back(holder);
    app.window()->addSubview(holder);
    CAClippingView* outer = CAClippingView::create(square(0, 100, 200));
    outer->setFrame(DRect(0, 0, 200, 200));
    holder->addSubview(outer);
    CAClippingView* inner = clip(0, 0, square(50, 150, 200), outer);
    (void)inner;
    // Outer keeps GL y 0..100 (the lower half); inner keeps 50..150; both: 50..100.
    CACapturedFrame f = frame();
    EXPECT_TRUE(TestKit::colorNear(f, 100 + 75, 300 + 200 - 75, kRed));
    EXPECT_TRUE(TestKit::colorNear(f, 100 + 75, 300 + 200 - 125, kWhite)); // inside inner only
    EXPECT_TRUE(TestKit::colorNear(f, 100 + 25, 300 + 200 - 25, kWhite));  // inside outer only

    // Inverted, placed well inside the window: the left edge still shows.
    CAClippingView* inverted = clip(300, 700, square(50, 150, 200));
    inverted->setInverted(true);
    CACapturedFrame g = frame();
    EXPECT_TRUE(TestKit::colorNear(g, 305, 705, kRed));
    EXPECT_TRUE(TestKit::colorNear(g, 400, 800, kWhite));
}

TEST_F(ClippingTest, NestingPastTheStencilBitsDrawsTheExcessUnclipped)
{
    const int bits = CAClippingView::getStencilBits() > 0 ? CAClippingView::getStencilBits() : 8;
    CAView* parent = app.window();
    std::vector<CAClippingView*> chain;
    // The outermost keeps the lower half; the excess one would keep only a
    // small corner if it clipped.
    for (int i = 0; i <= bits; ++i)
    {
        const float side = i == 0 ? 100.0f : (i == bits ? 50.0f : 200.0f);
        CAClippingView* c = CAClippingView::create(square(0, side, 200));
        c->setFrame(DRect(0, 0, 200, 200));
        if (i == 0)
        {
            c->setFrame(DRect(100, 100, 200, 200));
            c->retain();
            owned.push_back(c);
        }
        parent->addSubview(c);
        parent = c;
        chain.push_back(c);
    }
    parent->addSubview(CAView::createWithFrameAndColor(DRect(0, 0, 200, 200), kRed));
    CACapturedFrame f = frame();
    EXPECT_TRUE(TestKit::colorNear(f, 100 + 75, 300 - 75, kRed));    // outside the excess shape
    EXPECT_TRUE(TestKit::colorNear(f, 100 + 75, 300 - 150, kWhite)); // outside the outermost shape
    EXPECT_EQ(CAClippingView::getCurrentLayer(), -1);
}

// A textured stencil with an alpha threshold clips to the texels whose alpha
// is above it.
TEST_F(ClippingTest, AlphaThresholdClipsByTheStencilTexture)
{
    std::vector<unsigned char> pixels(4 * 2 * 4, 0);
    for (int y = 0; y < 2; ++y)
    {
        for (int x = 0; x < 2; ++x) // the left half opaque, the right half clear
        {
            unsigned char* p = &pixels[(y * 4 + x) * 4];
            p[0] = p[1] = p[2] = p[3] = 255;
        }
    }
    CAImage* image = CAImage::createWithRawData(pixels.data(), CAImagePixelFormat_RGBA8888, 4, 2);
    CADrawView* shape = CADrawView::create();
    shape->setFrameOrigin(DPoint(0, 0));
    shape->addSubview(CAImageView::createWithFrame(DRect(0, 0, 200, 200)));
    static_cast<CAImageView*>(shape->getSubviews().at(0))->setImage(image);
    CAClippingView* view = clip(100, 100, shape);
    view->setAlphaThreshold(0.5f);
    CACapturedFrame f = frame();
    EXPECT_TRUE(TestKit::colorNear(f, 130, 200, kRed));
    EXPECT_TRUE(TestKit::colorNear(f, 270, 200, kWhite));
}

TEST(DrawView, PolygonVerticesGrowthAndBadInput)
{
    ASSERT_NE(TestKit::surface(), nullptr);
    CADrawView* view = new CADrawView();
    ASSERT_TRUE(view->init());
    EXPECT_EQ(view->getVertexCapacity(), 512u);
    // Clockwise in GL space: the edge normals point outwards.
    const DPoint square[4] = {DPoint(0, 0), DPoint(0, 10), DPoint(10, 10), DPoint(10, 0)};
    view->drawPolygon(square, 4, kOpaque, 0.0f, kNone);
    EXPECT_EQ(view->getVertexCount(), 30u); // 2 fill + 8 edge triangles

    // Without an outline the fill is inset by half a unit and the band is
    // half a unit either side of the edge.
    const CADrawView::Vertex* v = view->getVertices();
    EXPECT_FLOAT_EQ(v[0].x, 0.5f);
    EXPECT_FLOAT_EQ(v[0].y, 0.5f);
    EXPECT_EQ(v[0].a, 255);

    view->drawPolygon(nullptr, 4, kOpaque, 0.0f, kNone);
    view->drawPolygon(square, 2, kOpaque, 0.0f, kNone);
    EXPECT_EQ(view->getVertexCount(), 30u);

    // A polygon that folds back on itself keeps its outline finite.
    const DPoint folded[3] = {DPoint(0, 0), DPoint(100, 0), DPoint(0, 0.001f)};
    view->drawPolygon(folded, 3, kOpaque, 2.0f, kOpaque);
    for (unsigned i = 30; i < view->getVertexCount(); ++i)
    {
        EXPECT_LT(std::fabs(view->getVertices()[i].x), 1000.0f) << i;
        EXPECT_LT(std::fabs(view->getVertices()[i].y), 1000.0f) << i;
    }

    // 60 vertices: 534 more, past the 512 first allocated: grows by 534.
    std::vector<DPoint> ring;
    for (int i = 0; i < 60; ++i)
    {
        ring.push_back(DPoint(static_cast<float>(std::cos(i * 0.1047)), static_cast<float>(std::sin(i * 0.1047))));
    }
    const unsigned before = view->getVertexCount();
    view->drawPolygon(ring.data(), 60, kOpaque, 1.0f, kOpaque);
    EXPECT_EQ(view->getVertexCount(), before + 534u);
    EXPECT_EQ(view->getVertexCapacity(), 512u + 534u);

    view->setContentSize(DExtent(50, 50));
    EXPECT_FLOAT_EQ(view->getContentSize().width, 0.0f);
    view->release();
}

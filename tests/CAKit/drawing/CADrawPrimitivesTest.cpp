/*
 * Checks the solid-shape drawing functions by rendering into a headless GL surface of 200 by 100
 * pixels and reading the pixels back. Before each test, SetUp resets the GL state cache, makes
 * drawn fragments replace the framebuffer, clears to transparent black and sets a projection in
 * which one unit is one pixel. Each test then draws, captures a frame and compares single pixels
 * or counts them. row() turns a GL y into a capture row, because GL counts rows from the bottom
 * while the capture lists the top row first.
 */
#include "CAKit/drawing/CADrawPrimitives.h"

#include <gtest/gtest.h>

#include "CAKit/drawing/CAGLStateCache.h"
#include "CAKit/math/kmMatrixStack.h"
#include "tests/support/TestKit.h"

using namespace CAKit;

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 100;

class CADrawPrimitivesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp skips the test body, so no test draws without a context.
        ASSERT_NE(TestKit::surface(kWidth, kHeight), nullptr) << "no headless GL context";
        // Invalidating first makes the cached state calls below reach GL, even if the cache still
        // holds values from an earlier test or surface.
        glStateInvalidateCache();
        // With GL_ONE and GL_ZERO each fragment overwrites its pixel, so the tests can compare
        // exact colours with zero tolerance.
        glStateBlendFunc(GL_ONE, GL_ZERO);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        TestKit::usePixelProjection(kWidth, kHeight);
    }

    // Image row of a GL y (rows of a capture run top first).
    static int row(int glY) { return kHeight - 1 - glY; }

    // Expected capture colours: opaque red for filled pixels and the transparent black of the
    // clear.
    const CAColorRGBA8 red = makeColorRGBA8(255, 0, 0, 255);
    const CAColorRGBA8 clear = makeColorRGBA8(0, 0, 0, 0);
};

} // namespace

TEST_F(CADrawPrimitivesTest, SolidRectFillsExactlyItsArea)
{
    drawSolidRect(DPoint(20, 10), DPoint(120, 60), makeColorRGBAF(1, 0, 0, 1));
    CACapturedFrame frame;
    ASSERT_TRUE(TestKit::captureFrame(frame));
    ASSERT_EQ(frame.width, kWidth);
    ASSERT_EQ(frame.height, kHeight);

    // The rectangle covers x 20 to 119 and y 10 to 59, so (70, 35) is well inside. The last two
    // arguments give a tolerance of zero.
    EXPECT_TRUE(TestKit::colorNear(frame, 70, row(35), red, 0, 0));
    // Just inside each corner, and just outside each edge.
    EXPECT_TRUE(TestKit::colorNear(frame, 21, row(11), red, 0, 0));
    EXPECT_TRUE(TestKit::colorNear(frame, 118, row(58), red, 0, 0));
    // x 18 and 122 lie outside the left and right edges, and y 8 and 62 lie below and above, each
    // two pixels out.
    EXPECT_TRUE(TestKit::colorNear(frame, 18, row(35), clear, 0, 0));
    EXPECT_TRUE(TestKit::colorNear(frame, 122, row(35), clear, 0, 0));
    EXPECT_TRUE(TestKit::colorNear(frame, 70, row(8), clear, 0, 0));
    EXPECT_TRUE(TestKit::colorNear(frame, 70, row(62), clear, 0, 0));

    int filled = 0;
    for (int y = 0; y < kHeight; ++y)
    {
        for (int x = 0; x < kWidth; ++x)
        {
            filled += frame.pixelAt(x, y) == red ? 1 : 0;
        }
    }
    // 100 columns by 50 rows give 5000 red pixels, which shows the rectangle has neither a missing
    // nor an extra row or column.
    EXPECT_EQ(filled, 100 * 50);
}

TEST_F(CADrawPrimitivesTest, PolygonFollowsTheModelViewAndSurvivesFree)
{
    // The push and pop confine the translation to the triangle, so the rectangle drawn later is
    // not shifted.
    kmGLPushMatrix();
    // Shifted by 100, the triangle covers x 100 to 160. (110, 10) gives 10 + 10 = 20 < 60, so it
    // is inside. (150, 50) gives 50 + 50 = 100 > 60, so it is outside.
    kmGLTranslatef(100.0f, 0.0f, 0.0f);
    const DPoint triangle[3] = {DPoint(0, 0), DPoint(60, 0), DPoint(0, 60)};
    drawSolidPolygon(triangle, 3, makeColorRGBAF(0, 0, 1, 1));
    kmGLPopMatrix();

    // After a purge the primitives fetch their program again.
    drawPrimitivesFree();
    drawSolidRect(DPoint(0, 80), DPoint(10, 90), makeColorRGBAF(0, 1, 0, 1));
    // Nothing to draw: no crash, no GL error.
    drawSolidPolygon(nullptr, 3, makeColorRGBAF(1, 1, 1, 1));
    drawSolidPolygon(triangle, 0, makeColorRGBAF(1, 1, 1, 1));

    CACapturedFrame frame;
    ASSERT_TRUE(TestKit::captureFrame(frame));
    const CAColorRGBA8 blue = makeColorRGBA8(0, 0, 255, 255);
    EXPECT_TRUE(TestKit::colorNear(frame, 110, row(10), blue));
    EXPECT_TRUE(TestKit::colorNear(frame, 10, row(10), clear));
    EXPECT_TRUE(TestKit::colorNear(frame, 150, row(50), clear)); // beyond the hypotenuse
    EXPECT_TRUE(TestKit::colorNear(frame, 5, row(85), makeColorRGBA8(0, 255, 0, 255)));
    // This GL error check also covers the two empty draws.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(CADrawPrimitivesTest, RepeatedDrawMakesNoStateCalls)
{
    drawSolidRect(DPoint(0, 0), DPoint(10, 10), makeColorRGBAF(1, 1, 1, 1));
    // A second identical draw must leave the state-call counter unchanged, because every state it
    // needs is already set.
    const std::uint64_t before = glStateGetCallCount();
    drawSolidRect(DPoint(0, 0), DPoint(10, 10), makeColorRGBAF(1, 1, 1, 1));
    EXPECT_EQ(glStateGetCallCount(), before);
}

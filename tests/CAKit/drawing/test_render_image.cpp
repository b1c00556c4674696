// Render images: sizes, clearing, the orientation of the read-back image,
// renders made inside a clipped and transformed visit, and clipping views
// drawn into a render image through its depth-stencil buffer.

#include <vector>

#include <gtest/gtest.h>

#include "CAKit/drawing/CAClippingView.h"
#include "CAKit/drawing/CADrawView.h"
#include "CAKit/drawing/CAGLExtensions.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CARenderImage.h"
#include "CAKit/math/kmMatrixStack.h"
#include "tests/support/TestKitApp.h"

using namespace CAKit;

namespace {

const CAColorRGBA8 kRed{255, 0, 0, 255};
const CAColorRGBA8 kBlue{0, 0, 255, 255};

class RenderImageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.start());
        // glGetError hands back one stored error flag per call, so this loop drains every flag the
        // start-up left behind. Each test's final GL_NO_ERROR check then reports only errors
        // raised by that test.
        while (glGetError() != GL_NO_ERROR)
        {
        }
    }
    void TearDown() override
    {
        // Every object retained by the helpers or the tests is released here, while the app is
        // still running; finish is called only after the loop.
        for (CAObject* o : owned)
        {
            o->release();
        }
        app.finish();
    }

    // Creates a render image and retains it, recording it in owned so that TearDown balances the
    // retain. A null result is returned as is and not recorded.
    CARenderImage* render(unsigned w, unsigned h)
    {
        CARenderImage* r = CARenderImage::create(w, h);
        if (r != nullptr)
        {
            r->retain();
            owned.push_back(r);
        }
        return r;
    }

    TestKit::HeadlessApp app;
    std::vector<CAObject*> owned;
};

// The pixel (x, y) of an RGBA8888 image, rows top first.
CAColorRGBA8 pixel(CAImage* image, unsigned x, unsigned y)
{
    // Byte offset of the pixel is (row * width + column) * 4. For (101, 49) in a 102-wide image:
    // (49 * 102 + 101) * 4 = 20396. The size_t cast makes the product wide before it is
    // multiplied.
    const unsigned char* p = image->getData() + (static_cast<size_t>(y) * image->getPixelsWide() + x) * 4;
    return CAColorRGBA8{p[0], p[1], p[2], p[3]};
}

::testing::AssertionResult near(CAColorRGBA8 got, CAColorRGBA8 want, int tolerance = 8)
{
    // Every channel must be within the tolerance on its own. A tolerance of 0 demands an exact
    // match.
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance && std::abs(got.a - want.a) <= tolerance)
    {
        return ::testing::AssertionSuccess();
    }
    // int() prints each channel as a number in the failure message.
    return ::testing::AssertionFailure() << "got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b)
                                         << ", " << int(got.a) << ")";
}

} // namespace

TEST_F(RenderImageTest, SizeIsEvenAndClearingFollowsTheColour)
{
    CARenderImage* r = render(101, 50);
    ASSERT_NE(r, nullptr);
    // A requested width of 101 comes back as 102, while the even height of 50 stays. The image
    // view's frame follows the rounded width.
    EXPECT_EQ(r->getPixelsWide(), 102u);
    EXPECT_EQ(r->getPixelsHigh(), 50u);
    ASSERT_NE(r->getImageView(), nullptr);
    EXPECT_FLOAT_EQ(r->getImageView()->getFrame().size.width, 102.0f);
    // The content size ignores the 5 x 5 request and stays at the render image's own width.
    r->setContentSize(DExtent(5, 5));
    EXPECT_FLOAT_EQ(r->getContentSize().width, 102.0f);
    // A depth-stencil buffer is only expected where the GL offers packed depth-stencil.
    if (CAGLExtensions::hasPackedDepthStencil())
    {
        EXPECT_NE(r->getDepthStencilBuffer(), 0u);
    }

    r->beginWithClear(kRed);
    r->end();
    CAImage* first = r->getOutputImage();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getPixelsWide(), 102u);
    EXPECT_TRUE(near(pixel(first, 0, 0), kRed, 0));
    // (0, 0) and (101, 49) are opposite corners, so the whole rounded 102 x 50 area was cleared.
    EXPECT_TRUE(near(pixel(first, 101, 49), kRed, 0));
    // The image view shows the latest output image.
    EXPECT_EQ(r->getImageView()->getImage(), first);
    // Known by its id from here: the next output replaces it, and a new
    // image may take its address.
    const unsigned int firstId = first->getObjectId();

    // A transparent colour clears nothing: the red stays.
    r->beginWithClear(CAColorRGBA8{0, 255, 0, 0});
    r->end();
    CAImage* second = r->getOutputImage();
    ASSERT_NE(second, nullptr);
    // The second end() gives a new output object, told apart from the first by its id.
    EXPECT_NE(second->getObjectId(), firstId);
    EXPECT_TRUE(near(pixel(second, 50, 25), kRed, 0));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RenderImageTest, RenderViewReadsBackTopRowFirstAndRestoresTheView)
{
    CAView* view = CAView::createWithFrameAndColor(DRect(30, 40, 40, 20), kBlue);
    view->addSubview(CAView::createWithFrameAndColor(DRect(0, 0, 40, 10), kRed));
    view->retain();
    owned.push_back(view);
    // A non-default anchor point, set before the frame is saved, lets the checks below see that
    // renderView leaves the view's geometry as it found it.
    view->setAnchorPoint(DPoint(0.25f, 0.75f));
    const DRect frame = view->getFrame();

    CARenderImage* r = render(40, 20);
    ASSERT_NE(r, nullptr);
    r->renderView(view);
    CAImage* image = r->getOutputImage();
    ASSERT_NE(image, nullptr);
    // The red subview covers the top 10 of the 20 rows. Red at row 2 and blue at row 17 show that
    // the read-back data starts with the top row.
    EXPECT_TRUE(near(pixel(image, 20, 2), kRed));
    EXPECT_TRUE(near(pixel(image, 20, 17), kBlue));
    EXPECT_TRUE(near(pixel(image, 2, 5), kRed));
    EXPECT_TRUE(near(pixel(image, 37, 15), kBlue));

    EXPECT_TRUE(view->getFrame().equals(frame));
    EXPECT_FLOAT_EQ(view->getAnchorPoint().x, 0.25f);
    EXPECT_FLOAT_EQ(view->getRotationX(), 0.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Rendering from inside a visit: the ancestors' scissor box and model-view
// neither clip nor move the off-screen picture, and both come back after.
TEST_F(RenderImageTest, RenderInsideAClippedVisitIsNotOffsetOrClipped)
{
    CAView* view = CAView::createWithFrameAndColor(DRect(0, 0, 40, 20), kRed);
    view->retain();
    owned.push_back(view);
    CARenderImage* r = render(40, 20);
    ASSERT_NE(r, nullptr);

    // Stands in for an enclosing visit by pushing a model-view moved by (123, -77) and a 3 x 3
    // scissor box. Neither may reach the off-screen drawing.
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLPushMatrix();
    kmGLTranslatef(123.0f, -77.0f, 0.0f);
    kmMat4 before;
    kmGLGetMatrix(KM_GL_MODELVIEW, &before);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 3, 3);

    r->renderView(view);

    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    GLint box[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    // box[2] is the scissor width; it must still be 3 after the render.
    EXPECT_EQ(box[2], 3);
    kmMat4 after;
    kmGLGetMatrix(KM_GL_MODELVIEW, &after);
    // In kazmath's column-major kmMat4, mat[12] is the x translation, here 123.
    EXPECT_FLOAT_EQ(after.mat[12], before.mat[12]);
    // The scissor and the pushed matrix are undone before the pixels are read, so later tests
    // start from a plain state.
    glDisable(GL_SCISSOR_TEST);
    kmGLPopMatrix();

    CAImage* image = r->getOutputImage();
    ASSERT_NE(image, nullptr);
    // The scissor box is only 3 x 3 and the translation is large. Red at both far corners and at
    // the centre shows that neither clipped nor moved the picture.
    EXPECT_TRUE(near(pixel(image, 1, 1), kRed));
    EXPECT_TRUE(near(pixel(image, 38, 18), kRed));
    EXPECT_TRUE(near(pixel(image, 20, 10), kRed));
}

TEST_F(RenderImageTest, ClippingWorksInsideARenderImage)
{
    if (!CAGLExtensions::hasPackedDepthStencil())
    {
        ZJ_SKIP_MISSING_TOOL("no packed depth-stencil buffers on this GL");
    }
    CAClippingView* clip = CAClippingView::create();
    clip->setFrame(DRect(0, 0, 40, 40));
    CADrawView* shape = CADrawView::create();
    shape->setFrameOrigin(DPoint(0, 40));
    // The stencil is the square from 10 to 30 inside the 40 x 40 clipping frame.
    const DPoint corners[4] = {DPoint(10, 10), DPoint(10, 30), DPoint(30, 30), DPoint(30, 10)};
    shape->drawPolygon(corners, 4, CAColorRGBAF{1, 1, 1, 1}, 0.0f, CAColorRGBAF{0, 0, 0, 0});
    clip->setStencil(shape);
    clip->addSubview(CAView::createWithFrameAndColor(DRect(0, 0, 40, 40), kRed));
    clip->retain();
    owned.push_back(clip);

    CARenderImage* r = render(40, 40);
    ASSERT_NE(r, nullptr);
    r->renderView(clip);
    CAImage* image = r->getOutputImage();
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(near(pixel(image, 20, 20), kRed));
    // Pixels outside the stencil square keep alpha 0: the red subview was clipped away there.
    EXPECT_EQ(pixel(image, 3, 3).a, 0);
    EXPECT_EQ(pixel(image, 36, 36).a, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Auto draw: the render image draws its other subviews into its texture at
// every visit, clearing with its own colour first, and shows the result.
TEST_F(RenderImageTest, AutoDrawRendersTheSubviewsEveryVisit)
{
    CARenderImage* r = render(40, 20);
    ASSERT_NE(r, nullptr);
    // The red view fills only the left half (x 0 to 19) of the 40-wide texture. The right half
    // must show the blue clear colour.
    CAView* red = CAView::createWithFrameAndColor(DRect(0, 0, 20, 20), kRed);
    r->addSubview(red);
    r->setAutoDraw(true);
    r->setClearFlags(GL_COLOR_BUFFER_BIT);
    r->setClearColor(CAColorRGBAF{0.0f, 0.0f, 1.0f, 1.0f});
    r->setFrame(DRect(0, 0, 40, 20));
    app.window()->addSubview(r);
    // Asking for a redraw and then ticking draws one frame, which visits the render image and runs
    // its auto draw.
    app.app()->requestRedraw();
    app.tick();
    CAImage* image = r->getOutputImage();
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(near(pixel(image, 30, 10), kBlue));
    EXPECT_TRUE(near(pixel(image, 10, 10), kRed));
    // Known by its id: the next frame's image replaces it, and may take its
    // address.
    const unsigned int imageId = image->getObjectId();
    // Once the red view is hidden, the next frame's clear leaves (10, 10) blue. This shows the
    // texture is redrawn every visit and not kept.
    red->setVisible(false);
    app.app()->requestRedraw();
    app.tick();
    ASSERT_NE(r->getOutputImage(), nullptr);
    EXPECT_NE(r->getOutputImage()->getObjectId(), imageId);
    EXPECT_TRUE(near(pixel(r->getOutputImage(), 10, 10), kBlue));
    // The render image is detached from the window, which does not appear in owned.
    r->removeFromSuperview();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A render image drawn inside a clipping view: its own framebuffer holds none
// of the enclosing stencil layers, so a clipping view rendered into it starts
// from the first layer again and still shows its subviews inside its shape.
TEST_F(RenderImageTest, ClippingInsideARenderImageInsideAClippingView)
{
    if (!CAGLExtensions::hasPackedDepthStencil())
    {
        ZJ_SKIP_MISSING_TOOL("no packed depth-stencil buffers on this GL");
    }
    // Builds a CADrawView holding a filled square from (a, a) to (b, b), used as a clipping
    // stencil.
    auto squareStencil = [](float a, float b, float height) {
        CADrawView* shape = CADrawView::create();
        shape->setFrameOrigin(DPoint(0, height));
        const DPoint corners[4] = {DPoint(a, a), DPoint(b, a), DPoint(b, b), DPoint(a, b)};
        shape->drawPolygon(corners, 4, CAColorRGBAF{1, 1, 1, 1}, 0.0f, CAColorRGBAF{0, 0, 0, 0});
        return shape;
    };
    // The outer stencil spans the whole 200 x 200 frame, so it hides nothing of the render image
    // placed inside it.
    CAClippingView* outer = CAClippingView::create(squareStencil(0, 200, 200));
    outer->setFrame(DRect(0, 0, 200, 200));
    outer->retain();
    owned.push_back(outer);

    CAClippingView* inner = CAClippingView::create(squareStencil(10, 30, 40));
    inner->setFrame(DRect(0, 0, 40, 40));
    inner->addSubview(CAView::createWithFrameAndColor(DRect(0, 0, 40, 40), kRed));
    CARenderImage* r = render(40, 40);
    ASSERT_NE(r, nullptr);
    r->addSubview(inner);
    r->setAutoDraw(true);
    r->setClearFlags(GL_COLOR_BUFFER_BIT);
    r->setClearColor(CAColorRGBAF{0.0f, 0.0f, 1.0f, 1.0f});
    r->setFrame(DRect(0, 0, 40, 40));
    outer->addSubview(r);
    app.window()->addSubview(outer);
    app.app()->requestRedraw();
    app.tick();

    CAImage* image = r->getOutputImage();
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(near(pixel(image, 20, 20), kRed));
    // (3, 3) lies outside the inner square from 10 to 30, so it keeps the blue clear colour. The
    // centre shows the red subview.
    EXPECT_TRUE(near(pixel(image, 3, 3), kBlue));
    // After the frame, the current stencil layer is back at -1, with every layer pushed during the
    // nested clipping unwound.
    EXPECT_EQ(CAClippingView::getCurrentLayer(), -1);
    outer->removeFromSuperview();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

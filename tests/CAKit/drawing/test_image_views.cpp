// Image views (scale types, asynchronous images, frame animation), the
// nine-slice view and the batch view under it, checked on rendered pixels on
// the headless host (640 x 1136 units, one pixel a unit, white window).

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <png.h>

#include "CAKit/drawing/CABatchView.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageAtlas.h"
#include "CAKit/drawing/CAImageCache.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CAScale9ImageView.h"
#include "tests/CAKit/drawing/test_image_fixtures.h"
#include "tests/support/TestKit.h"
#include "tests/support/TestKitApp.h"
#include "tests/support/TestKitWindowTest.h"

using namespace CAKit;

namespace {

const CAColorRGBA8 kWhite{255, 255, 255, 255};
const CAColorRGBA8 kRed{255, 0, 0, 255};
const CAColorRGBA8 kGreen{0, 255, 0, 255};
const CAColorRGBA8 kBlue{0, 0, 255, 255};

// An opaque RGBA image whose pixel (x, y) is colour(x, y).
CAImage* paintedImage(unsigned w, unsigned h, const std::function<CAColorRGBA8(unsigned, unsigned)>& colour)
{
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4);
    for (unsigned y = 0; y < h; ++y)
    {
        for (unsigned x = 0; x < w; ++x)
        {
            const CAColorRGBA8 c = colour(x, y);
            unsigned char* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    return CAImage::createWithRawData(pixels.data(), CAImagePixelFormat_RGBA8888, w, h);
}

class ImageViewTest : public TestKit::WindowTest
{
protected:
    // 200 x 100: green for x < 50, red for 50 <= x < 150, blue beyond.
    CAImage* bands()
    {
        return paintedImage(200, 100, [](unsigned x, unsigned) { return x < 50 ? kGreen : (x < 150 ? kRed : kBlue); });
    }
};

} // namespace

TEST_F(ImageViewTest, ScaleTypesPlaceTheImageByPixels)
{
    CAImage* image = bands();
    ASSERT_NE(image, nullptr);

    // Stretch: the whole image over the whole view.
    CAImageView* stretch = keep(CAImageView::createWithFrame(DRect(0, 100, 100, 100)));
    stretch->setImage(image);
    // CropFill: the centred square (50, 0, 100, 100) of the image.
    CAImageView* crop = keep(CAImageView::createWithFrame(DRect(150, 100, 100, 100)));
    crop->setImageViewScaleType(CAImageViewScaleType_CropFill);
    crop->setImage(image);
    // FitInside: full width, 50 high, centred vertically.
    CAImageView* inside = keep(CAImageView::createWithFrame(DRect(300, 100, 100, 100)));
    inside->setImageViewScaleType(CAImageViewScaleType_FitInside);
    inside->setImage(image);

    EXPECT_FLOAT_EQ(inside->getDrawnLeft(), 0.0f);
    EXPECT_FLOAT_EQ(inside->getDrawnRight(), 100.0f);
    EXPECT_FLOAT_EQ(inside->getDrawnBottom(), 25.0f);
    EXPECT_FLOAT_EQ(inside->getDrawnTop(), 74.5f);
    EXPECT_FLOAT_EQ(crop->getImageRect().origin.x, 50.0f);
    EXPECT_FLOAT_EQ(crop->getImageRect().size.width, 100.0f);
    EXPECT_FLOAT_EQ(crop->getImageRect().size.height, 100.0f);

    CACapturedFrame f = frame();
    EXPECT_TRUE(TestKit::colorNear(f, 10, 150, kGreen));  // image x 20
    EXPECT_TRUE(TestKit::colorNear(f, 50, 105, kRed));    // image x 100
    EXPECT_TRUE(TestKit::colorNear(f, 90, 195, kBlue));   // image x 180
    EXPECT_TRUE(TestKit::colorNear(f, 160, 150, kRed));   // image x 60
    EXPECT_TRUE(TestKit::colorNear(f, 240, 150, kRed));   // image x 140
    EXPECT_TRUE(TestKit::colorNear(f, 310, 150, kGreen)); // fitted: full width
    EXPECT_TRUE(TestKit::colorNear(f, 350, 110, kWhite)); // margin above
    EXPECT_TRUE(TestKit::colorNear(f, 350, 190, kWhite)); // margin below
    EXPECT_TRUE(TestKit::colorNear(f, 390, 150, kBlue));
}

TEST_F(ImageViewTest, FitViewTypesResizeTheView)
{
    CAImage* image = bands();
    CAImageView* byHeight = keep(CAImageView::createWithFrame(DRect(0, 0, 100, 100)));
    byHeight->setImageViewScaleType(CAImageViewScaleType_FitViewHeight);
    byHeight->setImage(image);
    EXPECT_FLOAT_EQ(byHeight->getFrame().size.width, 100.0f);
    EXPECT_FLOAT_EQ(byHeight->getFrame().size.height, 50.0f);
    EXPECT_FLOAT_EQ(byHeight->getFrame().origin.y, 0.0f); // the frame origin stays

    CAImageView* byWidth = keep(CAImageView::createWithCenter(DRect(300, 300, 100, 100)));
    byWidth->setImageViewScaleType(CAImageViewScaleType_FitViewWidth);
    byWidth->setImage(image);
    EXPECT_FLOAT_EQ(byWidth->getFrame().size.width, 200.0f);
    EXPECT_FLOAT_EQ(byWidth->getFrame().size.height, 100.0f);
    EXPECT_FLOAT_EQ(byWidth->getCenter().origin.x, 300.0f); // the centre stays

    // Growing the view refits: content size changes run the scale type.
    byHeight->setFrame(DRect(0, 0, 200, 10));
    EXPECT_FLOAT_EQ(byHeight->getFrame().size.height, 100.0f);

    CACapturedFrame f = frame();
    EXPECT_TRUE(TestKit::colorNear(f, 10, 50, kGreen));
    EXPECT_TRUE(TestKit::colorNear(f, 190, 90, kBlue));
    EXPECT_TRUE(TestKit::colorNear(f, 210, 50, kWhite));

    // Clearing the image keeps the drawn rectangle and the image rect.
    const DRect rect = byHeight->getImageRect();
    byHeight->setImage(nullptr);
    EXPECT_TRUE(byHeight->getImageRect().equals(rect));
    EXPECT_FLOAT_EQ(byHeight->getDrawnRight(), 200.0f);
}

// The crop is taken from the picture as set, not from the previous crop: a
// view resized or switched to another scale type shows the whole image again.
TEST_F(ImageViewTest, CropFillRefitsFromTheWholeImage)
{
    CAImageView* view = keep(CAImageView::createWithFrame(DRect(0, 100, 100, 100)));
    view->setImageViewScaleType(CAImageViewScaleType_CropFill);
    view->setImage(bands());
    EXPECT_TRUE(view->getImageRect().equals(DRect(50, 0, 100, 100)));

    view->setFrame(DRect(0, 100, 200, 100)); // the image's own aspect
    EXPECT_TRUE(view->getImageRect().equals(DRect(0, 0, 200, 100)));
    view->setFrame(DRect(0, 100, 100, 100));
    EXPECT_TRUE(view->getImageRect().equals(DRect(50, 0, 100, 100)));
    view->setImageViewScaleType(CAImageViewScaleType_Stretch);
    EXPECT_TRUE(view->getImageRect().equals(DRect(0, 0, 200, 100)));
    view->setImageViewScaleType(CAImageViewScaleType_CropFill);
    view->setFrame(DRect(0, 100, 200, 100));

    CACapturedFrame f = frame();
    EXPECT_TRUE(TestKit::colorNear(f, 10, 150, kGreen));
    EXPECT_TRUE(TestKit::colorNear(f, 100, 150, kRed));
    EXPECT_TRUE(TestKit::colorNear(f, 190, 150, kBlue));

    // A part of the image chosen by the caller is what later fits crop.
    view->setImageRect(DRect(0, 0, 100, 100));
    view->setFrame(DRect(0, 100, 50, 100));
    EXPECT_TRUE(view->getImageRect().equals(DRect(25, 0, 50, 100)));
}

TEST_F(ImageViewTest, FrameAnimationShowsEachImageInTurn)
{
    CAImageView* view = keep(CAImageView::createWithFrame(DRect(0, 0, 10, 10)), nullptr);
    CAVector<CAImage*> images;
    for (int i = 0; i < 3; ++i)
    {
        images.pushBack(paintedImage(1, 1, [](unsigned, unsigned) { return kRed; }));
    }
    view->setAnimationImages(images);
    view->setAnimationDuration(0.1f);
    view->setAnimationRepeatCount(1);
    const int expected[] = {0, 0, 1, 2, 2, 2};
    for (int step = 0; step < 6; ++step)
    {
        view->update(step == 0 ? 0.05f : 0.1f); // at 0.05, 0.15, 0.25, ...
        EXPECT_EQ(view->getImage(), images.at(static_cast<unsigned long>(expected[step]))) << "step " << step;
    }
    // Long after the end (past 2^31 ten-thousandths of a second) it still
    // rests on the last image.
    view->update(250000.0f);
    EXPECT_EQ(view->getImage(), images.at(2));
}

TEST_F(ImageViewTest, AsyncImageArrivesAndAFailedOneKeepsTheOldImage)
{
    const std::string good = ImageFixtures::scratch("view-async.png");
    ImageFixtures::writeFile(good, ImageFixtures::png(4, 4, PNG_COLOR_TYPE_RGB, 8,
                                                      ImageFixtures::Bytes(4 * 4 * 3, 0)));
    const std::string bad = ImageFixtures::scratch("view-async-bad.png");
    ImageFixtures::writeFile(bad, ImageFixtures::Bytes(64, 7));

    CAImage* red = paintedImage(2, 2, [](unsigned, unsigned) { return kRed; });
    CAImageView* failing = keep(CAImageView::createWithFrame(DRect(0, 0, 50, 50)));
    failing->setImage(red);
    failing->setImageAsync(bad);
    CAImageView* loading = keep(CAImageView::createWithFrame(DRect(100, 0, 50, 50)));
    const unsigned int before = loading->retainCount();
    loading->setImageAsync(good);
    EXPECT_EQ(loading->retainCount(), before + 1); // the request keeps the view

    CAImageCache* cache = CAImageCache::getInstance();
    ASSERT_TRUE(app.runUntil(
        [&] {
            std::this_thread::yield();
            return cache->getPendingCount() == 0;
        },
        200000));
    EXPECT_EQ(failing->getImage(), red);
    ASSERT_NE(loading->getImage(), nullptr);
    EXPECT_EQ(loading->getImage(), cache->imageForKey(good));
    EXPECT_EQ(loading->retainCount(), 2u);
    EXPECT_EQ(failing->retainCount(), 2u);
    CACapturedFrame f = frame();
    EXPECT_TRUE(TestKit::colorNear(f, 25, 25, kRed));
    EXPECT_TRUE(TestKit::colorNear(f, 125, 25, CAColorRGBA8{0, 0, 0, 255}));
}

namespace {

// 30 x 30 with one colour per 10 x 10 block, row by row.
const CAColorRGBA8 kBlocks[9] = {
    {255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},   {255, 255, 0, 255}, {255, 0, 255, 255},
    {0, 255, 255, 255}, {128, 0, 0, 255},   {0, 128, 0, 255},   {0, 0, 128, 255},
};

CAImage* blocks()
{
    return paintedImage(30, 30, [](unsigned x, unsigned y) { return kBlocks[(y / 10) * 3 + x / 10]; });
}

} // namespace

TEST_F(ImageViewTest, NineSliceKeepsCornersAndStretchesTheRest)
{
    CAScale9ImageView* wide = keep(CAScale9ImageView::createWithImage(blocks()));
    wide->setFrame(DRect(100, 100, 100, 40));
    ASSERT_NE(wide->getSlice(4), nullptr);
    EXPECT_TRUE(wide->getSliceRect(4).equals(DRect(10, 10, 10, 10)));
    EXPECT_TRUE(wide->getSlice(0)->getFrame().equals(DRect(0, 0, 10, 10)));
    EXPECT_TRUE(wide->getSlice(4)->getFrame().equals(DRect(10, 10, 80, 20)));
    EXPECT_TRUE(wide->getSlice(8)->getFrame().equals(DRect(90, 30, 10, 10)));

    // Smaller than the image: every slice scaled by half.
    CAScale9ImageView* small = keep(CAScale9ImageView::createWithImage(blocks()));
    small->setFrame(DRect(300, 100, 15, 15));
    EXPECT_TRUE(small->getSlice(0)->getFrame().equals(DRect(0, 0, 5, 5)));
    EXPECT_TRUE(small->getSlice(8)->getFrame().equals(DRect(10, 10, 5, 5)));

    CACapturedFrame f = frame();
    const int xs[3] = {105, 150, 195};
    const int ys[3] = {105, 120, 135};
    for (int row = 0; row < 3; ++row)
    {
        for (int col = 0; col < 3; ++col)
        {
            EXPECT_TRUE(TestKit::colorNear(f, xs[col], ys[row], kBlocks[row * 3 + col], 12, 0))
                << "slice " << row * 3 + col;
        }
    }
    EXPECT_TRUE(TestKit::colorNear(f, 302, 102, kBlocks[0], 12, 0));
    EXPECT_TRUE(TestKit::colorNear(f, 313, 113, kBlocks[8], 12, 0));
    EXPECT_TRUE(TestKit::colorNear(f, 205, 120, kWhite, 8, 0));

    // The colour reaches every slice.
    wide->setColor(CAColorRGBA8{0, 0, 0, 255});
    CACapturedFrame dark = frame();
    EXPECT_TRUE(TestKit::colorNear(dark, 150, 120, CAColorRGBA8{0, 0, 0, 255}));
    EXPECT_TRUE(TestKit::colorNear(dark, 105, 135, CAColorRGBA8{0, 0, 0, 255}));
}

TEST_F(ImageViewTest, NineSliceInsetsAreClampedAndEmptyImagesSkipped)
{
    CAScale9ImageView* view = keep(CAScale9ImageView::createWithImage(blocks()));
    view->setFrame(DRect(0, 0, 60, 60));
    // One inset alone changes nothing; all four set the cap insets.
    view->setInsetLeft(5);
    EXPECT_TRUE(view->getCapInsets().equals(DRect(10, 10, 10, 10)));
    view->setInsetTop(5);
    view->setInsetRight(5);
    view->setInsetBottom(5);
    EXPECT_TRUE(view->getCapInsets().equals(DRect(5, 5, 20, 20)));
    EXPECT_TRUE(view->getSliceRect(4).equals(DRect(5, 5, 20, 20)));

    // Insets past the image: no slice of negative size.
    view->setCapInsets(DRect(20, 25, 100, 100));
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_GE(view->getSliceRect(i).size.width, 0.0f) << i;
        EXPECT_GE(view->getSliceRect(i).size.height, 0.0f) << i;
        EXPECT_GE(view->getSlice(i)->getFrame().size.width, 0.0f) << i;
        EXPECT_LE(view->getSliceRect(i).origin.x + view->getSliceRect(i).size.width, 30.0f) << i;
    }

    // An image without pixels: no slices, nothing drawn, no GL error.
    CAImage* empty = new CAImage();
    CAScale9ImageView* blank = keep(CAScale9ImageView::createWithImage(empty));
    empty->release();
    blank->setFrame(DRect(100, 0, 50, 50));
    EXPECT_EQ(blank->getSlice(0), nullptr);
    EXPECT_EQ(blank->getBatchViewOfSlices(), nullptr);
    CACapturedFrame f = frame();
    EXPECT_TRUE(TestKit::colorNear(f, 125, 25, kWhite));
}

TEST_F(ImageViewTest, BatchViewGrowsKeepsIndicesAndOrdersByZ)
{
    CAImage* image = paintedImage(4, 4, [](unsigned, unsigned) { return kRed; });
    CABatchView* batch = keep(CABatchView::create(image, 0));
    ASSERT_NE(batch->getImageAtlas(), nullptr);
    EXPECT_EQ(batch->getImageAtlas()->getCapacity(), 29u);
    std::vector<CAImageView*> views;
    for (int i = 0; i < 30; ++i)
    {
        CAImageView* v = CAImageView::createWithImage(image);
        v->setFrame(DRect(static_cast<float>(i * 10), 200, 8, 8));
        batch->addSubview(v);
        views.push_back(v);
    }
    EXPECT_EQ(batch->getImageAtlas()->getCapacity(), 40u);
    EXPECT_EQ(batch->getImageAtlas()->getTotalQuads(), 30u);

    batch->removeSubview(views[0]);
    EXPECT_EQ(batch->atlasIndexOf(views[1]), 0);
    EXPECT_EQ(batch->atlasIndexOf(views[2]), 1);
    EXPECT_EQ(batch->atlasIndexOf(views[0]), -1);
    EXPECT_EQ(views[0]->getBatchView(), nullptr);
    EXPECT_EQ(batch->getImageAtlas()->getTotalQuads(), 29u);

    // A subview with a negative z order goes before its parent in the atlas.
    CABatchView* ordered = keep(CABatchView::create(image, 0), nullptr);
    CAImageView* parent = CAImageView::createWithImage(image);
    CAImageView* below = CAImageView::createWithImage(image);
    CAImageView* above = CAImageView::createWithImage(image);
    parent->insertSubview(below, -1);
    parent->insertSubview(above, 0);
    ordered->addSubview(parent);
    ordered->reorderBatch();
    EXPECT_LT(ordered->atlasIndexOf(below), ordered->atlasIndexOf(parent));
    EXPECT_GT(ordered->atlasIndexOf(above), ordered->atlasIndexOf(parent));

    // A straight-alpha image switches the blend function.
    CABatchView* plain = keep(CABatchView::create(image, 0), nullptr);
    EXPECT_EQ(plain->getBlendFunc().src, static_cast<GLenum>(GL_ONE));
    CAImage* straight = new CAImage();
    const ImageFixtures::Bytes gif = ImageFixtures::gif(1, 1, {0, 0, 0, 9, 9, 9}, {[] {
                                                              ImageFixtures::GifFrame g;
                                                              g.width = g.height = 1;
                                                              g.indices = {1};
                                                              return g;
                                                          }()});
    ASSERT_TRUE(straight->initWithImageData(gif.data(), gif.size()));
    plain->setImage(straight);
    straight->release();
    EXPECT_EQ(plain->getBlendFunc().src, static_cast<GLenum>(GL_SRC_ALPHA));

    // The batch draws its quads where the views are.
    CACapturedFrame f = frame();
    EXPECT_TRUE(TestKit::colorNear(f, 14, 204, kRed));
    EXPECT_TRUE(TestKit::colorNear(f, 294, 204, kRed));
    EXPECT_TRUE(TestKit::colorNear(f, 4, 204, kWhite)); // the removed view
    EXPECT_TRUE(TestKit::colorNear(f, 18, 204, kWhite)); // the gap
    // A batch without quads draws nothing and fails nothing.
    CABatchView* emptyBatch = keep(CABatchView::create(image, 0));
    emptyBatch->setFrame(DRect(0, 400, 10, 10));
    frame();
}

// Views added below a batched view after it joined the batch are drawn by the
// batch; views taken out of it leave the batch and are let go.
TEST_F(ImageViewTest, BatchFollowsViewsAddedAndRemovedBelowItsSubviews)
{
    CAImage* image = paintedImage(4, 4, [](unsigned, unsigned) { return kRed; });
    CABatchView* batch = keep(CABatchView::create(image, 0));
    batch->setFrame(DRect(0, 300, 200, 100));
    CAImageView* parent = CAImageView::createWithImage(image);
    parent->setFrame(DRect(0, 0, 20, 20));
    batch->addSubview(parent);
    CAImageView* child = CAImageView::createWithImage(image);
    child->setFrame(DRect(50, 0, 20, 20));
    child->retain();
    parent->addSubview(child);

    CACapturedFrame f = frame();
    EXPECT_TRUE(TestKit::colorNear(f, 10, 310, kRed));
    EXPECT_TRUE(TestKit::colorNear(f, 60, 310, kRed));
    EXPECT_EQ(child->getBatchView(), batch);
    EXPECT_EQ(batch->getImageAtlas()->getTotalQuads(), 2u);

    child->removeFromSuperview();
    CACapturedFrame g = frame();
    EXPECT_TRUE(TestKit::colorNear(g, 10, 310, kRed));
    EXPECT_TRUE(TestKit::colorNear(g, 60, 310, kWhite));
    EXPECT_EQ(child->getBatchView(), nullptr);
    EXPECT_EQ(batch->atlasIndexOf(child), -1);
    EXPECT_EQ(batch->getImageAtlas()->getTotalQuads(), 1u);
    EXPECT_EQ(child->retainCount(), 1u);
    child->release();
}

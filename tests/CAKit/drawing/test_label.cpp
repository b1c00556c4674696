// Labels on the headless application: lazy rendering, the text area in the
// bounds, alignment and line limits, colour, the copy seam, and the pixels
// of Chinese text and an emoji inside nested, scrolled and clipped views.

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/drawing/CAEvent.h"
#include "CAKit/drawing/CAFTFontCache.h"
#include "CAKit/drawing/CAGL.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CATouch.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/support/CADevice.h"
#include "tests/support/TestKit.h"
#include "tests/support/TestKitApp.h"
#include "tests/support/TestKitWindowTest.h"

using namespace CAKit;

namespace {

// The bundle with the fonts: ZJ_BUNDLE_DIR from the test environment, else
// resources/ of the source tree this file belongs to.
const bool kBundleDirSet = [] {
    std::string root = __FILE__;
    root = root.substr(0, root.rfind("/tests/"));
    ::setenv("ZJ_BUNDLE_DIR", (root + "/resources").c_str(), 0);
    return true;
}();

const CAColorRGBA8 kWhite{255, 255, 255, 255};
const CAColorRGBA8 kGreen{0, 255, 0, 255};

int fontHeight(int size)
{
    return CAFTFontCache::getInstance()->getFontHeight("", size);
}

int lineStep(int size)
{
    return fontHeight(size) + fontHeight(size) / 4;
}

class LabelTest : public TestKit::WindowTest
{
protected:
    void SetUp() override
    {
        TestKit::WindowTest::SetUp();
        if (HasFatalFailure())
        {
            return;
        }
        ASSERT_GT(fontHeight(24), 0) << "the default font is not in place";
    }
    void TearDown() override
    {
        CALabel::setCopyMenuPresenter(nullptr);
        TestKit::WindowTest::TearDown();
    }

    CALabel* label(const DRect& frame, CAView* parent = nullptr)
    {
        return keep(CALabel::createWithFrame(frame), parent);
    }
    CAView* box(const DRect& frame, const CAColorRGBA8& color, CAView* parent)
    {
        return keep(CAView::createWithFrameAndColor(frame, color), parent);
    }
};

TEST_F(LabelTest, RendersLazilyOncePerBatchOfChanges)
{
    CALabel* l = label(DRect(10, 10, 300, 60));
    // Setting the frame sizes the label, which marks it; an empty text
    // renders no image.
    EXPECT_TRUE(l->isUpdatePending());
    app.window()->addSubview(l);
    EXPECT_FALSE(l->isUpdatePending());
    EXPECT_EQ(nullptr, l->getImage());
    const unsigned long empty = l->getRenderCount();

    // Without text the text-only setters mark nothing.
    l->setFontSize(30);
    l->setTextAlignment(CATextAlignmentCenter);
    EXPECT_FALSE(l->isUpdatePending());

    l->setText("abc");
    l->setText("abc");
    EXPECT_TRUE(l->isUpdatePending());
    EXPECT_EQ(empty, l->getRenderCount());
    app.tick();
    EXPECT_FALSE(l->isUpdatePending());
    EXPECT_EQ(empty + 1, l->getRenderCount());
    ASSERT_NE(nullptr, l->getImage());
    // The size set while the text was empty is the one rendered.
    EXPECT_EQ(static_cast<unsigned int>(lineStep(30) * (60 / fontHeight(30))), l->getImage()->getPixelsHigh());

    // The same text again changes nothing.
    l->setText("abc");
    EXPECT_FALSE(l->isUpdatePending());
    // Several changes in one frame cost one rendering at the next draw.
    l->setBold(true);
    l->setItalics(true);
    l->setUnderLine(true);
    l->setLineSpacing(4);
    l->setLineSpacing(4);
    EXPECT_TRUE(l->isUpdatePending());
    EXPECT_EQ(empty + 1, l->getRenderCount());
    app.tick();
    EXPECT_EQ(empty + 2, l->getRenderCount());
    app.tick(3);
    EXPECT_EQ(empty + 2, l->getRenderCount());

    // Invalid UTF-8 draws nothing but breaks nothing.
    l->setText("\xC3\x28");
    app.tick();
    ASSERT_NE(nullptr, l->getImage());
    EXPECT_EQ(empty + 3, l->getRenderCount());

    // Clearing the text clears what is shown.
    l->setText("");
    app.tick();
    EXPECT_EQ(nullptr, l->getImage());
}

TEST_F(LabelTest, TextAreaFollowsBoundsLineLimitAndAlignment)
{
    const int h = fontHeight(24);
    const int step = lineStep(24);

    // As many lines as whole font heights fit the bounds.
    CALabel* l = label(DRect(0, 0, 100, 60), app.window());
    l->setText("text");
    app.tick();
    const int fitting = 60 / h;
    ASSERT_GT(fitting, 0);
    EXPECT_FLOAT_EQ(100.0f, l->getLabelSize().width);
    EXPECT_FLOAT_EQ(static_cast<float>(step * fitting), l->getLabelSize().height);
    EXPECT_FLOAT_EQ(0.0f, l->getVerticalOffset());
    l->setLineSpacing(5);
    app.tick();
    EXPECT_FLOAT_EQ(static_cast<float>((step + 5) * fitting), l->getLabelSize().height);

    // A line limit below what the bounds hold: one line, ending in "...".
    CALabel* one = label(DRect(0, 100, 120, 3 * h + 1), app.window());
    one->setWordWrap(true);
    one->setNumberOfLine(1);
    one->setText("many words that do not fit in one line");
    app.tick();
    EXPECT_FLOAT_EQ(static_cast<float>(step), one->getLabelSize().height);
    CAFreeTypeFont* font = CAFTFontCache::getInstance()->getFont("", 24);
    ASSERT_EQ(1, font->getLineCount());
    const std::u32string line = font->getLineText(0);
    ASSERT_GE(line.size(), 3u);
    EXPECT_EQ(U"...", line.substr(line.size() - 3));
    ASSERT_NE(nullptr, one->getImage());
    EXPECT_FLOAT_EQ(static_cast<float>(step), one->getImageRect().size.height);
    EXPECT_LE(one->getImageRect().size.width, 120.0f);

    // Vertical alignment places the text area in the bounds.
    struct Case {
        CAVerticalTextAlignment alignment;
        float offset;
    };
    const float area = static_cast<float>(step * (100 / h));
    const Case cases[] = {
        {CAVerticalTextAlignmentTop, 0.0f},
        {CAVerticalTextAlignmentCenter, (100.0f - area) * 0.5f},
        {CAVerticalTextAlignmentBottom, 100.0f - area},
    };
    CALabel* aligned = label(DRect(200, 0, 200, 100), app.window());
    aligned->setText("x");
    for (const Case& c : cases)
    {
        aligned->setVerticalTextAlignment(c.alignment);
        app.tick();
        EXPECT_FLOAT_EQ(c.offset, aligned->getVerticalOffset()) << c.alignment;
        // The quad hangs the text area from the top less the offset (y up).
        EXPECT_FLOAT_EQ(100.0f - c.offset, aligned->getQuad().tl.vertices.y);
        EXPECT_FLOAT_EQ(100.0f - c.offset - area, aligned->getQuad().bl.vertices.y);
    }

    // Bounds lower than one font height: the text area is the bounds.
    CALabel* low = label(DRect(0, 300, 200, 10), app.window());
    low->setFontSize(40);
    low->setText("low");
    app.tick();
    // The frame was raised to the font size of the time (24), which is
    // lower than one line of size 40: the text area is the bounds.
    ASSERT_GT(fontHeight(40), 24);
    EXPECT_FLOAT_EQ(24.0f, low->getLabelSize().height);
    EXPECT_FLOAT_EQ(200.0f, low->getLabelSize().width);
    // Each side of the content size is at least the font size.
    low->setFontSize(24);
    low->setContentSize(DExtent(5, 5));
    EXPECT_FLOAT_EQ(24.0f, low->getContentSize().width);
    EXPECT_FLOAT_EQ(24.0f, low->getContentSize().height);
}

// Settings far out of range render without overflow: the text area and
// the image stay within what can be drawn.
TEST_F(LabelTest, AbsurdSettingsRenderSafely)
{
    struct Case {
        int fontSize;
        int lineSpacing;
        unsigned int lines;
    };
    const Case cases[] = {
        {24, INT_MAX, 0},  {24, INT_MIN, 0}, {24, INT_MAX / 2, 3}, {0, 0, 0},
        {-8, 0, 0},        {24, 0, UINT_MAX}, {-8, INT_MAX, UINT_MAX},
    };
    const int maxSide = CAImage::getMaxTextureSize();
    for (const Case& c : cases)
    {
        CALabel* l = label(DRect(0, 0, 200, 120), app.window());
        l->setFontSize(c.fontSize);
        l->setLineSpacing(c.lineSpacing);
        l->setNumberOfLine(c.lines);
        l->setWordWrap(true);
        l->setText("多行 文本 \xF0\x9F\x98\x80 many words here");
        app.tick();
        EXPECT_FALSE(l->isUpdatePending());
        if (CAImage* image = l->getImage())
        {
            EXPECT_LE(image->getPixelsWide(), static_cast<unsigned int>(maxSide)) << c.fontSize << " " << c.lineSpacing;
            EXPECT_LE(image->getPixelsHigh(), static_cast<unsigned int>(maxSide)) << c.fontSize << " " << c.lineSpacing;
        }
        l->removeFromSuperview();
    }
}

TEST_F(LabelTest, ColourIsTheTextColourAndNeverTintsTheViewTwice)
{
    const CAColorRGBA8 navy{0, 0, 160, 255};
    // The colour comes before the text: the fault this guards against drew
    // the text in the colour times itself.
    CALabel* l = label(DRect(20, 20, 300, 80));
    l->setFontSize(48);
    l->setColor(navy);
    EXPECT_EQ(navy, l->getColor());
    l->setText("中中");
    app.window()->addSubview(l);
    app.tick();
    EXPECT_EQ(navy, l->getColor());
    EXPECT_EQ(kWhite, l->getDisplayedColor());

    CACapturedFrame f = frame();
    // The darkest ink pixel is the text colour itself.
    int darkestBlue = 255;
    bool sawNavy = false;
    for (int y = 20; y < 100; ++y)
    {
        for (int x = 20; x < 320; ++x)
        {
            const CAColorRGBA8 p = f.pixelAt(x, y);
            if (p.r < 40 && p.g < 40)
            {
                darkestBlue = std::min<int>(darkestBlue, p.b);
                sawNavy = sawNavy || (p.r < 8 && p.g < 8 && p.b > 150 && p.b < 170);
            }
        }
    }
    EXPECT_TRUE(sawNavy) << "darkest blue ink " << darkestBlue;
    EXPECT_GT(darkestBlue, 140);

    // Alpha of the colour is the view's alpha; with text it re-renders at once.
    l->setColor(CAColorRGBA8{0, 0, 160, 128});
    EXPECT_NEAR(128.0f / 255.0f, l->getAlpha(), 1e-6);
    EXPECT_EQ(kWhite, l->getDisplayedColor());
    EXPECT_FALSE(l->isUpdatePending());
}

// At one pixel a unit the text image lies on the framebuffer texel for
// pixel: every drawn pixel is the image's pixel over the window's white,
// neither moved nor blended with its neighbours, wherever the label sits.
TEST_F(LabelTest, DrawnPixelsAreTheTextImagesPixels)
{
    ASSERT_FLOAT_EQ(app.pixelsPerUnit(), 1.0f);
    const DPoint places[] = {DPoint(37, 411), DPoint(300, 1000), DPoint(0, 0)};
    for (const DPoint& at : places)
    {
        SCOPED_TRACE(::testing::Message() << "label at " << at.x << ", " << at.y);
        CALabel* l = label(DRect(at.x, at.y, 340, 80), app.window());
        l->setFontSize(36);
        l->setColor(CAColorRGBA8{20, 60, 200, 255});
        l->setText("母婴 Shop 123 ¥9.9");
        const CACapturedFrame f = frame();
        CAImage* image = l->getImage();
        ASSERT_NE(image, nullptr);
        ASSERT_NE(image->getData(), nullptr);
        ASSERT_EQ(image->getPixelFormat(), CAImagePixelFormat_RGBA8888);
        const int w = static_cast<int>(std::min(340u, image->getPixelsWide()));
        const int h = static_cast<int>(std::min(80u, image->getPixelsHigh()));
        const unsigned char* data = image->getData();
        int inked = 0;
        int wrong = 0;
        std::string first;
        for (int y = 0; y < h; ++y)
        {
            for (int x = 0; x < w; ++x)
            {
                const unsigned char* texel = data + (static_cast<std::size_t>(y) * image->getPixelsWide() + x) * 4;
                const int a = texel[3];
                inked += a > 0 ? 1 : 0;
                const CAColorRGBA8 got = f.pixelAt(static_cast<int>(at.x) + x, static_cast<int>(at.y) + y);
                const int gotChannels[3] = {got.r, got.g, got.b};
                for (int i = 0; i < 3; ++i)
                {
                    const int ink = image->hasPremultipliedAlpha() ? texel[i] : texel[i] * a / 255;
                    const int want = ink + 255 * (255 - a) / 255;
                    if (std::abs(gotChannels[i] - want) > 2)
                    {
                        if (wrong++ == 0)
                        {
                            first = "pixel " + std::to_string(x) + ", " + std::to_string(y) + " channel " +
                                    std::to_string(i) + ": " + std::to_string(gotChannels[i]) + " for " +
                                    std::to_string(want);
                        }
                        break;
                    }
                }
            }
        }
        EXPECT_GT(inked, 500) << "no text in the image";
        EXPECT_EQ(wrong, 0) << "first: " << first;
        l->removeFromSuperview();
    }
}

TEST_F(LabelTest, ChineseTextAndEmojiInkInsideClippedScrolledViews)
{
    const int size = 40;
    const CAColorRGBA8 red{255, 0, 0, 255};
    // A clipping container, a "scrolled" content view moved up and left
    // inside it, and the label inside that: window x = 40 - 100 + 120 = 60,
    // y = 300 - 20 + 40 = 320.
    CAView* clip = box(DRect(40, 300, 400, 200), kWhite, app.window());
    clip->setDisplayOutsideBounds(false);
    CAView* content = box(DRect(-100, -20, 800, 400), kWhite, clip);
    CALabel* l = label(DRect(120, 40, 360, 80), content);
    l->setFontSize(size);
    l->setColor(red);
    l->setText("x");
    // A second label running past the clip's right edge (x 440).
    CALabel* past = label(DRect(480, 140, 300, 60), content);
    past->setFontSize(size);
    past->setText("中中中中中中");
    CAView* after = box(DRect(300, 150, 40, 30), kGreen, content);
    frame();

    // The text changes while drawn: it renders inside the clipped visit.
    const char* text = "中文\xF0\x9F\x98\x80";
    l->setText(text);
    CACapturedFrame f = frame();
    ASSERT_NE(nullptr, l->getImage());

    const int step = lineStep(size);
    const int ascender = CAFTFontCache::getInstance()->getFont("", size)->getFace()->size->metrics.ascender >> 6;
    const int cjkWidth = CAFTFontCache::getInstance()->getStringWidth("", size, "中文");
    auto inkIn = [&](int x0, int y0, int x1, int y1, bool (*pred)(const CAColorRGBA8&)) {
        int count = 0;
        for (int y = y0; y < y1; ++y)
        {
            for (int x = x0; x < x1; ++x)
            {
                count += pred(f.pixelAt(x, y)) ? 1 : 0;
            }
        }
        return count;
    };
    auto isRed = [](const CAColorRGBA8& p) { return p.r > 200 && p.g < 60 && p.b < 60; };
    auto isYellow = [](const CAColorRGBA8& p) { return p.r > 200 && p.g > 150 && p.b < 120; };

    // Each Chinese character leaves red ink in its own cell.
    const int x0 = 60;
    const int y0 = 320;
    EXPECT_GT(inkIn(x0, y0, x0 + cjkWidth / 2, y0 + step, isRed), 40);
    EXPECT_GT(inkIn(x0 + cjkWidth / 2, y0, x0 + cjkWidth, y0 + step, isRed), 40);
    // The emoji is a yellow face of the font size standing on the baseline.
    const int emojiTop = y0 + ascender + step / 12 - size;
    EXPECT_GT(inkIn(x0 + cjkWidth, emojiTop, x0 + cjkWidth + size, emojiTop + size, isYellow), size * size / 4);
    EXPECT_EQ(0, inkIn(x0 + cjkWidth, emojiTop, x0 + cjkWidth + size, emojiTop + size, isRed));
    // Nothing of the label lands above or left of its frame.
    EXPECT_EQ(0, inkIn(x0 - 20, y0 - 20, x0 + 300, y0, isRed));

    // The sibling drawn after the label is where it belongs.
    EXPECT_TRUE(TestKit::colorNear(f, 40 - 100 + 320, 300 - 20 + 165, kGreen));
    // The clip still holds: the second label's ink stops at x = 440.
    const int pastY = 300 - 20 + 140;
    EXPECT_GT(inkIn(380, pastY, 440, pastY + step, [](const CAColorRGBA8& p) { return p.r < 100; }), 20);
    EXPECT_EQ(0, inkIn(441, pastY - 10, 640, pastY + step + 10,
                       [](const CAColorRGBA8& p) { return !(p.r > 250 && p.g > 250 && p.b > 250); }));
    (void)after;
}

TEST_F(LabelTest, LongPressShowsTheCopyMenuOnlyWhenEnabled)
{
    CALabel* l = label(DRect(0, 0, 200, 40), app.window());
    l->setText("复制我");
    int shown = 0;
    CALabel::setCopyMenuPresenter([&](CALabel* which) {
        EXPECT_EQ(l, which);
        ++shown;
    });
    CATouch* touch = new CATouch();
    CAEvent* event = new CAEvent(kCAEventTouch);
    touch->updatePoint(0, 10, 10);

    EXPECT_TRUE(l->touchBegan(touch, event));
    app.tick(70);
    EXPECT_EQ(0, shown);
    l->touchEnded(touch, event);

    l->setEnableCopy(true);
    EXPECT_FALSE(l->isUpdatePending());
    EXPECT_TRUE(l->touchBegan(touch, event));
    app.tick(70);
    EXPECT_EQ(1, shown);
    l->touchEnded(touch, event);

    l->ccCopyToClipboard();
    EXPECT_EQ("复制我", getClipboardText());
    touch->release();
    event->release();
}

} // namespace

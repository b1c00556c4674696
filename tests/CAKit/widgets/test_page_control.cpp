// The page control: where its dots sit, taps on a page's slot, the deferred
// display and the dot styles, through injected touches on the virtual clock.

#include <vector>

#include <gtest/gtest.h>

#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/widgets/CAPageControl.h"
#include "tests/CAKit/widgets/test_controls_support.h"
#include "tests/support/TestKit.h"
#include "tests/support/TestKitApp.h"
#include "tests/support/TestKitViews.h"

using namespace CAKit;
using CAKit::TestKit::ControlEventLog;
using CAKit::TestKit::HeadlessApp;

namespace {

// Colours the tests check against: kGrey and kWhite are the tints currentDots expects on plain and
// current dots, kRed is set as the current tint in the drawing test, and kBackground fills a strip
// behind the control so that a pixel beside a dot can be told apart from a dot.
const CAColorRGBA8 kRed = {220, 30, 30, 255};
const CAColorRGBA8 kGrey = {127, 127, 127, 255};
const CAColorRGBA8 kWhite = {255, 255, 255, 255};
const CAColorRGBA8 kBackground = {20, 120, 20, 255};

// Every byte is 255, so each RGBA8888 pixel is opaque white; the buffer holds side * side * 4
// bytes, e.g. 256 for a side of 8.
CAImage* whiteImage(unsigned int side)
{
    std::vector<unsigned char> pixels(static_cast<size_t>(side) * side * 4, 255);
    return CAImage::createWithRawData(pixels.data(), CAImagePixelFormat_RGBA8888, side, side);
}

// The two indicator images have different sides (8 and 16), so a dot's image alone tells which
// look it was given; each test starts a headless app and a fresh event log.
class PageControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.start());
        log = new ControlEventLog();
        pageImage = whiteImage(8);
        // Each retain here pairs with a release in TearDown, so both images outlive every control
        // a test makes.
        pageImage->retain();
        currentImage = whiteImage(16);
        currentImage->retain();
    }
    void TearDown() override
    {
        // The app is finished before the images and the log are released.
        app.finish();
        pageImage->release();
        currentImage->release();
        log->release();
    }

    // A control of the given size centred on the window's centre, with
    // images of its own (the built-in ones may not be drawn yet).
    CAPageControl* make(float w, float h, int pages, int current = 0)
    {
        CAPageControl* control = CAPageControl::createWithCenter(DRect(320, 568, w, h));
        control->setPageIndicatorImage(pageImage);
        control->setCurrentPageIndicatorImage(currentImage);
        // Pages are set before the current page, so the current index is applied to a control that
        // already has its count.
        control->setNumberOfPages(pages);
        control->setCurrentPage(current);
        // The log records every event the control sends, which the tap tests read back as joined
        // text.
        log->listenTo(control);
        return control;
    }

    // The window point at the centre of page i's slot.
    DPoint slotCentre(CAPageControl* control, int i)
    {
        const DRect frame = control->getFrame();
        const int n = control->getNumberOfPages();
        // Each slot is frame width / n wide, and the centre of slot i lies (i + 0.5) slots in; for
        // 400 wide with 4 pages, slot 2's centre is origin.x + 250, at the frame's mid height.
        return DPoint(frame.origin.x + (i + 0.5f) * frame.size.width / n, frame.origin.y + frame.size.height / 2);
    }

    // Which dots show the current page's look.
    std::vector<int> currentDots(CAPageControl* control)
    {
        std::vector<int> result;
        // Every dot must have one of the two looks: a dot with the current image and white tint is
        // collected, and any other dot must have the page image and grey, so a dot with a mixed
        // look fails here. The result lists indices, e.g. {2} after slot 2 is tapped.
        for (unsigned long i = 0; i < control->getDots().size(); ++i)
        {
            CAImageView* dot = control->getDots().at(i);
            if (dot->getImage() == currentImage && dot->getColor() == kWhite)
            {
                result.push_back(static_cast<int>(i));
            }
            else
            {
                EXPECT_EQ(dot->getImage(), pageImage) << i;
                EXPECT_EQ(dot->getColor(), kGrey) << i;
            }
        }
        return result;
    }

    HeadlessApp app;
    ControlEventLog* log = nullptr;
    CAImage* pageImage = nullptr;
    CAImage* currentImage = nullptr;
};

TEST_F(PageControlTest, DotsAreSpreadEvenlyWhenTheControlEnters)
{
    struct Case {
        float w, h;
        int pages, current;
    };
    // Zero and negative page counts are included; both are expected to yield no dots.
    const Case cases[] = {{400, 40, 4, 0}, {300, 30, 3, 2}, {100, 50, 1, 0}, {200, 40, 0, 0}, {200, 40, -2, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pages);
        CAPageControl* control = make(c.w, c.h, c.pages, c.current);
        // Before the control enters a window it has no dots and no image of its own; the dots
        // appear only on addSubview.
        EXPECT_TRUE(control->getDots().empty());
        EXPECT_EQ(control->getImage(), nullptr);
        app.window()->addSubview(control);
        // A negative count is treated as zero pages.
        const int n = c.pages > 0 ? c.pages : 0;
        ASSERT_EQ(control->getDots().size(), static_cast<unsigned long>(n));
        for (int i = 0; i < n; ++i)
        {
            CAImageView* dot = control->getDots().at(i);
            EXPECT_EQ(dot->getSuperview(), control);
            // Dots are 14 x 14 and centred in their slots in the control's own coordinates; for
            // 300 wide with 3 pages the centres are at x 50, 150, 250 and y 15.
            EXPECT_EQ(dot->getFrame().size, DExtent(14, 14));
            EXPECT_NEAR(dot->getCenterOrigin().x, (i + 0.5f) * c.w / n, 0.01f) << i;
            EXPECT_NEAR(dot->getCenterOrigin().y, c.h / 2, 0.01f) << i;
        }
        EXPECT_EQ(currentDots(control), n > 0 ? std::vector<int>{c.current} : std::vector<int>{});
        // Entering again with as many dots as pages keeps them (known by
        // their ids: dots made again may take the freed ones' addresses).
        const std::vector<unsigned int> before = TestKit::objectIds(control->getDots());
        control->removeFromSuperview();
        app.window()->addSubview(control);
        EXPECT_EQ(TestKit::objectIds(control->getDots()), before);
        control->removeFromSuperview();
    }
}

TEST_F(PageControlTest, ATapOnAnotherPagesSlotMakesItCurrent)
{
    CAPageControl* control = make(400, 40, 4);
    app.window()->addSubview(control);

    // With 400 units over 4 pages, each slot is 100 wide, so this taps the middle of slot 2.
    TestKit::tapAt(app, slotCentre(control, 2));
    EXPECT_EQ(control->getCurrentPage(), 2);
    EXPECT_EQ(currentDots(control), std::vector<int>{2});
    // One tap gives exactly one ValueChanged event.
    EXPECT_EQ(log->joined(), "ValueChanged(0,0)");
    EXPECT_EQ(log->lastSender, control);

    // The current page's slot, and a slot's far edge, change nothing more.
    TestKit::tapAt(app, slotCentre(control, 2));
    // Origin + 299 is still inside slot 2 (200 to 300), the current page, so no event is sent;
    // origin + 301 falls in slot 3.
    TestKit::tapAt(app, DPoint(control->getFrame().origin.x + 299, 568));
    EXPECT_EQ(log->joined(), "ValueChanged(0,0)");
    TestKit::tapAt(app, DPoint(control->getFrame().origin.x + 301, 568));
    EXPECT_EQ(control->getCurrentPage(), 3);
    // Only two events in total: the first tap and the tap on slot 3.
    EXPECT_EQ(log->rec.count("ValueChanged(0,0)"), 2);

    // Without pages there is nothing to tap.
    control->removeFromSuperview();
    CAPageControl* empty = make(400, 40, 0);
    app.window()->addSubview(empty);
    log->rec.clear();
    // The tap lands on the centre of a control with no pages: no event, and the current page stays
    // 0.
    TestKit::tapAt(app, DPoint(320, 568));
    EXPECT_EQ(log->joined(), "");
    EXPECT_EQ(empty->getCurrentPage(), 0);
}

TEST_F(PageControlTest, TheDisplayFollowsOnlyWhenAsked)
{
    CAPageControl* control = make(400, 40, 4);
    app.window()->addSubview(control);

    // setCurrentPage alone shows nothing.
    control->setCurrentPage(1);
    // The current page has changed, yet the dots still show page 0 until updateCurrentPageDisplay
    // is called.
    EXPECT_EQ(currentDots(control), std::vector<int>{0});
    control->updateCurrentPageDisplay();
    EXPECT_EQ(currentDots(control), std::vector<int>{1});

    // Deferred: the tap reports the page, the dots wait.
    control->setDefersCurrentPageDisplay(true);
    TestKit::tapAt(app, slotCentre(control, 3));
    EXPECT_EQ(log->joined(), "ValueChanged(0,0)");
    EXPECT_EQ(control->getCurrentPage(), 3);
    EXPECT_EQ(currentDots(control), std::vector<int>{1});
    control->updateCurrentPageDisplay();
    EXPECT_EQ(currentDots(control), std::vector<int>{3});

    // More pages on screen: the existing dots only, until the next entry.
    control->setNumberOfPages(5);
    control->setCurrentPage(2);
    control->updateCurrentPageDisplay();
    EXPECT_EQ(control->getDots().size(), 4u);
    EXPECT_EQ(currentDots(control), std::vector<int>{2});
    // The test's own hold keeps the control alive while it is out of the window, until it is added
    // back.
    control->retain();
    control->removeFromSuperview();
    app.window()->addSubview(control);
    control->release();
    // Re-entry rebuilds to 5 dots with no old ones left behind as subviews; dot 4 is centred at
    // 4.5 * 400 / 5 = 360.
    EXPECT_EQ(control->getDots().size(), 5u);
    EXPECT_EQ(control->getSubviewsCount(), 5u);
    EXPECT_NEAR(control->getDots().at(4)->getCenterOrigin().x, 360.0f, 0.01f);
    // The current page survives the rebuild.
    EXPECT_EQ(currentDots(control), std::vector<int>{2});
}

TEST_F(PageControlTest, DotsAreDrawnInTheirTints)
{
    CAPageControl* control = make(400, 40, 4, 1);
    // Images 14 wide fill the 14 x 14 dots, so the pixel at a dot's centre shows that dot's tint.
    control->setPageIndicatorImage(whiteImage(14));
    control->setCurrentPageIndicatorImage(whiteImage(14));
    control->setCurrentPageIndicatorTintColor(kRed);
    // The strip covers y 500 to 640, which includes the control's 40-unit band around y 568.
    app.window()->addSubview(CAView::createWithFrameAndColor(DRect(0, 500, 640, 140), kBackground));
    app.window()->addSubview(control);
    // One tick so that a frame is drawn before it is captured.
    app.tick();
    CACapturedFrame frame;
    ASSERT_TRUE(app.capture(frame));
    // Page 1 is current and tinted red; the others keep the grey tint.
    const CAColorRGBA8 expected[] = {kGrey, kRed, kGrey, kGrey};
    for (int i = 0; i < 4; ++i)
    {
        const DPoint c = slotCentre(control, i);
        // toPixelX and toPixelY convert window units to positions in the captured frame.
        EXPECT_TRUE(TestKit::colorNear(frame, app.toPixelX(c.x), app.toPixelY(c.y), expected[i])) << i;
        // The dots are 14 wide: 10 units beside one is the background.
        EXPECT_TRUE(TestKit::colorNear(frame, app.toPixelX(c.x + 10), app.toPixelY(c.y), kBackground)) << i;
    }
}

TEST_F(PageControlTest, StylesBringTheirImagesAtTheNextUpdate)
{
    const char* const names[3][2] = {
        {"source_material/page_n.png", "source_material/page_h.png"},
        {"source_material/page_round_n.png", "source_material/page_round_h.png"},
        {"source_material/page_rect_n.png", "source_material/page_rect_h.png"},
    };
    // Every style image must load first; if one were missing, the comparisons below would match
    // nullptr against nullptr and pass.
    for (const auto& style : names)
    {
        for (const char* name : style)
        {
            ASSERT_NE(CAImage::create(name), nullptr) << name;
        }
    }
    CAPageControl* control = CAPageControl::createWithCenter(DRect(320, 568, 300, 40));
    // A new control starts in style 0 with that style's two images.
    EXPECT_EQ(control->getStyle(), 0);
    EXPECT_EQ(control->getPageIndicatorImage(), CAImage::create("source_material/page_n.png"));
    EXPECT_EQ(control->getCurrentPageIndicatorImage(), CAImage::create("source_material/page_h.png"));
    control->setNumberOfPages(3);
    app.window()->addSubview(control);
    // Dot 0 is current, so it shows the current-page image.
    EXPECT_EQ(control->getDots().at(0)->getImage(), CAImage::create("source_material/page_h.png"));

    // previous tracks the style whose images the dots still show.
    int previous = 0;
    for (int style : {1, 2, 0})
    {
        SCOPED_TRACE(style);
        // setStyle replaces both indicator images at once, while the dots keep the previous
        // style's image until updateCurrentPageDisplay.
        control->setStyle(style);
        EXPECT_EQ(control->getPageIndicatorImage(), CAImage::create(names[style][0]));
        EXPECT_EQ(control->getCurrentPageIndicatorImage(), CAImage::create(names[style][1]));
        // Shown only after an update.
        EXPECT_EQ(control->getDots().at(1)->getImage(), CAImage::create(names[previous][0]));
        // The loop ends on style 0, so the check after it compares against style 0's image.
        previous = style;
        control->updateCurrentPageDisplay();
        EXPECT_EQ(control->getDots().at(0)->getImage(), CAImage::create(names[style][1]));
        EXPECT_EQ(control->getDots().at(1)->getImage(), CAImage::create(names[style][0]));
    }
    // A style outside the three leaves the images.
    control->setStyle(7);
    EXPECT_EQ(control->getPageIndicatorImage(), CAImage::create(names[0][0]));
}

} // namespace

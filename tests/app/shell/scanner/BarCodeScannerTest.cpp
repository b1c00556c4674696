// The scanner page over the headless window: a QR code under the centred
// 360-point square is delivered once, after the page has gone; codes
// elsewhere, other symbologies and empty codes are not; cancel; the scan
// line's sweep inside the frame picture; the camera picture on screen; the
// window host's picture.

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/widgets/CAButton.h"
#include "app/shell/scanner/ZJBarCodeScanViewController.h"
#include "app/shell/scanner/ZJBarCodeViewController.h"
#include "app/shell/scanner/ZJScanCamera.h"
#include "tests/support/TestKit.h"
#include "tests/support/TestKitApp.h"
#include "tests/support/TestKitScanner.h"
#include "tests/support/TestKitViews.h"

using namespace CAKit;
using namespace CAKit::TestKit;

namespace {

const float kUnits = ZJBarCodeViewController::kUnitsPerPoint;

class BarCodeScannerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        unsetenv(ZJScanCamera::kPictureSetting);
    }

    void TearDown() override
    {
        unsetenv(ZJScanCamera::kPictureSetting);
        app.finish();
        EXPECT_FALSE(ZJScanCamera::getInstance()->hasRunningSession());
    }

    // pixels: one pixel a unit, for tests that read the screen; else half
    // as many each way (quicker frames).
    void start(float heightPoints = 568.0f, bool pixels = false)
    {
        AppOptions options;
        options.heightUnits = heightPoints * kUnits;
        options.scale = pixels ? 2.0f : 1.0f;
        ASSERT_TRUE(app.start(options));
    }

    // The page on screen, its window rectangle in points and the square
    // whose codes are read, in window units.
    DRect squareInWindow()
    {
        const DExtent size = app.window()->getBounds().size;
        const float side = ZJBarCodeViewController::kScanSquarePoints * kUnits;
        return DRect((size.width - side) / 2, (size.height - side) / 2, side, side);
    }

    bool pageGone() { return app.window()->getModalViewController() == nullptr; }

    // Takes a reference on the shown page and its host, so that the test
    // can see both let go of by everything else.
    void holdPageAndHost(ZJBarCodeViewController* page)
    {
        heldPage = page;
        heldPage->retain();
        heldHost = page->getHost();
        ASSERT_NE(heldHost, nullptr);
        heldHost->retain();
    }

    // After the page has gone: nothing but the test holds page or host.
    void expectPageAndHostReleased()
    {
        ASSERT_NE(heldPage, nullptr);
        app.tick(2); // autorelease pools drained
        EXPECT_EQ(heldPage->retainCount(), 1u);
        EXPECT_EQ(heldHost->retainCount(), 2u); // the test's and the page's
        heldPage->release();
        EXPECT_EQ(heldHost->retainCount(), 1u);
        heldHost->release();
        heldPage = nullptr;
        heldHost = nullptr;
    }

    HeadlessApp app;
    ScanResults results;
    ZJBarCodeViewController* heldPage = nullptr;
    ZJBarCodeScanViewController* heldHost = nullptr;
};

TEST_F(BarCodeScannerTest, CentredCodeIsDeliveredOnceAfterThePageHasGone)
{
    start();
    ZJBarCodeViewController* page = openScanner(app);
    ASSERT_NE(page, nullptr);
    holdPageAndHost(page);
    ASSERT_TRUE(page->getSession()->isRunning());

    const std::string text = "http://shop.example.com/goods.html?id=12&from=扫码";
    const DPoint centre = centerInWindow(app.window());
    // Two frames with the code before the page hears of the first.
    ASSERT_TRUE(feedCodeAt(app, text, centre));
    ASSERT_TRUE(feedCodeAt(app, text, centre));
    EXPECT_TRUE(results.texts.empty()) << "never inside the call that handed the frame over";

    // The page hears of the code from the frame loop: the code stops the
    // camera and the page goes; the text waits for it to be gone.
    ASSERT_TRUE(app.runUntil([&] { return page->isClosing(); }, 5));
    EXPECT_FALSE(page->getSession()->isRunning());
    EXPECT_FALSE(ZJScanCamera::getInstance()->hasRunningSession());
    EXPECT_FALSE(feedCodeAt(app, text, centre));
    EXPECT_FALSE(pageGone());
    EXPECT_TRUE(results.texts.empty());

    ASSERT_TRUE(app.runUntil([&] { return pageGone(); }, 60));
    ASSERT_EQ(results.texts.size(), 1u);
    EXPECT_EQ(results.texts[0], text);
    EXPECT_FALSE(results.pageShownAt[0]) << "delivered before the page had gone";

    // Nothing more arrives, and the scan line has stopped.
    const int num = page->getNum();
    app.tick(30);
    EXPECT_EQ(results.texts.size(), 1u);
    EXPECT_EQ(page->getNum(), num);
    expectPageAndHostReleased();
}

TEST_F(BarCodeScannerTest, OnlyQRCodesUnderTheCentredSquareAreRead)
{
    start();
    const DRect square = squareInWindow();
    const DPoint centre = centerInWindow(app.window());
    // A code is drawn whole on one side of the square's edge or the other
    // (a URL code with its quiet zone is under 200 units across).
    const float clear = 120.0f;
    struct Case
    {
        const char* name;
        DPoint where;
        bool ean; // an EAN-13 bar code instead of a QR code
        bool read;
    };
    const Case cases[] = {
        {"centre", centre, false, true},
        {"inside the top edge", DPoint(centre.x, square.origin.y + clear), false, true},
        {"inside the bottom edge", DPoint(centre.x, square.origin.y + square.size.height - clear), false, true},
        // The square is wider than the page: all of the page's width is in.
        {"at the left of the page", DPoint(clear, centre.y), false, true},
        {"above the square", DPoint(centre.x, square.origin.y - clear), false, false},
        {"below the square", DPoint(centre.x, square.origin.y + square.size.height + clear), false, false},
        {"an EAN-13 bar code in the centre", centre, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        results.texts.clear();
        ZJBarCodeViewController* page = openScanner(app);
        ASSERT_NE(page, nullptr);

        ZJCameraFrame frame = cameraFrame();
        const DPoint at = framePointUnder(frame, page->getPreview(), c.where);
        const std::string text = c.ean ? "6901234567892" : "http://shop.example.com/goods.html?id=7";
        ASSERT_GT(c.ean ? drawEAN13(frame, text, at) : drawQRCode(frame, text, at), 0);
        // The picture itself is readable.
        const std::vector<ReadSymbol> all = readAllCodes(frame);
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0].data, text);

        ASSERT_TRUE(feedCameraFrame(frame));
        app.tick(10);
        if (c.read)
        {
            ASSERT_TRUE(app.runUntil([&] { return pageGone(); }, 60));
            EXPECT_EQ(results.texts, std::vector<std::string>{text});
            continue;
        }
        EXPECT_FALSE(page->isClosing());
        EXPECT_TRUE(results.texts.empty());
        // The camera reads on: a code in the middle still closes the page.
        ASSERT_TRUE(feedCodeAt(app, "next", centre));
        ASSERT_TRUE(app.runUntil([&] { return pageGone(); }, 60));
        EXPECT_EQ(results.texts, std::vector<std::string>{"next"});
    }
}

TEST_F(BarCodeScannerTest, CodeWithoutTextClosesThePageAndDeliversNothing)
{
    start();
    ZJBarCodeViewController* page = openScanner(app);
    ASSERT_NE(page, nullptr);
    holdPageAndHost(page);

    ZJCameraFrame frame = cameraFrame();
    drawQRCode(frame, "", framePointUnder(frame, page->getPreview(), centerInWindow(app.window())));
    const std::vector<ReadSymbol> all = readAllCodes(frame);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].type, "QR-Code");
    EXPECT_EQ(all[0].data, "");

    ASSERT_TRUE(feedCameraFrame(frame));
    ASSERT_TRUE(app.runUntil([&] { return pageGone(); }, 60));
    app.tick(5);
    EXPECT_TRUE(results.texts.empty());
    EXPECT_FALSE(ZJScanCamera::getInstance()->hasRunningSession());
    expectPageAndHostReleased();
}

TEST_F(BarCodeScannerTest, WithoutFramesThePageShowsAndCancelClosesIt)
{
    start(568.0f, true);
    ZJBarCodeViewController* page = openScanner(app);
    ASSERT_NE(page, nullptr);
    holdPageAndHost(page);

    // The page as built, in points (W x H = 320 x 568).
    struct Part
    {
        const char* name;
        CAView* view;
        DRect points;
    };
    const float W = 320, H = 568;
    const float belowFrame = H / 2 + H / 6;
    const Part parts[] = {
        {"title bar", page->getTitleBar(), DRect(0, 20, W, 44)},
        {"frame picture", page->getFramePicture(), DRect(W / 6, H / 3, 2 * W / 3, H / 3)},
        {"hint", page->getHintLabel(), DRect(15, belowFrame + 20, W - 30, 50)},
        {"cancel", page->getCancelButton(), DRect((W - 230) / 2, belowFrame + 110, 230, 40)},
        {"camera picture", page->getPreview(), DRect(0, 0, W, H)},
    };
    for (const Part& p : parts)
    {
        SCOPED_TRACE(p.name);
        ASSERT_NE(p.view, nullptr);
        const DRect r = rectInWindow(p.view);
        EXPECT_NEAR(r.origin.x, p.points.origin.x * kUnits, 0.01);
        EXPECT_NEAR(r.origin.y, p.points.origin.y * kUnits, 0.01);
        EXPECT_NEAR(r.size.width, p.points.size.width * kUnits, 0.01);
        EXPECT_NEAR(r.size.height, p.points.size.height * kUnits, 0.01);
        EXPECT_TRUE(isVisibleInWindow(p.view));
    }
    EXPECT_EQ(page->getTitleLabel()->getText(), "扫一扫");
    EXPECT_EQ(page->getHintLabel()->getText(), "将二维码放入框内，即可自动扫描");
    EXPECT_EQ(page->getCancelButton()->getTitleForState(CAControlStateNormal), "取消");

    // No frame has come: the camera picture is black around the frame
    // picture; the title bar lies light over it.
    app.app()->requestRedraw();
    app.tick();
    CACapturedFrame shot;
    ASSERT_TRUE(app.capture(shot));
    EXPECT_TRUE(colorNear(shot, app.toPixelX(320), app.toPixelY(250), CAColorRGBA8{0, 0, 0, 255}));
    EXPECT_TRUE(colorNear(shot, app.toPixelX(20), app.toPixelY(150), CAColorRGBA8{0, 0, 0, 255}));
    // The title bar: grey 242 at 100/255 over black (the colour alone: the
    // framebuffer's alpha is not what the screen shows).
    const CAColorRGBA8 bar = shot.pixelAt(app.toPixelX(60), app.toPixelY(100));
    for (int channel : {bar.r, bar.g, bar.b})
    {
        EXPECT_NEAR(channel, 242 * 100 / 255, 4);
    }

    ASSERT_TRUE(cancelScanner(app));
    // The camera stops at once; what it shows from now on is not read.
    EXPECT_TRUE(page->isClosing());
    EXPECT_FALSE(ZJScanCamera::getInstance()->hasRunningSession());
    EXPECT_FALSE(feedCodeAt(app, "late", centerInWindow(app.window())));
    ASSERT_TRUE(app.runUntil([&] { return pageGone(); }, 60));
    app.tick(5);
    EXPECT_TRUE(results.texts.empty());
    expectPageAndHostReleased();
}

TEST_F(BarCodeScannerTest, PreviewFillsThePageWithTheFrameAspectKept)
{
    start(568.0f, true);
    ZJBarCodeViewController* page = openScanner(app);
    ASSERT_NE(page, nullptr);

    // A landscape frame on the portrait page: its height fills the page and
    // its middle shows; a dark block marks a known spot.
    ZJCameraFrame frame = cameraFrame(1280, 720, 200);
    const DPoint spot(50, 700);
    const DPoint at = framePointUnder(frame, page->getPreview(), spot);
    EXPECT_NEAR(at.x, 1280 / 2.0 - (320 - 50) * (720 / 1136.0), 0.5);
    EXPECT_NEAR(at.y, 700 * (720 / 1136.0), 0.5);
    for (int y = -20; y < 20; ++y)
    {
        for (int x = -20; x < 20; ++x)
        {
            frame.row(static_cast<int>(at.y) + y)[static_cast<int>(at.x) + x] = 30;
        }
    }
    ASSERT_TRUE(feedCameraFrame(frame));
    app.tick();
    CACapturedFrame shot;
    ASSERT_TRUE(app.capture(shot));
    EXPECT_TRUE(colorNear(shot, app.toPixelX(spot.x), app.toPixelY(spot.y), CAColorRGBA8{30, 30, 30, 255}, 6));
    EXPECT_TRUE(colorNear(shot, app.toPixelX(spot.x + 40), app.toPixelY(spot.y), CAColorRGBA8{200, 200, 200, 255}, 6));
    EXPECT_TRUE(colorNear(shot, app.toPixelX(20), app.toPixelY(150), CAColorRGBA8{200, 200, 200, 255}, 6));
    EXPECT_FALSE(page->isClosing());
    page->backAction();
    ASSERT_TRUE(app.runUntil([&] { return pageGone(); }, 60));
}

// The line starts 2 points under the frame picture's top, moves 2 points
// every 0.02 s down until its lower edge is 2 to 4 points above the frame
// picture's bottom edge, turns, comes back and turns again; it never leaves
// the frame picture. By page height in points.
class ScanLineTest : public BarCodeScannerTest, public ::testing::WithParamInterface<float>
{
};

TEST_P(ScanLineTest, SweepsInsideTheFramePictureByTheClock)
{
    const float W = 320;
    const float H = GetParam();
    start(H);
    ZJBarCodeScanViewController::open();
    // The page is built at once; its line moves from the next ticks on.
    ZJBarCodeViewController* page = scannerPage(app);
    ASSERT_NE(page, nullptr);
    CAImageView* line = page->getScanLine();
    ASSERT_NE(line, nullptr);
    // Frames in the page's view, which may still be sliding in.
    const DRect first = line->getFrame();
    EXPECT_NEAR(first.origin.x, (W / 6 + 2) * kUnits, 0.01);
    EXPECT_NEAR(first.origin.y, (H / 3 + 2) * kUnits, 0.01);
    EXPECT_NEAR(first.size.width, (2 * W / 3 - 4) * kUnits, 0.01);
    EXPECT_NEAR(first.size.height, 2 * kUnits, 0.01);

    const DRect frame = page->getFramePicture()->getFrame();
    const float frameBottom = frame.origin.y + frame.size.height;
    const float frameRight = frame.origin.x + frame.size.width;
    const int turn = ZJBarCodeViewController::lineTurnNum(H);
    ASSERT_GT(turn, 0);

    // Ticks of 1/60 s against steps of 1/50 s: never two steps in a tick.
    int ticks = 0;
    int lowestTick = -1;
    int backTick = -1;
    int previous = 0;
    float lowestBottom = 0;
    while (backTick < 0 && ticks < 1200)
    {
        app.tick();
        ++ticks;
        const int num = page->getNum();
        const DRect r = line->getFrame();
        ASSERT_LE(std::abs(num - previous), 1) << "at tick " << ticks;
        ASSERT_NEAR(r.origin.y, (H / 3 + 2 + 2 * num) * kUnits, 0.01) << "at tick " << ticks;
        // Inside the frame picture, whatever the step.
        ASSERT_GE(r.origin.x, frame.origin.x) << "at tick " << ticks;
        ASSERT_LE(r.origin.x + r.size.width, frameRight) << "at tick " << ticks;
        ASSERT_GE(r.origin.y, frame.origin.y) << "at tick " << ticks;
        ASSERT_LE(r.origin.y + r.size.height, frameBottom) << "at tick " << ticks;
        ASSERT_NEAR(r.origin.x, first.origin.x, 0.01);
        ASSERT_NEAR(r.size.width, first.size.width, 0.01);
        if (lowestTick < 0 && page->isUpOrDown())
        {
            lowestTick = ticks;
            lowestBottom = r.origin.y + r.size.height;
            EXPECT_EQ(num, turn);
        }
        if (lowestTick > 0 && num == 0)
        {
            backTick = ticks;
        }
        previous = num;
    }
    // It turns at the frame picture's bottom edge, as far inside it as it
    // starts inside the top, or up to a step further.
    ASSERT_GT(lowestTick, 0);
    ASSERT_GT(backTick, 0);
    EXPECT_GE(frameBottom - lowestBottom, 2 * kUnits - 0.01);
    EXPECT_LT(frameBottom - lowestBottom, 4 * kUnits);
    // 50 steps a second, down (from the first ticks after the page was
    // built) and back up.
    EXPECT_NEAR(lowestTick, turn * 1.2, 4);
    EXPECT_NEAR(backTick - lowestTick, turn * 1.2, 1);
    // At the top it turns down again.
    app.tick(6);
    EXPECT_FALSE(page->isUpOrDown());
    EXPECT_GT(page->getNum(), 0);

    page->backAction();
    ASSERT_TRUE(app.runUntil([&] { return pageGone(); }, 60));
}

INSTANTIATE_TEST_SUITE_P(PageHeights, ScanLineTest, ::testing::Values(480.0f, 568.0f, 667.0f, 736.0f));

// The window host's camera: each scan gets the picture the setting names.
TEST_F(BarCodeScannerTest, PictureSettingGivesEachScanItsFrame)
{
    start();
    // A colour picture with transparent margins: the margins read as white.
    const int w = 480, h = 800;
    ZJCameraFrame grey = cameraFrame(w, h, 255);
    const std::string text = "商品 https://shop.example.com/g/5";
    drawQRCode(grey, text, DPoint(w / 2.0f, h / 2.0f), 5);
    std::vector<unsigned char> rgba(static_cast<std::size_t>(w) * h * 4);
    for (int i = 0; i < w * h; ++i)
    {
        const bool dark = grey.pixels[i] < 128;
        const bool margin = (i % w) < 20;
        unsigned char* p = &rgba[static_cast<std::size_t>(i) * 4];
        p[0] = dark ? 20 : 250;
        p[1] = dark ? 30 : 240;
        p[2] = dark ? 90 : 230;
        p[3] = margin ? 0 : 255;
    }
    const std::string path = tempPath("scan_picture.png");
    ASSERT_TRUE(CAImage::writePNGFile(path, rgba.data(), w, h, true));
    ZJCameraFrame decoded;
    ASSERT_TRUE(ZJScanCamera::loadPictureFile(path, &decoded));
    ASSERT_EQ(decoded.width, w);
    EXPECT_EQ(decoded.pixels[0], 255);
    EXPECT_EQ(readAllCodes(decoded).size(), 1u);

    setenv(ZJScanCamera::kPictureSetting, path.c_str(), 1);
    for (int scan = 0; scan < 2; ++scan)
    {
        SCOPED_TRACE(scan);
        results.texts.clear();
        ZJBarCodeScanViewController::open();
        ASSERT_NE(scannerPage(app), nullptr);
        ASSERT_TRUE(app.runUntil([&] { return pageGone(); }, 90));
        EXPECT_EQ(results.texts, std::vector<std::string>{text});
    }

    // A setting that names nothing readable: no frame, the page stays.
    setenv(ZJScanCamera::kPictureSetting, tempPath("missing.png").c_str(), 1);
    results.texts.clear();
    ZJBarCodeViewController* page = openScanner(app);
    ASSERT_NE(page, nullptr);
    app.tick(10);
    EXPECT_FALSE(page->isClosing());
    EXPECT_EQ(page->getSession()->getFramesRead(), 0u);
    ASSERT_TRUE(cancelScanner(app));
    ASSERT_TRUE(app.runUntil([&] { return pageGone(); }, 60));
    EXPECT_TRUE(results.texts.empty());
}

TEST_F(BarCodeScannerTest, NoSecondPageOverAnotherModalController)
{
    start();
    ZJBarCodeViewController* page = openScanner(app);
    ASSERT_NE(page, nullptr);
    // Asked again while the page shows: nothing new, nothing left behind.
    ZJBarCodeScanViewController::open();
    app.tick();
    EXPECT_EQ(scannerPage(app), page);
    ASSERT_TRUE(feedCodeAt(app, "once", centerInWindow(app.window())));
    ASSERT_TRUE(app.runUntil([&] { return pageGone(); }, 60));
    EXPECT_EQ(results.texts, std::vector<std::string>{"once"});
}

TEST_F(BarCodeScannerTest, AppEndingUnderTheOpenPageStopsTheCamera)
{
    start();
    ZJBarCodeViewController* page = openScanner(app);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(ZJScanCamera::getInstance()->hasRunningSession());
    // The window goes with the page still up: the page, its camera session
    // and its host go with it, and nothing is delivered.
    app.finish();
    EXPECT_FALSE(ZJScanCamera::getInstance()->hasRunningSession());
    EXPECT_FALSE(feedCameraFrame(cameraFrame()));
    EXPECT_TRUE(results.texts.empty());
}

} // namespace

// The scanner's reading: QR codes come out byte for byte (binary mode) from
// the part of the frame asked for; the part of a frame under a square of
// the aspect-filled preview.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/shell/scanner/ZJCaptureSession.h"
#include "app/shell/scanner/ZJQRCodeReader.h"
#include "tests/support/TestKitScanner.h"

using namespace CAKit;
using namespace CAKit::TestKit;

namespace {

TEST(QRCodeReaderTest, CodesComeOutAsTheirBytes)
{
    struct Case
    {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"ASCII link", "http://shop.example.com/goods.html?id=12&sku=3"},
        {"UTF-8", "扫码购 母婴用品 https://shop.example.com/活动"},
        // Not UTF-8: a reader that guesses a character set changes it.
        {"a Latin-1 byte", "\xA9 2024"},
        {"Shift-JIS bytes", "\x82\xA0\x82\xA2"},
        {"a NUL inside", std::string("a\0b", 3)},
        {"no data", ""},
    };
    ZJQRCodeReader reader;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ZJCameraFrame frame = cameraFrame(400, 400);
        ASSERT_GT(drawQRCode(frame, c.text, DPoint(200, 200), 4), 0);
        EXPECT_EQ(reader.read(frame, ZJPixelRect{0, 0, 400, 400}), std::vector<std::string>{c.text});
    }
}

TEST(QRCodeReaderTest, ReadsOnlyThePartAskedFor)
{
    ZJCameraFrame frame = cameraFrame(800, 400);
    drawQRCode(frame, "left", DPoint(200, 200), 5);
    drawQRCode(frame, "right", DPoint(600, 200), 5);
    drawEAN13(frame, "690123456789", DPoint(400, 360), 2);
    ASSERT_EQ(readAllCodes(frame).size(), 3u);

    struct Case
    {
        const char* name;
        ZJPixelRect area;
        std::vector<std::string> read;
    };
    const Case cases[] = {
        {"right half", {400, 0, 400, 400}, {"right"}},
        {"left half, reaching past the frame", {-300, -50, 700, 500}, {"left"}},
        {"between the codes", {300, 0, 200, 300}, {}},
        {"outside the frame", {800, 0, 100, 400}, {}},
        {"empty", {0, 0, 0, 400}, {}},
    };
    ZJQRCodeReader reader;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(reader.read(frame, c.area), c.read);
    }
    // The whole frame: both QR codes, never the bar code.
    std::vector<std::string> all = reader.read(frame, ZJPixelRect{0, 0, 800, 400});
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<std::string>{"left", "right"}));
}

// The scanner page's square (360 points in a page of 320 x 568 points,
// the preview 640 x 1136 units) over frames of several shapes.
TEST(QRCodeReaderTest, FrameAreaUnderTheSquareOfAnAspectFilledPreview)
{
    ZJRectOfInterest square;
    square.top = (284.0 - 180.0) / 568.0;
    square.left = (160.0 - 180.0) / 320.0;
    square.height = 360.0f / 568.0f;
    square.width = 360.0f / 320.0f;
    const DExtent preview(640, 1136);

    struct Case
    {
        const char* name;
        int width, height;
        ZJRectOfInterest rect;
        ZJPixelRect area;
    };
    ZJRectOfInterest below = square;
    below.top = 1.5;
    const Case cases[] = {
        // Width fills the preview (scale 8/9); the square is wider than the
        // page: all of the frame's width, 810 rows from row 235.
        {"portrait 720 x 1280", 720, 1280, square, {0, 235, 720, 810}},
        // Height fills it (scale 1.578): the middle of the frame's width.
        {"landscape 1280 x 720", 1280, 720, square, {411, 131, 458, 458}},
        // The preview's own shape at half size.
        {"320 x 568", 320, 568, square, {0, 104, 320, 360}},
        {"square below the preview", 720, 1280, below, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const ZJPixelRect a = ZJCaptureSession::frameAreaUnder(c.width, c.height, preview, c.rect);
        EXPECT_NEAR(a.x, c.area.x, 1);
        EXPECT_NEAR(a.y, c.area.y, 1);
        EXPECT_NEAR(a.width, c.area.width, 1);
        EXPECT_NEAR(a.height, c.area.height, 1);
    }

    ZJRectOfInterest broken = square;
    broken.left = std::nan("");
    EXPECT_TRUE(ZJCaptureSession::frameAreaUnder(720, 1280, preview, broken).isEmpty());
    EXPECT_TRUE(ZJCaptureSession::frameAreaUnder(720, 1280, DExtent(0, 0), square).isEmpty());
    EXPECT_TRUE(ZJCaptureSession::frameAreaUnder(0, 1280, preview, square).isEmpty());
}

} // namespace

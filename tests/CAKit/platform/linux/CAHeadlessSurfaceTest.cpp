// The headless surface: its framebuffer object, colour formats, present
// with capture, and PNG files in and out.

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/platform/linux/CACapturedFrame.h"
#include "CAKit/platform/linux/CAHeadlessSurface.h"
#include "tests/support/TestKit.h"

using namespace CAKit;

namespace {

// Opening the file for binary reading is the whole check: good() is false when the path is missing
// or cannot be opened, which is how the present test tells whether a PNG was written.
bool fileExists(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return in.good();
}

// Reads every byte of the file through stream iterators, so binary content comes back unchanged; a
// file that cannot be opened yields an empty vector.
std::vector<char> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The trunc flag matters for the loop over bad files: each case replaces bad.png whole, so a
// shorter case never keeps the tail of a longer one before it.
void writeFile(const std::string& path, const std::vector<char>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Clears the whole framebuffer to one colour and its bottom rows (GL's
// y = 0 to rows - 1) to another.
void paintBottomRows(int width, int rows, const float top[4], const float bottom[4])
{
    // The scissor test is turned off first so the first clear covers the whole buffer whatever
    // state came before; it is turned off again at the end so later clears and draws are not
    // clipped to the bottom band.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(top[0], top[1], top[2], top[3]);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, width, rows);
    glClearColor(bottom[0], bottom[1], bottom[2], bottom[3]);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

const float kBlue[4] = {0, 0, 1, 1};
const float kRed[4] = {1, 0, 0, 1};

} // namespace

TEST(HeadlessSurface, FramebufferObjectServesAsTheDefaultFramebuffer)
{
    // A null surface means no headless GL context could be made. The rest checks that the bound
    // framebuffer is the surface's own non-zero object and not the window-system framebuffer 0.
    CAHeadlessSurface* surface = TestKit::surface(64, 32);
    ASSERT_NE(surface, nullptr) << "no headless GL context";
    EXPECT_TRUE(surface->isReady());
    EXPECT_TRUE(surface->isCurrent());
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_NE(bound, 0);
    EXPECT_EQ(static_cast<GLuint>(bound), surface->getDefaultFramebuffer());
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));

    GLint stencil = 0, depth = 0, red = 0, alpha = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    glGetIntegerv(GL_RED_BITS, &red);
    glGetIntegerv(GL_ALPHA_BITS, &alpha);
    // The default surface carries an 8-bit stencil, a depth buffer of at least 24 bits and 8-bit
    // red and alpha channels.
    EXPECT_EQ(stencil, 8);
    EXPECT_GE(depth, 24);
    EXPECT_EQ(red, 8);
    EXPECT_EQ(alpha, 8);
    EXPECT_EQ(surface->getFramebufferWidth(), 64);
    EXPECT_EQ(surface->getFramebufferHeight(), 32);

    // A bad size is refused and the surface stays as it was.
    EXPECT_FALSE(surface->resize(0, 10));
    // 1 << 20 is 1048576 pixels wide, which is refused like the zero width.
    EXPECT_FALSE(surface->resize(1 << 20, 10));
    EXPECT_EQ(surface->getFramebufferWidth(), 64);
}

TEST(HeadlessSurface, SixteenBitColourCanBeChosen)
{
    ASSERT_NE(TestKit::surface(), nullptr) << "no headless GL context";
    // The kit's surface is asserted first because this second surface is created on its own and
    // checked against the same headless GL setup.
    std::unique_ptr<CAHeadlessSurface> surface =
        CAHeadlessSurface::create(16, 16, CAGLSurface::convertPixelFormat("EAGLColorFormat565"));
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->getColorFormat(), static_cast<GLenum>(GL_RGB565));
    // glGetIntegerv reports on the current context's bound framebuffer, so the 16-bit surface must
    // be made current before the bit counts are read.
    ASSERT_TRUE(surface->makeCurrent());
    GLint red = 0, green = 0, stencil = 0;
    glGetIntegerv(GL_RED_BITS, &red);
    glGetIntegerv(GL_GREEN_BITS, &green);
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    EXPECT_EQ(red, 5);
    EXPECT_EQ(green, 6);
    EXPECT_EQ(stencil, 8);
    EXPECT_EQ(CAGLSurface::convertPixelFormat("EAGLColorFormatRGBA8"), static_cast<GLenum>(GL_RGBA8_OES));

    // The 16 x 16 surface gets 4 red GL rows at the bottom; the frame runs top first, so row 15 is
    // its last row, and pixel (8, 15) lies in the red band.
    paintBottomRows(16, 4, kBlue, kRed);
    CACapturedFrame frame;
    ASSERT_TRUE(surface->captureToMemory(frame));
    EXPECT_TRUE(TestKit::colorNear(frame, 8, 15, CAColorRGBA8{255, 0, 0, 255}, 0, 0));
    surface.reset();
    ASSERT_NE(TestKit::surface(), nullptr); // the kit's context is current again
}

TEST(HeadlessSurface, CaptureFlipsRowsAndPresentWritesOnlyWhenAsked)
{
    CAHeadlessSurface* surface = TestKit::surface(40, 30);
    ASSERT_NE(surface, nullptr) << "no headless GL context";
    // On the 40 x 30 surface, GL rows 0 to 4 are red; in the top-first frame those are rows 25 to
    // 29, and rows 0 to 24 are blue.
    paintBottomRows(40, 5, kBlue, kRed);

    CACapturedFrame frame;
    ASSERT_TRUE(TestKit::captureFrame(frame));
    ASSERT_EQ(frame.width, 40);
    ASSERT_EQ(frame.height, 30);
    // GL's bottom rows are the last rows of the frame, which runs top first.
    EXPECT_TRUE(TestKit::colorInRect(frame, 0, 25, 40, 5, CAColorRGBA8{255, 0, 0, 255}, 0, 0));
    EXPECT_TRUE(TestKit::colorInRect(frame, 0, 0, 40, 25, CAColorRGBA8{0, 0, 255, 255}, 0, 0));
    // Row 23 is two rows above the first red row, 25, so this probe must not find red there.
    EXPECT_FALSE(TestKit::colorNear(frame, 20, 23, CAColorRGBA8{255, 0, 0, 255}, 8, 1));

    const std::string path = TestKit::tempPath("present.png");
    // The file is removed first so that the fileExists checks see only what these presents write.
    std::remove(path.c_str());
    const unsigned long long before = surface->getPresentCount();
    surface->present();
    EXPECT_FALSE(fileExists(path));
    // A request arms one capture: the next present writes it and clears the pending flag. Each
    // present adds one to the count, so two presents give before + 2.
    surface->requestCapture(path);
    EXPECT_TRUE(surface->hasPendingCapture());
    surface->present();
    EXPECT_FALSE(surface->hasPendingCapture());
    EXPECT_EQ(surface->getPresentCount(), before + 2);

    CACapturedFrame written;
    ASSERT_TRUE(written.readPNG(path));
    EXPECT_EQ(written.width, 40);
    // The written PNG holds the same top-first pixels as the frame captured in memory.
    EXPECT_EQ(written.pixels, frame.pixels);
    std::remove(path.c_str());
    // The request was used up by the earlier present, so a further present writes no file.
    surface->present();
    EXPECT_FALSE(fileExists(path));
}

TEST(HeadlessSurface, BadPNGFilesAreRefusedWithoutHarm)
{
    CACapturedFrame frame;
    frame.width = 3;
    frame.height = 2;
    // 3 x 2 pixels at 4 bytes each is 24 bytes, all set to 200.
    frame.pixels.assign(3 * 2 * 4, 200);
    const std::string good = TestKit::tempPath("good.png");
    ASSERT_TRUE(frame.writePNG(good));
    EXPECT_FALSE(frame.writePNG(TestKit::tempPath("no/such/folder/x.png")));
    CACapturedFrame empty;
    EXPECT_FALSE(empty.writePNG(TestKit::tempPath("empty.png")));

    const std::vector<char> bytes = readFile(good);
    // More than 40 bytes ensures that half the file and the first 8 bytes are both true
    // truncations of a whole PNG.
    ASSERT_GT(bytes.size(), 40u);
    const std::string bad = TestKit::tempPath("bad.png");
    struct Case {
        const char* what;
        std::vector<char> content;
    } cases[] = {
        {"truncated", std::vector<char>(bytes.begin(), bytes.begin() + bytes.size() / 2)},
        {"header only", std::vector<char>(bytes.begin(), bytes.begin() + 8)},
        {"not a PNG", std::vector<char>(64, 'x')},
        {"empty", {}},
    };
    for (const Case& c : cases)
    {
        writeFile(bad, c.content);
        CACapturedFrame read;
        EXPECT_FALSE(read.readPNG(bad)) << c.what;
        // A failed read must leave the frame empty, with no partial size or pixels.
        EXPECT_TRUE(read.empty()) << c.what;
    }
    CACapturedFrame read;
    EXPECT_FALSE(read.readPNG(TestKit::tempPath("missing.png")));
    // The same frame object, after failing on a missing file, still reads a good file, and its
    // pixels round-trip exactly.
    ASSERT_TRUE(read.readPNG(good));
    EXPECT_EQ(read.pixels, frame.pixels);
}

namespace {

// A 20 x 20 frame, transparent black, with an opaque red square of side 10
// whose top left corner is at (x, y).
CACapturedFrame frameWithSquareAt(int x, int y)
{
    CACapturedFrame frame;
    frame.width = 20;
    frame.height = 20;
    frame.pixels.assign(20 * 20 * 4, 0);
    // A pixel's bytes start at (row * 20 + col) * 4 in RGBA order; only red and alpha are set, so
    // green and blue stay 0. A square at (5, 5) covers columns and rows 5 to 14; x and y must stay
    // within 0 to 10 to remain inside the 20 x 20 buffer.
    for (int row = y; row < y + 10; ++row)
    {
        for (int col = x; col < x + 10; ++col)
        {
            std::uint8_t* p = &frame.pixels[(row * 20 + col) * 4];
            p[0] = 255;
            p[3] = 255;
        }
    }
    return frame;
}

} // namespace

TEST(PixelProbes, TolerateAPixelOfOffsetButNotABlankOrMisplacedFrame)
{
    const CAColorRGBA8 red{255, 0, 0, 255};
    struct Case {
        const char* what;
        CACapturedFrame frame;
        bool rectPasses;
        bool edgePasses;
    } cases[] = {
        {"in place", frameWithSquareAt(5, 5), true, true},
        {"one pixel right and down", frameWithSquareAt(6, 6), true, true},
        {"one pixel left and up", frameWithSquareAt(4, 4), true, true},
        {"three pixels off", frameWithSquareAt(8, 8), false, false},
        {"blank", CACapturedFrame{20, 20, std::vector<std::uint8_t>(20 * 20 * 4, 0)}, false, false},
        {"nothing read", CACapturedFrame{}, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The probed rectangle is the square's expected place, (5, 5) with side 10. Squares at (4,
        // 4) and (6, 6) must pass, and one at (8, 8) must fail, as must a blank frame and one with
        // no pixels.
        EXPECT_EQ(static_cast<bool>(TestKit::colorInRect(c.frame, 5, 5, 10, 10, red)), c.rectPasses);
        // The square's left edge, probed on the expected first column.
        EXPECT_EQ(static_cast<bool>(TestKit::colorNear(c.frame, 5, 10, red)), c.edgePasses);
    }
    const CACapturedFrame frame = frameWithSquareAt(5, 5);
    EXPECT_FALSE(TestKit::colorInRect(frame, 5, 5, 3, 3, red)) << "nothing left inside the inset";
    // x = 25 is past the frame's width of 20.
    EXPECT_FALSE(TestKit::colorNear(frame, 25, 10, red)) << "outside the frame";
    // The square is drawn with alpha 255, so asking for alpha 128 must fail.
    EXPECT_FALSE(TestKit::colorNear(frame, 5, 10, CAColorRGBA8{255, 0, 0, 128})) << "alpha counts";
}

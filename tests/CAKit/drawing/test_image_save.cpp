// Images with a GL context: uploads, saving by name, copies and reduced copies.

#include <cstring>
#include <string>
#include <vector>

#include <dirent.h>
#include <gtest/gtest.h>
#include <png.h>

#include "CAKit/basics/CAAutoreleasePool.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CARenderImage.h"
#include "tests/CAKit/drawing/test_image_fixtures.h"
#include "tests/support/TestKit.h"

using namespace CAKit;
using ImageFixtures::Bytes;

namespace {

// Fixture for tests that need GL. SetUp asserts that TestKit provides a surface and opens an
// autorelease pool, which TearDown releases. Images from the create functions therefore stay valid
// to the end of the test.
class ImageGLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(TestKit::surface(), nullptr);
        pool = new CAAutoreleasePool();
    }
    void TearDown() override { pool->release(); }

    // An image that lives until the end of the test.
    CAImage* raw(CAImagePixelFormat format, unsigned w, unsigned h, unsigned char fill = 0)
    {
        // The buffer size is width*height*bits-per-pixel/8, with every byte set to fill.
        Bytes pixels(static_cast<size_t>(w) * h * CAImage::bitsPerPixelForFormat(format) / 8, fill);
        return CAImage::createWithRawData(pixels.data(), format, w, h);
    }

    CAAutoreleasePool* pool = nullptr;
};

// Reads the current GL unpack alignment, which is global state left by the last upload.
GLint unpackAlignment()
{
    GLint value = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &value);
    return value;
}

// True when dir holds any entry named prefix followed by a dot, such as keep.png.tmp for the
// prefix keep.png; keep.png itself does not match. A directory that cannot be opened gives false.
bool hasTempFiles(const std::string& dir, const std::string& prefix)
{
    bool found = false;
    if (DIR* d = opendir(dir.c_str()))
    {
        while (dirent* e = readdir(d))
        {
            const std::string name = e->d_name;
            if (name.rfind(prefix + ".", 0) == 0)
            {
                found = true;
            }
        }
        closedir(d);
    }
    return found;
}

} // namespace

TEST_F(ImageGLTest, UploadPicksTheLargestAlignmentAndTheTextureProgram)
{
    // The expected alignment is the largest of 8, 4, 2 and 1 that divides the row length. Rows of
    // 16 bytes take 8, 4 bytes take 4, 2 bytes take 2, and 15 bytes only 1.
    struct Case {
        CAImagePixelFormat format;
        unsigned width;
        GLint alignment;
    } cases[] = {
        {CAImagePixelFormat_RGB888, 5, 1},   // 15-byte rows
        {CAImagePixelFormat_RGB565, 8, 8},   // 16-byte rows
        {CAImagePixelFormat_RGBA8888, 1, 4}, // 4-byte rows
        {CAImagePixelFormat_AI88, 1, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.width);
        CAImage* image = raw(c.format, c.width, 5);
        ASSERT_NE(image, nullptr);
        // Read right after the upload in raw(), because the next upload changes this value.
        EXPECT_EQ(unpackAlignment(), c.alignment);
        EXPECT_NE(image->getTextureName(), 0u);
        EXPECT_TRUE(glIsTexture(image->getTextureName()));
        ASSERT_NE(image->getShaderProgram(), nullptr);
    }
    // getWhiteImage returns the same object on both calls.
    EXPECT_EQ(CAImage::getWhiteImage(), CAImage::getWhiteImage());
    EXPECT_TRUE(CAImage::getWhiteImage()->isWhiteImage());
    // An all-255 A8 image is not taken for the white image.
    EXPECT_FALSE(raw(CAImagePixelFormat_A8, 2, 2, 255)->isWhiteImage());
}

TEST_F(ImageGLTest, CreateWithDataDecodesAndUploadsOrReturnsNull)
{
    const Bytes file = ImageFixtures::png(3, 2, PNG_COLOR_TYPE_RGB, 8, Bytes(18, 4));
    CAImage* image = CAImage::createWithData(file.data(), file.size());
    ASSERT_NE(image, nullptr);
    EXPECT_NE(image->getTextureName(), 0u);
    EXPECT_NE(image->getShaderProgram(), nullptr);
    // Half a PNG fails to decode, and the result is null rather than an empty image.
    EXPECT_EQ(CAImage::createWithData(file.data(), file.size() / 2), nullptr);
    const Bytes text = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    EXPECT_EQ(CAImage::createWithData(text.data(), text.size()), nullptr);
}

// The format follows the name; the bytes decode back to the same pixels.
TEST_F(ImageGLTest, SaveChoosesTheFormatByNameAndRoundTrips)
{
    Bytes pixels(4 * 3 * 4);
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
        pixels[i] = 200;
        pixels[i + 1] = 100;
        pixels[i + 2] = 50;
        pixels[i + 3] = 255;
    }
    CAImage* image = CAImage::createWithRawData(pixels.data(), CAImagePixelFormat_RGBA8888, 4, 3);
    ASSERT_NE(image, nullptr);
    struct Case {
        const char* name;
        CAImageType type;
    } cases[] = {
        {"out.PNG", CAImageType_PNG},
        {"noextension", CAImageType_PNG},
        {"out.JPG", CAImageType_JPEG},
        {"out.jpeg", CAImageType_JPEG},
        {"out.jpg.png", CAImageType_JPEG}, // ".jpg" anywhere in the name
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = ImageFixtures::scratch(c.name);
        // The file type written is then checked from the saved bytes, not from the name.
        ASSERT_TRUE(image->saveToFile(path));
        const Bytes file = ImageFixtures::readFile(path);
        EXPECT_EQ(CAImage::detectImageType(file.data(), file.size()), c.type);
        CAImage* back = new CAImage();
        ASSERT_TRUE(back->decodeImageData(file.data(), file.size()));
        EXPECT_EQ(back->getPixelsWide(), 4u);
        EXPECT_EQ(back->getPixelsHigh(), 3u);
        // A tolerance of 3 allows for JPEG loss.
        EXPECT_NEAR(back->getData()[0], 200, 3);
        EXPECT_NEAR(back->getData()[1], 100, 3);
        EXPECT_NEAR(back->getData()[2], 50, 3);
        back->release();
    }
    // toRGB drops the alpha channel of a PNG.
    const std::string rgbPath = ImageFixtures::scratch("rgb.png");
    // Passing true asks for RGB output, which the decoded format confirms.
    ASSERT_TRUE(image->saveToPNG(rgbPath, true));
    const Bytes rgbFile = ImageFixtures::readFile(rgbPath);
    CAImage* rgb = new CAImage();
    ASSERT_TRUE(rgb->decodeImageData(rgbFile.data(), rgbFile.size()));
    EXPECT_EQ(rgb->getPixelFormat(), CAImagePixelFormat_RGB888);
    rgb->release();

    // The PNG writer on its own (for pixels that are not an image): rows top
    // first, alpha kept.
    const unsigned char rows[2 * 2 * 4] = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    const std::string rowsPath = ImageFixtures::scratch("rows.png");
    // The 2x2 rows are written with alpha. Because every alpha is 255, premultiplying on decode
    // leaves them unchanged, so the same 16 bytes come back.
    ASSERT_TRUE(CAImage::writePNGFile(rowsPath, rows, 2, 2, true));
    const Bytes rowsFile = ImageFixtures::readFile(rowsPath);
    CAImage* rowsBack = new CAImage();
    ASSERT_TRUE(rowsBack->decodeImageData(rowsFile.data(), rowsFile.size()));
    ASSERT_EQ(rowsBack->getPixelFormat(), CAImagePixelFormat_RGBA8888);
    EXPECT_EQ(std::vector<unsigned char>(rowsBack->getData(), rowsBack->getData() + 16),
              std::vector<unsigned char>(rows, rows + 16));
    rowsBack->release();
    // Null pixels, zero width and a missing folder each make the writer return false.
    EXPECT_FALSE(CAImage::writePNGFile(rowsPath, nullptr, 2, 2, true));
    EXPECT_FALSE(CAImage::writePNGFile(rowsPath, rows, 0, 2, true));
    EXPECT_FALSE(CAImage::writePNGFile(ImageFixtures::scratch("missing/dir/rows.png"), rows, 2, 2, true));
}

TEST_F(ImageGLTest, SaveRefusesAndReportsFailureWithoutLeavingFiles)
{
    CAImage* rgba = raw(CAImagePixelFormat_RGBA8888, 2, 2, 9);
    EXPECT_FALSE(rgba->saveToFile("abcd"));
    // The test expects no PNG save for RGB565 and no JPEG save for I8.
    EXPECT_FALSE(raw(CAImagePixelFormat_RGB565, 2, 2)->saveToFile(ImageFixtures::scratch("x.png")));
    EXPECT_FALSE(raw(CAImagePixelFormat_I8, 2, 2)->saveToFile(ImageFixtures::scratch("x.jpg")));
    // A folder that does not exist: false, for both writers.
    EXPECT_FALSE(rgba->saveToFile(ImageFixtures::scratch("missing/dir/x.png")));
    EXPECT_FALSE(rgba->saveToFile(ImageFixtures::scratch("missing/dir/x.jpg")));

    // Overwriting keeps the old file until the new one is complete, and no
    // temporary file is left behind.
    const std::string path = ImageFixtures::scratch("keep.png");
    ASSERT_TRUE(rgba->saveToFile(path));
    CAImage* other = raw(CAImagePixelFormat_RGB888, 3, 1, 1);
    // A 2x2 RGBA file is overwritten by a 3x1 RGB one, and the width of 3 read back shows the new
    // file took its place.
    ASSERT_TRUE(other->saveToFile(path));
    const Bytes file = ImageFixtures::readFile(path);
    CAImage* back = new CAImage();
    ASSERT_TRUE(back->decodeImageData(file.data(), file.size()));
    EXPECT_EQ(back->getPixelsWide(), 3u);
    back->release();
    const std::string dir = path.substr(0, path.rfind('/'));
    // No entry named keep.png followed by a suffix is left next to the saved file.
    EXPECT_FALSE(hasTempFiles(dir, "keep.png"));
}

TEST_F(ImageGLTest, ReducedCopyHalvesOnlyLargePictures)
{
    // 3000 x 10 RGBA: diagonal above 2895, halved with a 2 x 2 box.
    Bytes big(3000 * 10 * 4);
    for (unsigned y = 0; y < 10; ++y)
    {
        for (unsigned x = 0; x < 3000; ++x)
        {
            unsigned char* p = &big[(y * 3000 + x) * 4];
            p[0] = static_cast<unsigned char>(x % 2 ? 100 : 0); // columns alternate
            p[1] = static_cast<unsigned char>(y % 2 ? 40 : 0);  // rows alternate
            p[2] = 8;
            p[3] = 255;
        }
    }
    CAImage* image = CAImage::createWithRawData(big.data(), CAImagePixelFormat_RGBA8888, 3000, 10);
    ASSERT_NE(image, nullptr);
    CAImage* reduced = image->createReducedCopy();
    ASSERT_NE(reduced, nullptr);
    EXPECT_EQ(reduced->getPixelsWide(), 1500u);
    EXPECT_EQ(reduced->getPixelsHigh(), 5u);
    EXPECT_EQ(reduced->getPixelFormat(), CAImagePixelFormat_RGBA8888);
    // Each output pixel averages a 2x2 block: red (0+100+0+100)/4 = 50 and green (0+0+40+40)/4 =
    // 20, while blue and alpha stay at 8 and 255.
    EXPECT_EQ(reduced->getData()[0], 50);
    EXPECT_EQ(reduced->getData()[1], 20);
    EXPECT_EQ(reduced->getData()[2], 8);
    EXPECT_EQ(reduced->getData()[3], 255);

    // 2000 x 2000 (diagonal 2828.4): a same-size copy with its own bytes.
    CAImage* square = raw(CAImagePixelFormat_RGB888, 2000, 2000, 3);
    // Below the size threshold, the copy keeps the same size but has its own buffer.
    CAImage* same = square->createReducedCopy();
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->getPixelsWide(), 2000u);
    EXPECT_NE(same->getData(), square->getData());

    // Other formats above the threshold: null. A one-pixel side: no read
    // outside the data (the sanitizer watches), one row out.
    EXPECT_EQ(raw(CAImagePixelFormat_RGB565, 3000, 10)->createReducedCopy(), nullptr);
    // For a 3001 x 1 image the width floors to 1500 and the single row stays one row. A flat 60
    // averages to 60.
    CAImage* line = raw(CAImagePixelFormat_RGB888, 3001, 1, 60);
    CAImage* halfLine = line->createReducedCopy();
    ASSERT_NE(halfLine, nullptr);
    EXPECT_EQ(halfLine->getPixelsWide(), 1500u);
    EXPECT_EQ(halfLine->getPixelsHigh(), 1u);
    EXPECT_EQ(halfLine->getData()[0], 60);
}

// A copy owns its texture: the first image to die cannot delete the other's.
TEST_F(ImageGLTest, CopyHasItsOwnBytesAndTexture)
{
    CAImage* image = raw(CAImagePixelFormat_RGBA8888, 4, 4, 128);
    image->retain();
    // copy() returns the base type, so dynamic_cast checks that the result is a CAImage.
    CAImage* copy = dynamic_cast<CAImage*>(image->copy());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->getTextureName(), 0u);
    EXPECT_NE(copy->getTextureName(), image->getTextureName());
    EXPECT_NE(copy->getData(), image->getData());
    EXPECT_EQ(0, std::memcmp(copy->getData(), image->getData(), image->getDataLength()));
    EXPECT_EQ(copy->getPixelFormat(), image->getPixelFormat());
    EXPECT_EQ(copy->hasPremultipliedAlpha(), image->hasPremultipliedAlpha());
    EXPECT_EQ(copy->getShaderProgram(), image->getShaderProgram());
    // The name is saved before image is released, and glIsTexture then confirms that the copy's
    // texture still exists.
    const GLuint copyName = copy->getTextureName();
    image->release();
    EXPECT_TRUE(glIsTexture(copyName));
}

TEST_F(ImageGLTest, ScaledImageDrawsThePictureAtTheNewSize)
{
    // Left half red, right half blue.
    Bytes pixels(4 * 2 * 4);
    for (unsigned i = 0; i < 8; ++i)
    {
        const bool left = (i % 4) < 2;
        pixels[i * 4] = left ? 255 : 0;
        pixels[i * 4 + 2] = left ? 0 : 255;
        pixels[i * 4 + 3] = 255;
    }
    CAImage* image = CAImage::createWithRawData(pixels.data(), CAImagePixelFormat_RGBA8888, 4, 2);
    ASSERT_NE(image, nullptr);
    CAImage* scaled = image->createScaledImage(DExtent(40, 20));
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(scaled->getPixelsWide(), 40u);
    EXPECT_EQ(scaled->getPixelsHigh(), 20u);
    // Samples row 10 at columns 5 and 35 of the 40x20 result, well inside each half, so filtering
    // at the centre seam does not affect them.
    const unsigned char* left = scaled->getData() + (10 * 40 + 5) * 4;
    const unsigned char* right = scaled->getData() + (10 * 40 + 35) * 4;
    EXPECT_GT(left[0], 200);
    EXPECT_LT(left[2], 50);
    EXPECT_GT(right[2], 200);
    EXPECT_LT(right[0], 50);
    // A zero width gives null.
    EXPECT_EQ(image->createScaledImage(DExtent(0, 5)), nullptr);
}

TEST_F(ImageGLTest, AnImageThatLetsItsBytesGoStillDrawsButCannotBeSavedOrCopied)
{
    // Left half red, right half blue, so the scaled picture shows the texture.
    Bytes pixels(4 * 2 * 4);
    for (unsigned i = 0; i < 8; ++i)
    {
        const bool left = (i % 4) < 2;
        pixels[i * 4] = left ? 255 : 0;
        pixels[i * 4 + 2] = left ? 0 : 255;
        pixels[i * 4 + 3] = 255;
    }
    CAImage* image = CAImage::createWithRawData(pixels.data(), CAImagePixelFormat_RGBA8888, 4, 2);
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(image->isTextureUploaded());
    // After the upload, releaseData frees the bytes but keeps the size and the texture.
    EXPECT_TRUE(image->releaseData());
    EXPECT_EQ(image->getData(), nullptr);
    EXPECT_EQ(image->getDataLength(), 0u);
    EXPECT_EQ(image->getPixelsWide(), 4u);
    EXPECT_NE(image->getTextureName(), 0u);
    EXPECT_TRUE(image->releaseData());  // again: nothing more to let go

    const std::string path = TestKit::tempPath("released.png");
    // Saving, copying and reduced copies all need the bytes, so each fails here and saving leaves
    // no file.
    EXPECT_FALSE(image->saveToFile(path));
    EXPECT_FALSE(hasTempFiles(TestKit::tempPath(""), "released.png"));
    EXPECT_EQ(image->copy(), nullptr);
    EXPECT_EQ(image->createReducedCopy(), nullptr);
    // Drawn from the texture.
    CAImage* scaled = image->createScaledImage(DExtent(40, 20));
    ASSERT_NE(scaled, nullptr);
    EXPECT_GT(scaled->getData()[(10 * 40 + 5) * 4], 200);
    EXPECT_GT(scaled->getData()[(10 * 40 + 35) * 4 + 2], 200);

    // Without a texture the bytes are all there is: they stay.
    CAImage* pending = new CAImage();
    // A fresh image has no texture, so releaseData returns false and its bytes are kept.
    EXPECT_FALSE(pending->releaseData());
    pending->release();
}

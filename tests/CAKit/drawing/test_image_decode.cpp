// Decoding: each file type and colour type through CAImage, detection by the
// first bytes, damaged and forged files, and what a failed decode leaves.

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <png.h>

#include "CAKit/drawing/CAImage.h"
#include "tests/CAKit/drawing/test_image_fixtures.h"
#include "tests/support/TestKit.h"

using namespace CAKit;
using ImageFixtures::Bytes;

namespace {

// A decoded image owned by the test; decoding alone makes no GL call.
struct Decoded {
    // Each Decoded starts from a default-constructed CAImage and drops its reference in the
    // destructor. An ASSERT that leaves the test early therefore still releases the image.
    Decoded() : image(new CAImage()) {}
    ~Decoded() { image->release(); }
    CAImage* image;
};

// Builds w*h RGBA pixels whose colour channels change from pixel to pixel, with alpha fixed at
// 255. The unsigned char casts wrap, so pixel 9 has red 360 mod 256 = 104 and green 255-270
// wrapped to 241.
Bytes rgbaPixels(unsigned w, unsigned h)
{
    // The byte count is widened to size_t before multiplying by 4.
    Bytes p(static_cast<size_t>(w) * h * 4);
    for (unsigned i = 0; i < w * h; ++i)
    {
        p[i * 4] = static_cast<unsigned char>(i * 40);
        p[i * 4 + 1] = static_cast<unsigned char>(255 - i * 30);
        p[i * 4 + 2] = static_cast<unsigned char>(i * 7);
        p[i * 4 + 3] = 255;
    }
    return p;
}

// One row of the table-driven decode test: an encoded file and every property the decoded CAImage
// must report. Only the first bytes of the pixel data are compared, each within the tolerance,
// which is 0 for the lossless formats.
struct DecodeCase {
    const char* name;
    Bytes file;
    unsigned width, height;
    CAImagePixelFormat format;
    bool premultiplied;
    bool hasAlpha;
    Bytes firstPixel; // expected leading bytes of the pixel data
    int tolerance;    // lossy formats
};

// Every file in the table is produced in memory by the ImageFixtures encoders, so each case's
// expected bytes follow from the pixels handed to the encoder.
std::vector<DecodeCase> decodeCases()
{
    using namespace ImageFixtures;
    // With a = 128 the first pixel becomes 200*129>>8 = 100, 100*129>>8 = 50 and 50*129>>8 = 25.
    // With a = 255 the second pixel is unchanged, because c*256>>8 = c.
    std::vector<DecodeCase> cases;
    // RGBA: premultiplied with (c * (a + 1)) >> 8.
    cases.push_back({"png rgba", png(2, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {200, 100, 50, 128, 10, 20, 30, 255}), 2, 1,
                     CAImagePixelFormat_RGBA8888, true, true, {100, 50, 25, 128, 10, 20, 30, 255}, 0});
    // 8-bit RGB without alpha comes back as RGB888 byte for byte, with no alpha flag and no
    // premultiplication.
    cases.push_back({"png rgb", png(2, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6}), 2, 1,
                     CAImagePixelFormat_RGB888, false, false, {1, 2, 3, 4, 5, 6}, 0});
    // 8-bit grey maps to the one-byte I8 format with its samples unchanged.
    cases.push_back({"png grey", png(3, 1, PNG_COLOR_TYPE_GRAY, 8, {7, 8, 9}), 3, 1, CAImagePixelFormat_I8, false,
                     false, {7, 8, 9}, 0});
    // 1-bit grey expands to whole bytes: 1010 0000 -> 255 0 255 0.
    cases.push_back({"png grey 1-bit", png(4, 1, PNG_COLOR_TYPE_GRAY, 1, {0xA0}), 4, 1, CAImagePixelFormat_I8, false,
                     false, {255, 0, 255, 0}, 0});
    // Grey + alpha: neither premultiplied nor flagged.
    cases.push_back({"png grey alpha", png(1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {200, 100}), 1, 1,
                     CAImagePixelFormat_AI88, false, false, {200, 100}, 0});
    // 16-bit samples keep their high bytes.
    cases.push_back({"png rgb 16-bit", png(1, 1, PNG_COLOR_TYPE_RGB, 16, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}), 1, 1,
                     CAImagePixelFormat_RGB888, false, false, {0x12, 0x56, 0x9A}, 1});
    // The indices {1, 0} pick palette entry 1 (40,50,60) and then entry 0 (10,20,30), so the
    // expansion follows the indices, not the palette order.
    cases.push_back({"png palette", png(2, 1, PNG_COLOR_TYPE_PALETTE, 8, {1, 0}, {10, 20, 30, 40, 50, 60}), 2, 1,
                     CAImagePixelFormat_RGB888, false, false, {40, 50, 60, 10, 20, 30}, 0});
    // Palette with transparency becomes RGBA; entry 0 fully transparent.
    cases.push_back({"png palette trns",
                     png(2, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 1}, {10, 20, 30, 40, 50, 60}, {0, 255}), 2, 1,
                     CAImagePixelFormat_RGBA8888, true, true, {0, 0, 0, 0, 40, 50, 60, 255}, 0});
    // Grey with a tRNS value: grey + alpha.
    cases.push_back({"png grey trns", png(2, 1, PNG_COLOR_TYPE_GRAY, 8, {9, 50}, {}, {9}), 2, 1,
                     CAImagePixelFormat_AI88, false, false, {9, 0, 50, 255}, 0});
    {
        // The rows hold the values 0..191, so every byte differs. The interlaced file must still
        // come back in plain row-major order, which makes the first pixels 0,1,2 and 3,4,5.
        Bytes rows(8 * 8 * 3);
        for (size_t i = 0; i < rows.size(); ++i)
        {
            rows[i] = static_cast<unsigned char>(i);
        }
        cases.push_back({"png interlaced", png(8, 8, PNG_COLOR_TYPE_RGB, 8, rows, {}, {}, true), 8, 8,
                         CAImagePixelFormat_RGB888, false, false, {0, 1, 2, 3, 4, 5}, 0});
    }
    // A flat field of 200 is used because JPEG is lossy; each byte may differ from 200 by up to
    // the tolerance of 3.
    cases.push_back({"jpeg rgb", jpeg(8, 8, 3, Bytes(8 * 8 * 3, 200)), 8, 8, CAImagePixelFormat_RGB888, false, false,
                     {200, 200, 200}, 3});
    // Single-component JPEG decodes to I8.
    cases.push_back({"jpeg grey", jpeg(8, 8, 1, Bytes(8 * 8, 90)), 8, 8, CAImagePixelFormat_I8, false, false, {90},
                     3});
    // GIF: the logical screen, transparent black where the frame is not.
    {
        // A 1x1 frame at x = 1 on a 2x1 screen. Pixel 0 is not covered and stays (0,0,0,0); pixel
        // 1 takes global entry 1 (0,255,0) at full alpha. GIF output is expected as RGBA with
        // neither the premultiplied flag nor the alpha flag set.
        GifFrame f;
        f.left = 1;
        f.top = 0;
        f.width = 1;
        f.height = 1;
        f.indices = {1};
        cases.push_back({"gif offset frame", gif(2, 1, {255, 0, 0, 0, 255, 0}, {f}), 2, 1,
                         CAImagePixelFormat_RGBA8888, false, false, {0, 0, 0, 0, 0, 255, 0, 255}, 0});
    }
    {
        // Bit 0 of the control flags turns on transparency with index 0. Pixel 0 therefore becomes
        // (0,0,0,0) even though global entry 0 is red, while pixel 1 takes entry 1 (0,0,255).
        GifFrame f;
        f.width = 2;
        f.height = 1;
        f.control = true;
        f.controlFlags = 0x01;
        f.transparentIndex = 0;
        f.indices = {0, 1};
        cases.push_back({"gif transparent index", gif(2, 1, {255, 0, 0, 0, 0, 255}, {f}), 2, 1,
                         CAImagePixelFormat_RGBA8888, false, false, {0, 0, 0, 0, 0, 0, 255, 255}, 0});
    }
    {
        // Index 3 lies outside a two-colour map: left transparent.
        GifFrame f;
        f.width = 2;
        f.height = 1;
        f.indices = {3, 1};
        // The second index, 1, still maps to (1,2,3) at alpha 255.
        cases.push_back({"gif index outside map", gif(2, 1, {9, 9, 9, 1, 2, 3}, {f}), 2, 1,
                         CAImagePixelFormat_RGBA8888, false, false, {0, 0, 0, 0, 1, 2, 3, 255}, 0});
    }
    {
        // A frame reaching past the screen is clipped to it.
        GifFrame f;
        // A 2x2 frame at (1,1) on a 2x2 screen covers only the bottom-right pixel, the fourth in
        // row-major order. The expected bytes are three transparent pixels followed by
        // (7,8,9,255).
        f.left = 1;
        f.top = 1;
        f.width = 2;
        f.height = 2;
        f.indices = {1, 1, 1, 1};
        cases.push_back({"gif frame clipped", gif(2, 2, {0, 0, 0, 7, 8, 9}, {f}), 2, 2, CAImagePixelFormat_RGBA8888,
                         false, false, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 8, 9, 255}, 0});
    }
    {
        // Local map wins over the global one.
        GifFrame f;
        f.width = 1;
        f.height = 1;
        f.localMap = {0, 0, 0, 50, 60, 70};
        // Index 1 reads the local entry (50,60,70), not the global one (2,2,2).
        f.indices = {1};
        cases.push_back({"gif local map", gif(1, 1, {1, 1, 1, 2, 2, 2}, {f}), 1, 1, CAImagePixelFormat_RGBA8888,
                         false, false, {50, 60, 70, 255}, 0});
    }
    {
        // Several frames and a first frame disposed to the background: nothing drawn.
        GifFrame a;
        // Control flags 0x08 put 2 in the disposal field (bits 2-4). The expected all-zero pixel
        // means the colour 5,5,5 of neither frame survives decoding.
        a.width = 1;
        a.height = 1;
        a.control = true;
        a.controlFlags = 0x08;
        a.indices = {1};
        // b copies a but drops the control extension, so only the first frame carries the disposal
        // setting.
        GifFrame b = a;
        b.control = false;
        cases.push_back({"gif disposed first frame", gif(1, 1, {0, 0, 0, 5, 5, 5}, {a, b}), 1, 1,
                         CAImagePixelFormat_RGBA8888, false, false, {0, 0, 0, 0}, 0});
    }
    // A three-channel TIFF is expected back as RGBA8888 with alpha 255, reported premultiplied and
    // with alpha.
    cases.push_back({"tiff rgb", tiff(2, 1, 3, {10, 20, 30, 40, 50, 60}), 2, 1, CAImagePixelFormat_RGBA8888, true,
                     true, {10, 20, 30, 255, 40, 50, 60, 255}, 0});
    // In this 1x2 image both alphas are 255, so premultiplication leaves the colour bytes
    // unchanged.
    cases.push_back({"tiff rgba", tiff(1, 2, 4, {200, 100, 50, 255, 1, 2, 3, 255}), 1, 2,
                     CAImagePixelFormat_RGBA8888, true, true, {200, 100, 50, 255, 1, 2, 3, 255}, 0});
    // WebP is expected as straight RGBA: alpha 128 leaves 200,100,50 as they are, unlike the PNG
    // RGBA case.
    cases.push_back({"webp", webp(2, 1, {1, 2, 3, 255, 200, 100, 50, 128}), 2, 1, CAImagePixelFormat_RGBA8888,
                     false, true, {1, 2, 3, 255, 200, 100, 50, 128}, 0});
    return cases;
}

} // namespace

// Each case is decoded into a fresh image. The checks cover size, format, both alpha flags,
// content size, a maximum S of 1 and a data length of width*height*bits-per-pixel/8.
TEST(ImageDecode, EachTypeAndColourType)
{
    for (const DecodeCase& c : decodeCases())
    {
        SCOPED_TRACE(c.name);
        // An empty file means the fixture encoder failed, since its error paths return an empty
        // vector. Such a failure is reported here rather than as a decode failure.
        ASSERT_FALSE(c.file.empty());
        Decoded d;
        ASSERT_TRUE(d.image->decodeImageData(c.file.data(), c.file.size()));
        EXPECT_EQ(d.image->getPixelsWide(), c.width);
        EXPECT_EQ(d.image->getPixelsHigh(), c.height);
        EXPECT_EQ(d.image->getPixelFormat(), c.format);
        EXPECT_EQ(d.image->hasPremultipliedAlpha(), c.premultiplied);
        EXPECT_EQ(d.image->hasAlpha(), c.hasAlpha);
        EXPECT_FLOAT_EQ(d.image->getContentSize().width, static_cast<float>(c.width));
        EXPECT_FLOAT_EQ(d.image->getContentSize().height, static_cast<float>(c.height));
        EXPECT_FLOAT_EQ(d.image->getMaxS(), 1.0f);
        EXPECT_EQ(d.image->getDataLength(),
                  static_cast<unsigned long>(c.width) * c.height * CAImage::bitsPerPixelForFormat(c.format) / 8);
        // Decoding alone makes no texture and picks no program.
        EXPECT_EQ(d.image->getTextureName(), 0u);
        EXPECT_EQ(d.image->getShaderProgram(), nullptr);
        // Guards the byte loop below, so a buffer shorter than the expected bytes fails the case
        // instead of being read past its end.
        ASSERT_GE(d.image->getDataLength(), c.firstPixel.size());
        for (size_t i = 0; i < c.firstPixel.size(); ++i)
        {
            // With a tolerance of 0, EXPECT_NEAR is an exact match; the streamed index names the
            // byte that differs.
            EXPECT_NEAR(d.image->getData()[i], c.firstPixel[i], c.tolerance) << "byte " << i;
        }
    }
}

// Detection needs more than the bare header. The 8-byte PNG signature or 6-byte GIF header alone
// gives UNKNOWN, while one extra byte gets it recognised. Four JPEG bytes are too few but five are
// enough, and a RIFF container counts as WebP only when bytes 8-11 read WEBP.
TEST(ImageDecode, TypeIsDetectedByFirstBytes)
{
    const unsigned char pngSig[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    // The same signature followed by one zero byte.
    const unsigned char pngNine[9] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0};
    struct Case {
        const char* name;
        Bytes bytes;
        CAImageType type;
    } cases[] = {
        {"png signature alone (8 bytes)", Bytes(pngSig, pngSig + 8), CAImageType_UNKNOWN},
        {"png signature + 1", Bytes(pngNine, pngNine + 9), CAImageType_PNG},
        {"jpeg", {0xFF, 0xD8, 0xFF, 0xE0, 0}, CAImageType_JPEG},
        {"jpeg too short", {0xFF, 0xD8, 0xFF, 0xE0}, CAImageType_UNKNOWN},
        {"GIF89a alone (6 bytes)", {'G', 'I', 'F', '8', '9', 'a'}, CAImageType_UNKNOWN},
        {"GIF87a + 1", {'G', 'I', 'F', '8', '7', 'a', 0}, CAImageType_GIF},
        {"tiff little", {'I', 'I', '*', 0, 8}, CAImageType_TIFF},
        {"tiff big", {'M', 'M', 0, '*', 0}, CAImageType_TIFF},
        {"webp", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P', 0}, CAImageType_WEBP},
        {"riff wave", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 0}, CAImageType_UNKNOWN},
        {"text", {'h', 'e', 'l', 'l', 'o'}, CAImageType_UNKNOWN},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CAImage::detectImageType(c.bytes.data(), c.bytes.size()), c.type);
    }
    // A null pointer with a nonzero length is reported as UNKNOWN.
    EXPECT_EQ(CAImage::detectImageType(nullptr, 100), CAImageType_UNKNOWN);
}

// The decoder is picked from the file's content, so a PNG saved under a .jpg name still decodes as
// RGB888 with its first byte 9.
TEST(ImageDecode, PngBytesInAFileNamedJpgDecodeAsPng)
{
    const Bytes file = ImageFixtures::png(1, 1, PNG_COLOR_TYPE_RGB, 8, {9, 8, 7});
    const std::string path = ImageFixtures::scratch("really-a-png.jpg");
    ASSERT_TRUE(ImageFixtures::writeFile(path, file));
    Decoded d;
    ASSERT_TRUE(d.image->initWithImageFileThreadSafe(path));
    EXPECT_EQ(d.image->getPixelFormat(), CAImagePixelFormat_RGB888);
    EXPECT_EQ(d.image->getData()[0], 9);
    // A path that does not exist makes the same call return false.
    Decoded missing;
    EXPECT_FALSE(missing.image->initWithImageFileThreadSafe(ImageFixtures::scratch("no-such-file.png")));
}

// Damaged and hostile files fail cleanly and leave the image as it was.
TEST(ImageDecode, DamagedAndForgedFilesFailAndKeepNothing)
{
    using namespace ImageFixtures;
    const Bytes goodPng = png(16, 16, PNG_COLOR_TYPE_RGB, 8, Bytes(16 * 16 * 3, 77));
    // The pixel values vary (i*13 wraps mod 256), so the compressed scan is not trivially small
    // and the cut at two thirds can fall inside it, as that case's name expects.
    Bytes bigJpegPixels(64 * 64 * 3);
    for (size_t i = 0; i < bigJpegPixels.size(); ++i)
    {
        bigJpegPixels[i] = static_cast<unsigned char>(i * 13);
    }
    const Bytes goodJpeg = jpeg(64, 64, 3, bigJpegPixels);
    const Bytes goodTiff = tiff(16, 16, 3, Bytes(16 * 16 * 3, 5));
    const Bytes goodWebp = webp(16, 16, rgbaPixels(16, 16));
    GifFrame frame;
    frame.width = 4;
    frame.height = 4;
    frame.indices = Bytes(16, 1);
    const Bytes goodGif = gif(4, 4, {0, 0, 0, 1, 1, 1}, {frame});
    // Returns the first keep bytes of b; keep must not exceed b.size().
    auto cut = [](const Bytes& b, size_t keep) { return Bytes(b.begin(), b.begin() + static_cast<long>(keep)); };
    Bytes badTiffIfd = goodTiff;
    badTiffIfd[4] = 0xF0; // first directory offset far past the end
    badTiffIfd[5] = 0xFF;

    struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"png truncated", cut(goodPng, goodPng.size() / 2)},
        {"png header only", cut(goodPng, 33)},
        {"png huge size", forgePngSize(goodPng, 100000, 100000)},
        {"png side above texture limit", forgePngSize(goodPng, 1, 70000)},
        {"jpeg truncated in the scan", cut(goodJpeg, goodJpeg.size() * 2 / 3)},
        {"jpeg truncated in the header", cut(goodJpeg, 40)},
        {"jpeg huge size", forgeJpegSize(goodJpeg, 60000, 60000)},
        {"gif truncated", cut(goodGif, goodGif.size() - 6)},
        {"gif huge screen", [&] {
             // Bytes 6..9 are the screen width and height, little-endian as put16 writes them.
             // Setting all four to 0xFF forges a 65535 x 65535 screen.
             Bytes b = goodGif;
             b[6] = b[7] = b[8] = b[9] = 0xFF;
             return b;
         }()},
        {"gif without frames", gif(4, 4, {0, 0, 0, 1, 1, 1}, {})},
        {"tiff truncated", cut(goodTiff, goodTiff.size() / 2)},
        {"tiff directory past the end", badTiffIfd},
        {"webp truncated", cut(goodWebp, goodWebp.size() / 2)},
        {"webp header only", cut(goodWebp, 20)},
        {"garbage", Bytes(100, 0x42)},
    };

    // Each bad file is tried twice. On a fresh image it must leave no data and zero width. On an
    // image already holding the 16x16 RGB PNG it must keep the old buffer pointer, width and
    // format.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Decoded fresh;
        EXPECT_FALSE(fresh.image->decodeImageData(c.bytes.data(), c.bytes.size()));
        EXPECT_EQ(fresh.image->getData(), nullptr);
        EXPECT_EQ(fresh.image->getDataLength(), 0u);
        EXPECT_EQ(fresh.image->getPixelsWide(), 0u);

        // An image that already holds a picture keeps it.
        Decoded held;
        ASSERT_TRUE(held.image->decodeImageData(goodPng.data(), goodPng.size()));
        const unsigned char* before = held.image->getData();
        EXPECT_FALSE(held.image->decodeImageData(c.bytes.data(), c.bytes.size()));
        // Comparing the pointer, not just the contents, shows the held buffer was neither replaced
        // nor reallocated by the failed decode.
        EXPECT_EQ(held.image->getData(), before);
        EXPECT_EQ(held.image->getPixelsWide(), 16u);
        EXPECT_EQ(held.image->getPixelFormat(), CAImagePixelFormat_RGB888);
    }
    // Null data with a nonzero length, and real data with a length of zero, are both refused.
    Decoded empty;
    EXPECT_FALSE(empty.image->decodeImageData(nullptr, 10));
    EXPECT_FALSE(empty.image->decodeImageData(goodPng.data(), 0));
}

// The decoders on their own accept their own type only.
TEST(ImageDecode, EachDecoderRefusesOtherTypes)
{
    // The same 1x1 PNG goes to each format-specific entry point on one image, and only
    // initWithPngData accepts it. The four refusals before it must not stop that last call from
    // succeeding.
    const Bytes file = ImageFixtures::png(1, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3});
    Decoded d;
    EXPECT_FALSE(d.image->initWithJpgData(file.data(), file.size()));
    EXPECT_FALSE(d.image->initWithGifData(file.data(), file.size()));
    EXPECT_FALSE(d.image->initWithTiffData(file.data(), file.size()));
    EXPECT_FALSE(d.image->initWithWebpData(file.data(), file.size()));
    EXPECT_TRUE(d.image->initWithPngData(file.data(), file.size()));
}

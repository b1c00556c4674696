// QR pictures: their side, their pixels (pure black and white, a white quiet
// zone, modules as whole-pixel blocks), the PNG file (8-bit grey, replaced
// whole), and zbar reading the text back from the file alone.

#include "app/shell/scanner/ZJEncodeBarCodeImage.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <png.h>
#include <qrencode.h>
#include <zbar.h>

#include "app/shell/platform/ZJAppToolManager.h"
#include "tests/support/TestKit.h"
#include "tests/support/TestKitPlatform.h"

using namespace CAKit;

namespace {

const int kQuiet = ZJEncodeBarCodeImage::kQuietZoneModules;

// Modules across the symbol of text (level M, byte mode), without the quiet
// zone; 0 when it cannot be encoded.
int symbolWidth(const std::string& text)
{
    QRcode* code = QRcode_encodeData(static_cast<int>(text.size()),
                                     reinterpret_cast<const unsigned char*>(text.data()), 0, QR_ECLEVEL_M);
    if (code == nullptr)
    {
        return 0;
    }
    const int width = code->width;
    QRcode_free(code);
    return width;
}

// A text whose symbol is modules wide.
std::string textOfWidth(int modules)
{
    for (std::size_t length = 1; length < 3000; ++length)
    {
        const std::string text(length, 'q');
        const int width = symbolWidth(text);
        if (width == modules)
        {
            return text;
        }
        if (width > modules)
        {
            break;
        }
    }
    return std::string();
}

struct GreyPicture
{
    unsigned int width = 0;
    unsigned int height = 0;
    int bitDepth = 0;
    int colorType = -1;
    std::vector<unsigned char> pixels;
};

// Reads a PNG file as it is stored (no conversions asked for).
bool readPng(const std::string& path, GreyPicture* out)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
    {
        return false;
    }
    png_structp reader = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(reader);
    if (setjmp(png_jmpbuf(reader)))
    {
        png_destroy_read_struct(&reader, &info, nullptr);
        std::fclose(file);
        return false;
    }
    png_init_io(reader, file);
    png_read_info(reader, info);
    out->width = png_get_image_width(reader, info);
    out->height = png_get_image_height(reader, info);
    out->bitDepth = png_get_bit_depth(reader, info);
    out->colorType = png_get_color_type(reader, info);
    const png_size_t rowBytes = png_get_rowbytes(reader, info);
    out->pixels.assign(rowBytes * out->height, 0);
    for (unsigned int y = 0; y < out->height; ++y)
    {
        png_read_row(reader, out->pixels.data() + y * rowBytes, nullptr);
    }
    png_destroy_read_struct(&reader, &info, nullptr);
    std::fclose(file);
    return true;
}

// What zbar reads in a grey picture (QR codes only, the bytes unconverted);
// every symbol's data.
std::vector<std::string> zbarRead(const std::vector<unsigned char>& grey, unsigned int width, unsigned int height)
{
    zbar::ImageScanner scanner;
    scanner.set_config(zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    scanner.set_config(zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    scanner.set_config(zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_BINARY, 1);
    zbar::Image image(width, height, "Y800", grey.data(), grey.size());
    std::vector<std::string> texts;
    if (scanner.scan(image) > 0)
    {
        for (zbar::Image::SymbolIterator it = image.symbol_begin(); it != image.symbol_end(); ++it)
        {
            texts.push_back(it->get_data());
        }
    }
    return texts;
}

// Lengths of the runs of equal pixels along one row.
std::vector<unsigned int> runsOfRow(const std::vector<unsigned char>& pixels, unsigned int side, unsigned int y)
{
    std::vector<unsigned int> runs;
    const unsigned char* row = pixels.data() + static_cast<std::size_t>(y) * side;
    unsigned int length = 1;
    for (unsigned int x = 1; x < side; ++x)
    {
        if (row[x] == row[x - 1])
        {
            ++length;
        }
        else
        {
            runs.push_back(length);
            length = 1;
        }
    }
    runs.push_back(length);
    return runs;
}

class ZJEncodeBarCodeImageTest : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = TestKit::tempPath("qr-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(folder);
    }

    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    TestKit::PlatformLayers layers;
    std::string folder;
};

TEST_F(ZJEncodeBarCodeImageTest, SideIsTheAskedSize)
{
    const std::string v1 = textOfWidth(21);   // extent 29, as in the 350/29 example
    const std::string v15 = textOfWidth(77);  // extent 85: 85 x (350/85) is just below 350
    ASSERT_FALSE(v1.empty());
    ASSERT_FALSE(v15.empty());
    ASSERT_LT(85 * (350.0 / 85), 350.0) << "the rounding this guards against";
    for (const std::string& text : {v1, v15, std::string("https://shop.example.com/r?c=12345")})
    {
        for (int size : {1, 29, 58, 85, 100, 200, 333, 349, 350, 351, 512, 1000, 4096})
        {
            SCOPED_TRACE("modules " + std::to_string(symbolWidth(text)) + ", size " + std::to_string(size));
            std::vector<unsigned char> pixels;
            unsigned int side = 0;
            ASSERT_TRUE(ZJEncodeBarCodeImage::renderPixels(text, size, &pixels, &side));
            EXPECT_EQ(side, static_cast<unsigned int>(size));
            EXPECT_EQ(pixels.size(), static_cast<std::size_t>(side) * side);
        }
    }
    std::vector<unsigned char> pixels;
    unsigned int side = 0;
    for (int size : {0, -1, ZJEncodeBarCodeImage::kMaxSide + 1})
    {
        EXPECT_FALSE(ZJEncodeBarCodeImage::renderPixels("x", size, &pixels, &side)) << size;
    }
    EXPECT_FALSE(ZJEncodeBarCodeImage::renderPixels("", 200, &pixels, &side));
}

TEST_F(ZJEncodeBarCodeImageTest, ModulesAreWholePixelBlocksOnAWhiteQuietZone)
{
    const std::string text = "http://shop.example.com/goods/8";
    const int modules = symbolWidth(text);
    const int extent = modules + 2 * kQuiet;
    QRcode* code = QRcode_encodeData(static_cast<int>(text.size()),
                                     reinterpret_cast<const unsigned char*>(text.data()), 0, QR_ECLEVEL_M);
    ASSERT_NE(code, nullptr);

    // A whole number of pixels a module: each module is a k x k block of the
    // symbol's colour, the quiet zone white.
    for (int k : {1, 3, 8})
    {
        SCOPED_TRACE("scale " + std::to_string(k));
        std::vector<unsigned char> pixels;
        unsigned int side = 0;
        ASSERT_TRUE(ZJEncodeBarCodeImage::renderPixels(text, extent * k, &pixels, &side));
        ASSERT_EQ(side, static_cast<unsigned int>(extent * k));
        int mismatches = 0;
        for (unsigned int y = 0; y < side; ++y)
        {
            for (unsigned int x = 0; x < side; ++x)
            {
                const int mx = static_cast<int>(x) / k - kQuiet;
                const int my = static_cast<int>(y) / k - kQuiet;
                const bool dark = mx >= 0 && my >= 0 && mx < modules && my < modules &&
                                  (code->data[my * modules + mx] & 1) != 0;
                if (pixels[y * side + x] != (dark ? 0 : 255))
                {
                    ++mismatches;
                }
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
    QRcode_free(code);
}

TEST_F(ZJEncodeBarCodeImageTest, AFractionalScaleGivesModulesOfWholeNeighbouringWidths)
{
    // 21 modules and the quiet zone at 350 pixels: 350/29 = 12.07 pixels a
    // module. Row 6 of the symbol runs across both upper finder patterns and
    // the timing pattern between them: 7 dark, then light and dark modules
    // one by one, then 7 dark.
    const std::string text = textOfWidth(21);
    ASSERT_FALSE(text.empty());
    std::vector<unsigned char> pixels;
    unsigned int side = 0;
    ASSERT_TRUE(ZJEncodeBarCodeImage::renderPixels(text, 350, &pixels, &side));
    ASSERT_EQ(side, 350u);
    for (unsigned char p : pixels)
    {
        ASSERT_TRUE(p == 0 || p == 255) << "only black and white, no smoothing: " << int(p);
    }
    const double scale = 350.0 / 29;
    const unsigned int y = static_cast<unsigned int>((kQuiet + 6 + 0.5) * scale);
    const std::vector<unsigned int> runs = runsOfRow(pixels, side, y);
    ASSERT_EQ(runs.size(), 11u);  // quiet, finder, 7 single modules, finder, quiet
    EXPECT_EQ(pixels[y * side], 255) << "the row starts in the white quiet zone";
    for (std::size_t i = 2; i <= 8; ++i)
    {
        EXPECT_TRUE(runs[i] == 12 || runs[i] == 13) << "module " << i << ": " << runs[i] << " pixels";
    }
    for (std::size_t i : {std::size_t(1), std::size_t(9)})
    {
        EXPECT_GE(runs[i], 84u);
        EXPECT_LE(runs[i], 85u);
    }
    for (std::size_t i : {std::size_t(0), std::size_t(10)})
    {
        EXPECT_GE(runs[i], 48u) << "four modules of quiet zone";
        EXPECT_LE(runs[i], 49u);
    }
}

TEST_F(ZJEncodeBarCodeImageTest, TheFileIsGreyPngThatZbarReadsBack)
{
    struct Case
    {
        const char* name;
        std::string text;
        int size;
    };
    const Case cases[] = {
        {"ASCII link", "http://shop.example.com/recommend?code=A7F3&from=app", 350},
        {"ASCII at a small size", "ZJ-0001", 120},
        {"UTF-8 text", "母婴商城 推荐码：宝宝 123 — ümlaut", 350},
        {"long UTF-8 text", std::string(60, 'x') + "奶粉纸尿裤" + std::string(120, 'y'), 500},
        {"bytes of every kind", std::string("tab\tquote\"back\\slash&<>\x01\x7f"), 300},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = folder + "/code.png";
        ZJAppToolManager::getInstance()->encodeQRImage(path, c.text, c.size);
        EXPECT_EQ(ZJAppToolManager::getInstance()->getEncodeImagePath(), path);

        GreyPicture picture;
        ASSERT_TRUE(readPng(path, &picture));
        EXPECT_EQ(picture.bitDepth, 8);
        EXPECT_EQ(picture.colorType, PNG_COLOR_TYPE_GRAY);
        EXPECT_EQ(picture.width, static_cast<unsigned int>(c.size));
        EXPECT_EQ(picture.height, static_cast<unsigned int>(c.size));
        const std::vector<std::string> read = zbarRead(picture.pixels, picture.width, picture.height);
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0], c.text);
    }
    // The same path again replaces the file whole; no temporary file stays.
    const std::string path = folder + "/code.png";
    ZJAppToolManager::getInstance()->encodeQRImage(path, "second", 200);
    GreyPicture picture;
    ASSERT_TRUE(readPng(path, &picture));
    EXPECT_EQ(zbarRead(picture.pixels, picture.width, picture.height), std::vector<std::string>{"second"});
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"code.png"});
}

} // namespace

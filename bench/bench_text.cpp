// Text: measuring and rendering a 30-character Chinese line through the font
// cache, beside FreeType called directly for the same glyphs.
//
// Run from anywhere: the fonts are taken from ZJ_BUNDLE_DIR, else from
// resources/ of the source tree.

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "CAKit/drawing/CAFTFontCache.h"
#include "CAKit/drawing/CAFreeTypeFont.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/platform/linux/CAHeadlessSurface.h"
#include "CAKit/support/ConvertUTFWrapper.h"

using namespace CAKit;

namespace {

const int kFontSize = 28;
// Thirty characters.
const char* const kLine = "母婴用品商城欢迎您选购奶粉尿裤玩具童装辅食洗护用品今日特价包";
const CAColorRGBA8 kBlack = {0, 0, 0, 255};

std::string bundleDir()
{
    const char* bundle = std::getenv("ZJ_BUNDLE_DIR");
    if (bundle != nullptr && bundle[0] != '\0')
    {
        return bundle;
    }
    std::string root = __FILE__;
    root = root.substr(0, root.rfind("/bench/"));
    ::setenv("ZJ_BUNDLE_DIR", (root + "/resources").c_str(), 0);
    return root + "/resources";
}

// The default font opened straight with FreeType, as the baseline.
struct DirectFace {
    std::vector<char> bytes;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::u32string codes;

    DirectFace()
    {
        std::ifstream in(bundleDir() + "/fonts/Regular.ttf", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (bytes.empty() || FT_Init_FreeType(&library) != 0 ||
            FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()),
                               static_cast<FT_Long>(bytes.size()), 0, &face) != 0)
        {
            face = nullptr;
            return;
        }
        FT_Select_Charmap(face, FT_ENCODING_UNICODE);
        FT_Set_Char_Size(face, kFontSize << 6, kFontSize << 6, 72, 72);
        UTF8ToUTF32String(kLine, codes);
    }
    ~DirectFace()
    {
        if (face != nullptr)
        {
            FT_Done_Face(face);
        }
        if (library != nullptr)
        {
            FT_Done_FreeType(library);
        }
    }
};

DirectFace& directFace()
{
    static DirectFace s_face;
    return s_face;
}

// The baseline face, or null with the benchmark marked skipped.
DirectFace* directFaceOrSkip(benchmark::State& state)
{
    DirectFace& f = directFace();
    if (f.face == nullptr)
    {
        state.SkipWithError("font missing");
        return nullptr;
    }
    return &f;
}

void BM_FreeTypeLoadAdvances(benchmark::State& state)
{
    DirectFace* f = directFaceOrSkip(state);
    if (f == nullptr)
    {
        return;
    }
    for (auto _ : state)
    {
        long pen = 0;
        for (char32_t c : f->codes)
        {
            FT_Load_Glyph(f->face, FT_Get_Char_Index(f->face, c), FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
            pen += (f->face->glyph->advance.x >> 6) + 2;
        }
        benchmark::DoNotOptimize(pen);
    }
}
BENCHMARK(BM_FreeTypeLoadAdvances);

void BM_MeasureLine(benchmark::State& state)
{
    bundleDir();
    CAFTFontCache* cache = CAFTFontCache::getInstance();
    if (cache->getStringWidth("", kFontSize, kLine) <= 0)
    {
        state.SkipWithError("font missing");
        return;
    }
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(cache->getStringWidth("", kFontSize, kLine));
    }
}
BENCHMARK(BM_MeasureLine);

void BM_FreeTypeLoadAndRender(benchmark::State& state)
{
    DirectFace* f = directFaceOrSkip(state);
    if (f == nullptr)
    {
        return;
    }
    for (auto _ : state)
    {
        unsigned long ink = 0;
        for (char32_t c : f->codes)
        {
            FT_Load_Glyph(f->face, FT_Get_Char_Index(f->face, c), FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
            FT_Render_Glyph(f->face->glyph, FT_RENDER_MODE_NORMAL);
            ink += f->face->glyph->bitmap.rows;
        }
        benchmark::DoNotOptimize(ink);
    }
}
BENCHMARK(BM_FreeTypeLoadAndRender);

void BM_RenderLineToPixels(benchmark::State& state)
{
    bundleDir();
    CAFreeTypeFont* font = CAFTFontCache::getInstance()->getFont("", kFontSize);
    std::vector<unsigned char> pixels;
    int w = 0;
    int h = 0;
    for (auto _ : state)
    {
        font->renderToBuffer(kLine, kBlack, kFontSize, 0, 0, CATextAlignmentLeft, CAVerticalTextAlignmentTop, false,
                             0, false, false, false, nullptr, pixels, w, h);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.counters["width"] = w;
    state.counters["height"] = h;
}
BENCHMARK(BM_RenderLineToPixels);

// A reply text far longer than its label: the text repeated range(0) times,
// measured over 300 pixels and drawn into two lines of them. Measuring grows
// with the text; drawing stays with the two lines.
std::string repeatedLine(int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
    {
        text += kLine;
    }
    return text;
}

void BM_MeasureLongText(benchmark::State& state)
{
    bundleDir();
    const std::string text = repeatedLine(static_cast<int>(state.range(0)));
    CAFTFontCache* cache = CAFTFontCache::getInstance();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(cache->getStringHeight("", kFontSize, text, 300, 0, false));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 30);
}
BENCHMARK(BM_MeasureLongText)->Arg(10)->Arg(100)->Arg(1000);

void BM_RenderLongTextInTwoLines(benchmark::State& state)
{
    bundleDir();
    const std::string text = repeatedLine(static_cast<int>(state.range(0)));
    CAFreeTypeFont* font = CAFTFontCache::getInstance()->getFont("", kFontSize);
    const int height = 2 * CAFTFontCache::getInstance()->getStringHeight("", kFontSize, "x", 0, 0, false);
    std::vector<unsigned char> pixels;
    int w = 0;
    int h = 0;
    for (auto _ : state)
    {
        font->renderToBuffer(text, kBlack, kFontSize, 300, height, CATextAlignmentLeft, CAVerticalTextAlignmentTop,
                             false, 0, false, false, false, nullptr, pixels, w, h);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.counters["glyphs_loaded"] = static_cast<double>(font->getGlyphLoadCount());
}
BENCHMARK(BM_RenderLongTextInTwoLines)->Arg(10)->Arg(100)->Arg(1000);

// The whole label image: pixels plus the texture upload.
void BM_RenderLineToImage(benchmark::State& state)
{
    bundleDir();
    std::unique_ptr<CAHeadlessSurface> surface = CAHeadlessSurface::create(64, 64);
    if (!surface)
    {
        state.SkipWithError("no GL");
        return;
    }
    CAFreeTypeFont* font = CAFTFontCache::getInstance()->getFont("", kFontSize);
    std::vector<unsigned char> pixels;
    int w = 0;
    int h = 0;
    for (auto _ : state)
    {
        font->renderToBuffer(kLine, kBlack, kFontSize, 0, 0, CATextAlignmentLeft, CAVerticalTextAlignmentTop, false,
                             0, false, false, false, nullptr, pixels, w, h);
        CAImage* image = new CAImage();
        image->initWithRawData(pixels.data(), CAImagePixelFormat_RGBA8888, static_cast<unsigned int>(w),
                               static_cast<unsigned int>(h));
        benchmark::DoNotOptimize(image->getTextureName());
        image->release();
    }
}
BENCHMARK(BM_RenderLineToImage);

} // namespace

// Text input: pasting 1,000 Chinese characters into an empty text field,
// beside measuring that text once and rendering it once through the font
// cache (what the field must do at the least). The field measures each new
// character against its neighbour only, so the paste should stay within a
// small multiple of the baseline; a field that measured the whole text
// before each character would grow with the square of the length.
//
// Run from anywhere: the fonts are taken from ZJ_BUNDLE_DIR, else from
// resources/ of the source tree.

#include <cstdlib>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "CAKit/basics/CAAutoreleasePoolStack.h"
#include "CAKit/drawing/CAFTFontCache.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/platform/linux/CAHeadlessSurface.h"
#include "CAKit/support/CADevice.h"
#include "CAKit/support/ConvertUTFWrapper.h"
#include "CAKit/widgets/CATextField.h"

using namespace CAKit;

namespace {

const int kFontSize = 24;
const int kCharacters = 1000;
const char* const kLine = "母婴用品商城欢迎您选购奶粉尿裤玩具童装辅食洗护用品今日特价包";
const CAColorRGBA8 kBlack = {0, 0, 0, 255};

void useBundle()
{
    const char* bundle = std::getenv("ZJ_BUNDLE_DIR");
    if (bundle == nullptr || bundle[0] == '\0')
    {
        std::string root = __FILE__;
        root = root.substr(0, root.rfind("/bench/"));
        ::setenv("ZJ_BUNDLE_DIR", (root + "/resources").c_str(), 0);
    }
}

// kCharacters Chinese characters (the line repeated and cut).
std::string pastedText()
{
    std::u32string codes;
    std::u32string line;
    UTF8ToUTF32String(kLine, line);
    while (codes.size() < static_cast<size_t>(kCharacters))
    {
        codes += line;
    }
    codes.resize(kCharacters);
    std::string text;
    UTF32ToUTF8String(codes, text);
    return text;
}

// GL for the text images, made once.
bool haveGL()
{
    static std::unique_ptr<CAHeadlessSurface> s_surface;
    if (!s_surface)
    {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        s_surface = CAHeadlessSurface::create(64, 64);
    }
    return s_surface != nullptr;
}

// What the field must do at the least: measure the text once and render it
// once, as one line of the field's height.
void BM_MeasureAndRenderOnce(benchmark::State& state)
{
    useBundle();
    if (!haveGL())
    {
        state.SkipWithError("no headless GL surface");
        return;
    }
    const std::string text = pastedText();
    CAFTFontCache* cache = CAFTFontCache::getInstance();
    const int lineHeight = cache->getFontHeight("", kFontSize);
    for (auto _ : state)
    {
        CAAutoreleasePoolStack::getInstance()->push();
        benchmark::DoNotOptimize(cache->getStringWidth("", kFontSize, text));
        CAImage* image = CAImage::createWithString(text, kBlack, "", DExtent(0.0f, lineHeight * 1.1f),
                                                   CATextAlignmentLeft, CAVerticalTextAlignmentCenter, true, 0,
                                                   static_cast<float>(kFontSize), false, false, false);
        benchmark::DoNotOptimize(image);
        CAAutoreleasePoolStack::getInstance()->pop();
    }
    state.SetItemsProcessed(state.iterations() * kCharacters);
}
BENCHMARK(BM_MeasureAndRenderOnce)->Unit(benchmark::kMillisecond);

// The paste from the clipboard into an empty field (then emptied again for
// the next round, which costs next to nothing).
void BM_PasteIntoEmptyField(benchmark::State& state)
{
    useBundle();
    if (!haveGL())
    {
        state.SkipWithError("no headless GL surface");
        return;
    }
    const std::string text = pastedText();
    setClipboardText(text);
    CAAutoreleasePoolStack::getInstance()->push();
    CATextField* field = CATextField::createWithFrame(DRect(0, 0, 600, 60));
    field->retain();
    CAAutoreleasePoolStack::getInstance()->pop();
    for (auto _ : state)
    {
        CAAutoreleasePoolStack::getInstance()->push();
        field->pasteFromClipboard();
        if (field->getText().size() != text.size())
        {
            state.SkipWithError("the paste did not arrive");
        }
        field->setText("");
        CAAutoreleasePoolStack::getInstance()->pop();
    }
    state.SetItemsProcessed(state.iterations() * kCharacters);
    field->release();
    setClipboardText("");
}
BENCHMARK(BM_PasteIntoEmptyField)->Unit(benchmark::kMillisecond);

} // namespace

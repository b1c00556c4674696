// Web pages: parsing and laying out a goods description page (a heading,
// forty paragraphs of Chinese text, a list and a table) for a 320-point
// view, beside measuring the same text with the font cache alone — the
// least any layout has to do.
//
// Run from anywhere: the fonts are taken from ZJ_BUNDLE_DIR, else from
// resources/ of the source tree.

#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "CAKit/drawing/CAFTFontCache.h"
#include "CAKit/platform/linux/CAHtmlDocument.h"

using namespace CAKit;

namespace {

const int kParagraphs = 40;
const char* const kSentence = "轻便折叠婴儿推车，适合零到三岁宝宝使用，单手即可收车，出行更加方便。";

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

std::string paragraphText(int i)
{
    return "第" + std::to_string(i) + "段：" + kSentence + kSentence;
}

std::string goodsPage()
{
    std::string html = "<html><head><title>商品详情</title></head><body><h1>婴儿推车</h1>";
    for (int i = 0; i < kParagraphs; ++i)
    {
        html += "<p>" + paragraphText(i) + "</p>";
    }
    html += "<ul><li>五点式安全带</li><li>可平躺座椅</li></ul>"
            "<table border=\"1\"><tr><th>颜色</th><th>价格</th></tr><tr><td>红色</td><td>899元</td></tr></table>"
            "</body></html>";
    return html;
}

// Pictures and links go nowhere here.
class NoHost : public CAHtmlDocumentHost
{
public:
    CAImage* htmlImageForUrl(const std::string&) override { return nullptr; }
    void htmlLoadImage(const std::string&) override {}
    void htmlAnchorClicked(const std::string&) override {}
};

void BM_MeasureParagraphs(benchmark::State& state)
{
    useBundle();
    CAFTFontCache* cache = CAFTFontCache::getInstance();
    std::vector<std::string> texts;
    for (int i = 0; i < kParagraphs; ++i)
    {
        texts.push_back(paragraphText(i));
    }
    if (cache->getStringWidth("", 32, texts[0]) <= 0)
    {
        state.SkipWithError("font missing");
        return;
    }
    for (auto _ : state)
    {
        int height = 0;
        for (const std::string& text : texts)
        {
            height += cache->getStringHeight("", 32, text, 608, 0, true);
        }
        benchmark::DoNotOptimize(height);
    }
}
BENCHMARK(BM_MeasureParagraphs)->Unit(benchmark::kMillisecond);

void BM_ParseAndLayOutPage(benchmark::State& state)
{
    useBundle();
    const std::string html = goodsPage();
    NoHost host;
    CAHtmlDocument document(&host);
    int height = 0;
    for (auto _ : state)
    {
        document.load(html, "https://shop.example.com/goods/1.html");
        document.layout(320, 568);
        height = document.getHeight();
        benchmark::DoNotOptimize(height);
    }
    state.counters["height"] = height;
}
BENCHMARK(BM_ParseAndLayOutPage)->Unit(benchmark::kMillisecond);

// Laying the page shown out again (a picture arrived, the view turned).
void BM_LayOutAgain(benchmark::State& state)
{
    useBundle();
    NoHost host;
    CAHtmlDocument document(&host);
    document.load(goodsPage(), "https://shop.example.com/goods/1.html");
    for (auto _ : state)
    {
        document.layout(320, 568);
        benchmark::DoNotOptimize(document.getHeight());
    }
}
BENCHMARK(BM_LayOutAgain)->Unit(benchmark::kMillisecond);

} // namespace

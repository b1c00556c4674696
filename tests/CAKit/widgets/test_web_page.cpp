// Web pages as a shopper sees them: a page with a heading, a paragraph, a
// list, a table and a picture from the loopback server drawn to pixels
// (text wrapped to the width, the picture scaled to it), pictures a page may
// and may not load, scrolling, and a tapped link followed.

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/http/CAHttpClient.h"
#include "CAKit/platform/linux/CAWebPageView.h"
#include "CAKit/platform/linux/UIWebViewWrapper.h"
#include "CAKit/widgets/CAWebView.h"
#include "tests/support/TestKitRecorder.h"
#include "tests/support/TestKitScroll.h"
#include "tests/support/TestKitViews.h"
#include "tests/support/TestKitWeb.h"
#include "tests/support/TestKitWindowTest.h"
#include "tests/support/TestServer.h"

using namespace CAKit;
using namespace CAKit::TestKit;

namespace {

const CAColorRGBA8 kGreen{0, 200, 0, 255};
const CAColorRGBA8 kWhite{255, 255, 255, 255};

class LinkRecorder : public CAWebViewDelegate
{
public:
    bool shouldLoadUrl(CAWebView*, const std::string& url) override
    {
        rec.log("should:" + url);
        return true;
    }
    void didFinishLoading(CAWebView*, const std::string& url) override { rec.log("finish:" + url); }
    void didFailLoading(CAWebView*, const std::string& url) override { rec.log("fail:" + url); }
    Recorder rec;
};

// The bytes of a PNG file of one colour.
std::string solidPng(unsigned int width, unsigned int height, const CAColorRGBA8& color)
{
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 3);
    for (std::size_t i = 0; i < pixels.size(); i += 3)
    {
        pixels[i] = color.r;
        pixels[i + 1] = color.g;
        pixels[i + 2] = color.b;
    }
    const std::string path = tempPath("solid.png");
    if (!CAImage::writePNGFile(path, pixels.data(), width, height, false))
    {
        return std::string();
    }
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Pixels of the rectangle (window units, scale 2: one pixel a unit) that
// are dark, as text is.
int inkIn(const CACapturedFrame& frame, const DRect& rect)
{
    int ink = 0;
    const int x0 = std::max(static_cast<int>(rect.origin.x), 0);
    const int y0 = std::max(static_cast<int>(rect.origin.y), 0);
    const int x1 = std::min(static_cast<int>(rect.origin.x + rect.size.width), frame.width);
    const int y1 = std::min(static_cast<int>(rect.origin.y + rect.size.height), frame.height);
    for (int y = y0; y < y1; ++y)
    {
        for (int x = x0; x < x1; ++x)
        {
            const CAColorRGBA8 p = frame.pixelAt(x, y);
            if (p.r + p.g + p.b < 3 * 128)
            {
                ++ink;
            }
        }
    }
    return ink;
}

class WebPageTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        web = keep(CAWebView::createWithFrame(DRect(0, 0, 640, 1136)));
        web->setWebViewDelegate(&delegate);
        probe = WebProbe::of(web);
        ASSERT_TRUE(probe);
        EXPECT_EQ(WebProbe::findIn(app.window()).wrapper(), probe.wrapper());
        // The first frames push the view's size: pages are laid out for it.
        app.tick(2);
    }
    void TearDown() override
    {
        WindowTest::TearDown();
        CAHttpClient::destroyInstance(UIWebViewWrapper::kHttpClientIndex);
    }

    // Waits for the page and its pictures, then draws a frame.
    CACapturedFrame settledFrame()
    {
        EXPECT_TRUE(probe.waitForLoad(app));
        app.tick(2);
        return frame();
    }

    TestServer server;
    LinkRecorder delegate;
    CAWebView* web = nullptr;
    WebProbe probe;
};

const char kGoodsPage[] = R"HTML(<html><head><title>商品详情</title></head><body>
<h1>婴儿推车</h1>
<p id="intro">轻便折叠婴儿推车，适合零到三岁宝宝使用。车身采用铝合金材质，单手即可收车，收车后可直接放入汽车后备箱，出行更加方便。</p>
<ul><li>五点式安全带</li><li>可平躺座椅</li></ul>
<table border="1"><tr><th>颜色</th><th>价格</th></tr><tr><td>红色</td><td>899元</td></tr></table>
<img src="/pic.png">
<p><a href="/next.html">查看更多</a></p>
</body></html>)HTML";

TEST_F(WebPageTest, APageIsLaidOutToTheWidthAndDrawn)
{
    server.on("/goods.html", TestServer::Reply::text(kGoodsPage, 200, "text/html; charset=UTF-8"));
    server.on("/pic.png", TestServer::Reply::text(solidPng(1200, 300, kGreen), 200, "image/png"));
    web->loadURL(server.url("/goods.html"));
    const CACapturedFrame shot = settledFrame();
    ASSERT_EQ(delegate.rec.joined(),
              "should:" + server.url("/goods.html") + ",finish:" + server.url("/goods.html"));
    ASSERT_EQ(server.requestCount(), 2u);
    EXPECT_EQ(server.requests()[1].path, "/pic.png");

    // The page is laid out for the view: 320 points, one CSS pixel a point.
    EXPECT_EQ(probe.wrapper()->getPageWidth(), 320);

    // Every block of text shows ink where it lies, and stays inside the
    // width (the long paragraph wraps onto several lines).
    for (const char* selector : {"h1", "#intro", "li", "th", "td"})
    {
        SCOPED_TRACE(selector);
        const std::vector<CAHtmlDocument::ElementBox> boxes = probe.elements(selector);
        ASSERT_FALSE(boxes.empty());
        for (const CAHtmlDocument::ElementBox& box : boxes)
        {
            EXPECT_LE(box.bounds.origin.x + box.bounds.size.width, 320.0f) << box.text;
            EXPECT_GT(inkIn(shot, probe.windowRect(box.bounds)), 20) << box.text;
        }
    }
    const CAHtmlDocument::ElementBox intro = probe.elements("#intro")[0];
    const CAHtmlDocument::ElementBox heading = probe.elements("h1")[0];
    EXPECT_GT(intro.bounds.size.height, 3 * 16.0f);
    // List items are indented and each on its own line.
    const std::vector<CAHtmlDocument::ElementBox> items = probe.elements("li");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_GT(items[0].bounds.origin.x, intro.bounds.origin.x + 20);
    EXPECT_GT(items[1].bounds.origin.y, items[0].bounds.origin.y);
    // The table's cells sit side by side.
    const std::vector<CAHtmlDocument::ElementBox> cells = probe.elements("td");
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0].bounds.origin.y, cells[1].bounds.origin.y);
    EXPECT_GT(cells[1].bounds.origin.x, cells[0].bounds.origin.x);
    // The bullet of the first item is drawn left of its text.
    const DRect item = probe.windowRect(items[0].bounds);
    EXPECT_GT(inkIn(shot, DRect(item.origin.x - 30, item.origin.y, 30, item.size.height)), 4);

    // The 1200 x 300 picture is scaled to the width of the body (304 CSS
    // pixels inside its 8-pixel margins), keeping its shape, and drawn there.
    const std::vector<CAHtmlDocument::ElementBox> pictures = probe.elements("img");
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].bounds.size.width, 304.0f);
    EXPECT_EQ(pictures[0].bounds.size.height, 76.0f);
    const DRect picture = probe.windowRect(pictures[0].bounds);
    EXPECT_TRUE(colorInRect(shot, static_cast<int>(picture.origin.x), static_cast<int>(picture.origin.y),
                            static_cast<int>(picture.size.width), static_cast<int>(picture.size.height), kGreen, 8,
                            3));
    // Beside it is the page.
    EXPECT_TRUE(colorNear(shot, 4, static_cast<int>(picture.origin.y + picture.size.height / 2), kWhite));

    // Heading text is larger than paragraph text.
    EXPECT_GT(heading.bounds.size.height, 1.5f * (intro.bounds.size.height / 4));

    // The page as an image: what the view shows, at its size.
    CAImage* image = web->getWebViewImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getPixelsWide(), 640u);
    EXPECT_EQ(image->getPixelsHigh(), 1136u);
    const unsigned char* p = image->getData() + (static_cast<std::size_t>(picture.origin.y + picture.size.height / 2) *
                                                     image->getPixelsWide() +
                                                 static_cast<std::size_t>(picture.origin.x + picture.size.width / 2)) *
                                                    4;
    EXPECT_NEAR(p[0], kGreen.r, 8);
    EXPECT_NEAR(p[1], kGreen.g, 8);
    EXPECT_NEAR(p[2], kGreen.b, 8);
}

TEST_F(WebPageTest, BodiesThatAreNotHtmlInUtf8StillRead)
{
    server.on("/photo.png", TestServer::Reply::text(solidPng(100, 50, kGreen), 200, "image/png"));
    // "商城说明" in GBK, the encoding of older Chinese pages.
    server.on("/gbk.html", TestServer::Reply::text("<title>\xC9\xCC\xB3\xC7\xCB\xB5\xC3\xF7</title>", 200,
                                                   "text/html; charset=GBK"));
    server.on("/notes.txt", TestServer::Reply::text("<b>not bold</b> & more", 200, "text/plain"));
    server.on("/broken.html", TestServer::Reply::text("<title>A\xFF\xFE" "B</title>", 200, "text/html"));
    struct Case
    {
        const char* path;
        const char* selector;
        std::string text;
        std::string title;
    };
    const std::vector<Case> cases = {
        {"/photo.png", "img", "", ""},
        {"/gbk.html", "title", "商城说明", "商城说明"},
        {"/notes.txt", "pre", "<b>not bold</b> & more", ""},
        // Bytes that are neither UTF-8 nor GBK become replacement characters.
        {"/broken.html", "title", "A\uFFFD\uFFFDB", "A\uFFFD\uFFFDB"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        delegate.rec.clear();
        web->loadURL(server.url(c.path));
        ASSERT_TRUE(probe.waitForLoad(app));
        app.tick(2);
        EXPECT_EQ(delegate.rec.joined(), "should:" + server.url(c.path) + ",finish:" + server.url(c.path));
        const std::vector<CAHtmlDocument::ElementBox> boxes = probe.elements(c.selector);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_EQ(probe.title(), c.title);
    }
    // The picture page shows the picture fetched once, at its own size.
    const std::vector<CAHtmlDocument::ElementBox> picture = (web->loadURL(server.url("/photo.png")),
                                                              probe.waitForLoad(app), probe.elements("img"));
    ASSERT_EQ(picture.size(), 1u);
    EXPECT_EQ(picture[0].bounds.size.width, 100.0f);
    EXPECT_EQ(picture[0].bounds.size.height, 50.0f);
}

TEST_F(WebPageTest, AWidePageIsScaledToFitUnlessToldNotTo)
{
    const std::string wide = "<table width=640><tr><td>宽表格</td></tr></table>";
    web->loadHTMLString(wide);
    ASSERT_TRUE(probe.waitForLoad(app));
    CAWebPageView* page = probe.wrapper()->getPageView();
    // 648 CSS pixels (the table after the body's margin) shown in the
    // view's 320 points.
    EXPECT_EQ(probe.wrapper()->getPageWidth(), 648);
    EXPECT_FLOAT_EQ(page->getUnitsPerCssPixel(), 2.0f * 320.0f / 648.0f);
    EXPECT_LE(page->getFrame().size.width, 640.5f);

    // Not scaled, it is wider than the view and scrolls sideways.
    web->setScalesPageToFit(false);
    app.tick(2);
    EXPECT_FLOAT_EQ(page->getUnitsPerCssPixel(), 2.0f);
    EXPECT_FLOAT_EQ(page->getFrame().size.width, 1296.0f);
    drag(app, {DPoint(500, 500), DPoint(100, 500)}, 10);
    ASSERT_TRUE(settle(app, web->getScrollView()));
    EXPECT_GT(web->getContentOffset().x, 300.0f);
    EXPECT_LE(web->getContentOffset().x, 1296.0f - 640.0f);
    // A page that fits is never enlarged.
    web->setScalesPageToFit(true);
    web->loadHTMLString("<p>窄</p>");
    ASSERT_TRUE(probe.waitForLoad(app));
    EXPECT_FLOAT_EQ(page->getUnitsPerCssPixel(), 2.0f);
    EXPECT_EQ(web->getContentOffset().x, 0.0f);
}

TEST_F(WebPageTest, PicturesComeOnlyFromTheWebOrThePagesOwnFolder)
{
    const std::string png = solidPng(40, 20, kGreen);
    const std::string folder = tempPath("site");
    const std::string outside = tempPath("outside.png");
    ASSERT_EQ(std::system(("mkdir -p '" + folder + "/img'").c_str()), 0);
    std::ofstream(folder + "/img/in.png", std::ios::binary) << png;
    std::ofstream(outside, std::ios::binary) << png;
    std::ofstream(folder + "/page.html") << "<img id=a src='img/in.png'><img id=b src='../outside.png'>"
                                            "<img id=c src='file://"
                                         << outside << "'>";
    server.on("/pic.png", TestServer::Reply::text(png, 200, "image/png"));

    web->loadFile(folder + "/page.html");
    ASSERT_TRUE(probe.waitForLoad(app));
    app.tick(2);
    auto width = [&](const char* selector) {
        const std::vector<CAHtmlDocument::ElementBox> boxes = probe.elements(selector);
        return boxes.empty() ? -1.0f : boxes[0].bounds.size.width;
    };
    EXPECT_EQ(width("#a"), 40.0f);
    EXPECT_EQ(width("#b"), 0.0f);
    EXPECT_EQ(width("#c"), 0.0f);

    // A page from the web or from text reads no files at all.
    web->loadHTMLString("<img id=a src='file://" + outside + "'><img id=b src='" + server.url("/pic.png") + "'>",
                        server.url("/"));
    ASSERT_TRUE(probe.waitForLoad(app));
    app.tick(2);
    EXPECT_EQ(width("#a"), 0.0f);
    EXPECT_EQ(width("#b"), 40.0f);
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(WebPageTest, ATappedLinkIsFollowedAndADragScrolls)
{
    std::string tall = "<title>长页</title><p><a href='next.html'>下一页</a></p>";
    for (int i = 0; i < 80; ++i)
    {
        tall += "<p>第" + std::to_string(i) + "段 商品介绍文字</p>";
    }
    server.on("/dir/tall.html", TestServer::Reply::text(tall, 200, "text/html"));
    server.on("/dir/next.html", TestServer::Reply::text("<title>下一页</title>", 200, "text/html"));
    web->loadURL(server.url("/dir/tall.html"));
    frame();
    ASSERT_TRUE(probe.waitForLoad(app));
    CAWebPageView* page = probe.wrapper()->getPageView();
    ASSERT_GT(page->getFrame().size.height, 3000.0f);
    app.tick(2);
    const unsigned int tiles = page->getTileCount();
    EXPECT_GT(tiles, 0u);
    // Only tiles near the screen are drawn.
    EXPECT_LT(tiles * CAWebPageView::kTileHeight * page->getUnitsPerCssPixel(), page->getFrame().size.height);

    // A drag up scrolls the page in its scroll view; lifting the finger
    // follows no link.
    drag(app, {DPoint(320, 900), DPoint(320, 300)}, 10);
    ASSERT_TRUE(settle(app, web->getScrollView()));
    EXPECT_GT(web->getContentOffset().y, 500.0f);
    EXPECT_EQ(web->getScrollView()->getScrollContentSize().height, page->getFrame().size.height);
    app.tick(2);
    CACapturedFrame scrolled = frame();
    EXPECT_EQ(delegate.rec.count("should:" + server.url("/dir/next.html")), 0);
    // What is on the screen now is drawn.
    const std::vector<CAHtmlDocument::ElementBox> paragraphs = probe.elements("p");
    int inked = 0;
    for (const CAHtmlDocument::ElementBox& box : paragraphs)
    {
        const DRect r = probe.windowRect(box.bounds);
        if (r.origin.y > 0 && r.origin.y + r.size.height < 1136 && inkIn(scrolled, r) > 20)
        {
            ++inked;
        }
    }
    EXPECT_GT(inked, 10);

    // Back at the top, a tap on the link asks the delegate with the link's
    // full address and loads it.
    web->setContentOffset(DPoint(0, 0));
    app.tick(1);
    const std::vector<CAHtmlDocument::ElementBox> links = probe.elements("a[href]");
    ASSERT_EQ(links.size(), 1u);
    const DRect link = probe.windowRect(links[0].bounds);
    delegate.rec.clear();
    tapAt(app, DPoint(link.origin.x + link.size.width / 2, link.origin.y + link.size.height / 2));
    ASSERT_TRUE(probe.waitForLoad(app));
    EXPECT_EQ(delegate.rec.joined(),
              "should:" + server.url("/dir/next.html") + ",finish:" + server.url("/dir/next.html"));
    EXPECT_EQ(probe.title(), "下一页");
    EXPECT_EQ(probe.loads().back().cause, UIWebViewWrapper::CauseLink);
    // A new page starts at its top.
    EXPECT_EQ(web->getContentOffset().y, 0.0f);
    EXPECT_TRUE(web->canGoBack());

    // A tap beside the text follows nothing.
    delegate.rec.clear();
    tapAt(app, DPoint(600, 1000));
    app.tick(3);
    EXPECT_TRUE(delegate.rec.empty());
}

} // namespace

// The goods description and parameters: the page file the goods page
// writes before the push, its load 0.3 s after each appearance, the
// parameters text and its scroll content, a failed load and its retry, the
// file name made only from a numeric id, where the server's page may go,
// a link of the description to a server's error page (shown) or to a page
// that cannot load (the page hidden), a link tapped while a picture of the
// description still loads (the linked page shown), and a page sent to one
// address twice (shown).

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "CAKit/drawing/CALabel.h"
#include "CAKit/support/CCFileUtils.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CAScrollView.h"
#include "CAKit/widgets/CAWebView.h"
#include "GoodsScreenTest.h"
#include "app/common/ZJFileUtils.h"
#include "app/goods/ZJGoodsDesAndSkuViewController.h"
#include "tests/support/TestKit.h"
#include "tests/support/TestKitViews.h"
#include "tests/support/TestKitWeb.h"
#include "tests/support/TestServer.h"

using namespace CAKit;
using namespace CAKit::TestKit;
using namespace GoodsReplies;

namespace {

class GoodsDescriptionTest : public GoodsScreenTest
{
protected:
    // Opens the goods' page and, from its "图文详情" row, the description;
    // waits until its first load has been asked for.
    ZJGoodsDesAndSkuViewController* openDescription(const GoodsDetail& goods)
    {
        ZJGoodsDetailViewController* page = openGoods(goods);
        if (page == nullptr)
        {
            return nullptr;
        }
        scrollAndTap(page, page->getDescriptionButton());
        if (!app.runUntil([&] { return app.topScreenAs<ZJGoodsDesAndSkuViewController>() != nullptr; }, 60))
        {
            ADD_FAILURE() << "the description did not open";
            return nullptr;
        }
        ZJGoodsDesAndSkuViewController* description = app.topScreenAs<ZJGoodsDesAndSkuViewController>();
        if (!waitForFileLoads(description, 1))
        {
            ADD_FAILURE() << "the page file was not loaded";
        }
        return description;
    }

    // The loads of the page file so far.
    static std::size_t fileLoads(ZJGoodsDesAndSkuViewController* description)
    {
        std::size_t count = 0;
        for (const UIWebViewWrapper::LoadRecord& load : WebProbe::of(description->getWebView()).loads())
        {
            count += load.kind == UIWebViewWrapper::NavigationFile ? 1 : 0;
        }
        return count;
    }

    bool waitForFileLoads(ZJGoodsDesAndSkuViewController* description, std::size_t count)
    {
        WebProbe probe = WebProbe::of(description->getWebView());
        return WebProbe::pumpUntil(app, [&] { return fileLoads(description) >= count && !probe.isLoading(); });
    }
};

TEST_F(GoodsDescriptionTest, ThePageFileIsWrittenBeforeThePushAndLoadedOnEachAppearance)
{
    ASSERT_TRUE(start());
    GoodsDetail goods = sampleGoods();
    // Text and pictures in paragraphs, as the shop writes them: two
    // pictures in one paragraph, one alone, text of one line and of two.
    const auto picture = [&](const char* id, const char* name) {
        return "<img id=\"" + std::string(id) + "\" src=\"" + app.shop().url("/upload/desc/" + std::string(name)) +
               "\">";
    };
    goods.intro = "<p id=\"first\">适合0-6个月宝宝</p><p id=\"pair\">" + picture("a", "a_640x200.jpg") +
                  picture("b", "b_640x120.jpg") + "</p><p id=\"second\">冲调水温 40°C<br>即冲即饮</p><p id=\"alone\">" +
                  picture("c", "c_640x160.jpg") + "</p>";
    ZJGoodsDesAndSkuViewController* description = openDescription(goods);
    ASSERT_NE(description, nullptr);

    const std::string path = CCFileUtils::getInstance()->getWritablePath() + "image/1001.html";
    EXPECT_EQ(ZJGoodsDesAndSkuViewController::pageFilePath("1001"), path);
    const std::string head = ZJGoodsDesAndSkuViewController::kPageHead;
    EXPECT_EQ(head.size(), 402u);
    EXPECT_EQ(head.substr(0, 22), "<!DOCTYPE html><html>\n");
    EXPECT_EQ(readFile(path), head + goods.intro + "</body>");
    EXPECT_EQ(description->getParamsText(), "产地 : 新西兰\n保质期 : 24个月");

    WebProbe probe = WebProbe::of(description->getWebView());
    ASSERT_FALSE(probe.loads().empty());
    EXPECT_EQ(probe.loads().back().path, path);
    EXPECT_TRUE(description->getWebView()->isVisible());
    EXPECT_FALSE(description->getParamsScrollView()->isVisible());
    EXPECT_EQ(description->getDescButton()->getControlState(), CAControlStateSelected);
    EXPECT_TRUE(frameIs(description->getWebView(), 0, 212, 640, 1136 - 212));
    EXPECT_TRUE(frameIs(description->getDescButton(), 0, 128, 320, 84));
    EXPECT_TRUE(frameIs(description->getParamsButton(), 320, 128, 320, 84));
    // The page as the engine painted it: the description's text, and every
    // picture come and painted.
    ASSERT_TRUE(probe.waitForPageDrawn(app));
    EXPECT_EQ(probe.eval("Array.prototype.every.call(document.images, function(i) { return i.complete && "
                         "i.naturalWidth > 0; }) ? 'all' : 'not all'"),
              "all");
    EXPECT_EQ(probe.eval("document.body.innerText.replace(/\\s+/g, ' ').trim()"),
              "适合0-6个月宝宝 冲调水温 40°C 即冲即饮");
    // Text keeps its lines, below the tabs and apart from what follows;
    // pictures are as wide as the page and meet edge to edge.
    const DRect first = probe.elementRect("#first");
    const DRect pair = probe.elementRect("#pair");
    const DRect second = probe.elementRect("#second");
    const DRect alone = probe.elementRect("#alone");
    const DRect a = probe.elementRect("#a");
    const DRect b = probe.elementRect("#b");
    const DRect c = probe.elementRect("#c");
    const auto bottom = [](const DRect& r) { return r.origin.y + r.size.height; };
    EXPECT_NEAR(first.origin.y, 212, 0.5);
    EXPECT_GT(first.size.height, 20);
    EXPECT_NEAR(pair.origin.y, bottom(first), 0.5);
    EXPECT_NEAR(second.origin.y, bottom(pair), 0.5);
    EXPECT_GT(second.size.height, 1.8f * first.size.height);
    EXPECT_NEAR(alone.origin.y, bottom(second), 0.5);
    for (const DRect& r : {a, b, c})
    {
        EXPECT_NEAR(r.origin.x, 0, 0.5);
        EXPECT_NEAR(r.size.width, 640, 0.5);
    }
    EXPECT_NEAR(a.size.height, 200, 0.5);
    EXPECT_NEAR(a.origin.y, pair.origin.y, 0.5);
    EXPECT_NEAR(b.origin.y, bottom(a), 0.5);
    EXPECT_NEAR(bottom(pair), bottom(b), 0.5);
    EXPECT_NEAR(c.origin.y, alone.origin.y, 0.5);
    EXPECT_NEAR(bottom(alone), bottom(c), 0.5);
    app.expectScreen("goods_description");

    // Left on the parameters and covered: back on the description 0.3 s
    // after it shows again, the file loaded once more.
    tap(app, description->getParamsButton());
    EXPECT_FALSE(description->getWebView()->isVisible());
    app.coverAndShowAgain();
    ASSERT_TRUE(waitForFileLoads(description, 2));
    EXPECT_TRUE(description->getWebView()->isVisible());
    EXPECT_FALSE(description->getParamsScrollView()->isVisible());
    EXPECT_EQ(description->getDescButton()->getControlState(), CAControlStateSelected);
    EXPECT_EQ(description->getParamsButton()->getControlState(), CAControlStateNormal);
}

TEST_F(GoodsDescriptionTest, TheParametersAreLaidOutAsText)
{
    ASSERT_TRUE(start());
    struct ParamsCase {
        const char* name;
        std::vector<Property> properties;
        const char* text;
    };
    std::vector<Property> many;
    for (int i = 0; i < 40; ++i)
    {
        many.push_back({"参数" + std::to_string(i), "值" + std::to_string(i)});
    }
    const ParamsCase cases[] = {
        {"two", {{"产地", "新西兰"}, {"保质期", "24个月"}}, "产地 : 新西兰\n保质期 : 24个月"},
        {"one", {{"净含量", "900g"}}, "净含量 : 900g"},
        {"none", {}, ""},
        {"forty", many, nullptr},
    };
    for (const ParamsCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        GoodsDetail goods = sampleGoods();
        goods.properties = c.properties;
        ZJGoodsDesAndSkuViewController* description = openDescription(goods);
        ASSERT_NE(description, nullptr);
        if (c.text != nullptr)
        {
            EXPECT_EQ(description->getParamsText(), c.text);
        }
        tap(app, description->getParamsButton());
        EXPECT_TRUE(description->getParamsScrollView()->isVisible());
        EXPECT_FALSE(description->getWebView()->isVisible());
        EXPECT_TRUE(description->getParamsIndicatorView()->isVisible());
        EXPECT_FALSE(description->getDescIndicatorView()->isVisible());
        EXPECT_EQ(description->getParamsButton()->getControlState(), CAControlStateSelected);

        const float th = measuredHeight(30, description->getParamsText(), 592);
        if (!description->getParamsText().empty())
        {
            EXPECT_TRUE(frameIs(description->getParamsLabel(), 30, 30, 592, th));
        }
        EXPECT_EQ(description->getParamsLabel()->getText(), description->getParamsText());
        // The content is never smaller than the page it scrolls in.
        EXPECT_EQ(description->getParamsScrollView()->getScrollContentSize(),
                  DExtent(640, std::max(th + 60, 1136.0f - 212)));
        EXPECT_EQ(description->getParamsScrollView()->isBounceVertical(), th + 54 - (1136 - 212) > 0.01f);
        if (std::string(c.name) == "two")
        {
            app.expectScreen("goods_parameters");
        }
        app.pressBack();
        app.tick(2);
        app.pressBack();
        app.tick(2);
    }
}

TEST_F(GoodsDescriptionTest, AFailedLoadHidesThePageUntilTheTabIsPressedAgain)
{
    ASSERT_TRUE(start());
    ZJGoodsDesAndSkuViewController* description = openDescription(sampleGoods());
    ASSERT_NE(description, nullptr);
    ASSERT_TRUE(description->getWebView()->isVisible());

    // The file gone, the next load fails.
    const std::string path = ZJGoodsDesAndSkuViewController::pageFilePath("1001");
    ASSERT_EQ(std::remove(path.c_str()), 0);
    tap(app, description->getDescButton());
    ASSERT_TRUE(waitForFileLoads(description, 2));
    EXPECT_FALSE(description->getWebView()->isVisible());

    // Written again (the goods page opening it once more would), the next
    // press shows the page and loads it.
    writeFile(path, description->getHtmlText());
    tap(app, description->getDescButton());
    EXPECT_TRUE(description->getWebView()->isVisible());
    ASSERT_TRUE(waitForFileLoads(description, 3));
    EXPECT_TRUE(description->getWebView()->isVisible());
}

TEST_F(GoodsDescriptionTest, OnlyANumericIdNamesAFile)
{
    ASSERT_TRUE(start());
    const std::string writable = CCFileUtils::getInstance()->getWritablePath();
    struct IdCase {
        const char* id;
        bool named;
    };
    const IdCase cases[] = {{"1001", true}, {"", false}, {"../1001", false}, {"10a1", false}, {"1001/", false}};
    for (const IdCase& c : cases)
    {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(ZJGoodsDesAndSkuViewController::pageFilePath(c.id).empty(), !c.named);
    }

    // An id that names no file: nothing written, nothing loaded.
    ZJGoodsDesAndSkuViewController* description = new ZJGoodsDesAndSkuViewController();
    description->setGoodsId("../evil");
    description->setGoodsDescription("<p>x</p>");
    ASSERT_TRUE(app.push(description));
    description->release();
    app.tick(30);
    EXPECT_TRUE(readFile(writable + "evil.html").empty());
    EXPECT_TRUE(readFile(writable + "image/../evil.html").empty());
    EXPECT_EQ(fileLoads(description), 0u);
}

TEST_F(GoodsDescriptionTest, TheServersPageGoesOnlyToTheWeb)
{
    ASSERT_TRUE(start());
    ZJGoodsDesAndSkuViewController* description = openDescription(sampleGoods());
    ASSERT_NE(description, nullptr);
    CAWebView* web = description->getWebView();
    CAWebViewDelegate* delegate = web->getWebViewDelegate();
    ASSERT_NE(delegate, nullptr);
    struct UrlCase {
        const char* url;
        bool allowed;
    };
    const UrlCase cases[] = {
        {"http://shop.example.com/goods/1001.html", true},
        {"HTTPS://shop.example.com/a.jpg", true},
        {"file:///etc/passwd", false},
        {"ftp://shop.example.com/x", false},
        {"zjmall://pay", false},
        {"about:blank", false},
    };
    for (const UrlCase& c : cases)
    {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(delegate->shouldLoadUrl(web, c.url), c.allowed);
    }

    // The page sent to another file goes nowhere: the page stays.
    WebProbe probe = WebProbe::of(web);
    const std::string shown = probe.url();
    probe.eval("document.body.id = 'kept'; location.href = 'file:///etc/hostname'");
    app.tick(5);
    ASSERT_TRUE(probe.waitForLoad(app));
    EXPECT_EQ(probe.eval("document.body.id"), "kept");
    EXPECT_EQ(probe.url(), shown);
    EXPECT_TRUE(web->isVisible());
}

} // namespace

namespace {

// A link of the description to a page the server does not have shows the
// server's page, as any page; a link whose load fails hides the web view
// until the tab is pressed again, which loads the description anew.
TEST_F(GoodsDescriptionTest, ALinkToAServersErrorPageShowsItAndAFailedOneHidesThePage)
{
    ASSERT_TRUE(start());
    TestServer site;
    site.on("/missing.html",
            TestServer::Reply::text("<title>页面不存在</title><p>找不到</p>", 404, "text/html; charset=UTF-8"));
    site.on("/reset.html", TestServer::Reply::connectionReset());
    GoodsDetail goods = sampleGoods();
    goods.intro = "<div>说明</div><a id=\"missing\" href=\"" + site.url("/missing.html") + "\">没有的页</a>"
                  "<a id=\"reset\" href=\"" + site.url("/reset.html") + "\">断开</a>";
    ZJGoodsDesAndSkuViewController* description = openDescription(goods);
    ASSERT_NE(description, nullptr);
    CAWebView* web = description->getWebView();
    WebProbe probe = WebProbe::of(web);

    probe.eval("document.getElementById('missing').click()");
    ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return probe.url() == site.url("/missing.html") && !probe.isLoading(); }));
    EXPECT_EQ(probe.eval("document.body.innerText.trim()"), "找不到");
    EXPECT_TRUE(web->isVisible());

    // The description again, then the link that fails.
    tap(app, description->getDescButton());
    ASSERT_TRUE(waitForFileLoads(description, 2));
    ASSERT_TRUE(web->isVisible());
    probe.eval("document.getElementById('reset').click()");
    ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return !web->isVisible(); }));
    EXPECT_FALSE(probe.isLoading());
    tap(app, description->getDescButton());
    EXPECT_TRUE(web->isVisible());
    ASSERT_TRUE(waitForFileLoads(description, 3));
    EXPECT_EQ(probe.eval("document.body.innerText.indexOf('说明')"), "0");
}

// A link of the description tapped while one of its pictures is still on
// its way (the server holds it): the engine stops the description's loading
// to go to the link, which is no failure: the linked page shows.
TEST_F(GoodsDescriptionTest, ALinkTappedWhileAPictureLoadsShowsTheLinkedPage)
{
    ASSERT_TRUE(start());
    TestServer site;
    site.on("/slow.jpg", TestServer::Reply::text("not yet", 200, "image/jpeg").hold());
    site.on("/next.html", TestServer::Reply::text("<title>下一页</title><p>下一页</p>", 200, "text/html; charset=UTF-8"));
    GoodsDetail goods = sampleGoods();
    goods.intro = "<p><a id=\"next\" href=\"" + site.url("/next.html") + "\">下一页</a></p><p><img src=\"" +
                  site.url("/slow.jpg") + "\"></p>";
    ZJGoodsDetailViewController* page = openGoods(goods);
    ASSERT_NE(page, nullptr);
    scrollAndTap(page, page->getDescriptionButton());
    ASSERT_TRUE(app.runUntil([&] { return app.topScreenAs<ZJGoodsDesAndSkuViewController>() != nullptr; }, 60));
    ZJGoodsDesAndSkuViewController* description = app.topScreenAs<ZJGoodsDesAndSkuViewController>();
    CAWebView* web = description->getWebView();
    WebProbe probe = WebProbe::of(web);
    ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return site.heldCount() == 1; }));

    probe.eval("document.getElementById('next').click()");
    ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return probe.url() == site.url("/next.html") && !probe.isLoading(); }));
    site.releaseHeld();
    EXPECT_EQ(probe.eval("document.body.innerText.trim()"), "下一页");
    EXPECT_TRUE(web->isVisible());
}

// The description's page sent to one page of the shop twice (a link tapped
// twice, a script that runs twice) while the first is on its way (the
// server holds it): the first, replaced, is no failure, and the page shows.
TEST_F(GoodsDescriptionTest, APageSentToOneAddressTwiceShowsIt)
{
    ASSERT_TRUE(start());
    TestServer site;
    std::atomic<int> holdNext{0};
    site.on("/next.html", [&holdNext](const TestServer::Request&) {
        TestServer::Reply reply =
            TestServer::Reply::text("<title>下一页</title><p>下一页</p>", 200, "text/html; charset=UTF-8");
        return holdNext.fetch_sub(1) > 0 ? reply.hold() : reply;
    });
    ZJGoodsDesAndSkuViewController* description = openDescription(sampleGoods());
    ASSERT_NE(description, nullptr);
    CAWebView* web = description->getWebView();
    WebProbe probe = WebProbe::of(web);
    const std::string next = site.url("/next.html");

    holdNext = 1;
    probe.eval("location.href = '" + next + "'");
    ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return site.heldCount() == 1; }));
    app.tick(3);
    probe.eval("location.href = '" + next + "'");
    ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return probe.url() == next && !probe.isLoading(); }));
    site.releaseHeld();
    EXPECT_TRUE(web->isVisible());
    EXPECT_EQ(probe.eval("document.body.innerText.trim()"), "下一页");
}

} // namespace

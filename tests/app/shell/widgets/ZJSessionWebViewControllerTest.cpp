// The web page screen over pages of the loopback server: the load 0.3 s
// after each appearance (none when the page is left sooner) with the
// spinner, the document title on the bar from the next frame, goods links
// (also ones meant for a new window) opened as the native goods page and the
// linking page loaded again on the way back (not a frame's address or a
// failed link's; from its top after back went back inside it, the spinner
// turned off; back while that load waits, the spinner gone as it comes), an
// anchor and back while the page's pictures load (the spinner gone as they
// come), back over an entry the page pushed at its own address then its
// link (the linked page's title shown), a server's error page shown with
// its title and a failed link keeping the page, back with and without
// history, home, and the addresses that are never loaded.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/platform/linux/CACapturedFrame.h"
#include "CAKit/platform/linux/UIWebViewWrapper.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CAWebView.h"
#include "app/goods/ZJGoodsDetailViewController.h"
#include "app/shell/widgets/ZJNavigationBar.h"
#include "app/shell/widgets/ZJSessionWebViewController.h"
#include "tests/app/shell/ShellScreenTest.h"
#include "tests/support/TestKitScreens.h"
#include "tests/support/TestKitViews.h"
#include "tests/support/TestKitWeb.h"
#include "tests/support/TestServer.h"

using namespace CAKit;
using namespace CAKit::TestKit;

namespace {

const char kPageA[] =
    "<html><head><title>第一页</title></head><body style=\"background:#fff\">"
    "<p>欢迎光临母婴商城</p><a href=\"/b.html\">下一页</a></body></html>";
const char kPageB[] =
    "<html><head><title></title></head><body><p>第二页</p>"
    "<a href=\"/goods/detail.htm?goodsId=77&amp;from=qr\">商品</a>"
    "<a id=\"blank\" href=\"/goods/detail.htm?goodsId=78\" target=\"_blank\" style=\"display:block;height:80px\">新窗口</a>"
    "<a id=\"missing\" href=\"/missing.html\" style=\"display:block;height:80px\">没有的页</a>"
    "<a id=\"reset\" href=\"/reset.html\" style=\"display:block;height:80px\">断开</a></body></html>";

std::string upperScheme(const std::string& url)
{
    std::string result = url;
    for (std::size_t i = 0; i < result.size() && result[i] != ':'; ++i)
    {
        result[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(result[i])));
    }
    return result;
}

class SessionWebPageTest : public ShellScreens::ShellScreenTest
{
protected:
    void SetUp() override
    {
        ShellScreenTest::SetUp();
        server.on("/a.html", TestServer::Reply::text(kPageA, 200, "text/html; charset=UTF-8"));
        server.on("/b.html", TestServer::Reply::text(kPageB, 200, "text/html; charset=UTF-8"));
        server.on("/missing.html", TestServer::Reply::text("<title>页面不存在</title><p>找不到</p>", 404,
                                                           "text/html; charset=UTF-8"));
        server.on("/reset.html", TestServer::Reply::connectionReset());
    }

    // The screen as its openers make it, pushed; the probe of its web view.
    ZJSessionWebViewController* open(const std::string& url)
    {
        ZJSessionWebViewController* page = new ZJSessionWebViewController();
        page->setUrl(url);
        push(page);
        probe = WebProbe::of(page->getWebView());
        return page;
    }

    // Ticks until the probe's page has been asked for count navigations.
    bool waitForLoads(std::size_t count, int maxTicks = 40)
    {
        return app.runUntil([&] { return probe.loads().size() >= count; }, maxTicks);
    }

    // Opened and its first page shown.
    ZJSessionWebViewController* openLoaded(const std::string& url)
    {
        ZJSessionWebViewController* page = open(url);
        EXPECT_TRUE(waitForLoads(1));
        EXPECT_TRUE(probe.waitForLoad(app));
        app.tick(2);
        return page;
    }

    // The page sends itself to link (as a tapped link or a script does).
    void follow(const std::string& link) { probe.eval("location.href = '" + link + "'"); }

    // Follows a link and waits until its page is shown.
    bool followAndWait(const std::string& link, const std::string& url)
    {
        follow(link);
        return WebProbe::pumpUntil(app, [&] { return probe.url() == url && !probe.isLoading(); });
    }

    std::string barTitle(ZJSessionWebViewController* page)
    {
        CALabel* label = page->getNavigationBar()->getTitleLabel();
        return label != nullptr ? label->getText() : "<none>";
    }

    TestServer server;
    WebProbe probe;
};

TEST_F(SessionWebPageTest, LoadsAfterAppearingWithTheSpinnerAndShowsTheTitleOnTheNextFrame)
{
    const std::string a = server.url("/a.html");
    ZJSessionWebViewController* page = open(a);
    ASSERT_TRUE(probe);
    const std::int64_t shown = app.nowMicros();

    // The layout, before anything loads.
    CAWebView* web = page->getWebView();
    EXPECT_EQ(web->getFrame().origin.y, 128.0f);
    EXPECT_EQ(web->getFrame().size.width, 640.0f);
    EXPECT_EQ(web->getFrame().size.height, 1136.0f - 128.0f);
    EXPECT_TRUE(probe.wrapper()->isScalesPageToFit());
    EXPECT_FALSE(web->isShowingLoadingActivity());
    ZJNavigationBar* bar = page->getNavigationBar();
    EXPECT_TRUE(bar->getLeftButton()->isVisible());
    EXPECT_TRUE(bar->getBottomLine()->isVisible());
    EXPECT_EQ(bar->getNavigationController(), navigation);
    EXPECT_EQ(page->getHomeButton()->getSuperview(), bar);
    EXPECT_EQ(page->getHomeButton()->getFrame().origin.x, 640.0f - 88.0f);
    EXPECT_EQ(page->getHomeButton()->getFrame().origin.y, 40.0f);
    EXPECT_EQ(page->getHomeButton()->getFrame().size.width, 88.0f);
    EXPECT_EQ(barTitle(page), "<none>");

    // 0.3 s after the page showed, the load starts under the spinner.
    ASSERT_TRUE(waitForLoads(1));
    const double waited = (app.nowMicros() - shown) / 1e6;
    EXPECT_GE(waited, 0.28);
    EXPECT_LE(waited, 0.36);
    ASSERT_EQ(probe.loads().size(), 1u);
    EXPECT_EQ(probe.loads()[0].url, a);
    EXPECT_TRUE(web->isShowingLoadingActivity());
    EXPECT_EQ(barTitle(page), "<none>");

    // The load ends: spinner off, the title on the bar a frame later.
    ASSERT_TRUE(probe.waitForLoad(app));
    EXPECT_FALSE(web->isShowingLoadingActivity());
    EXPECT_TRUE(web->isVisible());
    app.tick(2);
    EXPECT_EQ(page->getPageTitle(), "第一页");
    EXPECT_EQ(barTitle(page), "第一页");

    // The title is never set inside the web view's callback.
    web->getWebViewDelegate()->titleLoaded(web, "新标题");
    EXPECT_EQ(barTitle(page), "第一页");
    app.tick(2);
    EXPECT_EQ(barTitle(page), "新标题");

    // A page without a title empties the bar's title; the followed link is
    // the page's address now.
    ASSERT_TRUE(followAndWait("/b.html", server.url("/b.html")));
    app.tick(2);
    EXPECT_EQ(probe.url(), server.url("/b.html"));
    EXPECT_EQ(page->getUrl(), server.url("/b.html"));
    EXPECT_EQ(barTitle(page), "");
}

TEST_F(SessionWebPageTest, APageLeftBeforeTheDelayLoadsNothing)
{
    const std::string a = server.url("/a.html");
    // Popped: nothing ever loads, and the page has no views left.
    ZJSessionWebViewController* page = open(a);
    page->retain();
    app.tick(10);
    navigation->popViewControllerAnimated(false);
    app.tick(40);
    EXPECT_FALSE(CAScheduler::isScheduled(schedule_selector(ZJSessionWebViewController::startLoading), page));
    EXPECT_EQ(page->getWebView(), nullptr);
    EXPECT_EQ(server.requestCount(), 0u);
    page->release();
    app.tick(2);

    // Covered by another screen: nothing loads and the page is hidden; back
    // on top it loads after the delay.
    page = open(a);
    app.tick(10);
    push(new CAViewController());
    app.tick(40);
    EXPECT_TRUE(probe.loads().empty());
    EXPECT_FALSE(page->getWebView()->isVisible());
    navigation->popViewControllerAnimated(false);
    app.tick(5);
    EXPECT_TRUE(probe.loads().empty());
    ASSERT_TRUE(waitForLoads(1));
    EXPECT_EQ(probe.loads()[0].url, a);
    EXPECT_TRUE(page->getWebView()->isVisible());
    EXPECT_TRUE(probe.waitForLoad(app));
}

TEST_F(SessionWebPageTest, AGoodsLinkOpensTheGoodsPageAndTheWayBackReloadsTheLinkingPage)
{
    const std::string b = server.url("/b.html");
    ZJSessionWebViewController* page = openLoaded(server.url("/a.html"));
    ASSERT_TRUE(followAndWait("/b.html", b));
    const std::size_t loadsBefore = probe.loads().size();

    // The goods link is not followed: the web view hides as it is asked.
    follow("/goods/detail.htm?goodsId=77&from=qr");
    ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return !page->getWebView()->isVisible(); }));
    const std::int64_t caught = app.nowMicros();
    EXPECT_FALSE(page->getWebView()->isVisible());
    EXPECT_EQ(page->getGoodsId(), "77");
    EXPECT_EQ(page->getUrl(), b);
    EXPECT_FALSE(probe.isLoading());
    EXPECT_EQ(probe.url(), b);

    // About 0.1 s later the native goods page comes, for that goods id.
    app.tick(3);
    EXPECT_EQ(navigation->getTopViewController(), page);
    ASSERT_TRUE(app.runUntil(
        [&] { return dynamic_cast<ZJGoodsDetailViewController*>(navigation->getTopViewController()) != nullptr; },
        20));
    EXPECT_GE((app.nowMicros() - caught) / 1e6, 0.09);
    ZJGoodsDetailViewController* goods = dynamic_cast<ZJGoodsDetailViewController*>(navigation->getTopViewController());
    EXPECT_EQ(goods->getGoodsId(), "77");
    settleNavigation();
    EXPECT_EQ(navigation->getViewControllerCount(), 3u);

    // Back from the goods page: the page that held the link loads again
    // (not the address first set), and the web view shows.
    navigation->popViewControllerAnimated(false);
    ASSERT_TRUE(waitForLoads(loadsBefore + 1));
    EXPECT_EQ(probe.loads().back().url, b);
    EXPECT_EQ(probe.loads().back().kind, UIWebViewWrapper::NavigationUrl);
    EXPECT_TRUE(page->getWebView()->isVisible());
    ASSERT_TRUE(probe.waitForLoad(app));
    EXPECT_EQ(probe.url(), b);
}

// The way back from a goods page loads the page that held the link, also
// when a frame inside it navigated (asked about as the page's navigations
// are), after a link of the page that failed, at the place inside the page
// the shopper went to, and after back took the page to another place inside
// it; the spinner goes each time.
TEST_F(SessionWebPageTest, TheWayBackFromAGoodsPageLoadsThePageThatHeldTheLink)
{
    server.on("/framed.html", TestServer::Reply::text("<html><head><title>有框</title></head><body>"
                                                      "<iframe src=\"/inner.html\"></iframe><p id=\"part\">下面</p>"
                                                      "</body></html>",
                                                      200, "text/html; charset=UTF-8"));
    server.on("/inner.html", TestServer::Reply::text("<p>框里</p>", 200, "text/html; charset=UTF-8"));
    const std::string framed = server.url("/framed.html");
    const auto requested = [&](const std::string& path) {
        for (const TestServer::Request& request : server.requests())
        {
            if (request.path == path)
            {
                return true;
            }
        }
        return false;
    };
    struct Case
    {
        const char* name;
        std::function<void(ZJSessionWebViewController*)> before;
        std::string reloaded;
    };
    const std::vector<Case> cases = {
        {"a page with a frame", [](ZJSessionWebViewController*) {}, framed},
        {"after a link that failed",
         [&](ZJSessionWebViewController*) {
             follow("/reset.html");
             ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return requested("/reset.html") && !probe.isLoading(); }));
         },
         framed},
        {"at a place inside the page",
         [&](ZJSessionWebViewController*) { ASSERT_TRUE(followAndWait("#part", framed + "#part")); },
         framed + "#part"},
        // A step back inside the page tells nothing, so where it rests is not
        // known: the page is loaded again from its top (a load of the place
        // left would be a step inside the page, which tells nothing either).
        {"back from a place inside the page",
         [&](ZJSessionWebViewController* page) {
             ASSERT_TRUE(followAndWait("#part", framed + "#part"));
             tap(app, page->getNavigationBar()->getLeftButton());
             ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return probe.url() == framed && !probe.isLoading(); }));
         },
         framed},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ZJSessionWebViewController* page = openLoaded(framed);
        c.before(page);
        const std::size_t loadsBefore = probe.loads().size();
        follow("/goods/detail.htm?goodsId=77");
        ASSERT_TRUE(WebProbe::pumpUntil(app, [&] {
            return dynamic_cast<ZJGoodsDetailViewController*>(navigation->getTopViewController()) != nullptr;
        }));
        settleNavigation();
        navigation->popViewControllerAnimated(false);
        ASSERT_TRUE(waitForLoads(loadsBefore + 1));
        EXPECT_EQ(probe.loads().back().url, c.reloaded);
        ASSERT_TRUE(probe.waitForLoad(app));
        EXPECT_EQ(probe.url(), c.reloaded);
        EXPECT_EQ(page->getUrl(), c.reloaded);
        EXPECT_FALSE(page->getWebView()->isShowingLoadingActivity());
        EXPECT_TRUE(page->getWebView()->isVisible());
        navigation->popViewControllerAnimated(false);
        app.tick(2);
    }
}

// Back tapped while the page that held a goods link loads again (the
// server holds it): the step back is one inside that page, which tells
// nothing and does not end the load on its way. That load is told as it
// comes, and the spinner goes with it.
TEST_F(SessionWebPageTest, BackWhileThePageLoadsAgainLeavesNoSpinner)
{
    std::atomic<bool> hold{false};
    const std::string text = "<html><head><title>锚</title></head><body><p id=\"part\">下面</p></body></html>";
    server.on("/anchors.html", [&hold, text](const TestServer::Request&) {
        TestServer::Reply reply = TestServer::Reply::text(text, 200, "text/html; charset=UTF-8");
        return hold ? reply.hold() : reply;
    });
    const std::string url = server.url("/anchors.html");
    ZJSessionWebViewController* page = openLoaded(url);
    ASSERT_TRUE(followAndWait("#part", url + "#part"));
    follow("/goods/detail.htm?goodsId=77");
    ASSERT_TRUE(WebProbe::pumpUntil(app, [&] {
        return dynamic_cast<ZJGoodsDetailViewController*>(navigation->getTopViewController()) != nullptr;
    }));
    settleNavigation();
    hold = true;
    navigation->popViewControllerAnimated(false);
    ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return server.heldCount() == 1; }));
    ASSERT_TRUE(page->getWebView()->isShowingLoadingActivity());

    tap(app, page->getNavigationBar()->getLeftButton());
    ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return page->getWebView()->canGoForward(); }));
    server.releaseHeld();
    ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return !page->getWebView()->isShowingLoadingActivity(); }));
    ASSERT_TRUE(probe.waitForLoad(app));
    EXPECT_TRUE(page->getWebView()->isVisible());
    EXPECT_EQ(navigation->getTopViewController(), page);
    EXPECT_EQ(probe.eval("document.body.innerText.trim()"), "下面");
}

// A page that pushed a history entry at its own address (to keep the back
// button for itself), back tapped on the bar, then the page's own link: the
// step back ends nothing, and the linked page's title is on the bar and its
// address is the one loaded on coming back.
TEST_F(SessionWebPageTest, BackOverAnEntryThePagePushedThenALinkShowsTheLinkedPage)
{
    server.on("/c.html", TestServer::Reply::text("<html><head><title>第三页</title></head><body><p>第三页</p></body>"
                                                 "</html>",
                                                 200, "text/html; charset=UTF-8"));
    const std::string a = server.url("/a.html");
    const std::string c = server.url("/c.html");
    ZJSessionWebViewController* page = openLoaded(a);
    app.tick(2);
    ASSERT_EQ(barTitle(page), "第一页");
    probe.eval("history.pushState(null, '', location.href)");
    ASSERT_TRUE(page->getWebView()->canGoBack());
    tap(app, page->getNavigationBar()->getLeftButton());
    ASSERT_TRUE(probe.waitForLoad(app));
    EXPECT_EQ(navigation->getTopViewController(), page);
    EXPECT_EQ(probe.url(), a);

    ASSERT_TRUE(followAndWait("/c.html", c));
    app.tick(2);
    EXPECT_EQ(barTitle(page), "第三页");
    EXPECT_EQ(page->getUrl(), c);
    EXPECT_FALSE(page->getWebView()->isShowingLoadingActivity());
}

// The page's anchor taken, then back tapped on the bar, while the page's
// picture still loads under the spinner (the server holds it): both are
// steps inside the page, which tell nothing and end nothing. The page's load
// goes on: the spinner goes and its title shows once the picture comes.
TEST_F(SessionWebPageTest, AnAnchorAndBackWhileThePicturesLoadLeaveNoSpinner)
{
    server.on("/held.png", TestServer::Reply::text("not much of a picture", 200, "image/png").hold());
    server.on("/pictured.html", TestServer::Reply::text("<html><head><title>有图</title></head><body>"
                                                        "<a id=\"anchor\" href=\"#part\">下面</a><img src=\"/held.png\">"
                                                        "<p id=\"part\">下面</p></body></html>",
                                                        200, "text/html; charset=UTF-8"));
    const std::string url = server.url("/pictured.html");
    ZJSessionWebViewController* page = open(url);
    CAWebView* web = page->getWebView();
    ASSERT_TRUE(waitForLoads(1));
    ASSERT_TRUE(WebProbe::pumpUntil(
        app, [&] { return probe.wrapper()->getCommitCount() > 0 && server.heldCount() == 1; }));
    ASSERT_TRUE(web->isShowingLoadingActivity());

    probe.eval("document.getElementById('anchor').click()");
    ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return web->canGoBack(); }));
    tap(app, page->getNavigationBar()->getLeftButton());
    ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return web->canGoForward(); }));
    EXPECT_EQ(navigation->getTopViewController(), page);
    server.releaseHeld();
    ASSERT_TRUE(probe.waitForLoad(app));
    app.tick(2);
    EXPECT_FALSE(web->isShowingLoadingActivity());
    EXPECT_TRUE(web->isVisible());
    EXPECT_EQ(barTitle(page), "有图");
    EXPECT_EQ(probe.url(), url);
}

// A goods link meant for a new window, tapped, is a goods link as any:
// the native goods page opens for it and the web view loads nothing.
TEST_F(SessionWebPageTest, ATappedGoodsLinkForANewWindowOpensTheGoodsPage)
{
    const std::string b = server.url("/b.html");
    ZJSessionWebViewController* page = openLoaded(server.url("/a.html"));
    ASSERT_TRUE(followAndWait("/b.html", b));
    ASSERT_TRUE(probe.waitForPageDrawn(app));
    const std::size_t requests = server.requestCount();
    tapAt(app, centreOf(probe.elementRect("#blank")));
    ASSERT_TRUE(WebProbe::pumpUntil(
        app, [&] { return dynamic_cast<ZJGoodsDetailViewController*>(navigation->getTopViewController()) != nullptr; }));
    EXPECT_EQ(dynamic_cast<ZJGoodsDetailViewController*>(navigation->getTopViewController())->getGoodsId(), "78");
    EXPECT_EQ(page->getGoodsId(), "78");
    EXPECT_EQ(probe.url(), b);
    EXPECT_EQ(page->getUrl(), b);
    EXPECT_EQ(server.requestCount(), requests);
}

// A page the server does not have, opened or reached by a tapped link,
// shows the server's page with its title; a link whose load fails turns the
// spinner off and keeps the screen and the page shown.
TEST_F(SessionWebPageTest, AServersErrorPageIsShownAndAFailedLinkKeepsThePage)
{
    const std::string missing = server.url("/missing.html");
    ZJSessionWebViewController* opened = openLoaded(missing);
    app.tick(2);
    EXPECT_EQ(barTitle(opened), "页面不存在");
    EXPECT_EQ(probe.url(), missing);
    EXPECT_FALSE(opened->getWebView()->isShowingLoadingActivity());
    navigation->popViewControllerAnimated(false);
    app.tick(2);

    ZJSessionWebViewController* page = openLoaded(server.url("/a.html"));
    ASSERT_TRUE(followAndWait("/b.html", server.url("/b.html")));
    ASSERT_TRUE(probe.waitForPageDrawn(app));
    tapAt(app, centreOf(probe.elementRect("#missing")));
    ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return probe.url() == missing && !probe.isLoading(); }));
    app.tick(2);
    EXPECT_EQ(barTitle(page), "页面不存在");
    EXPECT_EQ(page->getUrl(), missing);
    EXPECT_EQ(probe.eval("document.body.innerText.trim()"), "找不到");
    EXPECT_TRUE(page->getWebView()->isVisible());

    // Back to the linking page, then a link whose connection is reset.
    tap(app, page->getNavigationBar()->getLeftButton());
    ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return probe.url() == server.url("/b.html") && !probe.isLoading(); }));
    ASSERT_TRUE(probe.waitForPageDrawn(app));
    tapAt(app, centreOf(probe.elementRect("#reset")));
    ASSERT_TRUE(WebProbe::pumpUntil(app, [&] {
        for (const TestServer::Request& request : server.requests())
        {
            if (request.path == "/reset.html")
            {
                return !probe.isLoading();
            }
        }
        return false;
    }));
    EXPECT_FALSE(page->getWebView()->isShowingLoadingActivity());
    EXPECT_TRUE(page->getWebView()->isVisible());
    EXPECT_EQ(navigation->getTopViewController(), page);
    EXPECT_EQ(probe.url(), server.url("/b.html"));
    EXPECT_EQ(probe.eval("document.body.innerText.indexOf('第二页')"), "0");
}

TEST_F(SessionWebPageTest, BackGoesBackInThePageThenLeavesTheScreen)
{
    const std::string a = server.url("/a.html");
    ZJSessionWebViewController* page = openLoaded(a);
    ASSERT_TRUE(followAndWait("/b.html", server.url("/b.html")));

    // With history: one page back, the screen stays.
    tap(app, page->getNavigationBar()->getLeftButton());
    ASSERT_TRUE(probe.waitForLoad(app));
    EXPECT_EQ(probe.url(), a);
    EXPECT_EQ(page->getUrl(), a);
    EXPECT_EQ(navigation->getTopViewController(), page);
    app.tick(2);
    EXPECT_EQ(barTitle(page), "第一页");

    // Without: the screen goes, at once.
    tap(app, page->getNavigationBar()->getLeftButton());
    EXPECT_EQ(navigation->getViewControllerCount(), 1u);
    EXPECT_FALSE(navigation->isTransitioning());
    EXPECT_EQ(navigation->getTopViewController(), tabs);
}

TEST_F(SessionWebPageTest, HomePopsToTheStartScreenAndSelectsTheFirstTab)
{
    tabs->selectViewControllerAtIndex(1);
    push(new CAViewController());
    ZJSessionWebViewController* page = openLoaded(server.url("/a.html"));
    ASSERT_EQ(navigation->getViewControllerCount(), 3u);
    tap(app, page->getHomeButton());
    settleNavigation();
    EXPECT_EQ(navigation->getViewControllerCount(), 1u);
    EXPECT_EQ(navigation->getTopViewController(), tabs);
    EXPECT_EQ(tabs->getSelectedIndex(), 0);
}

TEST_F(SessionWebPageTest, OnlyWebAddressesAreLoaded)
{
    struct AddressCase {
        const char* name;
        std::string url;
        bool loads;
    };
    const std::vector<AddressCase> cases = {
        {"http in capitals", upperScheme(server.url("/a.html")), true},
        // Refused by the closed port; asked for all the same.
        {"https in mixed case", "hTTpS://127.0.0.1:9/a.html", true},
        {"a file", "file:///etc/passwd", false},
        {"a file in capitals", "FILE:///etc/hosts", false},
        {"a script holding a goods link", "javascript:location='http://h/detail.htm?goodsId=12'", false},
        {"another scheme", "ftp://127.0.0.1/a.html", false},
        {"no scheme", "www.example.com/a.html", false},
        {"http without its slashes", "http:a.html", false},
        {"nothing", "", false},
    };
    for (const AddressCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ZJSessionWebViewController* page = open(c.url);
        app.tick(30);
        if (c.loads)
        {
            ASSERT_EQ(probe.loads().size(), 1u);
            EXPECT_EQ(probe.loads()[0].url, c.url);
            EXPECT_TRUE(probe.waitForLoad(app));
        }
        else
        {
            EXPECT_TRUE(probe.loads().empty());
        }
        // Whatever the outcome: no spinner left running, no goods page.
        EXPECT_FALSE(page->getWebView()->isShowingLoadingActivity());
        EXPECT_TRUE(page->getWebView()->isVisible());
        EXPECT_EQ(navigation->getTopViewController(), page);
        navigation->popViewControllerAnimated(false);
        app.tick(2);
    }

    // Links inside a page: only web addresses are followed.
    const std::string a = server.url("/a.html");
    ZJSessionWebViewController* page = openLoaded(a);
    for (const char* link : {"file:///etc/passwd", "FILE:///etc/hosts", "javascript:void(0)", "ftp://127.0.0.1/x"})
    {
        SCOPED_TRACE(link);
        follow(link);
        // A web link after it: once that is shown, the first was dealt with.
        ASSERT_TRUE(followAndWait("/a.html?again", a + "?again"));
        ASSERT_TRUE(followAndWait("/a.html", a));
        EXPECT_FALSE(probe.isLoading());
        EXPECT_EQ(probe.url(), a);
        EXPECT_EQ(page->getUrl(), a);
        EXPECT_EQ(navigation->getTopViewController(), page);
        EXPECT_FALSE(page->getWebView()->isShowingLoadingActivity());
    }
    ASSERT_TRUE(followAndWait(upperScheme(server.url("/b.html")), server.url("/b.html")));
    EXPECT_EQ(page->getUrl(), server.url("/b.html"));
}

TEST_F(SessionWebPageTest, RenderedPage)
{
    openLoaded(server.url("/a.html"));
    // The page as the engine painted it, under the bar: its text, its link.
    ASSERT_TRUE(probe.waitForPageDrawn(app));
    EXPECT_EQ(probe.eval("document.body.innerText.replace(/\\s+/g, ' ').trim()"), "欢迎光临母婴商城 下一页");
    ASSERT_TRUE(ShellScreens::writeScreenshot(app, "web_page"));
    CACapturedFrame frame;
    ASSERT_TRUE(app.capture(frame));
    EXPECT_TRUE(compareWithReference(frame, "web_page", screenshotReferenceFolder() + "web_page.png",
                                     screenshotOutputFolder()));
    const CAColorRGBA8 barColour = {250, 250, 250, 255};
    CAColorRGBA8 want = barColour;
    want.a = frame.pixelAt(app.toPixelX(320), app.toPixelY(20)).a;
    EXPECT_TRUE(colorNear(frame, app.toPixelX(320), app.toPixelY(20), want));
    // The page's white below the bar, where the web view lies.
    EXPECT_TRUE(colorNear(frame, app.toPixelX(320), app.toPixelY(1000), CAColorRGBA8{255, 255, 255, 255}));
}

} // namespace

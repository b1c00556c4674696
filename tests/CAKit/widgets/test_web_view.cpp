// The web view and its platform page: what the delegate hears for pages
// from the loopback server, from files and from HTML text (finish and title,
// failures, refused and script-scheme navigations), history, the frames
// pushed while the screen is redrawn, visibility, and a view freed while its
// load is on its way.

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/http/CAHttpClient.h"
#include "CAKit/platform/linux/CAWebPageView.h"
#include "CAKit/platform/linux/UIWebViewWrapper.h"
#include "CAKit/widgets/CAActivityIndicatorView.h"
#include "CAKit/widgets/CAWebView.h"
#include "CAKit/widgets/CAWebViewImpl.h"
#include "tests/support/TestKitRecorder.h"
#include "tests/support/TestKitWeb.h"
#include "tests/support/TestKitWindowTest.h"
#include "tests/support/TestServer.h"

using namespace CAKit;
using namespace CAKit::TestKit;

namespace {

// Logs every delegate call as "call:argument"; refuses URLs that contain
// the refusal text.
class WebRecorder : public CAWebViewDelegate
{
public:
    bool shouldLoadUrl(CAWebView*, const std::string& url) override
    {
        rec.log("should:" + url);
        return refuse.empty() || url.find(refuse) == std::string::npos;
    }
    void didFinishLoading(CAWebView*, const std::string& url) override { rec.log("finish:" + url); }
    void didFailLoading(CAWebView*, const std::string& url) override { rec.log("fail:" + url); }
    void jsSchemeCalled(CAWebView*, const std::string& url) override { rec.log("js:" + url); }
    void titleLoaded(CAWebView*, const std::string& title) override { rec.log("title:" + title); }

    Recorder rec;
    std::string refuse;
};

// A rectangle of window units on the screen, in points (a unit is half a
// point). The window's camera maps GL space one to one onto the window.
DRect onScreenPoints(const DRect& units)
{
    return DRect(units.origin.x / 2, units.origin.y / 2, units.size.width / 2, units.size.height / 2);
}

::testing::AssertionResult sameRect(const DRect& got, const DRect& want, float tolerance = 0.01f)
{
    if (std::fabs(got.origin.x - want.origin.x) <= tolerance && std::fabs(got.origin.y - want.origin.y) <= tolerance &&
        std::fabs(got.size.width - want.size.width) <= tolerance &&
        std::fabs(got.size.height - want.size.height) <= tolerance)
    {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "got (" << got.origin.x << ", " << got.origin.y << ", " << got.size.width
                                         << ", " << got.size.height << ") want (" << want.origin.x << ", "
                                         << want.origin.y << ", " << want.size.width << ", " << want.size.height
                                         << ")";
}

const char kShopPage[] =
    "<html><head><title>  母婴 商城\n 说明 </title></head><body><p>欢迎光临</p></body></html>";

class WebViewTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        web = keep(CAWebView::createWithFrame(DRect(20, 40, 600, 1000)));
        web->setWebViewDelegate(&delegate);
        probe = WebProbe::of(web);
        ASSERT_TRUE(probe);
        server.on("/shop.html", TestServer::Reply::text(kShopPage, 200, "text/html; charset=UTF-8"));
        server.on("/plain.html", TestServer::Reply::text("<p>no title</p>", 200, "text/html"));
    }
    void TearDown() override
    {
        WindowTest::TearDown();
        // Each test gets a client of its own.
        CAHttpClient::destroyInstance(UIWebViewWrapper::kHttpClientIndex);
    }

    // A file in the scratch folder holding text.
    static std::string writeFile(const std::string& name, const std::string& text)
    {
        const std::string path = tempPath(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    bool settle() { return probe.waitForLoad(app); }

    TestServer server;
    WebRecorder delegate;
    CAWebView* web = nullptr;
    WebProbe probe;
};

TEST_F(WebViewTest, FinishedLoadsTellFinishThenTitle)
{
    const std::string file = writeFile("page.html", "<title>本地页面</title><p>文件</p>");
    struct Case
    {
        const char* name;
        std::function<void()> load;
        std::string url;
        std::string title;
    };
    const std::vector<Case> cases = {
        {"http page", [&] { web->loadURL(server.url("/shop.html")); }, server.url("/shop.html"), "母婴 商城 说明"},
        {"page without a title", [&] { web->loadURL(server.url("/plain.html")); }, server.url("/plain.html"), ""},
        {"file", [&] { web->loadFile(file); }, "file://" + file, "本地页面"},
        {"html text with a base", [&] { web->loadHTMLString("<title>T</title>", "https://shop.example.com/a/"); },
         "https://shop.example.com/a/", "T"},
        {"html text without a base", [&] { web->loadHTMLString("<p>x</p>"); }, "about:blank", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        delegate.rec.clear();
        c.load();
        // Only the question is asked at once; the outcome comes from a frame.
        EXPECT_EQ(delegate.rec.joined(), "should:" + c.url);
        ASSERT_TRUE(settle());
        EXPECT_EQ(delegate.rec.joined(), "should:" + c.url + ",finish:" + c.url + ",title:" + c.title);
        EXPECT_EQ(web->evaluateJS("document.title"), c.title);
        EXPECT_EQ(probe.url(), c.url);
    }
    // Nothing runs scripts: anything else evaluates to an empty text, unless
    // the test gives an evaluator.
    EXPECT_EQ(web->evaluateJS("1 + 1"), "");
    probe.setEvaluator([](const std::string& script) { return script == "1 + 1" ? "2" : "?"; });
    EXPECT_EQ(web->evaluateJS("1 + 1"), "2");
}

TEST_F(WebViewTest, FailuresNameTheRequestedUrlAndKeepThePage)
{
    server.on("/missing.html", TestServer::Reply::text("not here", 404, "text/html"));
    server.on("/reset.html", TestServer::Reply::connectionReset());
    web->loadURL(server.url("/shop.html"));
    ASSERT_TRUE(settle());

    struct Case
    {
        const char* name;
        std::function<void()> load;
        std::string url;
    };
    const std::vector<Case> cases = {
        {"404", [&] { web->loadURL(server.url("/missing.html")); }, server.url("/missing.html")},
        {"connection reset", [&] { web->loadURL(server.url("/reset.html")); }, server.url("/reset.html")},
        {"missing file", [&] { web->loadFile("/nonexistent/page.html"); }, "file:///nonexistent/page.html"},
        // Found nowhere in the bundle: never read from the working folder.
        {"relative file", [&] { web->loadFile("CTestTestfile.cmake"); }, "file://CTestTestfile.cmake"},
        // A file: URL is read only through loadFile.
        {"file URL", [&] { web->loadURL("file:///etc/hostname"); }, "file:///etc/hostname"},
        {"unsupported scheme", [&] { web->loadURL("ftp://127.0.0.1/x"); }, "ftp://127.0.0.1/x"},
        // No URL can be made of it: still reported, with the text asked for.
        {"not a URL", [&] { web->loadURL("not a url"); }, "not a url"},
        {"empty", [&] { web->loadURL(""); }, ""},
        // Deeper than the parser can recurse: refused, not crashed on.
        {"nested too deep",
         [&] {
             std::string deep;
             for (int i = 0; i < 100000; ++i)
             {
                 deep += "<div>";
             }
             web->loadHTMLString(deep, "https://shop.example.com/deep");
         },
         "https://shop.example.com/deep"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        delegate.rec.clear();
        c.load();
        ASSERT_TRUE(settle());
        EXPECT_EQ(delegate.rec.joined(), "should:" + c.url + ",fail:" + c.url);
        EXPECT_EQ(probe.url(), server.url("/shop.html"));
        EXPECT_EQ(probe.title(), "母婴 商城 说明");
    }
    EXPECT_FALSE(web->canGoBack());
}

TEST_F(WebViewTest, SecurePagesNeedATrustedCertificate)
{
    TestServer secure{TestServer::Tls()};
    secure.on("/shop.html", TestServer::Reply::text(kShopPage, 200, "text/html"));
    const std::string url = secure.url("/shop.html");
    web->loadURL(url);
    ASSERT_TRUE(settle());
    EXPECT_EQ(delegate.rec.joined(), "should:" + url + ",fail:" + url);

    CAHttpClient::getInstance(UIWebViewWrapper::kHttpClientIndex)
        ->setCAFile(TestServer::fixturePath("tls/ca.pem"));
    delegate.rec.clear();
    web->loadURL(url);
    ASSERT_TRUE(settle());
    EXPECT_EQ(delegate.rec.joined(), "should:" + url + ",finish:" + url + ",title:母婴 商城 说明");
}

TEST_F(WebViewTest, RefusedAndScriptSchemeNavigationsLoadNothing)
{
    delegate.refuse = "blocked";
    web->loadURL(server.url("/blocked.html"));
    app.tick(3);
    EXPECT_EQ(delegate.rec.joined(), "should:" + server.url("/blocked.html"));
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_FALSE(probe.isLoading());

    // The script scheme reaches only jsSchemeCalled, whatever its letter case.
    web->setJavascriptInterfaceScheme("zjapp");
    for (const std::string url : {"zjapp://pay?order=7", "ZJApp://close"})
    {
        delegate.rec.clear();
        web->loadURL(url);
        app.tick(2);
        EXPECT_EQ(delegate.rec.joined(), "js:" + url);
    }
    delegate.rec.clear();
    probe.tapLink("zjapp://share");
    EXPECT_EQ(delegate.rec.joined(), "js:zjapp://share");

    // An empty script scheme matches nothing, not even a URL without one.
    web->setJavascriptInterfaceScheme("");
    delegate.rec.clear();
    web->loadURL("share");
    ASSERT_TRUE(settle());
    EXPECT_EQ(delegate.rec.joined(), "should:share,fail:share");

    // Script links are never run, nor asked about.
    delegate.rec.clear();
    probe.tapLink("javascript:alert(1)");
    app.tick(2);
    EXPECT_TRUE(delegate.rec.empty());
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(WebViewTest, HistoryGoesBackAndForward)
{
    const std::string a = server.url("/shop.html");
    const std::string b = server.url("/plain.html");
    web->loadURL(a);
    ASSERT_TRUE(settle());
    EXPECT_FALSE(web->canGoBack());
    web->loadURL(b);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(web->canGoBack());
    EXPECT_FALSE(web->canGoForward());

    delegate.rec.clear();
    web->goBack();
    ASSERT_TRUE(settle());
    EXPECT_EQ(delegate.rec.joined(), "should:" + a + ",finish:" + a + ",title:母婴 商城 说明");
    EXPECT_FALSE(web->canGoBack());
    EXPECT_TRUE(web->canGoForward());
    // Pages are fetched again, never served from a cache.
    EXPECT_EQ(server.requestCount(), 3u);

    web->goForward();
    ASSERT_TRUE(settle());
    EXPECT_EQ(probe.url(), b);
    EXPECT_FALSE(web->canGoForward());

    // A refused or failed navigation moves nowhere.
    delegate.refuse = "shop";
    web->goBack();
    ASSERT_TRUE(settle());
    EXPECT_EQ(probe.url(), b);
    EXPECT_TRUE(web->canGoBack());
    delegate.refuse.clear();

    // A new page after going back drops the pages ahead.
    web->goBack();
    ASSERT_TRUE(settle());
    web->loadHTMLString("<p>new</p>", "https://shop.example.com/");
    ASSERT_TRUE(settle());
    EXPECT_TRUE(web->canGoBack());
    EXPECT_FALSE(web->canGoForward());
    web->goBack();
    ASSERT_TRUE(settle());
    EXPECT_EQ(probe.url(), a);

    // Reload fetches the page shown again, where it stands in the history.
    delegate.rec.clear();
    web->reload();
    ASSERT_TRUE(settle());
    EXPECT_EQ(delegate.rec.joined(), "should:" + a + ",finish:" + a + ",title:母婴 商城 说明");
    EXPECT_TRUE(web->canGoForward());

    std::vector<UIWebViewWrapper::NavigationCause> causes;
    for (const UIWebViewWrapper::LoadRecord& record : probe.loads())
    {
        causes.push_back(record.cause);
    }
    EXPECT_EQ(causes.front(), UIWebViewWrapper::CauseCall);
    EXPECT_EQ(causes.back(), UIWebViewWrapper::CauseReload);
}

TEST_F(WebViewTest, FramesArePushedOnlyWhileTheScreenIsRedrawn)
{
    ASSERT_TRUE(app.runUntil([&] { return app.app()->getRedrawCounter() < 1; }, 200));
    app.tick(2);
    const unsigned long idle = probe.frameCount();
    ASSERT_GT(idle, 0u);
    // The view's rectangle on the screen, in points.
    EXPECT_TRUE(sameRect(probe.frames().back(), onScreenPoints(DRect(20, 40, 600, 1000)), 0.02f));
    app.tick(20);
    EXPECT_EQ(probe.frameCount(), idle);

    // Moving the view redraws the screen: the new rectangle follows at the
    // next frame, and every frame while the redraw lasts.
    web->setFrame(DRect(100, 200, 400, 600));
    app.tick(1);
    EXPECT_TRUE(sameRect(probe.frames().back(), onScreenPoints(DRect(100, 200, 400, 600)), 0.02f));
    EXPECT_GT(probe.frameCount(), idle);
    ASSERT_TRUE(app.runUntil([&] { return app.app()->getRedrawCounter() < 1; }, 200));
    app.tick(2);
    const unsigned long after = probe.frameCount();
    app.tick(20);
    EXPECT_EQ(probe.frameCount(), after);

    // Inside a moved parent the rectangle is the one on the screen.
    CAView* parent = keep(CAView::createWithFrame(DRect(40, 60, 640, 1136)));
    web->removeFromSuperview();
    parent->addSubview(web);
    app.tick(2);
    EXPECT_TRUE(sameRect(probe.frames().back(), onScreenPoints(DRect(140, 260, 400, 600)), 0.02f));
}

TEST_F(WebViewTest, HidingTheViewOrShowingTheIndicatorHidesThePage)
{
    UIWebViewWrapper* wrapper = probe.wrapper();
    CAWebPageView* page = wrapper->getPageView();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(wrapper->isVisible());
    // Entering the tree does not set the indicator spinning over the page.
    app.tick(2);
    EXPECT_FALSE(web->getLoadingIndicator()->isVisible());
    EXPECT_FALSE(web->getLoadingIndicator()->isAnimating());

    web->setVisible(false);
    EXPECT_FALSE(wrapper->isVisible());
    EXPECT_FALSE(page->isVisible());
    web->setVisible(true);
    EXPECT_TRUE(page->isVisible());

    web->showLoadingActivity(true);
    EXPECT_FALSE(page->isVisible());
    EXPECT_TRUE(web->getLoadingIndicator()->isVisible());
    EXPECT_TRUE(web->getLoadingIndicator()->isAnimating());
    // It spins in the middle of the view.
    EXPECT_EQ(web->getLoadingIndicator()->getCenterOrigin(), DPoint(300, 500));
    // Showing the view again keeps the page under the indicator.
    web->setVisible(false);
    web->setVisible(true);
    EXPECT_FALSE(page->isVisible());
    web->showLoadingActivity(false);
    EXPECT_TRUE(page->isVisible());
    EXPECT_FALSE(web->getLoadingIndicator()->isVisible());
    EXPECT_TRUE(web->getLoadingIndicator()->isStopRequested());
}

TEST_F(WebViewTest, AViewFreedWhileItsLoadIsOnItsWayHearsNothing)
{
    server.on("/held.html", TestServer::Reply::text(kShopPage, 200, "text/html").hold());
    struct Case
    {
        const char* name;
        std::function<void(CAWebView*)> load;
        bool held;
    };
    const std::string file = writeFile("freed.html", "<title>x</title>");
    const std::vector<Case> cases = {
        {"http", [&](CAWebView* v) { v->loadURL(server.url("/held.html")); }, true},
        {"file", [&](CAWebView* v) { v->loadFile(file); }, false},
        {"html", [&](CAWebView* v) { v->loadHTMLString("<title>x</title>"); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WebRecorder local;
        CAWebView* view = CAWebView::createWithFrame(DRect(0, 0, 300, 300));
        view->retain();
        view->setWebViewDelegate(&local);
        app.window()->addSubview(view);
        c.load(view);
        if (c.held)
        {
            ASSERT_TRUE(server.waitForHeld(1));
        }
        view->removeFromSuperview();
        view->release();
        if (c.held)
        {
            server.releaseHeld();
        }
        // The wrapper outlives the view until the client lets go of it.
        ASSERT_TRUE(WebProbe::pumpUntil(app, [] { return UIWebViewWrapper::getLiveWrappers().size() == 1; }));
        app.tick(5);
        EXPECT_EQ(local.rec.joined(), "should:" + std::string(c.held ? server.url("/held.html")
                                                                     : c.name == std::string("file")
                                                                           ? "file://" + file
                                                                           : "about:blank"));
    }
}

TEST_F(WebViewTest, ANewNavigationSupersedesTheOneInProgress)
{
    server.on("/slow.html", TestServer::Reply::text(kShopPage, 200, "text/html").hold());
    web->loadURL(server.url("/slow.html"));
    ASSERT_TRUE(server.waitForHeld(1));
    web->loadHTMLString("<title>now</title>");
    server.releaseHeld();
    ASSERT_TRUE(settle());
    app.tick(5);
    EXPECT_EQ(delegate.rec.joined(),
              "should:" + server.url("/slow.html") + ",should:about:blank,finish:about:blank,title:now");

    // stopLoading drops the outcome too.
    delegate.rec.clear();
    web->loadHTMLString("<title>stopped</title>");
    web->stopLoading();
    app.tick(3);
    EXPECT_EQ(delegate.rec.joined(), "should:about:blank");
    EXPECT_EQ(probe.title(), "now");
}

} // namespace

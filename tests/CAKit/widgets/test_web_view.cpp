// The web view on the page engine, as its delegate sees it: page scripts
// run (the DOM and the title they make), evaluateJS, loads from the
// loopback server, files and HTML text (finish then title), failures with
// their failing address (404, a reset connection, certificates, addresses
// that may not be loaded, downloads), links asked about and refused, the
// script scheme, history, bad pages (huge, deep, not UTF-8, looping
// forever), a page process that dies, a view freed mid-load, and helper
// processes that end with the app.

#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/platform/linux/UIWebViewWrapper.h"
#include "CAKit/widgets/CAWebView.h"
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

// The title and the text are made by the page's script.
const char kScriptPage[] =
    "<html><head><title>静态标题</title></head><body><p id=\"msg\">旧</p>"
    "<script>document.title = '母婴 ' + (40 + 2); document.getElementById('msg').textContent = '脚本写的';"
    "</script></body></html>";
const char kPlainPage[] = "<html><body><p>没有标题</p><a id=\"next\" href=\"/script.html\">next</a></body></html>";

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
        server.on("/script.html", TestServer::Reply::text(kScriptPage, 200, "text/html; charset=UTF-8"));
        server.on("/plain.html", TestServer::Reply::text(kPlainPage, 200, "text/html; charset=UTF-8"));
    }

    // A file in the scratch folder holding text.
    static std::string writeFile(const std::string& name, const std::string& text)
    {
        const std::string path = tempPath(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    bool settle() { return probe.waitForLoad(app); }

    // Loads and waits; the delegate's log of that load.
    std::string loadAndLog(const std::function<void()>& load)
    {
        delegate.rec.clear();
        load();
        EXPECT_TRUE(settle());
        return delegate.rec.joined();
    }

    TestServer server;
    WebRecorder delegate;
    CAWebView* web = nullptr;
    WebProbe probe;
};

TEST_F(WebViewTest, PageScriptsRunAndEachLoadTellsFinishThenTitle)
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
        {"a page whose script sets the title", [&] { web->loadURL(server.url("/script.html")); },
         server.url("/script.html"), "母婴 42"},
        {"a page without a title", [&] { web->loadURL(server.url("/plain.html")); }, server.url("/plain.html"), ""},
        {"a file", [&] { web->loadFile(file); }, "file://" + file, "本地页面"},
        {"HTML text with a base", [&] { web->loadHTMLString("<title>T</title>", "https://shop.example.com/a/"); },
         "https://shop.example.com/a/", "T"},
        {"HTML text without a base", [&] { web->loadHTMLString("<p>x</p>"); }, "about:blank", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(loadAndLog(c.load), "should:" + c.url + ",finish:" + c.url + ",title:" + c.title);
        EXPECT_EQ(probe.url(), c.url);
    }

    // The script's page again: evaluateJS answers from the page as it is.
    loadAndLog([&] { web->loadURL(server.url("/script.html")); });
    struct Script
    {
        const char* script;
        const char* value;
    };
    const Script scripts[] = {
        {"1+1", "2"},
        {"document.getElementById('msg').textContent", "脚本写的"},
        {"document.title", "母婴 42"},
        {"throw new Error('boom')", ""},
        {"undefined", ""},
        {"null", ""},
        {"({a: 1}).a === 1", "true"},
        {"syntax error here", ""},
    };
    for (const Script& s : scripts)
    {
        SCOPED_TRACE(s.script);
        EXPECT_EQ(web->evaluateJS(s.script), s.value);
    }
}

TEST_F(WebViewTest, FailuresAreToldWithTheFailingAddress)
{
    server.on("/missing.html", TestServer::Reply::text("<title>not here</title>", 404, "text/html"));
    server.on("/reset.html", TestServer::Reply::connectionReset());
    server.on("/file.zip", TestServer::Reply::text(std::string(2000, 'z'), 200, "application/zip"));
    server.on("/to-file.html", TestServer::Reply::redirect("file:///etc/hostname"));
    TestServer secure{TestServer::Tls()};
    secure.on("/script.html", TestServer::Reply::text(kScriptPage, 200, "text/html; charset=UTF-8"));
    loadAndLog([&] { web->loadURL(server.url("/script.html")); });

    struct Case
    {
        const char* name;
        std::function<void()> load;
        std::string log;
    };
    const std::string missingFile = "file:///nonexistent/page.html";
    const std::vector<Case> cases = {
        {"404", [&] { web->loadURL(server.url("/missing.html")); },
         "should:" + server.url("/missing.html") + ",fail:" + server.url("/missing.html")},
        {"connection reset", [&] { web->loadURL(server.url("/reset.html")); },
         "should:" + server.url("/reset.html") + ",fail:" + server.url("/reset.html")},
        {"a download", [&] { web->loadURL(server.url("/file.zip")); },
         "should:" + server.url("/file.zip") + ",fail:" + server.url("/file.zip")},
        {"an untrusted certificate", [&] { web->loadURL(secure.url("/script.html")); },
         "should:" + secure.url("/script.html") + ",fail:" + secure.url("/script.html")},
        {"a missing file", [&] { web->loadFile("/nonexistent/page.html"); },
         "should:" + missingFile + ",fail:" + missingFile},
        // Found nowhere in the bundle: never read from the working folder.
        {"a relative file", [&] { web->loadFile("CTestTestfile.cmake"); }, "fail:file://CTestTestfile.cmake"},
        // Files load only through loadFile, other schemes never.
        {"a file URL", [&] { web->loadURL("file:///etc/hostname"); },
         "should:file:///etc/hostname,fail:file:///etc/hostname"},
        {"another scheme", [&] { web->loadURL("ftp://127.0.0.1/x"); },
         "should:ftp://127.0.0.1/x,fail:ftp://127.0.0.1/x"},
        // A server's redirect to a file is never followed.
        {"a redirect to a file", [&] { web->loadURL(server.url("/to-file.html")); },
         "should:" + server.url("/to-file.html") + ",fail:file:///etc/hostname"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(loadAndLog(c.load), c.log);
        // The page shown stays.
        EXPECT_EQ(web->evaluateJS("document.getElementById('msg').textContent"), "脚本写的");
    }

    // Trusted, the secure page loads.
    ASSERT_TRUE(WebProbe::trustCertificate(TestServer::fixturePath("tls/server.pem"), "127.0.0.1"));
    EXPECT_EQ(loadAndLog([&] { web->loadURL(secure.url("/script.html")); }),
              "should:" + secure.url("/script.html") + ",finish:" + secure.url("/script.html") + ",title:母婴 42");
}

TEST_F(WebViewTest, NavigationsOfThePageAreAskedAboutAndARefusalKeepsThePage)
{
    const std::string page = R"HTML(<html><body><p id="msg">这一页</p>
<a id="link" href="/script.html">下一页</a>
<a id="refused" href="/script.html?blocked=1">不许</a>
<a id="js" href="zjapp://share?id=7">分享</a>
<a id="file" href="file:///etc/hostname">文件</a>
<a id="blank" href="/script.html" target="_blank">新窗口</a>
</body></html>)HTML";
    server.on("/links.html", TestServer::Reply::text(page, 200, "text/html; charset=UTF-8"));
    server.on("/moved.html", TestServer::Reply::redirect(server.url("/script.html")));
    web->setJavascriptInterfaceScheme("ZJApp");
    // A refused navigation to the marker follows each case's action: once
    // it is asked about, the action has been dealt with.
    delegate.refuse = "blocked";
    const std::string marker = "should:" + server.url("/script.html?blocked=marker");
    const std::string links = server.url("/links.html");
    const std::string next = server.url("/script.html");
    loadAndLog([&] { web->loadURL(links); });

    struct Case
    {
        const char* name;
        std::string script;
        std::string log;
        bool staysOnThePage;
    };
    const std::vector<Case> cases = {
        {"a refused link", "document.getElementById('refused').click()", "should:" + next + "?blocked=1", true},
        {"the script scheme", "document.getElementById('js').click()", "js:zjapp://share?id=7", true},
        // The engine never lets a web page reach a file.
        {"a file link", "document.getElementById('file').click()", "", true},
        {"a new window", "document.getElementById('blank').click()", "", true},
        {"window.open", "window.open('" + next + "')", "", true},
        {"a script sent somewhere refused", "location.href = '/script.html?blocked=2'",
         "should:" + next + "?blocked=2", true},
        {"a link", "document.getElementById('link').click()", "should:" + next + ",finish:" + next + ",title:母婴 42",
         false},
        {"a redirect", "location.href = '/moved.html'",
         "should:" + server.url("/moved.html") + ",should:" + next + ",finish:" + next + ",title:母婴 42", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        loadAndLog([&] { web->loadURL(links); });
        const std::size_t requests = server.requestCount();
        delegate.rec.clear();
        web->evaluateJS(c.script);
        if (c.staysOnThePage)
        {
            web->evaluateJS("setTimeout(function() { location.href = '/script.html?blocked=marker'; }, 100)");
            ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return delegate.rec.joined().find(marker) != std::string::npos; }));
            std::string log = delegate.rec.joined();
            log.erase(log.find(marker));
            EXPECT_EQ(log, c.log.empty() ? c.log : c.log + ",");
        }
        else
        {
            ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return delegate.rec.joined().find(",title:") != std::string::npos; }));
            EXPECT_EQ(delegate.rec.joined(), c.log);
        }
        if (c.staysOnThePage)
        {
            EXPECT_EQ(web->evaluateJS("document.getElementById('msg').textContent"), "这一页");
            EXPECT_EQ(server.requestCount(), requests);
        }
        else
        {
            EXPECT_EQ(web->evaluateJS("document.getElementById('msg').textContent"), "脚本写的");
        }
    }
}

TEST_F(WebViewTest, HistoryGoesBackAndForwardFetchingEachPageAgain)
{
    const std::string a = server.url("/script.html");
    const std::string b = server.url("/plain.html");
    loadAndLog([&] { web->loadURL(a); });
    EXPECT_FALSE(web->canGoBack());
    loadAndLog([&] { web->loadURL(b); });
    EXPECT_TRUE(web->canGoBack());
    EXPECT_FALSE(web->canGoForward());

    EXPECT_EQ(loadAndLog([&] { web->goBack(); }), "should:" + a + ",finish:" + a + ",title:母婴 42");
    EXPECT_FALSE(web->canGoBack());
    EXPECT_TRUE(web->canGoForward());
    // Pages are fetched again, never served from a cache.
    EXPECT_EQ(server.requestCount(), 3u);

    EXPECT_EQ(loadAndLog([&] { web->goForward(); }), "should:" + b + ",finish:" + b + ",title:");
    EXPECT_FALSE(web->canGoForward());

    // A refused step back moves nowhere.
    delegate.refuse = "script";
    EXPECT_EQ(loadAndLog([&] { web->goBack(); }), "should:" + a);
    EXPECT_EQ(probe.url(), b);
    delegate.refuse.clear();

    // Reload fetches the page shown again.
    const std::size_t before = server.requestCount();
    EXPECT_EQ(loadAndLog([&] { web->reload(); }), "should:" + b + ",finish:" + b + ",title:");
    EXPECT_EQ(server.requestCount(), before + 1);
    EXPECT_TRUE(web->canGoBack());
}

TEST_F(WebViewTest, BadPagesLoadOrFailWithoutHurtingTheApp)
{
    // 20 MB of text, 10,000 nested elements, GBK text, bytes that are no
    // encoding at all.
    // Each sets its title at its end: the title tells the whole page was
    // read.
    std::string huge = "<html><head><title>x</title></head><body>";
    const std::string paragraph = "<p>" + std::string(1000, 'x') + "</p>\n";
    while (huge.size() < 20u * 1024u * 1024u)
    {
        huge += paragraph;
    }
    huge += "<script>document.title = '大'</script></body></html>";
    std::string deep = "<html><head><title>x</title></head><body>";
    for (int i = 0; i < 10000; ++i)
    {
        deep += "<div>";
    }
    deep += "<script>document.title = '深'</script>";
    server.on("/huge.html", TestServer::Reply::text(huge, 200, "text/html; charset=UTF-8"));
    server.on("/deep.html", TestServer::Reply::text(deep, 200, "text/html; charset=UTF-8"));
    // "商城说明" in GBK.
    server.on("/gbk.html", TestServer::Reply::text("<title>\xC9\xCC\xB3\xC7\xCB\xB5\xC3\xF7</title><p id=\"end\">x</p>",
                                                   200, "text/html; charset=GBK"));
    server.on("/broken.html",
              TestServer::Reply::text("<title>A\xFF\xFE" "B</title><p id=\"end\">x</p>", 200, "text/html"));
    struct Case
    {
        const char* path;
        const char* title;
    };
    const Case cases[] = {
        {"/huge.html", "大"},
        {"/deep.html", "深"},
        {"/gbk.html", "商城说明"},
        {"/broken.html", "A\uFFFD\uFFFDB"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        const std::string url = server.url(c.path);
        EXPECT_EQ(loadAndLog([&] { web->loadURL(url); }),
                  "should:" + url + ",finish:" + url + ",title:" + c.title);
    }
}

TEST_F(WebViewTest, AHungOrDeadPageIsToldAndTheViewLoadsAgain)
{
    server.on("/loop.html", TestServer::Reply::text("<title>loop</title><script>for(;;){}</script>", 200,
                                                    "text/html; charset=UTF-8"));
    const std::string loop = server.url("/loop.html");
    delegate.rec.clear();
    web->loadURL(loop);
    // The page never finishes; the app keeps drawing its frames.
    ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return server.requestCount() >= 1; }));
    app.app()->requestRedraw();
    app.tick(10);
    EXPECT_EQ(app.app()->getRedrawCounter(), 20);
    // A script gets no answer: "" after the time limit, and the hung page's
    // process is ended and reported.
    EXPECT_EQ(web->evaluateJS("1+1"), "");
    ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return delegate.rec.joined().find("fail:") != std::string::npos; }));
    EXPECT_EQ(delegate.rec.joined(), "should:" + loop + ",fail:" + loop);
    EXPECT_EQ(loadAndLog([&] { web->loadURL(server.url("/script.html")); }),
              "should:" + server.url("/script.html") + ",finish:" + server.url("/script.html") + ",title:母婴 42");

    // The page's process killed: told, and the next load works.
    const std::vector<int> helpers = WebProbe::helperProcesses();
    ASSERT_FALSE(helpers.empty());
    delegate.rec.clear();
    int killed = 0;
    for (int pid : helpers)
    {
        std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
        std::string name;
        std::getline(comm, name);
        if (name.find("WebProcess") != std::string::npos && ::kill(pid, SIGKILL) == 0)
        {
            ++killed;
        }
    }
    ASSERT_GT(killed, 0);
    ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return !delegate.rec.empty(); }));
    EXPECT_EQ(delegate.rec.joined(), "fail:" + server.url("/script.html"));
    EXPECT_EQ(loadAndLog([&] { web->loadURL(server.url("/plain.html")); }),
              "should:" + server.url("/plain.html") + ",finish:" + server.url("/plain.html") + ",title:");
}

TEST_F(WebViewTest, AViewFreedWhileItsLoadIsOnItsWayHearsNothing)
{
    server.on("/held.html", TestServer::Reply::text(kScriptPage, 200, "text/html").hold());
    WebRecorder local;
    CAWebView* view = CAWebView::createWithFrame(DRect(0, 0, 300, 300));
    view->retain();
    view->setWebViewDelegate(&local);
    app.window()->addSubview(view);
    view->loadURL(server.url("/held.html"));
    ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return server.waitForHeld(1, std::chrono::milliseconds(1)); }));
    view->removeFromSuperview();
    view->release();
    server.releaseHeld();
    EXPECT_EQ(UIWebViewWrapper::getLiveWrappers().size(), 1u);
    // The other view still loads; the freed one's outcome reaches no one.
    EXPECT_EQ(loadAndLog([&] { web->loadURL(server.url("/plain.html")); }),
              "should:" + server.url("/plain.html") + ",finish:" + server.url("/plain.html") + ",title:");
    EXPECT_EQ(local.rec.joined(), "should:" + server.url("/held.html"));
}

// The engine's helper processes end with the app, whether it ends normally
// or dies. The app is a child of the test that opens a page, writes the
// helpers' ids to a file and ends.
class WebEngineLifeTest : public WebViewTest
{
protected:
    static std::string idsPath() { return "/tmp/zj_web_helpers_" + std::to_string(::getppid()) + ".txt"; }
    static std::string ownIdsPath() { return "/tmp/zj_web_helpers_" + std::to_string(::getpid()) + ".txt"; }

    void openPageAndEnd(bool crash)
    {
        loadAndLog([&] { web->loadURL(server.url("/script.html")); });
        std::ofstream out(idsPath());
        for (int pid : WebProbe::helperProcesses())
        {
            out << pid << "\n";
        }
        out.close();
        if (crash)
        {
            ::raise(SIGKILL);
        }
        std::exit(0);
    }

    // The helpers the child wrote down are all gone (a generous real-time
    // limit: they leave when they notice their app went).
    void expectHelpersGone()
    {
        std::ifstream in(ownIdsPath());
        std::vector<int> ids;
        for (int pid = 0; in >> pid;)
        {
            ids.push_back(pid);
        }
        std::remove(ownIdsPath().c_str());
        ASSERT_GE(ids.size(), 2u) << "a web process and a network process";
        EXPECT_TRUE(WebProbe::pumpUntil(app, [&] {
            for (int pid : ids)
            {
                if (alive(pid))
                {
                    return false;
                }
            }
            return true;
        }));
    }

    static bool alive(int pid)
    {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        if (!std::getline(stat, line))
        {
            return false;
        }
        const std::string::size_type close = line.rfind(')');
        return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
    }
};

TEST_F(WebEngineLifeTest, NoHelperProcessOutlivesTheAppThatEnds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::remove(ownIdsPath().c_str());
    EXPECT_EXIT(openPageAndEnd(false), ::testing::ExitedWithCode(0), "");
    expectHelpersGone();
}

TEST_F(WebEngineLifeTest, NoHelperProcessOutlivesTheAppThatDies)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::remove(ownIdsPath().c_str());
    EXPECT_EXIT(openPageAndEnd(true), ::testing::KilledBySignal(SIGKILL), "");
    expectHelpersGone();
}

} // namespace

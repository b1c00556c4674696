// The web view on the page engine, as its delegate sees it: page scripts run
// (the DOM and the title they make), evaluateJS, loads from the loopback
// server, files and HTML text (finish then title), a server's error pages
// shown as pages, failures with their failing address (a reset connection,
// certificates, addresses that may not be loaded, downloads), links asked
// about and refused, links meant for a new window (loaded here when tapped,
// no window ever), frames inside a page (asked about, never holding it
// loading; one at an address that may not be loaded dropped silently), a page
// asked again while its picture loads (the load it replaced tells nothing),
// a link taken while the page's picture loads, also after a fragment of the
// page was asked (the page replaced: nothing told of it, never failed), a
// link to an address nobody answers tapped while the page's picture loads,
// or loaded by the screen as the page's finish is told (the page left shown
// told finished and titled all the same, after the failure), the
// page's own navigation to one address twice (told once), a load the engine
// decides over and over (failed, the engine's loading stopped: what it had
// let go never shown nor told, its request given up),
// steps inside the page shown (nothing told, the page's next navigation
// told; one asked while the page loads again lets that load be told), asks
// that load nothing while the page's picture loads (a fragment and back over
// it, history entries the page pushed or replaced, a fragment asked, a
// refused load, also one asked as the page's finish comes, which the engine
// gives with the ask's address: the page told finished and titled at its
// own address as the picture comes), a
// load the page's leave prompt keeps back (told nothing, never loaded; the
// page's load goes on, told at its own address once its picture comes), the
// script scheme, history, bad pages (huge, deep, not UTF-8), a
// page process that ends (case by case: told once as the phone would, loads
// lost with it loaded again, the page's own navigation lost with it failed
// at its own address however busy its frames, the page shown reloaded in a
// new process, a
// refused load never loaded whatever its page's
// frames navigate, no title after the end, the next load clean), a view freed
// mid-load, helper processes that end with the app, and the files a page may
// load (a file page its own folder's, no other page any; none without the
// filter). Which event belongs to which load, in orders the engine gives only
// now and then, is the load tracker's table (CAWebLoadTrackerTest).

#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/platform/linux/UIWebViewWrapper.h"
#include "CAKit/widgets/CAWebView.h"
#include "tests/support/TestKitDevices.h"
#include "tests/support/TestKitRecorder.h"
#include "tests/support/TestKitViews.h"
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
    void didFinishLoading(CAWebView*, const std::string& url) override
    {
        rec.log("finish:" + url);
        if (onFinish)
        {
            onFinish();
        }
    }
    void didFailLoading(CAWebView*, const std::string& url) override { rec.log("fail:" + url); }
    void jsSchemeCalled(CAWebView*, const std::string& url) override { rec.log("js:" + url); }
    void titleLoaded(CAWebView*, const std::string& title) override { rec.log("title:" + title); }

    Recorder rec;
    std::string refuse;
    // Called as a finish is told, when set.
    std::function<void()> onFinish;
};

// The title and the text are made by the page's script.
const char kScriptPage[] =
    "<html><head><title>静态标题</title></head><body><p id=\"msg\">旧</p>"
    "<script>document.title = '母婴 ' + (40 + 2); document.getElementById('msg').textContent = '脚本写的';"
    "</script></body></html>";
const char kPlainPage[] = "<html><body><p>没有标题</p><a id=\"next\" href=\"/script.html\">next</a></body></html>";
// The script asks the server for /looping, waiting for the answer, then
// loops for ever: once the server has seen that request, nothing else runs
// in the page again.
const char kLoopPage[] = "<title>loop</title><script>var x = new XMLHttpRequest();"
                         "x.open('GET', '/looping', false); x.send(); for(;;){}</script>";
// Once loaded, its frames are sent somewhere new every millisecond: their
// navigations keep coming while the view asks for a load and after.
const char kTickingPage[] = "<html><head><title>跳动</title></head><body>"
                            "<iframe src=\"/tick-frame.html?0\"></iframe><iframe src=\"/tick-frame.html?1\"></iframe>"
                            "<iframe src=\"/tick-frame.html?2\"></iframe><iframe src=\"/tick-frame.html?3\"></iframe>"
                            "<script>window.onload = function() { var n = 0; setInterval(function() {"
                            " var frames = document.getElementsByTagName('iframe');"
                            " for (var i = 0; i < frames.length; ++i) { frames[i].src = '/tick-frame.html?' + (++n); }"
                            " }, 1); };</script></body></html>";
// A page's leave prompt (which asks only once the shopper touched the page),
// and the page's sign that a touch reached it.
const char kLeavePromptScript[] =
    "window.onbeforeunload = function(e) { e.preventDefault(); e.returnValue = '确定离开?'; return '确定离开?'; };"
    "document.addEventListener('touchend', function() { window.touched = true; });";
// A link to a refused address, big enough to tap.
const char kLinksPage[] = "<html><head><title>链接</title></head><body style=\"margin:0\">"
                          "<a id=\"refused\" href=\"/script.html?blocked=link\" style=\"display:block;height:200px\">不许</a>"
                          "</body></html>";

// Whether a process holds a compiled content filter of the pages open: it
// serves a page (one the engine keeps ready for the next page holds none).
bool holdsContentFilter(int pid)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error))
    {
        std::error_code ignored;
        if (std::filesystem::read_symlink(entry.path(), ignored).string().find("/zj-web-filters-") != std::string::npos)
        {
            return true;
        }
    }
    return false;
}

// The web processes that serve a page.
std::vector<int> pageProcesses()
{
    std::vector<int> found;
    for (int pid : WebProbe::webProcesses())
    {
        if (holdsContentFilter(pid))
        {
            found.push_back(pid);
        }
    }
    return found;
}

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

    // The bytes of a small blue PNG picture ("" when it cannot be made).
    static std::string bluePicture()
    {
        const std::string path = tempPath("blue.png");
        const auto blue = [](unsigned int, unsigned int) { return CAColorRGBA8{0, 0, 200, 255}; };
        if (!writePicture(path, 4, 4, blue))
        {
            return std::string();
        }
        std::ifstream file(path, std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(file), {}};
    }

    // Requests whose target holds text, of those recorded from index first.
    std::size_t requestsFor(const std::string& text, std::size_t first = 0) const
    {
        const std::vector<TestServer::Request> all = server.requests();
        std::size_t count = 0;
        for (std::size_t i = first; i < all.size(); ++i)
        {
            count += all[i].target.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }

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
    server.on("/attached.html", TestServer::Reply::text("<title>saved</title>", 200, "text/html")
                                    .header("Content-Disposition", "attachment; filename=\"page.html\""));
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
        {"connection reset", [&] { web->loadURL(server.url("/reset.html")); },
         "should:" + server.url("/reset.html") + ",fail:" + server.url("/reset.html")},
        {"a download", [&] { web->loadURL(server.url("/file.zip")); },
         "should:" + server.url("/file.zip") + ",fail:" + server.url("/file.zip")},
        {"a page sent to be saved", [&] { web->loadURL(server.url("/attached.html")); },
         "should:" + server.url("/attached.html") + ",fail:" + server.url("/attached.html")},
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

// A server's answer with a body the engine can show is a page, whatever its
// status: shown, finished and titled, like any page.
TEST_F(WebViewTest, AServersErrorPageIsShownAsAPage)
{
    server.on("/missing.html",
              TestServer::Reply::text("<title>页面不存在</title><p id=\"msg\">找不到</p>", 404, "text/html; charset=UTF-8"));
    server.on("/broken.html",
              TestServer::Reply::text("<title>服务器错误</title><p id=\"msg\">出错了</p>", 500, "text/html; charset=UTF-8"));
    server.on("/gone", TestServer::Reply::text("not found", 404, "text/plain"));
    struct Case
    {
        const char* path;
        const char* title;
        const char* text;
    };
    const Case cases[] = {
        {"/missing.html", "页面不存在", "找不到"},
        {"/broken.html", "服务器错误", "出错了"},
        {"/gone", "", "not found"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        const std::string url = server.url(c.path);
        EXPECT_EQ(loadAndLog([&] { web->loadURL(url); }), "should:" + url + ",finish:" + url + ",title:" + c.title);
        EXPECT_EQ(probe.url(), url);
        EXPECT_EQ(web->evaluateJS("document.body.innerText.trim()"), c.text);
    }
    // Reached by a link, the same.
    const std::string missing = server.url("/missing.html");
    loadAndLog([&] { web->loadURL(server.url("/plain.html")); });
    delegate.rec.clear();
    web->evaluateJS("location.href = '/missing.html'");
    ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return delegate.rec.joined().find(",title:") != std::string::npos; }));
    EXPECT_EQ(delegate.rec.joined(), "should:" + missing + ",finish:" + missing + ",title:页面不存在");
}

TEST_F(WebViewTest, NavigationsOfThePageAreAskedAboutAndARefusalKeepsThePage)
{
    const std::string page = R"HTML(<html><body><p id="msg">这一页</p>
<a id="link" href="/script.html">下一页</a>
<a id="refused" href="/script.html?blocked=1">不许</a>
<a id="js" href="zjapp://share?id=7">分享</a>
<a id="file" href="file:///etc/hostname">文件</a>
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

// A link or a script's window.open meant for a new window, started by a
// tap, is asked about like any navigation and loads in this view; refused,
// nothing loads. A script on its own opens nothing, and no second page or
// view is ever made.
TEST_F(WebViewTest, ANewWindowsLinkLoadsHereWhenTappedAndNoWindowIsEverMade)
{
    const std::string page = R"HTML(<html><head><title>窗口</title></head><body style="margin:0">
<a id="blank" href="/script.html?via=blank" target="_blank" style="display:block;height:120px">新窗口</a>
<button id="open" onclick="window.open('/script.html?via=open')" style="display:block;width:300px;height:120px">打开</button>
<a id="refused" href="/script.html?blocked=window" target="_blank" style="display:block;height:120px">不许</a>
</body></html>)HTML";
    server.on("/windows.html", TestServer::Reply::text(page, 200, "text/html; charset=UTF-8"));
    // Its own script opens a window as it loads: no tap.
    server.on("/opener.html", TestServer::Reply::text("<title>自己打开</title><script>window.open('/script.html?via=script');"
                                                      "window.open('/script.html?via=script', 'named');</script>",
                                                      200, "text/html; charset=UTF-8"));
    delegate.refuse = "blocked";
    const std::string windows = server.url("/windows.html");
    struct Case
    {
        const char* element;
        std::string log;
    };
    const std::string blank = server.url("/script.html?via=blank");
    const std::string opened = server.url("/script.html?via=open");
    const Case cases[] = {
        {"#blank", "should:" + blank + ",finish:" + blank + ",title:母婴 42"},
        {"#open", "should:" + opened + ",finish:" + opened + ",title:母婴 42"},
        {"#refused", "should:" + server.url("/script.html?blocked=window")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.element);
        loadAndLog([&] { web->loadURL(windows); });
        ASSERT_TRUE(probe.waitForPageDrawn(app));
        delegate.rec.clear();
        tapAt(app, centreOf(probe.elementRect(c.element)));
        ASSERT_TRUE(WebProbe::pumpUntil(app, [&] {
            const std::string log = delegate.rec.joined();
            return log.find(",title:") != std::string::npos || log.find("blocked") != std::string::npos;
        }));
        ASSERT_TRUE(settle());
        EXPECT_EQ(delegate.rec.joined(), c.log);
        EXPECT_EQ(UIWebViewWrapper::getLiveWrappers().size(), 1u);
    }
    // Refused: the page stays, nothing was fetched.
    EXPECT_EQ(probe.url(), windows);
    EXPECT_EQ(requestsFor("blocked"), 0u);

    // The page's own script, no tap: nothing opens, nothing is asked.
    const std::string opener = server.url("/opener.html");
    EXPECT_EQ(loadAndLog([&] { web->loadURL(opener); }), "should:" + opener + ",finish:" + opener + ",title:自己打开");
    EXPECT_EQ(probe.url(), opener);
    EXPECT_EQ(requestsFor("via=script"), 0u);
    EXPECT_EQ(UIWebViewWrapper::getLiveWrappers().size(), 1u);
}

// What a frame inside a page loads is asked about, but never holds the page
// loading: the page's load ends with its own finish and title, a frame sent
// elsewhere later or a link within the page loads nothing of the page, and
// a load stopped or replaced after such a page is told as any other.
TEST_F(WebViewTest, FramesInsideAPageNeverHoldItLoading)
{
    server.on("/framed.html",
              TestServer::Reply::text("<title>有框</title><a id=\"here\" href=\"#below\">下面</a>"
                                      "<iframe id=\"frame\" src=\"/frame.html\"></iframe><p id=\"below\">底</p>",
                                      200, "text/html; charset=UTF-8"));
    server.on("/frame.html", TestServer::Reply::text("<title>框</title><p>框里</p>", 200, "text/html; charset=UTF-8"));
    server.on("/other-frame.html", TestServer::Reply::text("<p>别的框</p>", 200, "text/html; charset=UTF-8"));
    server.on("/held.html", TestServer::Reply::text(kPlainPage, 200, "text/html; charset=UTF-8").hold());
    const std::string framed = server.url("/framed.html");
    const auto titled = [&] { return delegate.rec.joined().find(",title:") != std::string::npos; };

    // Loading ends as the page's title is told.
    delegate.rec.clear();
    web->loadURL(framed);
    ASSERT_TRUE(WebProbe::pumpUntil(app, titled));
    EXPECT_FALSE(probe.isLoading());
    EXPECT_EQ(delegate.rec.joined(),
              "should:" + framed + ",should:" + server.url("/frame.html") + ",finish:" + framed + ",title:有框");

    // The frame sent elsewhere: asked about, loaded, the page not loading.
    delegate.rec.clear();
    web->evaluateJS("document.getElementById('frame').src = '/other-frame.html'");
    ASSERT_TRUE(WebProbe::pumpUntil(app, [&] {
        return web->evaluateJS("document.getElementById('frame').contentDocument.body.innerText") == "别的框";
    }));
    EXPECT_FALSE(probe.isLoading());
    EXPECT_EQ(delegate.rec.joined(), "should:" + server.url("/other-frame.html"));
    // A link to a place in the page: no load of the page.
    delegate.rec.clear();
    web->evaluateJS("document.getElementById('here').click()");
    ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return probe.wrapper()->getTitle() == "有框" && !delegate.rec.empty(); }));
    EXPECT_FALSE(probe.isLoading());
    EXPECT_EQ(delegate.rec.joined(), "should:" + framed + "#below");

    // Stopped: no failure told, nothing loading.
    const std::string held = server.url("/held.html");
    delegate.rec.clear();
    web->loadURL(held);
    ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return server.heldCount() == 1; }));
    web->stopLoading();
    ASSERT_TRUE(settle());
    server.releaseHeld();
    EXPECT_EQ(delegate.rec.joined(), "should:" + held);
    // Replaced by another load: only the new one is told.
    const std::string plain = server.url("/plain.html");
    EXPECT_EQ(loadAndLog([&] { web->loadURL(framed); }),
              "should:" + framed + ",should:" + server.url("/frame.html") + ",finish:" + framed + ",title:有框");
    delegate.rec.clear();
    web->loadURL(held);
    ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return server.heldCount() == 1; }));
    web->loadURL(plain);
    ASSERT_TRUE(WebProbe::pumpUntil(app, titled));
    ASSERT_TRUE(settle());
    server.releaseHeld();
    EXPECT_EQ(delegate.rec.joined(), "should:" + held + ",should:" + plain + ",finish:" + plain + ",title:");
}

// The page shown asked for again while its picture is still on its way (the
// server holds it): the engine ends that load with a cancellation as it
// starts the new one. The load replaced tells nothing; the new one is told
// as any load, whichever way it was asked.
TEST_F(WebViewTest, APageAskedAgainWhileItsPictureLoadsIsToldAsTheNewLoad)
{
    const std::string picture = bluePicture();
    ASSERT_FALSE(picture.empty());
    // The first request of the picture waits for releaseHeld, later ones
    // are answered at once.
    std::atomic<int> holdNext{0};
    server.on("/held.png", [&holdNext, picture](const TestServer::Request&) {
        TestServer::Reply reply = TestServer::Reply::text(picture, 200, "image/png");
        return holdNext.fetch_sub(1) > 0 ? reply.hold() : reply;
    });
    const std::string pictured = "<title>有图</title><p>图文详情</p><img src=\"";
    server.on("/pictured.html", TestServer::Reply::text(pictured + "/held.png\">", 200, "text/html; charset=UTF-8"));
    const std::string page = server.url("/pictured.html");
    const std::string file = writeFile("pictured.html", pictured + server.url("/held.png") + "\">");
    struct Case
    {
        const char* name;
        std::function<void()> load;
        std::function<void()> again;
        std::string url;
    };
    const std::vector<Case> cases = {
        {"its address asked again", [&] { web->loadURL(page); }, [&] { web->loadURL(page); }, page},
        {"a reload", [&] { web->loadURL(page); }, [&] { web->reload(); }, page},
        {"its file asked again", [&] { web->loadFile(file); }, [&] { web->loadFile(file); }, "file://" + file},
    };
    UIWebViewWrapper* wrapper = probe.wrapper();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        holdNext = 1;
        const unsigned long commits = wrapper->getCommitCount();
        c.load();
        // Its page shown, its picture held.
        ASSERT_TRUE(WebProbe::pumpUntil(
            app, [&] { return wrapper->getCommitCount() > commits && server.heldCount() == 1; }));
        delegate.rec.clear();
        c.again();
        // The new load's page shown (the first load was ended on its way
        // there), then the first picture let go.
        ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return wrapper->getCommitCount() > commits + 1; }));
        server.releaseHeld();
        ASSERT_TRUE(WebProbe::pumpUntil(app, [&] {
            const std::string log = delegate.rec.joined();
            return log.find("title:") != std::string::npos || log.find("fail:") != std::string::npos;
        }));
        ASSERT_TRUE(settle());
        EXPECT_EQ(delegate.rec.joined(), "should:" + c.url + ",finish:" + c.url + ",title:有图");
        EXPECT_EQ(probe.url(), c.url);
    }
}

// A link tapped, or a script of the page navigating, while the page's
// picture is still on its way (the server holds it), also once a fragment
// of the page was asked of the view and scrolled to: the engine ends the
// page's loading with a cancellation before the link's page starts. The
// page shown, replaced by the link's, tells nothing (never failed); the
// link's page is told as any.
TEST_F(WebViewTest, ALinkTakenWhileThePagesPictureLoadsReplacesThePage)
{
    const std::string picture = bluePicture();
    ASSERT_FALSE(picture.empty());
    server.on("/held.png", TestServer::Reply::text(picture, 200, "image/png").hold());
    server.on("/linked.html", TestServer::Reply::text("<title>有图</title><a id=\"link\" href=\"/plain.html\">下一页</a>"
                                                      "<img src=\"/held.png\">",
                                                      200, "text/html; charset=UTF-8"));
    const std::string page = server.url("/linked.html");
    const std::string plain = server.url("/plain.html");
    struct Case
    {
        const char* name;
        const char* script;
        // A fragment of the page asked of the view first ("" none).
        std::string fragment;
    };
    const Case cases[] = {
        {"a link tapped", "document.getElementById('link').click()", ""},
        {"the page's script", "location.href = '/plain.html'", ""},
        {"a fragment asked, then a link tapped", "document.getElementById('link').click()", "#frag"},
        {"a fragment asked, then the page's script", "location.href = '/plain.html'", "#frag"},
    };
    UIWebViewWrapper* wrapper = probe.wrapper();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        delegate.rec.clear();
        const unsigned long commits = wrapper->getCommitCount();
        web->loadURL(page);
        ASSERT_TRUE(WebProbe::pumpUntil(
            app, [&] { return wrapper->getCommitCount() > commits && server.heldCount() == 1; }));
        std::string asked;
        if (!c.fragment.empty())
        {
            // Scrolled there before the picture comes.
            web->loadURL(page + c.fragment);
            ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return web->evaluateJS("location.hash") == c.fragment; }));
            asked = ",should:" + page + c.fragment;
        }
        web->evaluateJS(c.script);
        ASSERT_TRUE(WebProbe::pumpUntil(app, [&] {
            const std::string log = delegate.rec.joined();
            return log.find(",title:", log.find("finish:" + plain)) != std::string::npos;
        }));
        ASSERT_TRUE(settle());
        server.releaseHeld();
        EXPECT_EQ(delegate.rec.joined(), "should:" + page + asked + ",should:" + plain + ",finish:" + plain + ",title:");
        EXPECT_EQ(probe.url(), plain);
    }
}

// A link to an address where nobody answers (the shop offline) leaves the
// page shown: it keeps what it is owed. Tapped while the page's picture
// still loads (the only time a tapped link comes before the page's title:
// the engine answers the title it was asked at the finish before it takes
// a touch), the engine ends the page's loading as the link starts and the
// link fails; no other page was shown, so the page is told finished where
// it shows as the engine rests, its title after the failure. And a page
// finished whose screen loads such an address as it is told: the page's
// title, answered after that ask, is told all the same, once, after its
// finish (before or after the failure, as the engine answers).
TEST_F(WebViewTest, ALinkToAnAddressNobodyAnswersLeavesThePageShownToldWithItsTitle)
{
    const std::string html = "text/html; charset=UTF-8";
    const std::string picture = bluePicture();
    ASSERT_FALSE(picture.empty());
    TestServer::ClosedPort closed;
    const std::string gone = closed.url("/gone.html");
    server.on("/held.png", TestServer::Reply::text(picture, 200, "image/png").hold());
    server.on("/offline.html",
              TestServer::Reply::text("<title>断网</title><body style=\"margin:0\"><a id=\"gone\" href=\"" + gone +
                                          "\" style=\"display:block;height:200px\">下一页</a><img src=\"/held.png\">",
                                      200, html));
    server.on("/a.html", TestServer::Reply::text("<title>甲</title><p>甲页</p>", 200, html));
    const std::string page = server.url("/offline.html");
    const std::string a = server.url("/a.html");
    UIWebViewWrapper* wrapper = probe.wrapper();

    delegate.rec.clear();
    web->loadURL(page);
    ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return wrapper->getCommitCount() > 0 && server.heldCount() == 1; }));
    ASSERT_TRUE(probe.waitForLoadingPageDrawn(app));
    tapAt(app, centreOf(probe.elementRect("#gone")));
    ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return delegate.rec.contains("title:断网"); })) << delegate.rec.joined();
    ASSERT_TRUE(settle());
    server.releaseHeld();
    EXPECT_EQ(delegate.rec.joined(), "should:" + page + ",should:" + gone + ",fail:" + gone + ",finish:" + page +
                                         ",title:断网");
    EXPECT_EQ(probe.url(), page);

    delegate.rec.clear();
    delegate.onFinish = [&] {
        delegate.onFinish = nullptr;
        web->loadURL(gone);
    };
    web->loadURL(a);
    ASSERT_TRUE(WebProbe::pumpUntil(app, [&] {
        return delegate.rec.contains("fail:" + gone) && delegate.rec.contains("title:甲") && !probe.isLoading();
    })) << delegate.rec.joined();
    const std::vector<std::string>& calls = delegate.rec.calls();
    ASSERT_EQ(calls.size(), 5u) << delegate.rec.joined();
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 3),
              (std::vector<std::string>{"should:" + a, "finish:" + a, "should:" + gone}))
        << delegate.rec.joined();
    EXPECT_EQ(delegate.rec.indexOf("title:甲") + delegate.rec.indexOf("fail:" + gone), 7) << delegate.rec.joined();
    EXPECT_EQ(probe.url(), a);
}

// The page's own navigation to one address, twice (a link tapped twice, a
// script that runs twice), 0 to 12 frames apart while the first is on its
// way (the server holds its page): the engine cancels the first before it
// asks about the second. The first, replaced, tells nothing; the second is
// told as any load.
TEST_F(WebViewTest, ThePagesOwnNavigationToOneAddressTwiceIsToldOnce)
{
    std::atomic<int> holdNext{0};
    server.on("/twice.html", [&holdNext](const TestServer::Request&) {
        TestServer::Reply reply = TestServer::Reply::text(kScriptPage, 200, "text/html; charset=UTF-8");
        return holdNext.fetch_sub(1) > 0 ? reply.hold() : reply;
    });
    const std::string twice = server.url("/twice.html");
    for (int gap : {0, 1, 2, 3, 6, 12})
    {
        SCOPED_TRACE("frames apart: " + std::to_string(gap));
        loadAndLog([&] { web->loadURL(server.url("/plain.html")); });
        delegate.rec.clear();
        holdNext = 1;
        web->evaluateJS("location.href = '/twice.html'");
        ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return server.heldCount() == 1; }));
        app.tick(gap);
        web->evaluateJS("location.href = '/twice.html'");
        ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return probe.url() == twice && !probe.isLoading(); }));
        server.releaseHeld();
        EXPECT_EQ(delegate.rec.joined(), "should:" + twice + ",should:" + twice + ",finish:" + twice + ",title:母婴 42");
    }
}

// The engine deciding the view's load over and over without ever starting
// it (a busy machine once asked the delegate a hundred thousand times): past
// the bound the load fails and the engine's loading is stopped, which ends
// for good what the engine had already let go of it: its page is never
// shown nor told, its request, if it went out, is given up. The next loads,
// at the same address and at another, load and are told as any. The real
// engine cannot be made to go round, so the test plays its decisions again
// through the call the engine's page makes for each (pageNavigation), while
// the engine, having let the load go, still runs the page's leave handler
// (two seconds of script) before it starts it.
TEST_F(WebViewTest, ALoadTheEngineDecidesOverAndOverEndsAndStopsTheEngine)
{
    server.on("/leaving.html",
              TestServer::Reply::text("<title>离开</title><script>var slow = true; window.onbeforeunload = function() {"
                                      " if (!slow) { return; } slow = false; var end = Date.now() + 2000;"
                                      " while (Date.now() < end) {} };</script>",
                                      200, "text/html; charset=UTF-8"));
    std::atomic<int> holdNext{1};
    server.on("/slow.html", [&holdNext](const TestServer::Request&) {
        TestServer::Reply reply = TestServer::Reply::text(kScriptPage, 200, "text/html; charset=UTF-8");
        return holdNext.fetch_sub(1) > 0 ? reply.hold() : reply;
    });
    const std::string leaving = server.url("/leaving.html");
    const std::string slow = server.url("/slow.html");
    const std::string plain = server.url("/plain.html");
    loadAndLog([&] { web->loadURL(leaving); });
    UIWebViewWrapper* wrapper = probe.wrapper();
    const unsigned long commits = wrapper->getCommitCount();

    delegate.rec.clear();
    web->loadURL(slow);
    ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return delegate.rec.joined() == "should:" + slow; }));
    // Sixteen decisions more go on as usual, the next one does not.
    std::string heard = "should:" + slow;
    for (int again = 1; again <= 17; ++again)
    {
        EXPECT_EQ(wrapper->pageNavigation({slow}), again <= 16);
        heard += again <= 16 ? ",should:" + slow : ",fail:" + slow;
    }
    EXPECT_EQ(delegate.rec.joined(), heard);
    // The engine at rest with every request of the slow page given up (if
    // it went out at all), the page before still shown.
    ASSERT_TRUE(WebProbe::pumpUntil(
        app, [&] { return !probe.isLoading() && server.givenUpCount() == requestsFor("/slow.html"); }));
    holdNext = 0;
    server.releaseHeld();
    EXPECT_EQ(delegate.rec.joined(), heard);
    EXPECT_EQ(probe.url(), leaving);
    EXPECT_EQ(wrapper->getCommitCount(), commits);

    EXPECT_EQ(loadAndLog([&] { web->loadURL(slow); }), "should:" + slow + ",finish:" + slow + ",title:母婴 42");
    EXPECT_EQ(loadAndLog([&] { web->loadURL(plain); }), "should:" + plain + ",finish:" + plain + ",title:");
    EXPECT_EQ(wrapper->getCommitCount(), commits + 2);
}

// A step inside the page shown loads nothing and tells nothing: a step back
// or forward over a fragment the page set or an entry it pushed (the engine
// asks nothing and starts nothing), or a fragment of the page asked of the
// view (asked about, as a fragment link is). The page's own navigation
// after it is asked about and told as any other.
TEST_F(WebViewTest, AStepInsideThePageShownEndsThereAndThePagesNextNavigationIsTold)
{
    const std::string a = server.url("/plain.html");
    const std::string b = server.url("/script.html");
    const auto hashIs = [&](const std::string& hash) {
        return WebProbe::pumpUntil(app, [&] { return web->evaluateJS("location.hash") == hash; });
    };
    struct Case
    {
        const char* name;
        // From the page at a#x, set by its own script.
        std::function<void()> step;
        std::string heard;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"a step back over the fragment", [&] { web->goBack(); }, "", a},
        {"a step back, then forward onto the fragment",
         [&] {
             web->goBack();
             ASSERT_TRUE(hashIs(""));
             web->goForward();
         },
         "", a + "#x"},
        {"a fragment of the page asked of the view", [&] { web->loadURL(a + "#y"); }, "should:" + a + "#y", a + "#y"},
        // A history entry of the page's script: asked about never, told
        // nothing.
        {"a history entry the page pushed, then back over it",
         [&] {
             web->evaluateJS("history.pushState(null, '', '/plain.html?pushed')");
             web->goBack();
         },
         "", a + "#x"},
        {"the history entry the page replaced", [&] { web->evaluateJS("history.replaceState(null, '', '?replaced')"); },
         "", a + "?replaced"},
        // (To keep the back button for itself: the engine rests at the
        // address it was at, telling no place.)
        {"a history entry the page pushed at its own address, then back over it",
         [&] {
             web->evaluateJS("history.pushState(null, '', location.href)");
             web->goBack();
         },
         "", a + "#x"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        loadAndLog([&] { web->loadURL(a); });
        web->evaluateJS("location.hash = 'x'");
        ASSERT_TRUE(web->canGoBack());
        delegate.rec.clear();
        c.step();
        const std::string shown = c.shown;
        ASSERT_TRUE(hashIs(shown.substr(shown.find('#') == std::string::npos ? shown.size() : shown.find('#'))));
        ASSERT_TRUE(settle());
        EXPECT_EQ(delegate.rec.joined(), c.heard);
        EXPECT_EQ(probe.url(), c.shown);

        delegate.rec.clear();
        web->evaluateJS("location.href = '/script.html'");
        ASSERT_TRUE(WebProbe::pumpUntil(
            app, [&] { return web->evaluateJS("location.pathname") == "/script.html" && !probe.isLoading(); }));
        EXPECT_EQ(delegate.rec.joined(), "should:" + b + ",finish:" + b + ",title:母婴 42");
        EXPECT_EQ(probe.url(), b);
    }
}

// A step back asked while the page shown, at a fragment its script set, is
// asked for again and its answer is held: the step is one inside the page
// being left, which the engine makes without a decision and without ending
// the load on its way. That load goes on and is told, finished and titled.
TEST_F(WebViewTest, AStepBackInsideThePageLeftWhileItLoadsAgainLetsThatLoadBeTold)
{
    std::atomic<bool> hold{false};
    server.on("/again.html", [&hold](const TestServer::Request&) {
        TestServer::Reply reply = TestServer::Reply::text(kScriptPage, 200, "text/html; charset=UTF-8");
        return hold ? reply.hold() : reply;
    });
    const std::string page = server.url("/again.html");
    loadAndLog([&] { web->loadURL(page); });
    web->evaluateJS("location.hash = 'x'");
    ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return probe.url() == page + "#x" && !probe.isLoading(); }));
    ASSERT_TRUE(web->canGoBack());

    hold = true;
    delegate.rec.clear();
    web->loadURL(page + "#x");
    ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return server.heldCount() == 1; }));
    web->goBack();
    // The step made (the page rests one step back) before the answer goes.
    ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return web->canGoForward(); }));
    server.releaseHeld();
    ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return delegate.rec.joined().find(",title:") != std::string::npos; }));
    ASSERT_TRUE(settle());
    EXPECT_EQ(delegate.rec.joined(), "should:" + page + "#x,finish:" + page + "#x,title:母婴 42");
    EXPECT_EQ(probe.url(), page + "#x");
}

// An ask made while the page's picture is still on its way (the server
// holds it) that loads nothing: a step inside the page (a fragment and back
// over it, a history entry the page pushed and back over it, one it
// replaced), a fragment of the page asked of the view, a load the delegate
// refuses. The page's load goes on: its finish and title are told once the
// picture comes, and the page's next navigation is told as any.
TEST_F(WebViewTest, AnAskThatLoadsNothingWhileThePagesPictureLoadsLeavesThePageToFinish)
{
    const std::string picture = bluePicture();
    ASSERT_FALSE(picture.empty());
    server.on("/held.png", TestServer::Reply::text(picture, 200, "image/png").hold());
    // Once its picture came, the page says so to the server as well.
    server.on("/pictured.html", TestServer::Reply::text("<title>有图</title><p>图文详情</p><img src=\"/held.png\">"
                                                        "<script>window.onload = function() { fetch('/loaded'); };"
                                                        "</script>",
                                                        200, "text/html; charset=UTF-8"));
    server.on("/loaded", TestServer::Reply::text("", 204, "text/plain"));
    const std::string page = server.url("/pictured.html");
    const std::string plain = server.url("/plain.html");
    const std::string refused = server.url("/plain.html?blocked=1");
    delegate.refuse = "blocked";
    UIWebViewWrapper* wrapper = probe.wrapper();
    // A step back made: the page rests one step back.
    const auto back = [&] {
        web->goBack();
        ASSERT_EQ(probe.loads().back().url, page);
        ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return web->canGoForward(); }));
    };
    struct Case
    {
        const char* name;
        std::function<void()> ask;
        std::string heard;
        // The address a reload asks then ("": not tried).
        std::string reloads = std::string();
    };
    const std::vector<Case> cases = {
        {"a fragment, then back over it",
         [&] {
             web->evaluateJS("location.hash = 'here'");
             back();
         },
         "should:" + page + "#here,finish:" + page + ",title:有图"},
        {"a fragment of the page asked of the view",
         [&] {
             web->loadURL(page + "#frag");
             // Scrolled there before the picture comes.
             ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return web->evaluateJS("location.hash") == "#frag"; }));
         },
         "should:" + page + "#frag,finish:" + page + "#frag,title:有图"},
        {"a load the delegate refuses",
         [&] {
             web->loadURL(refused);
             ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return !delegate.rec.empty(); }));
         },
         "should:" + refused + ",finish:" + page + ",title:有图"},
        // The page's finish is on its way to the view as the load is asked
        // (the engine's loop not run between): it comes while the ask waits
        // for its decision, with the ask's address, and stays the page's;
        // so does the address a reload asks.
        {"a load the delegate refuses as the page's finish comes",
         [&] {
             const std::size_t loaded = requestsFor("/loaded");
             server.releaseHeld();
             const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(2);
             while (requestsFor("/loaded") == loaded && std::chrono::steady_clock::now() < limit)
             {
                 std::this_thread::sleep_for(std::chrono::milliseconds(2));
             }
             ASSERT_GT(requestsFor("/loaded"), loaded);
             web->loadURL(refused);
         },
         "should:" + refused + ",finish:" + page + ",title:有图", page},
        {"a history entry pushed, then back over it",
         [&] {
             web->evaluateJS("history.pushState(null, '', '/pushed.html')");
             back();
         },
         "finish:" + page + ",title:有图"},
        {"the history entry replaced", [&] { web->evaluateJS("history.replaceState(null, '', '/replaced.html')"); },
         "finish:" + server.url("/replaced.html") + ",title:有图"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const unsigned long commits = wrapper->getCommitCount();
        web->loadURL(page);
        ASSERT_TRUE(WebProbe::pumpUntil(
            app, [&] { return wrapper->getCommitCount() > commits && server.heldCount() == 1; }));
        delegate.rec.clear();
        c.ask();
        server.releaseHeld();
        ASSERT_TRUE(settle());
        EXPECT_EQ(delegate.rec.joined(), c.heard);
        if (!c.reloads.empty())
        {
            delegate.rec.clear();
            web->reload();
            // (Its picture held again, unless the engine has it at hand.)
            ASSERT_TRUE(WebProbe::pumpUntil(app, [&] {
                return server.heldCount() == 1 || delegate.rec.joined().find(",title:") != std::string::npos;
            }));
            server.releaseHeld();
            ASSERT_TRUE(settle());
            EXPECT_EQ(delegate.rec.joined(), "should:" + c.reloads + ",finish:" + c.reloads + ",title:有图");
        }

        // The page's own next navigation.
        delegate.rec.clear();
        web->evaluateJS("location.href = '/plain.html'");
        ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return probe.url() == plain && !probe.isLoading(); }));
        EXPECT_EQ(delegate.rec.joined(), "should:" + plain + ",finish:" + plain + ",title:");
    }
}

// A page that asks before it is left (its leave prompt, which has no one to
// show it to, answers no), touched by the shopper, then asked to go
// elsewhere: the load asked for is let go, never starts and tells nothing,
// as a refusal does; the page stays, and stays the view's page: when its
// process ends, it is the page told failed (the load it kept back is not
// loaded again).
TEST_F(WebViewTest, ALoadThePageWillNotBeLeftForEndsLikeARefusal)
{
    server.on("/staying.html",
              TestServer::Reply::text(std::string("<title>不走</title><body style=\"margin:0\"><p id=\"here\" "
                                                  "style=\"height:300px\">这里</p><script>") +
                                          kLeavePromptScript + "</script></body>",
                                      200, "text/html; charset=UTF-8"));
    const std::string page = server.url("/staying.html");
    const std::string plain = server.url("/plain.html");
    loadAndLog([&] { web->loadURL(page); });
    ASSERT_TRUE(probe.waitForPageDrawn(app));
    // The shopper touched the page (it says so): it may ask before it is
    // left.
    tapAt(app, centreOf(probe.elementRect("#here")));
    ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return web->evaluateJS("window.touched === true") == "true"; }));
    delegate.rec.clear();
    const std::size_t requests = server.requestCount();
    web->loadURL(plain);
    ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return !delegate.rec.empty(); }));
    // A script's answer comes after the prompt was answered.
    EXPECT_EQ(web->evaluateJS("document.getElementById('here').textContent"), "这里");
    EXPECT_EQ(probe.url(), page);
    EXPECT_GT(WebProbe::killWebProcesses(), 0);
    // Told what became of it.
    ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return delegate.rec.joined() != "should:" + plain; }));
    ASSERT_TRUE(settle());
    EXPECT_EQ(delegate.rec.joined(), "should:" + plain + ",fail:" + page);
    EXPECT_EQ(requestsFor("/plain.html", requests), 0u);
}

// The same while the page's picture is still on its way (the server holds
// it): the prompt answered no keeps the page, and its load goes on. The
// load asked for tells nothing and is never loaded; the page is told
// finished and titled once its picture comes.
TEST_F(WebViewTest, ALoadThePageWillNotBeLeftForWhileItsPictureLoadsLeavesThePageToFinish)
{
    const std::string picture = bluePicture();
    ASSERT_FALSE(picture.empty());
    server.on("/held.png", TestServer::Reply::text(picture, 200, "image/png").hold());
    server.on("/staying.html",
              TestServer::Reply::text(std::string("<title>不走</title><body style=\"margin:0\"><p id=\"here\" "
                                                  "style=\"height:300px\">这里</p><img src=\"/held.png\"><script>") +
                                          kLeavePromptScript + "</script></body>",
                                      200, "text/html; charset=UTF-8"));
    const std::string page = server.url("/staying.html");
    const std::string plain = server.url("/plain.html");
    UIWebViewWrapper* wrapper = probe.wrapper();
    web->loadURL(page);
    // Its page shown and drawn, its picture held.
    ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return wrapper->getCommitCount() > 0 && server.heldCount() == 1; }));
    ASSERT_TRUE(probe.waitForLoadingPageDrawn(app));
    // The shopper touched the page (it says so): it may ask before it is
    // left.
    tapAt(app, centreOf(probe.elementRect("#here")));
    ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return web->evaluateJS("window.touched === true") == "true"; }));
    delegate.rec.clear();
    const std::size_t requests = server.requestCount();
    web->loadURL(plain);
    ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return !delegate.rec.empty(); }));
    // A script's answer comes after the prompt was answered.
    EXPECT_EQ(web->evaluateJS("document.getElementById('here').textContent"), "这里");
    EXPECT_EQ(delegate.rec.joined(), "should:" + plain);
    server.releaseHeld();
    ASSERT_TRUE(WebProbe::pumpUntil(app, [&] {
        const std::string log = delegate.rec.joined();
        return log.find("title:") != std::string::npos || log.find("fail:") != std::string::npos;
    }));
    ASSERT_TRUE(settle());
    EXPECT_EQ(delegate.rec.joined(), "should:" + plain + ",finish:" + page + ",title:不走");
    EXPECT_EQ(probe.url(), page);
    EXPECT_EQ(requestsFor("/plain.html", requests), 0u);
}

// A frame at an address the view may not load is asked about and dropped
// silently: it never loads, and the page's load is told once, finished.
TEST_F(WebViewTest, AFrameAtAnAddressThatMayNotBeLoadedIsDroppedSilently)
{
    const std::string frame = "data:text/html,inside";
    server.on("/data-frame.html", TestServer::Reply::text("<title>数据框</title><iframe id=\"frame\" src=\"" + frame +
                                                              "\"></iframe>",
                                                          200, "text/html; charset=UTF-8"));
    const std::string page = server.url("/data-frame.html");
    EXPECT_EQ(loadAndLog([&] { web->loadURL(page); }),
              "should:" + page + ",should:" + frame + ",finish:" + page + ",title:数据框");
    // The frame holds the empty page it began with.
    EXPECT_EQ(web->evaluateJS("document.getElementById('frame').contentDocument.body.innerText === ''"), "true");
    EXPECT_EQ(probe.url(), page);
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

// A script time limit of the web views' while it lives.
class ScriptTimeLimit
{
public:
    explicit ScriptTimeLimit(double seconds) : m_before(UIWebViewWrapper::getScriptTimeLimit())
    {
        UIWebViewWrapper::setScriptTimeLimit(seconds);
    }
    ~ScriptTimeLimit() { UIWebViewWrapper::setScriptTimeLimit(m_before); }

private:
    double m_before;
};

// What the delegate hears when a page's process ends, case by case: the
// page on screen killed, a hung page ended just before the next load, a
// refused load or link and then the page's end, the same while the page's
// frames keep navigating, a load whose process dies before its page comes
// (loaded again once, then failed; also while frames navigate), a stop and
// then the end. Each case runs with the page's own process killed, with
// every web process of the engine killed at once (a process that was dying
// as the next load took it is taken as no process at all), and with its
// view freed at the point where the case is under way (nothing told then,
// nothing left running): three suites, run side by side. After each case,
// the next plain load is clean.
class WebProcessEndTest : public WebViewTest
{
protected:
    enum Killing { KillThePage, KillEvery };
    // The view a case runs on: the fixture's, or one of its own that the
    // case lets go at its point under way.
    struct Rig
    {
        CAWebView* view = nullptr;
        WebRecorder* delegate = nullptr;
        WebProbe probe;
        bool freeUnderWay = false;
        bool freed = false;
        // The process that serves the other view's page (0: no other view).
        int otherViewsProcess = 0;
        // What the server had seen and the delegate had heard when it went.
        std::size_t requestsAtFree = 0;
        std::string heardAtFree;
        std::string log() const { return delegate->rec.joined(); }
    };

    // A log without what the ticking page's frames were asked about.
    static std::string withoutFrames(const std::string& log)
    {
        std::string kept;
        std::stringstream entries(log);
        for (std::string entry; std::getline(entries, entry, ',');)
        {
            if (entry.find("/tick-frame.html") == std::string::npos)
            {
                kept += (kept.empty() ? "" : ",") + entry;
            }
        }
        return kept;
    }

    void SetUp() override
    {
        WebViewTest::SetUp();
        server.on("/loop.html", TestServer::Reply::text(kLoopPage, 200, "text/html; charset=UTF-8"));
        server.on("/looping", TestServer::Reply::text("ok", 200, "text/plain"));
        server.on("/links.html", TestServer::Reply::text(kLinksPage, 200, "text/html; charset=UTF-8"));
        server.on("/ticking.html", TestServer::Reply::text(kTickingPage, 200, "text/html; charset=UTF-8"));
        server.on("/tick-frame.html", TestServer::Reply::text("<p>框</p>", 200, "text/html; charset=UTF-8"));
        // The next holdNext requests of the page wait for releaseHeld.
        server.on("/held.html", [this](const TestServer::Request&) {
            TestServer::Reply reply = TestServer::Reply::text(kPlainPage, 200, "text/html; charset=UTF-8");
            return holdNext.fetch_sub(1) > 0 ? reply.hold() : reply;
        });
        delegate.refuse = "blocked";
    }

    // Ends the page's process as a crash does: its own, or every web
    // process of the engine. How many were killed.
    int kill(Rig& rig, Killing killing)
    {
        if (killing == KillEvery)
        {
            return WebProbe::killWebProcesses();
        }
        const int pid = pageProcess(rig);
        return pid > 0 && ::kill(pid, SIGKILL) == 0 ? 1 : 0;
    }

    // The web process that serves the rig's page: of the processes that
    // serve a page, the one that does not serve the other view's.
    int pageProcess(const Rig& rig)
    {
        std::vector<int> candidates = pageProcesses();
        candidates.erase(std::remove(candidates.begin(), candidates.end(), rig.otherViewsProcess), candidates.end());
        EXPECT_EQ(candidates.size(), 1u) << "the web processes that serve a page, but the other view's";
        return candidates.size() == 1 ? candidates[0] : -1;
    }

    // At the case's point under way: the view is let go when the run asks
    // for it; true then (the case ends there).
    bool freeHere(Rig& rig)
    {
        if (!rig.freeUnderWay)
        {
            return false;
        }
        rig.view->removeFromSuperview();
        rig.view->release();
        rig.view = nullptr;
        rig.freed = true;
        rig.requestsAtFree = server.requestCount();
        rig.heardAtFree = rig.log();
        return true;
    }

    static Rig rigOf(CAWebView* view, WebRecorder& recorder)
    {
        Rig rig;
        rig.view = view;
        rig.delegate = &recorder;
        rig.probe = WebProbe::of(view);
        return rig;
    }

    // Loads url on the rig and waits until it is told (finish and title).
    bool show(Rig& rig, const std::string& url)
    {
        rig.delegate->rec.clear();
        rig.view->loadURL(url);
        return WebProbe::pumpUntil(app, [&] { return rig.log().find(",title:") != std::string::npos; }) &&
               rig.probe.waitForLoad(app);
    }

    bool heard(Rig& rig, const std::string& what)
    {
        return WebProbe::pumpUntil(app, [&] { return rig.log().find(what) != std::string::npos; });
    }

    // How a case runs: which processes are killed, and whether it runs on a
    // view of its own that is freed at the case's point under way.
    struct Run
    {
        Killing killing;
        bool freeUnderWay;
    };

    // Plays every case as the run says, each from the plain page shown (A),
    // as the one before ended.
    void playCases(const Run& run)
    {
        // Each case begins with the plain page shown (A), as the one before
        // ended.
        const std::string plain = server.url("/plain.html");
        const std::string held = server.url("/held.html");
        const std::string loop = server.url("/loop.html");
        const std::string links = server.url("/links.html");
        const std::string refused = server.url("/script.html?blocked=1");
        const std::string refusedLink = server.url("/script.html?blocked=link");
        const std::string ticking = server.url("/ticking.html");
        const auto heldNow = [&] { return server.heldCount() == 1; };
        // A load refused, then the page's process killed; false when the view
        // was freed there.
        const auto refuseThenKill = [&](Rig& r, Killing k) {
            r.view->loadURL(refused);
            EXPECT_TRUE(heard(r, "should:" + refused));
            EXPECT_GT(kill(r, k), 0);
            if (freeHere(r))
            {
                return false;
            }
            EXPECT_TRUE(heard(r, "fail:"));
            return true;
        };
        // A load whose process is killed while the server holds its page, then
        // let go: loaded again; false when the view was freed there.
        const auto killBeforeItsPage = [&](Rig& r, Killing k) {
            holdNext = 1;
            r.view->loadURL(held);
            EXPECT_TRUE(WebProbe::pumpUntil(app, heldNow));
            EXPECT_GT(kill(r, k), 0);
            server.releaseHeld();
            if (freeHere(r))
            {
                return false;
            }
            EXPECT_TRUE(heard(r, ",title:"));
            return true;
        };
        // The page whose frames keep navigating, shown, its frames under way.
        const auto showFramesNavigating = [&](Rig& r) {
            EXPECT_TRUE(show(r, ticking));
            EXPECT_TRUE(heard(r, "/tick-frame.html?"));
            r.delegate->rec.clear();
        };
        struct Case
        {
            const char* name;
            // Runs the case on the rig; what its delegate should have heard.
            std::function<std::string(Rig&, Killing)> run;
        };
        const std::vector<Case> cases = {
            {"the page shown killed",
             [&](Rig& r, Killing k) {
                 EXPECT_GT(kill(r, k), 0);
                 if (freeHere(r))
                 {
                     return std::string();
                 }
                 EXPECT_TRUE(heard(r, "fail:"));
                 return "fail:" + plain;
             }},
            // The page shown again, in a new process.
            {"the page shown killed, then reloaded",
             [&](Rig& r, Killing k) {
                 EXPECT_GT(kill(r, k), 0);
                 if (freeHere(r))
                 {
                     return std::string();
                 }
                 EXPECT_TRUE(heard(r, "fail:"));
                 r.view->reload();
                 EXPECT_TRUE(heard(r, ",title:"));
                 return "fail:" + plain + ",should:" + plain + ",finish:" + plain + ",title:";
             }},
            {"a hung page ended, then the next load at once",
             [&](Rig& r, Killing k) {
                 const std::size_t looping = requestsFor("/looping");
                 r.view->loadURL(loop);
                 EXPECT_TRUE(WebProbe::pumpUntil(app, [&] { return requestsFor("/looping") > looping; }));
                 // The page never finishes; the app keeps drawing its frames.
                 app.app()->requestRedraw();
                 app.tick(10);
                 EXPECT_EQ(app.app()->getRedrawCounter(), 20);
                 r.delegate->rec.clear();
                 {
                     // Taken as hung after a short wait here.
                     const ScriptTimeLimit shortWait(1.0);
                     EXPECT_EQ(r.view->evaluateJS("1+1"), "");
                 }
                 if (k == KillEvery)
                 {
                     // Any other web process dies with it.
                     kill(r, k);
                 }
                 if (freeHere(r))
                 {
                     return std::string();
                 }
                 r.view->loadURL(plain);
                 EXPECT_TRUE(heard(r, ",title:"));
                 return "fail:" + loop + ",should:" + plain + ",finish:" + plain + ",title:";
             }},
            {"a load refused, then the page's process killed twice",
             [&](Rig& r, Killing k) {
                 if (!refuseThenKill(r, k))
                 {
                     return std::string();
                 }
                 // Nothing left to kill but what the engine keeps ready.
                 WebProbe::killWebProcesses();
                 EXPECT_TRUE(r.probe.waitForLoad(app));
                 return "should:" + refused + ",fail:" + plain;
             }},
            {"a tapped link refused, then the page's process killed",
             [&](Rig& r, Killing k) {
                 EXPECT_TRUE(show(r, links));
                 EXPECT_TRUE(r.probe.waitForPageDrawn(app));
                 r.delegate->rec.clear();
                 tapAt(app, centreOf(r.probe.elementRect("#refused")));
                 EXPECT_TRUE(heard(r, "should:" + refusedLink));
                 EXPECT_GT(kill(r, k), 0);
                 if (freeHere(r))
                 {
                     return std::string();
                 }
                 EXPECT_TRUE(heard(r, "fail:"));
                 return "should:" + refusedLink + ",fail:" + links;
             }},
            // The frames' navigations come between the ask and the load's own
            // decision: none of them is taken for the load.
            {"a frame navigating, a load refused, then the page's process killed",
             [&](Rig& r, Killing k) {
                 showFramesNavigating(r);
                 return refuseThenKill(r, k) ? "should:" + refused + ",fail:" + ticking : std::string();
             }},
            {"a frame navigating, a load whose process dies before its page comes",
             [&](Rig& r, Killing k) {
                 showFramesNavigating(r);
                 return killBeforeItsPage(r, k) ? "should:" + held + ",finish:" + held + ",title:" : std::string();
             }},
            // The frames' navigations come between the page's own navigation's
            // decision and its start: once the engine asked for its page, its
            // failure is told at its own address. (Until then the start is
            // taken for the navigation let go last, a frame's maybe: the
            // server holding the page says nothing of what the engine told.)
            {"a frame navigating, the page's own navigation whose process dies before its page comes",
             [&](Rig& r, Killing k) {
                 showFramesNavigating(r);
                 holdNext = 1;
                 r.view->evaluateJS("location.href = '/held.html'");
                 EXPECT_TRUE(WebProbe::pumpUntil(app, heldNow));
                 EXPECT_TRUE(WebProbe::pumpUntil(
                     app, [&] { return CAWebLoadTracker::sameAddress(r.probe.loadingUrl(), held); }));
                 EXPECT_GT(kill(r, k), 0);
                 server.releaseHeld();
                 if (freeHere(r))
                 {
                     return std::string();
                 }
                 EXPECT_TRUE(heard(r, "fail:"));
                 return "should:" + held + ",fail:" + held;
             }},
            {"a load whose process dies before its page comes",
             [&](Rig& r, Killing k) {
                 if (!killBeforeItsPage(r, k))
                 {
                     return std::string();
                 }
                 EXPECT_EQ(r.view->evaluateJS("document.getElementById('next').textContent"), "next");
                 return "should:" + held + ",finish:" + held + ",title:";
             }},
            {"a load whose process dies twice before its page comes",
             [&](Rig& r, Killing k) {
                 holdNext = 2;
                 r.view->loadURL(held);
                 EXPECT_TRUE(WebProbe::pumpUntil(app, heldNow));
                 EXPECT_GT(kill(r, k), 0);
                 server.releaseHeld();
                 // Loaded again: held again.
                 EXPECT_TRUE(WebProbe::pumpUntil(app, [&] { return holdNext <= 0 && heldNow(); }));
                 if (freeHere(r))
                 {
                     return std::string();
                 }
                 EXPECT_GT(kill(r, k), 0);
                 server.releaseHeld();
                 EXPECT_TRUE(heard(r, "fail:"));
                 return "should:" + held + ",fail:" + held;
             }},
            {"a load stopped, then the page's process killed",
             [&](Rig& r, Killing k) {
                 holdNext = 1;
                 r.view->loadURL(held);
                 EXPECT_TRUE(WebProbe::pumpUntil(app, heldNow));
                 r.view->stopLoading();
                 EXPECT_GT(kill(r, k), 0);
                 server.releaseHeld();
                 if (freeHere(r))
                 {
                     return std::string();
                 }
                 EXPECT_TRUE(heard(r, "fail:"));
                 return "should:" + held + ",fail:" + plain;
             }},
        };
        Rig fixtureRig = rigOf(web, delegate);
        ASSERT_TRUE(show(fixtureRig, plain));
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.name) + (run.killing == KillEvery ? ", every web process" : ", its process") +
                         (run.freeUnderWay ? ", the view freed under way" : ""));
            WebRecorder local;
            local.refuse = "blocked";
            Rig rig = rigOf(web, delegate);
            // One web process serves a page: the fixture's view's.
            ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return pageProcesses().size() == 1; }));
            if (run.freeUnderWay)
            {
                const int fixturesProcess = pageProcesses()[0];
                // A view of its own over the fixture's, showing the plain page.
                web->setVisible(false);
                CAWebView* view = CAWebView::createWithFrame(DRect(20, 40, 600, 1000));
                view->retain();
                view->setWebViewDelegate(&local);
                app.window()->addSubview(view);
                rig = rigOf(view, local);
                rig.freeUnderWay = true;
                rig.otherViewsProcess = fixturesProcess;
                ASSERT_TRUE(show(rig, plain));
            }
            rig.delegate->rec.clear();
            const std::string expected = c.run(rig, run.killing);
            if (run.freeUnderWay)
            {
                ASSERT_TRUE(rig.freed);
                web->setVisible(true);
            }
            else
            {
                ASSERT_TRUE(rig.probe.waitForLoad(app));
                EXPECT_EQ(withoutFrames(rig.log()), expected);
            }
            // The next plain load of the fixture's view: clean, and by then
            // whatever the engine still had to tell was told.
            EXPECT_EQ(loadAndLog([&] { web->loadURL(plain); }), "should:" + plain + ",finish:" + plain + ",title:");
            if (run.freeUnderWay)
            {
                // Nothing told after it went, nothing of it left: the one
                // view, no request but the plain page's since, and no process
                // serving its page (the engine ends it).
                EXPECT_EQ(local.rec.joined(), rig.heardAtFree);
                EXPECT_EQ(UIWebViewWrapper::getLiveWrappers().size(), 1u);
                // (A frame's request sent as its page was killed may still
                // come.)
                const std::size_t frames = requestsFor("/tick-frame.html", rig.requestsAtFree);
                EXPECT_EQ(server.requestCount() - rig.requestsAtFree - frames,
                          requestsFor("/plain.html", rig.requestsAtFree));
                EXPECT_TRUE(WebProbe::pumpUntil(app, [&] { return pageProcesses().size() == 1; }));
            }
            // Refused: never fetched.
            EXPECT_EQ(requestsFor("blocked"), 0u);
            holdNext = 0;
            server.releaseHeld();
        }
    }

    std::atomic<int> holdNext{0};
};

TEST_F(WebProcessEndTest, EachCaseWithThePagesProcessKilledIsToldAsThePhoneWould)
{
    playCases({KillThePage, false});
}

// The same with every web process of the engine killed at once.
class WebProcessEndEveryTest : public WebProcessEndTest
{
};

TEST_F(WebProcessEndEveryTest, EachCaseWithEveryWebProcessKilledIsToldAsThePhoneWould)
{
    playCases({KillEvery, false});
}

// The same on a view of its own, freed at the point the case is under way.
class WebProcessEndFreedTest : public WebProcessEndTest
{
};

TEST_F(WebProcessEndFreedTest, EachCaseWithItsViewFreedUnderWayLeavesNothing)
{
    playCases({KillThePage, true});
}

// The page's process ends as its finish is told. Its title was asked of
// the page before the delegate heard the finish: told (the page's own) when
// the page answered before its end, else the script fails with the process,
// and no title is told after the page's end is told as a failure.
TEST_F(WebProcessEndTest, APageWhoseProcessEndsAsItsFinishIsToldHasNoTitleAfterItsEnd)
{
    const std::string titled = server.url("/script.html");
    const std::string next = server.url("/plain.html");
    Rig rig = rigOf(web, delegate);
    delegate.onFinish = [&] {
        delegate.onFinish = nullptr;
        EXPECT_GT(kill(rig, KillThePage), 0);
    };
    web->loadURL(titled);
    ASSERT_TRUE(heard(rig, "fail:"));
    // By the next load's title, whatever the engine had to tell of the page
    // gone was told.
    web->loadURL(next);
    ASSERT_TRUE(heard(rig, "finish:" + next + ",title:"));
    ASSERT_TRUE(settle());
    const std::string finished = "should:" + titled + ",finish:" + titled;
    const std::string ended = ",fail:" + titled + ",should:" + next + ",finish:" + next + ",title:";
    const std::string log = rig.log();
    EXPECT_TRUE(log == finished + ended || log == finished + ",title:母婴 42" + ended) << log;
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

// Of files, a file page loads only those of its own folder and below it:
// pictures, style sheets and scripts from anywhere else stay out, whatever
// way their address takes (another folder, "..", an absolute address, a
// folder whose name matches the own one's read as a pattern or as a
// prefix, an encoded slash). A page of any other address loads no file at
// all, also in a view that showed the folder's page.
TEST_F(WebViewTest, AFilePageLoadsFilesOnlyFromItsOwnFolder)
{
    const std::string root = tempPath("site");
    const std::string own = root + "/页 a.b+(c)$";
    const std::string lookalike = root + "/页 aXbb(c)$";
    const std::string longer = root + "/页 a.b+(c)$2";
    const std::string other = root + "/other";
    for (const std::string& folder : {root, own, own + "/sub", lookalike, longer, other})
    {
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0) << folder;
    }
    // Each picture is as wide as no other: a width read tells which loaded.
    const auto grey = [](unsigned int, unsigned int) { return CAColorRGBA8{128, 128, 128, 255}; };
    ASSERT_TRUE(writePicture(own + "/own.png", 11, 3, grey));
    ASSERT_TRUE(writePicture(own + "/sub/deep.png", 12, 3, grey));
    ASSERT_TRUE(writePicture(lookalike + "/lookalike.png", 13, 3, grey));
    ASSERT_TRUE(writePicture(longer + "/longer.png", 14, 3, grey));
    ASSERT_TRUE(writePicture(other + "/other.png", 15, 3, grey));
    ASSERT_TRUE(writePicture(root + "/web.png", 16, 3, grey));
    std::ifstream webPicture(root + "/web.png", std::ios::binary);
    server.on("/web.png", TestServer::Reply::text(std::string(std::istreambuf_iterator<char>(webPicture), {}), 200,
                                                  "image/png"));
    writeFile("site/页 a.b+(c)$/own.css", "#own-style { width: 21px }");
    writeFile("site/other/other.css", "#other-style { width: 22px }");
    writeFile("site/页 a.b+(c)$/own.js", "window.ownScript = 'ran';");
    writeFile("site/other/other.js", "window.otherScript = 'ran';");
    const std::string page = writeFile("site/页 a.b+(c)$/page.html", R"HTML(<html><head>
<link rel="stylesheet" href="own.css"><link rel="stylesheet" href="../other/other.css">
<script src="own.js"></script><script src="../other/other.js"></script></head><body>
<span id="own-style" style="display:inline-block"></span><span id="other-style" style="display:inline-block"></span>
<img id="own" src="own.png"><img id="deep" src="sub/deep.png"><img id="up" src="../other/other.png">
<img id="absolute" src="file://)HTML" + other + R"HTML(/other.png">
<img id="lookalike" src="../页 aXbb(c)$/lookalike.png"><img id="longer" src="../页 a.b+(c)$2/longer.png">
<img id="encoded" src="..%2Fother%2Fother.png"></body></html>)HTML");
    // What the page got: each picture's width (0: not loaded), each style
    // sheet's box, each script's mark.
    const std::string pictureWidths =
        "Array.from(document.images).map(function(i) { return i.id + '=' + i.naturalWidth; }).join(' ')";
    const std::string whatLoaded = pictureWidths +
                                   " + ' | ' + document.getElementById('own-style').offsetWidth + ' ' + "
                                   "document.getElementById('other-style').offsetWidth + ' | ' + window.ownScript + "
                                   "' ' + window.otherScript";
    const std::string ownOnly = "own=11 deep=12 up=0 absolute=0 lookalike=0 longer=0 encoded=0 | 21 0 | ran undefined";
    EXPECT_NE(loadAndLog([&] { web->loadFile(page); }).find(",finish:file://"), std::string::npos);
    EXPECT_EQ(web->evaluateJS(whatLoaded), ownOnly);

    // Pages that are not the folder's, in the same view: the folder's
    // picture stays out, their web picture loads.
    const std::string ownPicture = "file://" + own + "/own.png";
    const std::string pictures =
        "<img id=\"file\" src=\"" + ownPicture + "\"><img id=\"web\" src=\"" + server.url("/web.png") + "\">";
    server.on("/pictures.html", TestServer::Reply::text(pictures, 200, "text/html; charset=UTF-8"));
    const std::string otherPage = writeFile(
        "site/other/page.html", "<img id=\"file\" src=\"../页 a.b+(c)$/own.png\"><img id=\"web\" src=\"other.png\">");
    struct Case
    {
        const char* name;
        std::function<void()> load;
        const char* loaded;
    };
    const std::vector<Case> cases = {
        {"an http page", [&] { web->loadURL(server.url("/pictures.html")); }, "file=0 web=16"},
        {"HTML text", [&] { web->loadHTMLString(pictures); }, "file=0 web=16"},
        {"HTML text with a web base", [&] { web->loadHTMLString(pictures, "https://shop.example.com/"); },
         "file=0 web=16"},
        {"a file page of another folder", [&] { web->loadFile(otherPage); }, "file=0 web=15"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_NE(loadAndLog(c.load).find(",finish:"), std::string::npos);
        EXPECT_EQ(web->evaluateJS(pictureWidths), c.loaded);
    }

    // The folder's own page again, and back to it through history.
    loadAndLog([&] { web->loadFile(page); });
    EXPECT_EQ(web->evaluateJS(whatLoaded), ownOnly);
    loadAndLog([&] { web->loadURL(server.url("/pictures.html")); });
    loadAndLog([&] { web->goBack(); });
    EXPECT_EQ(web->evaluateJS(whatLoaded), ownOnly);
}

// A path that a test and its app, a child of the test, both name: by the
// test's process id.
std::string sharedPath(const std::string& name, bool inTheApp)
{
    return "/tmp/" + name + "_" + std::to_string(inTheApp ? ::getppid() : ::getpid());
}

// The content filter's store lives in a folder of its own under TMPDIR
// while the app runs, and goes with the app; without it no page loads
// (never unfiltered). The app is a child of the test with TMPDIR as the
// test sets it.
class WebFileFilterStoreTest : public WindowTest
{
protected:
    // The folder the app takes as TMPDIR.
    static std::string tmpFolder(bool inTheApp) { return sharedPath("zj_web_store", inTheApp); }

    // The store's folders in folder.
    static std::vector<std::string> storeFolders(const std::string& folder)
    {
        std::vector<std::string> found;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        {
            if (entry.path().filename().string().compare(0, 15, "zj-web-filters-") == 0)
            {
                found.push_back(entry.path().string());
            }
        }
        return found;
    }

    // In the app: TMPDIR set to tmpdir (made by made(page)), a web view
    // loads a file page and then a web page; ends with 0 when its delegate
    // heard expected (the page's and the web page's URLs in it) and holds()
    // holds, else with 1, telling what it heard.
    void runApp(const std::function<std::string(const std::string& page)>& made,
                const std::function<std::string(const std::string& page, const std::string& web)>& expected,
                const std::function<bool()>& holds)
    {
        TestServer server;
        server.on("/script.html", TestServer::Reply::text(kScriptPage, 200, "text/html; charset=UTF-8"));
        const std::string page = tempPath("filtered.html");
        std::ofstream(page) << "<title>文件</title>";
        ::setenv("TMPDIR", made(page).c_str(), 1);
        WebRecorder delegate;
        CAWebView* web = keep(CAWebView::createWithFrame(DRect(0, 0, 300, 300)));
        web->setWebViewDelegate(&delegate);
        WebProbe probe = WebProbe::of(web);
        web->loadFile(page);
        const bool fileDone = probe.waitForLoad(app);
        web->loadURL(server.url("/script.html"));
        const bool webDone = probe.waitForLoad(app);
        const std::string heard = delegate.rec.joined();
        const bool ok = fileDone && webDone && heard == expected("file://" + page, server.url("/script.html"));
        if (!ok || !holds())
        {
            std::cerr << "heard: " << heard << std::endl;
            std::exit(1);
        }
        std::exit(0);
    }
};

TEST_F(WebFileFilterStoreTest, TheStoreIsAPrivateFolderThatGoesWithTheApp)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto made = [](const std::string&) {
        ::mkdir(tmpFolder(true).c_str(), 0700);
        return tmpFolder(true);
    };
    const auto loaded = [](const std::string& page, const std::string& web) {
        return "should:" + page + ",finish:" + page + ",title:文件,should:" + web + ",finish:" + web + ",title:母婴 42";
    };
    // One folder, for this user alone.
    const auto privateStore = [] {
        const std::vector<std::string> folders = storeFolders(tmpFolder(true));
        struct stat info;
        return folders.size() == 1 && ::stat(folders[0].c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
               (info.st_mode & 0777) == 0700;
    };
    EXPECT_EXIT(runApp(made, loaded, privateStore), ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(storeFolders(tmpFolder(false)).empty());
    ::rmdir(tmpFolder(false).c_str());
}

TEST_F(WebFileFilterStoreTest, WithoutAStoreNoPageLoads)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // TMPDIR is a file: no folder can be made in it.
    const auto made = [](const std::string& page) { return page; };
    const auto failed = [](const std::string& page, const std::string& web) {
        return "fail:" + page + ",fail:" + web;
    };
    EXPECT_EXIT(runApp(made, failed, [] { return true; }), ::testing::ExitedWithCode(0), "");
}

// The engine's helper processes end with the app, whether it ends normally
// or dies. The app is a child of the test that opens a page, writes the
// helpers' ids to a file and ends. Its temporary folder is the test's,
// which goes after it with what a dead app leaves there.
class WebEngineLifeTest : public WebViewTest
{
protected:
    static std::string idsPath() { return sharedPath("zj_web_helpers", true) + ".txt"; }
    static std::string ownIdsPath() { return sharedPath("zj_web_helpers", false) + ".txt"; }
    static std::string tmpFolder(bool inTheApp) { return sharedPath("zj_web_helpers", inTheApp) + ".d"; }

    void openPageAndEnd(bool crash)
    {
        ::mkdir(tmpFolder(true).c_str(), 0700);
        ::setenv("TMPDIR", tmpFolder(true).c_str(), 1);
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
        std::error_code ignored;
        std::filesystem::remove_all(tmpFolder(false), ignored);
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

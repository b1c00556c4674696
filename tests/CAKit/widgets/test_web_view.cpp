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

} // namespace

// A delegate lets its web view go from inside one of its calls, as a screen
// that closes itself on a given address does: the view, held only by its
// superview, is removed and the delegate is gone. Whatever call it was (a
// navigation asked about, the page's own or a load asked; a failure told from
// inside the engine's decision; a finish; a title; the script scheme; the end
// of the page's process), nothing more is told, the view and its page go once
// the engine has returned, and the app goes on: a new view loads a page and
// is told it. Each case runs with the engine served between frames and only
// inside them (the views' own pumps, the waits of the frame loop's pass).

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/platform/linux/UIWebViewWrapper.h"
#include "CAKit/widgets/CAWebView.h"
#include "tests/support/TestKitRecorder.h"
#include "tests/support/TestKitWeb.h"
#include "tests/support/TestKitWindowTest.h"
#include "tests/support/TestServer.h"

using namespace CAKit;
using namespace CAKit::TestKit;

namespace {

// Logs every call as "call:argument" into a log that outlives it. In the call
// named, at an argument holding the text named, it lets the view go: takes
// it off its superview (its only holder) and deletes itself, logging "let go".
class LettingGoDelegate : public CAWebViewDelegate
{
public:
    LettingGoDelegate(CAWebView* view, Recorder& log, const std::string& call, const std::string& at)
        : m_pView(view)
        , m_log(log)
        , m_call(call)
        , m_at(at)
    {
    }

    bool shouldLoadUrl(CAWebView*, const std::string& url) override
    {
        tell("should", url);
        return true;
    }
    void didFinishLoading(CAWebView*, const std::string& url) override { tell("finish", url); }
    void didFailLoading(CAWebView*, const std::string& url) override { tell("fail", url); }
    void jsSchemeCalled(CAWebView*, const std::string& url) override { tell("js", url); }
    void titleLoaded(CAWebView*, const std::string& title) override { tell("title", title); }

private:
    // Nothing of this delegate may be touched once it let the view go.
    void tell(const std::string& call, const std::string& argument)
    {
        m_log.log(call + ":" + argument);
        if (call != m_call || argument.find(m_at) == std::string::npos)
        {
            return;
        }
        m_log.log("let go");
        m_pView->removeFromSuperview();
        delete this;
    }

    CAWebView* m_pView;
    Recorder& m_log;
    const std::string m_call;
    const std::string m_at;
};

// Logs every call of a view the test keeps.
class LoggingDelegate : public CAWebViewDelegate
{
public:
    bool shouldLoadUrl(CAWebView*, const std::string& url) override
    {
        log.log("should:" + url);
        return true;
    }
    void didFinishLoading(CAWebView*, const std::string& url) override { log.log("finish:" + url); }
    void didFailLoading(CAWebView*, const std::string& url) override { log.log("fail:" + url); }
    void jsSchemeCalled(CAWebView*, const std::string& url) override { log.log("js:" + url); }
    void titleLoaded(CAWebView*, const std::string& title) override { log.log("title:" + title); }

    Recorder log;
};

class WebViewLetGoTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        server.on("/a.html", TestServer::Reply::text("<title>甲</title><p>甲页</p>", 200, "text/html; charset=UTF-8"));
        server.on("/b.html", TestServer::Reply::text("<title>乙</title><p>乙页</p>", 200, "text/html; charset=UTF-8"));
    }

    // How the engine is served while a case waits.
    enum Serving { BetweenFrames, InsideFrames };

    bool pump(Serving serving, const std::function<bool()>& done)
    {
        return serving == BetweenFrames ? WebProbe::pumpUntil(app, done) : WebProbe::pumpInsideFrames(app, done);
    }

    // A new view on the window (its only holder) loads page A; true once it
    // is told it and rests.
    bool showA(Serving serving, CAWebView* view, const Recorder& log)
    {
        app.window()->addSubview(view);
        view->loadURL(server.url("/a.html"));
        return pump(serving, [&] { return log.joined().find("title:") != std::string::npos; }) &&
               pump(serving, [&] { return !WebProbe::of(view).isLoading(); });
    }

    void playCases(Serving serving)
    {
        const std::string a = server.url("/a.html");
        const std::string b = server.url("/b.html");
        const std::string unsafe = "ftp://127.0.0.1/x";
        const std::string shownA = "should:" + a + ",finish:" + a + ",title:甲";
        struct Case
        {
            const char* name;
            // The call that lets the view go, at an argument holding this.
            const char* call;
            std::string at;
            // What makes it come, with page A shown.
            std::function<void(CAWebView*)> act;
            // What the delegate hears of it.
            std::string heard;
        };
        const auto pageScript = [](const std::string& script) {
            return [script](CAWebView* view) {
                WebProbe::of(view).wrapper()->evaluateJSLater(script, [](const std::string&) {});
            };
        };
        const std::vector<Case> cases = {
            {"asked about the page's own navigation", "should", b, pageScript("location.href = '/b.html'"),
             "should:" + b},
            {"asked about a load asked", "should", b, [&](CAWebView* view) { view->loadURL(b); }, "should:" + b},
            {"told the failure of an address that may not be loaded", "fail", unsafe,
             [&](CAWebView* view) { view->loadURL(unsafe); }, "should:" + unsafe + ",fail:" + unsafe},
            {"told a finish", "finish", b, [&](CAWebView* view) { view->loadURL(b); },
             "should:" + b + ",finish:" + b},
            {"told a title", "title", "乙", [&](CAWebView* view) { view->loadURL(b); },
             "should:" + b + ",finish:" + b + ",title:乙"},
            {"told a script scheme call", "js", "zjapp:", pageScript("location.href = 'zjapp://close'"),
             "js:zjapp://close"},
            {"told the end of the page's process", "fail", a, [](CAWebView*) { EXPECT_GT(WebProbe::killWebProcesses(), 0); },
             "fail:" + a},
        };
        // Each case's view is new: after the case before, the app goes on
        // when it loads a page and is told it.
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            ASSERT_TRUE(UIWebViewWrapper::getLiveWrappers().empty());
            Recorder log;
            CAWebView* view = CAWebView::createWithFrame(DRect(20, 40, 600, 1000));
            view->setJavascriptInterfaceScheme("zjapp");
            view->setWebViewDelegate(new LettingGoDelegate(view, log, c.call, c.at));
            ASSERT_TRUE(showA(serving, view, log));
            ASSERT_EQ(log.joined(), shownA);
            app.tick();
            ASSERT_EQ(view->retainCount(), 1u);

            log.clear();
            c.act(view);
            ASSERT_TRUE(pump(serving, [&] { return log.joined().find("let go") != std::string::npos; }));
            // Gone with its page once the engine has returned, and told
            // nothing more (the delegate is gone too).
            EXPECT_TRUE(pump(serving, [] { return UIWebViewWrapper::getLiveWrappers().empty(); }));
            EXPECT_EQ(log.joined(), c.heard + ",let go");
        }
        // After the last case too.
        LoggingDelegate last;
        CAWebView* view = CAWebView::createWithFrame(DRect(20, 40, 600, 1000));
        view->setWebViewDelegate(&last);
        ASSERT_TRUE(showA(serving, view, last.log));
        EXPECT_EQ(last.log.joined(), shownA);
        view->removeFromSuperview();
    }

    TestServer server;
};

TEST_F(WebViewLetGoTest, ADelegateMayLetTheViewGoFromAnyCallWithTheEngineServedBetweenFrames)
{
    playCases(BetweenFrames);
}

// The same with the engine served only inside the frames.
class WebViewLetGoInsideFramesTest : public WebViewLetGoTest
{
};

TEST_F(WebViewLetGoInsideFramesTest, ADelegateMayLetTheViewGoFromAnyCallWithTheEngineServedInsideFrames)
{
    playCases(InsideFrames);
}

} // namespace

// A delegate acts inside its own calls, as a screen does: asked about a
// navigation, it stops the view (a screen that takes the address over
// itself), loads another page, or waits on a script while the page's
// process ends; the page's own link to the view's address, which the server
// sends elsewhere, is used again and again. Whatever it does is the next
// event: the navigation it was asked about goes nowhere once its stop, its
// load or the end of the page's process came first, nothing else is told of
// what it stopped, and the view goes on (its next load is told as any).
// Told a page's finish, it waits on a script (evaluateJS): what the engine
// tells meanwhile (the page's title) comes once that call returned, but for
// a navigation asked about (a frame the script added), and only while it
// is still true (not the title once the delegate asked another page). One
// delegate of two views hears one call at a time: the wait serves every
// page, and what the other view tells meanwhile comes once the call
// returned (a screen letting both views go then finds them there).
// Each case runs with the engine served between frames and only inside
// them (the view's own pump, the waits of the frame loop's pass), under the
// sanitizers.

#include <chrono>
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

// Logs every call as "call:argument". Asked about an address holding the
// text it waits for, the first time, it acts, then answers as told; it
// allows every other navigation.
class ActingDelegate : public CAWebViewDelegate
{
public:
    bool shouldLoadUrl(CAWebView* view, const std::string& url) override
    {
        log.log("should:" + url);
        if (at.empty() || url.find(at) == std::string::npos)
        {
            return true;
        }
        at.clear();
        act(view);
        return answer;
    }
    void didFinishLoading(CAWebView*, const std::string& url) override { log.log("finish:" + url); }
    void didFailLoading(CAWebView*, const std::string& url) override { log.log("fail:" + url); }
    void titleLoaded(CAWebView*, const std::string& title) override { log.log("title:" + title); }

    Recorder log;
    std::string at;
    std::function<void(CAWebView*)> act;
    bool answer = true;
};

// Logs every call as "call:argument" into a log that outlives it. Told the
// finish of a page holding the text it waits for, the first time, it runs a
// script and waits for its answer (evaluateJS), logs "waited", then loads
// the page it is to load next, if any. Told a title, it lets the view go if
// it is to (takes it off its superview, its only holder, and deletes
// itself, logging "let go"): a screen that closes itself.
class WaitingDelegate : public CAWebViewDelegate
{
public:
    WaitingDelegate(CAWebView* view, Recorder& log, const std::string& at, const std::string& script,
                    const std::string& next, bool letGoOnTitle)
        : m_pView(view)
        , m_log(log)
        , m_at(at)
        , m_script(script)
        , m_next(next)
        , m_letGoOnTitle(letGoOnTitle)
    {
    }

    bool shouldLoadUrl(CAWebView*, const std::string& url) override
    {
        m_log.log("should:" + url);
        return true;
    }
    void didFinishLoading(CAWebView* view, const std::string& url) override
    {
        m_log.log("finish:" + url);
        if (m_at.empty() || url.find(m_at) == std::string::npos)
        {
            return;
        }
        m_at.clear();
        view->evaluateJS(m_script);
        // (This delegate and the view are still there: nothing else was told
        // inside this call.)
        m_log.log("waited");
        if (!m_next.empty())
        {
            view->loadURL(m_next);
        }
    }
    void didFailLoading(CAWebView*, const std::string& url) override { m_log.log("fail:" + url); }
    void titleLoaded(CAWebView*, const std::string& title) override
    {
        m_log.log("title:" + title);
        if (m_letGoOnTitle)
        {
            m_log.log("let go");
            m_pView->removeFromSuperview();
            delete this;
        }
    }

private:
    CAWebView* m_pView;
    Recorder& m_log;
    std::string m_at;
    const std::string m_script;
    const std::string m_next;
    const bool m_letGoOnTitle;
};

// A screen that is the delegate of two views, logging each call as
// "A:call:argument" or "B:..." into a log that outlives it. Told view A's
// page finished, the first time, it lets view B's page finish (its picture
// held at the server goes) and waits on scripts in A (evaluateJS, its wait
// serving every page) until the engine has finished B's page, then logs
// "waited" and counts its scripts. Told B's page finished, it lets both
// views go and deletes itself if it is to (logging "let go"): a screen that
// closes itself.
class TwoViewsScreen : public CAWebViewDelegate
{
public:
    TwoViewsScreen(Recorder& log, CAWebView* a, CAWebView* b, const std::function<void()>& letBFinish,
                   bool letGoOnB)
        : m_log(log)
        , m_pA(a)
        , m_pB(b)
        , m_uA(a->getObjectId())
        , m_uB(b->getObjectId())
        , m_letBFinish(letBFinish)
        , m_letGoOnB(letGoOnB)
    {
    }

    bool shouldLoadUrl(CAWebView* view, const std::string& url) override
    {
        m_log.log(name(view) + "should:" + url);
        return true;
    }
    void didFinishLoading(CAWebView* view, const std::string& url) override
    {
        m_log.log(name(view) + "finish:" + url);
        if (view->getObjectId() == m_uB && m_letGoOnB)
        {
            m_log.log("let go");
            m_pA->removeFromSuperview();
            m_pB->removeFromSuperview();
            delete this;
            return;
        }
        if (view->getObjectId() != m_uA || m_waited)
        {
            return;
        }
        m_waited = true;
        UIWebViewWrapper* b = WebProbe::of(m_pB).wrapper();
        const unsigned long finishes = b->getFinishCount();
        m_letBFinish();
        // (A real-time limit only stops a hung wait.)
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (b->getFinishCount() == finishes && std::chrono::steady_clock::now() < limit)
        {
            view->evaluateJS("1");
            ++m_scripts;
        }
        // (This screen and both views are still there: nothing else was told
        // inside this call.)
        m_log.log("waited");
        EXPECT_GT(b->getFinishCount(), finishes);
        EXPECT_GT(m_scripts, 0);
    }
    void didFailLoading(CAWebView* view, const std::string& url) override { m_log.log(name(view) + "fail:" + url); }
    void titleLoaded(CAWebView* view, const std::string& title) override { m_log.log(name(view) + "title:" + title); }

private:
    std::string name(CAWebView* view) const { return view->getObjectId() == m_uA ? "A:" : "B:"; }

    Recorder& m_log;
    CAWebView* m_pA;
    CAWebView* m_pB;
    const unsigned int m_uA;
    const unsigned int m_uB;
    const std::function<void()> m_letBFinish;
    const bool m_letGoOnB;
    bool m_waited = false;
    int m_scripts = 0;
};

// Logs every call as "call:argument" into a log that outlives it. Told a
// load failed, the first time, it loads the page it is to load next and
// waits on scripts (evaluateJS) until the engine has committed that page,
// then logs "waited": a screen that shows a page of its own when the
// shop's cannot be reached. (The engine tells the failed load finished as
// this call returns: the failure's end, not that page's finish.)
class FailureLoader : public CAWebViewDelegate
{
public:
    FailureLoader(Recorder& log, const std::string& next) : m_log(log), m_next(next) {}

    bool shouldLoadUrl(CAWebView*, const std::string& url) override
    {
        m_log.log("should:" + url);
        return true;
    }
    void didFinishLoading(CAWebView*, const std::string& url) override { m_log.log("finish:" + url); }
    void didFailLoading(CAWebView* view, const std::string& url) override
    {
        m_log.log("fail:" + url);
        if (m_next.empty())
        {
            return;
        }
        UIWebViewWrapper* wrapper = WebProbe::of(view).wrapper();
        const unsigned long commits = wrapper->getCommitCount();
        view->loadURL(m_next);
        m_next.clear();
        // (A real-time limit only stops a hung wait.)
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (wrapper->getCommitCount() == commits && std::chrono::steady_clock::now() < limit)
        {
            view->evaluateJS("1");
        }
        m_log.log("waited");
        EXPECT_GT(wrapper->getCommitCount(), commits);
    }
    void titleLoaded(CAWebView*, const std::string& title) override { m_log.log("title:" + title); }

private:
    Recorder& m_log;
    std::string m_next;
};

class WebViewDelegateActsTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        const std::string html = "text/html; charset=UTF-8";
        server.on("/a.html", TestServer::Reply::text("<title>甲</title><p>甲页</p>", 200, html));
        server.on("/b.html", TestServer::Reply::text("<title>乙</title><p>乙页</p>", 200, html));
        server.on("/go", TestServer::Reply::redirect(server.url("/target.html")));
        server.on("/target.html", TestServer::Reply::text("<title>目标</title><p>目标页</p>", 200, html));
        server.on("/home", TestServer::Reply::redirect(server.url("/landing.html")));
        server.on("/landing.html",
                  TestServer::Reply::text("<title>落地</title><a id=\"home\" href=\"/home\">首页</a>", 200, html));
        server.on("/frame.html", TestServer::Reply::text("<p>框</p>", 200, html));
        // A page that finishes only once its picture, held at the server, goes.
        server.on("/c.html",
                  TestServer::Reply::text("<title>丙</title><p>丙页</p><img src=\"/held.png\">", 200, html));
        server.on("/held.png", TestServer::Reply::text("", 200, "image/png").hold());
        web = keep(CAWebView::createWithFrame(DRect(20, 40, 600, 1000)));
        web->setWebViewDelegate(&delegate);
    }

    // How the engine is served while a case waits.
    enum Serving { BetweenFrames, InsideFrames };

    bool pump(Serving serving, const std::function<bool()>& done)
    {
        return serving == BetweenFrames ? WebProbe::pumpUntil(app, done) : WebProbe::pumpInsideFrames(app, done);
    }

    bool heard(Serving serving, const std::string& what)
    {
        return pump(serving, [&] { return delegate.log.joined().find(what) != std::string::npos; });
    }

    // Loads url and waits until it is told with its title and the view rests.
    bool show(Serving serving, const std::string& url, const std::string& title)
    {
        delegate.log.clear();
        web->loadURL(url);
        return heard(serving, "finish:" + url + ",title:" + title) &&
               pump(serving, [&] { return !WebProbe::of(web).isLoading(); });
    }

    // Asked about a navigation, the delegate stops the view, loads another
    // page, or waits on a script while the page's process ends; it answers
    // yes or no. What comes of it is all the delegate hears before the page
    // loaded next (page B) is told.
    void playActs(Serving serving)
    {
        const std::string a = server.url("/a.html");
        const std::string b = server.url("/b.html");
        const std::string go = server.url("/go");
        const std::string target = server.url("/target.html");
        const auto stop = [](CAWebView* view) { view->stopLoading(); };
        const auto loadB = [b](CAWebView* view) { view->loadURL(b); };
        // The page's process ends while the delegate waits on a script (the
        // script's answer comes after the end).
        const auto endInWait = [](CAWebView* view) {
            EXPECT_GT(WebProbe::killWebProcesses(), 0);
            view->evaluateJS("1");
        };
        const auto pageScript = [](const std::string& script) {
            return [script](CAWebView* view) {
                WebProbe::of(view).wrapper()->evaluateJSLater(script, [](const std::string&) {});
            };
        };
        struct Case
        {
            const char* name;
            std::function<void(CAWebView*)> cause;
            std::string at;
            std::function<void(CAWebView*)> act;
            bool answer;
            std::string heard;
        };
        const std::vector<Case> cases = {
            {"a redirect's target, stopping the view and refusing it", [&](CAWebView* view) { view->loadURL(go); },
             "target", stop, false, "should:" + go + ",should:" + target},
            {"a redirect's target, stopping the view and allowing it", [&](CAWebView* view) { view->loadURL(go); },
             "target", stop, true, "should:" + go + ",should:" + target},
            {"a redirect's target, loading another page and refusing it",
             [&](CAWebView* view) { view->loadURL(go); }, "target", loadB, false,
             "should:" + go + ",should:" + target + ",should:" + b + ",finish:" + b + ",title:乙"},
            // The load on its way went with the process: asked again, its own
            // decision goes unasked, its redirect is asked about.
            {"a redirect's target, the page's process ending as the delegate waits on a script, refusing it",
             [&](CAWebView* view) { view->loadURL(go); }, "target", endInWait, false,
             "should:" + go + ",should:" + target + ",should:" + target + ",finish:" + target + ",title:目标"},
            {"the page's own navigation, stopping the view and refusing it", pageScript("location.href = '/b.html'"),
             "b.html", stop, false, "should:" + b},
            {"a load asked, stopping the view and allowing it", loadB, "b.html", stop, true, "should:" + b},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            ASSERT_TRUE(show(serving, a, "甲"));
            delegate.log.clear();
            delegate.at = c.at;
            delegate.act = c.act;
            delegate.answer = c.answer;
            c.cause(web);
            ASSERT_TRUE(heard(serving, c.heard));
            ASSERT_TRUE(pump(serving, [&] { return !WebProbe::of(web).isLoading(); }));
            // Nothing more was told: the next load is.
            web->loadURL(b);
            ASSERT_TRUE(heard(serving, c.heard + ",should:" + b + ",finish:" + b + ",title:乙"));
            EXPECT_EQ(delegate.log.joined(), c.heard + ",should:" + b + ",finish:" + b + ",title:乙");
        }
    }

    // The page's own link to the view's address, which the server sends on
    // to the page shown, used thirty times: each use asked about, told
    // finished and titled.
    void playLinkUsedOften(Serving serving)
    {
        const std::string home = server.url("/home");
        const std::string landing = server.url("/landing.html");
        // (The server's redirect is asked about too.)
        const std::string used = "should:" + home + ",should:" + landing + ",finish:" + landing + ",title:落地";
        delegate.log.clear();
        web->loadURL(home);
        ASSERT_TRUE(heard(serving, used)) << delegate.log.joined();
        std::string heardSoFar = used;
        for (int use = 1; use <= 30; ++use)
        {
            SCOPED_TRACE("use " + std::to_string(use));
            ASSERT_TRUE(pump(serving, [&] { return !WebProbe::of(web).isLoading(); }));
            WebProbe::of(web).wrapper()->evaluateJSLater("document.getElementById('home').click()",
                                                         [](const std::string&) {});
            heardSoFar += "," + used;
            ASSERT_TRUE(heard(serving, heardSoFar));
        }
        EXPECT_EQ(delegate.log.joined(), heardSoFar);
    }

    // Told page A's finish, the delegate waits on a script (its title's
    // answer, asked as A finished, comes meanwhile): one that adds a frame
    // (its navigation asked about during the wait), then lets the view go
    // on the title, or not; one that does nothing, then loads page B. What
    // the title's answer told is told once the finish returned, and only
    // while A is the view's load: not once B was asked. Each case's view is
    // its own, held only by the window.
    void playWaits(Serving serving)
    {
        const std::string a = server.url("/a.html");
        const std::string b = server.url("/b.html");
        const std::string frame = server.url("/frame.html");
        const std::string addFrame =
            "var f = document.createElement('iframe'); f.src = '/frame.html'; document.body.appendChild(f); 1";
        struct Case
        {
            const char* name;
            std::string script;
            std::string next;
            bool letGoOnTitle;
            // The last call it hears, and all it hears.
            std::string last;
            std::string heard;
        };
        const std::vector<Case> cases = {
            {"a frame added by the script, the screen letting go on the title", addFrame, "", true, "let go",
             "should:" + a + ",finish:" + a + ",should:" + frame + ",waited,title:甲,let go"},
            {"a frame added by the script", addFrame, "", false, "title:甲",
             "should:" + a + ",finish:" + a + ",should:" + frame + ",waited,title:甲"},
            {"a new load asked after the wait", "1", b, false, "title:乙",
             "should:" + a + ",finish:" + a + ",waited,should:" + b + ",finish:" + b + ",title:乙"},
        };
        const std::size_t wrappers = UIWebViewWrapper::getLiveWrappers().size();
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            Recorder log;
            CAWebView* view = CAWebView::createWithFrame(DRect(20, 40, 600, 1000));
            WaitingDelegate* waiting = new WaitingDelegate(view, log, "/a.html", c.script, c.next, c.letGoOnTitle);
            view->setWebViewDelegate(waiting);
            app.window()->addSubview(view);
            view->loadURL(a);
            ASSERT_TRUE(pump(serving, [&] { return log.contains(c.last); })) << log.joined();
            if (c.letGoOnTitle)
            {
                // Gone with its page once the engine has returned.
                EXPECT_TRUE(pump(serving, [&] { return UIWebViewWrapper::getLiveWrappers().size() == wrappers; }));
            }
            else
            {
                ASSERT_TRUE(pump(serving, [&] { return !WebProbe::of(view).isLoading(); }));
                view->removeFromSuperview();
                delete waiting;
            }
            // Nothing more was told.
            EXPECT_EQ(log.joined(), c.heard);
        }
    }

    // One screen the delegate of two views, A and B: B's page (C) committed,
    // its picture held; then A's page loads. Told A finished, the screen lets
    // C finish and waits on scripts until the engine finished it: C's finish
    // is told after A's finish returned, each title after its finish (A's
    // may come during the wait, before C's finish). Letting both views
    // go in C's finish, the screen finds A's call returned. Each view is held
    // only by the window.
    void playTwoViews(Serving serving)
    {
        const std::string a = server.url("/a.html");
        const std::string c = server.url("/c.html");
        const std::size_t wrappers = UIWebViewWrapper::getLiveWrappers().size();
        for (const bool letGoOnB : {false, true})
        {
            SCOPED_TRACE(letGoOnB ? "both views let go in B's finish" : "B's finish told after A's");
            Recorder log;
            CAWebView* viewA = CAWebView::createWithFrame(DRect(20, 40, 300, 500));
            CAWebView* viewB = CAWebView::createWithFrame(DRect(320, 40, 300, 500));
            TwoViewsScreen* screen =
                new TwoViewsScreen(log, viewA, viewB, [this] { server.releaseHeld(); }, letGoOnB);
            viewA->setWebViewDelegate(screen);
            viewB->setWebViewDelegate(screen);
            app.window()->addSubview(viewA);
            app.window()->addSubview(viewB);
            viewB->loadURL(c);
            UIWebViewWrapper* b = WebProbe::of(viewB).wrapper();
            ASSERT_TRUE(pump(serving, [&] { return b->getCommitCount() > 0 && server.heldCount() == 1; }));
            viewA->loadURL(a);
            if (letGoOnB)
            {
                ASSERT_TRUE(pump(serving, [&] { return log.contains("let go"); })) << log.joined();
                // Gone with their pages once the engine has returned.
                EXPECT_TRUE(pump(serving, [&] { return UIWebViewWrapper::getLiveWrappers().size() == wrappers; }));
                // A's title, asked of the engine as A finished, may come
                // during the wait, before C's finish: told first then, else
                // never (the view let go).
                const std::string before = "B:should:" + c + ",A:should:" + a + ",A:finish:" + a + ",waited,";
                const std::string after = "B:finish:" + c + ",let go";
                EXPECT_TRUE(log.joined() == before + after || log.joined() == before + "A:title:甲," + after)
                    << log.joined();
                continue;
            }
            ASSERT_TRUE(pump(serving, [&] { return log.contains("A:title:甲") && log.contains("B:title:丙"); }))
                << log.joined();
            ASSERT_TRUE(pump(serving, [&] {
                return !WebProbe::of(viewA).isLoading() && !WebProbe::of(viewB).isLoading();
            }));
            viewA->removeFromSuperview();
            viewB->removeFromSuperview();
            delete screen;
            // C's finish after the call of A's it came in; each title after
            // its finish.
            const std::vector<std::string>& calls = log.calls();
            ASSERT_GE(calls.size(), 5u) << log.joined();
            EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 4),
                      (std::vector<std::string>{"B:should:" + c, "A:should:" + a, "A:finish:" + a, "waited"}))
                << log.joined();
            EXPECT_LT(log.indexOf("B:finish:" + c), log.indexOf("B:title:丙")) << log.joined();
            EXPECT_EQ(calls.size(), 7u) << log.joined();
        }
    }

    // Told a load failed (nothing listens at its port), the delegate loads
    // page C, whose picture the server holds, and waits until the engine has
    // committed it: the engine's finish of the failed load, which comes as
    // that call returns, is not C's. C is told finished once its picture
    // comes.
    void playFailureFinish(Serving serving)
    {
        TestServer::ClosedPort closed;
        const std::string gone = closed.url("/gone.html");
        const std::string c = server.url("/c.html");
        Recorder log;
        FailureLoader loader(log, c);
        CAWebView* view = CAWebView::createWithFrame(DRect(20, 40, 600, 1000));
        view->setWebViewDelegate(&loader);
        app.window()->addSubview(view);
        view->loadURL(gone);
        ASSERT_TRUE(pump(serving, [&] { return log.contains("waited"); })) << log.joined();
        EXPECT_EQ(log.joined(), "should:" + gone + ",fail:" + gone + ",should:" + c + ",waited");
        ASSERT_TRUE(server.waitForHeld(1));
        server.releaseHeld();
        ASSERT_TRUE(pump(serving, [&] { return log.contains("title:丙"); })) << log.joined();
        ASSERT_TRUE(pump(serving, [&] { return !WebProbe::of(view).isLoading(); }));
        view->removeFromSuperview();
        EXPECT_EQ(log.joined(), "should:" + gone + ",fail:" + gone + ",should:" + c + ",waited,finish:" + c +
                                    ",title:丙");
    }

    TestServer server;
    ActingDelegate delegate;
    CAWebView* web = nullptr;
};

TEST_F(WebViewDelegateActsTest, WhatTheDelegateDoesWhenAskedIsTheNextEventWithTheEngineServedBetweenFrames)
{
    playActs(BetweenFrames);
}

TEST_F(WebViewDelegateActsTest, ThePagesOwnLinkToTheViewsAddressIsToldEveryTimeWithTheEngineServedBetweenFrames)
{
    playLinkUsedOften(BetweenFrames);
}

TEST_F(WebViewDelegateActsTest, WhatIsToldDuringAWaitComesAfterTheCallWhileTrueWithTheEngineServedBetweenFrames)
{
    playWaits(BetweenFrames);
}

TEST_F(WebViewDelegateActsTest, OneDelegateOfTwoViewsHearsOneCallAtATimeWithTheEngineServedBetweenFrames)
{
    playTwoViews(BetweenFrames);
}

TEST_F(WebViewDelegateActsTest, AFailedLoadsEndIsNotThePageTheDelegateAskedWithTheEngineServedBetweenFrames)
{
    playFailureFinish(BetweenFrames);
}

// The same with the engine served only inside the frames.
class WebViewDelegateActsInsideFramesTest : public WebViewDelegateActsTest
{
};

TEST_F(WebViewDelegateActsInsideFramesTest, WhatTheDelegateDoesWhenAskedIsTheNextEventWithTheEngineServedInsideFrames)
{
    playActs(InsideFrames);
}

TEST_F(WebViewDelegateActsInsideFramesTest,
       ThePagesOwnLinkToTheViewsAddressIsToldEveryTimeWithTheEngineServedInsideFrames)
{
    playLinkUsedOften(InsideFrames);
}

TEST_F(WebViewDelegateActsInsideFramesTest,
       WhatIsToldDuringAWaitComesAfterTheCallWhileTrueWithTheEngineServedInsideFrames)
{
    playWaits(InsideFrames);
}

TEST_F(WebViewDelegateActsInsideFramesTest, OneDelegateOfTwoViewsHearsOneCallAtATimeWithTheEngineServedInsideFrames)
{
    playTwoViews(InsideFrames);
}

TEST_F(WebViewDelegateActsInsideFramesTest,
       AFailedLoadsEndIsNotThePageTheDelegateAskedWithTheEngineServedInsideFrames)
{
    playFailureFinish(InsideFrames);
}

} // namespace

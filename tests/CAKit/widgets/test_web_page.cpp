// Web pages as a shopper sees and works them: frames drawn in the web
// view's rectangle (a linked style sheet applied, views above covering the
// page, an idle page costing no upload and no redraw), the page as an
// image, hiding and the loading indicator, wide pages fitted, a tapped
// link, scrolling by drag, and a form typed into (with a composition) and
// submitted.

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/platform/linux/CAWebEngine.h"
#include "CAKit/platform/linux/CAWebFrameImage.h"
#include "CAKit/platform/linux/CATickWaiter.h"
#include "CAKit/platform/linux/CCEGLView.h"
#include "CAKit/platform/linux/UIWebViewWrapper.h"
#include "CAKit/widgets/CAActivityIndicatorView.h"
#include "CAKit/widgets/CAWebView.h"
#include "tests/support/TestKitRecorder.h"
#include "tests/support/TestKitViews.h"
#include "tests/support/TestKitWeb.h"
#include "tests/support/TestKitWindowTest.h"
#include "tests/support/TestServer.h"

using namespace CAKit;
using namespace CAKit::TestKit;

namespace {

const CAColorRGBA8 kRed{220, 0, 0, 255};
const CAColorRGBA8 kGreen{0, 200, 0, 255};
const CAColorRGBA8 kBlue{0, 0, 200, 255};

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

// A page of one colour with a green box (from the linked style sheet) and a
// link under it.
const char kStyledPage[] = R"HTML(<html><head><title>样式</title><link rel="stylesheet" href="/style.css"></head>
<body style="margin:0;background:rgb(220,0,0)">
<div id="box" style="width:100px;height:100px"></div>
<a id="link" href="/next.html" style="display:block;width:200px;height:60px;background:rgb(0,0,200)">下一页</a>
<div style="height:3000px"></div></body></html>)HTML";
const char kStyleSheet[] = "#box { background: rgb(0, 200, 0); }";
// The same page, no taller than the view: no scroll bar ever shows or fades.
const char kFittingPage[] = R"HTML(<html><head><title>样式</title><link rel="stylesheet" href="/style.css"></head>
<body style="margin:0;background:rgb(220,0,0)">
<div id="box" style="width:100px;height:100px"></div>
<a id="link" href="/next.html" style="display:block;width:200px;height:60px;background:rgb(0,0,200)">下一页</a>
</body></html>)HTML";

class WebPageTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        web = keep(CAWebView::createWithFrame(DRect(20, 40, 600, 1000)));
        web->setWebViewDelegate(&delegate);
        probe = WebProbe::of(web);
        ASSERT_TRUE(probe);
        server.on("/styled.html", TestServer::Reply::text(kStyledPage, 200, "text/html; charset=UTF-8"));
        server.on("/fitting.html", TestServer::Reply::text(kFittingPage, 200, "text/html; charset=UTF-8"));
        server.on("/style.css", TestServer::Reply::text(kStyleSheet, 200, "text/css"));
        server.on("/next.html", TestServer::Reply::text("<title>下一页</title>", 200, "text/html; charset=UTF-8"));
    }

    // Loads the page (or another of its look) and waits for a frame drawn
    // after its load.
    void loadStyled(const std::string& path = "/styled.html")
    {
        web->loadURL(server.url(path));
        ASSERT_TRUE(probe.waitForLoad(app));
        ASSERT_TRUE(probe.waitForFrame(app));
        // The last frame of a settled page (layout, the style sheet applied).
        ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return !probe.wrapper()->isLoading(); }));
        // The engine paints on its own time: the frame it has handed over
        // shows the page's colour and the box of the style sheet.
        ASSERT_TRUE(WebProbe::pumpUntil(app, [&] {
            CAImage* picture = web->getWebViewImage();
            return picture != nullptr && pixelNear(picture, 560, 960, kRed) && pixelNear(picture, 100, 100, kGreen);
        }));
        app.tick(2);
    }

    // The pixel of a page image near the colour.
    static bool pixelNear(CAImage* picture, unsigned int x, unsigned int y, const CAColorRGBA8& want)
    {
        if (picture->getData() == nullptr || x >= picture->getPixelsWide() || y >= picture->getPixelsHigh())
        {
            return false;
        }
        const unsigned char* p = picture->getData() + (y * picture->getPixelsWide() + x) * 4;
        return std::abs(p[0] - want.r) <= 8 && std::abs(p[1] - want.g) <= 8 && std::abs(p[2] - want.b) <= 8;
    }

    TestServer server;
    LinkRecorder delegate;
    CAWebView* web = nullptr;
    WebProbe probe;
};

TEST_F(WebPageTest, FramesAreDrawnInTheRectangleWithTheLinkedStyleSheet)
{
    loadStyled();
    // The page is as big as the view: 300 x 500 points, drawn at scale 2.
    EXPECT_EQ(probe.eval("window.innerWidth + 'x' + window.innerHeight"), "300x500");
    CAWebFrameImage* image = probe.wrapper()->getFrameImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getPixelsWide(), 600u);
    EXPECT_EQ(image->getPixelsHigh(), 1000u);
    EXPECT_EQ(probe.eval("getComputedStyle(document.getElementById('box')).backgroundColor"), "rgb(0, 200, 0)");

    app.app()->requestRedraw();
    const CACapturedFrame shot = frame();
    // The box of the style sheet, the link, the page's colour: each where
    // the page puts it inside the view's rectangle; the window outside.
    const DRect box = probe.elementRect("#box");
    EXPECT_NEAR(box.origin.x, 20, 1);
    EXPECT_NEAR(box.origin.y, 40, 1);
    EXPECT_NEAR(box.size.width, 200, 1);
    EXPECT_TRUE(colorInRect(shot, app.toPixelX(box.origin.x), app.toPixelY(box.origin.y), 200, 200, kGreen, 8, 4));
    const DRect link = probe.elementRect("#link");
    EXPECT_TRUE(colorInRect(shot, app.toPixelX(link.origin.x), app.toPixelY(link.origin.y), 400, 120, kBlue, 8, 4));
    EXPECT_TRUE(colorNear(shot, app.toPixelX(500), app.toPixelY(900), kRed));
    EXPECT_TRUE(colorNear(shot, app.toPixelX(615), app.toPixelY(1035), kRed));
    EXPECT_FALSE(colorNear(shot, app.toPixelX(10), app.toPixelY(500), kRed, 8, 0));
    EXPECT_FALSE(colorNear(shot, app.toPixelX(300), app.toPixelY(1060), kRed, 8, 0));

    // The page as an image: the last frame, at its size.
    CAImage* picture = web->getWebViewImage();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getPixelsWide(), 600u);
    EXPECT_EQ(picture->getPixelsHigh(), 1000u);
    const unsigned char* p = picture->getData() + (100 * 600 + 100) * 4;
    EXPECT_NEAR(p[0], kGreen.r, 8);
    EXPECT_NEAR(p[1], kGreen.g, 8);
    EXPECT_NEAR(p[2], kGreen.b, 8);

    // A view above the web view covers the page.
    CAView* cover = keep(CAView::createWithFrame(DRect(300, 600, 100, 100)));
    cover->setColor(CAColorRGBA8{255, 255, 0, 255});
    const CACapturedFrame covered = frame();
    EXPECT_TRUE(colorNear(covered, app.toPixelX(350), app.toPixelY(650), CAColorRGBA8{255, 255, 0, 255}));
}

TEST_F(WebPageTest, AnIdlePageCostsNoUploadAndNoRedraw)
{
    // A page taller than the view shows its scroll bar as it loads and fades
    // it out a while later (frames of the engine's own): this one fits.
    loadStyled("/fitting.html");
    ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return app.app()->getRedrawCounter() < 1; }));
    const unsigned long uploads = probe.wrapper()->getFrameImage()->getUploadCount();
    const unsigned long pushed = probe.frameCount();
    // Real time passes for the engine too: nothing changes, nothing comes,
    // nothing is redrawn.
    for (int i = 0; i < 30; ++i)
    {
        app.tick();
        probe.eval("1");
        EXPECT_LT(app.app()->getRedrawCounter(), 1);
    }
    EXPECT_EQ(probe.wrapper()->getFrameImage()->getUploadCount(), uploads);
    EXPECT_EQ(probe.frameCount(), pushed);

    // A change of the page is one more upload and a redraw.
    probe.eval("document.getElementById('box').style.background = 'rgb(0,0,200)'");
    ASSERT_TRUE(probe.waitForFrame(app));
    EXPECT_GT(app.app()->getRedrawCounter(), 0);
    app.tick(2);
    EXPECT_TRUE(colorNear(frame(), app.toPixelX(60), app.toPixelY(80), kBlue));
}

// Between the frame loop's ticks the engine is served: a frame of the page
// shown that comes then is uploaded at once and asks for a pass; one of a
// page being left while a load asked for is on its way waits for the tick.
TEST_F(WebPageTest, TheWaitBetweenTicksServesTheEngineAndAsksForAPassForAShownPagesFrame)
{
    loadStyled();
    CATickWaiter* waiter = CATickWaiter::current();
    ASSERT_NE(waiter, nullptr);
    const std::int64_t limitMicros = 120 * 1000 * 1000;
    const unsigned long uploads = probe.wrapper()->getFrameImage()->getUploadCount();
    probe.eval("document.getElementById('box').style.background = 'rgb(0,0,200)'");
    EXPECT_TRUE(waiter->waitFor(limitMicros));
    EXPECT_GT(probe.wrapper()->getFrameImage()->getUploadCount(), uploads);
    EXPECT_FALSE(probe.wrapper()->isFrameWaiting());

    // A frame of the page come (the engine run alone: nothing uploads it),
    // then the page left for one the server holds: the frame waits.
    server.on("/held.html", TestServer::Reply::text("<title>等</title>", 200, "text/html; charset=UTF-8").hold());
    probe.eval("document.getElementById('box').style.background = 'rgb(0,200,0)'");
    UIWebViewWrapper* wrapper = probe.wrapper();
    ASSERT_TRUE(CAWebEngine::getInstance()->pumpUntil([wrapper] { return wrapper->isFrameWaiting(); }, 120.0));
    web->loadURL(server.url("/held.html"));
    for (int i = 0; i < 20; ++i)
    {
        EXPECT_FALSE(waiter->waitFor(1000));
    }
    EXPECT_TRUE(probe.wrapper()->isFrameWaiting());
    ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return server.heldCount() == 1; }));
    server.releaseHeld();
    ASSERT_TRUE(probe.waitForLoad(app));
}

// Under an opaque frame of the page that fills it, the web view's own
// colour is not drawn; wherever it can be seen, it is.
TEST_F(WebPageTest, TheViewsOwnColourIsDrawnOnlyWhereThePageLeavesItSeen)
{
    web->setColor(CAColorRGBA8{255, 255, 0, 255});
    loadStyled();
    EXPECT_TRUE(probe.wrapper()->isFrameOpaque());
    EXPECT_TRUE(web->isCoveredByPage());
    EXPECT_TRUE(colorNear(frame(), app.toPixelX(500), app.toPixelY(900), kRed));
    struct Case
    {
        const char* name;
        std::function<void()> change;
        std::function<void()> undo;
    };
    const std::vector<Case> cases = {
        {"the indicator shown", [&] { web->showLoadingActivity(true); }, [&] { web->showLoadingActivity(false); }},
        {"the view half seen through", [&] { web->setAlpha(0.5f); }, [&] { web->setAlpha(1.0f); }},
        {"the page tinted", [&] { web->getPageView()->setColor(CAColorRGBA8{255, 255, 255, 128}); },
         [&] { web->getPageView()->setColor(CAColorRGBA8{255, 255, 255, 255}); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.change();
        EXPECT_FALSE(web->isCoveredByPage());
        app.tick();
        // The view's yellow under the page's red, where it shows at all: a
        // quarter of the window's green at most comes from below it.
        const CACapturedFrame shot = frame();
        const int windowGreen = shot.pixelAt(app.toPixelX(10), app.toPixelY(500)).g;
        EXPECT_GE(shot.pixelAt(app.toPixelX(500), app.toPixelY(900)).g, windowGreen / 4 + 40);
        c.undo();
        EXPECT_TRUE(web->isCoveredByPage());
    }
}

TEST_F(WebPageTest, HidingTheViewOrShowingTheIndicatorHidesThePage)
{
    loadStyled();
    CAImageView* page = web->getPageView();
    EXPECT_TRUE(page->isVisible());
    EXPECT_FALSE(web->getLoadingIndicator()->isVisible());
    EXPECT_FALSE(web->getLoadingIndicator()->isAnimating());

    web->setVisible(false);
    EXPECT_FALSE(probe.wrapper()->isVisible());
    web->setVisible(true);
    EXPECT_TRUE(page->isVisible());

    web->showLoadingActivity(true);
    EXPECT_FALSE(page->isVisible());
    EXPECT_FALSE(probe.wrapper()->isVisible());
    EXPECT_TRUE(web->getLoadingIndicator()->isVisible());
    EXPECT_TRUE(web->getLoadingIndicator()->isAnimating());
    EXPECT_EQ(web->getLoadingIndicator()->getCenterOrigin(), DPoint(300, 500));
    // Under the indicator the view's own colour shows, not the page.
    EXPECT_FALSE(colorNear(frame(), app.toPixelX(500), app.toPixelY(900), kRed, 8, 0));
    // Showing the view again keeps the page under the indicator.
    web->setVisible(false);
    web->setVisible(true);
    EXPECT_FALSE(page->isVisible());
    web->showLoadingActivity(false);
    EXPECT_TRUE(page->isVisible());
    EXPECT_TRUE(probe.wrapper()->isVisible());
    EXPECT_FALSE(web->getLoadingIndicator()->isVisible());
}

TEST_F(WebPageTest, AWidePageIsZoomedOutToFitUnlessToldNotTo)
{
    web->loadHTMLString("<body style=\"margin:0\"><div style=\"width:600px;height:50px\">宽</div></body>",
                        "https://shop.example.com/");
    ASSERT_TRUE(probe.waitForLoad(app));
    ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return probe.elementRect("div").size.width < 601; }));
    // 600 CSS pixels in the view's 300 points: the whole width, 600 units.
    EXPECT_NEAR(probe.elementRect("div").size.width, 600, 2);

    web->setScalesPageToFit(false);
    ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return probe.elementRect("div").size.width > 1100; }));
    EXPECT_NEAR(probe.elementRect("div").size.width, 1200, 2);

    // A page that fits is never enlarged.
    web->setScalesPageToFit(true);
    web->loadHTMLString("<body style=\"margin:0\"><div style=\"width:100px\">窄</div></body>");
    ASSERT_TRUE(probe.waitForLoad(app));
    EXPECT_NEAR(probe.elementRect("div").size.width, 200, 2);
}

TEST_F(WebPageTest, ATapFollowsALinkAndADragScrolls)
{
    loadStyled();
    delegate.rec.clear();
    const DRect link = probe.elementRect("#link");
    tapAt(app, centreOf(link));
    ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return delegate.rec.joined().find("finish:") != std::string::npos; }));
    EXPECT_EQ(delegate.rec.joined(), "should:" + server.url("/next.html") + ",finish:" + server.url("/next.html"));

    web->goBack();
    ASSERT_TRUE(probe.waitForLoad(app));
    ASSERT_TRUE(probe.waitForPageDrawn(app));
    EXPECT_EQ(probe.eval("window.scrollY"), "0");
    // A finger dragged up the page scrolls it down (how far depends on how
    // many of the moves the engine, when busy, folds into one).
    drag(app, {DPoint(300, 900), DPoint(300, 300)}, 12);
    ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return std::atoi(probe.eval("window.scrollY").c_str()) > 0; }));
    // Touches outside the view never reach it: the page counts the touches
    // it is given, and the first one inside, sent after, is the first it
    // gets (the engine takes them in order).
    probe.eval("window.touches = 0; document.addEventListener('touchstart', function() { window.touches++; }); 1");
    drag(app, {DPoint(630, 900), DPoint(630, 300)}, 12);
    drag(app, {DPoint(300, 700), DPoint(300, 600)}, 4);
    ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return probe.eval("String(window.touches)") != "0"; }));
    EXPECT_EQ(probe.eval("String(window.touches)"), "1");
}

// The engine's first frame of a page may reach the app just before the
// page's commit is told, and a still page draws no other: it counts as drawn
// all the same (its animation frames run), and a tap reaches it.
TEST_F(WebPageTest, APageWhoseFrameCameBeforeItsCommitCountsAsDrawn)
{
    loadStyled("/fitting.html");
    // As if the commit were told after the page's one frame.
    probe.wrapper()->pageLoadEvent(CAWebPageClient::LoadCommitted);
    ASSERT_TRUE(probe.waitForPageDrawn(app));
    delegate.rec.clear();
    tapAt(app, centreOf(probe.elementRect("#link")));
    ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return delegate.rec.joined().find("finish:") != std::string::npos; }));
    EXPECT_EQ(delegate.rec.joined(), "should:" + server.url("/next.html") + ",finish:" + server.url("/next.html"));
}

// A frame of the page may come well before the one with its paint (a busy
// engine paints late, a new page's first frame may be blank): the page is
// drawn once what it painted is on screen, however late that comes. Here the
// page turns blue in an animation frame that first holds the engine a while.
TEST_F(WebPageTest, APageIsDrawnOnceItsPaintIsOnScreenHoweverLateItComes)
{
    loadStyled("/fitting.html");
    probe.eval("requestAnimationFrame(function() { var t = Date.now(); while (Date.now() - t < 600) {}"
               " document.body.style.background = 'rgb(0,0,200)'; }); 1");
    ASSERT_TRUE(probe.waitForPageDrawn(app));
    EXPECT_TRUE(colorNear(frame(), app.toPixelX(500), app.toPixelY(900), kBlue));
}

TEST_F(WebPageTest, AFormTakesTypedTextAndIsSubmitted)
{
    const char form[] = R"HTML(<html><body style="margin:0">
<form action="/submit" method="post">
<input id="name" name="name" style="display:block;width:250px;height:40px">
<input id="phone" name="phone" style="display:block;width:250px;height:40px">
<input id="send" type="submit" value="提交" style="display:block;width:250px;height:40px">
</form></body></html>)HTML";
    server.on("/form.html", TestServer::Reply::text(form, 200, "text/html; charset=UTF-8"));
    server.on("/submit", TestServer::Reply::text("<title>谢谢</title>", 200, "text/html; charset=UTF-8"));
    web->loadURL(server.url("/form.html"));
    ASSERT_TRUE(probe.waitForLoad(app));
    ASSERT_TRUE(probe.waitForPageDrawn(app));
    CCEGLView* glView = app.view();
    EXPECT_FALSE(glView->isKeyboardOpen());

    // A tap on the field gives it the focus and opens the keyboard.
    tapAt(app, centreOf(probe.elementRect("#name")));
    ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return web->isEditing(); }));
    EXPECT_TRUE(glView->isKeyboardOpen());
    EXPECT_EQ(probe.eval("document.activeElement.id"), "name");
    // Composed, then committed.
    app.setMarkedText("zhang");
    app.tick();
    app.typeText("张三");
    app.typeText("丰");
    app.pressBackspace();
    ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return probe.eval("document.getElementById('name').value") == "张三"; }));

    tapAt(app, centreOf(probe.elementRect("#phone")));
    ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return probe.eval("document.activeElement.id") == "phone"; }));
    app.typeText("13800000000");
    ASSERT_TRUE(WebProbe::pumpUntil(
        app, [&] { return probe.eval("document.getElementById('phone').value") == "13800000000"; }));
    // Return submits the form.
    app.pressReturn();
    ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return delegate.rec.joined().find("finish:" + server.url("/submit")) != std::string::npos; }));
    const std::vector<TestServer::Request> requests = server.requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().method, "POST");
    EXPECT_EQ(requests.back().field("name"), "张三");
    EXPECT_EQ(requests.back().field("phone"), "13800000000");
    // The new page has no field: the keyboard goes.
    ASSERT_TRUE(WebProbe::pumpUntil(app, [&] { return !web->isEditing(); }));
    EXPECT_FALSE(glView->isKeyboardOpen());
}

} // namespace

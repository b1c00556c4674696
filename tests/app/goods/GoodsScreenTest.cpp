#include "GoodsScreenTest.h"

#include <algorithm>
#include <cmath>

#include "CAKit/drawing/CAFTFontCache.h"
#include "CAKit/platform/linux/CACapturedFrame.h"
#include "app/shell/widgets/ZJProgressHub.h"
#include "CAKit/widgets/CANavigationController.h"
#include "CAKit/widgets/CAScrollView.h"
#include "app/shell/platform/ZJShareSetup.h"
#include "tests/support/TestKit.h"
#include "tests/support/TestKitPlatform.h"
#include "tests/support/TestKitShell.h"
#include "tests/support/TestKitViews.h"

using namespace CAKit;
using namespace CAKit::TestKit;

bool GoodsScreenTest::start(bool signedIn)
{
    return signedIn ? app.bootSignedIn() : app.boot();
}

void GoodsScreenTest::enableSharing(bool wechatInstalled)
{
    // The test build's credentials; the app's own start-up hands the build
    // settings, empty unless a deployment sets them.
    ZJShareSetup::configure("test-share-key", "wx-test-app", "wx-test-secret");
    setWechatInstalled(wechatInstalled);
}

ZJGoodsDetailViewController* GoodsScreenTest::pushGoodsPage(const std::string& goodsId, int productId)
{
    ZJGoodsDetailViewController* page = new ZJGoodsDetailViewController();
    page->setGoodsId(goodsId);
    if (productId != 0)
    {
        page->setProductId(productId);
    }
    const bool shown = app.push(page);
    page->release();
    EXPECT_TRUE(shown) << "the goods page did not come up";
    return shown ? page : nullptr;
}

void GoodsScreenTest::skipToLoad()
{
    // A timer's first frame only starts it: one frame first, then the rest
    // of the delay in one step.
    app.tick(1);
    app.advance(300000 - 2 * 16667);
    app.tick(2);
}

bool GoodsScreenTest::reloadWith(ZJGoodsDetailViewController* page, const GoodsReplies::GoodsDetail& goods)
{
    return reloadWith(page, TestServer::Reply::json(goods.toJson()));
}

bool GoodsScreenTest::reloadWith(ZJGoodsDetailViewController* page, const TestServer::Reply& reply)
{
    app.shop().on(ZJRequestGoodsDetail, reply);
    const std::size_t before = app.requestsOf(ZJRequestGoodsDetail).size();
    app.coverAndShowAgain();
    skipToLoad();
    const bool answered = waitForLoads(page, before + 1);
    app.tick(1);
    return answered;
}

bool GoodsScreenTest::waitForAnswer(ZJGoodsDetailViewController* page, ZJRequestType kind, std::size_t count)
{
    return app.runUntil([&] {
        return app.requestsOf(kind).size() >= count && page->getProgressHub() != nullptr &&
               !page->getProgressHub()->isVisible();
    });
}

bool GoodsScreenTest::waitForLoads(ZJGoodsDetailViewController* page, std::size_t count)
{
    return waitForAnswer(page, ZJRequestGoodsDetail, count);
}

ZJGoodsDetailViewController* GoodsScreenTest::openGoods(const GoodsReplies::GoodsDetail& goods, int productId)
{
    app.shop().on(ZJRequestGoodsDetail, TestServer::Reply::json(goods.toJson()));
    const std::size_t before = app.requestsOf(ZJRequestGoodsDetail).size();
    ZJGoodsDetailViewController* page = pushGoodsPage(std::to_string(goods.goodsId), productId);
    if (page == nullptr)
    {
        return nullptr;
    }
    skipToLoad();
    if (!app.runUntil([&] { return page->isPageLoaded() && app.requestsOf(ZJRequestGoodsDetail).size() > before; }))
    {
        ADD_FAILURE() << "the goods page did not load";
        return nullptr;
    }
    app.tick(2);
    return page;
}

void GoodsScreenTest::scrollTo(ZJGoodsDetailViewController* page, CAView* view)
{
    CAScrollView* scroll = page->getScrollView();
    // The view's top in the scroll content.
    float top = 0.0f;
    for (CAView* v = view; v != nullptr && v->getSuperview() != nullptr; v = v->getSuperview())
    {
        top += v->getFrame().origin.y;
        if (v->getSuperview()->getSuperview() == scroll)
        {
            break;
        }
    }
    const float visible = scroll->getFrame().size.height;
    const float end = std::max(0.0f, scroll->getScrollContentSize().height - visible);
    const float offset = std::min(end, std::max(0.0f, top + view->getFrame().size.height / 2 - visible / 2));
    scroll->setContentOffset(DPoint(0, offset), false);
    app.tick(2);
}

void GoodsScreenTest::scrollAndTap(ZJGoodsDetailViewController* page, CAView* view)
{
    scrollTo(page, view);
    tap(app, view);
}

void GoodsScreenTest::clearToasts()
{
    for (ZJToastView* toast : toastsIn())
    {
        toast->removeFromSuperview();
    }
    app.tick();
}

::testing::AssertionResult GoodsScreenTest::frameIs(CAView* view, float x, float y, float width, float height)
{
    if (view == nullptr)
    {
        return ::testing::AssertionFailure() << "no view";
    }
    const DRect f = view->getFrame();
    const auto near = [](float a, float b) { return std::fabs(a - b) < 0.01f; };
    if (near(f.origin.x, x) && near(f.origin.y, y) && near(f.size.width, width) && near(f.size.height, height))
    {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "frame (" << f.origin.x << ", " << f.origin.y << ", " << f.size.width
                                         << ", " << f.size.height << "), expected (" << x << ", " << y << ", "
                                         << width << ", " << height << ")";
}

float GoodsScreenTest::measuredWidth(int fontSize, const std::string& text)
{
    return static_cast<float>(CAFTFontCache::getInstance()->getStringWidth("", fontSize, text, false, false) + 1);
}

float GoodsScreenTest::measuredHeight(int fontSize, const std::string& text, float width)
{
    return static_cast<float>(
        CAFTFontCache::getInstance()->getStringHeight("", fontSize, text, static_cast<int>(width), 0, true) + 1);
}

bool GoodsScreenTest::pixelIs(float x, float y, const CAColorRGBA8& colour, int tolerance)
{
    app.app()->requestRedraw();
    app.tick();
    CACapturedFrame frame;
    if (!app.capture(frame))
    {
        ADD_FAILURE() << "no frame";
        return false;
    }
    const ::testing::AssertionResult result =
        TestKit::colorNear(frame, app.toPixelX(x), app.toPixelY(y), colour, tolerance);
    if (!result)
    {
        ADD_FAILURE() << "at (" << x << ", " << y << "): " << result.message();
    }
    return result;
}

#ifndef ZJ_TESTS_APP_GOODS_GOODSSCREENTEST_H
#define ZJ_TESTS_APP_GOODS_GOODSSCREENTEST_H

// The fixture of the goods screens' tests: the whole app booted headless
// against the demo shop (the screen kit), goods pages opened as the other
// screens open them, with the goods detail reply of a test's own.
//
//   TEST_F(GoodsPageTest, Something)
//   {
//       ASSERT_TRUE(start(true));                       // signed in as M1
//       ZJGoodsDetailViewController* page = openGoods(GoodsReplies::sampleGoods());
//       ASSERT_NE(page, nullptr);                       // loaded and shown
//       tap(app, page->getBuyNowButton());
//   }

#include <cstddef>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "CAKit/basics/CAGeometry.h"
#include "app/common/ZJRequestType.h"
#include "app/goods/ZJGoodsDetailViewController.h"
#include "tests/support/ReplyBuildersGoods.h"
#include "tests/support/TestKitScreens.h"

class GoodsScreenTest : public ::testing::Test
{
protected:
    // Boots the app (signed in as "M1" / "T1" when asked).
    bool start(bool signedIn = false);
    // The sharing service as a build with its key sets it up, WeChat
    // installed or not.
    void enableSharing(bool wechatInstalled = true);

    // Pushes a goods page for the id (as a shopper's tap on a goods does)
    // and ticks until it shows; the page is the stack's.
    ZJGoodsDetailViewController* pushGoodsPage(const std::string& goodsId = "1001", int productId = 0);
    // Serves the reply, pushes the page and waits until its load has been
    // answered and the page is loaded; null (with a failure) otherwise.
    ZJGoodsDetailViewController* openGoods(const GoodsReplies::GoodsDetail& goods, int productId = 0);
    // Moves the virtual clock to just before the page's load timer and
    // lets it fire (the frames in between draw nothing that matters here).
    void skipToLoad();
    // Covers the page with a blank screen and comes back to it: one more
    // appearance, one more load (served the given reply); true once it has
    // been answered.
    bool reloadWith(ZJGoodsDetailViewController* page, const GoodsReplies::GoodsDetail& goods);
    bool reloadWith(ZJGoodsDetailViewController* page, const TestServer::Reply& reply);
    // Waits until count loads of the goods detail went out and the last one
    // has been answered (the page's hub is down again).
    bool waitForLoads(ZJGoodsDetailViewController* page, std::size_t count);
    // Waits until count requests of the kind went out and the page's hub is
    // down again.
    bool waitForAnswer(ZJGoodsDetailViewController* page, ZJRequestType kind, std::size_t count);

    // Scrolls the page so that the view (inside its scroll content) lies
    // in the middle of the window, then taps it.
    void scrollTo(ZJGoodsDetailViewController* page, CAKit::CAView* view);
    void scrollAndTap(ZJGoodsDetailViewController* page, CAKit::CAView* view);

    // Takes every toast off the window at once (waiting out their second
    // costs 60 frames).
    void clearToasts();

    // The view's frame, compared to the last unit.
    static ::testing::AssertionResult frameIs(CAKit::CAView* view, float x, float y, float width, float height);
    // Text widths and heights as the screens measure them (plus 1).
    static float measuredWidth(int fontSize, const std::string& text);
    static float measuredHeight(int fontSize, const std::string& text, float width);
    // A window point as a pixel of the captured frame.
    bool pixelIs(float x, float y, const CAKit::CAColorRGBA8& colour, int tolerance = 8);

    CAKit::TestKit::ScreenApp app;
};

#endif

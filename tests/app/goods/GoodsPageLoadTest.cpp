// The goods page's load: when it goes out and what it carries, what each
// kind of answer leaves on the page (texts, hidden lines, the bottom bar's
// buttons by pixels), the page opened again while the page it replaced
// still waits for the same load, and the product chosen on every accepted
// answer.

#include <string>
#include <vector>

#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CANavigationController.h"
#include "GoodsScreenTest.h"
#include "app/account/ZJLoginViewController.h"
#include "app/model/ZJMemberData.h"
#include "app/shell/kit/ZJLoadFreshness.h"
#include "app/shell/widgets/ZJProgressHub.h"
#include "tests/support/TestKit.h"
#include "tests/support/TestKitShell.h"
#include "tests/support/TestKitViews.h"

using namespace CAKit;
using namespace CAKit::TestKit;
using namespace GoodsReplies;

namespace {

const std::int64_t kTick = 16667;
const CAColorRGBA8 kBuyNowRed = {205, 20, 28, 255};
const CAColorRGBA8 kAddToCartOrange = {254, 129, 0, 255};
const CAColorRGBA8 kDisabledGrey = {173, 173, 173, 255};

class GoodsPageLoadTest : public GoodsScreenTest
{
protected:
    // Covers the page with a blank screen and comes back to it: one more
    // appearance (its load timed by the virtual clock).
    void reappear()
    {
        app.coverAndShowAgain();
    }

    // The colours of the bottom bar's two action buttons, near their tops.
    void expectActionColours(const CAColorRGBA8& addToCart, const CAColorRGBA8& buyNow)
    {
        EXPECT_TRUE(pixelIs(250, 1046, addToCart, 4));
        EXPECT_TRUE(pixelIs(450, 1046, buyNow, 4));
    }
};

TEST_F(GoodsPageLoadTest, PostsThreeTenthsOfASecondAfterEachAppearance)
{
    ASSERT_TRUE(start(true));
    app.shop().on(ZJRequestGoodsDetail, TestServer::Reply::json(sampleGoods().toJson()));

    ZJGoodsDetailViewController* page = pushGoodsPage("1001");
    ASSERT_NE(page, nullptr);
    const std::int64_t shownAt = app.nowMicros();
    ASSERT_TRUE(waitForLoads(page, 1));
    std::vector<LoggedRequest> loads = app.requestsOf(ZJRequestGoodsDetail);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_GE(loads[0].atMicros - shownAt, 300000 - 2 * kTick);
    EXPECT_LE(loads[0].atMicros - shownAt, 300000 + 2 * kTick);
    EXPECT_EQ(loads[0].request.method, "POST");
    EXPECT_EQ(loads[0].request.field("goodsId"), "1001");
    EXPECT_EQ(loads[0].request.field("memberId"), "M1");
    EXPECT_FALSE(loads[0].request.body.find("token") != std::string::npos);

    // Every appearance loads again.
    reappear();
    const std::int64_t backAt = app.nowMicros();
    ASSERT_TRUE(waitForLoads(page, 2));
    loads = app.requestsOf(ZJRequestGoodsDetail);
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_GE(loads[1].atMicros - backAt, 300000 - 2 * kTick);
    EXPECT_LE(loads[1].atMicros - backAt, 300000 + 2 * kTick);

    // Covered again within 0.3 s: nothing goes out while it is away, and
    // a page left that soon never loads.
    CAViewController* blank = new CAViewController();
    app.navigation()->pushViewController(blank, false);
    blank->release();
    app.settle(40);
    EXPECT_EQ(app.requestsOf(ZJRequestGoodsDetail).size(), 2u);
    app.navigation()->popViewControllerAnimated(false);
    app.tick(5);
    app.pressBack();
    app.settle(40);
    EXPECT_EQ(app.requestsOf(ZJRequestGoodsDetail).size(), 2u);

    // Signed out: the goods id alone.
    ASSERT_TRUE(start(false));
    app.shop().on(ZJRequestGoodsDetail, TestServer::Reply::json(sampleGoods().toJson()));
    page = pushGoodsPage("77");
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitForLoads(page, 1));
    const TestServer::Request alone = app.requestsOf(ZJRequestGoodsDetail).back().request;
    ASSERT_EQ(alone.form.size(), 1u);
    EXPECT_EQ(alone.field("goodsId"), "77");
}

TEST_F(GoodsPageLoadTest, EachAnswerLeavesThePageLoadedOrUnavailable)
{
    ASSERT_TRUE(start(true));
    struct Case
    {
        const char* what;
        TestServer::Reply reply;
        bool loaded;
        const char* toast;
    };
    GoodsDetail refused = sampleGoods();
    refused.errorCode = "n";
    refused.errorText = "商品已下架";
    GoodsDetail blank = refused;
    blank.errorText = "   ";
    GoodsDetail noLogin = sampleGoods();
    noLogin.errorCode = "NOLOGIN";
    noLogin.errorText = "请先登录";
    const std::vector<Case> cases = {
        {"accepted", TestServer::Reply::json(sampleGoods().toJson()), true, ""},
        {"refused", TestServer::Reply::json(refused.toJson()), false, "商品已下架"},
        // A text of blanks would be an empty bubble.
        {"refused with a blank text", TestServer::Reply::json(blank.toJson()), false, "网络请求超时!"},
        // A browsing reply: the text like any refusal, nobody signed out.
        {"no login", TestServer::Reply::json(noLogin.toJson()), false, "请先登录"},
        {"server error", TestServer::Reply::text("boom", 500), false, "网络请求超时!"},
        {"connection reset", TestServer::Reply::connectionReset(), false, "网络请求超时!"},
        {"empty body", TestServer::Reply::empty(200), false, ""},
        {"not JSON", TestServer::Reply::invalidJson(), false, "网络请求超时!"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        app.shop().on(ZJRequestGoodsDetail, c.reply);
        const std::size_t loads = app.requestsOf(ZJRequestGoodsDetail).size();
        ZJGoodsDetailViewController* page = pushGoodsPage("1001");
        ASSERT_NE(page, nullptr);
        skipToLoad();
        ASSERT_TRUE(waitForLoads(page, loads + 1));
        app.tick(2);

        EXPECT_EQ(page->isPageLoaded(), c.loaded);
        EXPECT_EQ(toastText(), c.toast);
        const CAControlState expected = c.loaded ? CAControlStateNormal : CAControlStateDisabled;
        EXPECT_EQ(page->getBuyNowButton()->getControlState(), expected);
        EXPECT_EQ(page->getAddToCartButton()->getControlState(), expected);
        EXPECT_EQ(page->getFollowButton()->getControlState(), expected);
        for (CAView* line : {static_cast<CAView*>(page->getSellerLabel()), page->getServiceTagsView(),
                             static_cast<CAView*>(page->getReturnPolicyLabel()), page->getMarketPriceLine(),
                             page->getRecommendView(), page->getPullUpView()})
        {
            EXPECT_EQ(line->isVisible(), c.loaded && (line != page->getRecommendView()));
        }
        EXPECT_EQ(page->getNameLabel()->getText(), c.loaded ? sampleGoods().name : "");
        expectActionColours(c.loaded ? kAddToCartOrange : kDisabledGrey, c.loaded ? kBuyNowRed : kDisabledGrey);
        EXPECT_EQ(g_memberData.memberId, "M1");
        EXPECT_EQ(app.countScreens<ZJLoginViewController>(), 0);

        app.pressBack();
        clearToasts();
    }
}

// A reload that fails (after a follow whose answer could not be read, or on
// a later appearance) leaves the page as it was shown: its goods can still
// be bought and added to the cart. Only the follow waits for the goods: a tap
// on it asks for them first and acts on the mark they bring, or, when that
// load fails too, tells the shopper it was not made.
TEST_F(GoodsPageLoadTest, AFailedReloadKeepsThePageAsShownAndOnlyTheFollowWaits)
{
    ASSERT_TRUE(start(true));
    GoodsDetail goods = sampleGoods();
    goods.recommended = recommendedGoods(2);
    ZJGoodsDetailViewController* page = openGoods(goods);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->getRecommendView()->isVisible());

    ASSERT_TRUE(reloadWith(page, TestServer::Reply::text("down", 503)));

    EXPECT_EQ(toastText(), "网络请求超时!");
    EXPECT_TRUE(page->isPageLoaded());
    EXPECT_EQ(page->getNameLabel()->getText(), goods.name);
    EXPECT_EQ(page->getPriceLabel()->getText(), "¥12.50");
    for (CAButton* button : {page->getBuyNowButton(), page->getAddToCartButton(), page->getFollowButton()})
    {
        EXPECT_EQ(button->getControlState(), CAControlStateNormal);
    }
    EXPECT_TRUE(page->getRecommendView()->isVisible());
    EXPECT_TRUE(page->getPullUpView()->isVisible());
    EXPECT_TRUE(page->getSellerLabel()->isVisible());
    expectActionColours(kAddToCartOrange, kBuyNowRed);
    clearToasts();

    // Added to the cart at once.
    const std::size_t loads = app.requestsOf(ZJRequestGoodsDetail).size();
    tap(app, page->getAddToCartButton());
    ASSERT_TRUE(waitForAnswer(page, ZJRequestAddShoppingCart, 1));
    EXPECT_EQ(app.requestsOf(ZJRequestGoodsDetail).size(), loads);

    // The follow goes after the goods, which the shop serves again; the
    // goods say followed already: nothing to send, the mark shows it.
    clearToasts();
    goods.isFocus = 1;
    app.shop().on(ZJRequestGoodsDetail, TestServer::Reply::json(goods.toJson()));
    tap(app, page->getFollowButton());
    ASSERT_TRUE(waitForLoads(page, loads + 1));
    app.tick(2);
    EXPECT_EQ(app.requestsOf(ZJRequestFollowGoods).size(), 0u);
    EXPECT_EQ(page->getFollowLabel()->getText(), "已关注");
    EXPECT_EQ(toastText(), "关注成功");

    // Unfollowed at once now the mark is the shop's.
    clearToasts();
    tap(app, page->getFollowButton());
    ASSERT_TRUE(waitForAnswer(page, ZJRequestDeleteFollowedGoods, 1));
    EXPECT_EQ(app.requestsOf(ZJRequestGoodsDetail).size(), loads + 1);

    // After one more failed reload, a follow whose load fails is not made,
    // and the shopper is told; the page still stands.
    ASSERT_TRUE(reloadWith(page, TestServer::Reply::text("down", 503)));
    clearToasts();
    tap(app, page->getFollowButton());
    ASSERT_TRUE(waitForLoads(page, loads + 3));
    EXPECT_TRUE(waitForToast(app, ZJLoadFreshness::kNotMadeText));
    EXPECT_EQ(app.requestsOf(ZJRequestFollowGoods).size(), 0u);
    EXPECT_EQ(page->getAddToCartButton()->getControlState(), CAControlStateNormal);

    // The rows above keep working: the comments open.
    scrollAndTap(page, page->getCommentsButton());
    EXPECT_TRUE(app.runUntil([&] { return app.topScreen() != page; }, 60));
}

TEST_F(GoodsPageLoadTest, OpenedAgainWhileTheLeftPagesLoadIsOutItLoadsAtOnce)
{
    ASSERT_TRUE(start(true));
    // The first page's load is parked at the shop and the page left.
    app.shop().on(ZJRequestGoodsDetail, TestServer::Reply::json(sampleGoods().toJson()).hold());
    ZJGoodsDetailViewController* first = pushGoodsPage("1001");
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(app.runUntil([&] { return app.requestsOf(ZJRequestGoodsDetail).size() == 1; }));
    ASSERT_TRUE(app.waitForHeld(1));
    app.pressBack();
    app.tick(2);

    // The same goods again, the same request still on its way for the page
    // that left: the new page asks for itself and loads.
    app.shop().on(ZJRequestGoodsDetail, TestServer::Reply::json(sampleGoods().toJson()));
    ZJGoodsDetailViewController* second = pushGoodsPage("1001");
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(app.runUntil([&] { return second->isPageLoaded(); }));
    EXPECT_EQ(app.requestsOf(ZJRequestGoodsDetail).size(), 2u);
    EXPECT_FALSE(second->getProgressHub()->isVisible());
    EXPECT_EQ(second->getNameLabel()->getText(), sampleGoods().name);

    // The parked answer goes to the page that left and changes nothing here.
    app.shop().releaseHeld();
    app.settle(10);
    EXPECT_EQ(app.requestsOf(ZJRequestGoodsDetail).size(), 2u);
    EXPECT_FALSE(second->getProgressHub()->isVisible());
    EXPECT_EQ(app.topScreen(), second);
}

TEST_F(GoodsPageLoadTest, EveryAcceptedAnswerChoosesTheProduct)
{
    ASSERT_TRUE(start(true));
    struct Case
    {
        const char* what;
        int productId;
        std::vector<Product> products;
        const char* price;
        const char* market;
        const char* specView;
    };
    const std::vector<Product> products = sampleGoods().products;
    const std::vector<Case> cases = {
        {"first product", 0, products, "¥12.50", "¥20.00", "红色 S"},
        {"the product asked for", 503, products, "¥14.50", "¥22.00", "蓝色 S"},
        // Not among them (a search row, an old link): the first product.
        {"an unknown product", 999, products, "¥12.50", "¥20.00", "红色 S"},
        {"no products", 0, {}, "¥0.00", "¥0.00", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GoodsDetail goods = sampleGoods();
        goods.products = c.products;
        ZJGoodsDetailViewController* page = openGoods(goods, c.productId);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->getPriceLabel()->getText(), c.price);
        EXPECT_EQ(page->getMarketPriceLabel()->getText(), c.market);
        EXPECT_EQ(page->getSpecTextLabel()->isVisible(), c.specView[0] != '\0');
        if (c.specView[0] != '\0')
        {
            EXPECT_EQ(page->getSpecTextLabel()->getText(), c.specView);
        }
        app.pressBack();
        app.tick(2);
    }
}

TEST_F(GoodsPageLoadTest, TheFollowMarkShowsTheMembersFollow)
{
    ASSERT_TRUE(start(true));
    for (int isFocus : {0, 1, 7})
    {
        SCOPED_TRACE(isFocus);
        GoodsDetail goods = sampleGoods();
        goods.isFocus = isFocus;
        ZJGoodsDetailViewController* page = openGoods(goods);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->getFollowLabel()->getText(), isFocus != 0 ? "已关注" : "关注");
        EXPECT_EQ(page->getFollowMarkView()->getImage(),
                  CAImage::create(isFocus != 0 ? "zj/goodsdetail_mark.png" : "zj/goodsdetail_not_mark.png"));
        app.pressBack();
        app.tick(2);
    }
}

} // namespace

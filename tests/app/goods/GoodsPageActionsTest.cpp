// The goods page's actions: the bottom bar's taps signed out and in, before
// and after the goods arrived, for goods off sale and products sold out;
// follow and unfollow, also against a goods load the shop may read before
// it takes them; the chooser's answer leading to the fill-order screen; the
// replies of the member requests ("NOLOGIN" included); the cart button;
// sharing with and without WeChat and its results.

#include <cctype>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/widgets/CAAlertView.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CANavigationController.h"
#include "CAKit/widgets/CATabBarController.h"
#include "GoodsScreenTest.h"
#include "app/account/ZJLoginViewController.h"
#include "app/cart/ZJFillOrderViewController.h"
#include "app/goods/ZJSpecViewController.h"
#include "app/mine/ZJMyAttentionGoodsListViewController.h"
#include "app/model/ZJMemberData.h"
#include "app/shell/requests/CommonHttpManager.h"
#include "app/shell/platform/ZJShareClient.h"
#include "app/shell/startup/ZJMainTabBar.h"
#include "app/shell/widgets/ZJProgressHub.h"
#include "tests/support/ReplyBuildersMine.h"
#include "tests/support/TestKit.h"
#include "tests/support/TestKitPlatform.h"
#include "tests/support/TestKitShell.h"
#include "tests/support/TestKitViews.h"

using namespace CAKit;
using namespace CAKit::TestKit;
using namespace GoodsReplies;

namespace {

const char* const kAccepted = R"({"errorCode":"y","errorText":""})";
const char* const kNoLogin = R"({"errorCode":"NOLOGIN","errorText":"登录已过期"})";

enum class Button { BuyNow, AddToCart, Follow };

CAButton* buttonOf(ZJGoodsDetailViewController* page, Button button)
{
    switch (button)
    {
    case Button::BuyNow:
        return page->getBuyNowButton();
    case Button::AddToCart:
        return page->getAddToCartButton();
    case Button::Follow:
        break;
    }
    return page->getFollowButton();
}

class GoodsPageActionsTest : public GoodsScreenTest
{
protected:
    std::size_t memberRequests()
    {
        return app.requestsOf(ZJRequestAddShoppingCart).size() + app.requestsOf(ZJRequestFollowGoods).size() +
               app.requestsOf(ZJRequestDeleteFollowedGoods).size() + app.requestsOf(ZJRequestBuyRightNow).size();
    }

    // Opens the chooser by the option row and confirms it.
    ZJSpecViewController* openChooserByRow(ZJGoodsDetailViewController* page)
    {
        scrollAndTap(page, page->getSpecButton());
        if (!app.runUntil([&] { return dynamic_cast<ZJSpecViewController*>(app.modal()) != nullptr; }, 60))
        {
            ADD_FAILURE() << "no chooser";
            return nullptr;
        }
        // The slide in from the side.
        app.tick(25);
        return dynamic_cast<ZJSpecViewController*>(app.modal());
    }
};

TEST_F(GoodsPageActionsTest, BottomBarTapsLeadToTheLoginAToastOrARequest)
{
    struct Case
    {
        const char* what;
        bool signedIn;
        // -1: before the goods arrive; else the goods' status.
        int status;
        int productId;
        Button button;
        // What follows: the login screen, a toast, the chooser or a request.
        bool login;
        const char* toast;
        bool chooser;
        ZJRequestType request;
    };
    const ZJRequestType none = static_cast<ZJRequestType>(-1);
    const std::vector<Case> cases = {
        {"signed out: buy now", false, 1, 0, Button::BuyNow, true, "", false, none},
        {"signed out: add to cart", false, 1, 0, Button::AddToCart, true, "", false, none},
        {"signed out: follow", false, 1, 0, Button::Follow, true, "", false, none},
        {"not yet loaded: buy now", true, -1, 0, Button::BuyNow, false, "商品已失效", false, none},
        {"not yet loaded: add to cart", true, -1, 0, Button::AddToCart, false, "", false, none},
        {"not yet loaded: follow", true, -1, 0, Button::Follow, false, "", false, none},
        {"off sale: buy now", true, 0, 0, Button::BuyNow, false, "商品已失效", false, none},
        {"off sale: add to cart", true, 0, 0, Button::AddToCart, false, "", false, ZJRequestAddShoppingCart},
        {"sold out: buy now", true, 1, 502, Button::BuyNow, false, "库存不足", false, none},
        {"sold out: add to cart", true, 1, 502, Button::AddToCart, false, "", false, ZJRequestAddShoppingCart},
        {"on sale: buy now", true, 1, 0, Button::BuyNow, false, "", true, none},
        {"on sale: follow", true, 1, 0, Button::Follow, false, "", false, ZJRequestFollowGoods},
    };
    bool signedIn = true;
    ASSERT_TRUE(start(signedIn));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.signedIn != signedIn)
        {
            signedIn = c.signedIn;
            ASSERT_TRUE(start(signedIn));
        }
        // Held answers: nothing comes back while the tap is looked at.
        app.shop().on(ZJRequestAddShoppingCart, TestServer::Reply::json(kAccepted).hold());
        app.shop().on(ZJRequestFollowGoods, TestServer::Reply::json(kAccepted).hold());
        GoodsDetail goods = sampleGoods();
        ZJGoodsDetailViewController* page = nullptr;
        if (c.status < 0)
        {
            app.shop().on(ZJRequestGoodsDetail, TestServer::Reply::json(goods.toJson()).hold());
            page = pushGoodsPage("1001");
        }
        else
        {
            goods.status = c.status;
            page = openGoods(goods, c.productId);
        }
        ASSERT_NE(page, nullptr);
        const std::size_t before = memberRequests();
        const std::size_t sentBefore = c.request == none ? 0 : app.requestsOf(c.request).size();

        tap(app, buttonOf(page, c.button));
        app.tick(3);
        EXPECT_EQ(app.topScreenAs<ZJLoginViewController>() != nullptr, c.login);
        EXPECT_EQ(toastText(), c.toast);
        EXPECT_EQ(dynamic_cast<ZJSpecViewController*>(app.modal()) != nullptr, c.chooser);
        if (c.request == none)
        {
            app.settle(5);
            EXPECT_EQ(memberRequests(), before);
            EXPECT_FALSE(page->getProgressHub()->isVisible());
        }
        else
        {
            ASSERT_TRUE(app.runUntil([&] { return app.requestsOf(c.request).size() == sentBefore + 1; }));
            const TestServer::Request sent = app.requestsOf(c.request).back().request;
            EXPECT_EQ(sent.field("memberId"), "M1");
            EXPECT_EQ(sent.field("token"), "T1");
            EXPECT_EQ(sent.field("goodsId"), "1001");
            if (c.request == ZJRequestAddShoppingCart)
            {
                EXPECT_EQ(sent.field("productId"), std::to_string(c.productId == 0 ? 501 : c.productId));
                EXPECT_EQ(sent.field("pcount"), "1");
            }
            EXPECT_TRUE(page->getProgressHub()->isVisible());
        }
        // Back to the start for the next case, then the shop's parked
        // answers let go (to screens that have left).
        if (app.modal() != nullptr)
        {
            app.pressBack();
        }
        app.navigation()->popToRootViewControllerAnimated(false);
        app.tick(2);
        app.shop().releaseHeld();
        app.settle(3);
        clearToasts();
    }
}

TEST_F(GoodsPageActionsTest, FollowAndUnfollowTurnTheMark)
{
    ASSERT_TRUE(start(true));
    ZJGoodsDetailViewController* page = openGoods(sampleGoods());
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->getFollowLabel()->getText(), "关注");

    tap(app, page->getFollowButton());
    ASSERT_TRUE(waitForAnswer(page, ZJRequestFollowGoods, 1));
    app.tick(1);
    EXPECT_EQ(page->getFollowLabel()->getText(), "已关注");
    EXPECT_EQ(page->getFollowMarkView()->getImage(), CAImage::create("zj/goodsdetail_mark.png"));
    ASSERT_NE(currentToast(), nullptr);
    EXPECT_EQ(toastText(), "关注成功");
    EXPECT_EQ(currentToast()->getPosition(), 1);
    EXPECT_EQ(currentToast()->getSuperview(), page->getView());
    EXPECT_EQ(page->getFollowButton()->getControlState(), CAControlStateNormal);

    tap(app, page->getFollowButton());
    ASSERT_TRUE(waitForAnswer(page, ZJRequestDeleteFollowedGoods, 1));
    app.tick(1);
    const TestServer::Request unfollow = app.requestsOf(ZJRequestDeleteFollowedGoods).back().request;
    EXPECT_EQ(unfollow.field("goodsId"), "1001");
    EXPECT_EQ(unfollow.field("memberId"), "M1");
    EXPECT_EQ(unfollow.field("token"), "T1");
    EXPECT_EQ(page->getFollowLabel()->getText(), "关注");
    EXPECT_EQ(page->getFollowMarkView()->getImage(), CAImage::create("zj/goodsdetail_not_mark.png"));
    EXPECT_EQ(toastText(), "已取消关注");
    EXPECT_EQ(app.requestsOf(ZJRequestFollowGoods).size(), 1u);

    // The cart's answer: the add-to-cart card in the middle.
    tap(app, page->getAddToCartButton());
    ASSERT_TRUE(waitForAnswer(page, ZJRequestAddShoppingCart, 1));
    app.tick(1);
    ASSERT_NE(currentToast(), nullptr);
    EXPECT_EQ(toastText(), "恭喜你，商品已添加至购物车");
    EXPECT_TRUE(currentToast()->isAddToCartStyle());
    EXPECT_EQ(currentToast()->getPosition(), 0);
}

TEST_F(GoodsPageActionsTest, MemberRequestRepliesShowTheirOutcome)
{
    struct Case
    {
        const char* what;
        TestServer::Reply reply;
        const char* toast;
        bool login;
    };
    const std::vector<Case> cases = {
        {"refused", TestServer::Reply::json(R"({"errorCode":"n","errorText":"库存已变化"})"), "库存已变化", false},
        {"server error", TestServer::Reply::text("boom", 500), "网络请求超时!", false},
        {"empty body", TestServer::Reply::empty(200), "", false},
        {"refused with a blank text", TestServer::Reply::json(R"({"errorCode":"n","errorText":" \t "})"),
         "网络请求超时!", false},
        {"not JSON", TestServer::Reply::invalidJson(), "网络请求超时!", false},
        {"no login", TestServer::Reply::json(kNoLogin), "登录已过期", true},
    };
    for (Button button : {Button::AddToCart, Button::Follow})
    {
        SCOPED_TRACE(button == Button::Follow ? "follow" : "add to cart");
        const ZJRequestType kind = button == Button::Follow ? ZJRequestFollowGoods : ZJRequestAddShoppingCart;
        ASSERT_TRUE(start(true));
        ZJGoodsDetailViewController* page = openGoods(sampleGoods());
        ASSERT_NE(page, nullptr);
        std::size_t sent = 0;
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.what);
            app.shop().on(kind, c.reply);
            tap(app, buttonOf(page, button));
            ASSERT_TRUE(waitForAnswer(page, kind, ++sent));
            app.tick(2);
            EXPECT_EQ(toastText(), c.toast);
            EXPECT_EQ(page->getFollowLabel()->getText(), "关注");
            EXPECT_EQ(app.countScreens<ZJLoginViewController>(), c.login ? 1 : 0);
            EXPECT_EQ(g_memberData.memberId.empty(), c.login);
            if (c.login)
            {
                // The server's text shows on the login screen.
                ZJLoginViewController* login = app.topScreenAs<ZJLoginViewController>();
                ASSERT_NE(login, nullptr);
                ASSERT_NE(currentToast(), nullptr);
                EXPECT_EQ(currentToast()->getSuperview(), login->getView());
            }
            clearToasts();
        }
    }
}

TEST_F(GoodsPageActionsTest, TheChoosersAnswerBuysNowAndOpensTheFillOrderScreen)
{
    ASSERT_TRUE(start(true));
    GoodsDetail goods = sampleGoods();
    goods.products[2].productId = 57;
    ZJGoodsDetailViewController* page = openGoods(goods);
    ASSERT_NE(page, nullptr);

    tap(app, page->getBuyNowButton());
    ASSERT_TRUE(app.runUntil([&] { return dynamic_cast<ZJSpecViewController*>(app.modal()) != nullptr; }, 60));
    app.tick(25);
    ZJSpecViewController* chooser = dynamic_cast<ZJSpecViewController*>(app.modal());
    ASSERT_NE(chooser, nullptr);
    // Blue (product 57), then 1 + 2.
    tap(app, chooser->getSpecGroups()[0].valueButtons[1]);
    CAButton* increase = dynamic_cast<CAButton*>(findViewByTag(chooser->getCountField()->getSuperview(), 1));
    ASSERT_NE(increase, nullptr);
    tap(app, increase);
    tap(app, increase);
    EXPECT_EQ(chooser->getCountField()->getText(), "3");
    tap(app, chooser->getConfirmButton());
    ASSERT_TRUE(app.runUntil([&] { return app.modal() == nullptr; }, 30));

    // The page shows the choice, and buys it now.
    EXPECT_EQ(page->getCountLabel()->getText(), "数量:3件");
    EXPECT_EQ(page->getSpecTextLabel()->getText(), "蓝色 S");
    EXPECT_EQ(page->getPriceLabel()->getText(), "¥14.50");
    ASSERT_TRUE(app.runUntil([&] { return app.topScreenAs<ZJFillOrderViewController>() != nullptr; }));
    const TestServer::Request buy = app.requestsOf(ZJRequestBuyRightNow).back().request;
    EXPECT_EQ(buy.field("productIdAndCount"), "57-3");
    EXPECT_EQ(buy.field("memberId"), "M1");
    EXPECT_EQ(buy.field("token"), "T1");
    ZJFillOrderViewController* fillOrder = app.topScreenAs<ZJFillOrderViewController>();
    EXPECT_TRUE(fillOrder->isBuyAtOnce());
    // The demo shop's checkout record.
    EXPECT_EQ(fillOrder->getFillOrderData().address.id, 7);
    ASSERT_EQ(fillOrder->getFillOrderData().cartGoodsList.size(), 1u);

    // Coming back (the form asks whether to give the order up) chooses the
    // first product again.
    app.pressBack();
    app.settle(15);
    CAAlertView* giveUp = TestKit::findViewByClass<CAAlertView>(app.window());
    ASSERT_NE(giveUp, nullptr);
    CAButton* confirm = nullptr;
    for (CAButton* button : giveUp->getButtons())
    {
        if (button->getTitleForState(CAControlStateNormal) == "确定")
        {
            confirm = button;
        }
    }
    ASSERT_NE(confirm, nullptr);
    app.tick(15);
    tap(app, confirm);
    ASSERT_TRUE(app.runUntil([&] { return app.topScreen() == page; }, 90));
    skipToLoad();
    ASSERT_TRUE(waitForLoads(page, 2));
    app.tick(1);
    EXPECT_EQ(page->getSelectedProduct().productId, 501);
}

TEST_F(GoodsPageActionsTest, TheSpecificationRowAlsoBuysAndChecksTheProductChosen)
{
    ASSERT_TRUE(start(true));
    ZJGoodsDetailViewController* page = openGoods(sampleGoods());
    ASSERT_NE(page, nullptr);
    const float tallRow = page->getSpecButton()->getFrame().size.height;

    // Red M is sold out: the page shows it, then says so, and buys nothing.
    ZJSpecViewController* chooser = openChooserByRow(page);
    ASSERT_NE(chooser, nullptr);
    tap(app, chooser->getSpecGroups()[1].valueButtons[1]);
    EXPECT_EQ(chooser->getSelectedProduct().productId, 502);
    tap(app, chooser->getConfirmButton());
    ASSERT_TRUE(app.runUntil([&] { return app.modal() == nullptr; }, 30));
    EXPECT_EQ(toastText(), "库存不足");
    EXPECT_EQ(page->getSelectedProduct().productId, 502);
    EXPECT_EQ(page->getSpecTextLabel()->getText(), "红色 M");
    EXPECT_EQ(page->getPriceLabel()->getText(), "¥13.00");
    EXPECT_FLOAT_EQ(page->getSpecButton()->getFrame().size.height, tallRow);
    app.settle(5);
    EXPECT_TRUE(app.requestsOf(ZJRequestBuyRightNow).empty());

    // Red S from the row: bought at once.
    skipToLoad();
    ASSERT_TRUE(waitForLoads(page, 2));
    chooser = openChooserByRow(page);
    ASSERT_NE(chooser, nullptr);
    tap(app, chooser->getConfirmButton());
    ASSERT_TRUE(app.runUntil([&] { return app.requestsOf(ZJRequestBuyRightNow).size() == 1; }));
    EXPECT_EQ(app.requestsOf(ZJRequestBuyRightNow).back().request.field("productIdAndCount"), "501-1");
}

TEST_F(GoodsPageActionsTest, TheChooserBuysTheProductItShowsWhenNothingPaired)
{
    ASSERT_TRUE(start(true));
    // Every product names its size before its colour: the page's product
    // pairs with no group of the chooser.
    GoodsDetail goods = sampleGoods();
    for (Product& product : goods.products)
    {
        std::swap(product.specs[0], product.specs[1]);
    }
    ZJGoodsDetailViewController* page = openGoods(goods);
    ASSERT_NE(page, nullptr);
    ZJSpecViewController* chooser = openChooserByRow(page);
    ASSERT_NE(chooser, nullptr);
    // Red, then blue: blue alone is chosen, and blue-S shown.
    tap(app, chooser->getSpecGroups()[0].valueButtons[0]);
    tap(app, chooser->getSpecGroups()[0].valueButtons[1]);
    EXPECT_EQ(chooser->getSpecGroups()[0].valueButtons[0]->getControlState(), CAControlStateNormal);
    EXPECT_EQ(chooser->getSpecGroups()[0].valueButtons[1]->getControlState(), CAControlStateSelected);
    EXPECT_EQ(chooser->getPriceLabel()->getText(), "¥14.50");
    EXPECT_EQ(chooser->getStockLabel()->getText(), "库存：300件");
    tap(app, chooser->getConfirmButton());
    ASSERT_TRUE(app.runUntil([&] { return app.requestsOf(ZJRequestBuyRightNow).size() == 1; }));
    EXPECT_EQ(app.requestsOf(ZJRequestBuyRightNow).back().request.field("productIdAndCount"), "503-1");
    EXPECT_EQ(page->getSpecTextLabel()->getText(), "蓝色 S");
    EXPECT_EQ(page->getPriceLabel()->getText(), "¥14.50");
}

TEST_F(GoodsPageActionsTest, TheCartButtonShowsTheCartTab)
{
    ASSERT_TRUE(start(true));
    ZJGoodsDetailViewController* first = openGoods(sampleGoods());
    ASSERT_NE(first, nullptr);
    ZJGoodsDetailViewController* second = openGoods(sampleGoods());
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(app.stackSize(), 3u);
    tap(app, second->getCartButton());
    ASSERT_TRUE(app.runUntil([&] { return app.stackSize() == 1u; }, 90));
    EXPECT_EQ(app.tabBar()->getSelectedIndex(), 2u);
}

TEST_F(GoodsPageActionsTest, SharingHandsTheGoodsToWeChatAndShowsTheResult)
{
    ASSERT_TRUE(start(true));
    enableSharing(false);
    GoodsDetail goods = sampleGoods();
    goods.recommended = recommendedGoods(1);
    ZJGoodsDetailViewController* page = openGoods(goods);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->getShareButton()->isVisible());
    EXPECT_TRUE(frameIs(page->getShareButton(), 640 - 98, 40, 88, 88));

    // WeChat missing: a message, no share sheet.
    tap(app, page->getShareButton());
    app.tick(1);
    EXPECT_EQ(toastText(), "你未安装微信客户端");
    EXPECT_EQ(currentToast()->getPosition(), 1);
    EXPECT_TRUE(ZJShareClient::getInstance()->getShareSheets().empty());
    clearToasts();

    setWechatInstalled(true);
    tap(app, page->getShareButton());
    app.tick(1);
    ASSERT_EQ(ZJShareClient::getInstance()->getShareSheets().size(), 1u);
    const std::string picture = ZJGoodsDetailViewController::mobileSiteBase() + goods.middlePic;
    EXPECT_EQ(ZJGoodsDetailViewController::mobileSiteBase(), getServerBaseUrl());
    struct Expected
    {
        const char* platform;
        std::string text;
    };
    for (const Expected& e : {Expected{"wxsession", goods.goodSuperior}, Expected{"wxtimeline", goods.name}})
    {
        SCOPED_TRACE(e.platform);
        const ZJShareContent* content = ZJShareClient::getInstance()->contentFor(e.platform);
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(content->text, e.text);
        EXPECT_EQ(content->picture.kind, ZJSharePicture::WebAddress);
        EXPECT_EQ(content->picture.url, picture);
        EXPECT_EQ(content->title, goods.name);
        EXPECT_EQ(content->url, goods.shareUrl);
    }

    struct Result
    {
        int code;
        const char* message;
        const char* shown;
    };
    for (const Result& r : {Result{200, "ok", "分享成功"}, Result{100, "cancelled", ""}, Result{510, "分享失败", "分享失败"}})
    {
        SCOPED_TRACE(r.code);
        tap(app, page->getShareButton());
        app.tick(1);
        tellShareResult(1, r.code, r.message);
        app.tick(2);
        EXPECT_EQ(toastText(), "");
        if (r.shown[0] == '\0')
        {
            app.tick(10);
            EXPECT_EQ(toastText(), "");
        }
        else
        {
            // About 0.1 s after the result.
            EXPECT_TRUE(waitForToast(app, r.shown, 8));
            EXPECT_EQ(currentToast()->getSuperview(), page->getView());
            EXPECT_EQ(currentToast()->getPosition(), 1);
        }
        clearToasts();
    }

    // From a recommended goods and back: the result shows on the page that
    // shared.
    scrollAndTap(page, page->getRecommendGoodsView()->getSubviews().at(0));
    ASSERT_TRUE(app.runUntil([&] { return app.topScreen() != page; }, 60));
    app.pressBack();
    ASSERT_TRUE(app.runUntil([&] { return app.topScreen() == page; }, 60));
    tap(app, page->getShareButton());
    app.tick(1);
    tellShareResult(2, 200, "");
    EXPECT_TRUE(waitForToast(app, "分享成功", 10));
    ASSERT_NE(currentToast(), nullptr);
    EXPECT_EQ(currentToast()->getSuperview(), page->getView());
}

TEST_F(GoodsPageActionsTest, APageThatGoesWhileItsChooserIsOpenIsNotCalled)
{
    ASSERT_TRUE(start(true));
    ZJGoodsDetailViewController* page = openGoods(sampleGoods());
    ASSERT_NE(page, nullptr);
    tap(app, page->getBuyNowButton());
    ASSERT_TRUE(app.runUntil([&] { return dynamic_cast<ZJSpecViewController*>(app.modal()) != nullptr; }, 60));
    app.tick(25);
    ZJSpecViewController* chooser = dynamic_cast<ZJSpecViewController*>(app.modal());
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->getDelegate(), page);

    // The page leaves the stack under the chooser and goes.
    app.navigation()->popViewControllerAnimated(false);
    app.settle(5);
    EXPECT_EQ(chooser->getDelegate(), nullptr);
    tap(app, chooser->getConfirmButton());
    app.tick(2);
    EXPECT_EQ(app.modal(), chooser);
    EXPECT_TRUE(app.requestsOf(ZJRequestBuyRightNow).empty());
    app.pressBack();
    app.tick(2);
    EXPECT_EQ(app.modal(), nullptr);
}

// The shop's side of the goods page's follow mark: whether the member
// follows goods 1001, changed by the follows it takes. A follow is taken
// when it arrives, unless its answer is held: then when the test lets it
// go, so the shop may read a goods load sent after it first. The next load
// or follow is held back when asked; the routes share the state, made on
// the server's threads.
class FollowShop
{
public:
    // How the shop answers a follow it takes.
    enum class Answer
    {
        Taken,       // "y"
        Cut,         // the connection reset: the app knows nothing
        Unreadable,  // a body that is not JSON
    };

    FollowShop(DemoShop& shop, bool followed)
        : m_shop(shop)
        , m_state(std::make_shared<State>())
    {
        m_state->followed = followed;
        std::shared_ptr<State> state = m_state;
        shop.on(ZJRequestGoodsDetail, [state](const TestServer::Request&) {
            std::lock_guard<std::mutex> lock(state->mutex);
            GoodsDetail goods = sampleGoods();
            goods.isFocus = state->followed ? 1 : 0;
            TestServer::Reply reply = TestServer::Reply::json(goods.toJson());
            if (state->holdLoad)
            {
                state->holdLoad = false;
                reply.hold();
            }
            return reply;
        });
        // The followed goods list: the goods, while followed.
        shop.on(ZJRequestShowFollowedGoods, [state](const TestServer::Request&) {
            std::lock_guard<std::mutex> lock(state->mutex);
            TestServer::Reply reply = TestServer::Reply::json(MineReplies::followedGoods(state->followed ? 1 : 0));
            if (state->holdList)
            {
                state->holdList = false;
                reply.hold();
            }
            return reply;
        });
        for (ZJRequestType kind : {ZJRequestFollowGoods, ZJRequestDeleteFollowedGoods})
        {
            const bool follows = kind == ZJRequestFollowGoods;
            shop.on(kind, [state, follows](const TestServer::Request&) {
                std::lock_guard<std::mutex> lock(state->mutex);
                TestServer::Reply reply = state->answer == Answer::Cut ? TestServer::Reply::connectionReset()
                                          : state->answer == Answer::Unreadable
                                              ? TestServer::Reply::invalidJson()
                                              : TestServer::Reply::json(kAccepted);
                if (state->holdFollow && state->answer != Answer::Cut)
                {
                    state->holdFollow = false;
                    state->pending.push_back(follows);
                    reply.hold();
                }
                else
                {
                    state->followed = follows;
                }
                return reply;
            });
        }
    }

    void holdNextLoad()
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->holdLoad = true;
    }
    void holdNextList()
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->holdList = true;
    }
    void answerHeldList() { m_shop.releaseHeld(DemoShop::pathOf(ZJRequestShowFollowedGoods)); }
    void holdNextFollow()
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->holdFollow = true;
    }
    void answerFollows(Answer answer)
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->answer = answer;
    }
    // The held follow is taken, then answered.
    void takeHeldFollow()
    {
        {
            std::lock_guard<std::mutex> lock(m_state->mutex);
            for (bool follows : m_state->pending)
            {
                m_state->followed = follows;
            }
            m_state->pending.clear();
        }
        m_shop.releaseHeld(DemoShop::pathOf(ZJRequestFollowGoods));
        m_shop.releaseHeld(DemoShop::pathOf(ZJRequestDeleteFollowedGoods));
    }
    void answerHeldLoad() { m_shop.releaseHeld(DemoShop::pathOf(ZJRequestGoodsDetail)); }

    bool followed() const
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        return m_state->followed;
    }

private:
    struct State
    {
        std::mutex mutex;
        bool followed = false;
        std::vector<bool> pending;
        bool holdLoad = false;
        bool holdList = false;
        bool holdFollow = false;
        Answer answer = Answer::Taken;
    };

    DemoShop& m_shop;
    std::shared_ptr<State> m_state;
};

// Data requests the app has on their way.
std::size_t requestsOut()
{
    CommonHttpManager* manager = CommonHttpManager::peekInstance();
    return manager == nullptr ? 0 : manager->getDataInFlight().size() + manager->getDataWaiting().size();
}

// A follow or unfollow and the page's own load, as they meet at a slow shop.
struct FollowRow
{
    const char* name;
    // The shop's mark before the tap.
    bool followedBefore;
    // The page shows again (back from another screen) and the shopper taps
    // at once: the goods load goes 0.3 s later, while the follow is out,
    // and the shop reads it before it takes the follow. Otherwise no load
    // goes.
    bool showAgain;
    // Which answer the shop lets go first.
    bool loadAnsweredFirst;
    FollowShop::Answer answer;
    // The reference picture of the bottom bar at the end, if any.
    const char* screenshot = nullptr;
};

void PrintTo(const FollowRow& row, std::ostream* out)
{
    *out << row.name;
}

class GoodsFollowRace : public GoodsPageActionsTest, public ::testing::WithParamInterface<FollowRow>
{
protected:
    // Waits until every request out is one the shop holds back.
    bool waitForAnswers()
    {
        const bool answered = app.runUntil([&] { return requestsOut() == app.shop().heldCount(); }, 120);
        app.settle(3);
        return answered;
    }
    std::size_t follows()
    {
        return app.requestsOf(ZJRequestFollowGoods).size() + app.requestsOf(ZJRequestDeleteFollowedGoods).size();
    }
};

// However the goods load and a follow meet at the shop, once every answer
// is in the mark shows what the shop holds, and the next tap asks for the
// other mark.
TEST_P(GoodsFollowRace, TheMarkEndsAsTheShopHoldsIt)
{
    const FollowRow& row = GetParam();
    FollowShop shop(app.shop(), row.followedBefore);
    ASSERT_TRUE(start(true));
    ZJGoodsDetailViewController* page = pushGoodsPage("1001");
    ASSERT_NE(page, nullptr);
    skipToLoad();
    ASSERT_TRUE(waitForLoads(page, 1));
    app.tick(2);
    ASSERT_EQ(page->getGoodsDetail().isFocus, row.followedBefore ? 1 : 0);
    const ZJRequestType kind = row.followedBefore ? ZJRequestDeleteFollowedGoods : ZJRequestFollowGoods;

    shop.answerFollows(row.answer);
    if (row.answer != FollowShop::Answer::Cut)
    {
        shop.holdNextFollow();
    }
    const std::size_t loads = app.requestsOf(ZJRequestGoodsDetail).size();
    if (row.showAgain)
    {
        shop.holdNextLoad();
        app.coverAndShowAgain();
    }
    tap(app, page->getFollowButton());
    ASSERT_TRUE(app.runUntil([&] { return app.requestsOf(kind).size() == 1; }, 60));
    if (row.showAgain)
    {
        ASSERT_TRUE(app.runUntil([&] { return app.requestsOf(ZJRequestGoodsDetail).size() > loads; }, 60));
        EXPECT_LT(app.requestsOf(kind).back().atMicros, app.requestsOf(ZJRequestGoodsDetail).back().atMicros);
    }
    ASSERT_TRUE(waitForAnswers());
    for (int turn = 0; turn < 2; ++turn)
    {
        if ((turn == 0) == row.loadAnsweredFirst)
        {
            shop.answerHeldLoad();
        }
        else
        {
            shop.takeHeldFollow();
        }
        ASSERT_TRUE(waitForAnswers());
    }
    ASSERT_TRUE(app.runUntil([&] { return requestsOut() == 0 && !page->getProgressHub()->isVisible(); }, 120));
    app.settle(5);

    EXPECT_NE(shop.followed(), row.followedBefore);
    EXPECT_EQ(page->getGoodsDetail().isFocus, shop.followed() ? 1 : 0);
    EXPECT_EQ(page->getFollowLabel()->getText(), shop.followed() ? "已关注" : "关注");
    clearToasts();
    if (row.screenshot != nullptr)
    {
        app.expectScreen(row.screenshot, {DRect(0, 1136 - 98, 640, 98)});
    }
    EXPECT_EQ(follows(), 1u);

    // The shopper's next tap changes the mark she sees.
    shop.answerFollows(FollowShop::Answer::Taken);
    tap(app, page->getFollowButton());
    ASSERT_TRUE(app.runUntil([&] { return follows() == 2 && requestsOut() == 0; }, 120));
    const ZJRequestType next = shop.followed() ? ZJRequestFollowGoods : ZJRequestDeleteFollowedGoods;
    EXPECT_EQ(app.requestsOf(next).size(), next == kind ? 2u : 1u);
    EXPECT_EQ(shop.followed(), row.followedBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, GoodsFollowRace,
    ::testing::Values(
        FollowRow{"a follow tapped as the page shows again, its load read before it and answered last", false, true,
                  false, FollowShop::Answer::Taken, "goods_page_followed_after_late_load"},
        FollowRow{"an unfollow tapped as the page shows again, its load read before it and answered last", true, true,
                  false, FollowShop::Answer::Taken},
        FollowRow{"a follow whose answer is unreadable, its load read before it and answered first", false, true, true,
                  FollowShop::Answer::Unreadable},
        FollowRow{"an unfollow cut off after the shop took it", true, false, false, FollowShop::Answer::Cut}),
    [](const ::testing::TestParamInfo<FollowRow>& info) {
        std::string name;
        for (const char* c = info.param.name; *c != '\0'; ++c)
        {
            name += (std::isalnum(static_cast<unsigned char>(*c)) != 0) ? *c : '_';
        }
        return name;
    });

// An unfollow on a goods page opened from the followed goods list, and the
// list's load: the shopper goes back to the list while the unfollow is out,
// the list loads, and the shop reads that load before it takes the
// unfollow. Whichever answer comes first (the unfollow's reaches no screen:
// its page has gone), the list ends without the goods.
class FollowedListRace : public GoodsPageActionsTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(FollowedListRace, TheListEndsAsTheShopHoldsTheFollows)
{
    const bool listAnsweredFirst = GetParam();
    FollowShop shop(app.shop(), true);
    ASSERT_TRUE(start(true));
    ZJMyAttentionGoodsListViewController* list = new ZJMyAttentionGoodsListViewController();
    ASSERT_TRUE(app.push(list));
    list->release();
    ASSERT_TRUE(app.runUntil([&] { return list->getGoods().result.size() == 1 && !list->getHub()->isVisible(); }));

    ZJGoodsDetailViewController* page = pushGoodsPage("1001");
    ASSERT_NE(page, nullptr);
    skipToLoad();
    ASSERT_TRUE(waitForLoads(page, 1));
    app.tick(2);
    ASSERT_EQ(page->getGoodsDetail().isFocus, 1);
    shop.holdNextFollow();
    tap(app, page->getFollowButton());
    ASSERT_TRUE(app.runUntil([&] { return app.requestsOf(ZJRequestDeleteFollowedGoods).size() == 1; }, 60));

    // Back to the list: its load goes while the unfollow is out.
    shop.holdNextList();
    const std::size_t lists = app.requestsOf(ZJRequestShowFollowedGoods).size();
    app.pressBack();
    ASSERT_TRUE(app.runUntil([&] { return app.requestsOf(ZJRequestShowFollowedGoods).size() > lists; }, 90));
    ASSERT_TRUE(app.runUntil([&] { return requestsOut() == app.shop().heldCount(); }, 120));
    EXPECT_TRUE(list->getHub()->isVisible());

    for (int turn = 0; turn < 2; ++turn)
    {
        if ((turn == 0) == listAnsweredFirst)
        {
            shop.answerHeldList();
        }
        else
        {
            shop.takeHeldFollow();
        }
        ASSERT_TRUE(app.runUntil([&] { return requestsOut() == app.shop().heldCount(); }, 120));
        app.settle(3);
    }
    ASSERT_TRUE(app.runUntil([&] { return requestsOut() == 0 && !list->getHub()->isVisible(); }, 120));
    app.settle(5);
    EXPECT_FALSE(shop.followed());
    EXPECT_TRUE(list->getGoods().result.empty());
    EXPECT_TRUE(list->getEmptyLabel()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Orders, FollowedListRace, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "TheListAnsweredFirst" : "TheUnfollowAnsweredFirst");
                         });

} // namespace

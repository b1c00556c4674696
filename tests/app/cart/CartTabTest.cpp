// The cart tab: its three looks, the load on each appearance and on a pull,
// what a failed load shows, the rows with their reasons and the total, marks
// and quantities against the server's totals, the quantity dialog, deleting
// and emptying, checkout, the expired login, and its load against its
// changes: a load the shop read before a change never undoes it, and a
// change whose answer never came makes the cart load before the next one.

#include <cctype>
#include <climits>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/drawing/CALabel.h"
#include "CAKit/widgets/CAPullToRefreshView.h"
#include "app/account/ZJLoginViewController.h"
#include "app/cart/ZJChangeGoodsCountView.h"
#include "app/cart/ZJFillOrderViewController.h"
#include "app/cart/ZJGoodsInShopCartCell.h"
#include "app/goods/ZJGoodsDetailViewController.h"
#include "app/goods/ZJGoodsListCell.h"
#include "app/home/ZJSearchViewController.h"
#include "app/model/ZJMemberData.h"
#include "app/shell/kit/ZJLoadFreshness.h"
#include "app/shell/requests/CommonHttpManager.h"
#include "app/shell/widgets/ZJNavigationBar.h"
#include "tests/app/cart/CartScreenTest.h"
#include "tests/support/ReplyBuildersFaults.h"
#include "tests/support/TestKitPulls.h"

using namespace CAKit;
using namespace CAKit::TestKit;
using namespace ReplyBuildersCart;
using ReplyFaults::FailedLoad;

namespace {

// A, B and C can be bought; D no longer (isValid 2, as the shop sends it).
std::string threeLines()
{
    return cartReply({line(1001, "A", 10, 2, 50), line(1002, "B", 20, 1, 50), line(1003, "C", 30, 3, 50)}, 110,
                     100);
}

std::string withInvalid()
{
    return cartReply({line(1001, "A", 10, 2, 50), line(1004, "D", 5, 1, 9, 2, "库存不足")}, 25, 20);
}

} // namespace

class CartTab : public CartScreenTest
{
};

// ----------------------------------------------------------------- looks

TEST_F(CartTab, NotSignedInShowsTheLoginPromptAndSendsNothing)
{
    ASSERT_TRUE(app.boot());
    ASSERT_TRUE(tapCartTab());
    app.settle(30);
    ZJShoppingCartViewController* screen = cart();
    EXPECT_TRUE(app.requestsOf(ZJRequestShoppingCart).empty());
    EXPECT_TRUE(isVisibleInWindow(screen->getNotLoginView()));
    EXPECT_FALSE(screen->getTableView()->isVisible());
    EXPECT_FALSE(screen->getDeleteButton()->isVisible());

    // The prompt lies whole below the top bar, the empty look below it.
    ZJNavigationBar* bar = findViewByClass<ZJNavigationBar>(screen->getView());
    ASSERT_NE(bar, nullptr);
    const DRect barRect = rectInWindow(bar);
    const float barBottom = barRect.origin.y + barRect.size.height;
    EXPECT_EQ(barBottom, 128);
    CAButton* login = findViewByClass<CAButton>(screen->getNotLoginView());
    ASSERT_NE(login, nullptr);
    const DRect prompt = rectInWindow(screen->getNotLoginView());
    const DRect button = rectInWindow(login);
    EXPECT_EQ(prompt.origin.y, barBottom);
    EXPECT_EQ(prompt.size.height, 120);
    EXPECT_EQ(button.origin.y, barBottom + 33.5f);
    EXPECT_EQ(rectInWindow(screen->getEmptyScrollView()).origin.y, prompt.origin.y + prompt.size.height);

    // Drawn: the bar's line, white prompt above the button, the whole red
    // button (53 high from y 161.5), white again below it.
    app.app()->requestRedraw();
    app.tick();
    CACapturedFrame frame;
    ASSERT_TRUE(app.capture(frame));
    const CAColorRGBA8 white = {255, 255, 255, 255};
    const CAColorRGBA8 red = {205, 20, 28, 255};
    // Left of the label "登录", which is centred in the button.
    const int x = app.toPixelX(button.origin.x + 6);
    EXPECT_TRUE(colorNear(frame, x, app.toPixelY(128), CAColorRGBA8{208, 208, 208, 255}));
    EXPECT_TRUE(colorNear(frame, x, app.toPixelY(150), white));
    EXPECT_TRUE(colorNear(frame, x, app.toPixelY(157), white));
    for (float y : {164.0f, 190.0f, 212.0f})
    {
        SCOPED_TRACE(y);
        EXPECT_TRUE(colorNear(frame, x, app.toPixelY(y), red));
    }
    EXPECT_TRUE(colorNear(frame, x, app.toPixelY(219), white));
    app.expectScreen("cart_not_signed_in");

    // The prompt's button opens the login screen.
    tap(app, login);
    EXPECT_TRUE(app.runUntil([this] { return app.topScreenAs<ZJLoginViewController>() != nullptr; }, 60));
}

TEST_F(CartTab, LoadsAFifthOfASecondAfterAppearingAndShowsTheListOrTheEmptyLook)
{
    ASSERT_TRUE(app.bootSignedIn());
    app.shop().on(ZJRequestShoppingCart, TestServer::Reply::json(cartReply({}, 0, 0)));
    // Left again before 0.3 s: nothing is sent.
    ASSERT_TRUE(tapCartTab());
    app.tick(5);
    tapAt(app, DPoint(80, 1136 - 49));
    app.settle(30);
    EXPECT_TRUE(app.requestsOf(ZJRequestShoppingCart).empty());

    const std::int64_t shown = app.nowMicros();
    ASSERT_TRUE(tapCartTab());
    ASSERT_TRUE(app.runUntil([this] { return !app.requestsOf(ZJRequestShoppingCart).empty() && !hubShown(); }));
    const LoggedRequest load = app.requestsOf(ZJRequestShoppingCart)[0];
    EXPECT_GE(load.atMicros - shown, 300000);
    EXPECT_LT(load.atMicros - shown, 500000);
    EXPECT_EQ(load.request.field("memberId"), "M1");
    EXPECT_EQ(load.request.field("token"), "T1");

    ZJShoppingCartViewController* screen = cart();
    EXPECT_TRUE(isVisibleInWindow(screen->getEmptyScrollView()));
    EXPECT_FALSE(screen->getNotLoginView()->isVisible());
    EXPECT_EQ(screen->getEmptyScrollView()->getFrame().origin.y, 88);
    EXPECT_FALSE(screen->getDeleteButton()->isVisible());
    app.expectScreen("cart_empty");

    // A cart with lines moves to the list on the next appearance.
    app.shop().on(ZJRequestShoppingCart, TestServer::Reply::json(threeLines()));
    tapAt(app, DPoint(80, 1136 - 49));
    app.settle(5);
    ASSERT_TRUE(tapCartTab());
    ASSERT_TRUE(app.runUntil([this] { return app.requestsOf(ZJRequestShoppingCart).size() == 2 && !hubShown(); }));
    ASSERT_TRUE(app.runUntil([screen] { return screen->getShopCartData().cartGoodsList.size() == 3; }));
    EXPECT_TRUE(isVisibleInWindow(screen->getTableView()));
    EXPECT_TRUE(isVisibleInWindow(screen->getBottomView()));
    EXPECT_TRUE(screen->getDeleteButton()->isVisible());
}

TEST_F(CartTab, RowsShowReasonsOfLinesThatCannotBeBoughtAndTheTotal)
{
    ASSERT_TRUE(app.bootSignedIn());
    // The demo cart: one line to buy, one with isValid 0, one with 2.
    ASSERT_TRUE(openCart(app.shop().demoReply(ZJRequestShoppingCart).body));
    ZJShoppingCartViewController* screen = cart();
    ASSERT_EQ(screen->getShopCartData().cartGoodsList.size(), 3u);
    app.settle(20);

    struct RowCase {
        unsigned int row;
        bool marked;
        const char* reason;  // null: none shown
    };
    const RowCase rows[] = {{0, true, nullptr}, {1, false, "(已下架)"}, {2, false, "(库存不足)"}};
    for (const RowCase& c : rows)
    {
        SCOPED_TRACE(c.row);
        CATableViewCell* cell = screen->getTableView()->cellForRowAtIndexPath(0, c.row);
        ASSERT_NE(cell, nullptr);
        CAButton* mark = dynamic_cast<CAButton*>(cell->getSubviewByTag(ZJGoodsInShopCartCell::kSelectTag));
        EXPECT_EQ(mark->getControlState(), c.marked ? CAControlStateSelected : CAControlStateNormal);
        CALabel* reason = dynamic_cast<CALabel*>(cell->getSubviewByTag(ZJGoodsInShopCartCell::kReasonTag));
        EXPECT_EQ(reason->isVisible(), c.reason != nullptr);
        if (c.reason != nullptr)
        {
            EXPECT_EQ(reason->getText(), c.reason);
        }
    }
    EXPECT_EQ(screen->getTotalLabel()->getText(), u8(L"合计:¥198.90"));
    EXPECT_FALSE(screen->isAllSelected());
    app.expectScreen("cart_list");

    // A tap on a row opens its goods.
    tapAt(app, DPoint(560, 128 + 30 + 60));
    ASSERT_TRUE(app.runUntil([this] { return app.topScreenAs<ZJGoodsDetailViewController>() != nullptr; }, 60));
    EXPECT_EQ(app.topScreenAs<ZJGoodsDetailViewController>()->getGoodsId(), "101");
}

TEST_F(CartTab, AFailedLoadKeepsTheLinesAndEndsThePull)
{
    ASSERT_TRUE(app.bootSignedIn());
    ASSERT_TRUE(openCart(threeLines()));
    ZJShoppingCartViewController* screen = cart();
    std::vector<FailedLoad> cases = ReplyFaults::failedLoads(threeLines());
    cases.push_back({"reset", TestServer::Reply::connectionReset(), "网络请求超时!"});
    cases.push_back({"refused", TestServer::Reply::json(refusal("n", "购物车繁忙")), "购物车繁忙"});
    for (const FailedLoad& c : cases)
    {
        SCOPED_TRACE(c.name);
        waitForNoToast(app);
        app.shop().on(ZJRequestShoppingCart, c.reply);
        const std::size_t before = app.requestsOf(ZJRequestShoppingCart).size();
        drag(app, {DPoint(320, 400), DPoint(320, 700)}, 20);
        ASSERT_TRUE(app.runUntil([&] { return app.requestsOf(ZJRequestShoppingCart).size() > before && !hubShown(); }));
        app.settle(5);
        EXPECT_FALSE(screen->getTableView()->getPullHeaderView()->isRefreshing());
        EXPECT_EQ(screen->getShopCartData().cartGoodsList.size(), 3u);
        EXPECT_TRUE(isVisibleInWindow(screen->getBottomView()));
        EXPECT_FALSE(screen->getFailedNote()->isVisible());
        if (c.toast != nullptr)
        {
            EXPECT_TRUE(waitForToast(app, c.toast));
        }
        else
        {
            EXPECT_EQ(toastText(), "");
        }
    }
}

// A pull asks once, and the list springs back to its top however the reply
// ends, also when it comes only once the list rests at its refreshing place.
TEST_F(CartTab, APullAsksOnceAndTheListSpringsBackWhenItsReplyComes)
{
    struct Case {
        const char* name;
        TestServer::Reply reply;
        const char* toast;  // "" for none
        ReplyMoment moment;
    };
    const TestServer::Reply failed = TestServer::Reply::text("boom", 500);
    const Case cases[] = {
        {"fails at once", failed, "网络请求超时!", ReplyMoment::AtOnce},
        {"fails once settled", failed, "网络请求超时!", ReplyMoment::AfterSettling},
        {"refused once settled", TestServer::Reply::json(refusal("n", "购物车繁忙")), "购物车繁忙",
         ReplyMoment::AfterSettling},
        {"succeeds once settled", TestServer::Reply::json(threeLines()), "", ReplyMoment::AfterSettling},
    };
    ASSERT_TRUE(app.bootSignedIn());
    ASSERT_TRUE(openCart(threeLines()));
    ZJShoppingCartViewController* screen = cart();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const PullRun run =
            pullAndAnswer(app, screen->getTableView(), PullEdge::Header, ZJRequestShoppingCart, c.reply, c.moment);
        EXPECT_TRUE(pulledOnce(run, c.moment, "memberId", "M1", c.toast));
        EXPECT_EQ(screen->getTableView()->getContentOffset().y, 0.0f);
        EXPECT_EQ(screen->getShopCartData().cartGoodsList.size(), 3u);
        EXPECT_FALSE(hubShown());
    }
}

// With no line to show, a failed load shows "加载失败，点击重试" over the
// empty list, never the empty cart: the first load, and a load after an
// empty cart was read. A pull and a tap on the note ask again.
TEST_F(CartTab, AFailedLoadWithoutLinesNeverSaysTheCartIsEmpty)
{
    ASSERT_TRUE(app.bootSignedIn());
    const std::string emptyCart = cartReply({}, 0, 0);
    bool first = true;
    for (const FailedLoad& failure : ReplyFaults::failedLoads(threeLines()))
    {
        SCOPED_TRACE(failure.name);
        ASSERT_TRUE(waitForNoToast(app));
        app.shop().on(ZJRequestShoppingCart, failure.reply);
        const std::size_t before = app.requestsOf(ZJRequestShoppingCart).size();
        if (!first)
        {
            // Away to the home tab and back: the load on the appearance.
            tapAt(app, DPoint(80, 1136 - 49));
            app.settle(5);
        }
        ASSERT_TRUE(tapCartTab());
        ZJShoppingCartViewController* screen = cart();
        ASSERT_TRUE(app.runUntil(
            [&] { return app.requestsOf(ZJRequestShoppingCart).size() == before + 1 && !hubShown(); }));
        app.settle(5);
        const auto expectFailedLook = [&] {
            EXPECT_TRUE(isVisibleInWindow(screen->getFailedNote()));
            EXPECT_EQ(screen->getFailedNote()->getTitleForState(CAControlStateNormal), u8(L"加载失败，点击重试"));
            EXPECT_FALSE(screen->getEmptyScrollView()->isVisible());
            CALabel* claim = findViewByLabelText(app.window(), u8(L"购物车还是空的"));
            EXPECT_TRUE(claim == nullptr || !isVisibleInWindow(claim));
            EXPECT_TRUE(isVisibleInWindow(screen->getTableView()));
            EXPECT_FALSE(screen->getBottomView()->isVisible());
            EXPECT_FALSE(screen->getDeleteButton()->isVisible());
            EXPECT_FALSE(hubShown());
        };
        expectFailedLook();
        if (failure.toast != nullptr)
        {
            EXPECT_TRUE(waitForToast(app, failure.toast));
        }
        else
        {
            EXPECT_EQ(toastText(), "");
        }
        if (first)
        {
            ASSERT_TRUE(waitForNoToast(app));
            app.expectScreen("cart_load_failed");
        }

        // A pull asks again.
        drag(app, {DPoint(320, 300), DPoint(320, 700)}, 20);
        ASSERT_TRUE(app.runUntil(
            [&] { return app.requestsOf(ZJRequestShoppingCart).size() == before + 2 && !hubShown(); }));
        app.settle(5);
        EXPECT_FALSE(screen->getTableView()->getPullHeaderView()->isRefreshing());
        expectFailedLook();

        // So does the note; now the cart is read, and it is empty.
        app.shop().on(ZJRequestShoppingCart, TestServer::Reply::json(emptyCart));
        tap(app, screen->getFailedNote());
        ASSERT_TRUE(app.runUntil(
            [&] { return app.requestsOf(ZJRequestShoppingCart).size() == before + 3 && !hubShown(); }));
        app.settle(5);
        EXPECT_TRUE(isVisibleInWindow(screen->getEmptyScrollView()));
        EXPECT_FALSE(screen->getFailedNote()->isVisible());
        EXPECT_FALSE(screen->getTableView()->isVisible());
        first = false;
    }
}

// -------------------------------------------------------------- marks

TEST_F(CartTab, MarksSendTheLinesThatCountAfterTheChange)
{
    ASSERT_TRUE(app.bootSignedIn());
    app.shop().on(ZJRequestChangeCheckProduct, TestServer::Reply::json(priceReply(40, 35)));
    ASSERT_TRUE(openCart(threeLines()));
    struct Step {
        unsigned int row;
        const char* sent;  // null: nothing sent
        std::vector<bool> marks;
        const char* total;
    };
    const Step steps[] = {
        {1, "1001-2,1003-3", {true, false, true}, "合计:¥35.00"},
        {1, "1001-2,1002-1,1003-3", {true, true, true}, "合计:¥35.00"},
        {2, "1001-2,1002-1", {true, true, false}, "合计:¥35.00"},
        {1, "1001-2", {true, false, false}, "合计:¥35.00"},
        {0, nullptr, {false, false, false}, "合计:¥0.00"},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.row);
        const std::size_t before = app.requestsOf(ZJRequestChangeCheckProduct).size();
        tapRow(s.row, ZJGoodsInShopCartCell::kSelectTag);
        ASSERT_TRUE(settleCart());
        app.settle(2);
        const std::vector<std::string> sent = fieldsOf(ZJRequestChangeCheckProduct, "productIdAndCount");
        if (s.sent != nullptr)
        {
            ASSERT_EQ(sent.size(), before + 1);
            EXPECT_EQ(sent.back(), s.sent);
        }
        else
        {
            EXPECT_EQ(sent.size(), before);
        }
        EXPECT_EQ(marks(), s.marks);
        EXPECT_EQ(cart()->getTotalLabel()->getText(), s.total);
        EXPECT_EQ(cart()->getSelectAllButton()->getControlState(),
                  cart()->isAllSelected() ? CAControlStateSelected : CAControlStateNormal);
    }
}

TEST_F(CartTab, SelectAllClearsLocallyAndMarksEveryLineAfterTheServerSaysYes)
{
    ASSERT_TRUE(app.bootSignedIn());
    app.shop().on(ZJRequestChangeCheckProduct, TestServer::Reply::json(priceReply(25, 20)));
    ASSERT_TRUE(openCart(withInvalid()));
    ZJShoppingCartViewController* screen = cart();
    EXPECT_EQ(marks(), (std::vector<bool>{true, false}));

    // Not every line is marked: select all asks for the valid ones.
    tap(app, screen->getSelectAllButton());
    ASSERT_TRUE(settleCart());
    ASSERT_EQ(fieldsOf(ZJRequestChangeCheckProduct, "productIdAndCount"), std::vector<std::string>{"1001-2"});
    EXPECT_EQ(marks(), (std::vector<bool>{true, true})) << "the invalid line is marked too";
    EXPECT_TRUE(screen->isAllSelected());
    EXPECT_EQ(screen->getSelectAllButton()->getControlState(), CAControlStateSelected);

    // Checkout refuses while the invalid line is marked.
    tap(app, findViewByLabelText(screen->getBottomView(), u8(L"去结算")));
    EXPECT_TRUE(waitForToast(app, u8(L"有失效商品被选!")));
    EXPECT_TRUE(app.requestsOf(ZJRequestCountShopCart).empty());

    // Every line marked: select all clears them without a request.
    tap(app, screen->getSelectAllButton());
    app.settle(3);
    EXPECT_EQ(app.requestsOf(ZJRequestChangeCheckProduct).size(), 1u);
    EXPECT_EQ(marks(), (std::vector<bool>{false, false}));
    EXPECT_EQ(screen->getTotalLabel()->getText(), u8(L"合计:¥0.00"));
    EXPECT_EQ(screen->getSelectAllButton()->getControlState(), CAControlStateNormal);
}

// A load sent while a change is out may be read by the shop before it takes
// the change: its lines never show, though the shop has dropped A meanwhile.
// The change's answer goes to its own line (B, found by goods and
// specification), then the cart asks again and the shop's lines show.
TEST_F(CartTab, ALoadSentWhileAChangeIsOutNeverShowsAndTheChangeGoesToItsLine)
{
    ASSERT_TRUE(app.bootSignedIn());
    ASSERT_TRUE(openCart(threeLines()));
    ZJShoppingCartViewController* screen = cart();
    app.shop().on(ZJRequestChangeCheckProduct, TestServer::Reply::json(priceReply(40, 35)).hold());
    tapRow(1, ZJGoodsInShopCartCell::kSelectTag);
    ASSERT_TRUE(app.waitForHeld(1));
    const std::string withoutA =
        cartReply({line(1002, "B", 20, 1, 50), line(1003, "C", 30, 3, 50)}, 50, 50);
    app.shop().on(ZJRequestShoppingCart, TestServer::Reply::json(withoutA));
    const std::size_t loads = app.requestsOf(ZJRequestShoppingCart).size();
    screen->loadCart(0);
    // The load answered; only the mark is out.
    ASSERT_TRUE(app.runUntil([&] {
        CommonHttpManager* manager = CommonHttpManager::peekInstance();
        return app.requestsOf(ZJRequestShoppingCart).size() == loads + 1 && manager->getDataInFlight().size() == 1 &&
               manager->getDataWaiting().empty();
    }));
    app.settle(5);
    EXPECT_EQ(screen->getShopCartData().cartGoodsList.size(), 3u);
    EXPECT_TRUE(hubShown());

    // The mark's answer unmarks B; the load asked again is held, to see it.
    app.shop().on(ZJRequestShoppingCart, TestServer::Reply::json(withoutA).hold());
    app.shop().releaseHeld();
    ASSERT_TRUE(app.waitForHeld(1));
    app.settle(2);
    EXPECT_EQ(app.requestsOf(ZJRequestShoppingCart).size(), loads + 2);
    EXPECT_EQ(marks(), (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(hubShown());
    app.shop().releaseHeld();
    ASSERT_TRUE(app.runUntil([&] { return app.requestsIdle() && !hubShown(); }));
    ASSERT_EQ(screen->getShopCartData().cartGoodsList.size(), 2u);
    EXPECT_EQ(screen->getShopCartData().cartGoodsList[0].productId, 1002);
}

// ------------------------------------------------- a change on its way

namespace {

// The shop's side of a cart: the lines it holds, in order, and what each
// request does to them when it arrives (the shop reads and takes a request
// on arrival, however long its answer is held back). A load reads the lines
// as they are then; a quantity list sets the counts it names; a deletion
// removes its lines and emptying all of them; checkout makes the order form
// of the lines it names. A request that names a line the shop does not hold
// is noted as a stray. The replies of a kind are held back while hold(kind)
// is set, and the next one can be made a fault instead (the shop taking the
// request or not). The routes share its state, so they may outlive it.
class CartShop
{
public:
    explicit CartShop(DemoShop& shop)
        : m_shop(shop)
        , m_state(std::make_shared<State>())
    {
        std::shared_ptr<State> state = m_state;
        // A goods page's addition: to the line of its product, or a new line.
        // While additions are deferred the shop holds each one and takes it
        // only when takeDeferredAdditions says so: after it has read a load
        // that arrived later, say.
        shop.on(ZJRequestAddShoppingCart, [state](const TestServer::Request& request) {
            std::lock_guard<std::mutex> lock(state->mutex);
            const Addition addition{std::atoi(request.field("goodsId").c_str()),
                                    std::atoi(request.field("productId").c_str()),
                                    std::atoi(request.field("pcount").c_str())};
            TestServer::Reply reply = TestServer::Reply::json(refusal("y", ""));
            if (state->deferAdditions)
            {
                state->deferred.push_back(addition);
                return reply.hold();
            }
            state->add(addition);
            return reply;
        });
        shop.on(ZJRequestShoppingCart, [state](const TestServer::Request&) {
            std::lock_guard<std::mutex> lock(state->mutex);
            return state->answer(ZJRequestShoppingCart, TestServer::Reply::json(cartReply(state->lines, 30, 30)));
        });
        shop.on(ZJRequestChangeCheckProduct, [state](const TestServer::Request& request) {
            std::lock_guard<std::mutex> lock(state->mutex);
            if (state->takes(ZJRequestChangeCheckProduct))
            {
                for (const std::pair<int, int>& entry : entries(request.field("productIdAndCount")))
                {
                    if (Line* held = state->find(entry.first, request))
                    {
                        held->count = entry.second;
                    }
                }
            }
            return state->answer(ZJRequestChangeCheckProduct, TestServer::Reply::json(priceReply(30, 30)));
        });
        shop.on(ZJRequestDeleteShopCart, [state](const TestServer::Request& request) {
            std::lock_guard<std::mutex> lock(state->mutex);
            if (state->takes(ZJRequestDeleteShopCart))
            {
                std::stringstream in(request.field("productIds"));
                std::string id;
                while (std::getline(in, id, ','))
                {
                    if (Line* held = state->find(std::atoi(id.c_str()), request))
                    {
                        state->lines.erase(state->lines.begin() + (held - state->lines.data()));
                    }
                }
            }
            return state->answer(ZJRequestDeleteShopCart, TestServer::Reply::json(refusal("y", "")));
        });
        shop.on(ZJRequestEmptyMyCart, [state](const TestServer::Request&) {
            std::lock_guard<std::mutex> lock(state->mutex);
            if (state->takes(ZJRequestEmptyMyCart))
            {
                state->lines.clear();
            }
            return state->answer(ZJRequestEmptyMyCart, TestServer::Reply::json(refusal("y", "")));
        });
        shop.on(ZJRequestCountShopCart, [state](const TestServer::Request& request) {
            std::lock_guard<std::mutex> lock(state->mutex);
            FillOrder order;
            for (const std::pair<int, int>& entry : entries(request.field("productIdAndCount")))
            {
                if (Line* held = state->find(entry.first, request))
                {
                    order.lines.push_back(*held);
                    order.lines.back().count = entry.second;
                }
            }
            return state->answer(ZJRequestCountShopCart, TestServer::Reply::json(fillOrderReply(order)));
        });
    }

    void reset(const std::vector<Line>& lines)
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->lines = lines;
        m_state->strays.clear();
    }
    void deferAdditions(bool defer)
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->deferAdditions = defer;
    }
    // The additions held are taken, then answered.
    void takeDeferredAdditions()
    {
        {
            std::lock_guard<std::mutex> lock(m_state->mutex);
            for (const Addition& addition : m_state->deferred)
            {
                m_state->add(addition);
            }
            m_state->deferred.clear();
        }
        m_shop.releaseHeld(DemoShop::pathOf(ZJRequestAddShoppingCart));
    }
    void hold(ZJRequestType kind, bool held)
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->held[kind] = held;
    }
    // The next reply of kind is fault; the shop takes the request or not.
    void failNext(ZJRequestType kind, const TestServer::Reply& fault, bool taken)
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->faults[kind] = Fault{fault, taken};
    }
    int count(int productId)
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        for (const Line& held : m_state->lines)
        {
            if (held.productId == productId)
            {
                return held.count;
            }
        }
        return -1;
    }
    // Product id and count of each line held, in order.
    std::vector<std::pair<int, int>> lines()
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        std::vector<std::pair<int, int>> result;
        for (const Line& held : m_state->lines)
        {
            result.push_back({held.productId, held.count});
        }
        return result;
    }
    // "<path> <productId>" of each request that named a line not held.
    std::vector<std::string> strays()
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        return m_state->strays;
    }

    // "1001-3,1002-5" as product id and count pairs.
    static std::vector<std::pair<int, int>> entries(const std::string& list)
    {
        std::vector<std::pair<int, int>> result;
        std::stringstream in(list);
        std::string entry;
        while (std::getline(in, entry, ','))
        {
            const std::size_t dash = entry.find('-');
            if (dash != std::string::npos)
            {
                result.push_back({std::atoi(entry.substr(0, dash).c_str()), std::atoi(entry.c_str() + dash + 1)});
            }
        }
        return result;
    }

private:
    struct Fault
    {
        TestServer::Reply reply;
        bool taken = true;
    };
    struct Addition
    {
        int goodsId;
        int productId;
        int count;
    };
    struct State
    {
        std::mutex mutex;
        bool deferAdditions = false;
        std::vector<Addition> deferred;
        void add(const Addition& addition)
        {
            for (Line& held : lines)
            {
                if (held.productId == addition.productId)
                {
                    held.count += addition.count;
                    return;
                }
            }
            Line added = line(addition.productId, "N", 10, addition.count, 50);
            added.goodsId = addition.goodsId;
            lines.push_back(added);
        }
        std::vector<Line> lines;
        std::vector<std::string> strays;
        std::map<ZJRequestType, bool> held;
        std::map<ZJRequestType, Fault> faults;

        Line* find(int productId, const TestServer::Request& request)
        {
            for (Line& held : lines)
            {
                if (held.productId == productId)
                {
                    return &held;
                }
            }
            strays.push_back(request.path + " " + std::to_string(productId));
            return nullptr;
        }
        bool takes(ZJRequestType kind)
        {
            std::map<ZJRequestType, Fault>::const_iterator fault = faults.find(kind);
            return fault == faults.end() || fault->second.taken;
        }
        // The reply of kind: good, or the fault set for it (used once).
        TestServer::Reply answer(ZJRequestType kind, TestServer::Reply good)
        {
            std::map<ZJRequestType, Fault>::iterator fault = faults.find(kind);
            if (fault != faults.end())
            {
                good = fault->second.reply;
                faults.erase(fault);
            }
            return held[kind] ? good.hold() : good;
        }
    };
    DemoShop& m_shop;
    std::shared_ptr<State> m_state;
};

// A (1001) and B (1002) with these counts.
std::vector<Line> linesAB(int a, int b)
{
    return {line(1001, "A", 10, a, 50), line(1002, "B", 20, b, 50)};
}

} // namespace

// A shopper on a slow network changes A, looks at another tab, comes back
// and at once touches B. The tab shows the hub again while A's change is
// out (or, when its answer came while the tab was away, until the load has
// read what the shop made of it), so B waits: no request carries A's old
// count, A's answer goes to A, and B takes the shopper's next touch.
TEST_F(CartTab, AChangeOutWhenTheTabComesBackGoesToItsLineAndTheNextOneWaitsForIt)
{
    struct Case {
        const char* name;
        int tag;                 // what the shopper touches on B
        bool answeredWhileAway;  // A's answer comes while the home tab shows
        const char* sentForB;
        int countOfB;
        bool markOfB;
    };
    const Case cases[] = {
        {"plus on B", ZJGoodsInShopCartCell::kPlusTag, false, "1001-3,1002-6", 6, true},
        {"B unmarked", ZJGoodsInShopCartCell::kSelectTag, false, "1001-3", 5, false},
        {"plus on B, A answered while away", ZJGoodsInShopCartCell::kPlusTag, true, "1001-3,1002-6", 6, true},
    };
    ASSERT_TRUE(app.bootSignedIn());
    CartShop shop(app.shop());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        shop.reset(linesAB(2, 5));
        tapAt(app, DPoint(80, 1136 - 49));
        app.settle(5);
        std::size_t loads = app.requestsOf(ZJRequestShoppingCart).size();
        ASSERT_TRUE(tapCartTab());
        ASSERT_TRUE(app.runUntil(
            [&] { return app.requestsOf(ZJRequestShoppingCart).size() > loads && app.requestsIdle() && !hubShown(); }));
        app.settle(10);
        ASSERT_EQ(cart()->getShopCartData().cartGoodsList.size(), 2u);
        const std::size_t before = app.requestsOf(ZJRequestChangeCheckProduct).size();

        // Plus on A; its answer is held back.
        shop.hold(ZJRequestChangeCheckProduct, true);
        tapRow(0, ZJGoodsInShopCartCell::kPlusTag);
        ASSERT_TRUE(app.waitForHeld(1));
        shop.hold(ZJRequestChangeCheckProduct, false);
        EXPECT_EQ(shop.count(1001), 3);

        // The home tab and back; then B at once, before the tab's load.
        tapAt(app, DPoint(80, 1136 - 49));
        app.settle(5);
        if (c.answeredWhileAway)
        {
            app.shop().releaseHeld();
            ASSERT_TRUE(app.runUntil([&] { return app.shop().heldCount() == 0 && app.requestsIdle(); }));
            app.settle(5);
        }
        loads = app.requestsOf(ZJRequestShoppingCart).size();
        ASSERT_TRUE(tapCartTab());
        EXPECT_TRUE(hubShown());
        tapRow(1, c.tag);
        app.shop().releaseHeld();
        ASSERT_TRUE(app.runUntil([&] {
            return app.requestsOf(ZJRequestShoppingCart).size() > loads && app.shop().heldCount() == 0 &&
                   app.requestsIdle() && !hubShown();
        }));
        app.settle(5);
        ASSERT_EQ(cart()->getShopCartData().cartGoodsList.size(), 2u);
        EXPECT_EQ(cart()->getShopCartData().cartGoodsList[0].productNum, 3);

        // The shopper touches B again, now that the hub is down.
        const std::size_t sent = app.requestsOf(ZJRequestChangeCheckProduct).size();
        tapRow(1, c.tag);
        ASSERT_TRUE(app.runUntil([&] {
            return app.requestsOf(ZJRequestChangeCheckProduct).size() > sent && app.requestsIdle() && !hubShown();
        }));
        app.settle(5);

        const std::vector<std::string> all = fieldsOf(ZJRequestChangeCheckProduct, "productIdAndCount");
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()),
                  (std::vector<std::string>{"1001-3,1002-5", c.sentForB}));
        const std::vector<ZJProductInShopCartData>& lines = cart()->getShopCartData().cartGoodsList;
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].productNum, 3);
        EXPECT_EQ(lines[1].productNum, c.countOfB);
        EXPECT_EQ(marks(), (std::vector<bool>{true, c.markOfB}));
        EXPECT_EQ(rowButton(0, ZJGoodsInShopCartCell::kCountTag)->getTitleForState(CAControlStateNormal), "3");
        EXPECT_EQ(shop.count(1001), 3);
        EXPECT_EQ(shop.count(1002), c.countOfB);
    }
}

// ------------------------------------------ a load read before a change

namespace {

// What the shopper does against a slow shop.
enum class Sequence
{
    // A's quantity dialog is open when the tab's load goes out (the tab
    // shown again) and the shop reads it; "确定" with 3 is answered first,
    // then the load; then plus on B.
    DialogConfirmedWhileTheLoadIsOut,
    // A and C marked, B not; a pull goes out and the shop reads it; "删除"
    // and "确定" are answered first, then the pull; then "去结算".
    DeleteConfirmedWhileAPullIsOut,
    // As the dialog's, with the count's answer held too; the home tab and
    // back while both are out, then both answered; then plus on B.
    TabShownAgainWhileAChangeAndItsLoadAreOut,
    // The same, with both answered while the home tab shows.
    BothAnsweredWhileTheTabWasAway,
};

struct LoadRaceRow
{
    const char* name;
    Sequence sequence;
    std::vector<Line> start;
    // Product id and count of each line the shop holds at the end.
    std::vector<std::pair<int, int>> held;
};

void PrintTo(const LoadRaceRow& row, std::ostream* out)
{
    *out << row.name;
}

} // namespace

// A load the shop read before a change and answered after it never undoes
// that change. Once every reply is in, the cart shows what the shop holds,
// the shop holds what the shopper chose (a later request carried no count
// or line of the older load), and no request named a line the shop no
// longer holds.
class CartLoadRace : public CartScreenTest, public ::testing::WithParamInterface<LoadRaceRow>
{
protected:
    void leaveTab()
    {
        tapAt(app, DPoint(80, 1136 - 49));
        app.settle(5);
    }

    // The tab shown again, A's quantity dialog opened at once; the tab's
    // load goes out 0.3 s after the appearance, and the shop reads it and
    // holds its answer.
    void openDialogAsTheLoadGoesOut(CartShop& shop)
    {
        shop.hold(ZJRequestShoppingCart, true);
        leaveTab();
        ASSERT_TRUE(tapCartTab());
        tapRow(0, ZJGoodsInShopCartCell::kCountTag);
        ASSERT_NE(cart()->getCountDialog(), nullptr);
        ASSERT_TRUE(app.waitForHeld(1));
        shop.hold(ZJRequestShoppingCart, false);
    }

    void confirmCount(const std::string& typed)
    {
        ZJChangeGoodsCountView* dialog = cart()->getCountDialog();
        ASSERT_NE(dialog, nullptr);
        app.settle(3);
        tap(app, dialog->getCountField());
        app.typeText(typed);
        ASSERT_EQ(dialog->getCountField()->getText(), typed);
        tap(app, dialog->getBox()->getSubviewByTag(ZJChangeGoodsCountView::kConfirmTag));
    }

    void run(Sequence sequence, CartShop& shop)
    {
        switch (sequence)
        {
        case Sequence::DialogConfirmedWhileTheLoadIsOut:
            openDialogAsTheLoadGoesOut(shop);
            ASSERT_NO_FATAL_FAILURE(confirmCount("3"));
            ASSERT_TRUE(app.runUntil(
                [&] { return shop.count(1001) == 3 && cart()->getShopCartData().cartGoodsList[0].productNum == 3; }));
            // The hub stays up for the load.
            app.settle(5);
            EXPECT_TRUE(hubShown());
            app.shop().releaseHeld();
            ASSERT_TRUE(settled());
            tapRow(1, ZJGoodsInShopCartCell::kPlusTag);
            break;
        case Sequence::DeleteConfirmedWhileAPullIsOut:
            tapRow(1, ZJGoodsInShopCartCell::kSelectTag);
            ASSERT_TRUE(settled());
            ASSERT_EQ(marks(), (std::vector<bool>{true, false, true}));
            shop.hold(ZJRequestShoppingCart, true);
            drag(app, {DPoint(320, 400), DPoint(320, 700)}, 20);
            ASSERT_TRUE(app.waitForHeld(1));
            shop.hold(ZJRequestShoppingCart, false);
            // "删除" sits on the top bar, above the hub.
            tap(app, cart()->getDeleteButton());
            ASSERT_TRUE(pressAlertButton(u8(L"确定")));
            ASSERT_TRUE(app.runUntil(
                [&] { return shop.lines().size() == 1 && cart()->getShopCartData().cartGoodsList.size() == 1; }));
            app.shop().releaseHeld();
            ASSERT_TRUE(settled());
            tap(app, findViewByLabelText(cart()->getBottomView(), u8(L"去结算")));
            ASSERT_TRUE(app.runUntil([this] { return app.topScreenAs<ZJFillOrderViewController>() != nullptr; }, 120));
            break;
        case Sequence::TabShownAgainWhileAChangeAndItsLoadAreOut:
        case Sequence::BothAnsweredWhileTheTabWasAway:
        {
            const bool away = sequence == Sequence::BothAnsweredWhileTheTabWasAway;
            openDialogAsTheLoadGoesOut(shop);
            shop.hold(ZJRequestChangeCheckProduct, true);
            ASSERT_NO_FATAL_FAILURE(confirmCount("3"));
            ASSERT_TRUE(app.waitForHeld(2));
            shop.hold(ZJRequestChangeCheckProduct, false);
            leaveTab();
            if (away)
            {
                app.shop().releaseHeld();
                ASSERT_TRUE(app.runUntil([this] { return app.shop().heldCount() == 0 && app.requestsIdle(); }));
                app.settle(5);
            }
            ASSERT_TRUE(tapCartTab());
            EXPECT_TRUE(hubShown());
            app.shop().releaseHeld();
            ASSERT_TRUE(settled());
            tapRow(1, ZJGoodsInShopCartCell::kPlusTag);
            break;
        }
        }
    }
};

TEST_P(CartLoadRace, NoLoadReadBeforeAChangeUndoesIt)
{
    const LoadRaceRow& row = GetParam();
    ASSERT_TRUE(app.bootSignedIn());
    CartShop shop(app.shop());
    shop.reset(row.start);
    ASSERT_TRUE(tapCartTab());
    ASSERT_TRUE(app.runUntil([this] { return !app.requestsOf(ZJRequestShoppingCart).empty(); }));
    ASSERT_TRUE(settled());
    app.settle(10);
    ASSERT_EQ(cart()->getShopCartData().cartGoodsList.size(), row.start.size());

    run(row.sequence, shop);
    if (HasFatalFailure())
    {
        return;
    }
    ASSERT_TRUE(settled());
    std::vector<std::pair<int, int>> shown;
    for (const ZJProductInShopCartData& held : cart()->getShopCartData().cartGoodsList)
    {
        shown.push_back({held.productId, held.productNum});
    }
    EXPECT_EQ(shown, shop.lines());
    EXPECT_EQ(shop.lines(), row.held);
    EXPECT_EQ(shop.strays(), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, CartLoadRace,
    ::testing::Values(
        LoadRaceRow{"the quantity dialog", Sequence::DialogConfirmedWhileTheLoadIsOut, linesAB(2, 5),
                    {{1001, 3}, {1002, 6}}},
        LoadRaceRow{"delete",
                    Sequence::DeleteConfirmedWhileAPullIsOut,
                    {line(1001, "A", 10, 2, 50), line(1002, "B", 20, 1, 50), line(1003, "C", 30, 3, 50)},
                    {{1002, 1}}},
        LoadRaceRow{"the tab shown again while a change and its load are out",
                    Sequence::TabShownAgainWhileAChangeAndItsLoadAreOut, linesAB(2, 5), {{1001, 3}, {1002, 6}}},
        LoadRaceRow{"both answered while the tab was away", Sequence::BothAnsweredWhileTheTabWasAway, linesAB(2, 5),
                    {{1001, 3}, {1002, 6}}}),
    [](const ::testing::TestParamInfo<LoadRaceRow>& info) {
        std::string name;
        for (const char* c = info.param.name; *c != '\0'; ++c)
        {
            name += (std::isalnum(static_cast<unsigned char>(*c)) != 0) ? *c : '_';
        }
        return name;
    });

// ------------------------------------- a goods page's addition meanwhile

namespace {

struct AdditionRow
{
    const char* name;
    // The tab's load went before the goods page's addition (the tab shown
    // again, then a line tapped); otherwise the tab shows again, and loads,
    // while the addition is out (back from the goods page).
    bool loadFirst;
    // Which answer the shop lets go first.
    bool loadAnsweredFirst;
    // The addition is a search result's cart button instead of the goods
    // page's "加入购物车".
    bool fromSearch = false;
};

void PrintTo(const AdditionRow& row, std::ostream* out)
{
    *out << row.name;
}

} // namespace

// "加入购物车" on a goods page (or a search result's cart button) and the
// cart tab's load, both out: the shop reads the load before it takes the
// addition. Whichever answer comes first, the cart never shows the lines of
// that load: once every reply is in (the addition's reaches no screen: its
// screen has gone), the tab shows what the shop holds, the added line with
// it.
class CartAdditionRace : public CartScreenTest, public ::testing::WithParamInterface<AdditionRow>
{
protected:
    // A goods page over the tabs, its goods in.
    ZJGoodsDetailViewController* openGoodsPage()
    {
        ZJGoodsDetailViewController* page = new ZJGoodsDetailViewController();
        page->setGoodsId("1001");
        const bool shown = app.push(page);
        page->release();
        if (!shown || !app.runUntil([page] { return page->isPageLoaded() && !page->getProgressHub()->isVisible(); }))
        {
            return nullptr;
        }
        app.settle(5);
        return page;
    }

    // A search screen over the tabs, its results in.
    ZJSearchViewController* openSearchResults()
    {
        ZJSearchViewController* search = new ZJSearchViewController();
        search->setSearchWord("湿巾");
        const bool shown = app.push(search);
        search->release();
        if (!shown || !app.runUntil([search] {
                return !search->getSearchResult().data.empty() && search->getResultTable() != nullptr &&
                       search->getResultTable()->cellForRowAtIndexPath(0, 0) != nullptr;
            }))
        {
            return nullptr;
        }
        app.settle(5);
        return search;
    }

    // The addition asked: the goods page's button or the first result's.
    bool askAddition(bool fromSearch)
    {
        if (fromSearch)
        {
            ZJSearchViewController* search = openSearchResults();
            ZJGoodsListCell* cell = search != nullptr
                                        ? dynamic_cast<ZJGoodsListCell*>(
                                              search->getResultTable()->cellForRowAtIndexPath(0, 0))
                                        : nullptr;
            if (cell == nullptr)
            {
                return false;
            }
            tap(app, cell->getLeftActionButton());
            return true;
        }
        ZJGoodsDetailViewController* page = openGoodsPage();
        if (page == nullptr)
        {
            return false;
        }
        tap(app, page->getAddToCartButton());
        return true;
    }
};

TEST_P(CartAdditionRace, TheCartShowsTheAdditionWhateverOrderTheAnswersCome)
{
    const AdditionRow& row = GetParam();
    ASSERT_TRUE(app.bootSignedIn());
    CartShop shop(app.shop());
    shop.reset(linesAB(2, 5));
    ASSERT_TRUE(tapCartTab());
    ASSERT_TRUE(app.runUntil([this] { return !app.requestsOf(ZJRequestShoppingCart).empty(); }));
    ASSERT_TRUE(settled());
    app.settle(10);
    ASSERT_EQ(cart()->getShopCartData().cartGoodsList.size(), 2u);
    shop.deferAdditions(true);

    if (row.loadFirst)
    {
        // The tab shown again: its load goes, the shop reads it.
        shop.hold(ZJRequestShoppingCart, true);
        tapAt(app, DPoint(80, 1136 - 49));
        app.settle(5);
        ASSERT_TRUE(tapCartTab());
        ASSERT_TRUE(app.waitForHeld(1));
    }
    ASSERT_TRUE(askAddition(row.fromSearch));
    ASSERT_TRUE(app.waitForHeld(row.loadFirst ? 2 : 1));
    const std::size_t loads = app.requestsOf(ZJRequestShoppingCart).size();
    shop.hold(ZJRequestShoppingCart, true);
    // Back to the tab while the addition is out.
    app.pressBack();
    ASSERT_TRUE(app.runUntil([this] { return isVisibleInWindow(cart()->getView()); }));
    if (!row.loadFirst)
    {
        ASSERT_TRUE(app.runUntil([&] { return app.requestsOf(ZJRequestShoppingCart).size() > loads; }));
        ASSERT_TRUE(app.waitForHeld(2));
        EXPECT_TRUE(app.cameBefore(ZJRequestAddShoppingCart, ZJRequestShoppingCart));
    }
    shop.hold(ZJRequestShoppingCart, false);
    EXPECT_TRUE(hubShown());

    for (int turn = 0; turn < 2; ++turn)
    {
        if ((turn == 0) == row.loadAnsweredFirst)
        {
            app.shop().releaseHeld(DemoShop::pathOf(ZJRequestShoppingCart));
        }
        else
        {
            shop.takeDeferredAdditions();
        }
        ASSERT_TRUE(app.runUntil([&] { return app.requestsIdle() || app.shop().heldCount() > 0; }));
        app.settle(5);
    }
    ASSERT_TRUE(settled());
    app.settle(5);
    std::vector<std::pair<int, int>> shown;
    for (const ZJProductInShopCartData& held : cart()->getShopCartData().cartGoodsList)
    {
        shown.push_back({held.productId, held.productNum});
    }
    ASSERT_EQ(shop.lines().size(), 3u);
    EXPECT_EQ(shown, shop.lines());
}

INSTANTIATE_TEST_SUITE_P(
    Orders, CartAdditionRace,
    ::testing::Values(AdditionRow{"the load read first and answered first", true, true},
                      AdditionRow{"the load read first and answered last", true, false},
                      AdditionRow{"the load sent while the addition is out, answered first", false, true},
                      AdditionRow{"the load sent while the addition is out, answered last", false, false},
                      AdditionRow{"a search result's, the load sent while it is out, answered first", false, true,
                                  true},
                      AdditionRow{"a search result's, the load read first and answered last", true, false, true}),
    [](const ::testing::TestParamInfo<AdditionRow>& info) {
        std::string name;
        for (const char* c = info.param.name; *c != '\0'; ++c)
        {
            name += (std::isalnum(static_cast<unsigned char>(*c)) != 0) ? *c : '_';
        }
        return name;
    });

// --------------------------------------------- a change while a load is due

// A reload of the cart that fails leaves the lines unsure. The change the
// shopper asks next is made once the cart has been read again, on the lines
// that load brings (the shop changed them meanwhile, from another device),
// when the line it names is still there; otherwise, or when that load fails
// too, the shopper is told it was not made. Never a silent reload.
TEST_F(CartTab, AChangeAskedWhileTheLinesAreUnsureIsMadeOnTheLinesReadOrTheShopperTold)
{
    enum Touch
    {
        PlusA,
        PlusB,
        UnmarkB,
        Checkout,
        DeleteMarked,
    };
    struct Case
    {
        const char* name;
        Touch touch;
        // What the shop holds when the cart is read again.
        std::vector<Line> meanwhile;
        bool loadFails;
        bool sends;                 // a change goes: sent, with its field's value
        ZJRequestType sent;
        const char* field;
        const char* value;
        const char* toast;          // null: none
    };
    // Checkout last: the form it opens stays.
    const std::vector<Case> cases = {
        {"plus on A goes on A's count read", PlusA, linesAB(4, 5), false, true, ZJRequestChangeCheckProduct,
         "productIdAndCount", "1001-5,1002-5", nullptr},
        {"unmarking B sends what counts on the lines read", UnmarkB, linesAB(3, 5), false, true,
         ZJRequestChangeCheckProduct, "productIdAndCount", "1001-3", nullptr},
        {"deleting B, which the lines read still hold", DeleteMarked, linesAB(2, 7), false, true,
         ZJRequestDeleteShopCart, "productIds", "1002", nullptr},
        {"plus on B, gone from the lines read", PlusB, {line(1001, "A", 10, 2, 50)}, false, false,
         ZJRequestChangeCheckProduct, "", "", "商品已不在购物车中"},
        {"plus on A, and the load fails again", PlusA, linesAB(2, 5), true, false, ZJRequestChangeCheckProduct, "",
         "", ZJLoadFreshness::kNotMadeText},
        {"checkout of the marked lines with their counts read", Checkout, linesAB(3, 6), false, true,
         ZJRequestCountShopCart, "productIdAndCount", "1001-3,1002-6", nullptr},
    };
    ASSERT_TRUE(app.bootSignedIn());
    CartShop shop(app.shop());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(waitForNoToast(app));
        shop.reset(linesAB(2, 5));
        ASSERT_TRUE(readCartAfresh());
        app.settle(5);
        ASSERT_EQ(cart()->getShopCartData().cartGoodsList.size(), 2u);
        if (c.touch == DeleteMarked)
        {
            // Only B marked.
            tapRow(0, ZJGoodsInShopCartCell::kSelectTag);
            ASSERT_TRUE(app.runUntil([this] { return app.requestsIdle() && !hubShown(); }));
            app.settle(5);
        }
        // A pull that fails: the lines shown stay, unsure.
        shop.failNext(ZJRequestShoppingCart, TestServer::Reply::text("boom", 500), true);
        cart()->loadCart(0);
        ASSERT_TRUE(app.runUntil([this] { return app.requestsIdle() && !hubShown(); }));
        ASSERT_TRUE(waitForToast(app, "网络请求超时!"));
        ASSERT_TRUE(waitForNoToast(app));
        ASSERT_EQ(cart()->getShopCartData().cartGoodsList.size(), 2u);

        shop.reset(c.meanwhile);
        if (c.loadFails)
        {
            shop.failNext(ZJRequestShoppingCart, TestServer::Reply::text("boom", 500), true);
        }
        const std::size_t loads = app.requestsOf(ZJRequestShoppingCart).size();
        const std::size_t sent = app.requestsOf(c.sent).size();
        switch (c.touch)
        {
        case PlusA:
            tapRow(0, ZJGoodsInShopCartCell::kPlusTag);
            break;
        case PlusB:
            tapRow(1, ZJGoodsInShopCartCell::kPlusTag);
            break;
        case UnmarkB:
            tapRow(1, ZJGoodsInShopCartCell::kSelectTag);
            break;
        case Checkout:
            tap(app, findViewByLabelText(cart()->getBottomView(), u8(L"去结算")));
            break;
        case DeleteMarked:
            tap(app, cart()->getDeleteButton());
            ASSERT_TRUE(pressAlertButton(u8(L"确定")));
            break;
        }
        ASSERT_TRUE(app.runUntil([this] { return app.requestsIdle() && !hubShown(); }));
        app.settle(2);
        // The cart was read again first.
        ASSERT_EQ(app.requestsOf(ZJRequestShoppingCart).size(), loads + 1);
        ASSERT_EQ(app.requestsOf(c.sent).size(), sent + (c.sends ? 1 : 0));
        if (c.sends)
        {
            const LoggedRequest change = app.requestsOf(c.sent).back();
            EXPECT_EQ(change.request.field(c.field), c.value);
            EXPECT_TRUE(app.cameBefore(ZJRequestShoppingCart, c.sent));
        }
        EXPECT_EQ(shop.strays(), std::vector<std::string>());
        if (c.toast != nullptr)
        {
            EXPECT_TRUE(waitForToast(app, c.toast));
        }
    }
}

// A change whose answer cannot be read (its transfer failed, or the body
// says nothing the cart can read) may have been taken by the shop: the cart
// reads its lines again at once, and while it has not read them a touch
// waits for them and goes on the count they bring. A refusal is an answer:
// nothing loads, and the next touch is taken.
TEST_F(CartTab, AChangeWhoseAnswerNeverCameLoadsTheCartBeforeTheNextChange)
{
    struct Case
    {
        std::string name;
        TestServer::Reply reply;
        const char* toast;  // null: none
        bool taken;         // the shop took the change
        bool loadFails;     // the load after it fails too
        bool loads;         // a load follows the answer
        int shown;          // A's count once every reply is in
        const char* next;   // what plus on A sends next
    };
    std::vector<Case> cases;
    for (const FailedLoad& f : ReplyFaults::failedLoads(priceReply(30, 30)))
    {
        cases.push_back({f.name, f.reply, f.toast, true, false, true, 3, "1001-4,1002-5"});
    }
    cases.push_back(
        {"reset", TestServer::Reply::connectionReset(), "网络请求超时!", true, false, true, 3, "1001-4,1002-5"});
    // Plus on A then waits for the cart, and goes on the count it brings.
    cases.push_back({"server error, and the load after it fails", TestServer::Reply::text("boom", 500),
                     "网络请求超时!", true, true, true, 2, "1001-4,1002-5"});
    cases.push_back({"refused", TestServer::Reply::json(refusal("n", "库存变化")), "库存变化", false, false, false, 2,
                     "1001-3,1002-5"});

    ASSERT_TRUE(app.bootSignedIn());
    CartShop shop(app.shop());
    const auto shownA = [this] { return cart()->getShopCartData().cartGoodsList[0].productNum; };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(waitForNoToast(app));
        shop.reset(linesAB(2, 5));
        ASSERT_TRUE(readCartAfresh());
        app.settle(5);
        ASSERT_EQ(shownA(), 2);
        const std::size_t loads = app.requestsOf(ZJRequestShoppingCart).size();
        const std::size_t changes = app.requestsOf(ZJRequestChangeCheckProduct).size();

        shop.failNext(ZJRequestChangeCheckProduct, c.reply, c.taken);
        if (c.loadFails)
        {
            shop.failNext(ZJRequestShoppingCart, TestServer::Reply::text("boom", 500), true);
        }
        tapRow(0, ZJGoodsInShopCartCell::kPlusTag);
        ASSERT_TRUE(settled());
        app.settle(2);
        if (c.toast != nullptr)
        {
            EXPECT_TRUE(waitForToast(app, c.toast));
        }
        EXPECT_EQ(app.requestsOf(ZJRequestChangeCheckProduct).size(), changes + 1);
        EXPECT_EQ(app.requestsOf(ZJRequestShoppingCart).size(), loads + (c.loads ? 1 : 0));
        EXPECT_EQ(shownA(), c.shown);

        tapRow(0, ZJGoodsInShopCartCell::kPlusTag);
        ASSERT_TRUE(settled());
        app.settle(2);
        const std::vector<std::string> sent = fieldsOf(ZJRequestChangeCheckProduct, "productIdAndCount");
        ASSERT_EQ(sent.size(), changes + 2);
        EXPECT_EQ(sent.back(), c.next);
        // After a load that failed, the cart is read before the change goes.
        EXPECT_EQ(app.requestsOf(ZJRequestShoppingCart).size(), loads + (c.loads ? 1 : 0) + (c.loadFails ? 1 : 0));
        if (c.loadFails)
        {
            EXPECT_TRUE(app.cameBefore(ZJRequestShoppingCart, ZJRequestChangeCheckProduct));
        }
        EXPECT_EQ(shownA(), shop.count(1001));
    }
}

// A load asked again while the same load is out (the retry note, a pull,
// the next appearance) is not sent twice, and the hub stays up for the one
// on its way until its reply.
TEST_F(CartTab, ALoadAskedAgainWhileItIsOutKeepsItsHub)
{
    ASSERT_TRUE(app.bootSignedIn());
    ASSERT_TRUE(openCart(threeLines()));
    ZJShoppingCartViewController* screen = cart();
    app.shop().on(ZJRequestShoppingCart, TestServer::Reply::json(threeLines()).hold());
    const std::size_t loads = app.requestsOf(ZJRequestShoppingCart).size();
    screen->loadCart(0);
    ASSERT_TRUE(app.waitForHeld(1));
    ASSERT_TRUE(hubShown());
    screen->loadCart(0);
    screen->scrollViewHeaderRefreshTriggered(screen->getTableView());
    app.settle(5);
    EXPECT_TRUE(hubShown());
    EXPECT_EQ(app.requestsOf(ZJRequestShoppingCart).size(), loads + 1);
    app.shop().releaseHeld();
    EXPECT_TRUE(app.runUntil([&] { return app.requestsIdle() && !hubShown(); }));
}

// ------------------------------------------------------------ quantities

TEST_F(CartTab, PlusAndMinusKeepWithinStockAndTheFixedMaximum)
{
    ASSERT_TRUE(app.bootSignedIn());
    app.shop().on(ZJRequestChangeCheckProduct, TestServer::Reply::json(priceReply(9, 9)));
    struct StepCase {
        const char* name;
        int count;
        int store;
        int tag;
        const char* sent;   // null: nothing sent
        bool noStockToast;
    };
    const StepCase cases[] = {
        {"plus within stock", 3, 5, ZJGoodsInShopCartCell::kPlusTag, "1001-4", false},
        {"plus at the stock", 5, 5, ZJGoodsInShopCartCell::kPlusTag, nullptr, true},
        {"plus at the maximum", 200, 900, ZJGoodsInShopCartCell::kPlusTag, nullptr, true},
        {"minus at one", 1, 5, ZJGoodsInShopCartCell::kMinusTag, nullptr, false},
        {"minus above a fallen stock", 7, 5, ZJGoodsInShopCartCell::kMinusTag, nullptr, true},
        {"minus", 4, 5, ZJGoodsInShopCartCell::kMinusTag, "1001-3", false},
        // Counts no cart can hold, as a damaged reply may carry them.
        {"plus at the largest count", INT_MAX, INT_MAX, ZJGoodsInShopCartCell::kPlusTag, nullptr, true},
        {"minus at the smallest count", INT_MIN, 5, ZJGoodsInShopCartCell::kMinusTag, nullptr, false},
        {"minus at zero", 0, 5, ZJGoodsInShopCartCell::kMinusTag, nullptr, false},
    };
    bool first = true;
    for (const StepCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        waitForNoToast(app);
        const std::string reply = cartReply({line(1001, "A", 10, c.count, c.store)}, 10, 10);
        if (first)
        {
            ASSERT_TRUE(openCart(reply));
            first = false;
        }
        else
        {
            app.shop().on(ZJRequestShoppingCart, TestServer::Reply::json(reply));
            cart()->loadCart(0);
            ASSERT_TRUE(app.runUntil([&] { return !hubShown() && cart()->getShopCartData().cartGoodsList[0].productNum == c.count; }));
        }
        const std::size_t before = app.requestsOf(ZJRequestChangeCheckProduct).size();
        tapRow(0, c.tag);
        ASSERT_TRUE(settleCart());
        const std::vector<std::string> sent = fieldsOf(ZJRequestChangeCheckProduct, "productIdAndCount");
        EXPECT_EQ(sent.size(), before + (c.sent != nullptr ? 1 : 0));
        if (c.sent != nullptr && !sent.empty())
        {
            EXPECT_EQ(sent.back(), c.sent);
        }
        if (c.noStockToast)
        {
            EXPECT_TRUE(waitForToast(app, u8(L"库存不足")));
        }
    }
}

TEST_F(CartTab, PlusOnAnUnmarkedLineSendsItWithTheMarkedOnesAndMarksItAfterYes)
{
    ASSERT_TRUE(app.bootSignedIn());
    app.shop().on(ZJRequestChangeCheckProduct, TestServer::Reply::json(priceReply(9, 9)));
    ASSERT_TRUE(openCart(threeLines()));
    tapRow(1, ZJGoodsInShopCartCell::kSelectTag);
    ASSERT_TRUE(settleCart());
    ASSERT_EQ(marks(), (std::vector<bool>{true, false, true}));
    tapRow(1, ZJGoodsInShopCartCell::kPlusTag);
    ASSERT_TRUE(settleCart());
    EXPECT_EQ(fieldsOf(ZJRequestChangeCheckProduct, "productIdAndCount").back(), "1001-2,1002-2,1003-3");
    EXPECT_EQ(marks(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(cart()->getShopCartData().cartGoodsList[1].productNum, 2);

    // A refused change leaves the quantity.
    app.shop().on(ZJRequestChangeCheckProduct, TestServer::Reply::json(refusal("n", "库存变化")));
    tapRow(1, ZJGoodsInShopCartCell::kPlusTag);
    ASSERT_TRUE(settleCart());
    EXPECT_TRUE(waitForToast(app, u8(L"库存变化")));
    EXPECT_EQ(cart()->getShopCartData().cartGoodsList[1].productNum, 2);
}

TEST_F(CartTab, TheQuantityDialogStepsTypesAndReportsWithinTheLimits)
{
    ASSERT_TRUE(app.bootSignedIn());
    app.shop().on(ZJRequestChangeCheckProduct, TestServer::Reply::json(priceReply(9, 9)));
    ASSERT_TRUE(openCart(cartReply({line(1001, "A", 10, 3, 5), line(1004, "D", 5, 1, 9, 0, "x")}, 10, 10)));

    // Not for a line that cannot be bought.
    tapRow(1, ZJGoodsInShopCartCell::kCountTag);
    EXPECT_EQ(cart()->getCountDialog(), nullptr);

    tapRow(0, ZJGoodsInShopCartCell::kCountTag);
    ZJChangeGoodsCountView* dialog = cart()->getCountDialog();
    ASSERT_NE(dialog, nullptr);
    app.settle(3);
    ASSERT_NE(findViewByTextTag(app.window(), "changecountviewshowtexttag"), nullptr);
    EXPECT_EQ(dialog->getCountField()->getText(), "3");
    app.expectScreen("cart_quantity_dialog");

    // Stepping stops at the stock; the back key leaves the dialog open.
    CAView* box = dialog->getBox();
    for (const char* expected : {"4", "5", "5"})
    {
        tap(app, box->getSubviewByTag(ZJChangeGoodsCountView::kPlusTag));
        EXPECT_EQ(dialog->getCountField()->getText(), expected);
    }
    app.pressBack();
    EXPECT_EQ(cart()->getCountDialog(), dialog);
    EXPECT_EQ(app.stackSize(), 1u);

    // Typing replaces the text, clamped; a text ending in a non-digit is
    // taken unchecked, and confirm clamps it.
    struct TypeCase {
        const char* typed;
        const char* shown;
    };
    const TypeCase typing[] = {{"0", "1"}, {"9", "5"}, {"2", "2"}, {"12a", "12"}};
    tap(app, dialog->getCountField());
    for (const TypeCase& t : typing)
    {
        SCOPED_TRACE(t.typed);
        app.typeText(t.typed);
        EXPECT_EQ(dialog->getCountField()->getText(), t.shown);
    }
    tap(app, box->getSubviewByTag(ZJChangeGoodsCountView::kConfirmTag));
    ASSERT_TRUE(settleCart());
    app.settle(3);
    EXPECT_EQ(cart()->getCountDialog(), nullptr);
    EXPECT_EQ(findViewByTextTag(app.window(), "changecountviewshowtexttag"), nullptr);
    EXPECT_EQ(fieldsOf(ZJRequestChangeCheckProduct, "productIdAndCount"), std::vector<std::string>{"1001-5"});
    EXPECT_EQ(cart()->getShopCartData().cartGoodsList[0].productNum, 5);

    // Cancel, and confirm with the same count, send nothing.
    for (int tag : {int(ZJChangeGoodsCountView::kCancelTag), int(ZJChangeGoodsCountView::kConfirmTag)})
    {
        tapRow(0, ZJGoodsInShopCartCell::kCountTag);
        ASSERT_NE(cart()->getCountDialog(), nullptr);
        app.tick(2);
        if (tag == ZJChangeGoodsCountView::kCancelTag)
        {
            tap(app, cart()->getCountDialog()->getBox()->getSubviewByTag(ZJChangeGoodsCountView::kMinusTag));
        }
        tap(app, cart()->getCountDialog()->getBox()->getSubviewByTag(tag));
        app.settle(3);
        EXPECT_EQ(cart()->getCountDialog(), nullptr);
        EXPECT_EQ(app.requestsOf(ZJRequestChangeCheckProduct).size(), 1u);
    }
}

// The dialog keeps the limits its line had when it opened; a load that
// answers while it is open (the tab's own, a moment after it appears) may
// bring less stock. A count above the stock the line has now is refused as
// plus refuses it, and nothing is sent.
TEST_F(CartTab, TheQuantityDialogTakesNoCountAboveTheStockALoadBroughtMeanwhile)
{
    ASSERT_TRUE(app.bootSignedIn());
    app.shop().on(ZJRequestChangeCheckProduct, TestServer::Reply::json(priceReply(9, 9)));
    ASSERT_TRUE(openCart(cartReply({line(1001, "A", 10, 2, 50)}, 20, 20)));
    ZJShoppingCartViewController* screen = cart();
    tapRow(0, ZJGoodsInShopCartCell::kCountTag);
    ZJChangeGoodsCountView* dialog = screen->getCountDialog();
    ASSERT_NE(dialog, nullptr);
    app.settle(3);

    app.shop().on(ZJRequestShoppingCart, TestServer::Reply::json(cartReply({line(1001, "A", 10, 2, 3)}, 20, 20)));
    screen->loadCart(0);
    ASSERT_TRUE(app.runUntil([&] { return app.requestsIdle() && !hubShown(); }));
    ASSERT_EQ(screen->getShopCartData().cartGoodsList[0].store, 3);
    ASSERT_EQ(screen->getCountDialog(), dialog);

    tap(app, dialog->getCountField());
    app.typeText("8");
    ASSERT_EQ(dialog->getCountField()->getText(), "8");
    tap(app, dialog->getBox()->getSubviewByTag(ZJChangeGoodsCountView::kConfirmTag));
    EXPECT_TRUE(waitForToast(app, u8(L"库存不足")));
    app.settle(3);
    EXPECT_EQ(screen->getCountDialog(), nullptr);
    EXPECT_TRUE(app.requestsOf(ZJRequestChangeCheckProduct).empty());
    EXPECT_EQ(screen->getShopCartData().cartGoodsList[0].productNum, 2);
}

TEST(CartQuantityDialog, ALineWithoutStockReportsNoChange)
{
    ScreenApp app;
    ASSERT_TRUE(app.boot());
    struct Reporter : public ZJChangeGoodsCountViewDelegate {
        void onChangeGoodsCountFinish(ZJChangeGoodsCountView*, int c, bool ch) override
        {
            count = c;
            changed = ch;
            ++calls;
        }
        int count = -1;
        bool changed = true;
        int calls = 0;
    } reporter;
    ZJChangeGoodsCountView* dialog = new ZJChangeGoodsCountView(2, 200, 0);
    dialog->show();
    dialog->setDelegate(&reporter);
    app.tick(2);
    tap(app, dialog->getBox()->getSubviewByTag(ZJChangeGoodsCountView::kPlusTag));
    EXPECT_EQ(dialog->getCountField()->getText(), "0");
    tap(app, dialog->getBox()->getSubviewByTag(ZJChangeGoodsCountView::kConfirmTag));
    EXPECT_EQ(reporter.calls, 1);
    EXPECT_EQ(reporter.count, 0);
    EXPECT_FALSE(reporter.changed);
    // An emptied field makes both buttons do nothing.
    dialog->getCountField()->setText("");
    tap(app, dialog->getBox()->getSubviewByTag(ZJChangeGoodsCountView::kConfirmTag));
    EXPECT_EQ(reporter.calls, 1);
    dialog->release();
    app.tick(2);
    EXPECT_EQ(findViewByTextTag(app.window(), "changecountviewshowtexttag"), nullptr);
}

TEST(CartQuantityDialog, StepsFromACountNoCartCanHoldLandWithinTheLimits)
{
    ScreenApp app;
    ASSERT_TRUE(app.boot());
    struct StepCase {
        const char* name;
        int count;
        int store;
        int tag;
        const char* shown;
    };
    const StepCase cases[] = {
        {"plus from the largest count", INT_MAX, 900, ZJChangeGoodsCountView::kPlusTag, "200"},
        {"minus from the largest count", INT_MAX, 5, ZJChangeGoodsCountView::kMinusTag, "5"},
        {"minus from the smallest count", INT_MIN, 5, ZJChangeGoodsCountView::kMinusTag, "1"},
    };
    for (const StepCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ZJChangeGoodsCountView* dialog = new ZJChangeGoodsCountView(c.count, 200, c.store);
        dialog->show();
        app.tick(2);
        tap(app, dialog->getBox()->getSubviewByTag(c.tag));
        EXPECT_EQ(dialog->getCountField()->getText(), c.shown);
        dialog->release();
        app.tick(2);
    }
}

// ----------------------------------------------------- delete and checkout

TEST_F(CartTab, DeleteAsksFromTheMarksAsTheyAreAndSendsTheMarkedIds)
{
    ASSERT_TRUE(app.bootSignedIn());
    app.shop().on(ZJRequestChangeCheckProduct, TestServer::Reply::json(priceReply(9, 9)));
    ASSERT_TRUE(openCart(threeLines()));
    ZJShoppingCartViewController* screen = cart();

    // Two of three marked.
    tapRow(2, ZJGoodsInShopCartCell::kSelectTag);
    ASSERT_TRUE(settleCart());
    tap(app, screen->getDeleteButton());
    ASSERT_NE(shownAlert(), nullptr);
    EXPECT_EQ(shownAlert()->getMessageLabel()->getText(), u8(L"是否删除商品?"));
    ASSERT_TRUE(pressAlertButton(u8(L"取消")));
    EXPECT_TRUE(app.requestsOf(ZJRequestDeleteShopCart).empty());

    tap(app, screen->getDeleteButton());
    ASSERT_TRUE(pressAlertButton(u8(L"确定")));
    ASSERT_TRUE(settleCart());
    ASSERT_EQ(fieldsOf(ZJRequestDeleteShopCart, "productIds"), std::vector<std::string>{"1001,1002"});
    ASSERT_EQ(screen->getShopCartData().cartGoodsList.size(), 1u);
    EXPECT_EQ(screen->getShopCartData().cartGoodsList[0].productId, 1003);
    EXPECT_EQ(marks(), std::vector<bool>{false});
    EXPECT_EQ(screen->getTotalLabel()->getText(), u8(L"合计:¥0.00"));

    // Nothing marked: no question.
    tap(app, screen->getDeleteButton());
    EXPECT_TRUE(waitForToast(app, u8(L"未选中任何商品!")));
    EXPECT_EQ(shownAlert(), nullptr);
}

TEST_F(CartTab, EveryLineMarkedEmptiesTheCartButAnUnmarkedInvalidLineIsKept)
{
    ASSERT_TRUE(app.bootSignedIn());
    app.shop().on(ZJRequestChangeCheckProduct, TestServer::Reply::json(priceReply(9, 9)));
    ASSERT_TRUE(openCart(withInvalid()));
    ZJShoppingCartViewController* screen = cart();
    // Select all marks the invalid line; clearing its mark on the device
    // leaves the cart no longer all marked.
    tap(app, screen->getSelectAllButton());
    ASSERT_TRUE(settleCart());
    ASSERT_TRUE(screen->isAllSelected());
    tapRow(1, ZJGoodsInShopCartCell::kSelectTag);
    app.settle(2);
    EXPECT_EQ(marks(), (std::vector<bool>{true, false}));
    EXPECT_FALSE(screen->isAllSelected());
    EXPECT_EQ(screen->getSelectAllButton()->getControlState(), CAControlStateNormal);

    tap(app, screen->getDeleteButton());
    ASSERT_NE(shownAlert(), nullptr);
    EXPECT_EQ(shownAlert()->getMessageLabel()->getText(), u8(L"是否删除商品?"));
    ASSERT_TRUE(pressAlertButton(u8(L"确定")));
    ASSERT_TRUE(settleCart());
    EXPECT_TRUE(app.requestsOf(ZJRequestEmptyMyCart).empty());
    EXPECT_EQ(fieldsOf(ZJRequestDeleteShopCart, "productIds"), std::vector<std::string>{"1001"});
    ASSERT_EQ(screen->getShopCartData().cartGoodsList.size(), 1u);
    EXPECT_EQ(screen->getShopCartData().cartGoodsList[0].productId, 1004);

    // Now every line marked: the cart is emptied.
    tapRow(0, ZJGoodsInShopCartCell::kSelectTag);
    app.settle(2);
    tap(app, screen->getDeleteButton());
    ASSERT_NE(shownAlert(), nullptr);
    EXPECT_EQ(shownAlert()->getMessageLabel()->getText(), u8(L"是否清空购物车?"));
    ASSERT_TRUE(pressAlertButton(u8(L"确定")));
    ASSERT_TRUE(settleCart());
    EXPECT_EQ(app.requestsOf(ZJRequestEmptyMyCart).size(), 1u);
    EXPECT_TRUE(screen->getShopCartData().cartGoodsList.empty());
    EXPECT_TRUE(isVisibleInWindow(screen->getEmptyScrollView()));
    EXPECT_FALSE(screen->getDeleteButton()->isVisible());
}

// The shopper is asked about the lines marked when "删除" was touched; a load
// that answers while the question shows marks every line again, but "确定"
// still deletes only the lines asked about, never the whole cart.
TEST_F(CartTab, DeleteSendsWhatTheQuestionAskedAboutWhenALoadAnswersMeanwhile)
{
    ASSERT_TRUE(app.bootSignedIn());
    app.shop().on(ZJRequestChangeCheckProduct, TestServer::Reply::json(priceReply(9, 9)));
    ASSERT_TRUE(openCart(threeLines()));
    ZJShoppingCartViewController* screen = cart();
    tapRow(1, ZJGoodsInShopCartCell::kSelectTag);
    ASSERT_TRUE(settleCart());
    ASSERT_EQ(marks(), (std::vector<bool>{true, false, true}));

    // A pull's load is out when the shopper touches "删除" on the top bar.
    app.shop().on(ZJRequestShoppingCart, TestServer::Reply::json(threeLines()).hold());
    screen->scrollViewHeaderRefreshTriggered(screen->getTableView());
    ASSERT_TRUE(app.waitForHeld(1));
    tap(app, screen->getDeleteButton());
    ASSERT_NE(shownAlert(), nullptr);
    EXPECT_EQ(shownAlert()->getMessageLabel()->getText(), u8(L"是否删除商品?"));
    app.shop().releaseHeld();
    ASSERT_TRUE(app.runUntil([&] { return app.requestsIdle() && !hubShown(); }));
    ASSERT_EQ(marks(), (std::vector<bool>{true, true, true}));

    ASSERT_TRUE(pressAlertButton(u8(L"确定")));
    ASSERT_TRUE(app.runUntil([&] { return app.requestsIdle() && !hubShown(); }));
    EXPECT_TRUE(app.requestsOf(ZJRequestEmptyMyCart).empty());
    EXPECT_EQ(fieldsOf(ZJRequestDeleteShopCart, "productIds"), std::vector<std::string>{"1001,1003"});
    ASSERT_EQ(screen->getShopCartData().cartGoodsList.size(), 1u);
    EXPECT_EQ(screen->getShopCartData().cartGoodsList[0].productId, 1002);
}

TEST_F(CartTab, CheckoutSendsTheMarkedLinesAndOpensTheFormOrReloadsOnARefusal)
{
    ASSERT_TRUE(app.bootSignedIn());
    app.shop().on(ZJRequestChangeCheckProduct, TestServer::Reply::json(priceReply(9, 9)));
    ASSERT_TRUE(openCart(threeLines()));
    ZJShoppingCartViewController* screen = cart();
    CAView* checkout = findViewByLabelText(screen->getBottomView(), u8(L"去结算"));
    ASSERT_NE(checkout, nullptr);

    // A refusal: the cart loads again and the server's text shows.
    app.shop().on(ZJRequestCountShopCart, TestServer::Reply::json(refusal("n", "价格已变化")));
    const std::size_t loads = app.requestsOf(ZJRequestShoppingCart).size();
    tap(app, checkout);
    ASSERT_TRUE(app.runUntil([&] { return app.requestsOf(ZJRequestShoppingCart).size() == loads + 1 && !hubShown(); }));
    EXPECT_TRUE(waitForToast(app, u8(L"价格已变化")));
    EXPECT_EQ(fieldsOf(ZJRequestCountShopCart, "productIdAndCount").back(), "1001-2,1002-1,1003-3");

    tapRow(1, ZJGoodsInShopCartCell::kSelectTag);
    ASSERT_TRUE(settleCart());
    app.shop().restore(ZJRequestCountShopCart);
    tap(app, checkout);
    ASSERT_TRUE(app.runUntil([this] { return app.topScreenAs<ZJFillOrderViewController>() != nullptr; }, 120));
    EXPECT_EQ(fieldsOf(ZJRequestCountShopCart, "productIdAndCount").back(), "1001-2,1003-3");
    ZJFillOrderViewController* form = app.topScreenAs<ZJFillOrderViewController>();
    EXPECT_FALSE(form->isBuyAtOnce());
    EXPECT_EQ(form->getFillOrderData().address.id, 7);
}

TEST_F(CartTab, CheckoutWithoutAMemberIdOpensTheLoginScreen)
{
    ASSERT_TRUE(app.bootSignedIn());
    ASSERT_TRUE(openCart(threeLines()));
    g_memberData.memberId.clear();
    tap(app, findViewByLabelText(cart()->getBottomView(), u8(L"去结算")));
    EXPECT_TRUE(app.runUntil([this] { return app.topScreenAs<ZJLoginViewController>() != nullptr; }, 60));
    EXPECT_TRUE(app.requestsOf(ZJRequestCountShopCart).empty());
}

TEST_F(CartTab, TwoExpiredLoginRepliesPushOneLoginScreen)
{
    ASSERT_TRUE(app.bootSignedIn());
    ASSERT_TRUE(openCart(threeLines()));
    ZJShoppingCartViewController* screen = cart();
    const std::string noLogin = refusal("NOLOGIN", u8(L"登录已失效"));
    app.shop().on(ZJRequestShoppingCart, TestServer::Reply::json(noLogin).hold());
    app.shop().on(ZJRequestCountShopCart, TestServer::Reply::json(noLogin).hold());
    screen->loadCart(0);
    screen->onCheckoutButtonClicked(nullptr, DPoint());
    ASSERT_TRUE(app.waitForHeld(2));
    app.shop().releaseHeld();
    ASSERT_TRUE(app.runUntil([this] { return app.topScreenAs<ZJLoginViewController>() != nullptr && !hubShown(); }, 120));
    app.settle(10);
    EXPECT_EQ(app.countScreens<ZJLoginViewController>(), 1);
    EXPECT_TRUE(g_memberData.memberId.empty());
    EXPECT_EQ(toastText(), u8(L"登录已失效"));
}

// The login expires and another member signs in on the login screen that
// opens: back on the tab, the earlier member's lines never show for the new
// one, neither while the new load is out nor after it fails. A load the
// earlier member had out, answered once the new member's cart shows, is
// dropped.
TEST_F(CartTab, AnotherMembersCartNeverShows)
{
    ASSERT_TRUE(app.bootSignedIn());
    ASSERT_TRUE(openCart(threeLines()));
    ZJShoppingCartViewController* screen = cart();
    app.shop().on(ZJRequestShoppingCart, TestServer::Reply::json(refusal("NOLOGIN", u8(L"登录已失效"))));
    screen->loadCart(0);
    ASSERT_TRUE(app.runUntil([this] { return app.topScreenAs<ZJLoginViewController>() != nullptr; }, 120));
    app.settle(10);
    g_memberData.memberId = "M2";
    g_memberData.token = "T2";
    app.shop().on(ZJRequestShoppingCart, TestServer::Reply::text("boom", 500).hold());
    app.navigation()->popViewControllerAnimated(false);
    ASSERT_TRUE(app.runUntil([&] { return app.topScreenAs<ZJLoginViewController>() == nullptr; }, 60));
    EXPECT_TRUE(screen->getShopCartData().cartGoodsList.empty());
    EXPECT_EQ(screen->numberOfRows(screen->getTableView(), 0), 0u);
    EXPECT_FALSE(isVisibleInWindow(screen->getBottomView()));
    ASSERT_TRUE(app.waitForHeld(1));
    EXPECT_EQ(app.requestsOf(ZJRequestShoppingCart).back().request.field("memberId"), "M2");
    EXPECT_TRUE(screen->getShopCartData().cartGoodsList.empty());

    // The new member's load fails: the failure shows, not the old lines.
    app.shop().releaseHeld();
    ASSERT_TRUE(app.runUntil([&] { return app.requestsIdle() && !hubShown(); }));
    app.settle(5);
    EXPECT_TRUE(screen->getShopCartData().cartGoodsList.empty());
    EXPECT_TRUE(screen->getFailedNote()->isVisible());

    // M2's load held while the home tab shows, M3 signed in meanwhile: M2's
    // answer, coming after M3's cart, is not M3's.
    app.shop().on(ZJRequestShoppingCart, TestServer::Reply::json(threeLines()).hold());
    screen->loadCart(0);
    ASSERT_TRUE(app.waitForHeld(1));
    tapAt(app, DPoint(80, 1136 - 49));
    app.settle(5);
    g_memberData.memberId = "M3";
    g_memberData.token = "T3";
    app.shop().on(ZJRequestShoppingCart, TestServer::Reply::json(cartReply({line(1003, "C", 30, 3, 50)}, 90, 90)));
    ASSERT_TRUE(tapCartTab());
    ASSERT_TRUE(app.runUntil([&] { return screen->getShopCartData().cartGoodsList.size() == 1; }));
    app.shop().releaseHeld();
    ASSERT_TRUE(app.runUntil([&] { return app.requestsIdle() && !hubShown(); }));
    app.settle(5);
    ASSERT_EQ(screen->getShopCartData().cartGoodsList.size(), 1u);
    EXPECT_EQ(screen->getShopCartData().cartGoodsList[0].productId, 1003);
}

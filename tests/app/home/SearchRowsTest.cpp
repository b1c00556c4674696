// The search screen's goods rows: what a row shows, the goods page it
// opens, its cart button for members and for nobody, the expired login,
// and rows that are no longer kept.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/drawing/CALabel.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CATableView.h"
#include "app/account/ZJLoginViewController.h"
#include "app/goods/ZJGoodsDetailViewController.h"
#include "app/goods/ZJGoodsListCell.h"
#include "app/model/ZJMemberData.h"
#include "app/shell/widgets/ZJProgressHub.h"
#include "app/shell/widgets/ZJToastView.h"
#include "tests/app/home/SearchScreenTest.h"
#include "tests/support/TestKitShell.h"
#include "tests/support/TestKitViews.h"

using namespace CAKit;
using namespace CAKit::TestKit;

using SearchRowsTest = SearchScreenTest;

// Each row shows its goods' name, price, struck market price and sold
// count, from the page's rows in order.
TEST_F(SearchRowsTest, RowsShowPriceStruckMarketPriceAndSoldCount)
{
    ZJSearchViewController* search = open();
    searchFor("湿巾");
    struct Row {
        unsigned int row;
        const char* name;
        const char* price;
        const char* market;
        const char* sold;
    };
    const Row rows[] = {
        {0, "宝宝湿巾 5000", "¥10.90", "¥20.00", "已售0"},
        {1, "宝宝湿巾 5001", "¥11.90", "¥21.00", "已售7"},
        {2, "宝宝湿巾 5002", "¥12.90", "¥22.00", "已售14"},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.row);
        ZJGoodsListCell* cell = goodsCell(search, r.row);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->getLayoutType(), 2);
        EXPECT_EQ(cell->getLeftNameLabel()->getText(), r.name);
        EXPECT_EQ(cell->getLeftPriceLabel()->getText(), r.price);
        EXPECT_EQ(cell->getLeftInfoLabel()->getText(), r.market);
        EXPECT_TRUE(cell->getLeftMarketLine()->isVisible());
        EXPECT_EQ(cell->getLeftExtraLabel()->getText(), r.sold);
        EXPECT_EQ(cell->getFrame().size.height, 260.0f);
    }
}

TEST_F(SearchRowsTest, ARowOpensItsGoodsPageWithTheGoodsAndProduct)
{
    ZJSearchViewController* search = open();
    searchFor("湿巾");
    tapView(goodsCell(search, 1)->getLeftButton());
    ASSERT_TRUE(app.runUntil([&] { return app.topScreenAs<ZJGoodsDetailViewController>() != nullptr; }, 60));
    ZJGoodsDetailViewController* goods = app.topScreenAs<ZJGoodsDetailViewController>();
    EXPECT_EQ(goods->getGoodsId(), "5001");
    EXPECT_EQ(goods->getProductId(), 50010);
    EXPECT_EQ(app.stackSize(), 3u);
}

// A member's cart button adds one of the row's product; the reply's
// outcome shows in the centre.
TEST_F(SearchRowsTest, TheCartButtonAddsOneOfTheRowsProduct)
{
    rebootSignedIn();
    struct Case {
        const char* name;
        TestServer::Reply reply;
        const char* toast;
    };
    const Case cases[] = {
        {"added", TestServer::Reply::json(errorReply("y", "")), "成功添加到购物车中"},
        {"refused", TestServer::Reply::json(errorReply("n", "库存不足")), "库存不足"},
        {"refused with blanks", TestServer::Reply::json(errorReply("n", "   ")), "网络请求超时!"},
        {"failed", TestServer::Reply::text("boom", 500), "网络请求超时!"},
    };
    ZJSearchViewController* search = open();
    searchFor("湿巾");
    unsigned int row = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        app.shop().on(ZJRequestAddShoppingCart, c.reply);
        const std::size_t before = cartRequests().size();
        tapView(goodsCell(search, row)->getLeftActionButton());
        ASSERT_TRUE(app.runUntil([&] { return cartRequests().size() > before; }, 60));
        ASSERT_TRUE(waitForToast(app, c.toast));
        EXPECT_EQ(currentToast()->getPosition(), 0);
        EXPECT_FALSE(currentToast()->isAddToCartStyle());
        const TestServer::Request request = cartRequests().back().request;
        EXPECT_EQ(request.field("memberId"), "M1");
        EXPECT_EQ(request.field("token"), "T1");
        EXPECT_EQ(request.field("goodsId"), std::to_string(5000 + row));
        EXPECT_EQ(request.field("productId"), std::to_string((5000 + row) * 10));
        EXPECT_EQ(request.field("pcount"), "1");
        EXPECT_EQ(app.topScreen(), search);
        EXPECT_FALSE(search->getProgressHub()->isVisible());
        // The first three rows show whole under the sort bar.
        row = (row + 1) % 3;
    }
}

TEST_F(SearchRowsTest, TheCartButtonOfNobodyOpensTheLogin)
{
    ZJSearchViewController* search = open();
    searchFor("湿巾");
    tapView(goodsCell(search, 0)->getLeftActionButton());
    ASSERT_TRUE(app.runUntil([&] { return app.topScreenAs<ZJLoginViewController>() != nullptr; }, 60));
    app.settle(2);
    EXPECT_TRUE(cartRequests().empty());
}

// Two cart replies saying the login has expired sign the member out once
// and open one login screen, which shows the server's text.
TEST_F(SearchRowsTest, AnExpiredLoginSignsOutOnceAndOpensOneLogin)
{
    rebootSignedIn();
    app.shop().on(ZJRequestAddShoppingCart, TestServer::Reply::json(errorReply("NOLOGIN", "请重新登录")).hold());
    ZJSearchViewController* search = open();
    searchFor("湿巾");
    tapView(goodsCell(search, 0)->getLeftActionButton());
    tapView(goodsCell(search, 1)->getLeftActionButton());
    ASSERT_TRUE(app.waitForHeld(2));
    app.shop().releaseHeld();
    ASSERT_TRUE(app.runUntil([&] { return app.topScreenAs<ZJLoginViewController>() != nullptr; }, 60));
    app.settle(6);
    EXPECT_EQ(app.countScreens<ZJLoginViewController>(), 1);
    EXPECT_TRUE(g_memberData.memberId.empty());
    EXPECT_TRUE(g_memberData.token.empty());
    EXPECT_EQ(toastText(app.topScreen()->getView()), "请重新登录");
}

// A new search empties the kept rows and the list at once: no row of the
// earlier search is left to tap, and a button naming a row that is not
// kept does nothing.
TEST_F(SearchRowsTest, RowsOfAnEarlierSearchAreGoneAtOnce)
{
    rebootSignedIn();
    ZJSearchViewController* search = open();
    searchFor("湿巾");
    const DPoint firstRow = centerInWindow(goodsCell(search, 0));

    app.shop().on(ZJRequestQueryGoodsByName, TestServer::Reply::json(searchPageReply(defaultSearchPage(1))).hold());
    tapView(search->getSearchTextField());
    app.typeText("米粉");
    app.pressReturn();
    ASSERT_TRUE(app.waitForHeld(1));
    ASSERT_TRUE(app.runUntil([&] { return !search->getProgressHub()->isVisible(); }, 60));
    EXPECT_TRUE(search->getSearchResult().data.empty());
    EXPECT_EQ(goodsCell(search, 0), nullptr);
    tapPoint(firstRow);
    app.settle(2);
    EXPECT_EQ(app.topScreen(), search);

    CAButton* stale = CAButton::create(CAButtonTypeCustom);
    for (int tag : {0, 3, -1, 1 << 30})
    {
        SCOPED_TRACE(tag);
        stale->setTag(tag);
        search->onGoodsClicked(stale, DPointZero);
        search->onAddToCartClicked(stale, DPointZero);
    }
    app.settle(2);
    EXPECT_EQ(app.topScreen(), search);
    EXPECT_TRUE(cartRequests().empty());
    app.shop().releaseHeld();
}

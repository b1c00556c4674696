// The three paged lists of the promotion scheme: the first page 0.3 s
// after the screen appears, pages added by a pull-up and replaced by a
// pull-down, the end of the list, the empty text, the rows' colours; the
// members' sort bar with the bodies it sends; the orders' tabs, emptied at
// once; replies to a superseded sort, tab or page dropped; no next page
// while page 1 is out; a pull-down refused while page 1 is out, the hub
// staying for it; one request per pull however soon its reply comes; and
// every failure ending the pull and the hub.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/widgets/CAButton.h"
#include "app/account/ZJLoginViewController.h"
#include "app/sales/ZJMySalesHistoryListViewController.h"
#include "app/sales/ZJMySalesOrderListViewController.h"
#include "app/sales/ZJMySalesRecMemberListViewController.h"
#include "app/sales/ZJSaleOrderCell.h"
#include "app/sales/ZJSalesHistoryCell.h"
#include "app/sales/ZJSalesRecMemberCell.h"
#include "app/shell/widgets/CommonUrlImageView.h"
#include "tests/app/sales/SalesScreenTest.h"
#include "tests/support/TestKitPulls.h"

using namespace CAKit;
using namespace CAKit::TestKit;
using namespace SalesReplies;
using SalesTests::SalesScreenTest;

namespace {

const CAColorRGBA8 kRed = {255, 0, 0, 255};
const CAColorRGBA8 kGrey = {102, 102, 102, 255};
const CAColorRGBA8 kGreen = {0, 255, 0, 255};

bool sameColour(const CAColorRGBA8& a, const CAColorRGBA8& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

template <class Cell>
Cell* shownCell(CATableView* table, unsigned int row)
{
    return dynamic_cast<Cell*>(table->cellForRowAtIndexPath(0, row));
}

std::string labelText(CAView* cell, int tag)
{
    CALabel* label = cell != nullptr ? dynamic_cast<CALabel*>(cell->getSubviewByTag(tag)) : nullptr;
    return label != nullptr ? label->getText() : "<none>";
}

// Page 1 of 10 with a next page, page 2 of 5 without one.
TestServer::Reply historyByPage(const TestServer::Request& request)
{
    if (request.field("page") == "2")
    {
        return TestServer::Reply::json(historyPage({2, false, 3}, historyRows(5, 10)));
    }
    return TestServer::Reply::json(historyPage({1, true, 2}, historyRows(10)));
}

class SalesListsTest : public SalesScreenTest
{
protected:
    template <class T>
    T* openList(ZJRequestType kind)
    {
        const std::size_t before = requestCount(kind);
        pushedAt = app.nowMicros();
        T* screen = open(new T());
        EXPECT_TRUE(waitForRequests(kind, before + 1));
        settle();
        return screen;
    }

    // Pulls and waits for the request it sends and its reply.
    void pullAndWait(CAScrollView* table, bool down, ZJRequestType kind)
    {
        const std::size_t before = requestCount(kind);
        if (down)
        {
            pullDown(table);
        }
        else
        {
            pullUp(table);
        }
        EXPECT_TRUE(waitForRequests(kind, before + 1));
        settle();
        EXPECT_TRUE(atRest(table));
    }

    // One of the three lists (0 history, 1 members, 2 orders): its request,
    // a reply page of its own rows, how it is opened (once the app is up and
    // the first page served) and what it holds.
    struct PagedList
    {
        const char* name;
        ZJRequestType kind;
        std::function<std::string(const Page&, int count, int first)> page;
        std::function<CATableView*()> open;
        std::function<std::size_t()> rows;
        std::function<ZJProgressHub*()> hub;
    };
    PagedList pagedList(std::size_t which)
    {
        const PagedList lists[] = {
            {"history", ZJRequestGetShopJfList,
             [](const Page& page, int count, int first) { return historyPage(page, historyRows(count, first)); },
             [this] {
                 pagedHistory = openList<ZJMySalesHistoryListViewController>(ZJRequestGetShopJfList);
                 return pagedHistory->getTableView();
             },
             [this] { return pagedHistory->getHistoryList().shopJfList.size(); },
             [this] { return pagedHistory->getHub(); }},
            {"members", ZJRequestGetReeMemberList,
             [](const Page& page, int count, int first) { return memberPage(page, memberRows(count, first)); },
             [this] {
                 pagedMembers = openList<ZJMySalesRecMemberListViewController>(ZJRequestGetReeMemberList);
                 return pagedMembers->getTableView();
             },
             [this] { return pagedMembers->getMemberList().reeMemberList.size(); },
             [this] { return pagedMembers->getHub(); }},
            {"orders", ZJRequestGetReeOrderList,
             [](const Page& page, int count, int first) { return orderPage(page, orderRows(count, first)); },
             [this] {
                 pagedOrders = openList<ZJMySalesOrderListViewController>(ZJRequestGetReeOrderList);
                 return pagedOrders->getTableView();
             },
             [this] { return pagedOrders->getOrderList().reeOrderList.size(); },
             [this] { return pagedOrders->getHub(); }},
        };
        return lists[which];
    }

    std::int64_t pushedAt = 0;
    ZJMySalesHistoryListViewController* pagedHistory = nullptr;
    ZJMySalesRecMemberListViewController* pagedMembers = nullptr;
    ZJMySalesOrderListViewController* pagedOrders = nullptr;
};

} // namespace

TEST_F(SalesListsTest, HistoryPagesMergeReplaceEndAndEmpty)
{
    app.shop().on(ZJRequestGetShopJfList, historyByPage);
    ZJMySalesHistoryListViewController* history =
        openList<ZJMySalesHistoryListViewController>(ZJRequestGetShopJfList);
    CATableView* table = history->getTableView();

    // Page 1, 0.3 s after the screen came (the push's frames included).
    const LoggedRequest first = app.requestsOf(ZJRequestGetShopJfList).front();
    EXPECT_GE(first.atMicros - pushedAt, 300000);
    EXPECT_LE(first.atMicros - pushedAt, 300000 + 8 * 16667);
    EXPECT_EQ(first.request.field("page"), "1");
    EXPECT_EQ(first.request.field("pageSize"), "10");
    EXPECT_EQ(first.request.field("memberId"), "M1");
    EXPECT_EQ(history->getHistoryList().shopJfList.size(), 10u);

    // Gains red, spendings grey; the row as tall as its text plus 61.
    ZJSalesHistoryCell* gain = shownCell<ZJSalesHistoryCell>(table, 0);
    ZJSalesHistoryCell* spending = shownCell<ZJSalesHistoryCell>(table, 1);
    ASSERT_NE(gain, nullptr);
    ASSERT_NE(spending, nullptr);
    EXPECT_EQ(labelText(gain, ZJSalesHistoryCell::kCountTag), "+10.50");
    EXPECT_TRUE(sameColour(gain->getSubviewByTag(ZJSalesHistoryCell::kCountTag)->getColor(), kRed));
    EXPECT_TRUE(sameColour(spending->getSubviewByTag(ZJSalesHistoryCell::kCountTag)->getColor(), kGrey));
    EXPECT_EQ(labelText(gain, ZJSalesHistoryCell::kContentTag), "收益 0");
    ZJMySalesHistory longText;
    longText.content = std::string(40, 'x') + " 推广订单收益推广订单收益推广订单收益推广订单收益推广订单收益";
    EXPECT_GT(ZJMySalesHistoryListViewController::rowHeightFor(longText, 640),
              ZJMySalesHistoryListViewController::rowHeightFor(ZJMySalesHistory(), 640));
    app.expectScreen("sales_history");

    // Page 2 follows page 1.
    pullAndWait(table, false, ZJRequestGetShopJfList);
    EXPECT_EQ(lastRequest(ZJRequestGetShopJfList).field("page"), "2");
    ASSERT_EQ(history->getHistoryList().shopJfList.size(), 15u);
    EXPECT_EQ(history->getHistoryList().shopJfList[9].content, "收益 9");
    EXPECT_EQ(history->getHistoryList().shopJfList[10].content, "收益 10");
    // Each row, old or added, as tall as its own text.
    for (unsigned int row = 0; row < 15; ++row)
    {
        EXPECT_EQ(history->heightForRow(table, 0, row),
                  ZJMySalesHistoryListViewController::rowHeightFor(history->getHistoryList().shopJfList[row], 640))
            << row;
    }
    EXPECT_FALSE(isRefreshing(table));

    // No page after it: the word at the bottom, nothing asked.
    const std::size_t asked = requestCount(ZJRequestGetShopJfList);
    pullUp(table);
    ASSERT_TRUE(waitForToast(app, "已经是最后一页!"));
    EXPECT_EQ(currentToast()->getPosition(), 1);
    takeToast();
    EXPECT_TRUE(atRest(table));
    EXPECT_FALSE(isRefreshing(table));
    EXPECT_EQ(requestCount(ZJRequestGetShopJfList), asked);

    // A pull-down replaces both pages with page 1.
    pullAndWait(table, true, ZJRequestGetShopJfList);
    EXPECT_EQ(history->getHistoryList().shopJfList.size(), 10u);
    EXPECT_FALSE(isRefreshing(table));

    // An empty page 1: the text instead of the table.
    app.shop().on(ZJRequestGetShopJfList, TestServer::Reply::json(historyPage({1, false, 1}, {})));
    pullAndWait(table, true, ZJRequestGetShopJfList);
    EXPECT_TRUE(history->getEmptyLabel()->isVisible());
    EXPECT_EQ(history->getEmptyLabel()->getText(), "暂无此类记录");
    EXPECT_FALSE(table->isVisible());
    EXPECT_EQ(table->cellForRowAtIndexPath(0, 0), nullptr);
}

// Once page 1 failed, the history shown may be older than the shop's: a
// pull-up asks for page 1, which replaces it, instead of adding page 2 of
// the shop's history now to it; with page 1 read, the next pull-up adds
// page 2.
TEST_F(SalesListsTest, APullUpAfterPageOneFailedAsksTheHistorysPageOneAgain)
{
    app.shop().on(ZJRequestGetShopJfList, historyByPage);
    ZJMySalesHistoryListViewController* history =
        openList<ZJMySalesHistoryListViewController>(ZJRequestGetShopJfList);
    CATableView* table = history->getTableView();
    ASSERT_EQ(history->getHistoryList().shopJfList.size(), 10u);

    app.shop().on(ZJRequestGetShopJfList, TestServer::Reply::text("boom", 500));
    pullAndWait(table, true, ZJRequestGetShopJfList);
    EXPECT_TRUE(waitForToast(app, "网络请求超时!"));
    takeToast();
    EXPECT_EQ(history->getHistoryList().shopJfList.size(), 10u);

    app.shop().on(ZJRequestGetShopJfList, [](const TestServer::Request& request) {
        return TestServer::Reply::json(request.field("page") == "2"
                                           ? historyPage({2, false, 3}, historyRows(5, 30))
                                           : historyPage({1, true, 2}, historyRows(10, 20)));
    });
    pullAndWait(table, false, ZJRequestGetShopJfList);
    EXPECT_EQ(lastRequest(ZJRequestGetShopJfList).field("page"), "1");
    ASSERT_EQ(history->getHistoryList().shopJfList.size(), 10u);
    EXPECT_EQ(history->getHistoryList().shopJfList[0].content, "收益 20");
    EXPECT_FALSE(isRefreshing(table));
    EXPECT_FALSE(history->getHub()->isVisible());

    pullAndWait(table, false, ZJRequestGetShopJfList);
    EXPECT_EQ(lastRequest(ZJRequestGetShopJfList).field("page"), "2");
    ASSERT_EQ(history->getHistoryList().shopJfList.size(), 15u);
    EXPECT_EQ(history->getHistoryList().shopJfList[10].content, "收益 30");
}

TEST_F(SalesListsTest, MembersSortByTheBarAndSendTheOrder)
{
    const std::string avatar = app.shop().baseUrl() + "upload/head/7_60x60.png";
    std::vector<ZJMySalesRecMember> rows = memberRows(3, 0, avatar);
    rows[1].headImg = "https://img.example.com/head/1.png";
    rows[2].amount = "";
    app.shop().on(ZJRequestGetReeMemberList, TestServer::Reply::json(memberPage({1, false, 1}, rows)));
    ZJMySalesRecMemberListViewController* members =
        openList<ZJMySalesRecMemberListViewController>(ZJRequestGetReeMemberList);
    CATableView* table = members->getTableView();

    // The rows: an http:// avatar from the shop, the default for the others;
    // the contribution is "贡献" and the amount as sent.
    ZJSalesRecMemberCell* cell = shownCell<ZJSalesRecMemberCell>(table, 0);
    ASSERT_NE(cell, nullptr);
    auto* picture = dynamic_cast<CommonUrlImageView*>(cell->getSubviewByTag(ZJSalesRecMemberCell::kAvatarTag));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getUrl(), avatar);
    EXPECT_TRUE(app.runUntil([&] { return picture->getImage() != nullptr && !picture->getPlaceholder()->isVisible(); }));
    EXPECT_EQ(labelText(cell, ZJSalesRecMemberCell::kAmountTag), "贡献45.00");
    EXPECT_EQ(labelText(cell, ZJSalesRecMemberCell::kLevelTag), "普通会员");
    ZJSalesRecMemberCell* secure = shownCell<ZJSalesRecMemberCell>(table, 1);
    auto* fallback = dynamic_cast<CommonUrlImageView*>(secure->getSubviewByTag(ZJSalesRecMemberCell::kAvatarTag));
    EXPECT_EQ(fallback->getUrl(), "");
    EXPECT_EQ(fallback->getImage(), CAImage::create(ZJSalesRecMemberCell::kDefaultAvatar));
    ZJSalesRecMemberCell* third = shownCell<ZJSalesRecMemberCell>(table, 2);
    EXPECT_EQ(labelText(third, ZJSalesRecMemberCell::kAmountTag), "贡献");
    // The third row's avatar is the first's: it shows once that one's fetch
    // has come, whichever frame that is.
    auto* same = dynamic_cast<CommonUrlImageView*>(third->getSubviewByTag(ZJSalesRecMemberCell::kAvatarTag));
    ASSERT_NE(same, nullptr);
    EXPECT_TRUE(app.runUntil([&] { return same->getImage() != nullptr && !same->getPlaceholder()->isVisible(); }));
    app.expectScreen("sales_members");

    const std::string downSelected = "zj/sortbyprice_down_select.png";
    const std::string upSelected = "zj/sortbyprice_up_select.png";
    const std::string down = "zj/sortbyprice_down.png";
    const std::string up = "zj/sortbyprice_up.png";
    auto arrowIs = [](CAImageView* arrow, const std::string& path) {
        return arrow->getImage() == CAImage::create(path);
    };
    // Freshly opened: time, descending.
    EXPECT_EQ(lastRequest(ZJRequestGetReeMemberList).field("sort"), "member_id");
    EXPECT_EQ(lastRequest(ZJRequestGetReeMemberList).field("order"), "desc");
    EXPECT_EQ(members->getTimeButton()->getControlState(), CAControlStateSelected);
    EXPECT_TRUE(arrowIs(members->getTimeArrow(), downSelected));
    EXPECT_TRUE(arrowIs(members->getAmountArrow(), down));

    struct Tap
    {
        bool time;  // the time button, else the contribution one
        const char* sort;
        const char* order;
        std::string timeArrow;
        std::string amountArrow;
    };
    const Tap taps[] = {
        {true, "member_id", "asc", upSelected, down},
        {true, "member_id", "desc", downSelected, down},
        {false, "total_amount", "desc", down, downSelected},
        {false, "total_amount", "asc", down, upSelected},
        {true, "member_id", "desc", downSelected, up},
        {true, "member_id", "asc", upSelected, up},
        {false, "total_amount", "asc", up, upSelected},
        {true, "member_id", "asc", upSelected, up},
    };
    for (std::size_t i = 0; i < sizeof(taps) / sizeof(taps[0]); ++i)
    {
        const Tap& t = taps[i];
        SCOPED_TRACE("tap " + std::to_string(i + 1));
        const std::size_t before = requestCount(ZJRequestGetReeMemberList);
        tap(app, t.time ? members->getTimeButton() : members->getAmountButton());
        ASSERT_TRUE(waitForRequests(ZJRequestGetReeMemberList, before + 1));
        settle();
        const TestServer::Request sent = lastRequest(ZJRequestGetReeMemberList);
        EXPECT_EQ(sent.field("sort"), t.sort);
        EXPECT_EQ(sent.field("order"), t.order);
        EXPECT_EQ(sent.field("page"), "1");
        EXPECT_EQ(sent.field("pageSize"), "10");
        EXPECT_EQ(members->getTimeButton()->getControlState(), t.time ? CAControlStateSelected : CAControlStateNormal);
        EXPECT_EQ(members->getAmountButton()->getControlState(),
                  t.time ? CAControlStateNormal : CAControlStateSelected);
        EXPECT_TRUE(arrowIs(members->getTimeArrow(), t.timeArrow));
        EXPECT_TRUE(arrowIs(members->getAmountArrow(), t.amountArrow));
        EXPECT_EQ(table->getContentOffset().y, 0.0f);
    }
}

TEST_F(SalesListsTest, AReplyToTheSortLeftBehindIsDroppedAndNoNextPageGoesMeanwhile)
{
    // Descending replies are held; ascending ones come at once.
    app.shop().on(ZJRequestGetReeMemberList, [](const TestServer::Request& request) {
        if (request.field("order") == "desc")
        {
            return TestServer::Reply::json(memberPage({1, true, 2}, memberRows(10, 100))).hold();
        }
        return TestServer::Reply::json(memberPage({1, true, 2}, memberRows(10, 0)));
    });
    ZJMySalesRecMemberListViewController* members = open(new ZJMySalesRecMemberListViewController());
    ASSERT_TRUE(waitForRequests(ZJRequestGetReeMemberList, 1));
    ASSERT_TRUE(app.waitForHeld(1));
    app.tick(2);
    EXPECT_TRUE(members->getHub()->isVisible());

    // Page 1 is out: a pull-up asks for nothing and lets go of the footer.
    pullUp(members->getTableView());
    EXPECT_TRUE(atRest(members->getTableView()));
    EXPECT_EQ(requestCount(ZJRequestGetReeMemberList), 1u);
    EXPECT_FALSE(isRefreshing(members->getTableView()));

    // Another order goes out at once, and shows. The hub shields the sort
    // bar while a page is out; a tap that gets past it (the hub taken away
    // here) still must not let the old order's reply show.
    members->getHub()->hide();
    tap(app, members->getTimeButton());
    ASSERT_TRUE(waitForRequests(ZJRequestGetReeMemberList, 2));
    ASSERT_TRUE(app.runUntil([&] { return members->getMemberList().reeMemberList.size() == 10u; }));
    EXPECT_EQ(members->getMemberList().reeMemberList[0].nickname, "会员 0");

    // The reply to the order left behind changes nothing.
    app.shop().releaseHeld();
    settle();
    app.tick(5);
    EXPECT_EQ(members->getMemberList().reeMemberList[0].nickname, "会员 0");
    EXPECT_EQ(labelText(shownCell<ZJSalesRecMemberCell>(members->getTableView(), 0), ZJSalesRecMemberCell::kNicknameTag),
              "会员 0");
    EXPECT_FALSE(members->getHub()->isVisible());
}

// An order whose first page fails shows no rows of the order left, and a
// pull of the footer adds no later page of the new order to them (a list
// with members twice and members missing).
TEST_F(SalesListsTest, AFailedFirstPageOfANewOrderLeavesNoRowsOrPageOfTheOrderLeft)
{
    app.shop().on(ZJRequestGetReeMemberList, TestServer::Reply::json(memberPage({1, true, 2}, memberRows(10, 0))));
    ZJMySalesRecMemberListViewController* members =
        openList<ZJMySalesRecMemberListViewController>(ZJRequestGetReeMemberList);
    CATableView* table = members->getTableView();
    ASSERT_EQ(members->getMemberList().reeMemberList.size(), 10u);

    app.shop().on(ZJRequestGetReeMemberList, TestServer::Reply::text("boom", 500));
    tap(app, members->getAmountButton());
    ASSERT_TRUE(waitForRequests(ZJRequestGetReeMemberList, 2));
    settle();
    EXPECT_EQ(lastRequest(ZJRequestGetReeMemberList).field("sort"), "total_amount");
    EXPECT_TRUE(members->getMemberList().reeMemberList.empty());
    EXPECT_EQ(table->cellForRowAtIndexPath(0, 0), nullptr);
    EXPECT_FALSE(members->getHub()->isVisible());

    app.shop().on(ZJRequestGetReeMemberList, [](const TestServer::Request& request) {
        const bool later = request.field("page") != "1";
        return TestServer::Reply::json(memberPage({later ? 2 : 1, false, 2}, memberRows(3, later ? 5 : 50)));
    });
    waitForNoToast(app);
    pullUp(table);
    settle();
    for (const LoggedRequest& sent : app.requestsOf(ZJRequestGetReeMemberList))
    {
        EXPECT_EQ(sent.request.field("page"), "1");
    }
    EXPECT_TRUE(members->getMemberList().reeMemberList.empty());
    EXPECT_TRUE(atRest(table));
}

TEST_F(SalesListsTest, APullDownRefusedWhilePageOneIsOutLeavesTheHubForIt)
{
    // The shopper pulls as the list opens; page 1 goes out (held) while the
    // finger is still down, so the pull's send is its copy.
    app.shop().on(ZJRequestGetShopJfList, TestServer::Reply::json(historyPage({1, true, 2}, historyRows(10))).hold());
    ZJMySalesHistoryListViewController* history = open(new ZJMySalesHistoryListViewController());
    CATableView* table = history->getTableView();
    ASSERT_TRUE(pullDownAsTheLoadGoesOut(table, history->getHub()));
    EXPECT_EQ(requestCount(ZJRequestGetShopJfList), 1u);
    EXPECT_TRUE(history->getHub()->isVisible());
    EXPECT_TRUE(atRest(table));
    EXPECT_FALSE(isRefreshing(table));

    // Page 1's reply ends the hub and fills the list.
    app.shop().releaseHeld();
    ASSERT_TRUE(app.runUntil([&] { return history->getHistoryList().shopJfList.size() == 10u; }));
    settle();
    EXPECT_FALSE(history->getHub()->isVisible());
    EXPECT_EQ(requestCount(ZJRequestGetShopJfList), 1u);
}

TEST_F(SalesListsTest, OrderTabsEmptyAtOnceAndOnlyTheCurrentTabShows)
{
    // Tab 1 is held; the others answer at once with rows of their own.
    app.shop().on(ZJRequestGetReeOrderList, [](const TestServer::Request& request) {
        const std::string type = request.field("type");
        const int first = type == "0" ? 0 : (type == "1" ? 100 : 200);
        TestServer::Reply reply = TestServer::Reply::json(orderPage({1, false, 1}, orderRows(4, first)));
        return type == "1" ? reply.hold() : reply;
    });
    ZJMySalesOrderListViewController* orders = openList<ZJMySalesOrderListViewController>(ZJRequestGetReeOrderList);
    CATableView* table = orders->getTableView();
    EXPECT_EQ(lastRequest(ZJRequestGetReeOrderList).field("type"), "0");
    EXPECT_EQ(orders->getTabButton(0)->getControlState(), CAControlStateSelected);
    EXPECT_TRUE(orders->getTabButton(0)->getSubviewByTag(ZJMySalesOrderListViewController::kUnderlineTag)->isVisible());
    EXPECT_FALSE(orders->getTabButton(1)->getSubviewByTag(ZJMySalesOrderListViewController::kUnderlineTag)->isVisible());

    // Settled is green, anything else red.
    ZJSaleOrderCell* settled = shownCell<ZJSaleOrderCell>(table, 0);
    ZJSaleOrderCell* open = shownCell<ZJSaleOrderCell>(table, 1);
    ASSERT_NE(settled, nullptr);
    EXPECT_EQ(labelText(settled, ZJSaleOrderCell::kStatusTag), "已结算");
    EXPECT_TRUE(sameColour(settled->getSubviewByTag(ZJSaleOrderCell::kStatusTag)->getColor(), kGreen));
    EXPECT_TRUE(sameColour(open->getSubviewByTag(ZJSaleOrderCell::kStatusTag)->getColor(), kRed));
    EXPECT_EQ(labelText(settled, ZJSaleOrderCell::kOrderNumTag), "订单号：2015120110");
    EXPECT_EQ(labelText(settled, ZJSaleOrderCell::kAmountTag), "100.50");
    app.expectScreen("sales_orders");

    // The current tab again: nothing.
    tap(app, orders->getTabButton(0));
    app.tick(25);
    EXPECT_EQ(requestCount(ZJRequestGetReeOrderList), 1u);

    // Settled: the rows of "全部" go at once, before any reply.
    tap(app, orders->getTabButton(1));
    ASSERT_TRUE(app.waitForHeld(1));
    EXPECT_EQ(orders->getCurrentTab(), 1u);
    EXPECT_TRUE(orders->getOrderList().reeOrderList.empty());
    EXPECT_EQ(table->cellForRowAtIndexPath(0, 0), nullptr);
    EXPECT_EQ(orders->getTabButton(1)->getControlState(), CAControlStateSelected);
    EXPECT_EQ(orders->getTabButton(0)->getControlState(), CAControlStateNormal);
    EXPECT_TRUE(orders->getTabButton(1)->getSubviewByTag(ZJMySalesOrderListViewController::kUnderlineTag)->isVisible());

    // Unsettled while settled is still out: its rows show, and the late
    // settled reply is dropped.
    // (The hub shields the tabs while a page is out: taken away here.)
    EXPECT_TRUE(orders->getHub()->isVisible());
    orders->getHub()->hide();
    tap(app, orders->getTabButton(2));
    ASSERT_TRUE(app.runUntil([&] { return orders->getOrderList().reeOrderList.size() == 4u; }));
    EXPECT_EQ(lastRequest(ZJRequestGetReeOrderList).field("type"), "2");
    app.shop().releaseHeld();
    settle();
    app.tick(5);
    EXPECT_EQ(orders->getOrderList().reeOrderList[0].orderNum, "20151201210");
    EXPECT_EQ(labelText(shownCell<ZJSaleOrderCell>(table, 0), ZJSaleOrderCell::kOrderNumTag), "订单号：20151201210");
    EXPECT_FALSE(orders->getHub()->isVisible());
}

// A tab whose first page fails leaves no next page of the tab left to go on
// from: a pull of the footer asks for no later page of the new tab (which
// would show as its first rows); a pull of the header asks for its first.
TEST_F(SalesListsTest, AFailedFirstPageOfAnOrderTabLeavesNoPageToGoOnFrom)
{
    app.shop().on(ZJRequestGetReeOrderList, [](const TestServer::Request& request) {
        if (request.field("type") == "1")
        {
            return TestServer::Reply::text("boom", 500);
        }
        return TestServer::Reply::json(orderPage({1, true, 2}, orderRows(4, 0)));
    });
    ZJMySalesOrderListViewController* orders = openList<ZJMySalesOrderListViewController>(ZJRequestGetReeOrderList);
    CATableView* table = orders->getTableView();
    ASSERT_TRUE(orders->getOrderList().pageInfo.hasNext);

    tap(app, orders->getTabButton(1));
    ASSERT_TRUE(waitForRequests(ZJRequestGetReeOrderList, 2));
    settle();
    EXPECT_TRUE(orders->getOrderList().reeOrderList.empty());
    EXPECT_FALSE(orders->getHub()->isVisible());

    app.shop().on(ZJRequestGetReeOrderList, [](const TestServer::Request& request) {
        const bool later = request.field("page") != "1";
        return TestServer::Reply::json(orderPage({later ? 2 : 1, false, 2}, orderRows(3, later ? 130 : 100)));
    });
    waitForNoToast(app);
    pullUp(table);
    settle();
    for (const LoggedRequest& sent : app.requestsOf(ZJRequestGetReeOrderList))
    {
        EXPECT_EQ(sent.request.field("page"), "1");
    }
    EXPECT_TRUE(orders->getOrderList().reeOrderList.empty());
    EXPECT_TRUE(atRest(table));

    pullAndWait(table, true, ZJRequestGetReeOrderList);
    EXPECT_EQ(lastRequest(ZJRequestGetReeOrderList).field("type"), "1");
    ASSERT_EQ(orders->getOrderList().reeOrderList.size(), 3u);
    EXPECT_EQ(orders->getOrderList().reeOrderList[0].orderNum, "20151201110");
}

// One pull of a list's footer or header asks for its page once and shows at
// most one message, whether the reply fails or succeeds, even when it comes
// while the list still moves to the pull view's place; each list is a test
// of its own.
namespace {

class SalesListPullTest : public SalesListsTest, public ::testing::WithParamInterface<std::size_t>
{
};

std::string pagedListName(const ::testing::TestParamInfo<std::size_t>& info)
{
    return info.param == 0 ? "History" : info.param == 1 ? "Members" : "Orders";
}

} // namespace

TEST_P(SalesListPullTest, OnePullAsksForItsPageOnceHoweverSoonTheReplyComes)
{
    const PagedList list = pagedList(GetParam());
    app.shop().on(list.kind, TestServer::Reply::json(list.page({1, true, 2}, 10, 0)));
    CATableView* table = list.open();
    ASSERT_EQ(list.rows(), 10u);
    const TestServer::Reply failed = TestServer::Reply::text("boom", 500);
    expectOnePagePerPull(
        app, table, list.kind,
        {
            {"footer, fails at once", PullEdge::Footer, failed, "2", "网络请求超时!", 10},
            {"footer, succeeds at once", PullEdge::Footer, TestServer::Reply::json(list.page({2, true, 3}, 5, 10)),
             "2", "", 15},
            {"header, fails at once", PullEdge::Header, failed, "1", "网络请求超时!", 15},
            {"header, succeeds at once", PullEdge::Header, TestServer::Reply::json(list.page({1, true, 2}, 10, 0)),
             "1", "", 10},
        },
        [&](const PullCase& c) {
            EXPECT_EQ(list.rows(), c.rows);
            EXPECT_FALSE(list.hub()->isVisible());
        });
}

INSTANTIATE_TEST_SUITE_P(Lists, SalesListPullTest, ::testing::Values(0u, 1u, 2u), pagedListName);

// Every failure of one list's page request, by a pull-down (page 1) and a
// pull-up (page 2; page 1 again on the history, whose rows are unsure once
// page 1 failed), ends the pull and the hub and keeps the rows; the lists
// run as tests of their own (each boots the app once per failure kind).
class SalesListFailuresTest : public SalesListsTest
{
protected:
    void expectFailuresEndThePull(std::size_t which);
};

void SalesListFailuresTest::expectFailuresEndThePull(std::size_t which)
{
    const PagedList list = pagedList(which);
    SCOPED_TRACE(list.name);
    ASSERT_TRUE(app.bootSignedIn());
    app.shop().on(list.kind, TestServer::Reply::json(list.page({1, true, 2}, 10, 0)));
    CATableView* table = list.open();
    ASSERT_EQ(list.rows(), 10u);
    // "NOLOGIN" comes last: it signs the member out.
    for (const SalesTests::FailureCase& c : SalesTests::failureCases())
    {
        SCOPED_TRACE(c.name);
        app.shop().on(list.kind, c.reply());
        // By a pull-down (page 1) and by a pull-up (page 2).
        for (bool down : {true, false})
        {
            if (c.login && !down)
            {
                continue;
            }
            pullAndWait(table, down, list.kind);
            if (*c.toast != '\0')
            {
                EXPECT_TRUE(waitForToast(app, c.toast, 60)) << (down ? "down" : "up");
            }
            takeToast();
            EXPECT_FALSE(isRefreshing(table)) << (down ? "down" : "up");
            EXPECT_FALSE(list.hub()->isVisible());
            EXPECT_EQ(list.rows(), 10u);
        }
        EXPECT_EQ(app.countScreens<ZJLoginViewController>(), c.login ? 1 : 0);
    }
}

TEST_F(SalesListFailuresTest, EveryFailureEndsTheHistoryPullAndHubAndKeepsTheRows)
{
    expectFailuresEndThePull(0);
}

TEST_F(SalesListFailuresTest, EveryFailureEndsTheMembersPullAndHubAndKeepsTheRows)
{
    expectFailuresEndThePull(1);
}

TEST_F(SalesListFailuresTest, EveryFailureEndsTheOrdersPullAndHubAndKeepsTheRowsThenSignedOutNothingGoes)
{
    expectFailuresEndThePull(2);
    if (HasFatalFailure())
    {
        return;
    }
    // Signed out, the members list asks nothing and lets go of the pull.
    app.navigation()->popViewControllerAnimated(false);
    ZJMySalesOrderListViewController* orders = nullptr;
    ASSERT_TRUE(app.runUntil([&] { return (orders = app.topScreenAs<ZJMySalesOrderListViewController>()) != nullptr; }, 60));
    app.navigation()->popViewControllerAnimated(false);
    app.tick(2);
    ZJMySalesRecMemberListViewController* members = open(new ZJMySalesRecMemberListViewController());
    EXPECT_TRUE(waitForToast(app, "你未登录!!!", 40));
    takeToast();
    pullDown(members->getTableView());
    EXPECT_TRUE(waitForToast(app, "你未登录!!!", 10));
    EXPECT_TRUE(atRest(members->getTableView()));
    EXPECT_FALSE(isRefreshing(members->getTableView()));
    EXPECT_EQ(requestCount(ZJRequestGetReeMemberList), 0u);
}

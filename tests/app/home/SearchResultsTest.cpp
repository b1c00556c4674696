// The search screen's result list: pages replaced and appended by the page
// block of each reply, the empty result, the last page, every way a reply
// can fail, one request per pull of the footer however soon its reply
// comes, and replies to queries the shopper has changed since.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/drawing/CALabel.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CAPullToRefreshView.h"
#include "CAKit/widgets/CATableView.h"
#include "CAKit/widgets/CATableViewCell.h"
#include "app/goods/ZJGoodsDetailViewController.h"
#include "app/goods/ZJGoodsListCell.h"
#include "app/shell/widgets/ZJProgressHub.h"
#include "app/shell/widgets/ZJToastView.h"
#include "tests/app/home/SearchScreenTest.h"
#include "tests/support/TestKitPulls.h"
#include "tests/support/TestKitShell.h"
#include "tests/support/TestKitViews.h"

using namespace CAKit;
using namespace CAKit::TestKit;

namespace {

std::vector<int> shownIds(ZJSearchViewController* search)
{
    std::vector<int> ids;
    for (const ZJGoodsInSearchResult& row : search->getSearchResult().data)
    {
        ids.push_back(row.goodsId);
    }
    return ids;
}

std::vector<int> idRange(int first, int count)
{
    std::vector<int> ids;
    for (int i = 0; i < count; ++i)
    {
        ids.push_back(first + i);
    }
    return ids;
}

bool footerRefreshing(ZJSearchViewController* search)
{
    CAPullToRefreshView* footer = search->getResultTable()->getPullFooterView();
    return footer != nullptr && footer->isRefreshing();
}

} // namespace

using SearchResultsTest = SearchScreenTest;

// Page 1 replaces, every later page appends with its block; the next page
// asked for is the reply's own "nextPage"; past the last page the footer
// says so at the bottom and asks nothing; a first page later shrinks the
// list back.
TEST_F(SearchResultsTest, PagesAppendByTheReplysBlockUntilTheLastOne)
{
    // Page 2 names page 7 as the next one, whatever its number.
    app.shop().on(ZJRequestQueryGoodsByName, [](const TestServer::Request& request) {
        const std::string page = request.field("page");
        SearchPage reply = defaultSearchPage(1);
        if (page == "2")
        {
            reply = defaultSearchPage(2);
            reply.nextPage = 7;
        }
        else if (page == "7")
        {
            reply = defaultSearchPage(3);
            reply.pageNo = 7;
            reply.hasNext = false;
        }
        return TestServer::Reply::json(searchPageReply(reply));
    });
    ZJSearchViewController* search = open();
    searchFor("奶粉");
    EXPECT_EQ(shownIds(search), idRange(5000, 10));
    ASSERT_NE(goodsCell(search, 0), nullptr);

    const std::vector<std::string> pages = {"2", "7"};
    for (std::size_t i = 0; i < pages.size(); ++i)
    {
        SCOPED_TRACE("page " + pages[i]);
        pullFooter(search);
        ASSERT_TRUE(waitForGoodsQueries(2 + i));
        const TestServer::Request next = goodsQueries().back().request;
        EXPECT_EQ(next.field("page"), pages[i]);
        EXPECT_EQ(next.field("pageSize"), "10");
        EXPECT_EQ(next.field("goodsName"), "奶粉");
        EXPECT_EQ(search->getSearchResult().data.size(), 10 * (i + 2));
        EXPECT_FALSE(footerRefreshing(search));
        EXPECT_FALSE(search->getProgressHub()->isVisible());
    }
    EXPECT_EQ(shownIds(search).back(), 5029);
    EXPECT_EQ(search->getSearchResult().pageInfo.pageNo, 7);
    // A further page was only asked for by the page block: no filter groups.
    EXPECT_EQ(filterRequests().size(), 1u);

    pullFooter(search);
    EXPECT_TRUE(waitForToast(app, "已经是最后一页!"));
    EXPECT_EQ(currentToast()->getPosition(), 1);
    app.settle(4);
    EXPECT_EQ(goodsQueries().size(), 3u);
    EXPECT_FALSE(footerRefreshing(search));
    EXPECT_EQ(search->getSearchResult().data.size(), 30u);

    // A new first page replaces every kept row.
    tapView(search->getSalesSortButton());
    ASSERT_TRUE(waitForGoodsQueries(4));
    EXPECT_EQ(shownIds(search), idRange(5000, 10));
}

// A later page without rows keeps the list and takes its block; a first
// page without rows shows "没有搜索到相关产品" instead of the list; a reply
// without a page block counts as a later page.
TEST_F(SearchResultsTest, EmptyPagesAndMissingPageBlocks)
{
    SearchPage empty = defaultSearchPage(2);
    empty.rows = 0;
    empty.hasNext = false;
    app.shop().on(ZJRequestQueryGoodsByName, [empty](const TestServer::Request& request) {
        return TestServer::Reply::json(searchPageReply(request.field("page") == "2" ? empty : defaultSearchPage(1)));
    });
    ZJSearchViewController* search = open();
    searchFor("奶粉");
    pullFooter(search);
    ASSERT_TRUE(waitForGoodsQueries(2));
    EXPECT_EQ(search->getSearchResult().data.size(), 10u);
    EXPECT_TRUE(search->getResultTable()->isVisible());
    EXPECT_FALSE(search->getNoResultLabel()->isVisible());
    EXPECT_FALSE(search->getSearchResult().pageInfo.hasNext);
    EXPECT_FALSE(footerRefreshing(search));
    pullFooter(search);
    EXPECT_TRUE(waitForToast(app, "已经是最后一页!"));
    EXPECT_EQ(goodsQueries().size(), 2u);

    // Without "pageInfo" every field reads 0: the rows are appended.
    SearchPage bare = defaultSearchPage(1);
    bare.withPageInfo = false;
    bare.firstGoodsId = 8000;
    bare.rows = 2;
    app.shop().on(ZJRequestQueryGoodsByName, TestServer::Reply::json(searchPageReply(bare)));
    tapView(search->getSalesSortButton());
    ASSERT_TRUE(waitForGoodsQueries(3));
    EXPECT_EQ(shownIds(search), idRange(8000, 2));

    SearchPage none = defaultSearchPage(1);
    none.rows = 0;
    none.hasNext = false;
    app.shop().on(ZJRequestQueryGoodsByName, TestServer::Reply::json(searchPageReply(none)));
    searchFor("没有的东西");
    EXPECT_TRUE(search->getSearchResult().data.empty());
    EXPECT_FALSE(search->getResultTable()->isVisible());
    EXPECT_TRUE(search->getNoResultLabel()->isVisible());
    EXPECT_EQ(search->getNoResultLabel()->getText(), "没有搜索到相关产品");
    EXPECT_TRUE(search->getSortBarView()->isVisible());
}

// Every failure of a next page keeps the rows, ends the footer's refresh and
// hides the hub; the message follows the failure.
TEST_F(SearchResultsTest, AFailedNextPageKeepsTheRowsAndEndsTheFooter)
{
    struct Case {
        const char* name;
        TestServer::Reply reply;
        const char* toast;  // null: no message
    };
    const Case cases[] = {
        {"server error", TestServer::Reply::text("boom", 500), "网络请求超时!"},
        {"connection reset", TestServer::Reply::connectionReset(), "网络请求超时!"},
        {"empty body", TestServer::Reply::empty(200), nullptr},
        {"refused", TestServer::Reply::json(errorReply("n", "搜索太频繁")), "搜索太频繁"},
        {"expired login", TestServer::Reply::json(errorReply("NOLOGIN", "请先登录")), "请先登录"},
        {"refused with blanks", TestServer::Reply::json(errorReply("n", "   ")), "网络请求超时!"},
        {"not JSON", TestServer::Reply::invalidJson(), "网络请求超时!"},
    };
    ZJSearchViewController* search = open();
    searchFor("奶粉");
    std::size_t queries = goodsQueries().size();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<unsigned int> before = objectIds(toastsIn());
        app.shop().on(ZJRequestQueryGoodsByName, c.reply);
        pullFooter(search);
        ASSERT_TRUE(waitForGoodsQueries(++queries));
        const std::vector<ZJToastView*> added = newToasts(before);
        if (c.toast != nullptr)
        {
            ASSERT_EQ(added.size(), 1u);
            EXPECT_EQ(added[0]->getText(), c.toast);
            EXPECT_EQ(added[0]->getPosition(), 0);
        }
        else
        {
            EXPECT_TRUE(added.empty());
        }
        EXPECT_EQ(shownIds(search), idRange(5000, 10));
        EXPECT_TRUE(search->getResultTable()->isVisible());
        EXPECT_FALSE(footerRefreshing(search));
        EXPECT_FALSE(search->getProgressHub()->isVisible());
        // Browsing replies sign nobody out and open no login screen.
        EXPECT_EQ(app.stackSize(), 2u);
    }
}

// One pull of the footer asks for the next page once and shows at most one
// message, whether the reply fails or succeeds, and whether it comes while
// the list still moves to the footer's place or once it rests there.
TEST_F(SearchResultsTest, OnePullOfTheFooterAsksForTheNextPageOnce)
{
    ZJSearchViewController* search = open();
    searchFor("奶粉");
    ASSERT_EQ(search->getSearchResult().pageInfo.nextPage, 2);
    const TestServer::Reply failed = TestServer::Reply::text("boom", 500);
    expectOnePagePerPull(app, search->getResultTable(), ZJRequestQueryGoodsByName,
                         {
                             {"fails at once", PullEdge::Footer, failed, "2", "网络请求超时!", 10},
                             {"fails once settled", PullEdge::Footer, failed, "2", "网络请求超时!", 10,
                              ReplyMoment::AfterSettling},
                             {"succeeds at once", PullEdge::Footer,
                              TestServer::Reply::json(searchPageReply(defaultSearchPage(2))), "2", "", 20},
                         },
                         [&](const PullCase& c) {
                             EXPECT_EQ(search->getSearchResult().data.size(), c.rows);
                             EXPECT_FALSE(search->getProgressHub()->isVisible());
                         });
}

// A query still out when the shopper changes the sort does not hold the
// new one back; its late reply is dropped and the list matches the bar.
// (The filter groups' reply hides the hub, so the bar can be pressed.)
TEST_F(SearchResultsTest, AReplyToAnEarlierSortIsDropped)
{
    app.shop().on(ZJRequestQueryGoodsByName, [](const TestServer::Request& request) {
        SearchPage page = defaultSearchPage(1);
        if (request.field("orderby") == "buyCount")
        {
            page.firstGoodsId = 6000;
            return TestServer::Reply::json(searchPageReply(page));
        }
        page.firstGoodsId = 7000;
        return TestServer::Reply::json(searchPageReply(page)).hold();
    });
    ZJSearchViewController* search = open();
    tapView(search->getSearchTextField());
    app.typeText("奶粉");
    app.pressReturn();
    ASSERT_TRUE(app.waitForHeld(1));
    ASSERT_TRUE(app.runUntil([&] { return !search->getProgressHub()->isVisible(); }, 60));

    tapView(search->getSalesSortButton());
    ASSERT_TRUE(waitForGoodsQueries(2));
    EXPECT_EQ(goodsQueries()[1].request.field("orderby"), "buyCount");
    EXPECT_EQ(shownIds(search), idRange(6000, 10));

    app.shop().releaseHeld();
    app.settle(6);
    EXPECT_EQ(shownIds(search), idRange(6000, 10));
    EXPECT_EQ(search->getSortType(), 1);
    EXPECT_EQ(search->getSalesSortButton()->getControlState(), CAControlStateSelected);
    EXPECT_FALSE(search->getProgressHub()->isVisible());
}

// A new sort whose first page fails leaves no next page of the earlier sort
// to go on from: a pull of the footer asks for no later page of the new sort
// (which would show as its first rows), and the first page comes with the
// next press or search.
TEST_F(SearchResultsTest, AFailedFirstPageOfANewSortLeavesNoPageToGoOnFrom)
{
    struct Case {
        const char* name;
        TestServer::Reply reply;
    };
    const Case cases[] = {
        {"server error", TestServer::Reply::text("boom", 500)},
        {"refused", TestServer::Reply::json(errorReply("n", "搜索太频繁"))},
        {"not JSON", TestServer::Reply::invalidJson()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        app.shop().on(ZJRequestQueryGoodsByName, TestServer::Reply::json(searchPageReply(defaultSearchPage(1))));
        ZJSearchViewController* search = open();
        searchFor("奶粉");
        ASSERT_EQ(shownIds(search), idRange(5000, 10));
        ASSERT_TRUE(search->getSearchResult().pageInfo.hasNext);
        const std::size_t queries = goodsQueries().size();

        app.shop().on(ZJRequestQueryGoodsByName, c.reply);
        waitForNoToast(app);
        tapView(search->getSalesSortButton());
        ASSERT_TRUE(waitForGoodsQueries(queries + 1));
        letRepliesCome();
        EXPECT_TRUE(search->getSearchResult().data.empty());
        EXPECT_FALSE(search->getProgressHub()->isVisible());

        app.shop().on(ZJRequestQueryGoodsByName, [](const TestServer::Request& request) {
            SearchPage page = defaultSearchPage(request.field("page") == "2" ? 2 : 1);
            page.firstGoodsId = request.field("page") == "2" ? 6010 : 6000;
            return TestServer::Reply::json(searchPageReply(page));
        });
        waitForNoToast(app);
        pullFooter(search);
        letRepliesCome();
        app.settle(6);
        for (std::size_t i = queries + 1; i < goodsQueries().size(); ++i)
        {
            EXPECT_EQ(goodsQueries()[i].request.field("page"), "1");
        }
        EXPECT_TRUE(shownIds(search).empty() || shownIds(search) == idRange(6000, 10));
        EXPECT_FALSE(footerRefreshing(search));

        tapView(search->getDefaultSortButton());
        ASSERT_TRUE(app.runUntil([&] { return shownIds(search) == idRange(6000, 10); }, 60));
        app.navigation()->popViewControllerAnimated(false);
        app.settle(4);
    }
}

// The filter groups of a word searched before the current one are not
// taken when they come last: the popup offers the groups of the word in the
// field.
TEST_F(SearchResultsTest, GroupsOfAnEarlierWordAreDropped)
{
    app.shop().on(ZJRequestFaceByGoodsByName, [](const TestServer::Request& request) {
        if (request.field("goodsName") == "奶粉")
        {
            return TestServer::Reply::json(filterGroupsReply({{"brand", "品牌", {"贝贝乐"}}})).hold();
        }
        return TestServer::Reply::json(filterGroupsReply({{"age", "年龄", {"0-6月"}}}));
    });
    ZJSearchViewController* search = open();
    searchFor("奶粉");
    ASSERT_TRUE(app.waitForHeld(1));
    search->getSearchTextField()->setText("");
    searchFor("米粉");
    ASSERT_EQ(filterRequests().size(), 2u);
    EXPECT_EQ(filterRequests()[1].request.field("goodsName"), "米粉");
    ASSERT_EQ(search->getFilterList().faceList.size(), 1u);
    EXPECT_EQ(search->getFilterList().faceList[0].type, "age");

    app.shop().releaseHeld();
    app.settle(6);
    ASSERT_EQ(search->getFilterList().faceList.size(), 1u);
    EXPECT_EQ(search->getFilterList().faceList[0].type, "age");
    ASSERT_EQ(search->getSelectedFilters().faceList.size(), 1u);
    EXPECT_EQ(search->getSelectedFilters().faceList[0].type, "age");
    EXPECT_FALSE(search->getProgressHub()->isVisible());
}

// The same query sent again while it is still out is refused by the
// request manager; the hub stays for the one out, its reply answers it, and
// the reply of a word searched in between is dropped.
TEST_F(SearchResultsTest, AWordSearchedAgainWhileItsQueryIsOutTakesThatReply)
{
    app.shop().on(ZJRequestQueryGoodsByName, [](const TestServer::Request& request) {
        SearchPage page = defaultSearchPage(1);
        page.firstGoodsId = request.field("goodsName") == "奶粉" ? 7000 : 6000;
        return TestServer::Reply::json(searchPageReply(page)).hold();
    });
    ZJSearchViewController* search = open();
    const char* words[] = {"奶粉", "米粉", "奶粉"};
    for (const char* word : words)
    {
        tapView(search->getSearchTextField());
        search->getSearchTextField()->setText("");
        app.typeText(word);
        app.pressReturn();
        app.settle(2);
    }
    ASSERT_TRUE(app.waitForHeld(2));
    app.settle(2);
    EXPECT_EQ(goodsQueries().size(), 2u);
    EXPECT_TRUE(search->getProgressHub()->isVisible());

    app.shop().releaseHeld();
    ASSERT_TRUE(app.runUntil([&] { return !search->getSearchResult().data.empty(); }, 60));
    app.settle(6);
    EXPECT_EQ(shownIds(search), idRange(7000, 10));
    EXPECT_EQ(search->getSearchWord(), "奶粉");
    EXPECT_FALSE(search->getProgressHub()->isVisible());
}

// A reply that comes while the goods page covers the search is withheld;
// back on the search, the screen asks for that page again and shows it, and
// the footer and the hub are over.
TEST_F(SearchResultsTest, AReplyHeldWhileTheGoodsPageCoversTheListIsShownOnReturn)
{
    ZJSearchViewController* search = open();
    searchFor("奶粉");
    app.shop().on(ZJRequestQueryGoodsByName, TestServer::Reply::json(searchPageReply(defaultSearchPage(2))).hold());
    pullFooter(search);
    ASSERT_TRUE(app.waitForHeld(1));

    ZJGoodsDetailViewController* goods = new ZJGoodsDetailViewController();
    goods->setGoodsId("5003");
    ASSERT_TRUE(app.push(goods));
    goods->release();
    app.shop().releaseHeld();
    app.settle(6);

    EXPECT_EQ(search->getSearchResult().data.size(), 10u);

    app.pressBack();
    ASSERT_TRUE(app.runUntil([&] { return app.topScreen() == search; }, 60));
    ASSERT_TRUE(app.waitForHeld(1));
    EXPECT_EQ(goodsQueries().size(), 3u);
    EXPECT_EQ(goodsQueries().back().request.field("page"), goodsQueries()[1].request.field("page"));
    app.shop().releaseHeld();
    ASSERT_TRUE(app.runUntil([&] { return search->getSearchResult().data.size() == 20u; }, 60));
    app.settle(4);
    EXPECT_EQ(search->getSearchResult().data.size(), 20u);
    EXPECT_FALSE(footerRefreshing(search));
    EXPECT_FALSE(search->getProgressHub()->isVisible());
}

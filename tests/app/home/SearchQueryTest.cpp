// The search screen's queries: what each way of searching sends (the
// fields the shop saw), the sort bar from every state, the delayed query of
// a leaf category, and the paging of the result list.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CATableView.h"
#include "CAKit/widgets/CATextField.h"
#include "app/common/ZJSearchHistory.h"
#include "app/shell/widgets/ZJProgressHub.h"
#include "tests/app/home/SearchScreenTest.h"
#include "tests/support/TestKitShell.h"
#include "tests/support/TestKitViews.h"

using namespace CAKit;
using namespace CAKit::TestKit;

namespace {

// The fields of a goods query that matter; "-" stands for a field not sent.
using Fields = std::map<std::string, std::string>;

void expectFields(const TestServer::Request& request, const Fields& fields)
{
    for (const auto& field : fields)
    {
        SCOPED_TRACE(field.first);
        bool present = false;
        for (const auto& sent : request.form)
        {
            present = present || sent.first == field.first;
        }
        if (field.second == "-")
        {
            EXPECT_FALSE(present);
        }
        else
        {
            EXPECT_TRUE(present);
            EXPECT_EQ(request.field(field.first), field.second);
        }
    }
}

} // namespace

using SearchQueryTest = SearchScreenTest;

// Every way of searching by word records the word, asks for its filter
// groups and queries page 1 with it, with the default sort and an empty
// "filters".
TEST_F(SearchQueryTest, EveryWayOfSearchingByWordSendsTheWordOnPageOne)
{
    struct Case {
        const char* name;
        std::function<void(SearchScreenTest&, ZJSearchViewController*)> act;
        const char* word;
        std::vector<std::string> history;
    };
    const Case cases[] = {
        {"return key",
         [](SearchScreenTest& t, ZJSearchViewController*) { t.searchFor("奶粉"); },
         "奶粉",
         {"奶粉", "米粉", "奶瓶"}},
        {"search button",
         [](SearchScreenTest& t, ZJSearchViewController* s) {
             t.tapView(s->getSearchTextField());
             t.app.typeText("湿巾");
             t.tapView(s->getSearchButton());
         },
         "湿巾",
         {"湿巾", "米粉", "奶瓶"}},
        {"hot word",
         [](SearchScreenTest& t, ZJSearchViewController* s) { t.tapView(t.hotWordButton(s, 2)); },
         "纸尿裤",
         {"纸尿裤", "米粉", "奶瓶"}},
        {"history row",
         [](SearchScreenTest& t, ZJSearchViewController* s) { t.tapView(t.historyButton(s, 1)); },
         "奶瓶",
         {"奶瓶", "米粉"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_hotSearchWords = {"奶粉", "纸尿裤"};
        g_searchHistoryWords = {"米粉", "奶瓶"};
        ZJSearchViewController* search = open();
        const std::size_t queries = goodsQueries().size();
        const std::size_t groups = filterRequests().size();

        c.act(*this, search);
        ASSERT_TRUE(waitForGoodsQueries(queries + 1));

        ASSERT_EQ(goodsQueries().size(), queries + 1);
        expectFields(goodsQueries().back().request, {{"goodsName", c.word},
                                                     {"catId", "-"},
                                                     {"page", "1"},
                                                     {"pageSize", "10"},
                                                     {"orderby", "-"},
                                                     {"order", "-"},
                                                     {"filters", ""}});
        ASSERT_EQ(filterRequests().size(), groups + 1);
        expectFields(filterRequests().back().request, {{"goodsName", c.word}, {"catId", "-"}});
        EXPECT_EQ(search->getSearchTextField()->getText(), c.word);
        EXPECT_EQ(g_searchHistoryWords, c.history);
        EXPECT_TRUE(search->getSortBarView()->isVisible());
        EXPECT_TRUE(search->getResultTable()->isVisible());
        EXPECT_FALSE(search->getHistoryTable()->isVisible());
        EXPECT_FALSE(search->getHotWordsView()->isVisible());
        EXPECT_EQ(search->getSearchResult().data.size(), 10u);
        EXPECT_FALSE(search->getProgressHub()->isVisible());

        app.navigation()->popViewControllerAnimated(false);
        app.tick(3);
    }
}

// An empty field sends nothing: the return key keeps the keyboard, "搜索"
// does nothing, and the history stays as it was.
TEST_F(SearchQueryTest, AnEmptyFieldSendsNothing)
{
    g_searchHistoryWords = {"米粉"};
    ZJSearchViewController* search = open();
    tapView(search->getSearchTextField());
    app.pressReturn();
    app.tick();
    tapView(search->getSearchButton());
    app.settle(20);
    EXPECT_TRUE(goodsQueries().empty());
    EXPECT_TRUE(filterRequests().empty());
    EXPECT_EQ(g_searchHistoryWords, std::vector<std::string>{"米粉"});
    EXPECT_TRUE(search->getHistoryTable()->isVisible());
}

// Opened from a leaf category: the filter groups by "catId" at once, page 1
// 0.3 s after the view loaded, nothing recorded; the sort bar and the list
// show from the start.
TEST_F(SearchQueryTest, LeafCategoryAsksForGroupsAtOnceAndQueriesAfterAFewTenthsOfASecond)
{
    g_searchHistoryWords = {"米粉"};
    const std::int64_t pushed = app.nowMicros();
    ZJSearchViewController* search = open("102", 1);
    EXPECT_TRUE(search->getSortBarView()->isVisible());
    EXPECT_TRUE(search->getResultTable()->isVisible());
    EXPECT_FALSE(search->getHistoryTable()->isVisible());
    EXPECT_FALSE(search->getHotWordsView()->isVisible());

    ASSERT_TRUE(waitForGoodsQueries(1));
    ASSERT_EQ(filterRequests().size(), 1u);
    expectFields(filterRequests()[0].request, {{"catId", "102"}, {"goodsName", "-"}});
    EXPECT_LE(filterRequests()[0].atMicros - pushed, 2 * 16667);

    ASSERT_EQ(goodsQueries().size(), 1u);
    expectFields(goodsQueries()[0].request,
                 {{"catId", "102"}, {"goodsName", "-"}, {"page", "1"}, {"pageSize", "10"}, {"filters", ""}});
    const std::int64_t delay = goodsQueries()[0].atMicros - filterRequests()[0].atMicros;
    EXPECT_GE(delay, 300000 - 16667);
    EXPECT_LE(delay, 300000 + 3 * 16667);
    EXPECT_EQ(g_searchHistoryWords, std::vector<std::string>{"米粉"});
    EXPECT_EQ(search->getSearchResult().data.size(), 10u);

    // Sorting goes on searching the category, still unrecorded.
    tapView(search->getSalesSortButton());
    ASSERT_TRUE(waitForGoodsQueries(2));
    expectFields(goodsQueries()[1].request, {{"catId", "102"}, {"goodsName", "-"}, {"orderby", "buyCount"}});
    EXPECT_EQ(g_searchHistoryWords, std::vector<std::string>{"米粉"});
    EXPECT_EQ(filterRequests().size(), 1u);
}

TEST_F(SearchQueryTest, LeafCategoryLeftBeforeItsQuerySendsNone)
{
    open("102", 1);
    app.tick(5);
    app.navigation()->popViewControllerAnimated(false);
    app.settle(40);
    EXPECT_EQ(filterRequests().size(), 1u);
    EXPECT_TRUE(goodsQueries().empty());
}

// The sort bar from every state: the chosen "综合" or "销量" pressed again
// sends nothing; "价格" flips its direction at each press and resumes the
// last one after another order.
TEST_F(SearchQueryTest, SortBarPressesFromEveryState)
{
    ZJSearchViewController* search = open();
    searchFor("奶粉");
    struct Step {
        const char* press;  // "综合", "销量", "价格"
        bool sends;
        const char* orderby;  // "-" when not sent
        const char* order;
        int sortType;
        const char* arrow;
    };
    const Step steps[] = {
        {"综合", false, "-", "-", 0, "zj/sortbyprice_up.png"},
        {"销量", true, "buyCount", "2", 1, "zj/sortbyprice_up.png"},
        {"销量", false, "buyCount", "2", 1, "zj/sortbyprice_up.png"},
        {"综合", true, "-", "-", 0, "zj/sortbyprice_up.png"},
        {"价格", true, "price", "1", 2, "zj/sortbyprice_up_select.png"},
        {"价格", true, "price", "2", 3, "zj/sortbyprice_down_select.png"},
        {"价格", true, "price", "1", 2, "zj/sortbyprice_up_select.png"},
        {"销量", true, "buyCount", "2", 1, "zj/sortbyprice_up.png"},
        {"价格", true, "price", "1", 2, "zj/sortbyprice_up_select.png"},
        {"价格", true, "price", "2", 3, "zj/sortbyprice_down_select.png"},
        {"综合", true, "-", "-", 0, "zj/sortbyprice_down.png"},
        {"价格", true, "price", "2", 3, "zj/sortbyprice_down_select.png"},
    };
    std::map<std::string, CAButton*> buttons = {{"综合", search->getDefaultSortButton()},
                                                {"销量", search->getSalesSortButton()},
                                                {"价格", search->getPriceSortButton()}};
    int stepNo = 0;
    for (const Step& step : steps)
    {
        SCOPED_TRACE("step " + std::to_string(stepNo++) + " " + step.press);
        const std::size_t before = goodsQueries().size();
        tapView(buttons[step.press]);
        if (step.sends)
        {
            ASSERT_TRUE(waitForGoodsQueries(before + 1));
            expectFields(goodsQueries().back().request,
                         {{"goodsName", "奶粉"}, {"page", "1"}, {"orderby", step.orderby}, {"order", step.order}});
        }
        else
        {
            app.settle(10);
        }
        EXPECT_EQ(goodsQueries().size(), before + (step.sends ? 1 : 0));
        EXPECT_EQ(search->getSortType(), step.sortType);
        EXPECT_EQ(search->getPriceArrowImageView()->getImage(), CAImage::create(step.arrow));
        for (const auto& button : buttons)
        {
            const bool chosen = button.first == step.press;
            EXPECT_EQ(button.second->getControlState(), chosen ? CAControlStateSelected : CAControlStateNormal)
                << button.first;
        }
    }
    // Sorting asks for no new filter groups and records nothing more.
    EXPECT_EQ(filterRequests().size(), 1u);
    EXPECT_EQ(g_searchHistoryWords, std::vector<std::string>{"奶粉"});
}

// Which of the five views under the search screen's top bar show while the
// shopper types, deletes, searches and taps the field again; the
// back-to-top button; and the reference screenshots of the history view,
// the results, the empty result and the filter popup with a group open.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/drawing/CALabel.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CATableView.h"
#include "CAKit/widgets/CATextField.h"
#include "app/common/ZJSearchHistory.h"
#include "app/goods/ZJGoodsListCell.h"
#include "app/home/ZJFilterConditionViewController.h"
#include "app/home/ZJSearchFilterViewController.h"
#include "app/shell/widgets/CommonUrlImageView.h"
#include "tests/app/home/SearchScreenTest.h"
#include "tests/support/TestKitViews.h"

using namespace CAKit;
using namespace CAKit::TestKit;

namespace {

// Visibility of the five views, in the order: hot words, history, sort bar,
// results, no result.
std::vector<bool> fiveViews(ZJSearchViewController* search)
{
    return {search->getHotWordsView()->isVisible(), search->getHistoryTable()->isVisible(),
            search->getSortBarView()->isVisible(), search->getResultTable()->isVisible(),
            search->getNoResultLabel()->isVisible()};
}

const std::vector<bool> kHistoryView = {true, true, false, false, false};
const std::vector<bool> kTypingView = {false, false, false, false, false};
const std::vector<bool> kResultView = {false, false, true, true, false};
const std::vector<bool> kNoResultView = {false, false, true, false, true};

} // namespace

class SearchViewsTest : public SearchScreenTest
{
public:
    // Ticks until every shown goods row has its picture.
    bool waitForPictures(ZJSearchViewController* search)
    {
        return app.runUntil(
            [&] {
                for (unsigned int row = 0; row < search->getSearchResult().data.size(); ++row)
                {
                    ZJGoodsListCell* cell = goodsCell(search, row);
                    if (cell != nullptr && cell->getLeftImageView()->getPlaceholder()->isVisible())
                    {
                        return false;
                    }
                }
                return true;
            },
            200);
    }
};

TEST_F(SearchViewsTest, TypingDeletingAndTappingTheFieldSwitchTheViews)
{
    g_hotSearchWords = {"奶粉"};
    ZJSearchViewController* search = open();
    EXPECT_EQ(fiveViews(search), kHistoryView);

    tapView(search->getSearchTextField());
    app.typeText("奶");
    app.tick();
    EXPECT_EQ(fiveViews(search), kTypingView);
    app.typeText("粉");
    app.tick();
    app.pressBackspace();
    app.tick();
    EXPECT_EQ(fiveViews(search), kTypingView);
    app.pressBackspace();
    app.tick();
    EXPECT_EQ(search->getSearchTextField()->getText(), "");
    EXPECT_EQ(fiveViews(search), kHistoryView);
    EXPECT_TRUE(search->getSearchTextField()->isFirstResponder());

    app.typeText("奶粉");
    app.pressReturn();
    ASSERT_TRUE(waitForGoodsQueries(1));
    EXPECT_EQ(fiveViews(search), kResultView);
    EXPECT_FALSE(search->getSearchTextField()->isFirstResponder());

    tapView(search->getSearchTextField());
    EXPECT_EQ(fiveViews(search), kHistoryView);
    EXPECT_NE(search->getHistoryTable()->cellForRowAtIndexPath(0, 0), nullptr);
}

// The back-to-top button shows once the list is scrolled beyond one screen
// height and brings it back to the top.
TEST_F(SearchViewsTest, BackToTopShowsBeyondOneScreenHeight)
{
    ZJSearchViewController* search = open();
    searchFor("奶粉");
    CATableView* list = search->getResultTable();
    const float h = search->getView()->getFrame().size.height;
    ASSERT_EQ(h, 1136.0f);
    CAButton* toTop = search->getToTopButton();
    EXPECT_EQ(toTop->getFrame(), DRect(640 - 117, 1136 - 117, 87, 87));
    EXPECT_FALSE(toTop->isVisible());

    list->setContentOffset(DPoint(0, h), false);
    EXPECT_FALSE(toTop->isVisible());
    // Hidden, the button cannot be tapped; its action does nothing there.
    search->onToTopButtonClicked(toTop, DPointZero);
    EXPECT_EQ(list->getContentOffset().y, h);

    list->setContentOffset(DPoint(0, h + 1), false);
    EXPECT_TRUE(toTop->isVisible());
    app.tick(2);
    tap(app, toTop);
    EXPECT_EQ(list->getContentOffset().y, 0.0f);
    EXPECT_FALSE(toTop->isVisible());
}

TEST_F(SearchViewsTest, ScreenshotOfTheHistoryView)
{
    g_hotSearchWords = {"奶粉", "纸尿裤", "湿巾", "米粉", "奶瓶"};
    g_searchHistoryWords = {"婴儿湿巾", "奶瓶", "宝宝米粉"};
    open();
    app.settle(4);
    app.expectScreen("search_history");
}

TEST_F(SearchViewsTest, ScreenshotOfTheResults)
{
    ZJSearchViewController* search = open();
    searchFor("湿巾");
    ASSERT_TRUE(waitForPictures(search));
    app.settle(4);
    app.expectScreen("search_results");
}

TEST_F(SearchViewsTest, ScreenshotOfNoResult)
{
    SearchPage none = defaultSearchPage(1);
    none.rows = 0;
    none.hasNext = false;
    app.shop().on(ZJRequestQueryGoodsByName, TestServer::Reply::json(searchPageReply(none)));
    ZJSearchViewController* search = open();
    searchFor("不存在的商品");
    EXPECT_EQ(fiveViews(search), kNoResultView);
    app.settle(4);
    app.expectScreen("search_no_result");
}

TEST_F(SearchViewsTest, ScreenshotOfThePopupWithAGroupOpen)
{
    ZJSearchViewController* search = open();
    searchFor("奶粉");
    tapView(search->getFilterButton());
    app.settle(24);
    ZJSearchFilterViewController* popup = dynamic_cast<ZJSearchFilterViewController*>(app.modal());
    ASSERT_NE(popup, nullptr);
    tapView(popup->getQuickOptionButtons()[1]);
    tapView(popup->getFilterTable()->cellForRowAtIndexPath(0, 0));
    ASSERT_TRUE(popup->isConditionViewVisible());
    CATableView* values = popup->getConditionView()->getConditionTable();
    for (unsigned int row : {3u, 1u})
    {
        CATableViewCell* cell = values->cellForRowAtIndexPath(0, row);
        ASSERT_NE(cell, nullptr);
        tapView(findViewByClass<CAButton>(cell));
    }
    app.settle(4);
    app.expectScreen("search_filter_values");
}

#ifndef ZJ_TESTS_APP_HOME_SEARCHSCREENTEST_H
#define ZJ_TESTS_APP_HOME_SEARCHSCREENTEST_H

// The fixture of the search screen's tests: the whole app booted headless
// against the demo shop, whose goods query answers pages made by the reply
// builders (10 rows a page, page n starting at goods 5000 + 10 (n - 1),
// further pages up to page 3) and whose filter-groups request answers three
// groups (brand, price, age).
//
//   ZJSearchViewController* search = open();          // pushed, shown
//   search = open("102", 1);                           // a leaf category
//   searchFor("奶粉");                                  // typed, return key,
//                                                      // replies handled
//   goodsQueries(), filterRequests()                   // what the shop saw
//   pullFooter(search)                                 // drags the result
//                                                      // list past its end

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/basics/CAGeometry.h"
#include "app/home/ZJSearchViewController.h"
#include "app/model/ZJSearchData.h"
#include "tests/support/ReplyBuildersSearch.h"
#include "tests/support/TestKitScreens.h"

namespace CAKit {
class CAButton;
class CAListViewCell;
class CATableView;
class CATableViewCell;
} // namespace CAKit

class ZJGoodsListCell;

// The groups the filter-groups request answers by default.
std::vector<ZJSearchFilterData> defaultSearchGroups();
// The page the goods query answers by default for a "page" value.
CAKit::TestKit::SearchPage defaultSearchPage(int pageNo);
// The default replies, as SetUp installs them (again after restoreRoutes).
void installSearchReplies(DemoShop& shop);

class SearchScreenTest : public ::testing::Test
{
public:
    void SetUp() override;
    void TearDown() override;

    // Boots signed in instead (call first in the test).
    void rebootSignedIn();

    // A search screen as its openers make it, pushed and shown.
    ZJSearchViewController* open(const std::string& word = std::string(), int type = 0);

    // Taps the field, types the word, presses return and lets the replies
    // come.
    void searchFor(const std::string& word);
    // Ticks until the shop has seen count goods queries, then lets their
    // replies come.
    bool waitForGoodsQueries(std::size_t count);
    // Lets what is under way arrive and be handled.
    void letRepliesCome(int ticks = 4);

    std::vector<CAKit::TestKit::LoggedRequest> goodsQueries() { return app.requestsOf(ZJRequestQueryGoodsByName); }
    std::vector<CAKit::TestKit::LoggedRequest> filterRequests() { return app.requestsOf(ZJRequestFaceByGoodsByName); }
    std::vector<CAKit::TestKit::LoggedRequest> cartRequests() { return app.requestsOf(ZJRequestAddShoppingCart); }

    // The shown cell of a table row, or null.
    static CAKit::CATableViewCell* rowCell(CAKit::CATableView* table, unsigned int row);
    ZJGoodsListCell* goodsCell(ZJSearchViewController* search, unsigned int row);
    // The first goods row whose centre shows in the list, or null.
    ZJGoodsListCell* firstShownGoodsCell(ZJSearchViewController* search);
    // The button of a shown hot-word cell, or null.
    CAKit::CAButton* hotWordButton(ZJSearchViewController* search, unsigned int index);
    // The row button of a shown history row, or null.
    CAKit::CAButton* historyButton(ZJSearchViewController* search, unsigned int row);

    // Drags the result list to its end and past it, and lets go.
    void pullFooter(ZJSearchViewController* search);
    // Taps a point of the window (window units).
    void tapPoint(const CAKit::DPoint& point);
    // Taps a view at its centre.
    void tapView(CAKit::CAView* view);

    CAKit::TestKit::ScreenApp app;
};

#endif

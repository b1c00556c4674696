// The search filters: the "filters" text built from a confirmed choice,
// the filter button's look, the filter popup with its values panel (choosing
// and unchoosing values, "全部", the ways out of the panel and of the popup,
// "清除选项", the quick options) and the popup's inputs checked against what
// it holds; a groups reply that fails.

#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CATableView.h"
#include "CAKit/widgets/CANavigationController.h"
#include "app/home/ZJFilterCell.h"
#include "app/home/ZJFilterConditionCell.h"
#include "app/home/ZJFilterConditionViewController.h"
#include "app/home/ZJSearchFilterDelegate.h"
#include "app/home/ZJSearchFilterViewController.h"
#include "app/shell/widgets/ZJNavigationBar.h"
#include "app/shell/widgets/ZJToastView.h"
#include "tests/app/home/SearchScreenTest.h"
#include "tests/support/TestKitScroll.h"
#include "tests/support/TestKitShell.h"
#include "tests/support/TestKitViews.h"

using namespace CAKit;
using namespace CAKit::TestKit;

namespace {

ZJSearchFilterListData groupsOf(const std::vector<ZJSearchFilterData>& groups)
{
    ZJSearchFilterListData list;
    list.errorCode = "y";
    list.faceList = groups;
    return list;
}

// The groups with every value list emptied: what the screen hands the
// popup as the choice of a new search.
ZJSearchFilterListData nothingChosen(const ZJSearchFilterListData& groups)
{
    ZJSearchFilterListData chosen = groups;
    for (ZJSearchFilterData& group : chosen.faceList)
    {
        group.params.clear();
    }
    return chosen;
}

std::vector<ZJOtherFiltersData> quickOptions(int sameDay, int morrow, int haveStore)
{
    std::vector<ZJOtherFiltersData> options(3);
    options[0].name = "sameDay";
    options[0].state = sameDay;
    options[1].name = "morrow";
    options[1].state = morrow;
    options[2].name = "haveStore";
    options[2].state = haveStore;
    return options;
}

// The groups of the worked example: brand, size and price.
const std::vector<ZJSearchFilterData> kExampleGroups = {
    {"brand", "品牌", {"12", "15", "18"}},
    {"size", "尺码", {"S", "M"}},
    {"price", "价格", {"0-100", "100-200"}},
};

struct ProbeDelegate : public ZJSearchFilterDelegate
{
    void onSearchFilterConfirm(const ZJSearchFilterListData& selectedFilters,
                               const std::vector<ZJOtherFiltersData>& options) override
    {
        ++calls;
        chosen = selectedFilters;
        quick = options;
    }
    int calls = 0;
    ZJSearchFilterListData chosen;
    std::vector<ZJOtherFiltersData> quick;
};

} // namespace

class SearchFilterTest : public SearchScreenTest
{
public:
    // The popup presented directly, without the slide.
    ZJSearchFilterViewController* present(const ZJSearchFilterListData& groups, const ZJSearchFilterListData& chosen,
                                          const std::vector<ZJOtherFiltersData>& options,
                                          ZJSearchFilterDelegate* delegate)
    {
        ZJSearchFilterViewController* popup = new ZJSearchFilterViewController();
        popup->setFilterList(groups);
        popup->setSelectedFilters(chosen);
        popup->setQuickOptions(options);
        popup->setDelegate(delegate);
        app.window()->presentModalViewController(popup, false);
        popup->release();
        app.tick(4);
        return popup;
    }

    static ZJFilterCell* groupRow(ZJSearchFilterViewController* popup, unsigned int row)
    {
        return dynamic_cast<ZJFilterCell*>(popup->getFilterTable()->cellForRowAtIndexPath(0, row));
    }

    static ZJFilterConditionCell* valueRow(ZJSearchFilterViewController* popup, unsigned int row)
    {
        return dynamic_cast<ZJFilterConditionCell*>(
            popup->getConditionView()->getConditionTable()->cellForRowAtIndexPath(0, row));
    }

    // The value label of a group row: its text and whether it is red.
    static std::string groupValues(ZJSearchFilterViewController* popup, unsigned int row)
    {
        ZJFilterCell* cell = groupRow(popup, row);
        return cell != nullptr ? cell->getValueLabel()->getText() : "<no row>";
    }

    // The rows of the open panel that show as chosen.
    static std::vector<unsigned int> chosenRows(ZJSearchFilterViewController* popup)
    {
        std::vector<unsigned int> rows;
        const unsigned int count = static_cast<unsigned int>(popup->getConditionView()->getFilterData().params.size() + 1);
        for (unsigned int r = 0; r < count; ++r)
        {
            ZJFilterConditionCell* cell = valueRow(popup, r);
            if (cell != nullptr && cell->isChosen())
            {
                rows.push_back(r);
            }
        }
        return rows;
    }

    void openGroup(ZJSearchFilterViewController* popup, unsigned int row)
    {
        tapView(groupRow(popup, row));
        ASSERT_TRUE(popup->isConditionViewVisible());
        app.tick(2);
    }

    void tapValue(ZJSearchFilterViewController* popup, unsigned int row)
    {
        ZJFilterConditionCell* cell = valueRow(popup, row);
        ASSERT_NE(cell, nullptr);
        tapView(cell->getClickButton());
    }
};

// One table from a confirmed choice to the "filters" text of the query that
// follows: groups in list order, values in the order chosen, quick options
// after them in their fixed order, single "|" between items only; and the
// filter button's look from the text.
TEST_F(SearchFilterTest, AConfirmedChoiceBecomesTheFiltersTextOfPageOne)
{
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> values;  // per group of kExampleGroups
        std::vector<ZJOtherFiltersData> quick;
        const char* filters;
    };
    const Case cases[] = {
        {"worked example", {{"12", "15"}, {}, {"0-100"}}, quickOptions(1, 0, 1),
         "brand:12,15|price:0-100|sameDay:1|haveStore:1"},
        {"one value", {{"12"}, {}, {}}, quickOptions(0, 0, 0), "brand:12"},
        {"values in the order chosen", {{"18", "12", "15"}, {}, {}}, quickOptions(0, 0, 0), "brand:18,12,15"},
        {"next day only", {{}, {}, {}}, quickOptions(0, 1, 0), "morrow:1"},
        {"every quick option", {{}, {}, {}}, quickOptions(1, 1, 1), "sameDay:1|morrow:1|haveStore:1"},
        {"empty last group before a quick item", {{"12"}, {"M"}, {}}, quickOptions(0, 1, 0), "brand:12|size:M|morrow:1"},
        {"a flag other than 1 is off", {{}, {"S"}, {}}, quickOptions(2, 0, 0), "size:S"},
        {"all cleared", {{}, {}, {}}, quickOptions(0, 0, 0), ""},
        {"separators inside a value are copied unchanged", {{"1,2|3:4"}, {}, {}}, quickOptions(0, 0, 0),
         "brand:1,2|3:4"},
    };
    app.shop().on(ZJRequestFaceByGoodsByName, TestServer::Reply::json(filterGroupsReply(kExampleGroups)));
    ZJSearchViewController* search = open();
    searchFor("奶粉");
    ASSERT_EQ(search->getFilterList().faceList.size(), 3u);
    const std::size_t groupRequests = filterRequests().size();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ZJSearchFilterListData chosen = nothingChosen(groupsOf(kExampleGroups));
        for (std::size_t g = 0; g < c.values.size(); ++g)
        {
            chosen.faceList[g].params = c.values[g];
        }
        const std::size_t before = goodsQueries().size();
        search->onSearchFilterConfirm(chosen, c.quick);
        ASSERT_TRUE(waitForGoodsQueries(before + 1));
        const TestServer::Request query = goodsQueries().back().request;
        EXPECT_EQ(query.field("filters"), c.filters);
        EXPECT_EQ(query.field("page"), "1");
        EXPECT_EQ(query.field("goodsName"), "奶粉");
        EXPECT_EQ(search->getFilters(), c.filters);
        const bool any = std::string(c.filters).size() > 0;
        EXPECT_EQ(search->getFilterButton()->getControlState(), any ? CAControlStateSelected : CAControlStateNormal);
        EXPECT_EQ(search->getFilterImageView()->getImage(),
                  CAImage::create(any ? "zj/sort_filter_select.png" : "zj/sort_filter.png"));
    }
    EXPECT_EQ(filterRequests().size(), groupRequests);
}

// A new word keeps the filters and quick options: its queries carry the
// text, while the groups of its own reply start with nothing chosen.
TEST_F(SearchFilterTest, FiltersOutliveANewWordWhileItsGroupsStartEmpty)
{
    ZJSearchViewController* search = open();
    searchFor("奶粉");
    ZJSearchFilterListData chosen = search->getSelectedFilters();
    ASSERT_EQ(chosen.faceList.size(), 3u);
    chosen.faceList[0].params = {"禾禾"};
    search->onSearchFilterConfirm(chosen, quickOptions(0, 0, 1));
    ASSERT_TRUE(waitForGoodsQueries(2));

    searchFor("米粉");
    EXPECT_EQ(goodsQueries().back().request.field("filters"), "brand:禾禾|haveStore:1");
    EXPECT_EQ(search->getFilters(), "brand:禾禾|haveStore:1");
    for (const ZJSearchFilterData& group : search->getSelectedFilters().faceList)
    {
        EXPECT_TRUE(group.params.empty()) << group.type;
    }
    EXPECT_EQ(search->getQuickOptions()[2].state, 1);

    // A failed groups reply keeps the groups of the earlier word.
    app.shop().on(ZJRequestFaceByGoodsByName, TestServer::Reply::text("boom", 500));
    searchFor("奶瓶");
    EXPECT_EQ(search->getFilterList().faceList.size(), 3u);
}

// A groups reply that fails keeps the groups of the earlier word and says
// why: the server's text, or "网络请求超时!" when there is none to show.
TEST_F(SearchFilterTest, AFailedGroupsReplyKeepsTheGroupsAndSaysWhy)
{
    struct Case {
        const char* name;
        TestServer::Reply reply;
        const char* toast;
    };
    const Case cases[] = {
        {"server error", TestServer::Reply::text("boom", 500), "网络请求超时!"},
        {"refused", TestServer::Reply::json(errorReply("n", "筛选暂不可用")), "筛选暂不可用"},
        {"refused with blanks", TestServer::Reply::json(errorReply("n", "   ")), "网络请求超时!"},
        {"not JSON", TestServer::Reply::invalidJson(), "网络请求超时!"},
    };
    app.shop().on(ZJRequestFaceByGoodsByName, TestServer::Reply::json(filterGroupsReply(kExampleGroups)));
    ZJSearchViewController* search = open();
    searchFor("奶粉");
    ASSERT_EQ(search->getFilterList().faceList.size(), 3u);
    ASSERT_TRUE(waitForNoToast(app));
    const char* const words[] = {"米粉", "奶瓶", "湿巾", "纸尿裤"};
    static_assert(sizeof(words) / sizeof(words[0]) == sizeof(cases) / sizeof(cases[0]), "a word a case");
    for (std::size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        app.shop().on(ZJRequestFaceByGoodsByName, c.reply);
        const std::size_t before = filterRequests().size();
        searchFor(words[i]);
        ASSERT_TRUE(app.runUntil([&] { return filterRequests().size() == before + 1; }, 60));
        ASSERT_TRUE(waitForToast(app, c.toast, 30));
        ASSERT_EQ(toastsIn().size(), 1u);
        EXPECT_EQ(toastsIn()[0]->getSuperview(), search->getView());
        EXPECT_EQ(search->getFilterList().faceList.size(), 3u);
        ASSERT_TRUE(waitForNoToast(app));
    }
}

// Through the screen: "筛选" opens the popup with the screen's groups; the
// shopper chooses in the panel and confirms, and page 1 goes out once with
// the choice; closing the popup without confirming sends nothing and the
// button takes its look from the text again.
TEST_F(SearchFilterTest, ThePopupChoiceReachesTheQueryOnlyOnConfirm)
{
    app.shop().on(ZJRequestFaceByGoodsByName, TestServer::Reply::json(filterGroupsReply(kExampleGroups)));
    ZJSearchViewController* search = open();
    searchFor("奶粉");
    const std::size_t queries = goodsQueries().size();

    // Opened and closed with its left button: nothing is handed back.
    tapView(search->getFilterButton());
    EXPECT_EQ(search->getFilterButton()->getControlState(), CAControlStateSelected);
    EXPECT_EQ(search->getFilterImageView()->getImage(), CAImage::create("zj/sort_filter_select.png"));
    ASSERT_TRUE(app.runUntil([&] { return dynamic_cast<ZJSearchFilterViewController*>(app.modal()) != nullptr; }, 10));
    ZJSearchFilterViewController* popup = dynamic_cast<ZJSearchFilterViewController*>(app.modal());
    app.settle(24);
    EXPECT_EQ(popup->getTextTag(), "searchfilterviewshowtexttag");
    EXPECT_EQ(groupValues(popup, 0), "全部");
    tapView(popup->getCloseButton());
    ASSERT_EQ(app.modal(), nullptr);
    app.tick();
    EXPECT_EQ(search->getFilterButton()->getControlState(), CAControlStateNormal);
    EXPECT_EQ(search->getFilterImageView()->getImage(), CAImage::create("zj/sort_filter.png"));

    // The worked example by taps.
    tapView(search->getFilterButton());
    app.settle(24);
    popup = dynamic_cast<ZJSearchFilterViewController*>(app.modal());
    ASSERT_NE(popup, nullptr);
    openGroup(popup, 0);
    tapValue(popup, 2);  // 15
    tapValue(popup, 1);  // 12
    tapView(popup->getConditionView()->getConfirmButton());
    EXPECT_FALSE(popup->isConditionViewVisible());
    app.tick(2);
    EXPECT_EQ(groupValues(popup, 0), "15,12");
    EXPECT_EQ(groupRow(popup, 0)->getValueLabel()->getColor().r, 255);
    openGroup(popup, 2);
    tapValue(popup, 1);  // 0-100
    tapView(popup->getConditionView()->getConfirmButton());
    app.tick(2);
    tapView(popup->getQuickOptionButtons()[2]);
    tapView(popup->getQuickOptionButtons()[0]);
    EXPECT_EQ(popup->getQuickOptionButtons()[0]->getControlState(), CAControlStateSelected);
    EXPECT_EQ(goodsQueries().size(), queries);

    tapView(popup->getConfirmButton());
    EXPECT_EQ(app.modal(), nullptr);
    ASSERT_TRUE(waitForGoodsQueries(queries + 1));
    app.settle(4);
    EXPECT_EQ(goodsQueries().size(), queries + 1);
    EXPECT_EQ(goodsQueries().back().request.field("filters"), "brand:15,12|price:0-100|sameDay:1|haveStore:1");
    EXPECT_EQ(search->getFilterButton()->getControlState(), CAControlStateSelected);

    // Opened again, the popup shows the choice; closed, the button stays
    // chosen.
    tapView(search->getFilterButton());
    app.settle(24);
    popup = dynamic_cast<ZJSearchFilterViewController*>(app.modal());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(groupValues(popup, 0), "15,12");
    EXPECT_EQ(groupValues(popup, 1), "全部");
    app.pressBack();
    EXPECT_EQ(app.modal(), nullptr);
    app.tick();
    EXPECT_EQ(search->getFilterButton()->getControlState(), CAControlStateSelected);
    EXPECT_EQ(goodsQueries().size(), queries + 1);
}

// Choosing and unchoosing values in the panel: values in the order tapped,
// a second tap takes one out, "全部" empties the choice, and choosing every
// value is the same as "全部". Only the panel's "确定" hands the choice to
// the group row; its back button, the strip (x = 100 included) and the back
// key drop what was chosen in the panel.
TEST_F(SearchFilterTest, TheValuesPanelChoosesAndOnlyItsConfirmKeepsTheChoice)
{
    ProbeDelegate probe;
    const ZJSearchFilterListData groups = groupsOf(kExampleGroups);
    ZJSearchFilterViewController* popup = present(groups, nothingChosen(groups), quickOptions(0, 0, 0), &probe);
    EXPECT_EQ(groupValues(popup, 0), "全部");
    EXPECT_EQ(groupRow(popup, 0)->getValueLabel()->getColor().r, 106);
    EXPECT_TRUE(groupRow(popup, 0)->getSeparatorLine()->isVisible());
    EXPECT_FALSE(groupRow(popup, 2)->getSeparatorLine()->isVisible());

    openGroup(popup, 0);
    EXPECT_EQ(popup->getConditionView()->getNavigationBar()->getTitleLabel()->getText(), "品牌");
    EXPECT_EQ(chosenRows(popup), std::vector<unsigned int>{0});
    struct Tap {
        unsigned int row;
        std::vector<std::string> choice;
        std::vector<unsigned int> chosen;
    };
    const Tap taps[] = {
        {3, {"18"}, {3}},
        {1, {"18", "12"}, {1, 3}},
        {3, {"12"}, {1}},
        {0, {}, {0}},
        {2, {"15"}, {2}},
        {1, {"15", "12"}, {1, 2}},
        {3, {}, {0}},  // every value chosen: "全部"
    };
    for (const Tap& t : taps)
    {
        SCOPED_TRACE(t.row);
        tapValue(popup, t.row);
        EXPECT_EQ(popup->getConditionView()->getSelectedData().params, t.choice);
        EXPECT_EQ(chosenRows(popup), t.chosen);
    }

    // Confirmed: the row reads the choice.
    tapValue(popup, 2);
    tapValue(popup, 1);
    tapView(popup->getConditionView()->getConfirmButton());
    app.tick(2);
    EXPECT_EQ(groupValues(popup, 0), "15,12");

    // Every way out of the panel but its "确定" keeps that choice.
    struct Exit {
        const char* name;
        std::function<void()> leave;
    };
    const Exit exits[] = {
        {"back button", [&] { tapView(popup->getConditionView()->getNavigationBar()->getLeftButton()); }},
        {"strip at x = 100", [&] { tapPoint(DPoint(100, 600)); }},
        {"back key", [&] { app.pressBack(); }},
    };
    for (const Exit& exit : exits)
    {
        SCOPED_TRACE(exit.name);
        openGroup(popup, 0);
        EXPECT_EQ(chosenRows(popup), (std::vector<unsigned int>{1, 2}));
        tapValue(popup, 3);
        exit.leave();
        EXPECT_FALSE(popup->isConditionViewVisible());
        EXPECT_EQ(app.modal(), popup);
        app.tick(2);
        EXPECT_EQ(groupValues(popup, 0), "15,12");
    }
    EXPECT_EQ(probe.calls, 0);

    // A group without values offers "全部" alone, chosen.
    ZJSearchFilterListData withEmpty = groupsOf({{"age", "适用年龄", {}}});
    app.window()->dismissModalViewController(false);
    app.tick(2);
    popup = present(withEmpty, nothingChosen(withEmpty), quickOptions(0, 0, 0), &probe);
    openGroup(popup, 0);
    EXPECT_EQ(chosenRows(popup), std::vector<unsigned int>{0});
    EXPECT_EQ(popup->getConditionView()->getConditionTable()->cellForRowAtIndexPath(0, 1), nullptr);
    app.window()->dismissModalViewController(false);
    app.tick(2);
}

// "确定" tells the delegate once with the popup's choice; the left button,
// the strip and the back key close without telling.
TEST_F(SearchFilterTest, OnlyConfirmTellsTheDelegateAndOnlyOnce)
{
    ProbeDelegate probe;
    const ZJSearchFilterListData groups = groupsOf(kExampleGroups);
    ZJSearchFilterListData chosen = nothingChosen(groups);
    chosen.faceList[1].params = {"M"};

    struct Close {
        const char* name;
        std::function<void(ZJSearchFilterViewController*)> close;
    };
    const Close closes[] = {
        {"left button", [&](ZJSearchFilterViewController* p) { tapView(p->getCloseButton()); }},
        {"strip at x = 100", [&](ZJSearchFilterViewController*) { tapPoint(DPoint(100, 1000)); }},
        {"back key", [&](ZJSearchFilterViewController*) { app.pressBack(); }},
    };
    for (const Close& close : closes)
    {
        SCOPED_TRACE(close.name);
        ZJSearchFilterViewController* popup = present(groups, chosen, quickOptions(0, 0, 0), &probe);
        tapView(popup->getQuickOptionButtons()[1]);
        close.close(popup);
        EXPECT_EQ(app.modal(), nullptr);
        app.tick(2);
    }
    // Just right of the strip is the panel: the popup stays.
    ZJSearchFilterViewController* popup = present(groups, chosen, quickOptions(0, 0, 0), &probe);
    tapPoint(DPoint(101, 1000));
    EXPECT_EQ(app.modal(), popup);
    EXPECT_EQ(probe.calls, 0);

    tapView(popup->getQuickOptionButtons()[1]);
    tapView(popup->getConfirmButton());
    EXPECT_EQ(app.modal(), nullptr);
    app.tick(4);
    EXPECT_EQ(probe.calls, 1);
    ASSERT_EQ(probe.chosen.faceList.size(), 3u);
    EXPECT_EQ(probe.chosen.faceList[1].params, std::vector<std::string>{"M"});
    ASSERT_EQ(probe.quick.size(), 3u);
    EXPECT_EQ(probe.quick[1].state, 1);
}

// "清除选项" empties every group and turns every quick option off, with the
// buttons Normal at once; a quick flag other than 0 or 1 shows Normal and
// becomes 1 at the first tap.
TEST_F(SearchFilterTest, ClearEmptiesEveryGroupAndEveryQuickOption)
{
    ProbeDelegate probe;
    const ZJSearchFilterListData groups = groupsOf(kExampleGroups);
    ZJSearchFilterListData chosen = nothingChosen(groups);
    chosen.faceList[0].params = {"18", "12"};
    chosen.faceList[2].params = {"0-100"};
    ZJSearchFilterViewController* popup = present(groups, chosen, quickOptions(1, 2, 1), &probe);
    const std::vector<CAButton*>& buttons = popup->getQuickOptionButtons();
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[0]->getControlState(), CAControlStateSelected);
    EXPECT_EQ(buttons[1]->getControlState(), CAControlStateNormal);
    EXPECT_EQ(groupValues(popup, 0), "18,12");

    tapView(buttons[1]);
    EXPECT_EQ(popup->getQuickOptions()[1].state, 1);
    EXPECT_EQ(buttons[1]->getControlState(), CAControlStateSelected);

    tapView(popup->getClearButton());
    app.tick(2);
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(popup->getQuickOptions()[i].state, 0) << i;
        EXPECT_EQ(popup->getQuickOptionButtons()[i]->getControlState(), CAControlStateNormal) << i;
    }
    for (unsigned int row = 0; row < 3; ++row)
    {
        EXPECT_EQ(groupValues(popup, row), "全部") << row;
    }
    tapView(popup->getConfirmButton());
    app.tick(2);
    ASSERT_EQ(probe.calls, 1);
    for (const ZJSearchFilterData& group : probe.chosen.faceList)
    {
        EXPECT_TRUE(group.params.empty()) << group.type;
    }
}

// The popup's inputs are checked against each other: a choice with fewer
// groups than the list, fewer quick options than buttons, tags and rows out
// of range, and a confirmed group no longer in the list do nothing.
TEST_F(SearchFilterTest, InputsOutsideThePopupsListsDoNothing)
{
    ProbeDelegate probe;
    const ZJSearchFilterListData groups = groupsOf(kExampleGroups);
    ZJSearchFilterListData shortChoice = nothingChosen(groups);
    shortChoice.faceList.resize(1);
    std::vector<ZJOtherFiltersData> oneOption = quickOptions(1, 0, 0);
    oneOption.resize(1);
    ZJSearchFilterViewController* popup = present(groups, shortChoice, oneOption, &probe);

    // The group row without a choice behind it opens nothing.
    tapView(groupRow(popup, 2));
    EXPECT_FALSE(popup->isConditionViewVisible());
    // Quick buttons without an option behind them flip nothing.
    tapView(popup->getQuickOptionButtons()[2]);
    EXPECT_EQ(popup->getQuickOptions().size(), 1u);
    CAButton* stray = CAButton::create(CAButtonTypeCustom);
    for (int tag : {-1, 3, 99})
    {
        stray->setTag(tag);
        popup->onQuickOptionClicked(stray, DPointZero);
        popup->getConditionView()->onConditionClicked(stray, DPointZero);
    }
    EXPECT_EQ(popup->getQuickOptions()[0].state, 1);
    // "清除选项" walks what both lists have.
    tapView(popup->getClearButton());
    app.tick(2);
    EXPECT_EQ(popup->getQuickOptions()[0].state, 0);
    // A group handed back that the choice does not hold changes nothing.
    popup->onFilterConditionConfirm({"size", "尺码", {"M"}});
    popup->onFilterConditionConfirm({"brand", "别的名字", {"12"}});
    EXPECT_TRUE(popup->getSelectedFilters().faceList[0].params.empty());
    app.tick(2);
    tapView(popup->getConfirmButton());
    app.tick(2);
    EXPECT_EQ(probe.calls, 1);
}

// Neither list can be pulled down past its top, and a fling against the
// top leaves no motion behind that would swallow the next tap.
TEST_F(SearchFilterTest, ListsArePinnedAtTheirTop)
{
    ProbeDelegate probe;
    const ZJSearchFilterListData groups = groupsOf(kExampleGroups);
    ZJSearchFilterViewController* popup = present(groups, nothingChosen(groups), quickOptions(0, 0, 0), &probe);
    CATableView* tables[] = {popup->getFilterTable(), popup->getConditionView()->getConditionTable()};
    for (CATableView* table : tables)
    {
        SCOPED_TRACE(table == tables[0] ? "groups" : "values");
        const DPoint from = centerInWindow(table);
        const DPoint to(from.x, from.y + 300);
        drag(app, {from, to}, 6, 1, false);
        EXPECT_EQ(table->getContentOffset().y, 0.0f);
        app.touchUp(1, to);
        app.tick(3);
        EXPECT_EQ(table->getContentOffset().y, 0.0f);
        EXPECT_TRUE(isScrollViewAtRest(table));
        // The next tap is taken at once: the first group opens, then its
        // first value is chosen.
        if (table == tables[0])
        {
            tap(app, groupRow(popup, 0));
            EXPECT_TRUE(popup->isConditionViewVisible());
        }
        else
        {
            tap(app, valueRow(popup, 1)->getClickButton());
            EXPECT_EQ(popup->getConditionView()->getSelectedData().params, std::vector<std::string>{"12"});
        }
        app.tick(2);
    }
}

// A delegate that goes while its popup is up is never called: the search
// screen taken off the stack under its popup, and any other delegate.
TEST_F(SearchFilterTest, ADelegateThatGoesIsNeverCalled)
{
    ZJSearchViewController* search = open();
    searchFor("奶粉");
    tapView(search->getFilterButton());
    app.settle(24);
    ZJSearchFilterViewController* popup = dynamic_cast<ZJSearchFilterViewController*>(app.modal());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getDelegate(), static_cast<ZJSearchFilterDelegate*>(search));
    app.navigation()->popViewControllerAnimated(false);
    app.settle(2);
    EXPECT_EQ(popup->getDelegate(), nullptr);
    tapView(popup->getConfirmButton());
    EXPECT_EQ(app.modal(), nullptr);
    app.tick(2);

    auto* probe = new ProbeDelegate();
    const ZJSearchFilterListData groups = groupsOf(kExampleGroups);
    popup = present(groups, nothingChosen(groups), quickOptions(0, 0, 0), probe);
    delete probe;
    EXPECT_EQ(popup->getDelegate(), nullptr);
    tapView(popup->getConfirmButton());
    EXPECT_EQ(app.modal(), nullptr);
}

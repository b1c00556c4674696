// The category tab: its load 0.3 s after each appearance, the main
// categories with the mark on the chosen one, the branch POST, replies that
// answer an earlier choice, what a failed load shows, leaves to the search,
// hidden slots, the lists' tops, and its reference screenshot.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/drawing/CALabel.h"
#include "CAKit/widgets/CACollectionView.h"
#include "CAKit/widgets/CATableView.h"
#include "app/home/ZJCateCollectionViewCell.h"
#include "app/home/ZJCateTableViewCell.h"
#include "app/home/ZJCategoryViewController.h"
#include "app/home/ZJSearchViewController.h"
#include "app/shell/startup/ZJMainTabBar.h"
#include "app/shell/widgets/CommonUrlImageView.h"
#include "app/shell/widgets/ZJProgressHub.h"
#include "tests/app/home/HomeScreenTest.h"
#include "tests/support/ReplyBuildersFaults.h"
#include "tests/support/ReplyBuildersHome.h"
#include "tests/support/ReplyJson.h"
#include "tests/support/TestKitScroll.h"
#include "tests/support/TestKitShell.h"

using namespace CAKit;
using namespace CAKit::TestKit;
using namespace HomeReplies;

namespace HomeTests {
namespace {

const std::int64_t kTick = 16667;

// The tree: 奶粉辅食 (two branches, 4 and 2 leaves), 纸尿裤 (one branch of
// one leaf) and a name too wide for one line, without branches.
Json::Value mainTree()
{
    return mainCategories({
        mainCategory(1, "奶粉辅食",
                     {branchCategory(11, "婴幼儿奶粉", leaves(111, 4, "段")),
                      branchCategory(12, "辅食", leaves(121, 2, "米粉"))}),
        mainCategory(2, "纸尿裤", {branchCategory(21, "拉拉裤", leaves(211, 1, "L码"))}),
        mainCategory(3, "婴儿洗护用品大全", {}),
    });
}

// The branches the shop gives for a main category.
Json::Value branchesOf(const std::string& catId)
{
    if (catId == "1")
    {
        return branchCategories({branchCategory(11, "婴幼儿奶粉", leaves(111, 4, "段")),
                                 branchCategory(12, "辅食", leaves(121, 2, "米粉"))});
    }
    if (catId == "2")
    {
        return branchCategories({branchCategory(21, "拉拉裤", leaves(211, 1, "L码"))});
    }
    return branchCategories({branchCategory(31, "洗发沐浴", leaves(311, 3, "洗护"))});
}

class CategoryTabTest : public HomeScreenTest
{
protected:
    void SetUp() override
    {
        app.shop().on(ZJRequestGetMainCategory, TestServer::Reply::json(mainTree()));
        app.shop().on(ZJRequestGetBranchCategory,
                      [](const TestServer::Request& r) { return TestServer::Reply::json(branchesOf(r.field("catId"))); });
    }

    // Boots and shows the category tab with its first load done.
    bool openTab()
    {
        if (!bootHome())
        {
            return false;
        }
        selectTab(1);
        return app.runUntil([&] { return category()->getCategoryData().mainGoodsCatList.size() == 3; }) &&
               settle(app, category()->getSubCategoryView());
    }

    // Shows the tab again with this main reply and waits until its one GET
    // is answered.
    bool reloadTree(const TestServer::Reply& reply)
    {
        app.shop().on(ZJRequestGetMainCategory, reply);
        const std::size_t before = app.requestsOf(ZJRequestGetMainCategory).size();
        selectTab(0);
        selectTab(1);
        ZJCategoryViewController* tab = category();
        return app.runUntil([&] {
            return app.requestsOf(ZJRequestGetMainCategory).size() == before + 1 &&
                   !tab->getProgressHub()->isVisible();
        });
    }

    ZJCateTableViewCell* row(unsigned int index)
    {
        return dynamic_cast<ZJCateTableViewCell*>(category()->getCategoryTable()->cellForRowAtIndexPath(0, index));
    }

    // A main category chosen while the hub keeps fingers off the lists (a
    // load on its way, also when the tab comes back): the table's own
    // choice, as a tap that got through would make it.
    void chooseUnderHub(unsigned int index)
    {
        ZJCategoryViewController* tab = category();
        EXPECT_TRUE(tab->getProgressHub()->isVisible());
        tab->didSelectRow(tab->getCategoryTable(), 0, index);
        app.tick();
    }

    // The branch names the grid shows, in order.
    std::vector<std::string> sectionTitles()
    {
        std::vector<std::string> titles;
        for (const ZJLeafCategoryList& branch : category()->getCategoryData().sonList.branchCategoryList)
        {
            titles.push_back(branch.catName);
        }
        return titles;
    }

    // The section titles the grid draws in the window, top to bottom.
    std::vector<std::string> shownSectionTitles()
    {
        CACollectionView* grid = category()->getSubCategoryView();
        std::vector<CALabel*> titles;
        for (CALabel* label : findAllViewsByClass<CALabel>(grid))
        {
            bool inTile = false;
            for (CAView* v = label; v != nullptr && v != grid; v = v->getSuperview())
            {
                inTile = inTile || dynamic_cast<ZJCateCollectionViewCell*>(v) != nullptr;
            }
            if (!inTile && isVisibleInWindow(label))
            {
                titles.push_back(label);
            }
        }
        std::sort(titles.begin(), titles.end(),
                  [](CALabel* a, CALabel* b) { return rectInWindow(a).origin.y < rectInWindow(b).origin.y; });
        std::vector<std::string> texts;
        for (CALabel* label : titles)
        {
            texts.push_back(label->getText());
        }
        return texts;
    }

    // The shown tile of an item, or null.
    ZJCateCollectionViewCell* tile(int section, int row, int item)
    {
        for (ZJCateCollectionViewCell* cell : findAllViewsByClass<ZJCateCollectionViewCell>(category()->getSubCategoryView()))
        {
            if (cell->getSection() == section && cell->getRow() == row && cell->getItem() == item)
            {
                return cell;
            }
        }
        return nullptr;
    }

    std::vector<std::string> branchIdsSent()
    {
        std::vector<std::string> ids;
        for (const LoggedRequest& seen : app.requestsOf(ZJRequestGetBranchCategory))
        {
            ids.push_back(seen.request.field("catId"));
        }
        return ids;
    }
};

TEST_F(CategoryTabTest, LoadsThreeTenthsOfASecondAfterEachAppearance)
{
    ASSERT_TRUE(bootHome());
    EXPECT_TRUE(app.requestsOf(ZJRequestGetMainCategory).empty());
    const std::int64_t shown = app.nowMicros();
    selectTab(1);
    ASSERT_TRUE(app.runUntil([&] { return app.requestsOf(ZJRequestGetMainCategory).size() == 1; }));
    const LoggedRequest first = app.requestsOf(ZJRequestGetMainCategory)[0];
    EXPECT_GE(first.atMicros - shown, 300000 - kTick);
    EXPECT_LE(first.atMicros - shown, 300000 + 2 * kTick);
    EXPECT_EQ(first.request.method, "GET");
    EXPECT_EQ(first.request.query, "");
    ASSERT_TRUE(app.runUntil([&] { return category()->getCategoryData().mainGoodsCatList.size() == 3; }));
    EXPECT_FALSE(category()->getProgressHub()->isVisible());

    // Left within 0.3 s: nothing is sent.
    selectTab(0);
    selectTab(1);
    app.tick(5);
    selectTab(0);
    app.settle(40);
    EXPECT_EQ(app.requestsOf(ZJRequestGetMainCategory).size(), 1u);

    // Each appearance loads again: the tree while the first main category
    // is chosen, only the chosen one's branches otherwise.
    selectTab(1);
    ASSERT_TRUE(app.runUntil([&] { return app.requestsOf(ZJRequestGetMainCategory).size() == 2; }));
    app.settle(5);
    tap(app, row(1));
    ASSERT_TRUE(app.runUntil([&] { return branchIdsSent().size() == 1; }));
    app.settle(5);
    selectTab(0);
    selectTab(1);
    app.settle(40);
    EXPECT_EQ(app.requestsOf(ZJRequestGetMainCategory).size(), 2u);
    EXPECT_EQ(branchIdsSent(), (std::vector<std::string>{"2", "2"}));
}

TEST_F(CategoryTabTest, ChoosingAMainCategoryMarksItAndAsksForItsBranches)
{
    ASSERT_TRUE(openTab());
    ZJCategoryViewController* tab = category();
    CATableView* list = tab->getCategoryTable();
    CACollectionView* grid = tab->getSubCategoryView();
    EXPECT_TRUE(rectInWindow(list).equals(DRect(0, 128, 170, 1038 - 128)));
    EXPECT_TRUE(rectInWindow(grid).equals(DRect(170, 128, 470, 1038 - 128)));

    // The mark: the chosen row white with its name in red and no line.
    auto expectMark = [&](unsigned int chosen) {
        for (unsigned int i = 0; i < 3; ++i)
        {
            SCOPED_TRACE(i);
            ZJCateTableViewCell* cell = row(i);
            ASSERT_NE(cell, nullptr);
            const bool marked = i == chosen;
            const CAColorRGBA8 name = cell->getTitleLabel()->getColor();
            EXPECT_EQ(name.r, marked ? 255 : 0);
            EXPECT_EQ(name.g, 0);
            EXPECT_EQ(cell->getRightLine()->isVisible(), !marked);
            const CAColorRGBA8 back = cell->getBackgroundView()->getColor();
            EXPECT_EQ(back.r, marked ? 255 : 242);
            EXPECT_EQ(back.b, marked ? 255 : 242);
        }
    };
    expectMark(0);
    EXPECT_EQ(row(0)->getTitleLabel()->getText(), "奶粉辅食");
    EXPECT_EQ(row(0)->getTitleLabel()->getNumberOfLine(), 1u);
    // A name wider than the row takes two lines.
    EXPECT_EQ(row(2)->getTitleLabel()->getNumberOfLine(), 2u);
    // Of the whole tree's branches, those of the first main category: the
    // tree's 拉拉裤 belongs to 纸尿裤.
    EXPECT_EQ(sectionTitles(), (std::vector<std::string>{"婴幼儿奶粉", "辅食"}));
    EXPECT_EQ(shownSectionTitles(), (std::vector<std::string>{"婴幼儿奶粉", "辅食"}));

    // Another main category: marked at once, the grid back at its top, the
    // hub up, a POST of its id; the grid changes when the branches come.
    app.shop().on(ZJRequestGetBranchCategory, TestServer::Reply::json(branchesOf("2")).hold());
    grid->setContentOffset(DPoint(0, 120), false);
    tap(app, row(1));
    EXPECT_EQ(tab->getSelectedIndex(), 1);
    EXPECT_EQ(grid->getContentOffset().y, 0.0f);
    expectMark(1);
    ASSERT_TRUE(app.waitForHeld(1));
    EXPECT_TRUE(tab->getProgressHub()->isVisible());
    app.shop().releaseHeld();
    ASSERT_TRUE(app.runUntil([&] { return sectionTitles().size() == 1; }));
    EXPECT_EQ(sectionTitles(), (std::vector<std::string>{"拉拉裤"}));
    ASSERT_TRUE(settle(app, grid));
    EXPECT_EQ(shownSectionTitles(), (std::vector<std::string>{"拉拉裤"}));
    EXPECT_FALSE(tab->getProgressHub()->isVisible());
    const TestServer::Request sent = app.requestsOf(ZJRequestGetBranchCategory).back().request;
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.field("catId"), "2");
    EXPECT_EQ(sent.form.size(), 1u);

    // The chosen one again: nothing is sent.
    tap(app, row(1));
    app.settle(10);
    EXPECT_EQ(branchIdsSent().size(), 1u);

    // A failed branch reply keeps the grid while the mark moves.
    app.shop().on(ZJRequestGetBranchCategory, TestServer::Reply::text("boom", 500));
    tap(app, row(2));
    ASSERT_TRUE(waitForToast(app, "网络请求超时!", 120));
    expectMark(2);
    EXPECT_EQ(sectionTitles(), (std::vector<std::string>{"拉拉裤"}));
    EXPECT_FALSE(tab->getProgressHub()->isVisible());
}

TEST_F(CategoryTabTest, RepliesToAnEarlierChoiceAreNotShownUnderTheNewOne)
{
    // The second main category's branches wait until let go, the others'
    // come at once.
    app.shop().on(ZJRequestGetBranchCategory, [](const TestServer::Request& r) {
        TestServer::Reply reply = TestServer::Reply::json(branchesOf(r.field("catId")));
        return r.field("catId") == "2" ? reply.hold() : reply;
    });
    ASSERT_TRUE(openTab());
    ZJCategoryViewController* tab = category();
    ZJMainTabBar* tabs = app.tabBar();

    // Row 1 (late); the hub keeps the lists from touches, also once the
    // tab is left and shown again while row 1's branches are on their
    // way. Row 2 is chosen before they come: only row 2's show, although
    // row 1's come last.
    tap(app, row(1));
    ASSERT_TRUE(app.waitForHeld(1));
    EXPECT_TRUE(tab->getProgressHub()->isVisible());
    tabs->selectViewControllerAtIndex(0);
    app.tick();
    tabs->selectViewControllerAtIndex(1);
    app.tick();
    chooseUnderHub(2);
    EXPECT_EQ(tab->getSelectedIndex(), 2);
    ASSERT_TRUE(app.runUntil([&] { return sectionTitles() == std::vector<std::string>{"洗发沐浴"}; }));
    app.shop().releaseHeld();
    app.shop().on(ZJRequestGetBranchCategory,
                  [](const TestServer::Request& r) { return TestServer::Reply::json(branchesOf(r.field("catId"))); });
    const std::int64_t chosen = app.nowMicros();
    ASSERT_TRUE(app.runUntil([&] { return app.nowMicros() - chosen > 1000000; }, 120));
    EXPECT_EQ(branchIdsSent().front(), "2");
    EXPECT_EQ(tab->getSelectedIndex(), 2);
    EXPECT_EQ(sectionTitles(), (std::vector<std::string>{"洗发沐浴"}));
    EXPECT_EQ(toastsIn().size(), 0u);

    // The tree asked for while the first main category was chosen comes
    // after another was chosen: only the list is renewed.
    tap(app, row(0));
    ASSERT_TRUE(app.runUntil([&] { return sectionTitles().size() == 2; }));
    app.settle(5);
    selectTab(0);
    app.shop().on(ZJRequestGetMainCategory,
                  TestServer::Reply::json(mainCategories({mainCategory(1, "奶粉", {}), mainCategory(2, "纸尿裤", {}),
                                                          mainCategory(3, "洗护", {})}))
                      .hold());
    selectTab(1);
    ASSERT_TRUE(app.runUntil([&] { return app.shop().heldCount() == 1; }));
    selectTab(0);
    selectTab(1);
    chooseUnderHub(1);
    ASSERT_TRUE(app.runUntil([&] { return sectionTitles() == std::vector<std::string>{"拉拉裤"}; }));
    app.shop().releaseHeld();
    ASSERT_TRUE(app.runUntil([&] { return tab->getCategoryData().mainGoodsCatList[0].catName == "奶粉"; }));
    app.settle(3);
    EXPECT_EQ(row(0)->getTitleLabel()->getText(), "奶粉");
    EXPECT_EQ(tab->getSelectedIndex(), 1);
    EXPECT_EQ(sectionTitles(), (std::vector<std::string>{"拉拉裤"}));

    // A newer list too short for the choice: back to the first, with the
    // tree's branches.
    app.settle(30);
    tap(app, row(0));
    ASSERT_TRUE(app.runUntil([&] { return sectionTitles().size() == 2; }));
    app.settle(5);
    selectTab(0);
    app.shop().on(ZJRequestGetMainCategory,
                  TestServer::Reply::json(mainCategories({mainCategory(1, "奶粉", {branchCategory(15, "进口", {})})}))
                      .hold());
    selectTab(1);
    ASSERT_TRUE(app.runUntil([&] { return app.shop().heldCount() == 1; }));
    selectTab(0);
    selectTab(1);
    chooseUnderHub(2);
    EXPECT_EQ(tab->getSelectedIndex(), 2);
    ASSERT_TRUE(app.runUntil([&] { return sectionTitles() == std::vector<std::string>{"洗发沐浴"}; }));
    app.shop().releaseHeld();
    ASSERT_TRUE(app.runUntil([&] { return tab->getCategoryData().mainGoodsCatList.size() == 1; }));
    app.settle(40);
    EXPECT_EQ(tab->getSelectedIndex(), 0);
    EXPECT_EQ(sectionTitles(), (std::vector<std::string>{"进口"}));
    ASSERT_NE(row(0), nullptr);
    EXPECT_EQ(row(0)->getTitleLabel()->getColor().r, 255);
}

// A failed load leaves no blank tab: over an empty grid "加载失败，点击重试"
// shows with the toast, and a tap on it asks again; branches shown stay
// without the note.
TEST_F(CategoryTabTest, AFailedLoadOverAnEmptyGridSaysSoAndATapAsksAgain)
{
    ASSERT_TRUE(bootHome());
    // Main categories without branches: the grid stays empty.
    const Json::Value bare = mainCategories({mainCategory(1, "奶粉", {}), mainCategory(2, "纸尿裤", {})});
    bool first = true;
    for (const ReplyFaults::FailedLoad& failure : ReplyFaults::failedLoads(ReplyJson::compact(mainTree())))
    {
        SCOPED_TRACE(failure.name);
        ASSERT_TRUE(waitForNoToast(app));
        const std::size_t before = app.requestsOf(ZJRequestGetMainCategory).size();
        ASSERT_TRUE(reloadTree(failure.reply));
        ZJCategoryViewController* tab = category();
        app.settle(2);
        if (failure.toast != nullptr)
        {
            EXPECT_EQ(toastText(), failure.toast);
        }
        else
        {
            EXPECT_EQ(currentToast(), nullptr);
        }
        // The first time nothing at all was read; later only main categories.
        EXPECT_EQ(tab->getCategoryData().mainGoodsCatList.size(), first ? 0u : 2u);
        EXPECT_TRUE(isVisibleInWindow(tab->getFailedNote()));
        EXPECT_EQ(tab->getFailedNote()->getTitleForState(CAControlStateNormal), "加载失败，点击重试");
        EXPECT_EQ(centerInWindow(tab->getFailedNote()), DPoint(405, 583));

        app.shop().on(ZJRequestGetMainCategory, TestServer::Reply::json(bare));
        ASSERT_TRUE(waitForNoToast(app));
        tap(app, tab->getFailedNote());
        ASSERT_TRUE(app.runUntil([&] {
            return app.requestsOf(ZJRequestGetMainCategory).size() == before + 2 &&
                   !tab->getProgressHub()->isVisible();
        }));
        app.settle(2);
        EXPECT_EQ(tab->getCategoryData().mainGoodsCatList.size(), 2u);
        EXPECT_FALSE(tab->getFailedNote()->isVisible());
        first = false;
    }

    // Branches shown stay through a failed load, without the note.
    app.shop().on(ZJRequestGetMainCategory, TestServer::Reply::json(mainTree()));
    selectTab(0);
    selectTab(1);
    ASSERT_TRUE(app.runUntil([&] { return sectionTitles().size() == 2; }));
    app.settle(5);
    app.shop().on(ZJRequestGetMainCategory,
                  TestServer::Reply::json(ReplyFaults::withWrongTypes(ReplyJson::compact(mainTree()))));
    const std::size_t before = app.requestsOf(ZJRequestGetMainCategory).size();
    selectTab(0);
    selectTab(1);
    ASSERT_TRUE(app.runUntil([&] { return app.requestsOf(ZJRequestGetMainCategory).size() == before + 1; }));
    ASSERT_TRUE(waitForToast(app, "网络请求超时!", 120));
    EXPECT_EQ(sectionTitles(), (std::vector<std::string>{"婴幼儿奶粉", "辅食"}));
    EXPECT_FALSE(category()->getFailedNote()->isVisible());
}

// The whole tree gives the branches of every main category, nested under
// each in its "sonList", with or without a "parentId": the grid shows those
// nested under the first main category. Every row shows the same grid,
// that of the reference screenshot.
TEST_F(CategoryTabTest, TheTreeShowsTheBranchesNestedUnderTheFirstMainCategory)
{
    struct Row
    {
        const char* name;
        bool underBoth;   // the second main category's branch nested too
        bool parentIds;
    };
    const Row rows[] = {
        {"under the first, without parentId", false, false},
        {"under the first, with parentId", false, true},
        {"under two, with parentId", true, true},
        {"under two, without parentId", true, false},
    };
    ASSERT_TRUE(bootHome());
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        Json::Value tree = mainTree();
        for (Json::Value& main : tree["mainGoodsCatList"])
        {
            if (!row.underBoth && main["catId"].asInt() != 1)
            {
                main["sonList"] = Json::Value(Json::arrayValue);
            }
            for (Json::Value& branch : main["sonList"])
            {
                if (!row.parentIds)
                {
                    branch.removeMember("parentId");
                }
            }
        }
        ASSERT_TRUE(reloadTree(TestServer::Reply::json(tree)));
        ZJCategoryViewController* tab = category();
        ASSERT_TRUE(settle(app, tab->getSubCategoryView()));
        EXPECT_EQ(tab->getCategoryData().mainGoodsCatList.size(), 3u);
        EXPECT_EQ(shownSectionTitles(), (std::vector<std::string>{"婴幼儿奶粉", "辅食"}));
        EXPECT_FALSE(tab->getFailedNote()->isVisible());
        ASSERT_TRUE(waitForPictures(tab->getView()));
        ASSERT_TRUE(waitForNoToast(app));
        app.expectScreen("category_tab");
    }
}

TEST_F(CategoryTabTest, ALeafOpensTheSearchByItsIdAndEmptySlotsTakeNoTap)
{
    ASSERT_TRUE(openTab());
    ZJCategoryViewController* tab = category();
    CACollectionView* grid = tab->getSubCategoryView();
    // Four leaves: two rows of three, the last with one tile and two hidden
    // slots; items (470 - 80) / 3 wide, rows 58 taller for the names.
    EXPECT_EQ(tab->numberOfRows(grid, 0), 2u);
    EXPECT_EQ(tab->numberOfRows(grid, 1), 1u);
    EXPECT_EQ(tab->numberOfItemsInRow(grid, 0, 1), 3u);
    EXPECT_EQ(tab->heightForRow(grid, 0, 0), 130u + 58u);
    EXPECT_EQ(tab->headerHeightForSection(grid, 0), 60u);

    ZJCateCollectionViewCell* first = tile(0, 0, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(isVisibleInWindow(first));
    EXPECT_FLOAT_EQ(first->getFrame().size.width, 130);
    CommonUrlImageView* picture =
        dynamic_cast<CommonUrlImageView*>(first->getContentView()->getSubviewByTag(ZJCateCollectionViewCell::kPictureTag));
    CALabel* name = dynamic_cast<CALabel*>(first->getContentView()->getSubviewByTag(ZJCateCollectionViewCell::kNameTag));
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(picture->getUrl(), app.shop().baseUrl() + "/upload/cat/111.png");
    EXPECT_TRUE(picture->getFrame().equals(DRect(0, 0, 130, 130)));
    EXPECT_EQ(name->getText(), "段1");
    EXPECT_FLOAT_EQ(name->getFrame().origin.y, 138);
    EXPECT_FLOAT_EQ(name->getFrame().origin.x + name->getFrame().size.width / 2, 65);

    ZJCateCollectionViewCell* last = tile(0, 1, 0);
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(isVisibleInWindow(last));
    for (int item : {1, 2})
    {
        SCOPED_TRACE(item);
        ZJCateCollectionViewCell* empty = tile(0, 1, item);
        ASSERT_NE(empty, nullptr);
        EXPECT_FALSE(empty->isVisible());
        tap(app, empty);
        app.settle(10);
        EXPECT_EQ(app.stackSize(), 1u);
    }

    // A leaf: the search by its id, type 1.
    tap(app, last);
    ASSERT_TRUE(app.runUntil([&] { return app.stackSize() == 2u; }, 30));
    ZJSearchViewController* search = app.topScreenAs<ZJSearchViewController>();
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->getSearchWord(), "114");
    EXPECT_EQ(search->getSearchType(), 1);
    backToTabs();

    // The search box: the search as it is.
    tap(app, tab->getSearchBox());
    ASSERT_TRUE(app.runUntil([&] { return app.stackSize() == 2u; }, 30));
    search = app.topScreenAs<ZJSearchViewController>();
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->getSearchWord(), "");
    EXPECT_EQ(search->getSearchType(), 0);
    backToTabs();

    // Items that name no leaf open nothing.
    tab->didSelectItem(grid, 0, 1, 2);
    tab->didSelectItem(grid, 9, 0, 0);
    tab->didSelectItem(grid, 0, 0, 7);
    app.settle(5);
    EXPECT_EQ(app.stackSize(), 1u);
}

TEST_F(CategoryTabTest, NeitherListIsPulledDownPastItsTop)
{
    ASSERT_TRUE(openTab());
    ZJCategoryViewController* tab = category();
    struct Case {
        const char* name;
        CAScrollView* list;
        DPoint from;
    };
    const std::vector<Case> cases = {
        {"the main categories", tab->getCategoryTable(), DPoint(85, 300)},
        {"the grid", tab->getSubCategoryView(), DPoint(400, 300)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        drag(app, {c.from, DPoint(c.from.x, c.from.y + 300)}, 10, 1, false);
        EXPECT_EQ(c.list->getContentOffset().y, 0.0f);
        app.touchUp(1, DPoint(c.from.x, c.from.y + 300));
        ASSERT_TRUE(settle(app, c.list));
        EXPECT_EQ(c.list->getContentOffset().y, 0.0f);
        EXPECT_EQ(app.stackSize(), 1u);
    }
}

TEST_F(CategoryTabTest, ReferenceScreenshot)
{
    ASSERT_TRUE(openTab());
    ASSERT_TRUE(waitForPictures(category()->getView()));
    ASSERT_TRUE(waitForNoToast(app));
    app.expectScreen("category_tab");
}

} // namespace
} // namespace HomeTests

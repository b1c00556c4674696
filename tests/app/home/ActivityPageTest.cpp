// The activity page: its load 0.3 s after each appearance (and none when it
// is left sooner), the head picture, the child meetings' sections and rows
// for 5 and 0 goods, a goods half opening its goods page, text tags that
// name no goods, the reload on return, failures, and its screenshot.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/drawing/CALabel.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CANavigationController.h"
#include "CAKit/widgets/CATableView.h"
#include "app/goods/ZJGoodsDetailViewController.h"
#include "app/goods/ZJGoodsListCell.h"
#include "app/home/ZJActivityViewController.h"
#include "app/shell/widgets/CommonUrlImageView.h"
#include "app/shell/widgets/ZJNavigationBar.h"
#include "app/shell/widgets/ZJProgressHub.h"
#include "tests/app/home/HomeScreenTest.h"
#include "tests/support/ReplyBuildersHome.h"
#include "tests/support/TestKitScroll.h"
#include "tests/support/TestKitShell.h"

using namespace CAKit;
using namespace CAKit::TestKit;
using namespace HomeReplies;

namespace HomeTests {
namespace {

const std::int64_t kTick = 16667;
const char* const kHeadPicture = "/upload/meeting/5_top.jpg";

// A child meeting of five goods (1001 to 1005) and one without goods.
Json::Value fiveAndNone(const std::string& firstTitle = "奶粉专区")
{
    return activityDetail(kHeadPicture, {childMeeting(51, firstTitle, activityGoodsList(1001, 5)),
                                         childMeeting(52, "洗护专区", {})});
}

class ActivityPageTest : public HomeScreenTest
{
protected:
    // Pushes an activity page for meeting 5 (named unless name is null).
    ZJActivityViewController* open(const char* name = "母婴特卖会")
    {
        ZJActivityViewController* page = new ZJActivityViewController();
        page->setMeetingId("5");
        if (name != nullptr)
        {
            page->setMeetingName(name);
        }
        const bool shown = app.push(page);
        page->release();
        return shown ? page : nullptr;
    }

    std::size_t loads() { return app.requestsOf(ZJRequestGetChildrenMeetingInfo).size(); }

    ZJGoodsListCell* goodsRow(ZJActivityViewController* page, unsigned int section, unsigned int row)
    {
        return dynamic_cast<ZJGoodsListCell*>(page->getActivityTable()->cellForRowAtIndexPath(section, row));
    }
};

TEST_F(ActivityPageTest, LoadsAfterAppearingAndShowsTheHeadPictureFirst)
{
    app.shop().on(ZJRequestGetChildrenMeetingInfo, TestServer::Reply::json(fiveAndNone()).hold());
    ASSERT_TRUE(bootHome());
    const std::int64_t pushed = app.nowMicros();
    ZJActivityViewController* page = open();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getNavigationBar()->getTitleLabel()->getText(), "母婴特卖会");
    EXPECT_TRUE(page->getNavigationBar()->getLeftButton()->isVisible());

    ASSERT_TRUE(app.runUntil([&] { return loads() == 1; }));
    const LoggedRequest sent = app.requestsOf(ZJRequestGetChildrenMeetingInfo)[0];
    EXPECT_GE(sent.atMicros - pushed, 300000 - kTick);
    EXPECT_LE(sent.atMicros - pushed, 300000 + 4 * kTick);
    EXPECT_EQ(sent.request.method, "POST");
    EXPECT_EQ(sent.request.field("meetingId"), "5");
    EXPECT_EQ(sent.request.form.size(), 1u);
    EXPECT_TRUE(page->getProgressHub()->isVisible());

    // Before the reply: one section, the head row, its picture at the
    // server base alone.
    CATableView* table = page->getActivityTable();
    EXPECT_TRUE(rectInWindow(table).equals(DRect(0, 128, 640, 1136 - 128)));
    EXPECT_EQ(page->numberOfSections(table), 1u);
    EXPECT_EQ(page->numberOfRows(table, 0), 1u);
    CATableViewCell* head = table->cellForRowAtIndexPath(0, 0);
    ASSERT_NE(head, nullptr);
    CommonUrlImageView* picture = dynamic_cast<CommonUrlImageView*>(head->getContentView()->getSubviewByTextTag("HeadImg"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getUrl(), app.shop().baseUrl());

    app.shop().releaseHeld();
    ASSERT_TRUE(app.runUntil([&] { return page->numberOfSections(table) == 3; }));
    EXPECT_FALSE(page->getProgressHub()->isVisible());
    EXPECT_EQ(picture->getUrl(), app.shop().baseUrl() + kHeadPicture);
    ASSERT_TRUE(waitForPictures(page->getView()));
    const CACapturedFrame frame = drawn();
    EXPECT_TRUE(near(pixelAt(frame, DPoint(320, 128 + 145)), pictureColour(kHeadPicture)));
}

TEST_F(ActivityPageTest, ChildMeetingsAreTitledSectionsOfGoodsTwoByTwo)
{
    app.shop().on(ZJRequestGetChildrenMeetingInfo, TestServer::Reply::json(fiveAndNone()));
    ASSERT_TRUE(bootHome());
    ZJActivityViewController* page = open(nullptr);
    ASSERT_NE(page, nullptr);
    CATableView* table = page->getActivityTable();
    ASSERT_TRUE(app.runUntil([&] { return page->numberOfSections(table) == 3; }));
    // Without a name the title is empty.
    EXPECT_EQ(page->getNavigationBar()->getTitleLabel()->getText(), "");

    struct Section {
        unsigned int rows;
        unsigned int rowHeight;
        unsigned int header;
        unsigned int footer;
    };
    // 640 wide: the head 290 high, a goods row (639 / 2 + 154) cut to 473.
    const std::vector<Section> sections = {{1, 290, 0, 0}, {3, 473, 100, 20}, {0, 473, 100, 20}};
    for (unsigned int s = 0; s < sections.size(); ++s)
    {
        SCOPED_TRACE(s);
        EXPECT_EQ(page->numberOfRows(table, s), sections[s].rows);
        EXPECT_EQ(page->heightForRow(table, s, 0), sections[s].rowHeight);
        EXPECT_EQ(page->headerHeightForSection(table, s), sections[s].header);
        EXPECT_EQ(page->footerHeightForSection(table, s), sections[s].footer);
    }
    // The title rows and the grey gaps.
    for (unsigned int s : {1u, 2u})
    {
        CAView* header = page->headerViewForSection(table, DExtent(640, 100), s);
        ASSERT_NE(header, nullptr);
        CALabel* title = findViewByClass<CALabel>(header);
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->getText(), s == 1 ? "奶粉专区" : "洗护专区");
        EXPECT_EQ(title->getFontSize(), 34);
        CAView* gap = page->footerViewForSection(table, DExtent(640, 20), s);
        ASSERT_NE(gap, nullptr);
        EXPECT_EQ(gap->getColor().r, 242);
    }
    EXPECT_EQ(page->headerViewForSection(table, DExtent(640, 0), 0), nullptr);

    // Rows: goods 0 and 1, 2 and 3, then 4 alone with the right half hidden.
    struct Row {
        unsigned int row;
        std::string left;
        std::string right;
    };
    const std::vector<Row> rows = {{0, "0,0", "0,1"}, {1, "0,2", "0,3"}, {2, "0,4", ""}};
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.row);
        ZJGoodsListCell* cell = goodsRow(page, 1, r.row);
        if (cell == nullptr)
        {
            // Below the screen: brought into view first.
            table->setContentOffset(DPoint(0, 290 + 100 + 473.0f * r.row), false);
            app.settle(3);
            cell = goodsRow(page, 1, r.row);
        }
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->getLayoutType(), 1);
        EXPECT_EQ(cell->getShowType(), 0);
        EXPECT_EQ(cell->getLeftButton()->getTextTag(), r.left);
        EXPECT_EQ(cell->getLeftNameLabel()->getText(), "商品" + std::to_string(1001 + 2 * r.row));
        EXPECT_EQ(cell->getRightButton()->isVisible(), !r.right.empty());
        if (!r.right.empty())
        {
            EXPECT_EQ(cell->getRightButton()->getTextTag(), r.right);
        }
    }
}

TEST_F(ActivityPageTest, AGoodsHalfOpensItsGoodsAndOtherTagsOpenNothing)
{
    app.shop().on(ZJRequestGetChildrenMeetingInfo, TestServer::Reply::json(fiveAndNone()));
    ASSERT_TRUE(bootHome());
    ZJActivityViewController* page = open();
    ASSERT_NE(page, nullptr);
    CATableView* table = page->getActivityTable();
    ASSERT_TRUE(app.runUntil([&] { return page->numberOfSections(table) == 3; }));
    table->setContentOffset(DPoint(0, 290 + 100), false);
    ASSERT_TRUE(settle(app, table));
    ZJGoodsListCell* second = goodsRow(page, 1, 1);
    ASSERT_NE(second, nullptr);

    // The right half of the second row: the fourth goods of the first child
    // meeting.
    tap(app, second->getRightButton());
    ASSERT_TRUE(app.runUntil([&] { return app.stackSize() == 3u; }, 30));
    ZJGoodsDetailViewController* goods = app.topScreenAs<ZJGoodsDetailViewController>();
    ASSERT_NE(goods, nullptr);
    EXPECT_EQ(goods->getGoodsId(), "1004");
    app.navigation()->popViewControllerAnimated(false);
    app.settle(3);

    // Tags that do not give two indexes of a goods shown open nothing.
    for (const char* tag : {"", "0", "x", "0,", ",3", "0,5", "1,0", "7,0", "-1,0", "0,1,2", "0;1", "a,b"})
    {
        SCOPED_TRACE(tag);
        CAButton* stray = CAButton::createWithFrame(DRect(0, 0, 10, 10), CAButtonTypeCustom);
        stray->setTextTag(tag);
        page->onGoodsClicked(stray, DPoint(0, 0));
        app.settle(2);
        EXPECT_EQ(app.stackSize(), 2u);
    }
}

TEST_F(ActivityPageTest, ComingBackLoadsAgainAndLeavingSoonerLoadsNothing)
{
    app.shop().on(ZJRequestGetChildrenMeetingInfo, TestServer::Reply::json(fiveAndNone()));
    ASSERT_TRUE(bootHome());

    // Left within 0.3 s: nothing is sent.
    ZJActivityViewController* early = open();
    ASSERT_NE(early, nullptr);
    app.navigation()->popViewControllerAnimated(false);
    app.settle(40);
    EXPECT_EQ(loads(), 0u);

    ZJActivityViewController* page = open();
    ASSERT_NE(page, nullptr);
    CATableView* table = page->getActivityTable();
    ASSERT_TRUE(app.runUntil([&] { return page->numberOfSections(table) == 3; }));
    EXPECT_EQ(loads(), 1u);

    // Back from a goods page: loaded again 0.3 s later, the table renewed.
    app.shop().on(ZJRequestGetChildrenMeetingInfo, TestServer::Reply::json(fiveAndNone("新品专区")));
    ZJGoodsDetailViewController* goods = new ZJGoodsDetailViewController();
    goods->setGoodsId("1001");
    ASSERT_TRUE(app.push(goods));
    goods->release();
    app.settle(40);
    EXPECT_EQ(loads(), 1u);
    app.navigation()->popViewControllerAnimated(false);
    const std::int64_t back = app.nowMicros();
    ASSERT_TRUE(app.runUntil([&] { return loads() == 2; }));
    EXPECT_GE(app.requestsOf(ZJRequestGetChildrenMeetingInfo).back().atMicros - back, 300000 - kTick);
    ASSERT_TRUE(app.runUntil([&] { return page->getActivityDetail().childMeeting()[0].name == "新品专区"; }));
    app.settle(2);
    CAView* header = page->headerViewForSection(table, DExtent(640, 100), 1);
    EXPECT_EQ(findViewByClass<CALabel>(header)->getText(), "新品专区");

    // A failed load keeps what the page shows.
    struct Failure {
        const char* name;
        TestServer::Reply reply;
        const char* toast;
    };
    const std::vector<Failure> failures = {
        {"a failed transfer", TestServer::Reply::text("boom", 500), "网络请求超时!"},
        {"an empty body", TestServer::Reply::empty(200), nullptr},
        {"a refusal", TestServer::Reply::json(refusal("n", "活动已结束")), "活动已结束"},
        {"a refusal of blanks", TestServer::Reply::json(refusal("n", "   ")), "网络请求超时!"},
        {"a body that is no JSON", TestServer::Reply::invalidJson(), "网络请求超时!"},
        {"an expired login is only a refusal", TestServer::Reply::json(refusal("NOLOGIN", "请登录")), "请登录"},
    };
    for (const Failure& f : failures)
    {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(waitForNoToast(app));
        app.shop().on(ZJRequestGetChildrenMeetingInfo, f.reply);
        const std::size_t before = loads();
        page->requestActivityDetail(0);
        ASSERT_TRUE(app.runUntil([&] { return loads() == before + 1; }));
        app.settle(5);
        EXPECT_FALSE(page->getProgressHub()->isVisible());
        EXPECT_EQ(toastsIn().size(), f.toast != nullptr ? 1u : 0u);
        if (f.toast != nullptr)
        {
            EXPECT_TRUE(toastIn(page->getView(), f.toast));
        }
        EXPECT_EQ(page->numberOfSections(table), 3u);
        EXPECT_EQ(app.stackSize(), 2u);
    }
}

TEST_F(ActivityPageTest, ReferenceScreenshot)
{
    app.shop().on(ZJRequestGetChildrenMeetingInfo, TestServer::Reply::json(fiveAndNone()));
    ASSERT_TRUE(bootHome());
    ZJActivityViewController* page = open();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(app.runUntil([&] { return page->numberOfSections(page->getActivityTable()) == 3; }));
    ASSERT_TRUE(waitForPictures(page->getView()));
    app.expectScreen("activity_page");
}

} // namespace
} // namespace HomeTests

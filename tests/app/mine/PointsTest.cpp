// The points page: the balance pair, the rows and their colours, paging by
// pulling up (one request per pull however soon its reply comes), a failed
// next page, the signed-out toast and the rules page.

#include <string>
#include <vector>

#include "CAKit/drawing/CALabel.h"
#include "CAKit/widgets/CAPullToRefreshView.h"
#include "CAKit/widgets/CATableView.h"
#include "app/common/ZJMemberStore.h"
#include "app/mine/ZJMyPointsViewController.h"
#include "app/mine/ZJPointsDetailCell.h"
#include "app/shell/widgets/ZJSessionWebViewController.h"
#include "tests/app/mine/MineScreenTest.h"
#include "tests/support/TestKitPulls.h"

using namespace CAKit;
using namespace CAKit::TestKit;
using namespace MineReplies;

namespace {

const CAColorRGBA8 kGain = {255, 0, 0, 255};
const CAColorRGBA8 kPlain = {102, 102, 102, 255};

class Points : public MineScreenTest
{
protected:
    ZJMyPointsViewController* openPoints()
    {
        ZJMyPointsViewController* page = open(new ZJMyPointsViewController());
        EXPECT_TRUE(waitForRequests(ZJRequestGetJfList, app.requestsOf(ZJRequestGetJfList).size() + 1));
        return page;
    }

    CALabel* rowLabel(ZJMyPointsViewController* page, unsigned int row, int tag)
    {
        CATableViewCell* cell = page->getTableView()->cellForRowAtIndexPath(0, row);
        return cell != nullptr ? dynamic_cast<CALabel*>(cell->getSubviewByTag(tag)) : nullptr;
    }

    // Scrolls to the end of the list and pulls up past it.
    void pullUp(ZJMyPointsViewController* page)
    {
        CATableView* table = page->getTableView();
        const float end = table->getScrollContentSize().height - table->getFrame().size.height;
        table->setContentOffset(DPoint(0, end > 0 ? end : 0), false);
        app.tick(2);
        drag(app, {DPoint(320, 900), DPoint(320, 400)}, 10);
        app.tick(2);
    }
};

TEST_F(Points, TheBalancePairAndRowsShowWithGainsInRed)
{
    app.shop().on(ZJRequestGetJfList,
                  TestServer::Reply::json(pointsPage({{"+10", "每日签到"}, {"-20", "订单抵扣"}, {"20", "活动奖励"},
                                                      {"a+b", "调整"}},
                                                     1, false, 1, 1500)));
    ASSERT_TRUE(app.bootSignedIn());
    ZJMyPointsViewController* page = openPoints();
    EXPECT_EQ(lastField(ZJRequestGetJfList, "page"), "1");
    EXPECT_EQ(lastField(ZJRequestGetJfList, "pageSize"), "10");
    EXPECT_EQ(lastField(ZJRequestGetJfList, "token"), "T1");
    ASSERT_EQ(page->getPointsList().jfList.size(), 4u);

    // The caption and the number touch and are centred as a pair.
    CALabel* caption = label("总数： ", page->getView());
    CALabel* number = label("1500", page->getView());
    ASSERT_NE(caption, nullptr);
    ASSERT_NE(number, nullptr);
    const DRect left = rectInWindow(caption);
    const DRect right = rectInWindow(number);
    EXPECT_NEAR(left.origin.x + left.size.width, right.origin.x, 0.5f);
    EXPECT_NEAR((left.origin.x + right.origin.x + right.size.width) / 2.0f, 320.0f, 0.5f);

    const CAColorRGBA8 colours[] = {kGain, kPlain, kPlain, kGain};
    for (unsigned int row = 0; row < 4; ++row)
    {
        SCOPED_TRACE(row);
        CALabel* count = rowLabel(page, row, ZJPointsDetailCell::kCountTag);
        ASSERT_NE(count, nullptr);
        EXPECT_EQ(count->getColor(), colours[row]);
        EXPECT_EQ(rowLabel(page, row, ZJPointsDetailCell::kContentTag)->getText(),
                  page->getPointsList().jfList[row].content);
    }
    expectScreenshot("points");

    // A description that wraps makes its row taller.
    EXPECT_GT(ZJMyPointsViewController::rowHeightFor(std::string(60, 'x') + " " + std::string(60, 'y'), 640),
              ZJMyPointsViewController::rowHeightFor("每日签到", 640));

    ASSERT_TRUE(tapLabel("使用说明", page->getView()));
    ZJSessionWebViewController* rules = waitForTop<ZJSessionWebViewController>();
    ASSERT_NE(rules, nullptr);
    EXPECT_EQ(rules->getUrl(), app.shop().baseUrl() + "/app/spec/xbead.html");
}

TEST_F(Points, PullingUpAppendsTheNextPageUntilTheLastAndAFailedPageChangesNothing)
{
    app.shop().on(ZJRequestGetJfList, [](const TestServer::Request& request) {
        if (request.field("page") == "2")
        {
            return TestServer::Reply::json(pointsPage(pointsRows(11, 5), 2, false, 3, 1400));
        }
        return TestServer::Reply::json(pointsPage(pointsRows(1, 10), 1, true, 2, 1500));
    });
    ASSERT_TRUE(app.bootSignedIn());
    ZJMyPointsViewController* page = openPoints();
    ASSERT_EQ(page->getPointsList().jfList.size(), 10u);

    // A failed next page: the toast, the list as it was, the pull ended.
    app.shop().on(ZJRequestGetJfList, TestServer::Reply::text("boom", 500));
    pullUp(page);
    ASSERT_TRUE(waitForRequests(ZJRequestGetJfList, 2));
    EXPECT_EQ(lastField(ZJRequestGetJfList, "page"), "2");
    EXPECT_TRUE(waitForToast(app, "网络请求超时!"));
    EXPECT_EQ(page->getPointsList().jfList.size(), 10u);
    EXPECT_TRUE(page->getPointsList().pageInfo.hasNext);
    EXPECT_FALSE(page->getTableView()->getPullFooterView()->isRefreshing());
    EXPECT_FALSE(page->getHub()->isVisible());

    app.shop().on(ZJRequestGetJfList, [](const TestServer::Request& request) {
        return TestServer::Reply::json(request.field("page") == "2"
                                           ? pointsPage(pointsRows(11, 5), 2, false, 3, 1400)
                                           : pointsPage(pointsRows(1, 10), 1, true, 2, 1500));
    });
    waitForNoToast(app);
    pullUp(page);
    ASSERT_TRUE(waitForRequests(ZJRequestGetJfList, 3));
    ASSERT_EQ(page->getPointsList().jfList.size(), 15u);
    EXPECT_EQ(page->getPointsList().jfList[10].count, "+11");
    EXPECT_EQ(page->getPointsList().jfcount, 1400);
    EXPECT_FALSE(page->getPointsList().pageInfo.hasNext);
    EXPECT_FALSE(page->getTableView()->getPullFooterView()->isRefreshing());

    // No further page: nothing sent, the bottom toast.
    pullUp(page);
    EXPECT_TRUE(waitForToast(app, "已经是最后一页!"));
    EXPECT_EQ(currentToast()->getPosition(), 1);
    app.settle(6);
    EXPECT_EQ(app.requestsOf(ZJRequestGetJfList).size(), 3u);
    EXPECT_FALSE(page->getTableView()->getPullFooterView()->isRefreshing());

    // Coming back loads page 1, which replaces the list.
    open(new CAViewController());
    popTop();
    ASSERT_TRUE(waitForRequests(ZJRequestGetJfList, 4));
    EXPECT_EQ(page->getPointsList().jfList.size(), 10u);
}

// One pull of the footer asks for the next page once and shows at most one
// message, whether the reply fails or succeeds, even when it comes while
// the list still moves to the footer's place.
TEST_F(Points, OnePullAsksForTheNextPageOnceHoweverSoonTheReplyComes)
{
    app.shop().on(ZJRequestGetJfList, TestServer::Reply::json(pointsPage(pointsRows(1, 10), 1, true, 2, 1500)));
    ASSERT_TRUE(app.bootSignedIn());
    ZJMyPointsViewController* page = openPoints();
    ASSERT_EQ(page->getPointsList().jfList.size(), 10u);
    expectOnePagePerPull(
        app, page->getTableView(), ZJRequestGetJfList,
        {
            {"fails at once", PullEdge::Footer, TestServer::Reply::text("boom", 500), "2", "网络请求超时!", 10},
            {"succeeds at once", PullEdge::Footer,
             TestServer::Reply::json(pointsPage(pointsRows(11, 5), 2, true, 3, 1400)), "2", "", 15},
        },
        [&](const PullCase& c) {
            EXPECT_EQ(page->getPointsList().jfList.size(), c.rows);
            EXPECT_FALSE(page->getHub()->isVisible());
        });
}

// Once page 1 failed, the rows shown may be older than the shop's: a
// pull-up asks for page 1, which replaces them, instead of adding page 2 of
// the shop's points now to them; with page 1 read, the next pull-up adds
// page 2.
TEST_F(Points, APullUpAfterPageOneFailedAsksForPageOneAgain)
{
    app.shop().on(ZJRequestGetJfList, TestServer::Reply::json(pointsPage(pointsRows(1, 10), 1, true, 2, 1500)));
    ASSERT_TRUE(app.bootSignedIn());
    ZJMyPointsViewController* page = openPoints();
    ASSERT_EQ(page->getPointsList().jfList.size(), 10u);

    // Shown again, the page asks for page 1, which fails: the rows stay.
    app.shop().on(ZJRequestGetJfList, TestServer::Reply::text("boom", 500));
    app.coverAndShowAgain();
    ASSERT_TRUE(waitForRequests(ZJRequestGetJfList, 2));
    EXPECT_TRUE(waitForToast(app, "网络请求超时!"));
    EXPECT_EQ(page->getPointsList().jfList.size(), 10u);
    ASSERT_TRUE(page->getPointsList().pageInfo.hasNext);

    app.shop().on(ZJRequestGetJfList, [](const TestServer::Request& request) {
        return TestServer::Reply::json(request.field("page") == "2"
                                           ? pointsPage(pointsRows(31, 5), 2, false, 3, 1300)
                                           : pointsPage(pointsRows(21, 10), 1, true, 2, 1300));
    });
    waitForNoToast(app);
    pullUp(page);
    ASSERT_TRUE(waitForRequests(ZJRequestGetJfList, 3));
    EXPECT_EQ(lastField(ZJRequestGetJfList, "page"), "1");
    ASSERT_TRUE(app.runUntil([&] { return !page->getHub()->isVisible() && app.requestsIdle(); }));
    app.settle(3);
    ASSERT_EQ(page->getPointsList().jfList.size(), 10u);
    EXPECT_EQ(page->getPointsList().jfList[0].count, "+21");
    EXPECT_EQ(page->getPointsList().jfcount, 1300);
    EXPECT_FALSE(page->getTableView()->getPullFooterView()->isRefreshing());

    pullUp(page);
    ASSERT_TRUE(waitForRequests(ZJRequestGetJfList, 4));
    EXPECT_EQ(lastField(ZJRequestGetJfList, "page"), "2");
    ASSERT_TRUE(app.runUntil([&] { return page->getPointsList().jfList.size() == 15u; }));
    EXPECT_EQ(page->getPointsList().jfList[10].count, "+31");
}

TEST_F(Points, APullAfterTheMemberSignedOutEndsWithoutASend)
{
    app.shop().on(ZJRequestGetJfList, TestServer::Reply::json(pointsPage(pointsRows(1, 10), 1, true, 2, 1500)));
    ASSERT_TRUE(app.bootSignedIn());
    ZJMyPointsViewController* page = openPoints();
    ASSERT_EQ(page->getPointsList().jfList.size(), 10u);
    ASSERT_TRUE(page->getPointsList().pageInfo.hasNext);

    clearMemberData();
    pullUp(page);
    EXPECT_TRUE(waitForToast(app, "你未登录!!!"));
    app.settle(6);
    EXPECT_EQ(app.requestsOf(ZJRequestGetJfList).size(), 1u);
    EXPECT_FALSE(page->getTableView()->getPullFooterView()->isRefreshing());
    EXPECT_FALSE(page->getHub()->isVisible());
    EXPECT_EQ(page->getPointsList().jfList.size(), 10u);
}

TEST_F(Points, SignedOutTheLoadSaysSoAndSendsNothing)
{
    ASSERT_TRUE(app.boot());
    ZJMyPointsViewController* page = open(new ZJMyPointsViewController());
    EXPECT_TRUE(waitForToast(app, "你未登录!!!", kLoadTicks + 10));
    EXPECT_TRUE(app.requestsOf(ZJRequestGetJfList).empty());
    // No balance was read: none shows, not even 0; and nothing failed.
    EXPECT_EQ(label("总数： ", page->getView()), nullptr);
    EXPECT_EQ(label("0", page->getView()), nullptr);
    EXPECT_FALSE(page->getFailedNote()->isVisible());
    EXPECT_EQ(page->getTableView()->cellForRowAtIndexPath(0, 0), nullptr);
}

} // namespace

// My assets (counts, rows, the pull that always ends), the followed goods
// (two to a row, the right half, an empty answer) and the about page.

#include <string>

#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CAPullToRefreshView.h"
#include "CAKit/widgets/CAScrollView.h"
#include "CAKit/widgets/CATableView.h"
#include "app/account/ZJLoginViewController.h"
#include "app/common/ZJMemberStore.h"
#include "app/goods/ZJGoodsDetailViewController.h"
#include "app/goods/ZJGoodsListCell.h"
#include "app/mine/ZJAboutUsViewController.h"
#include "app/mine/ZJMyAssetCell.h"
#include "app/mine/ZJMyAssetViewController.h"
#include "app/mine/ZJMyAttentionGoodsListViewController.h"
#include "app/mine/ZJMyPointsViewController.h"
#include "app/mine/ZJMyRedpacketViewController.h"
#include "app/shell/widgets/CommonUrlImageView.h"
#include "tests/app/mine/MineScreenTest.h"

using namespace CAKit;
using namespace CAKit::TestKit;
using namespace MineReplies;

namespace {

class Assets : public MineScreenTest
{
protected:
    std::string value(ZJMyAssetViewController* screen, unsigned int row)
    {
        CATableViewCell* cell = screen->getTableView()->cellForRowAtIndexPath(0, row);
        CALabel* text = cell != nullptr ? dynamic_cast<CALabel*>(cell->getSubviewByTag(ZJMyAssetCell::kValueTag))
                                        : nullptr;
        return text != nullptr ? text->getText() : std::string("(none)");
    }

    // Pulls the list down past its header and lets go.
    void pullDown()
    {
        drag(app, {DPoint(320, 300), DPoint(320, 700)}, 12);
        app.tick(2);
    }
};

TEST_F(Assets, CountsShowAfterTheAnswerAndTheRowsOpenTheirScreens)
{
    app.shop().on(ZJRequestGetPropertyInfo, TestServer::Reply::json(assets(1500, 3).c_str()).hold());
    ASSERT_TRUE(app.bootSignedIn());
    ZJMineViewController* mine = openMineTab();
    ASSERT_NE(mine, nullptr);
    ASSERT_TRUE(tapLabel("我的资产", mine->getView()));
    ZJMyAssetViewController* screen = waitForTop<ZJMyAssetViewController>(90);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(app.runUntil([&] { return app.shop().heldCount() == 1; }, 60));
    EXPECT_EQ(value(screen, 0), "0");
    EXPECT_EQ(value(screen, 1), "0");
    app.shop().releaseHeld();
    app.shop().on(ZJRequestGetPropertyInfo, TestServer::Reply::json(assets(1500, 3)));
    ASSERT_TRUE(waitForRequests(ZJRequestGetPropertyInfo, 1));
    app.runUntil([&] { return value(screen, 0) == "1500"; }, 60);
    EXPECT_EQ(value(screen, 0), "1500");
    EXPECT_EQ(value(screen, 1), "3");
    EXPECT_EQ(lastField(ZJRequestGetPropertyInfo, "token"), "T1");
    // The count ends 58 from the right edge.
    CATableViewCell* cell = screen->getTableView()->cellForRowAtIndexPath(0, 0);
    const DRect valueFrame = cell->getSubviewByTag(ZJMyAssetCell::kValueTag)->getFrame();
    EXPECT_NEAR(valueFrame.origin.x + valueFrame.size.width, 640.0f - 58.0f, 0.01f);
    expectScreenshot("my_assets");

    ASSERT_TRUE(tapLabel("溪贝", screen->getView()));
    EXPECT_NE(waitForTop<ZJMyPointsViewController>(), nullptr);
    popTop();
    ASSERT_TRUE(tapLabel("红包", screen->getView()));
    ZJMyRedpacketViewController* packets = waitForTop<ZJMyRedpacketViewController>();
    ASSERT_NE(packets, nullptr);
    EXPECT_EQ(packets->getMode(), 0);
    popTop();

    // Signed out, a row leads to the login.
    clearMemberData();
    ASSERT_TRUE(tapLabel("红包", screen->getView()));
    EXPECT_NE(waitForTop<ZJLoginViewController>(), nullptr);
}

TEST_F(Assets, EveryPullEndsWhateverTheAnswer)
{
    ASSERT_TRUE(app.bootSignedIn());
    app.shop().on(ZJRequestGetPropertyInfo, TestServer::Reply::json(assets(7, 1)));
    ZJMyAssetViewController* screen = open(new ZJMyAssetViewController());
    ASSERT_TRUE(waitForRequests(ZJRequestGetPropertyInfo, 1));
    CAPullToRefreshView* header = screen->getTableView()->getPullHeaderView();
    ASSERT_NE(header, nullptr);

    const struct {
        const char* what;
        TestServer::Reply reply;
    } failures[] = {{"status 500", TestServer::Reply::text("boom", 500)},
                    {"refused", TestServer::Reply::json(command("n", "稍后再试"))},
                    {"invalid JSON", TestServer::Reply::invalidJson()}};
    std::size_t sent = 1;
    for (const auto& failure : failures)
    {
        SCOPED_TRACE(failure.what);
        app.shop().on(ZJRequestGetPropertyInfo, failure.reply);
        pullDown();
        ASSERT_TRUE(waitForRequests(ZJRequestGetPropertyInfo, ++sent));
        EXPECT_FALSE(header->isRefreshing());
        EXPECT_FALSE(screen->getHub()->isVisible());
        EXPECT_EQ(value(screen, 0), "7");
        waitForNoToast(app);
    }
    // Signed out: nothing is asked, and the pull ends all the same.
    clearMemberData();
    pullDown();
    app.settle(6);
    EXPECT_EQ(app.requestsOf(ZJRequestGetPropertyInfo).size(), sent);
    EXPECT_FALSE(header->isRefreshing());
}

class FollowedGoods : public MineScreenTest
{
protected:
    ZJGoodsListCell* goodsRow(ZJMyAttentionGoodsListViewController* screen, unsigned int row)
    {
        return dynamic_cast<ZJGoodsListCell*>(screen->getTableView()->cellForRowAtIndexPath(0, row));
    }
};

TEST_F(FollowedGoods, TwoToARowAndTheRightHalfOfRowTwoOpensTheFourthItem)
{
    app.shop().on(ZJRequestShowFollowedGoods, TestServer::Reply::json(followedGoods(3)));
    ASSERT_TRUE(app.bootSignedIn());
    ZJMyAttentionGoodsListViewController* screen = open(new ZJMyAttentionGoodsListViewController());
    ASSERT_TRUE(waitForRequests(ZJRequestShowFollowedGoods, 1));
    EXPECT_EQ(lastField(ZJRequestShowFollowedGoods, "memberId"), "M1");
    // Three goods: two rows, the second without a right half.
    ASSERT_NE(goodsRow(screen, 1), nullptr);
    EXPECT_FALSE(goodsRow(screen, 1)->getRightButton()->isVisible());
    EXPECT_TRUE(goodsRow(screen, 0)->getRightButton()->isVisible());
    EXPECT_EQ(goodsRow(screen, 0)->getLeftNameLabel()->getText(), "关注商品 1");
    EXPECT_EQ(screen->getTableView()->cellForRowAtIndexPath(0, 2), nullptr);
    app.runUntil([&] { return goodsRow(screen, 0)->getLeftImageView()->getImage() != nullptr; }, 120);
    expectScreenshot("followed_goods");

    // Four goods: the right half of row 2 is item 4.
    app.shop().on(ZJRequestShowFollowedGoods, TestServer::Reply::json(followedGoods(4)));
    open(new CAViewController());
    popTop();
    ASSERT_TRUE(waitForRequests(ZJRequestShowFollowedGoods, 2));
    ZJGoodsListCell* second = goodsRow(screen, 1);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(second->getRightButton()->isVisible());
    EXPECT_EQ(second->getRightButton()->getTag(), 3);
    tapView(second->getRightButton());
    ZJGoodsDetailViewController* goods = waitForTop<ZJGoodsDetailViewController>();
    ASSERT_NE(goods, nullptr);
    EXPECT_EQ(goods->getGoodsId(), "104");
}

TEST_F(FollowedGoods, AnEmptyAnswerLeavesNoGoodsBehindTheHiddenTable)
{
    app.shop().on(ZJRequestShowFollowedGoods, TestServer::Reply::json(followedGoods(2)));
    ASSERT_TRUE(app.bootSignedIn());
    ZJMyAttentionGoodsListViewController* screen = open(new ZJMyAttentionGoodsListViewController());
    ASSERT_TRUE(waitForRequests(ZJRequestShowFollowedGoods, 1));
    ZJGoodsListCell* first = goodsRow(screen, 0);
    ASSERT_NE(first, nullptr);
    CAButton* oldButton = first->getLeftButton();

    app.shop().on(ZJRequestShowFollowedGoods, TestServer::Reply::json(followedGoods(0)));
    open(new CAViewController());
    popTop();
    ASSERT_TRUE(waitForRequests(ZJRequestShowFollowedGoods, 2));
    EXPECT_TRUE(isVisibleInWindow(screen->getEmptyLabel()));
    EXPECT_EQ(screen->getEmptyLabel()->getText(), "暂无关注商品");
    EXPECT_FALSE(screen->getTableView()->isVisible());
    EXPECT_TRUE(screen->getGoods().result.empty());
    EXPECT_EQ(goodsRow(screen, 0), nullptr);
    // A goods button left from before opens nothing.
    const unsigned int stack = app.stackSize();
    screen->onGoodsClicked(oldButton, DPoint(0, 0));
    app.tick(2);
    EXPECT_EQ(app.stackSize(), stack);
}

TEST_F(FollowedGoods, SignedOutOnlyTheToastShows)
{
    ASSERT_TRUE(app.boot());
    ZJMyAttentionGoodsListViewController* screen = open(new ZJMyAttentionGoodsListViewController());
    EXPECT_TRUE(waitForToast(app, "你未登录!!!", kLoadTicks + 10));
    EXPECT_TRUE(app.requestsOf(ZJRequestShowFollowedGoods).empty());
    EXPECT_FALSE(screen->getEmptyLabel()->isVisible());
}

TEST_F(MineScreenTest, TheAboutPageShowsTheCodeTheInvitationAndTheNotice)
{
    ASSERT_TRUE(app.boot());
    ZJAboutUsViewController* about = open(new ZJAboutUsViewController());
    app.settle(4);
    CAImageView* code = findViewByClass<CAImageView>(about->getScrollView());
    ASSERT_NE(code, nullptr);
    const DRect box = rectInWindow(code);
    EXPECT_NEAR(box.origin.x + box.size.width / 2.0f, 320.0f, 0.5f);
    EXPECT_NEAR(box.origin.y + box.size.height / 2.0f, 1136.0f / 2.0f, 0.5f);
    EXPECT_EQ(box.size, DExtent(400, 400));
    CALabel* caption = label("扫描二维码\n您的朋友就可下载客户端", about->getView());
    ASSERT_NE(caption, nullptr);
    EXPECT_NEAR(rectInWindow(caption).origin.y, box.origin.y + box.size.height + 50.0f, 0.5f);
    EXPECT_NE(label(ZJAboutUsViewController::rightsNotice(), about->getView()), nullptr);
    EXPECT_NE(label("关于我们", about->getView()), nullptr);
    // The whole page fits: no vertical bounce.
    EXPECT_FALSE(about->getScrollView()->isBounceVertical());
    expectScreenshot("about");
}

} // namespace

// The home tab's load: the five GETs, the end of the load with the fourth
// block reply whatever it says, the failure messages and the kept content,
// the hot words, and a load whose replies were withheld while the tab was
// not shown.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CAPageView.h"
#include "CAKit/widgets/CAPullToRefreshView.h"
#include "CAKit/widgets/CAScrollView.h"
#include "app/account/ZJLoginViewController.h"
#include "app/common/ZJSearchHistory.h"
#include "app/home/ZJHomeViewController.h"
#include "app/model/ZJMemberData.h"
#include "app/shell/widgets/CommonUrlImageView.h"
#include "app/shell/widgets/ZJNavigationBar.h"
#include "app/shell/widgets/ZJProgressHub.h"
#include "tests/app/home/HomeScreenTest.h"
#include "tests/support/ReplyBuildersHome.h"
#include "tests/support/TestKitShell.h"

using namespace CAKit;
using namespace CAKit::TestKit;
using namespace HomeReplies;

namespace HomeTests {
namespace {

const ZJRequestType kHomeKinds[] = {ZJRequestGetIndexAdvertisingList, ZJRequestGetSecKillPic,
                                    ZJRequestGetIndexFloorInfo, ZJRequestGetMeetingInfo, ZJRequestGetHotSearch};

const std::string kTimeout = "网络请求超时!";

class HomeLoadTest : public HomeScreenTest
{
protected:
    bool loading()
    {
        ZJHomeViewController* tab = home();
        return tab->getProgressHub()->isVisible() || tab->getScrollView()->getPullHeaderView()->isRefreshing();
    }
};

TEST_F(HomeLoadTest, FiveGetsWithoutQueryOrBodyThenTheBlocks)
{
    useRichHome(app.shop());
    ASSERT_TRUE(bootHome());
    for (ZJRequestType kind : kHomeKinds)
    {
        const std::vector<LoggedRequest> seen = app.requestsOf(kind);
        ASSERT_EQ(seen.size(), 1u) << DemoShop::pathOf(kind);
        EXPECT_EQ(seen[0].request.method, "GET");
        EXPECT_EQ(seen[0].request.query, "");
        EXPECT_EQ(seen[0].request.target.find('?'), std::string::npos);
        EXPECT_EQ(seen[0].request.body, "");
    }
    ZJHomeViewController* tab = home();
    EXPECT_FALSE(tab->getProgressHub()->isVisible());
    EXPECT_EQ(tab->getCarouselPageView()->getPageCount(), 3u);
    EXPECT_EQ(tab->getMeetingsView()->getSubviewsCount(), 2u);
    EXPECT_EQ(tab->getFloorsView()->getSubviewsCount(), 5u);
    EXPECT_EQ(g_hotSearchWords, (std::vector<std::string>{"奶粉", "纸尿裤", "湿巾", "米粉", "奶瓶"}));

    // The pictures by their colours: the first advert, the first meeting
    // and the flash sale (a whole address, nothing in front).
    EXPECT_EQ(tab->getFlashSaleImageView()->getUrl(), app.shop().baseUrl() + "upload/seckill/today.jpg");
    ASSERT_TRUE(waitForPictures(tab->getView()));
    const CACapturedFrame frame = drawn();
    EXPECT_TRUE(near(pixelAt(frame, DPoint(320, 200)), pictureColour(advertPicture(0))));
    EXPECT_TRUE(near(pixelAt(frame, DPoint(320, 700)), pictureColour("/upload/meeting/5.jpg")));
    EXPECT_EQ(toastsIn().size(), 0u);
}

TEST_F(HomeLoadTest, TheFourthBlockReplyEndsTheLoadWhateverItSays)
{
    struct Case {
        const char* name;
        TestServer::Reply reply;
        // The toast the failure shows; null for none.
        const char* toast;
    };
    const std::vector<Case> cases = {
        {"a failed transfer", TestServer::Reply::text("boom", 500), "网络请求超时!"},
        {"an empty body", TestServer::Reply::empty(200), nullptr},
        {"a body that is no JSON", TestServer::Reply::invalidJson(), "网络请求超时!"},
        {"a refusal", TestServer::Reply::json(refusal("n", "楼层暂不可用")), "楼层暂不可用"},
        {"a refusal of blanks", TestServer::Reply::json(refusal("n", "   ")), "网络请求超时!"},
        {"an expired login", TestServer::Reply::json(refusal("NOLOGIN", "请重新登录")), "请重新登录"},
    };
    useRichHome(app.shop());
    ASSERT_TRUE(bootHome(true));
    ZJHomeViewController* tab = home();

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(waitForNoToast(app));
        TestServer::Reply held = c.reply;
        app.shop().on(ZJRequestGetIndexFloorInfo, held.hold());
        const std::size_t before = app.requestsOf(ZJRequestGetIndexFloorInfo).size();

        pullHomeDown();
        ASSERT_TRUE(tab->getScrollView()->getPullHeaderView()->isRefreshing());
        EXPECT_FALSE(tab->getNavigationBar()->isVisible());
        // Three block replies in: still loading.
        ASSERT_TRUE(app.runUntil([&] {
            return app.requestsOf(ZJRequestGetIndexFloorInfo).size() == before + 1 && app.shop().heldCount() == 1;
        }));
        app.settle(10);
        EXPECT_TRUE(tab->getProgressHub()->isVisible());
        EXPECT_TRUE(tab->getScrollView()->getPullHeaderView()->isRefreshing());
        EXPECT_FALSE(tab->isLoadEnded());

        // The fourth: the hub and the header end with it.
        app.shop().releaseHeld();
        ASSERT_TRUE(waitForHomeLoad());
        EXPECT_FALSE(tab->getProgressHub()->isVisible());
        EXPECT_FALSE(tab->getScrollView()->getPullHeaderView()->isRefreshing());
        app.settle(2);
        if (c.toast != nullptr)
        {
            EXPECT_EQ(toastsIn().size(), 1u);
            EXPECT_EQ(toastsWith(c.toast), 1);
        }
        else
        {
            EXPECT_EQ(toastsIn().size(), 0u);
        }
        // The floors keep what they showed; no login screen for a browsing
        // reply, and the member stays.
        EXPECT_EQ(tab->getFloorListData().floorList.size(), 5u);
        EXPECT_EQ(tab->getFloorsView()->getSubviewsCount(), 5u);
        EXPECT_EQ(app.countScreens<ZJLoginViewController>(), 0);
        EXPECT_EQ(g_memberData.memberId, "M1");
        // The page settles back with the bar shown.
        ASSERT_TRUE(app.runUntil([&] { return tab->getScrollView()->getContentOffset().y == 0.0f; }));
        app.settle(3);
        EXPECT_TRUE(tab->getNavigationBar()->isVisible());
        app.shop().restore(ZJRequestGetIndexFloorInfo);
        app.shop().on(ZJRequestGetIndexFloorInfo, TestServer::Reply::json(floors(std::vector<int>{4, 4, 4, 4, 4})));
    }
}

TEST_F(HomeLoadTest, EveryFailedBlockShowsOneToastAndKeepsItsBlock)
{
    useRichHome(app.shop());
    ASSERT_TRUE(bootHome());
    ZJHomeViewController* tab = home();
    ASSERT_TRUE(waitForNoToast(app));
    for (ZJRequestType kind : {ZJRequestGetIndexAdvertisingList, ZJRequestGetSecKillPic, ZJRequestGetIndexFloorInfo,
                               ZJRequestGetMeetingInfo})
    {
        app.shop().on(kind, TestServer::Reply::text("boom", 503));
    }
    ASSERT_TRUE(reloadHome());
    app.settle(2);
    EXPECT_EQ(toastsWith(kTimeout), 4);
    EXPECT_FALSE(tab->getProgressHub()->isVisible());
    EXPECT_EQ(tab->getCarouselPageView()->getPageCount(), 3u);
    EXPECT_EQ(tab->getMeetingsView()->getSubviewsCount(), 2u);
    EXPECT_EQ(tab->getFloorsView()->getSubviewsCount(), 5u);
    EXPECT_EQ(tab->getFlashSaleImageView()->getUrl(), app.shop().baseUrl() + "upload/seckill/today.jpg");
}

TEST_F(HomeLoadTest, HotWordsAreReplacedOnlyByAGoodReply)
{
    struct Case {
        const char* name;
        TestServer::Reply reply;
        std::vector<std::string> words;
    };
    const std::vector<Case> cases = {
        {"good words", TestServer::Reply::json(hotWords({"湿巾", "奶瓶"})), {"湿巾", "奶瓶"}},
        {"a good empty list", TestServer::Reply::json(hotWords({})), {}},
        {"a refusal", TestServer::Reply::json(refusal("n", "x")), {"旧词"}},
        {"a failed transfer", TestServer::Reply::text("boom", 500), {"旧词"}},
        {"garbage", TestServer::Reply::invalidJson(), {"旧词"}},
    };
    ASSERT_TRUE(bootHome());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_hotSearchWords = {"旧词"};
        app.shop().on(ZJRequestGetHotSearch, c.reply);
        const std::size_t before = app.requestsOf(ZJRequestGetHotSearch).size();
        ASSERT_TRUE(reloadHome());
        ASSERT_TRUE(app.runUntil([&] { return app.requestsOf(ZJRequestGetHotSearch).size() == before + 1; }));
        app.settle(10);
        EXPECT_EQ(g_hotSearchWords, c.words);
    }
    // The hot words never speak.
    EXPECT_EQ(toastsIn().size(), 0u);
}

TEST_F(HomeLoadTest, ALoadWithheldWhileTheTabWasHiddenIsSentAgainWhenItShows)
{
    // Held replies: the tab is left before the first comes.
    useRichHome(app.shop());
    for (ZJRequestType kind : kHomeKinds)
    {
        TestServer::Reply reply = app.shop().demoReply(kind);
        if (kind == ZJRequestGetIndexAdvertisingList)
        {
            reply = TestServer::Reply::json(adverts(3));
        }
        else if (kind == ZJRequestGetIndexFloorInfo)
        {
            reply = TestServer::Reply::json(floors(std::vector<int>{4, 4}));
        }
        app.shop().on(kind, reply.hold());
    }
    ASSERT_TRUE(app.boot());
    ZJHomeViewController* tab = home();
    EXPECT_TRUE(tab->getProgressHub()->isVisible());

    // The replies come while the category tab shows: none is delivered.
    // (Two transfers go at a time, so they are let go as they arrive.)
    selectTab(1);
    EXPECT_FALSE(tab->getProgressHub()->isVisible());
    ASSERT_TRUE(app.runUntil([&] {
        app.shop().releaseHeld();
        for (ZJRequestType kind : kHomeKinds)
        {
            if (app.requestsOf(kind).size() != 1)
            {
                return false;
            }
        }
        return app.shop().heldCount() == 0;
    }));
    app.settle(30);
    EXPECT_FALSE(tab->isLoadEnded());
    EXPECT_EQ(tab->getCarouselPageView()->getPageCount(), 0u);

    // Back on the home tab the load goes out again and ends.
    app.shop().restoreRoutes();
    useRichHome(app.shop());
    selectTab(0);
    ASSERT_TRUE(waitForHomeLoad());
    for (ZJRequestType kind : kHomeKinds)
    {
        EXPECT_EQ(app.requestsOf(kind).size(), 2u) << DemoShop::pathOf(kind);
    }
    EXPECT_FALSE(tab->getProgressHub()->isVisible());
    EXPECT_EQ(tab->getCarouselPageView()->getPageCount(), 3u);
    EXPECT_EQ(tab->getFloorsView()->getSubviewsCount(), 5u);

    // Shown again with the load over, nothing more is asked.
    selectTab(1);
    selectTab(0);
    app.settle(10);
    EXPECT_EQ(app.requestsOf(ZJRequestGetIndexAdvertisingList).size(), 2u);
}

} // namespace
} // namespace HomeTests

// The sales home: the figures of request 65 laid out by what the member is
// (promoter or store, or neither with or without a total), the bottom
// buttons that exchange or apply, which do nothing until a reply has said
// which the member is, the entries, the pull-down (refused while the load is
// out, the hub staying for the load), and every way the request can fail.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/drawing/CALabel.h"
#include "CAKit/platform/linux/CACapturedFrame.h"
#include "CAKit/widgets/CAButton.h"
#include "app/account/ZJLoginViewController.h"
#include "app/model/ZJMemberData.h"
#include "app/sales/ZJMyRecommendViewController.h"
#include "app/sales/ZJMySalesHistoryListViewController.h"
#include "app/sales/ZJMySalesOrderListViewController.h"
#include "app/sales/ZJMySalesRecMemberListViewController.h"
#include "app/sales/ZJMySalesViewController.h"
#include "app/sales/ZJSalesExchangeCashViewController.h"
#include "app/sales/ZJSalesExchangeJFViewController.h"
#include "app/sales/ZJTransformIdViewController.h"
#include "tests/app/sales/SalesScreenTest.h"

using namespace CAKit;
using namespace CAKit::TestKit;
using namespace SalesReplies;
using SalesTests::SalesScreenTest;

namespace {

const CAColorRGBA8 kHeaderRed = {237, 83, 83, 255};

class SalesHomeTest : public SalesScreenTest
{
protected:
    ZJMySalesViewController* openHome(const std::string& reply)
    {
        app.shop().on(ZJRequestGetShopJfInfo, TestServer::Reply::json(reply));
        const std::size_t before = requestCount(ZJRequestGetShopJfInfo);
        ZJMySalesViewController* home = open(new ZJMySalesViewController());
        EXPECT_TRUE(waitForRequests(ZJRequestGetShopJfInfo, before + 1));
        settle();
        return home;
    }

    // The pull-down sends request 65 at once; waits for its reply.
    void reload(ZJMySalesViewController* home)
    {
        const std::size_t before = requestCount(ZJRequestGetShopJfInfo);
        pullDown(home->getScrollView());
        EXPECT_TRUE(waitForRequests(ZJRequestGetShopJfInfo, before + 1));
        settle();
        EXPECT_TRUE(atRest(home->getScrollView()));
    }

    // Taps a view; whether it put a screen of class T on top (seen by check
    // while it shows), then back to the home.
    template <class T>
    bool tapOpens(CAView* view, ZJMySalesViewController* home, const std::function<void(T*)>& check = nullptr)
    {
        const unsigned int before = app.stackSize();
        tap(app, view);
        if (!app.runUntil([&] { return app.stackSize() > before; }, 10))
        {
            return false;
        }
        T* opened = app.topScreenAs<T>();
        EXPECT_EQ(app.stackSize(), before + 1) << "more than one screen opened";
        if (opened != nullptr && check)
        {
            check(opened);
        }
        // Back on the home, which loads its figures again (its hub takes
        // the touches meanwhile).
        const std::size_t loads = requestCount(ZJRequestGetShopJfInfo);
        app.navigation()->popViewControllerAnimated(false);
        EXPECT_TRUE(waitForTop(home));
        EXPECT_TRUE(waitForRequests(ZJRequestGetShopJfInfo, loads + 1));
        settle();
        return opened != nullptr;
    }
};

} // namespace

TEST_F(SalesHomeTest, TheLayoutFollowsWhatTheMemberIsBothWays)
{
    struct Case
    {
        const char* name;
        SalesFigures figures;
        float headerHeight;
        const char* left;
        const char* right;
        bool total;
        bool tapButtons;  // what the bottom buttons open is checked
    };
    const Case cases[] = {
        {"promoter", {350, 1200, 21, 8, 1}, 500, "兑换", "提现", true, true},
        {"member without a total", {0, -1, 0, 0, 0}, 360, "成为推广员", "成为门店", false, true},
        {"member with a total of 0", {5, 0, 3, 2, 0}, 500, "成为推广员", "成为门店", true, false},
        {"store, total -1", {12345, -1, 7, 4, 2}, 500, "兑换", "提现", true, false},
        {"member without a total again", {0, -1, 0, 0, 0}, 360, "成为推广员", "成为门店", false, false},
    };
    ZJMySalesViewController* home = openHome(salesInfo(cases[0].figures));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        app.shop().on(ZJRequestGetShopJfInfo, TestServer::Reply::json(salesInfo(c.figures)));
        reload(home);

        EXPECT_EQ(home->getCurrentEarningsButton()->getTitleForState(CAControlStateNormal),
                  std::to_string(c.figures.jfCount));
        EXPECT_EQ(home->getOrderCountLabel()->getText(), std::to_string(c.figures.oCount) + "个");
        EXPECT_EQ(home->getMemberCountLabel()->getText(), std::to_string(c.figures.mCount) + "个");
        EXPECT_EQ(home->getHeaderView()->getFrame().size.height, c.headerHeight);
        EXPECT_EQ(home->getEntryListView()->getFrame().origin.y, c.headerHeight + 20);
        // The content reaches the last row (never less than the view).
        const float content = c.headerHeight + 20 + 297;
        EXPECT_EQ(home->getScrollView()->getScrollContentSize().height,
                  std::max(content, home->getScrollView()->getFrame().size.height));
        EXPECT_EQ(home->getTotalEarningsLabel()->isVisible(), c.total);
        EXPECT_EQ(home->getTotalEarningsTitleLabel()->isVisible(), c.total);
        if (c.total)
        {
            EXPECT_EQ(home->getTotalEarningsLabel()->getText(), std::to_string(c.figures.ljCount));
        }
        EXPECT_EQ(home->getBottomButton(1)->getTitleForState(CAControlStateNormal), c.left);
        EXPECT_EQ(home->getBottomButton(2)->getTitleForState(CAControlStateNormal), c.right);

        // What each bottom button opens.
        if (!c.tapButtons)
        {
            continue;
        }
        if (c.figures.isShop != 0)
        {
            EXPECT_TRUE(tapOpens<ZJSalesExchangeJFViewController>(home->getBottomButton(1), home));
            EXPECT_TRUE(tapOpens<ZJSalesExchangeCashViewController>(home->getBottomButton(2), home));
        }
        else
        {
            EXPECT_TRUE(tapOpens<ZJTransformIdViewController>(
                home->getBottomButton(1), home, [](ZJTransformIdViewController* s) { EXPECT_EQ(s->getApplyType(), 2); }));
            EXPECT_TRUE(tapOpens<ZJTransformIdViewController>(
                home->getBottomButton(2), home, [](ZJTransformIdViewController* s) { EXPECT_EQ(s->getApplyType(), 1); }));
        }
    }

    // The header is red down to its height; the grey page follows.
    app.shop().on(ZJRequestGetShopJfInfo, TestServer::Reply::json(salesInfo(cases[0].figures)));
    reload(home);
    app.app()->requestRedraw();
    app.tick();
    CACapturedFrame frame;
    ASSERT_TRUE(app.capture(frame));
    EXPECT_TRUE(colorNear(frame, app.toPixelX(20), app.toPixelY(128 + 490), kHeaderRed));
    EXPECT_FALSE(colorNear(frame, app.toPixelX(20), app.toPixelY(128 + 510), kHeaderRed));
    app.expectScreen("sales_home");
}

TEST_F(SalesHomeTest, BottomButtonsDoNothingUntilAReplySaysWhatTheMemberIs)
{
    // The first reply fails; the second is held.
    app.shop().on(ZJRequestGetShopJfInfo, TestServer::Reply::text("boom", 500));
    ZJMySalesViewController* home = open(new ZJMySalesViewController());
    ASSERT_TRUE(waitForRequests(ZJRequestGetShopJfInfo, 1));
    settle();
    app.shop().on(ZJRequestGetShopJfInfo, TestServer::Reply::json(salesInfo({0, -1, 0, 0, 0})).hold());
    pullDown(home->getScrollView());
    ASSERT_TRUE(app.waitForHeld(1));

    EXPECT_FALSE(home->isMemberKindKnown());
    EXPECT_EQ(home->getBottomButton(1)->getTitleForState(CAControlStateNormal), "兑换");
    EXPECT_EQ(home->getBottomButton(2)->getTitleForState(CAControlStateNormal), "提现");
    const unsigned int stack = app.stackSize();
    tap(app, home->getBottomButton(1));
    tap(app, home->getBottomButton(2));
    app.tick(10);
    EXPECT_EQ(app.stackSize(), stack);
    EXPECT_EQ(app.topScreen(), home);

    // Once the member is known to be neither, they open the applications.
    app.shop().releaseHeld();
    ASSERT_TRUE(app.runUntil([&] { return home->isMemberKindKnown(); }));
    settle();
    EXPECT_TRUE(tapOpens<ZJTransformIdViewController>(
        home->getBottomButton(1), home, [](ZJTransformIdViewController* s) { EXPECT_EQ(s->getApplyType(), 2); }));
}

TEST_F(SalesHomeTest, TheNumberTheHistoryIconAndTheRowsOpenTheirScreens)
{
    ZJMySalesViewController* home = openHome(salesInfo({350, 1200, 21, 8, 1}));
    EXPECT_TRUE(tapOpens<ZJMySalesHistoryListViewController>(home->getHistoryButton(), home));
    EXPECT_TRUE(tapOpens<ZJMySalesHistoryListViewController>(home->getCurrentEarningsButton(), home));
    CAView* rows = home->getEntryListView();
    EXPECT_TRUE(tapOpens<ZJMySalesOrderListViewController>(rows->getSubviewByTag(0), home));
    EXPECT_TRUE(tapOpens<ZJMySalesRecMemberListViewController>(rows->getSubviewByTag(1), home));
    EXPECT_TRUE(tapOpens<ZJMyRecommendViewController>(rows->getSubviewByTag(2), home));
    // Each return to the home loads the figures again.
    EXPECT_TRUE(waitForRequests(ZJRequestGetShopJfInfo, 6));
}

TEST_F(SalesHomeTest, EveryFailureEndsThePullAndTheHubAndKeepsTheFigures)
{
    for (const SalesTests::FailureCase& c : SalesTests::failureCases())
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(app.bootSignedIn());
        ZJMySalesViewController* home = openHome(salesInfo({350, 1200, 21, 8, 1}));
        ASSERT_EQ(home->getTotalEarningsLabel()->getText(), "1200");

        app.shop().on(ZJRequestGetShopJfInfo, c.reply());
        const std::size_t before = requestCount(ZJRequestGetShopJfInfo);
        pullDown(home->getScrollView());
        ASSERT_TRUE(waitForRequests(ZJRequestGetShopJfInfo, before + 1));
        if (*c.toast != '\0')
        {
            EXPECT_TRUE(waitForToast(app, c.toast, 120));
        }
        settle();
        EXPECT_FALSE(isRefreshing(home->getScrollView()));
        EXPECT_FALSE(home->getProgressHub()->isVisible());
        EXPECT_EQ(home->getCurrentEarningsButton()->getTitleForState(CAControlStateNormal), "350");
        EXPECT_EQ(home->getHeaderView()->getFrame().size.height, 500);
        EXPECT_EQ(app.countScreens<ZJLoginViewController>(), c.login ? 1 : 0);
        if (c.login)
        {
            EXPECT_TRUE(g_memberData.memberId.empty());
            EXPECT_EQ(currentToast()->getSuperview(), app.topScreenAs<ZJLoginViewController>()->getView());
        }
    }
}

TEST_F(SalesHomeTest, NobodySignedInSendsNothingAndThePullEnds)
{
    ASSERT_TRUE(app.boot());
    ZJMySalesViewController* home = open(new ZJMySalesViewController());
    app.tick(20);
    pullDown(home->getScrollView());
    app.tick(5);
    EXPECT_EQ(requestCount(ZJRequestGetShopJfInfo), 0u);
    EXPECT_FALSE(isRefreshing(home->getScrollView()));
    EXPECT_FALSE(home->getProgressHub()->isVisible());
}

TEST_F(SalesHomeTest, APullRefusedWhileTheLoadIsOutLeavesTheHubForIt)
{
    // The shopper pulls as the screen opens; the load goes out (held) while
    // the finger is still down, so the pull's send is the load's copy.
    app.shop().on(ZJRequestGetShopJfInfo, TestServer::Reply::json(salesInfo({350, 1200, 21, 8, 1})).hold());
    ZJMySalesViewController* home = open(new ZJMySalesViewController());
    ASSERT_TRUE(pullDownAsTheLoadGoesOut(home->getScrollView(), home->getProgressHub()));
    EXPECT_EQ(requestCount(ZJRequestGetShopJfInfo), 1u);
    EXPECT_TRUE(home->getProgressHub()->isVisible());
    EXPECT_TRUE(atRest(home->getScrollView()));
    EXPECT_FALSE(isRefreshing(home->getScrollView()));

    // The load's reply ends the hub and shows the figures.
    app.shop().releaseHeld();
    ASSERT_TRUE(app.runUntil([&] { return home->isMemberKindKnown(); }));
    settle();
    EXPECT_FALSE(home->getProgressHub()->isVisible());
    EXPECT_EQ(home->getCurrentEarningsButton()->getTitleForState(CAControlStateNormal), "350");
    EXPECT_EQ(requestCount(ZJRequestGetShopJfInfo), 1u);
}

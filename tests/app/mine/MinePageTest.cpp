// The mine tab: what it shows signed out and signed in, what each entry
// opens, the summary request of every showing, the count badges, the avatar
// rule, a refusal's toast, the expired login and a change of member.

#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "CAKit/drawing/CALabel.h"
#include "CAKit/widgets/CAButton.h"
#include "app/account/ZJAccountManagerViewController.h"
#include "app/account/ZJLoginViewController.h"
#include "app/common/ZJMemberStore.h"
#include "app/mine/ZJMoreViewController.h"
#include "app/mine/ZJMyAssetViewController.h"
#include "app/mine/ZJSuggestionFeedbackViewController.h"
#include "app/model/ZJMemberData.h"
#include "app/order/ZJMyOrderListViewController.h"
#include "app/sales/ZJMySalesViewController.h"
#include "app/shell/kit/ZJRecordFreshness.h"
#include "app/shell/kit/ZJScreenRequest.h"
#include "app/shell/platform/ZJPhoneDialer.h"
#include "app/shell/startup/ZJMainTabBar.h"
#include "app/shell/widgets/CommonUrlImageView.h"
#include "app/shell/widgets/ZJProgressHub.h"
#include "app/shell/widgets/ZJToastView.h"
#include "tests/app/mine/MineScreenTest.h"
#include "tests/support/TestKitScroll.h"

using namespace CAKit;
using namespace CAKit::TestKit;
using namespace MineReplies;

namespace {

// Drives the mine tab the way a shopper would, through drags, taps and waits, with the shop's
// replies set before each step. Each test boots signed out or signed in, opens the tab, then
// checks its labels, badges, avatar address and the summary requests the shop recorded. `opens<T>`
// taps an entry, waits for a `T` on top, checks that exactly one screen was pushed, runs an
// optional check on it and pops back, so a loop of entries always starts from the tab.
// `SummaryRace` holds a change from another screen and the tab's load at the shop, then releases
// them in either order. It expects the tab to end showing what the shop holds.
class MinePage : public MineScreenTest
{
protected:
    // Brings the menu rows up from under the tab bar, as a drag would.
    void scrollToRows(ZJMineViewController* mine)
    {
        // Eight steps from y 900 up to y 500, then the scroll view is settled so the rows stand
        // still where they end up before a label is tapped.
        drag(app, {DPoint(320, 900), DPoint(320, 500)}, 8);
        settle(app, mine->getScrollView());
    }

    // Taps what an entry names: a label of the page, or the settings button.
    void tapEntry(ZJMineViewController* mine, const std::string& entry)
    {
        if (entry == "settings")
        {
            // Any button whose centre in the window lies right of x 540 and above y 128, the
            // page's top-right corner, counts as the settings button.
            CAView* more = findView(mine->getView(), [](CAView* view) {
                CAButton* button = dynamic_cast<CAButton*>(view);
                return button != nullptr && centerInWindow(button).x > 540.0f && centerInWindow(button).y < 128.0f;
            });
            tapView(more);
            return;
        }
        if (entry == "header")
        {
            // The nickname is blank again until the next answer: the header's
            // own place.
            tapView(mine->getNicknameLabel());
            return;
        }
        if (entry == "意见反馈" || entry == "客服热线")
        {
            // Only these two rows need the scroll; every other entry is tapped where the page
            // first lays it out.
            scrollToRows(mine);
        }
        // The label is found by its text inside the page's own view.
        tapLabel(entry, mine->getView());
    }

    // The screen an entry opened, or null; popped again afterwards.
    template <class T>
    bool opens(ZJMineViewController* mine, const std::string& entry, std::function<void(T*)> check = nullptr)
    {
        // Taken before the tap so the check below proves the entry pushed exactly one screen.
        const unsigned int before = app.stackSize();
        tapEntry(mine, entry);
        // Null when no `T` reaches the top within the wait.
        T* opened = waitForTop<T>();
        if (opened == nullptr)
        {
            // The failure names the type that did come up, through `typeid`, or says nothing came
            // up.
            ADD_FAILURE() << entry << " opened " << (app.topScreen() ? typeid(*app.topScreen()).name() : "nothing");
            return false;
        }
        EXPECT_EQ(app.stackSize(), before + 1);
        if (check)
        {
            check(opened);
        }
        // Popping shows the tab again, so a signed-out run also proves that these showings send no
        // summary request.
        popTop();
        return true;
    }
};

TEST_F(MinePage, SignedOutShowsTheLoginHeaderSendsNothingAndLeadsMemberEntriesToTheLogin)
{
    ASSERT_TRUE(app.boot());
    ZJMineViewController* mine = openMineTab();
    ASSERT_NE(mine, nullptr);
    // Long enough for any delayed load to have fired, so the empty request list checked below
    // means something.
    app.settle(kLoadTicks + 10);

    EXPECT_TRUE(isVisibleInWindow(mine->getLoginLabel()));
    EXPECT_EQ(mine->getLoginLabel()->getText(), "登录/注册");
    EXPECT_FALSE(mine->getNicknameLabel()->isVisible());
    EXPECT_FALSE(mine->getLevelLabel()->isVisible());
    // The four order badges are indexed 0 to 3.
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FALSE(mine->getBadge(i)->isVisible());
    }
    EXPECT_EQ(mine->getAvatarView()->getUrl(), "");
    EXPECT_TRUE(app.requestsOf(ZJRequestGetBaseInfo).empty());
    expectScreenshot("mine_signed_out");

    // Signed out, every member entry leads to the login screen instead of its own page.
    for (const char* entry : {"登录/注册", "查看全部订单", "待付款", "待发货", "待收货", "待评价", "账户管理", "我的资产",
                              "我的推荐"})
    {
        SCOPED_TRACE(entry);
        EXPECT_TRUE(opens<ZJLoginViewController>(mine, entry));
    }
    // Feedback, the hotline and the settings work without a member.
    EXPECT_TRUE(opens<ZJSuggestionFeedbackViewController>(mine, "意见反馈"));
    EXPECT_TRUE(opens<ZJMoreViewController>(mine, "settings"));
    // Cleared first so `dialledUrls` holds only what the hotline tap dials.
    resetPlatformLayers();
    const unsigned int stack = app.stackSize();
    tapEntry(mine, "客服热线");
    app.tick(2);
    // The hotline dials `tel:` plus the number and pushes no screen; the number is also shown on
    // the page.
    ASSERT_EQ(dialledUrls().size(), 1u);
    EXPECT_EQ(dialledUrls()[0], std::string("tel:") + ZJMineViewController::hotlineNumber());
    EXPECT_EQ(app.stackSize(), stack);
    EXPECT_NE(label(ZJMineViewController::hotlineNumber(), mine->getView()), nullptr);
    EXPECT_TRUE(app.requestsOf(ZJRequestGetBaseInfo).empty());
}

TEST_F(MinePage, SignedInLoadsTheSummaryAndOpensTheMemberScreens)
{
    MineInfo info;
    info.waitPay = 2;
    info.nickname = "小豆妈妈";
    info.level = "金卡会员";
    // The reply is set before boot so the tab's very first load gets it.
    app.shop().on(ZJRequestGetBaseInfo, TestServer::Reply::json(mineInfo(info)));
    ASSERT_TRUE(app.bootSignedIn());
    ZJMineViewController* mine = openMineTab();
    ASSERT_NE(mine, nullptr);
    ASSERT_TRUE(waitForRequests(ZJRequestGetBaseInfo, 1));
    // The summary carries the member id and token that `bootSignedIn` set.
    EXPECT_EQ(lastField(ZJRequestGetBaseInfo, "memberId"), "M1");
    EXPECT_EQ(lastField(ZJRequestGetBaseInfo, "token"), "T1");

    EXPECT_FALSE(mine->getLoginLabel()->isVisible());
    EXPECT_EQ(mine->getNicknameLabel()->getText(), "小豆妈妈");
    EXPECT_EQ(mine->getLevelLabel()->getText(), "金卡会员");
    EXPECT_TRUE(isVisibleInWindow(mine->getLevelLabel()));

    struct OrderEntry {
        const char* label;
        int type;
    };
    // Each order entry opens the order list with its type: 0 for all orders, then 1 to 4 for the
    // four states.
    for (const OrderEntry& entry : {OrderEntry{"查看全部订单", 0}, OrderEntry{"待付款", 1}, OrderEntry{"待发货", 2},
                                    OrderEntry{"待收货", 3}, OrderEntry{"待评价", 4}})
    {
        SCOPED_TRACE(entry.label);
        EXPECT_TRUE(opens<ZJMyOrderListViewController>(
            mine, entry.label, [&](ZJMyOrderListViewController* list) { EXPECT_EQ(list->getOrderType(), entry.type); }));
    }
    // Both the header and the account row open the account manager.
    EXPECT_TRUE(opens<ZJAccountManagerViewController>(mine, "header"));
    EXPECT_TRUE(opens<ZJAccountManagerViewController>(mine, "账户管理"));
    EXPECT_TRUE(opens<ZJMyAssetViewController>(mine, "我的资产"));
    EXPECT_TRUE(opens<ZJMySalesViewController>(mine, "我的推荐"));
    EXPECT_TRUE(opens<ZJSuggestionFeedbackViewController>(mine, "意见反馈"));
    EXPECT_TRUE(opens<ZJMoreViewController>(mine, "settings"));
}

TEST_F(MinePage, BadgesShowCountsFromOneWithoutALimit)
{
    MineInfo info;
    info.waitPay = 0;
    info.waitDelivery = 1;
    info.waitReceipt = 150;
    // Zero and a negative count both hide their badge; 1 and 150 show in full, with no cap on the
    // number.
    info.waitEvaluate = -3;
    info.headImg = "";
    app.shop().on(ZJRequestGetBaseInfo, TestServer::Reply::json(mineInfo(info)));
    ASSERT_TRUE(app.bootSignedIn());
    ZJMineViewController* mine = openMineTab();
    ASSERT_NE(mine, nullptr);
    ASSERT_TRUE(waitForRequests(ZJRequestGetBaseInfo, 1));

    // Expected state per badge index, matching the four counts set above.
    const struct {
        bool shown;
        const char* text;
    } expected[] = {{false, ""}, {true, "1"}, {true, "150"}, {false, ""}};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(mine->getBadge(i)->isVisible(), expected[i].shown);
        if (expected[i].shown)
        {
            EXPECT_EQ(mine->getBadgeLabel(i)->getText(), expected[i].text);
            // The same 30 x 30 badge whatever the count.
            EXPECT_EQ(mine->getBadge(i)->getFrame().size, DExtent(30, 30));
        }
    }
    expectScreenshot("mine_signed_in");
}

TEST_F(MinePage, TheAvatarLoadsOnlyAddressesHoldingPlainHttp)
{
    ASSERT_TRUE(app.bootSignedIn());
    const std::string picture = app.shop().baseUrl() + "head/315.png";
    const struct {
        const char* what;
        std::string headImg;
        std::string loaded;
    } cases[] = {
        {"none", "", ""},
        {"secure only", "https://img.example.com/head.png", ""},
        {"plain http", picture, picture},
        {"http anywhere in it", "https://img.example.com/?from=http://x", "https://img.example.com/?from=http://x"},
    };
    ZJMineViewController* mine = openMineTab();
    ASSERT_NE(mine, nullptr);
    std::size_t sent = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        MineInfo info;
        info.headImg = c.headImg;
        app.shop().on(ZJRequestGetBaseInfo, TestServer::Reply::json(mineInfo(info)));
        // The first case uses the tab's first showing; each later one covers and uncovers the tab
        // to get a fresh request.
        if (sent > 0)
        {
            // Another showing asks again.
            open(new CAViewController());
            popTop();
        }
        // Waiting for the running count ties each check to the reply of this case.
        ASSERT_TRUE(waitForRequests(ZJRequestGetBaseInfo, ++sent));
        EXPECT_EQ(mine->getAvatarView()->getUrl(), c.loaded);
    }
    // The picture of the plain address came from the shop.
    EXPECT_FALSE(app.shop().pictureRequests().empty());
}

TEST_F(MinePage, EveryShowingOfAtLeastAFewFramesAsksOnce)
{
    ASSERT_TRUE(app.bootSignedIn());
    ZJMineViewController* mine = openMineTab();
    ASSERT_NE(mine, nullptr);
    // Left within the 0.3 s: nothing is sent.
    app.tick(5);
    open(new CAViewController());
    app.settle(kLoadTicks + 10);
    EXPECT_TRUE(app.requestsOf(ZJRequestGetBaseInfo).empty());
    EXPECT_FALSE(mine->getHub()->isVisible());

    // Back on top: one request 0.3 s later, and one more per showing, even
    // right after an answer.
    const std::int64_t shown = app.nowMicros();
    popTop();
    ASSERT_TRUE(waitForRequests(ZJRequestGetBaseInfo, 1));
    // 300000 microseconds is the 0.3 s delay.
    EXPECT_GE(app.requestsOf(ZJRequestGetBaseInfo)[0].atMicros - shown, 300000);
    open(new CAViewController());
    popTop();
    ASSERT_TRUE(waitForRequests(ZJRequestGetBaseInfo, 2));
    app.settle(kLoadTicks + 10);
    // The extra settle proves no third request follows the second answer.
    EXPECT_EQ(app.requestsOf(ZJRequestGetBaseInfo).size(), 2u);
}

TEST_F(MinePage, ARefusalShowsItsTextOrTheTimeoutTextWhenItIsBlank)
{
    struct Case
    {
        const char* name;
        std::string errorText;
        std::string toast;
    };
    const std::string timeout = "网络请求超时!";
    // A text with visible characters is shown as it is, blanks round it included; text of only
    // blanks, tabs, line breaks, ideographic or no-break spaces falls back to the timeout text.
    const Case cases[] = {
        {"a text", "会员信息暂不可用", "会员信息暂不可用"},
        {"a text with blanks round it", " 请稍后再试 ", " 请稍后再试 "},
        {"spaces", "   ", timeout},
        {"empty", "", timeout},
        {"tabs, line breaks and wide spaces", "\t\r\n\u3000\u00a0 ", timeout},
    };
    ASSERT_TRUE(app.bootSignedIn());
    ZJMineViewController* mine = nullptr;
    std::size_t sent = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A command reply carrying the case's error text.
        app.shop().on(ZJRequestGetBaseInfo, TestServer::Reply::json(command("n", c.errorText)));
        if (mine == nullptr)
        {
            mine = openMineTab();
            ASSERT_NE(mine, nullptr);
        }
        else
        {
            // The previous toast must be gone first, so the count below finds only this case's
            // toast.
            ASSERT_TRUE(waitForNoToast(app));
            // Covered for a moment: it asks again when it shows.
            open(new CAViewController());
            popTop();
        }
        ASSERT_TRUE(waitForRequests(ZJRequestGetBaseInfo, ++sent));
        ASSERT_TRUE(waitForToast(app, c.toast, 30));
        // Exactly one toast on the tab, holding this case's text.
        const std::vector<ZJToastView*> toasts = toastsIn(mine->getView());
        ASSERT_EQ(toasts.size(), 1u);
        EXPECT_EQ(toasts[0]->getText(), c.toast);
        EXPECT_FALSE(mine->getHub()->isVisible());
        // A refusal leaves the member signed in.
        EXPECT_EQ(g_memberData.memberId, "M1");
    }
}

TEST_F(MinePage, AnExpiredLoginSignsOutOnceWithoutALoopToTheLogin)
{
    // The summary answers with the expired-login reply.
    app.shop().on(ZJRequestGetBaseInfo, TestServer::Reply::json(noLogin()));
    ASSERT_TRUE(app.bootSignedIn());
    ZJMineViewController* mine = openMineTab();
    ASSERT_NE(mine, nullptr);
    ASSERT_TRUE(waitForRequests(ZJRequestGetBaseInfo, 1));
    ASSERT_NE(waitForTop<ZJLoginViewController>(), nullptr);
    EXPECT_TRUE(waitForToast(app, "登录已失效，请重新登录", 30));
    // One login screen, not one per request, and the member data is cleared.
    EXPECT_EQ(app.countScreens<ZJLoginViewController>(), 1);
    EXPECT_TRUE(g_memberData.memberId.empty());

    // Leaving the login screen shows the signed-out page, which asks nothing.
    app.settle(30);
    // Popping the login shows the signed-out tab, which must not ask again.
    popTop();
    app.settle(kLoadTicks + 30);
    EXPECT_EQ(app.topScreen(), static_cast<CAViewController*>(app.tabBar()));
    EXPECT_EQ(app.countScreens<ZJLoginViewController>(), 0);
    // Still only the first request.
    EXPECT_EQ(app.requestsOf(ZJRequestGetBaseInfo).size(), 1u);
    EXPECT_TRUE(mine->getLoginLabel()->isVisible());
}

TEST_F(MinePage, NothingOfTheLastMemberShowsForTheNext)
{
    MineInfo first;
    first.nickname = "第一位";
    first.level = "金卡会员";
    first.waitPay = 3;
    MineInfo second;
    second.nickname = "第二位";
    second.level = "银卡会员";
    ASSERT_TRUE(app.bootSignedIn());
    app.shop().on(ZJRequestGetBaseInfo, TestServer::Reply::json(mineInfo(first)));
    ZJMineViewController* mine = openMineTab();
    ASSERT_NE(mine, nullptr);
    ASSERT_TRUE(waitForRequests(ZJRequestGetBaseInfo, 1));
    ASSERT_EQ(mine->getLevelLabel()->getText(), "金卡会员");
    ASSERT_TRUE(mine->getBadge(0)->isVisible());

    // The first member's next answer is held; meanwhile another member signs
    // in elsewhere.
    app.shop().on(ZJRequestGetBaseInfo, [&](const TestServer::Request& request) {
        return request.field("memberId") == "M1" ? TestServer::Reply::json(mineInfo(first)).hold()
                                                 : TestServer::Reply::json(mineInfo(second)).hold();
    });
    open(new CAViewController());
    popTop();
    // The first member's load is now waiting at the shop.
    ASSERT_TRUE(app.runUntil([&] { return app.shop().heldCount() == 1; }, 120));
    open(new CAViewController());
    // The member changes while the tab is covered; popping it shows the tab and sends a load for
    // M2.
    clearMemberData();
    g_memberData.memberId = "M2";
    g_memberData.token = "T2";
    popTop();

    // Before any answer about the new member: no level, no badges, the
    // default avatar.
    EXPECT_EQ(mine->getLevelLabel()->getText(), "");
    EXPECT_EQ(mine->getNicknameLabel()->getText(), "");
    EXPECT_FALSE(mine->getBadge(0)->isVisible());
    EXPECT_EQ(mine->getAvatarView()->getUrl(), "");
    // Both loads are held: M1's and then M2's.
    ASSERT_TRUE(app.runUntil([&] { return app.shop().heldCount() == 2; }, 120));

    // The first member's answer is dropped; the second one's shows.
    app.shop().releaseHeld();
    // Three loads in all: the first showing, the held one for M1 and the one for M2.
    ASSERT_TRUE(waitForRequests(ZJRequestGetBaseInfo, 3));
    // Its result is not asserted; the checks below report what the label holds.
    app.runUntil([&] { return mine->getLevelLabel()->getText() == "银卡会员"; }, 120);
    EXPECT_EQ(mine->getLevelLabel()->getText(), "银卡会员");
    EXPECT_EQ(mine->getNicknameLabel()->getText(), "第二位");
    EXPECT_FALSE(mine->getBadge(0)->isVisible());
}

// The summary against a change of what it shows, sent by another screen (a
// nickname saved in the account manager, an order cancelled from the order
// list; the stand-in sends it as they do, through the screen kit): the shop
// reads the tab's load before it takes the change. Whichever answer comes
// first, the tab ends showing what the shop holds.
struct SummaryRaceRow
{
    const char* name;
    ZJRecordKind kind;
    // Whether the tab's load is released before the change is taken.
    bool loadAnsweredFirst;
};

// Names a row by its `name` in test output.
void PrintTo(const SummaryRaceRow& row, std::ostream* out)
{
    *out << row.name;
}

// The screen that sends the change; its reply is only counted.
class ChangeSender : public CAView
{
public:
    // The signature that `commonhttpdata_selector` takes; status and body are ignored and the
    // reply is counted.
    void onReply(int* status, const char* body)
    {
        (void)status;
        (void)body;
        ++replies;
    }
    int replies = 0;
};

class SummaryRace : public MinePage, public ::testing::WithParamInterface<SummaryRaceRow>
{
};

TEST_P(SummaryRace, TheTabEndsShowingWhatTheShopHolds)
{
    const SummaryRaceRow& row = GetParam();
    // The change request follows the row's record kind: a nickname save or an order cancel.
    const ZJRequestType change = row.kind == ZJRecordKind::Account ? ZJRequestSaveNickname : ZJRequestCancelOrder;
    // The shop's side: what the summary reads on arrival, a change it takes
    // only when the test says so, and a load held once when asked.
    struct State
    {
        std::mutex mutex;
        MineInfo info;
        bool holdLoad = false;
    };
    // Shared and locked, since both the shop's handler and `takeChange` read and write it.
    std::shared_ptr<State> state = std::make_shared<State>();
    state->info.waitPay = 2;
    app.shop().on(ZJRequestGetBaseInfo, [state](const TestServer::Request&) {
        std::lock_guard<std::mutex> lock(state->mutex);
        TestServer::Reply reply = TestServer::Reply::json(mineInfo(state->info));
        // `holdLoad` holds the next load only, and then clears itself.
        if (state->holdLoad)
        {
            state->holdLoad = false;
            return reply.hold();
        }
        return reply;
    });
    // The change waits at the shop until `takeChange` releases it.
    app.shop().on(change, TestServer::Reply::json(command()).hold());
    // The shop's data is updated before the release, so any load read after it sees the change.
    const auto takeChange = [&] {
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            if (row.kind == ZJRecordKind::Account)
            {
                state->info.nickname = "豆豆";
            }
            else
            {
                state->info.waitPay = 1;
            }
        }
        // Releases only the change's path, leaving a held load where it is.
        app.shop().releaseHeld(DemoShop::pathOf(change));
    };

    ASSERT_TRUE(app.bootSignedIn());
    ZJMineViewController* mine = openMineTab();
    ASSERT_NE(mine, nullptr);
    ASSERT_TRUE(waitForRequests(ZJRequestGetBaseInfo, 1));
    // A still baseline: no request in flight and the hub hidden before the first values are
    // checked.
    ASSERT_TRUE(app.runUntil([&] { return app.requestsIdle() && !mine->getHub()->isVisible(); }, 120));
    ASSERT_EQ(mine->getNicknameLabel()->getText(), "小豆妈妈");
    ASSERT_EQ(mine->getBadgeLabel(0)->getText(), "2");

    // Kept in the window for the reply, then removed and released at the end.
    ChangeSender* sender = new ChangeSender();
    sender->init();
    app.window()->addSubview(sender);
    // Member params plus the nickname or order id the change sends.
    CommonHttpParams params = ZJScreenRequest::memberParams();
    params[row.kind == ZJRecordKind::Account ? "nickname" : "orderId"] =
        row.kind == ZJRecordKind::Account ? "豆豆" : "21";
    ASSERT_TRUE(ZJRecordFreshness::sendChange(row.kind, nullptr, ZJScreenRequest::post(getRequestUrl(change), params),
                                              sender, commonhttpdata_selector(ChangeSender::onReply)));
    // The change is held at the shop before the load goes.
    ASSERT_TRUE(app.waitForHeld(1));
    // The tab's load goes meanwhile and is read before the change is taken.
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->holdLoad = true;
    }
    // Sent directly, so it reaches the shop while the change is still untaken.
    mine->requestMemberInfo(0);
    // Two are held now: the change and the load.
    ASSERT_TRUE(app.waitForHeld(2));

    // The order comes from `loadAnsweredFirst`. When true, turn 0 releases the load and turn 1
    // takes the change; when false, turn 0 takes the change and turn 1 releases the load.
    for (int turn = 0; turn < 2; ++turn)
    {
        if ((turn == 0) == row.loadAnsweredFirst)
        {
            app.shop().releaseHeld(DemoShop::pathOf(ZJRequestGetBaseInfo));
        }
        else
        {
            takeChange();
        }
        // The held count falls to 1 after the first turn and to 0 after the second.
        ASSERT_TRUE(app.runUntil([&] { return app.shop().heldCount() == static_cast<std::size_t>(1 - turn); }, 120));
        app.settle(3);
    }
    ASSERT_TRUE(app.runUntil([&] { return app.requestsIdle() && !mine->getHub()->isVisible(); }, 120));
    app.settle(3);
    // The sender gets its reply exactly once.
    EXPECT_EQ(sender->replies, 1);
    // The load read before the change was asked again, and that one shows.
    EXPECT_EQ(app.requestsOf(ZJRequestGetBaseInfo).size(), 3u);
    // An account row ends with the new nickname and its badge count unchanged; an order row keeps
    // the nickname and drops the count to 1.
    EXPECT_EQ(mine->getNicknameLabel()->getText(), row.kind == ZJRecordKind::Account ? "豆豆" : "小豆妈妈");
    EXPECT_EQ(mine->getBadgeLabel(0)->getText(), row.kind == ZJRecordKind::Account ? "2" : "1");
    sender->removeFromSuperview();
    sender->release();
}

// Each row's `name` becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Orders, SummaryRace,
    ::testing::Values(SummaryRaceRow{"ANicknameSavedTheLoadAnsweredFirst", ZJRecordKind::Account, true},
                      SummaryRaceRow{"ANicknameSavedTheLoadAnsweredLast", ZJRecordKind::Account, false},
                      SummaryRaceRow{"AnOrderCancelledTheLoadAnsweredFirst", ZJRecordKind::Orders, true},
                      SummaryRaceRow{"AnOrderCancelledTheLoadAnsweredLast", ZJRecordKind::Orders, false}),
    [](const ::testing::TestParamInfo<SummaryRaceRow>& info) { return std::string(info.param.name); });

} // namespace

// What every screen does the same, in the shell: pushing and popping on the
// root navigation controller (a covered screen never pops another), the
// send (a post, a get or an upload) whose hub shows only when the request
// manager takes it, the request about the member that needs one, the load a
// moment after appearing (with the hub up again while the load of an
// earlier appearance is out), and a going screen's views letting go of it
// and of nobody else.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/widgets/CAAlertView.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CANavigationController.h"
#include "CAKit/widgets/CATableView.h"
#include "CAKit/widgets/CATextField.h"
#include "CAKit/widgets/CAViewController.h"
#include "app/common/ZJMemberStore.h"
#include "app/model/ZJMemberData.h"
#include "app/model/ZJDataStructure.h"
#include "app/shell/kit/ZJLoadFreshness.h"
#include "app/shell/kit/ZJOnceChange.h"
#include "app/shell/kit/ZJOnceChangeLock.h"
#include "app/shell/kit/ZJRecordFreshness.h"
#include "app/shell/kit/ZJScreenLoad.h"
#include "app/shell/kit/ZJScreenNavigation.h"
#include "app/shell/kit/ZJScreenRequest.h"
#include "app/shell/kit/ZJViewDetach.h"
#include "app/shell/widgets/ZJNavigationBar.h"
#include "app/shell/widgets/ZJProgressHub.h"
#include "app/shell/widgets/ZJToastView.h"
#include "tests/app/shell/ShellNetTest.h"
#include "tests/app/shell/ShellScreenTest.h"

using namespace CAKit;

namespace {

class ScreenKitTest : public ShellScreens::ShellScreenTest
{
};

// A screen that counts its loads, which take themselves off as the
// screens' do.
class LoadingScreen : public CAViewController
{
public:
    void load(float dt)
    {
        (void)dt;
        CAScheduler::unschedule(schedule_selector(LoadingScreen::load), this);
        ++loads;
    }
    int loads = 0;
};

// A screen's parts as views hold them: a control target, a table's data
// source and delegate, a field's delegate.
class Owner : public CAObject, public CATableViewDataSource, public CATableViewDelegate, public CATextFieldDelegate
{
public:
    void onTap(CAControl* control, DPoint point)
    {
        (void)control;
        (void)point;
    }
    CATableViewCell* cellForRow(CATableView*, const DExtent&, unsigned int, unsigned int) override { return nullptr; }
    unsigned int heightForRow(CATableView*, unsigned int, unsigned int) override { return 0; }
    unsigned int numberOfRows(CATableView*, unsigned int) override { return 0; }
};

TEST_F(ScreenKitTest, ScreensArePushedOnTheRootNavigationAndOnlyTheTopOnePops)
{
    EXPECT_EQ(ZJScreenNavigation::rootNavigation(), navigation);
    CAViewController* first = new CAViewController();
    first->retain();
    ZJScreenNavigation::pushScreen(first, false);
    CAViewController* second = new CAViewController();
    second->retain();
    ZJScreenNavigation::pushScreen(second, false);
    app.tick(2);
    ASSERT_EQ(navigation->getViewControllerCount(), 3u);
    EXPECT_TRUE(ZJScreenNavigation::isTopScreen(second));
    EXPECT_FALSE(ZJScreenNavigation::isTopScreen(first));
    EXPECT_FALSE(ZJScreenNavigation::isTopScreen(nullptr));

    // A covered screen pops nothing, not even the one covering it.
    EXPECT_FALSE(ZJScreenNavigation::popIfTop(first));
    EXPECT_EQ(navigation->getViewControllerCount(), 3u);
    EXPECT_TRUE(ZJScreenNavigation::popIfTop(second));
    settleNavigation();
    EXPECT_EQ(navigation->getTopViewController(), first);
    // Gone already: nothing more.
    EXPECT_FALSE(ZJScreenNavigation::popIfTop(second));
    EXPECT_EQ(navigation->getTopViewController(), first);

    // The stack held the only reference the push was given.
    EXPECT_EQ(second->retainCount(), 1u);
    ZJScreenNavigation::pushScreen(nullptr);
    EXPECT_EQ(navigation->getViewControllerCount(), 2u);
    first->release();
    second->release();
}

TEST_F(ScreenKitTest, TheBackBarPopsTheRootNavigation)
{
    CAViewController* screen = push(new CAViewController());
    ZJNavigationBar* bar = ZJScreenNavigation::addBackBar(screen->getView(), "title");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getSuperview(), screen->getView());
    EXPECT_EQ(bar->getNavigationController(), navigation);
    EXPECT_TRUE(bar->getLeftButton()->isVisible());
    EXPECT_EQ(bar->getFrame().size.height, ZJNavigationBar::kHeight);
}

TEST_F(ScreenKitTest, TheLoadComesOnceAMomentAfterAppearingUnlessTheScreenWentFirst)
{
    LoadingScreen* screen = push(new LoadingScreen());
    ZJProgressHub* hub = ZJProgressHub::create(screen->getView());
    const SEL_SCHEDULE load = schedule_selector(LoadingScreen::load);

    ZJScreenLoad::schedule(screen, load);
    // 0.3 s is 18 frames of the virtual clock.
    app.tick(16);
    EXPECT_EQ(screen->loads, 0);
    app.tick(4);
    EXPECT_EQ(screen->loads, 1);
    app.tick(60);
    EXPECT_EQ(screen->loads, 1);

    ZJScreenLoad::schedule(screen, load);
    hub->show();
    app.tick(5);
    ZJScreenLoad::cancel(screen, load, hub);
    EXPECT_FALSE(hub->isVisible());
    app.tick(60);
    EXPECT_EQ(screen->loads, 1);
}

TEST_F(ScreenKitTest, AGoingOwnerIsDetachedFromItsViewsAndNobodyElse)
{
    CAViewController* screen = push(new CAViewController());
    Owner owner;
    Owner other;
    CAView* root = screen->getView();
    CAView* nested = CAView::createWithFrame(DRect(0, 0, 100, 100));
    root->addSubview(nested);
    CAButton* mine = CAButton::createWithFrame(DRect(0, 0, 10, 10), CAButtonTypeCustom);
    mine->addTarget(&owner, control_selector(Owner::onTap), CAControlEventTouchUpInside);
    mine->addTarget(&owner, control_selector(Owner::onTap), CAControlEventTouchDown);
    nested->addSubview(mine);
    CAButton* theirs = CAButton::createWithFrame(DRect(0, 0, 10, 10), CAButtonTypeCustom);
    theirs->addTarget(&other, control_selector(Owner::onTap), CAControlEventTouchUpInside);
    nested->addSubview(theirs);
    CATableView* table = CATableView::createWithFrame(DRect(0, 0, 100, 100));
    table->setTableViewDataSource(&owner);
    table->setTableViewDelegate(&other);
    nested->addSubview(table);
    CATextField* field = CATextField::createWithFrame(DRect(0, 0, 100, 40));
    field->setTextFieldDelegate(&owner);
    root->addSubview(field);

    ZJViewDetach::detachOwner(&owner, root);
    EXPECT_EQ(mine->getTarget(CAControlEventTouchUpInside), nullptr);
    EXPECT_EQ(mine->getTarget(CAControlEventTouchDown), nullptr);
    EXPECT_EQ(table->getTableViewDataSource(), nullptr);
    EXPECT_EQ(field->getTextFieldDelegate(), nullptr);
    EXPECT_EQ(theirs->getTarget(CAControlEventTouchUpInside), &other);
    EXPECT_EQ(table->getTableViewDelegate(), &other);

    ZJViewDetach::dropTargets(root, &other);
    EXPECT_EQ(theirs->getTarget(CAControlEventTouchUpInside), nullptr);
    // Only targets: the delegate stays.
    EXPECT_EQ(table->getTableViewDelegate(), &other);
    ZJViewDetach::detachTable(table);
    EXPECT_EQ(table->getTableViewDelegate(), nullptr);
}

class ScreenRequestTest : public shelltest::ShellNetTest
{
protected:
    void SetUp() override
    {
        ShellNetTest::SetUp();
        // A view: a reply reaches it whether it is shown or not.
        target = new shelltest::ViewTarget();
        target->init();
        target->setFrame(DRect(0, 0, 640, 1136));
        hub = ZJProgressHub::create(target);
    }
    void TearDown() override
    {
        target->release();
        g_memberData = ZJMemberData();
        ShellNetTest::TearDown();
    }
    CommonHttpDataCallback reply() const { return commonhttpdata_selector(shelltest::ViewTarget::onReply); }

    shelltest::ViewTarget* target = nullptr;
    ZJProgressHub* hub = nullptr;
};

TEST_F(ScreenRequestTest, TheHubShowsOnlyForATakenSend)
{
    server.on("/app/list.do", TestServer::Reply::json("{}").hold());
    const CommonHttpParams params = {{"page", "1"}};
    // Refused as the duplicate of a request sent without the hub: none shows.
    server.on("/app/other.do", TestServer::Reply::json("{}").hold());
    ASSERT_TRUE(ZJScreenRequest::send(nullptr, url("/app/other.do"), params, target, reply()));
    EXPECT_FALSE(ZJScreenRequest::send(hub, url("/app/other.do"), params, target, reply()));
    EXPECT_FALSE(hub->isVisible());
    ASSERT_TRUE(ZJScreenRequest::send(hub, url("/app/list.do"), params, target, reply()));
    EXPECT_TRUE(hub->isVisible());
    // The same request is on its way: not taken, and the hub stays for the
    // one that is.
    EXPECT_FALSE(ZJScreenRequest::send(hub, url("/app/list.do"), params, target, reply()));
    EXPECT_TRUE(hub->isVisible());
    // Without a hub the send goes all the same.
    EXPECT_TRUE(ZJScreenRequest::send(nullptr, url("/app/list.do"), {{"page", "2"}}, target, reply()));
    // Two go out at once, the third waits its turn.
    ASSERT_TRUE(releaseUntil([&] { return target->seen.size() == 3; }));
}

TEST_F(ScreenRequestTest, GetsAndUploadsGoWithTheHubAsPostsDo)
{
    server.on("/app/get.do", TestServer::Reply::json("{}").hold());
    server.on("/app/upload.do", TestServer::Reply::json("{}").hold());
    const std::string file = writable() + "upload.png";
    writeBytes(file, pngBytes(2, 2, CAColorRGBA8{255, 0, 0, 255}));
    const CommonHttpParams params = {{"type", "2"}};
    struct Case
    {
        const char* name;
        std::function<bool(ZJProgressHub*)> send;
        std::function<void(const TestServer::Request&)> check;
    };
    const std::vector<Case> cases = {
        {"get",
         [&](ZJProgressHub* h) { return ZJScreenRequest::sendGet(h, url("/app/get.do"), params, target, reply()); },
         [](const TestServer::Request& r) {
             EXPECT_EQ(r.method, "GET");
             EXPECT_EQ(r.path, "/app/get.do");
             EXPECT_EQ(r.queryField("type"), "2");
         }},
        {"upload",
         [&](ZJProgressHub* h) {
             return ZJScreenRequest::sendFile(h, url("/app/upload.do"), params, file, target, reply());
         },
         [](const TestServer::Request& r) {
             EXPECT_EQ(r.method, "POST");
             EXPECT_EQ(r.path, "/app/upload.do");
             EXPECT_EQ(r.partNames(), (std::vector<std::string>{"filepath", "type", "act"}));
         }},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(cases[i].name);
        hub->hide();
        ASSERT_TRUE(cases[i].send(hub));
        EXPECT_TRUE(hub->isVisible());
        // Refused while the first is out: the hub stays for that one, and
        // a refusal never brings it up.
        EXPECT_FALSE(cases[i].send(hub));
        EXPECT_TRUE(hub->isVisible());
        hub->hide();
        EXPECT_FALSE(cases[i].send(hub));
        EXPECT_FALSE(hub->isVisible());
        ASSERT_TRUE(releaseUntil([&] { return target->seen.size() == i + 1; }));
        ASSERT_EQ(server.requestCount(), i + 1);
        cases[i].check(server.requests()[i]);
    }
}

TEST_F(ScreenRequestTest, RequestsAboutTheMemberNeedOne)
{
    server.on("/app/mine.do", TestServer::Reply::json("{}"));
    g_memberData = ZJMemberData();
    EXPECT_FALSE(ZJScreenRequest::sendForMember(hub, target, url("/app/mine.do"), target, reply()));
    EXPECT_FALSE(hub->isVisible());
    ASSERT_EQ(ZJToastView::getLiveToasts().size(), 1u);
    EXPECT_EQ(server.requestCount(), 0u);

    g_memberData.memberId = "M7";
    g_memberData.token = "T7";
    ASSERT_TRUE(ZJScreenRequest::sendForMember(hub, target, url("/app/mine.do"), target, reply()));
    EXPECT_TRUE(hub->isVisible());
    ASSERT_TRUE(pump([&] { return target->seen.size() == 1; }));
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.requests()[0].field("memberId"), "M7");
    EXPECT_EQ(server.requests()[0].field("token"), "T7");
    // Who asks, without the token.
    EXPECT_EQ(ZJScreenRequest::memberIdParams(), (CommonHttpParams{{"memberId", "M7"}}));
}

// A member request with parameters of its own carries the member's, which
// win over any of the same names, and is out from its taking until its
// reply is delivered, for its own target and parameters only.
TEST_F(ScreenRequestTest, AMemberRequestWithItsOwnParametersIsOutUntilItsReply)
{
    server.on("/app/cart.do", TestServer::Reply::json("{}").hold());
    g_memberData.memberId = "M7";
    g_memberData.token = "T7";
    const CommonHttpParams own = {{"productIds", "1,2"}, {"memberId", "M9"}};
    const CommonHttpParams sent = ZJScreenRequest::memberParams(own);
    EXPECT_EQ(sent, (CommonHttpParams{{"memberId", "M7"}, {"productIds", "1,2"}, {"token", "T7"}}));

    EXPECT_FALSE(ZJScreenRequest::isOut(target, url("/app/cart.do"), sent));
    ASSERT_TRUE(ZJScreenRequest::sendForMember(hub, target, url("/app/cart.do"), own, target, reply()));
    EXPECT_TRUE(hub->isVisible());
    EXPECT_TRUE(ZJScreenRequest::isOut(target, url("/app/cart.do"), sent));
    EXPECT_FALSE(ZJScreenRequest::isOut(target, url("/app/cart.do"), own));
    EXPECT_FALSE(ZJScreenRequest::isOut(target, url("/app/other.do"), sent));
    EXPECT_FALSE(ZJScreenRequest::isOut(hub, url("/app/cart.do"), sent));
    ASSERT_TRUE(pump([&] { return server.heldCount() == 1; }));
    EXPECT_TRUE(ZJScreenRequest::isOut(target, url("/app/cart.do"), sent));

    ASSERT_TRUE(releaseUntil([&] { return target->seen.size() == 1; }));
    EXPECT_FALSE(ZJScreenRequest::isOut(target, url("/app/cart.do"), sent));
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.requests()[0].field("memberId"), "M7");
    EXPECT_EQ(server.requests()[0].field("token"), "T7");
    EXPECT_EQ(server.requests()[0].field("productIds"), "1,2");
}

// A screen that loads on appearing, in a container of the window that
// covers it when hidden (as a pushed screen or another tab does).
class AppearingScreen : public shelltest::ScreenTarget
{
public:
    void load(float dt)
    {
        (void)dt;
        CAScheduler::unschedule(schedule_selector(AppearingScreen::load), this);
        ++loads;
    }
    int loads = 0;
};

class ScreenAppearTest : public shelltest::ShellNetTest
{
protected:
    CommonHttpDataCallback reply() const { return commonhttpdata_selector(AppearingScreen::onReply); }
};

// On appearing, the kit takes the reply withheld while the screen was away,
// schedules the load, and shows the hub while the screen's load (and only
// it) is still on its way, whatever else was withheld; it answers whether
// the load is out.
TEST_F(ScreenAppearTest, TheHubShowsAgainOnlyWhileTheLoadIsStillOut)
{
    server.on("/app/load.do", TestServer::Reply::json("{}").hold());
    server.on("/app/other.do", TestServer::Reply::json("{}"));
    const std::string load = url("/app/load.do");
    const CommonHttpParams params = {{"page", "1"}};
    enum Sent
    {
        Nothing,
        LoadOut,                  // the load held at the shop
        LoadAnsweredAway,         // the load answered while covered
        LoadOutOtherAnsweredAway  // the load held, another request answered while covered
    };
    struct Row
    {
        const char* name;
        Sent sent;
        bool out;
    };
    const Row rows[] = {
        {"nothing sent", Nothing, false},
        {"the load out", LoadOut, true},
        {"the load answered while covered", LoadAnsweredAway, false},
        {"the load out, another reply withheld", LoadOutOtherAnsweredAway, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        CAView* container = CAView::createWithFrame(DRect(0, 0, 640, 1136));
        app.window()->addSubview(container);
        AppearingScreen* screen = new AppearingScreen();
        screen->init();
        screen->addViewToSuperview(container);
        ZJProgressHub* hub = ZJProgressHub::create(screen->getView());
        if (row.sent != Nothing)
        {
            ASSERT_TRUE(ZJScreenRequest::send(hub, load, params, screen, reply()));
            ASSERT_TRUE(server.waitForHeld(1));
        }
        // Covered: the hub goes with the screen's disappearance.
        container->setVisible(false);
        hub->hide();
        if (row.sent == LoadAnsweredAway)
        {
            release();
        }
        if (row.sent == LoadOutOtherAnsweredAway)
        {
            ASSERT_TRUE(ZJScreenRequest::send(nullptr, url("/app/other.do"), params, screen, reply()));
        }
        ASSERT_TRUE(pump([&] {
            return !ZJScreenRequest::isOut(screen, url("/app/other.do"), params) &&
                   ZJScreenRequest::isOut(screen, load, params) == row.out;
        }));
        pumpTicks(2);
        EXPECT_TRUE(screen->seen.empty());

        container->setVisible(true);
        EXPECT_EQ(ZJScreenLoad::appear(screen, schedule_selector(AppearingScreen::load), hub, load, params), row.out);
        EXPECT_EQ(hub->isVisible(), row.out);
        // Whatever was withheld is taken.
        EXPECT_FALSE(ZJScreenLoad::takeWithheld(screen));
        pumpTicks(20);
        EXPECT_EQ(screen->loads, 1);
        EXPECT_EQ(hub->isVisible(), row.out);

        release();
        ASSERT_TRUE(pump([&] { return !ZJScreenRequest::isOut(screen, load, params); }));
        pumpTicks(2);
        EXPECT_EQ(screen->seen.size(), row.out ? 1u : 0u);
        screen->removeViewFromSuperview();
        container->removeFromSuperview();
        screen->release();
    }
}

// A screen that loads one kind of record through the kit; its loads' replies
// shown or dropped as the kit says. One that reads by hand takes the answer
// and, forgetful, never says how it read.
class KindScreen : public shelltest::ScreenTarget
{
public:
    KindScreen(ZJRecordKind kind, const std::string& loadUrl)
        : freshness(kind, this, schedule_selector(KindScreen::load))
        , m_sUrl(loadUrl)
    {
    }
    void load(float)
    {
        freshness.sendLoad(nullptr, ZJScreenRequest::post(m_sUrl, {}), commonhttpdata_selector(KindScreen::onLoad));
    }
    void onLoad(int* status, const char* body)
    {
        onReply(status, body);
        if (byHand)
        {
            if (freshness.answersLoad() && freshness.takeLoadAnswer())
            {
                ++shown;
            }
            return;
        }
        freshness.readLoad(nullptr, [this] {
            ++shown;
            return ZJLoadFreshness::Reading::Read;
        });
    }
    void onChange(int* status, const char* body)
    {
        onReply(status, body);
        changesTaken += freshness.readChangeReply(status, body, getView(), nullptr) ? 1 : 0;
    }
    // A change the shopper asks through the gate; true when it went now.
    bool askChange()
    {
        return freshness.mayChange(getView(), [this] { ++changesMade; });
    }

    // The kit's steps, as a screen reading by hand would take them.
    class HandFreshness : public ZJLoadFreshness
    {
    public:
        using ZJLoadFreshness::ZJLoadFreshness;
        using ZJLoadFreshness::takeLoadAnswer;
    };

    HandFreshness freshness;
    bool byHand = false;
    int shown = 0;
    int changesMade = 0;
    int changesTaken = 0;

private:
    std::string m_sUrl;
};

// A screen whose one load brings two kinds (as the mine tab's summary).
class TwoKindScreen : public shelltest::ScreenTarget
{
public:
    explicit TwoKindScreen(const std::string& loadUrl)
        : account(ZJRecordKind::Account, this, schedule_selector(TwoKindScreen::load))
        , orders(ZJRecordKind::Orders, this, schedule_selector(TwoKindScreen::load))
        , m_sUrl(loadUrl)
    {
    }
    void load(float)
    {
        ZJLoadFreshness::sendLoad({&account, &orders}, nullptr, ZJScreenRequest::post(m_sUrl, {}),
                                  commonhttpdata_selector(TwoKindScreen::onLoad));
    }
    void onLoad(int* status, const char* body)
    {
        onReply(status, body);
        ZJLoadFreshness::readLoad({&account, &orders}, nullptr, [this] {
            ++shown;
            return ZJLoadFreshness::Reading::Read;
        });
    }
    ZJLoadFreshness account;
    ZJLoadFreshness orders;
    int shown = 0;

private:
    std::string m_sUrl;
};

class KitSenderTest : public shelltest::ShellNetTest
{
protected:
    // A change's answers, by path: taken, refused (under 409), "NOLOGIN",
    // and lost after it was sent.
    void serveAnswersOfChanges()
    {
        server.on("/app/taken.do", TestServer::Reply::json(R"({"errorCode":"y","errorText":""})"));
        server.on("/app/refused.do", TestServer::Reply::json(R"({"errorCode":"n","errorText":"x"})", 409));
        server.on("/app/nologin.do", TestServer::Reply::json(R"({"errorCode":"NOLOGIN","errorText":"z"})"));
        server.on("/app/reset.do", TestServer::Reply::connectionReset());
    }

    void TearDown() override
    {
        ZJRecordFreshness::forgetChangesOut();
        shelltest::ShellNetTest::TearDown();
    }
};

// The screens' sender stamps each request with the member's login of the
// moment and a number of its own: the reply being delivered tells its very
// send, also from an earlier send of the same request.
TEST_F(KitSenderTest, EachSendIsStampedWithTheLoginAndItsOwnNumber)
{
    server.on("/app/list.do", TestServer::Reply::json("{}"));
    shelltest::ScreenTarget* screen = new shelltest::ScreenTarget();
    screen->init();
    screen->addViewToSuperview(app.window());
    const CommonHttpRequestInfo request = ZJScreenRequest::post(url("/app/list.do"), {{"page", "1"}});
    CommonHttpRequestInfo first;
    CommonHttpRequestInfo second;
    const CommonHttpDataCallback reply = commonhttpdata_selector(shelltest::ScreenTarget::onReply);
    ASSERT_TRUE(ZJScreenRequest::send(nullptr, request, screen, reply, &first));
    // The same request again while it is out: not taken.
    EXPECT_FALSE(ZJScreenRequest::send(nullptr, request, screen, reply));
    ASSERT_TRUE(pump([&] { return screen->seen.size() == 1; }));
    ASSERT_TRUE(ZJScreenRequest::send(nullptr, request, screen, reply, &second));
    ASSERT_TRUE(pump([&] { return screen->seen.size() == 2; }));
    EXPECT_EQ(first, request);
    EXPECT_EQ(second, request);
    EXPECT_EQ(first.login, memberLoginSerial());
    EXPECT_GT(second.sequence, first.sequence);
    EXPECT_EQ(screen->seen[0].request.sequence, first.sequence);
    EXPECT_EQ(screen->seen[1].request.sequence, second.sequence);
    EXPECT_TRUE(ZJScreenRequest::answers(&screen->seen[1].request, second));
    EXPECT_FALSE(ZJScreenRequest::answers(&screen->seen[1].request, first));
    screen->removeViewFromSuperview();
    screen->release();
}

// One change of two kinds (an order made of the cart's lines): the loads of
// both kinds out turn stale; its reply, which no screen takes, is of unknown
// outcome for both, and once it is handled each screen asks for its load
// again, which shows.
TEST_F(KitSenderTest, AChangeOfTwoKindsIsWeighedAgainstTheLoadsOfBoth)
{
    server.on("/app/orders.do", TestServer::Reply::json("{}").hold());
    server.on("/app/cart.do", TestServer::Reply::json("{}").hold());
    server.on("/app/order.do", TestServer::Reply::json("{}").hold());
    KindScreen* orders = new KindScreen(ZJRecordKind::Orders, url("/app/orders.do"));
    KindScreen* cart = new KindScreen(ZJRecordKind::CartLines, url("/app/cart.do"));
    KindScreen* addresses = new KindScreen(ZJRecordKind::Addresses, url("/app/orders.do?a"));
    for (KindScreen* screen : {orders, cart, addresses})
    {
        screen->init();
        screen->addViewToSuperview(app.window());
    }
    orders->load(0);
    cart->load(0);
    ASSERT_TRUE(server.waitForHeld(2));
    shelltest::ViewTarget* form = new shelltest::ViewTarget();
    form->init();
    ASSERT_TRUE(ZJRecordFreshness::sendChange({ZJRecordKind::Orders, ZJRecordKind::CartLines}, nullptr,
                                              ZJScreenRequest::post(url("/app/order.do"), {}), form,
                                              commonhttpdata_selector(shelltest::ViewTarget::onReply)));
    EXPECT_EQ(orders->freshness.state(), ZJLoadFreshness::State::LoadOutStale);
    EXPECT_EQ(cart->freshness.state(), ZJLoadFreshness::State::LoadOutStale);
    EXPECT_TRUE(ZJRecordFreshness::isChangeOut(ZJRecordKind::Orders));
    EXPECT_TRUE(ZJRecordFreshness::isChangeOut(ZJRecordKind::CartLines));
    EXPECT_FALSE(ZJRecordFreshness::isChangeOut(ZJRecordKind::Addresses));

    // The loads answer first: dropped; asked again once the change is out
    // no more.
    server.on("/app/orders.do", TestServer::Reply::json("{}"));
    server.on("/app/cart.do", TestServer::Reply::json("{}"));
    server.releaseHeld("/app/orders.do");
    server.releaseHeld("/app/cart.do");
    ASSERT_TRUE(pump([&] { return orders->seen.size() == 1 && cart->seen.size() == 1; }));
    EXPECT_EQ(orders->shown + cart->shown, 0);
    EXPECT_EQ(orders->freshness.state(), ZJLoadFreshness::State::LoadDue);
    EXPECT_TRUE(orders->freshness.isBusy());
    // The change, sent once the loads left their places, parked at the shop.
    ASSERT_TRUE(server.waitForHeld(1));
    release();
    ASSERT_TRUE(pump([&] { return form->seen.size() == 1 && orders->shown == 1 && cart->shown == 1; }));
    EXPECT_FALSE(ZJRecordFreshness::isChangeOut(ZJRecordKind::Orders));
    EXPECT_FALSE(ZJRecordFreshness::isChangeOut(ZJRecordKind::CartLines));
    EXPECT_EQ(orders->freshness.state(), ZJLoadFreshness::State::NothingOut);
    EXPECT_EQ(cart->freshness.state(), ZJLoadFreshness::State::NothingOut);

    // A screen that knows its records are old asks for them through the kit.
    addresses->freshness.requestLoad();
    ASSERT_TRUE(pump([&] { return addresses->shown == 1; }));

    for (KindScreen* screen : {orders, cart, addresses})
    {
        screen->removeViewFromSuperview();
        screen->release();
    }
    form->release();
}

// A change whose outcome is known leaves the records read as they were: one
// the shop refused (under any status) or never got (nothing sent) changed
// nothing there. Only one the shop may have taken has them loaded again.
TEST_F(KitSenderTest, AChangeRefusedOrNeverSentLeavesTheRecordsReadAsTheyWere)
{
    const TestServer::ClosedPort nobody;
    server.on("/app/list.do", TestServer::Reply::json("{}"));
    server.on("/app/refused.do", TestServer::Reply::json(R"({"errorCode":"n","errorText":"x"})", 409));
    server.on("/app/reset.do", TestServer::Reply::connectionReset());
    struct Row
    {
        const char* name;
        std::string url;
        bool loadedAgain;
    };
    const std::vector<Row> rows = {
        {"refused under 409", url("/app/refused.do"), false},
        {"never sent", nobody.url("/app/change.do"), false},
        {"lost after it was sent", url("/app/reset.do"), true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        KindScreen* screen = new KindScreen(ZJRecordKind::Addresses, url("/app/list.do"));
        screen->init();
        screen->addViewToSuperview(app.window());
        screen->load(0);
        ASSERT_TRUE(pump([&] { return screen->shown == 1; }));
        ASSERT_TRUE(screen->freshness.sendChange(nullptr, ZJScreenRequest::post(row.url, {}),
                                                 commonhttpdata_selector(KindScreen::onChange)));
        ASSERT_TRUE(pump([&] { return screen->seen.size() >= 2 && outstanding() == 0; }));
        pumpTicks(10);
        ASSERT_TRUE(pump([&] { return outstanding() == 0; }));
        EXPECT_EQ(screen->changesTaken, 0);
        EXPECT_EQ(screen->shown, row.loadedAgain ? 2 : 1);
        EXPECT_EQ(screen->freshness.isLoadDue(), false);
        screen->removeViewFromSuperview();
        screen->release();
        server.clearRequests();
    }
}

// A load's answer taken and left unsettled would leave the change waiting
// for it hanging until the screen goes. When the delivery ends with one, the
// kit logs it, counts it and settles it as not read: the change waiting is
// given up with the shopper told, and a load is due. Read through the kit,
// the same answer makes the change.
TEST_F(KitSenderTest, AnAnswerTakenAndLeftUnsettledIsSettledAsNotReadOnceItsDeliveryEnds)
{
    server.on("/app/list.do", TestServer::Reply::json("{}").hold());
    struct Row
    {
        const char* name;
        bool byHand;
        int made;
        ZJLoadFreshness::State state;
        unsigned long unsettled;
    };
    const Row rows[] = {
        {"read through the kit", false, 1, ZJLoadFreshness::State::NothingOut, 0},
        {"taken by hand and never settled", true, 0, ZJLoadFreshness::State::LoadDue, 1},
    };
    const auto toldNotMade = [] {
        for (ZJToastView* toast : ZJToastView::getLiveToasts())
        {
            if (toast->getText() == ZJLoadFreshness::kNotMadeText)
            {
                return true;
            }
        }
        return false;
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        KindScreen* screen = new KindScreen(ZJRecordKind::Addresses, url("/app/list.do"));
        screen->init();
        screen->addViewToSuperview(app.window());
        screen->byHand = row.byHand;
        const unsigned long before = ZJLoadFreshness::unsettledAnswers();
        // Nothing read yet: the change waits for the load, which goes now.
        EXPECT_FALSE(screen->askChange());
        EXPECT_TRUE(screen->freshness.isChangeWaiting());
        ASSERT_TRUE(server.waitForHeld(1));
        release();
        ASSERT_TRUE(pump([&] { return screen->seen.size() == 1; }));
        EXPECT_EQ(screen->shown, 1);
        EXPECT_EQ(screen->changesMade, row.made);
        EXPECT_FALSE(screen->freshness.isChangeWaiting());
        EXPECT_FALSE(screen->freshness.isBusy());
        EXPECT_EQ(screen->freshness.state(), row.state);
        EXPECT_EQ(ZJLoadFreshness::unsettledAnswers() - before, row.unsettled);
        EXPECT_EQ(toldNotMade(), row.made == 0);
        screen->removeViewFromSuperview();
        screen->release();
    }
}

// The sender of a screen that only changes a kind, used by a screen that
// loads that kind, counts the change as that screen's own: the records it
// shows are not made due as by another screen's change, and the answer,
// read through its freshness, leaves them the shop's without a reload.
TEST_F(KitSenderTest, AChangeSentForAScreenThatLoadsItsKindCountsAsItsOwn)
{
    server.on("/app/list.do", TestServer::Reply::json("{}"));
    server.on("/app/change.do", TestServer::Reply::json("{\"errorCode\":\"y\"}").hold());
    KindScreen* screen = new KindScreen(ZJRecordKind::Addresses, url("/app/list.do"));
    screen->init();
    screen->addViewToSuperview(app.window());
    screen->load(0);
    ASSERT_TRUE(pump([&] { return screen->shown == 1; }));
    ASSERT_EQ(screen->freshness.state(), ZJLoadFreshness::State::NothingOut);

    ASSERT_TRUE(ZJRecordFreshness::sendChange(ZJRecordKind::Addresses, nullptr,
                                              ZJScreenRequest::post(url("/app/change.do"), {}), screen,
                                              commonhttpdata_selector(KindScreen::onChange)));
    EXPECT_TRUE(screen->freshness.isChangeOut());
    EXPECT_EQ(screen->freshness.state(), ZJLoadFreshness::State::NothingOut);
    ASSERT_TRUE(server.waitForHeld(1));
    release();
    ASSERT_TRUE(pump([&] { return screen->seen.size() == 2; }));
    pumpTicks(5);
    EXPECT_EQ(screen->changesTaken, 1);
    EXPECT_FALSE(screen->freshness.isChangeOut());
    EXPECT_EQ(screen->freshness.state(), ZJLoadFreshness::State::NothingOut);
    EXPECT_EQ(server.requestCount(), 2u) << "no load again";
    screen->removeViewFromSuperview();
    screen->release();
}

// One load that brings two kinds is counted as the load of each. A change
// of one of them sent while it is out: its answer shows for neither, both
// are due, and the one load is asked again for both once no change of the
// kind it was stale for is out (asked earlier, it would be stale again, and
// again), whichever answer comes first; that load shows.
TEST_F(KitSenderTest, OneLoadOfTwoKindsShowsOnlyWhenFreshForBoth)
{
    for (const bool changeAnsweredFirst : {true, false})
    {
        SCOPED_TRACE(changeAnsweredFirst ? "the change answered first" : "the load answered first");
        server.on("/app/summary.do", TestServer::Reply::json("{}").hold());
        server.on("/app/order.do", TestServer::Reply::json("{}").hold());
        const std::size_t seen = server.requestCount();
        TwoKindScreen* screen = new TwoKindScreen(url("/app/summary.do"));
        screen->init();
        screen->addViewToSuperview(app.window());
        shelltest::ViewTarget* other = new shelltest::ViewTarget();
        other->init();
        screen->load(0);
        ASSERT_TRUE(server.waitForHeld(1));
        EXPECT_EQ(screen->account.state(), ZJLoadFreshness::State::LoadOut);
        EXPECT_EQ(screen->orders.state(), ZJLoadFreshness::State::LoadOut);
        ASSERT_TRUE(ZJRecordFreshness::sendChange(ZJRecordKind::Orders, nullptr,
                                                  ZJScreenRequest::post(url("/app/order.do"), {}), other,
                                                  commonhttpdata_selector(shelltest::ViewTarget::onReply)));
        EXPECT_EQ(screen->account.state(), ZJLoadFreshness::State::LoadOut);
        EXPECT_EQ(screen->orders.state(), ZJLoadFreshness::State::LoadOutStale);
        ASSERT_TRUE(server.waitForHeld(2));

        server.on("/app/summary.do", TestServer::Reply::json("{}"));
        if (changeAnsweredFirst)
        {
            server.releaseHeld("/app/order.do");
            ASSERT_TRUE(pump([&] { return other->seen.size() == 1; }));
            EXPECT_EQ(screen->orders.state(), ZJLoadFreshness::State::LoadOutStale);
            server.releaseHeld("/app/summary.do");
        }
        else
        {
            server.releaseHeld("/app/summary.do");
            ASSERT_TRUE(pump([&] { return screen->seen.size() == 1; }));
            pumpTicks(5);
            // Nothing goes while the change is out; the screen stays busy.
            EXPECT_EQ(screen->shown, 0);
            EXPECT_EQ(server.requestCount() - seen, 2u);
            EXPECT_EQ(screen->account.state(), ZJLoadFreshness::State::LoadDue);
            EXPECT_EQ(screen->orders.state(), ZJLoadFreshness::State::LoadDue);
            EXPECT_TRUE(screen->orders.isBusy());
            server.releaseHeld("/app/order.do");
        }
        ASSERT_TRUE(pump([&] { return screen->shown == 1; }));
        pumpTicks(5);
        EXPECT_EQ(screen->shown, 1);
        EXPECT_EQ(other->seen.size(), 1u);
        // The load, the change and the load asked again.
        EXPECT_EQ(server.requestCount() - seen, 3u);
        EXPECT_EQ(screen->account.state(), ZJLoadFreshness::State::NothingOut);
        EXPECT_EQ(screen->orders.state(), ZJLoadFreshness::State::NothingOut);
        EXPECT_FALSE(screen->account.isBusy() || screen->orders.isBusy());
        screen->removeViewFromSuperview();
        screen->release();
        other->release();
    }
}

// A screen with a change sent once; how each of its answers read.
class OnceScreen : public shelltest::ScreenTarget
{
public:
    OnceScreen() : once(this, commonhttpdata_selector(OnceScreen::onOnce)) {}
    void onOnce(int* status, const char* body)
    {
        ZJDataStructure record;
        outcomes.push_back(once.readReply(status, body, getView(), &parseDataStructure, &record));
    }
    ZJOnceChange once;
    std::vector<ZJOnceChange::Outcome> outcomes;
};

// An answer that comes while the change's screen is away is read as the
// screen shows again, and reads as it would have then: a change that never
// reached the shop is known not taken, and may go again, however late it is
// read; one whose answer may have been lost is not.
TEST_F(KitSenderTest, AChangeSentOnceAnsweredWhileItsScreenIsAwayReadsAsItEnded)
{
    const TestServer::ClosedPort nobody;
    server.on("/app/refused.do", TestServer::Reply::json(R"({"errorCode":"n","errorText":"x"})", 409));
    server.on("/app/reset.do", TestServer::Reply::connectionReset());
    struct Row
    {
        const char* name;
        std::string url;
        ZJOnceChange::Outcome outcome;
        bool mayGoAgain;
    };
    const std::vector<Row> rows = {
        {"never sent", nobody.url("/app/change.do"), ZJOnceChange::NotSent, true},
        {"refused under 409", url("/app/refused.do"), ZJOnceChange::Refused, true},
        {"lost after it was sent", url("/app/reset.do"), ZJOnceChange::Unknown, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        OnceScreen* screen = new OnceScreen();
        screen->init();
        screen->addViewToSuperview(app.window());
        // Covered: its replies do not reach it.
        screen->getView()->setVisible(false);
        ASSERT_TRUE(screen->once.send({ZJRecordKind::Orders}, nullptr, ZJScreenRequest::post(row.url, {}),
                                      row.name));
        ASSERT_TRUE(pump([&] { return outstanding() == 0 && readyToDeliver() == 0; }));
        pumpTicks(5);
        EXPECT_TRUE(screen->outcomes.empty()) << "read while away";
        EXPECT_TRUE(screen->once.isOut());

        screen->getView()->setVisible(true);
        screen->once.appear();
        ASSERT_TRUE(pump([&] { return !screen->outcomes.empty(); }, 60));
        EXPECT_EQ(screen->outcomes, std::vector<ZJOnceChange::Outcome>{row.outcome});
        EXPECT_FALSE(screen->once.isOut());
        EXPECT_EQ(screen->once.maySend(row.name), row.mayGoAgain);
        screen->removeViewFromSuperview();
        screen->release();
        server.clearRequests();
    }
    ZJOnceChange::forgetAll();
}

// An answer is read for the member who sent the change. Read after the
// member signed in has changed (held while its screen was away, or with
// no screen), it settles the lock as it reads (a change taken or refused
// may go again, one not known stays locked under its name) and shows
// nothing, "NOLOGIN" included, which signs nobody out. Read alone for the
// member who sent it, a taken change tells what was made.
TEST_F(KitSenderTest, AnAnswerIsReadForTheMemberWhoSentIt)
{
    serveAnswersOfChanges();
    struct Row
    {
        const char* name;
        std::string path;
        bool mayGoAgain;
    };
    const std::vector<Row> rows = {
        {"taken", "/app/taken.do", true},
        {"refused", "/app/refused.do", true},
        {"an expired login", "/app/nologin.do", true},
        {"lost after it was sent", "/app/reset.do", false},
    };
    auto nothingShown = [this] {
        EXPECT_TRUE(ZJToastView::getLiveToasts().empty());
        for (CAView* view : app.window()->getSubviews())
        {
            EXPECT_EQ(dynamic_cast<CAAlertView*>(view), nullptr) << "an alert";
        }
    };
    for (const bool withScreen : {true, false})
    {
        for (const Row& row : rows)
        {
            SCOPED_TRACE(std::string(row.name) + (withScreen ? ", its screen away" : ", no screen"));
            g_memberData.memberId = "M1";
            g_memberData.token = "T1";
            OnceScreen* screen = new OnceScreen();
            screen->init();
            screen->addViewToSuperview(app.window());
            screen->once.setNotice("可能已经完成", "查看", screen, nullptr);
            screen->once.setTakenText("已经完成");
            // Covered: its replies do not reach it.
            screen->getView()->setVisible(false);
            const std::string name = row.name;
            ASSERT_TRUE(screen->once.send({ZJRecordKind::Orders}, nullptr,
                                          ZJScreenRequest::post(url(row.path), ZJScreenRequest::memberParams()), name));
            if (!withScreen)
            {
                screen->removeViewFromSuperview();
                screen->release();
                screen = nullptr;
            }
            // Another member signs in meanwhile.
            g_memberData.memberId = "M2";
            g_memberData.token = "T2";
            ASSERT_TRUE(pump([&] { return outstanding() == 0 && readyToDeliver() == 0; }));
            pumpTicks(5);
            if (screen != nullptr)
            {
                screen->getView()->setVisible(true);
                screen->once.appear();
                ASSERT_TRUE(pump([&] { return !screen->outcomes.empty(); }, 60));
                EXPECT_EQ(screen->outcomes, std::vector<ZJOnceChange::Outcome>{ZJOnceChange::OtherMember});
                EXPECT_FALSE(screen->once.isOut());
            }
            pumpTicks(5);
            nothingShown();
            EXPECT_EQ(g_memberData.memberId, "M2");
            EXPECT_EQ(ZJOnceChange(nullptr, nullptr).isUnknown(name), !row.mayGoAgain);
            if (screen != nullptr)
            {
                screen->removeViewFromSuperview();
                screen->release();
            }
            server.clearRequests();
            ZJOnceChange::forgetAll();
        }
    }

    // The member who sent it, with no screen: what was made is told.
    g_memberData.memberId = "M1";
    g_memberData.token = "T1";
    OnceScreen* screen = new OnceScreen();
    screen->init();
    screen->once.setTakenText("已经完成");
    ASSERT_TRUE(screen->once.send({ZJRecordKind::Orders}, nullptr,
                                  ZJScreenRequest::post(url("/app/taken.do"), ZJScreenRequest::memberParams()),
                                  "taken"));
    screen->release();
    ASSERT_TRUE(pump([&] { return ZJToastView::getLiveToasts().size() == 1; }));
    EXPECT_EQ(ZJToastView::getLiveToasts().front()->getText(), "已经完成");
    ZJOnceChange::forgetAll();
    g_memberData = ZJMemberData();
}

// Nobody signed in is not another member. An answer read while nobody is
// signed in (the member signed out since the change went) shows nothing and
// is held for its member, its name locked: its screen no longer waits for
// it, and the change is not sent again. Once the member who sent it signs
// in again it is told as it reads (on its screen, or on the screen shown
// when its screen has gone): made, refused, the expired login it went
// under as a change not made, or the notice. Once another member signs in
// first, it is settled for nobody: told to nobody.
TEST_F(KitSenderTest, AnAnswerReadWhileNobodyIsSignedInWaitsForItsMember)
{
    serveAnswersOfChanges();
    struct Row
    {
        const char* name;
        std::string path;
        ZJOnceChange::Outcome outcome;
        // What the member who sent it is told: a toast's text, or the
        // notice's (a change made, by its screen when it is there).
        std::string told;
    };
    const std::vector<Row> rows = {
        {"taken", "/app/taken.do", ZJOnceChange::Taken, "已经完成"},
        {"refused", "/app/refused.do", ZJOnceChange::Refused, "x"},
        {"an expired login", "/app/nologin.do", ZJOnceChange::Refused, ZJLoadFreshness::kNotMadeText},
        {"lost after it was sent", "/app/reset.do", ZJOnceChange::Unknown, "可能已经完成"},
    };
    auto shown = [this] {
        std::vector<std::string> texts;
        for (ZJToastView* toast : ZJToastView::getLiveToasts())
        {
            texts.push_back(toast->getText());
        }
        for (CAView* view : app.window()->getSubviews())
        {
            if (CAAlertView* alert = dynamic_cast<CAAlertView*>(view))
            {
                texts.push_back(alert->getMessageLabel()->getText());
                alert->hide();
            }
        }
        return texts;
    };
    auto signIn = [](const char* member) {
        g_memberData.memberId = member;
        g_memberData.token = std::string("T") + member;
        saveMemberData();
    };
    for (const bool sameMember : {true, false})
    {
        for (const bool withScreen : {true, false})
        {
            for (const Row& row : rows)
            {
                SCOPED_TRACE(std::string(row.name) + (withScreen ? ", its screen shown" : ", no screen") +
                             (sameMember ? ", the same member back" : ", another member first"));
                signIn("M1");
                OnceScreen* screen = new OnceScreen();
                screen->init();
                screen->addViewToSuperview(app.window());
                screen->once.setNotice("可能已经完成", "查看", screen, nullptr);
                screen->once.setTakenText("已经完成");
                const std::string name = row.name;
                ASSERT_TRUE(screen->once.send({ZJRecordKind::Orders}, nullptr,
                                              ZJScreenRequest::post(url(row.path), ZJScreenRequest::memberParams()),
                                              name));
                if (!withScreen)
                {
                    screen->removeViewFromSuperview();
                    screen->release();
                    screen = nullptr;
                }
                clearMemberData();
                ASSERT_TRUE(pump([&] { return outstanding() == 0 && readyToDeliver() == 0; }));
                pumpTicks(5);
                EXPECT_EQ(shown(), std::vector<std::string>());
                ZJOnceChange probe(nullptr, nullptr);
                // Asked again: its screen's ask, or a gate's with no screen.
                EXPECT_FALSE(screen != nullptr ? screen->once.maySend(name) : probe.maySend(name))
                    << "sent again while its answer waits";
                if (screen != nullptr)
                {
                    EXPECT_EQ(screen->outcomes, std::vector<ZJOnceChange::Outcome>{ZJOnceChange::ForMember});
                    EXPECT_FALSE(screen->once.isOut());
                    EXPECT_FALSE(ZJOnceChange::isOutFor(screen)) << "its screen kept for nobody";
                }

                for (ZJToastView* toast : ZJToastView::getLiveToasts())
                {
                    // "你未登录!!!" of the ask.
                    toast->removeFromSuperview();
                }
                signIn(sameMember ? "M1" : "M2");
                pumpTicks(5);
                if (sameMember && (screen == nullptr || row.outcome != ZJOnceChange::Taken))
                {
                    EXPECT_EQ(shown(), std::vector<std::string>{row.told});
                }
                else
                {
                    EXPECT_EQ(shown(), std::vector<std::string>());
                }
                if (screen != nullptr)
                {
                    const ZJOnceChange::Outcome second = sameMember ? row.outcome : ZJOnceChange::OtherMember;
                    EXPECT_EQ(screen->outcomes, (std::vector<ZJOnceChange::Outcome>{ZJOnceChange::ForMember, second}));
                    screen->removeViewFromSuperview();
                    screen->release();
                }
                EXPECT_EQ(g_memberData.memberId, sameMember ? "M1" : "M2") << "nobody signed out";
                EXPECT_EQ(probe.isUnknown(name), row.outcome == ZJOnceChange::Unknown);
                EXPECT_EQ(ZJOnceChangeLock::find(name) == nullptr, row.outcome != ZJOnceChange::Unknown);
                server.clearRequests();
                ZJOnceChange::forgetAll();
                pumpTicks(200);
            }
        }
    }
    clearMemberData();
    g_memberData = ZJMemberData();
}

} // namespace

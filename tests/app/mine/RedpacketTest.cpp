// Red packets: the list's three tabs and the chooser's two, their requests,
// the rows, the amounts the chooser hands on, withdrawing the packet in use,
// the empty text, a tab change while an answer is held, and a tab whose load
// fails.

#include <string>
#include <vector>

#include "CAKit/drawing/CALabel.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CATableView.h"
#include "app/mine/ZJMyAssetViewController.h"
#include "app/mine/ZJMyRedpacketViewController.h"
#include "app/mine/ZJRedpacketCell.h"
#include "app/shell/widgets/ZJSessionWebViewController.h"
#include "tests/app/mine/MineScreenTest.h"

using namespace CAKit;
using namespace CAKit::TestKit;
using namespace MineReplies;

namespace {

Redpacket packet(int id, const std::string& name, float price, float used, float percent, int type)
{
    Redpacket p;
    p.id = id;
    p.name = name;
    p.price = price;
    p.usePrice = used;
    p.usePercent = percent;
    p.type = type;
    return p;
}

// The packets of each tab, by the "type" the screen sends.
std::string packetsOfTab(const std::string& type)
{
    if (type == "1")
    {
        return redpackets({packet(41, "新人红包", 20.0f, 0.0f, 1.0f, 1), packet(42, "圣诞红包", 10.0f, 5.5f, 0.8f, 2)});
    }
    if (type == "2")
    {
        return redpackets({packet(43, "已用红包", 8.0f, 8.0f, 1.0f, 1)});
    }
    return redpackets({});
}

struct Choice {
    int id;
    bool selected;
    float amount;
    float percent;
};

struct Receiver : public ZJMyRedpacketViewControllerDelegate {
    void onRedpacketSelected(int redpacketId, bool selected, float amount, float percent) override
    {
        choices.push_back({redpacketId, selected, amount, percent});
    }
    std::vector<Choice> choices;
};

class Redpackets : public MineScreenTest
{
protected:
    void SetUp() override
    {
        for (ZJRequestType kind : {ZJRequestGetRedPacketList, ZJRequestGetRedPacketListCount})
        {
            app.shop().on(kind, [](const TestServer::Request& request) {
                return TestServer::Reply::json(packetsOfTab(request.field("type")));
            });
        }
    }

    ZJRedpacketCell* row(ZJMyRedpacketViewController* screen, unsigned int index)
    {
        return dynamic_cast<ZJRedpacketCell*>(screen->getTableView()->cellForRowAtIndexPath(0, index));
    }

    std::string rowText(ZJMyRedpacketViewController* screen, unsigned int index, int tag)
    {
        ZJRedpacketCell* cell = row(screen, index);
        CALabel* text = cell != nullptr ? dynamic_cast<CALabel*>(cell->getSubviewByTag(tag)) : nullptr;
        return text != nullptr ? text->getText() : std::string("(none)");
    }

    ZJMyRedpacketViewController* openChooser(Receiver* receiver, int selected)
    {
        ZJMyRedpacketViewController* chooser = new ZJMyRedpacketViewController(1);
        chooser->setSelectedRedpacketId(selected);
        chooser->setDelegate(receiver);
        const std::size_t sent = app.requestsOf(ZJRequestGetRedPacketListCount).size();
        open(chooser);
        EXPECT_TRUE(waitForRequests(ZJRequestGetRedPacketListCount, sent + 1));
        return chooser;
    }

    // A chooser choosing nothing yet, turned to "不可用" with its one packet
    // shown; null when it did not get there.
    ZJMyRedpacketViewController* openChooserOnUnusable(Receiver* receiver)
    {
        ZJMyRedpacketViewController* chooser = openChooser(receiver, -1);
        const bool shown = tapLabel("不可用", chooser->getView()) &&
                           waitForRequests(ZJRequestGetRedPacketListCount, 2) &&
                           chooser->getListData().retList.size() == 1u;
        EXPECT_TRUE(shown);
        return shown ? chooser : nullptr;
    }
};

TEST_F(Redpackets, TheListsThreeTabsAskByTypeAndShowTheirRows)
{
    app.shop().on(ZJRequestGetPropertyInfo, TestServer::Reply::json(assets(1500, 3)));
    ASSERT_TRUE(app.bootSignedIn());
    // From my assets, as a shopper gets there.
    open(new ZJMyAssetViewController());
    ASSERT_TRUE(waitForRequests(ZJRequestGetPropertyInfo, 1));
    ASSERT_TRUE(tapLabel("红包"));
    ZJMyRedpacketViewController* list = waitForTop<ZJMyRedpacketViewController>(90);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getMode(), 0);
    ASSERT_TRUE(waitForRequests(ZJRequestGetRedPacketList, 1));
    EXPECT_EQ(lastField(ZJRequestGetRedPacketList, "type"), "1");
    EXPECT_EQ(lastField(ZJRequestGetRedPacketList, "token"), "T1");

    ASSERT_EQ(list->getTabButtons().size(), 3u);
    EXPECT_EQ(list->getTabButtons()[0]->getControlState(), CAControlStateSelected);
    EXPECT_EQ(rowText(list, 0, ZJRedpacketCell::kNameTag), "新人红包");
    EXPECT_EQ(rowText(list, 0, ZJRedpacketCell::kAmountTag), "¥20.00");
    EXPECT_EQ(rowText(list, 0, ZJRedpacketCell::kConditionTag), "只可单次使用");
    EXPECT_EQ(rowText(list, 1, ZJRedpacketCell::kConditionTag), "已使用¥5.50");
    EXPECT_EQ(rowText(list, 0, ZJRedpacketCell::kValidityTag), "有效期：2015-12-01-2016-01-31");
    EXPECT_FALSE(list->getEmptyLabel()->isVisible());
    app.settle(20);
    expectScreenshot("red_packet_list");

    // Each tab asks with its type; an empty tab says so under the tabs.
    const char* titles[] = {"已使用", "已过期"};
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(titles[i]);
        ASSERT_TRUE(tapLabel(titles[i], list->getView()));
        ASSERT_TRUE(waitForRequests(ZJRequestGetRedPacketList, 2 + i));
        EXPECT_EQ(lastField(ZJRequestGetRedPacketList, "type"), std::to_string(2 + i));
        EXPECT_EQ(list->getRedpacketType(), 2 + i);
        EXPECT_EQ(list->getTabButtons()[1 + i]->getControlState(), CAControlStateSelected);
    }
    EXPECT_TRUE(isVisibleInWindow(list->getEmptyLabel()));
    EXPECT_EQ(list->getEmptyLabel()->getText(), "暂无此类红包");
    EXPECT_EQ(row(list, 0), nullptr);
    EXPECT_NE(label("已过期", list->getView()), nullptr);

    // Rows of the list take no choice, and the rules page opens.
    ASSERT_TRUE(tapLabel("未使用", list->getView()));
    ASSERT_TRUE(waitForRequests(ZJRequestGetRedPacketList, 4));
    EXPECT_FALSE(list->getEmptyLabel()->isVisible());
    const unsigned int stack = app.stackSize();
    tapView(row(list, 0));
    app.tick(3);
    EXPECT_EQ(app.stackSize(), stack);
    ASSERT_TRUE(tapLabel("使用说明", list->getView()));
    ZJSessionWebViewController* rules = waitForTop<ZJSessionWebViewController>();
    ASSERT_NE(rules, nullptr);
    EXPECT_EQ(rules->getUrl(), app.shop().baseUrl() + "/app/spec/redpage.html");
}

TEST_F(Redpackets, TheChooserHandsOnAmountsByTypeAndWithdrawsThePacketInUse)
{
    ASSERT_TRUE(app.bootSignedIn());
    Receiver receiver;
    ZJMyRedpacketViewController* chooser = openChooser(&receiver, 42);
    EXPECT_EQ(lastField(ZJRequestGetRedPacketListCount, "type"), "1");
    ASSERT_EQ(chooser->getTabButtons().size(), 2u);
    EXPECT_NE(label("可使用", chooser->getView()), nullptr);
    EXPECT_NE(label("不可用", chooser->getView()), nullptr);
    // The packet in use is marked.
    EXPECT_EQ(row(chooser, 1)->getBackgroundView()->getColor(), (CAColorRGBA8{238, 238, 238, 255}));
    EXPECT_EQ(row(chooser, 0)->getBackgroundView()->getColor(), (CAColorRGBA8{255, 255, 255, 255}));
    expectScreenshot("red_packet_chooser");

    // "不可用": grey rows that take no tap.
    ASSERT_TRUE(tapLabel("不可用", chooser->getView()));
    ASSERT_TRUE(waitForRequests(ZJRequestGetRedPacketListCount, 2));
    EXPECT_EQ(lastField(ZJRequestGetRedPacketListCount, "type"), "2");
    EXPECT_EQ(row(chooser, 0)->getBackgroundView()->getColor(), (CAColorRGBA8{210, 210, 210, 255}));
    tapView(row(chooser, 0));
    app.tick(3);
    EXPECT_TRUE(receiver.choices.empty());
    ASSERT_TRUE(tapLabel("可使用", chooser->getView()));
    ASSERT_TRUE(waitForRequests(ZJRequestGetRedPacketListCount, 3));
    EXPECT_EQ(row(chooser, 1)->getBackgroundView()->getColor(), (CAColorRGBA8{238, 238, 238, 255}));

    // A packet used up at once hands its face value and no limit of its own.
    const unsigned int stack = app.stackSize();
    tapView(row(chooser, 0));
    app.tick(3);
    ASSERT_EQ(receiver.choices.size(), 1u);
    EXPECT_EQ(receiver.choices[0].id, 41);
    EXPECT_TRUE(receiver.choices[0].selected);
    EXPECT_FLOAT_EQ(receiver.choices[0].amount, 20.0f);
    EXPECT_FLOAT_EQ(receiver.choices[0].percent, 1.0f);
    EXPECT_EQ(app.stackSize(), stack - 1);

    // Another type hands what is left of it and its own limit; the packet in
    // use tapped again is withdrawn.
    const struct {
        int selected;
        Choice expected;
    } cases[] = {{-1, {42, true, 4.5f, 0.8f}}, {42, {-1, false, 0.0f, 0.0f}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.selected);
        receiver.choices.clear();
        chooser = openChooser(&receiver, c.selected);
        const unsigned int before = app.stackSize();
        tapView(row(chooser, 1));
        app.tick(3);
        ASSERT_EQ(receiver.choices.size(), 1u);
        EXPECT_EQ(receiver.choices[0].id, c.expected.id);
        EXPECT_EQ(receiver.choices[0].selected, c.expected.selected);
        EXPECT_FLOAT_EQ(receiver.choices[0].amount, c.expected.amount);
        EXPECT_FLOAT_EQ(receiver.choices[0].percent, c.expected.percent);
        EXPECT_EQ(app.stackSize(), before - 1);
    }
}

TEST_F(Redpackets, AnAnswerForATabLeftBehindIsDropped)
{
    ASSERT_TRUE(app.bootSignedIn());
    app.shop().on(ZJRequestGetRedPacketList, [](const TestServer::Request& request) {
        TestServer::Reply reply = TestServer::Reply::json(packetsOfTab(request.field("type")));
        return request.field("type") == "1" ? reply.hold() : reply;
    });
    ZJMyRedpacketViewController* list = open(new ZJMyRedpacketViewController(0));
    ASSERT_TRUE(app.runUntil([&] { return app.shop().heldCount() == 1; }, 60));
    // The hub holds touches off the list while it loads: the switch as the
    // tab's own target gets it.
    ASSERT_EQ(list->getTabButtons().size(), 3u);
    list->onTabClicked(list->getTabButtons()[1], DPoint(0, 0));
    ASSERT_TRUE(waitForRequests(ZJRequestGetRedPacketList, 2));
    ASSERT_EQ(list->getListData().retList.size(), 1u);
    EXPECT_EQ(list->getListData().retList[0].id, 43);

    app.shop().releaseHeld();
    app.runUntil([&] { return app.shop().heldCount() == 0; }, 30);
    app.settle(10);
    ASSERT_EQ(list->getListData().retList.size(), 1u);
    EXPECT_EQ(list->getListData().retList[0].id, 43);
    EXPECT_EQ(rowText(list, 0, ZJRedpacketCell::kNameTag), "已用红包");
    EXPECT_FALSE(list->getHub()->isVisible());
}

// A tab whose load fails shows no packets of the tab left behind: the
// chooser hands on no packet of "不可用" as a usable one.
TEST_F(Redpackets, AFailedTabShowsNoPacketsOfTheTabLeft)
{
    ASSERT_TRUE(app.bootSignedIn());
    Receiver receiver;
    ZJMyRedpacketViewController* chooser = openChooserOnUnusable(&receiver);
    ASSERT_NE(chooser, nullptr);

    app.shop().on(ZJRequestGetRedPacketListCount, TestServer::Reply::text("boom", 500));
    ASSERT_TRUE(tapLabel("可使用", chooser->getView()));
    ASSERT_TRUE(waitForRequests(ZJRequestGetRedPacketListCount, 3));
    EXPECT_EQ(toastText(), "网络请求超时!");
    EXPECT_EQ(chooser->getRedpacketType(), 1);
    EXPECT_TRUE(chooser->getListData().retList.empty());
    EXPECT_EQ(row(chooser, 0), nullptr);
    EXPECT_FALSE(chooser->getEmptyLabel()->isVisible());
    EXPECT_TRUE(isVisibleInWindow(chooser->getFailedNote()));
    // The tabs stay.
    EXPECT_NE(label("不可用", chooser->getView()), nullptr);
    // Where the first row was, below the tabs.
    tapAt(app, DPoint(320, 128 + 110 + 100));
    app.tick(3);
    EXPECT_TRUE(receiver.choices.empty());

    // The note asks for the tab again.
    app.shop().on(ZJRequestGetRedPacketListCount, [](const TestServer::Request& request) {
        return TestServer::Reply::json(packetsOfTab(request.field("type")));
    });
    ASSERT_TRUE(waitForNoToast(app));
    tapView(chooser->getFailedNote());
    ASSERT_TRUE(waitForRequests(ZJRequestGetRedPacketListCount, 4));
    EXPECT_EQ(lastField(ZJRequestGetRedPacketListCount, "type"), "1");
    ASSERT_EQ(chooser->getListData().retList.size(), 2u);
    EXPECT_EQ(chooser->getListData().retList[0].id, 41);
    EXPECT_FALSE(chooser->getFailedNote()->isVisible());
}

// Back from the rules while "可使用" still loads, the hub is up again until
// that load answers (the load of the return is the one still out) and the
// rows of "不可用" are still there: they look as unusable packets, and a tap
// chooses none of them.
TEST_F(Redpackets, RowsOfTheTabLeftAreNoChoiceWhileTheChosenTabLoads)
{
    ASSERT_TRUE(app.bootSignedIn());
    Receiver receiver;
    ZJMyRedpacketViewController* chooser = openChooserOnUnusable(&receiver);
    ASSERT_NE(chooser, nullptr);

    app.shop().on(ZJRequestGetRedPacketListCount, [](const TestServer::Request& request) {
        return TestServer::Reply::json(packetsOfTab(request.field("type"))).hold();
    });
    ASSERT_TRUE(tapLabel("可使用", chooser->getView()));
    ASSERT_TRUE(app.runUntil([&] { return app.shop().heldCount() == 1; }, 60));
    ASSERT_TRUE(tapLabel("使用说明", chooser->getView()));
    ASSERT_NE(waitForTop<ZJSessionWebViewController>(), nullptr);
    popTop();
    app.settle(kLoadTicks);
    ASSERT_EQ(app.topScreenAs<ZJMyRedpacketViewController>(), chooser);
    EXPECT_EQ(app.shop().heldCount(), 1u);
    EXPECT_TRUE(chooser->getHub()->isVisible());
    EXPECT_EQ(chooser->getRedpacketType(), 1);
    ASSERT_NE(row(chooser, 0), nullptr);

    const unsigned int stack = app.stackSize();
    tapView(row(chooser, 0));
    app.tick(3);
    EXPECT_TRUE(receiver.choices.empty());
    // Still there (a choice would have closed it).
    ASSERT_EQ(app.stackSize(), stack);
    EXPECT_EQ(row(chooser, 0)->getBackgroundView()->getColor(), (CAColorRGBA8{210, 210, 210, 255}));

    // The chosen tab's answer brings its own packets, which take a tap.
    app.shop().on(ZJRequestGetRedPacketListCount, [](const TestServer::Request& request) {
        return TestServer::Reply::json(packetsOfTab(request.field("type")));
    });
    app.shop().releaseHeld();
    ASSERT_TRUE(app.runUntil([&] { return chooser->getListData().retList.size() == 2u; }, 60));
    app.settle(4);
    EXPECT_FALSE(chooser->getHub()->isVisible());
    tapView(row(chooser, 0));
    app.tick(3);
    ASSERT_EQ(receiver.choices.size(), 1u);
    EXPECT_EQ(receiver.choices[0].id, 41);
}

TEST_F(Redpackets, SignedOutTheScreenSaysSoAndAsksNothing)
{
    ASSERT_TRUE(app.boot());
    open(new ZJMyRedpacketViewController(0));
    EXPECT_TRUE(waitForToast(app, "你未登录!!!"));
    app.settle(kLoadTicks + 4);
    EXPECT_TRUE(app.requestsOf(ZJRequestGetRedPacketList).empty());
}

} // namespace

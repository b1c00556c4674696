// The member centre's lists after a failed load: followed goods, points and
// red packets never show a list that was not read as an empty one ("暂无关注
// 商品", "暂无此类红包", a balance of 0): without rows they show "加载失败，
// 点击重试" with the toast, a tap on it asks again, and rows shown stay
// through a later failure.

#include <cctype>
#include <functional>
#include <ostream>
#include <string>

#include "CAKit/drawing/CALabel.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CATableView.h"
#include "app/mine/ZJMyAttentionGoodsListViewController.h"
#include "app/mine/ZJMyPointsViewController.h"
#include "app/mine/ZJMyRedpacketViewController.h"
#include "tests/app/mine/MineScreenTest.h"
#include "tests/support/ReplyBuildersFaults.h"

using namespace CAKit;
using namespace CAKit::TestKit;
using namespace MineReplies;

namespace {

// A list screen and what it shows.
struct ListScreen
{
    const char* name;
    ZJRequestType kind;
    // A reply with two rows, and one read empty.
    std::string rows;
    std::string empty;
    std::function<CAViewController*()> make;
    std::function<CAButton*(CAViewController*)> note;
    // The rows the screen holds.
    std::function<std::size_t(CAViewController*)> rowsHeld;
    // The look of a list read empty, on the window now.
    std::function<bool(CAViewController*)> saysEmpty;
    // Whether a failed load after a list read empty takes that look away
    // (the points page keeps the balance it read).
    bool emptyLookGoesOnFailure;
};

template <class T>
T* as(CAViewController* screen)
{
    return dynamic_cast<T*>(screen);
}

Redpacket packet(int id)
{
    Redpacket p;
    p.id = id;
    return p;
}

const std::vector<ListScreen>& screens()
{
    static const std::vector<ListScreen> all = {
        {"followed goods", ZJRequestShowFollowedGoods, followedGoods(2), followedGoods(0),
         [] { return new ZJMyAttentionGoodsListViewController(); },
         [](CAViewController* s) { return as<ZJMyAttentionGoodsListViewController>(s)->getFailedNote(); },
         [](CAViewController* s) { return as<ZJMyAttentionGoodsListViewController>(s)->getGoods().result.size(); },
         [](CAViewController* s) { return isVisibleInWindow(as<ZJMyAttentionGoodsListViewController>(s)->getEmptyLabel()); },
         true},
        {"points", ZJRequestGetJfList, pointsPage(pointsRows(1, 2), 1, false, 1, 1500),
         pointsPage({}, 1, false, 1, 0), [] { return new ZJMyPointsViewController(); },
         [](CAViewController* s) { return as<ZJMyPointsViewController>(s)->getFailedNote(); },
         [](CAViewController* s) { return as<ZJMyPointsViewController>(s)->getPointsList().jfList.size(); },
         [](CAViewController* s) {
             CALabel* caption = findViewByLabelText(s->getView(), "总数： ");
             return caption != nullptr && isVisibleInWindow(caption);
         },
         false},
        {"red packets", ZJRequestGetRedPacketList, redpackets({packet(41), packet(42)}), redpackets({}),
         [] { return new ZJMyRedpacketViewController(0); },
         [](CAViewController* s) { return as<ZJMyRedpacketViewController>(s)->getFailedNote(); },
         [](CAViewController* s) { return as<ZJMyRedpacketViewController>(s)->getListData().retList.size(); },
         [](CAViewController* s) { return isVisibleInWindow(as<ZJMyRedpacketViewController>(s)->getEmptyLabel()); },
         true},
    };
    return all;
}

void PrintTo(const ListScreen& screen, std::ostream* out)
{
    *out << screen.name;
}

class FailedLoad : public MineScreenTest, public ::testing::WithParamInterface<ListScreen>
{
protected:
    // Covers the screen for a moment: it loads again when it shows.
    void showAgain()
    {
        open(new CAViewController());
        popTop();
    }

    // Waits for the next request of the screen's kind and its answer.
    bool nextLoad(std::size_t& sent)
    {
        return waitForRequests(GetParam().kind, ++sent);
    }

    void expectToast(const char* text)
    {
        if (text != nullptr)
        {
            EXPECT_EQ(toastText(), text);
        }
        else
        {
            EXPECT_EQ(currentToast(), nullptr) << toastText();
        }
    }

    void expectFailedLook(CAViewController* screen)
    {
        const ListScreen& list = GetParam();
        EXPECT_FALSE(list.saysEmpty(screen));
        EXPECT_EQ(list.rowsHeld(screen), 0u);
        CAButton* note = list.note(screen);
        EXPECT_TRUE(isVisibleInWindow(note));
        EXPECT_EQ(note->getTitleForState(CAControlStateNormal), "加载失败，点击重试");
        EXPECT_EQ(centerInWindow(note), DPoint(320, 568));
    }
};

TEST_P(FailedLoad, NoRowsShowTheNoteNeverAnEmptyListAndRowsShownStay)
{
    const ListScreen& list = GetParam();
    ASSERT_TRUE(app.bootSignedIn());
    std::size_t sent = 0;
    for (const ReplyFaults::FailedLoad& failure : ReplyFaults::failedLoads(list.rows))
    {
        SCOPED_TRACE(failure.name);
        ASSERT_TRUE(waitForNoToast(app));
        // A fresh screen whose first load fails.
        app.shop().on(list.kind, failure.reply);
        CAViewController* screen = open(list.make());
        ASSERT_TRUE(nextLoad(sent));
        expectToast(failure.toast);
        expectFailedLook(screen);

        // The note asks again: the rows come.
        app.shop().on(list.kind, TestServer::Reply::json(list.rows));
        ASSERT_TRUE(waitForNoToast(app));
        tapView(list.note(screen));
        ASSERT_TRUE(nextLoad(sent));
        EXPECT_EQ(list.rowsHeld(screen), 2u);
        EXPECT_FALSE(list.note(screen)->isVisible());

        // They stay through a failed load on the next appearance.
        app.shop().on(list.kind, failure.reply);
        showAgain();
        ASSERT_TRUE(nextLoad(sent));
        expectToast(failure.toast);
        EXPECT_EQ(list.rowsHeld(screen), 2u);
        EXPECT_FALSE(list.note(screen)->isVisible());

        // A list read empty says so; a failed load after it no longer does.
        app.shop().on(list.kind, TestServer::Reply::json(list.empty));
        ASSERT_TRUE(waitForNoToast(app));
        showAgain();
        ASSERT_TRUE(nextLoad(sent));
        EXPECT_TRUE(list.saysEmpty(screen));
        app.shop().on(list.kind, failure.reply);
        showAgain();
        ASSERT_TRUE(nextLoad(sent));
        if (list.emptyLookGoesOnFailure)
        {
            expectFailedLook(screen);
        }
        else
        {
            EXPECT_TRUE(list.saysEmpty(screen));
            EXPECT_FALSE(list.note(screen)->isVisible());
        }
        popTop();
    }
}

INSTANTIATE_TEST_SUITE_P(MemberCentre, FailedLoad, ::testing::ValuesIn(screens()),
                         [](const ::testing::TestParamInfo<ListScreen>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                             {
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

} // namespace

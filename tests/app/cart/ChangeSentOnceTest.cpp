// A change sent once (an order, an evaluation, a points code, a new
// address) met the ways a shopper meets it while it is out: its hub shows
// from the tap to its answer, a tap again, here or on a screen of the same
// change opened anew, sends nothing and waits for that answer, and the
// answer is read when it comes (as its screen shows again, when another
// screen covered it then); its screen stays meanwhile whichever way it is
// to be taken away; the answer is told only to the member who sent it, and
// told on the screen shown when its screen went all the same; the form's
// order after its addresses changed, and after another member signed in;
// two points codes side by side.

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/drawing/CALabel.h"
#include "CAKit/widgets/CAAlertView.h"
#include "CAKit/widgets/CATextField.h"
#include "app/account/ZJLoginViewController.h"
#include "app/cart/ZJFillOrderViewController.h"
#include "app/mine/ZJAddressManagerViewController.h"
#include "app/model/ZJMemberData.h"
#include "app/order/ZJSubmitOrderSuccessViewController.h"
#include "app/shell/widgets/ZJToastView.h"
#include "app/shell/kit/ZJLoadFreshness.h"
#include "app/shell/kit/ZJScreenRequest.h"
#include "tests/support/AddressShop.h"
#include "tests/support/LostAnswer.h"
#include "tests/support/OnceChangeDriver.h"
#include "tests/support/ReplyBuildersCart.h"
#include "tests/support/ReplyBuildersHome.h"
#include "tests/support/ReplyBuildersOrder.h"
#include "tests/support/TestKitScreens.h"

using namespace CAKit;
using namespace CAKit::TestKit;

namespace {

// What the shopper has been told wrongly, of the texts a screen tells of a
// change not made: none of them may show for a change that goes or went.
std::vector<std::string> failureToasts()
{
    std::vector<std::string> told;
    for (ZJToastView* toast : toastsIn())
    {
        const std::string& text = toast->getText();
        if (text == ZJLoadFreshness::kNotMadeText || text == "网络请求超时!")
        {
            told.push_back(text);
        }
    }
    return told;
}

// A table's rows: each change with each value of its column (those keep
// allows, where a change has no row for a value).
template <typename Row, typename Value, typename Keep>
std::vector<Row> everyChangeWith(const std::vector<Value>& values, const Keep& keep)
{
    std::vector<Row> rows;
    for (OnceChangeDriver::Change change : OnceChangeDriver::all())
    {
        for (const Value& value : values)
        {
            if (keep(change, value))
            {
                rows.push_back(Row{change, value});
            }
        }
    }
    return rows;
}

template <typename Row, typename Value>
std::vector<Row> everyChangeWith(const std::vector<Value>& values)
{
    return everyChangeWith<Row>(values, [](OnceChangeDriver::Change, const Value&) { return true; });
}

// How the shopper meets the change while it is out.
enum class Way
{
    // Its answer held while the screen waits for it (the order after
    // waiting for the form's load of the addresses): a tap again, a row.
    HeldWhileItWaits,
    // The back key (the points code: the other tab), which leaves the
    // screen in place, then a screen of the same change opened anew over
    // it and its button tapped, the answer still out.
    KeptThenAskedAnew,
    // The back key, then the answer lost to the client's time limit (told
    // on the screen kept, the tab once it shows), then a screen of the
    // same change opened anew and its button tapped: from the records the
    // notice led to, which were read (no longer blind: it goes again); from
    // the other tab (the points code: blind, the notice again).
    KeptAndLostThenAskedAnew,
    // Another screen opened over it, then back and its button tapped, the
    // answer still out.
    CoveredThenAskedAgain,
    // Answered while another screen covers it; then back.
    AnsweredWhileCovered,
};

const char* nameOf(Way way)
{
    switch (way)
    {
    case Way::HeldWhileItWaits:
        return "HeldWhileItWaits";
    case Way::KeptThenAskedAnew:
        return "KeptThenAskedAnew";
    case Way::KeptAndLostThenAskedAnew:
        return "KeptAndLostThenAskedAnew";
    case Way::CoveredThenAskedAgain:
        return "CoveredThenAskedAgain";
    case Way::AnsweredWhileCovered:
        return "AnsweredWhileCovered";
    }
    return "?";
}

struct Row
{
    OnceChangeDriver::Change change;
    Way way;
    // What the shop received, and what the shopper is told in the end: that
    // it was made (the change's success), or that it may have been (the
    // notice).
    std::size_t received;
    bool toldMade;
};

void PrintTo(const Row& row, std::ostream* out)
{
    *out << OnceChangeDriver::nameOf(row.change) << " " << nameOf(row.way);
}

std::vector<Row> rowsOf(OnceChangeDriver::Change change)
{
    const bool lookedAtRecords = change != OnceChangeDriver::PointsCode;
    return {
        Row{change, Way::HeldWhileItWaits, 1, true},
        Row{change, Way::KeptThenAskedAnew, 1, true},
        Row{change, Way::KeptAndLostThenAskedAnew, lookedAtRecords ? 2u : 1u, lookedAtRecords},
        Row{change, Way::CoveredThenAskedAgain, 1, true},
        Row{change, Way::AnsweredWhileCovered, 1, true},
    };
}

} // namespace

class ChangeSentOnce : public ::testing::TestWithParam<Row>
{
protected:
    ScreenApp app;
};

TEST_P(ChangeSentOnce, OneChangeReachesTheShopAndItsOutcomeIsTold)
{
    const Row& row = GetParam();
    OnceChangeDriver change(app, row.change);
    ASSERT_TRUE(change.boot());
    change.answer(change.taken().hold());
    ASSERT_TRUE(change.open());
    const bool hasHub = row.change != OnceChangeDriver::PointsCode;

    std::unique_ptr<LostAnswer> answer;
    if (row.way == Way::HeldWhileItWaits)
    {
        ASSERT_TRUE(change.changeAddressesBehindTheForm());
    }
    if (row.way == Way::KeptAndLostThenAskedAnew)
    {
        answer.reset(new LostAnswer(app, LostAnswer::TimeLimit));
    }
    if (row.way == Way::AnsweredWhileCovered)
    {
        answer.reset(new LostAnswer(app, LostAnswer::WhileCovered));
    }
    ASSERT_TRUE(change.ask());
    // From the tap on (the order: while it waits for the addresses too).
    EXPECT_TRUE(!hasHub || change.hubShown()) << "the hub from the tap";
    ASSERT_TRUE(change.waitForSent(1));
    ASSERT_TRUE(app.waitForHeld(1));
    EXPECT_TRUE(!hasHub || change.hubShown()) << "the hub while the change is out";

    switch (row.way)
    {
    case Way::HeldWhileItWaits:
        EXPECT_TRUE(change.rowOpensNothing());
        ASSERT_TRUE(change.ask());
        break;
    case Way::KeptThenAskedAnew:
        change.leave();
        EXPECT_EQ(findViewByClass<CAAlertView>(app.window()), nullptr) << "nothing asked of an order on its way";
        EXPECT_TRUE(change.screenStays());
        ASSERT_TRUE(change.openAgain());
        ASSERT_TRUE(change.ask());
        break;
    case Way::KeptAndLostThenAskedAnew:
        change.leave();
        EXPECT_TRUE(change.screenStays());
        ASSERT_TRUE(answer->play());
        ASSERT_TRUE(app.runUntil([&] { return app.requestsIdle(); }, 120));
        if (row.change == OnceChangeDriver::PointsCode)
        {
            // Held for the home tab; the category tab asks it now.
            ASSERT_TRUE(change.openAgain());
        }
        else
        {
            // Lost while its screen shows: told there, at once.
            EXPECT_TRUE(app.runUntil([&] { return change.noticeShown(); }, 60));
            ASSERT_TRUE(change.followNotice());
            ASSERT_TRUE(change.open());
        }
        ASSERT_TRUE(change.ask());
        break;
    case Way::CoveredThenAskedAgain:
    {
        CAViewController* under = app.topScreen();
        CAViewController* cover = new CAViewController();
        ASSERT_TRUE(app.push(cover));
        cover->release();
        app.settle(5);
        app.navigation()->popViewControllerAnimated(false);
        ASSERT_TRUE(app.runUntil([&] { return app.topScreen() == under; }, 60));
        app.settle(5);
        EXPECT_TRUE(!hasHub || change.hubShown()) << "the hub as the screen shows again";
        ASSERT_TRUE(change.ask());
        break;
    }
    case Way::AnsweredWhileCovered:
        ASSERT_TRUE(answer->play());
        break;
    }
    app.settle(20);
    EXPECT_EQ(change.sent(), row.received) << "before the answer";
    EXPECT_EQ(failureToasts(), std::vector<std::string>());
    if (row.way != Way::AnsweredWhileCovered && row.way != Way::KeptAndLostThenAskedAnew)
    {
        // The tap again waits for the answer out.
        EXPECT_TRUE(!hasHub || change.hubShown()) << "the hub until the answer";
        EXPECT_FALSE(change.noticeShown());
    }

    app.shop().releaseHeld();
    if (row.toldMade)
    {
        EXPECT_TRUE(change.waitForTakenTold());
        EXPECT_FALSE(change.noticeShown());
    }
    else
    {
        EXPECT_TRUE(app.runUntil([&] { return change.noticeShown(); }, 60));
    }
    ASSERT_TRUE(app.runUntil([&] { return app.requestsIdle() && app.shop().heldCount() == 0; }, 120));
    app.settle(10);
    EXPECT_EQ(change.sent(), row.received);
    EXPECT_EQ(failureToasts(), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Order, ChangeSentOnce, ::testing::ValuesIn(rowsOf(OnceChangeDriver::Order)),
                         [](const ::testing::TestParamInfo<Row>& info) { return nameOf(info.param.way); });
INSTANTIATE_TEST_SUITE_P(Evaluation, ChangeSentOnce, ::testing::ValuesIn(rowsOf(OnceChangeDriver::Evaluation)),
                         [](const ::testing::TestParamInfo<Row>& info) { return nameOf(info.param.way); });
INSTANTIATE_TEST_SUITE_P(PointsCode, ChangeSentOnce, ::testing::ValuesIn(rowsOf(OnceChangeDriver::PointsCode)),
                         [](const ::testing::TestParamInfo<Row>& info) { return nameOf(info.param.way); });
INSTANTIATE_TEST_SUITE_P(NewAddress, ChangeSentOnce, ::testing::ValuesIn(rowsOf(OnceChangeDriver::NewAddress)),
                         [](const ::testing::TestParamInfo<Row>& info) { return nameOf(info.param.way); });

// ------------------------------------------------- every way a screen leaves

namespace {

// A change out keeps the screen that asked it on the stack, whichever way it
// is to be taken away: the navigation controller's own (each of its calls
// that removes a screen, asked from outside the screen; the swipe from the
// left edge by touches) and the shopper's (the back key, the top bar's back
// button, the form's give-up question asked while its order waited). The
// shop gets the change once, and the shopper is told it was made on the
// screen that asked it, nothing else. (The tabs, which ask the points code,
// never leave: no rows.)
struct LeaveRow
{
    OnceChangeDriver::Change change;
    TakeAway how;
};

void PrintTo(const LeaveRow& row, std::ostream* out)
{
    *out << OnceChangeDriver::nameOf(row.change) << " " << row.how.name();
}

std::vector<LeaveRow> leaveRows()
{
    return everyChangeWith<LeaveRow>(TakeAway::all(), [](OnceChangeDriver::Change change, const TakeAway& how) {
        return OnceChangeDriver::takesAway(change, how);
    });
}

} // namespace

class ChangeKeepsItsScreen : public ::testing::TestWithParam<LeaveRow>
{
protected:
    ScreenApp app;
};

TEST_P(ChangeKeepsItsScreen, NoWayTakesItAwayBeforeItsAnswerIsTold)
{
    const LeaveRow& row = GetParam();
    OnceChangeDriver change(app, row.change);
    ASSERT_TRUE(change.boot());
    change.answer(change.taken().hold());
    ASSERT_TRUE(change.open());
    const bool question = row.how.kind == TakeAway::GiveUpQuestion;
    if (question)
    {
        // The tap's order waits for the form's load of the addresses, which
        // the shop holds: the back key asks nothing of an order on its way.
        ASSERT_TRUE(change.changeAddressesBehindTheForm());
        change.addresses().holdNextLoad();
    }
    ASSERT_TRUE(change.ask());
    if (question)
    {
        ASSERT_TRUE(app.waitForHeld(1));
        EXPECT_EQ(change.sent(), 0u);
        app.pressBack();
        app.settle(15);
        EXPECT_EQ(findViewByClass<CAAlertView>(app.window()), nullptr) << "asked while the order waits";
        change.addresses().answerHeldLoad();
    }
    ASSERT_TRUE(change.waitForSent(1));
    ASSERT_TRUE(app.waitForHeld(1));
    EXPECT_TRUE(change.hubShown());

    ASSERT_TRUE(change.takeAway(row.how));
    EXPECT_TRUE(change.screenStays()) << "taken away with its change out";
    EXPECT_EQ(change.told(), std::vector<std::string>());
    app.shop().releaseHeld();
    if (!change.screenStays())
    {
        // Gone: its answer, read alone, must be told all the same.
        ASSERT_TRUE(app.runUntil([&] { return app.requestsIdle() && app.shop().heldCount() == 0; }, 120));
        app.settle(10);
        EXPECT_NE(change.told(), std::vector<std::string>()) << "the answer of a change whose screen went";
        return;
    }
    if (app.topScreen() != change.screen())
    {
        // Replaced: pushed over instead. The answer waits for the screen.
        ASSERT_TRUE(app.runUntil([&] { return app.requestsIdle() && app.shop().heldCount() == 0; }, 120));
        app.settle(10);
        EXPECT_EQ(change.told(), std::vector<std::string>()) << "told while another screen covers it";
        app.navigation()->popViewControllerAnimated(false);
        EXPECT_TRUE(app.runUntil([&] { return app.topScreen() == change.screen(); }, 60));
    }
    EXPECT_TRUE(change.waitForTakenTold());
    ASSERT_TRUE(app.runUntil([&] { return app.requestsIdle() && app.shop().heldCount() == 0; }, 120));
    app.settle(10);
    EXPECT_EQ(change.sent(), 1u);
    EXPECT_FALSE(change.noticeShown());
    EXPECT_EQ(failureToasts(), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Ways, ChangeKeepsItsScreen, ::testing::ValuesIn(leaveRows()),
                         [](const ::testing::TestParamInfo<LeaveRow>& info) {
                             return std::string(OnceChangeDriver::nameOf(info.param.change)) + "_" +
                                    info.param.how.name();
                         });

// ------------------------------------------------- the member who sent it

namespace {

// The member signed in changes between the tap and the answer: an expired
// login (another answer's "NOLOGIN") signs the member out, and the shopper
// leaves the login screen or another member signs in there; the shop's
// "y" comes while the login screen covers the change's screen, or once the
// shopper has left it (nobody signed in) and before a member signs in on a
// login screen opened later. An answer read while another member is signed
// in is told to nobody (no success, no notice), and the form of the member
// before leaves; one read while nobody is waits for the member who sent it:
// told once that member signs in again, the change never sent twice, or
// told to nobody when another member signs in first.
struct MemberRow
{
    OnceChangeDriver::Change change;
    MemberChange member;
};

void PrintTo(const MemberRow& row, std::ostream* out)
{
    *out << OnceChangeDriver::nameOf(row.change) << " " << nameOf(row.member);
}

std::vector<MemberRow> memberRows()
{
    return everyChangeWith<MemberRow>(std::vector<MemberChange>{MemberChange::SignOut, MemberChange::OtherMemberSignsIn,
                                                                MemberChange::SignOutThenSameSignsIn,
                                                                MemberChange::SignOutThenOtherSignsIn});
}

} // namespace

class ChangeToldToItsMember : public ::testing::TestWithParam<MemberRow>
{
protected:
    ScreenApp app;
};

TEST_P(ChangeToldToItsMember, NobodyElseIsToldOfIt)
{
    const MemberRow& row = GetParam();
    OnceChangeDriver change(app, row.change);
    ASSERT_TRUE(change.boot());
    change.answer(change.taken().hold());
    ASSERT_TRUE(change.open());
    ASSERT_TRUE(change.ask());
    ASSERT_TRUE(change.waitForSent(1));
    ASSERT_TRUE(app.waitForHeld(1));

    ASSERT_TRUE(change.changeMember(row.member, [&] {
        app.shop().releaseHeld();
        ASSERT_TRUE(app.runUntil([&] { return app.requestsIdle() && app.shop().heldCount() == 0; }, 120));
        app.settle(5);
    }));
    if (row.member == MemberChange::SignOutThenSameSignsIn)
    {
        EXPECT_TRUE(change.waitForTakenTold()) << "the member who sent it is told once signed in again";
        ASSERT_TRUE(app.runUntil([&] { return app.requestsIdle(); }, 120));
        app.settle(30);
        if (row.change != OnceChangeDriver::PointsCode && app.topScreen() == change.screen())
        {
            // Still the screen that asked it: asked again.
            ASSERT_TRUE(change.ask());
            app.settle(30);
            ASSERT_TRUE(app.runUntil([&] { return app.requestsIdle(); }, 120));
        }
        EXPECT_EQ(change.sent(), 1u);
        EXPECT_FALSE(change.noticeShown());
        return;
    }
    ASSERT_TRUE(app.runUntil([&] { return app.requestsIdle(); }, 120));
    app.settle(30);
    EXPECT_EQ(change.told(), std::vector<std::string>());
    EXPECT_EQ(change.sent(), 1u);
    const bool otherMember =
        row.member == MemberChange::OtherMemberSignsIn || row.member == MemberChange::SignOutThenOtherSignsIn;
    if (row.change == OnceChangeDriver::Order && otherMember)
    {
        // The lines and the address of the member before.
        EXPECT_FALSE(change.screenStays());
    }
    else
    {
        ASSERT_TRUE(change.screenStays());
        EXPECT_FALSE(change.hubShown());
    }
}

INSTANTIATE_TEST_SUITE_P(Members, ChangeToldToItsMember, ::testing::ValuesIn(memberRows()),
                         [](const ::testing::TestParamInfo<MemberRow>& info) {
                             return std::string(OnceChangeDriver::nameOf(info.param.change)) + "_" +
                                    nameOf(info.param.member);
                         });

// ------------------------------------------------- no screen waiting

// The change's screen goes before its answer comes, the app's own way that
// asks nobody (no shopper's way can: the table above): the answer is read
// all the same, by its envelope, and told on the screen shown. Made, the
// shopper is told what was made and where it shows; refused, why; an
// expired login signs the member out the shell's way; an answer that does
// not read shows the notice, whose one button leads nowhere. Made or
// refused, the change may be asked again (a screen of it opened anew
// sends); not known, that screen shows the notice, unless the shopper has
// seen the records where it shows since: the evaluation's and the
// address's screens open over the list of them, which loads them again
// once the answer is read.
namespace {

enum class Answer
{
    Taken,
    Refused,
    ExpiredLogin,
    Unreadable,
};

const char* nameOf(Answer answer)
{
    switch (answer)
    {
    case Answer::Taken:
        return "Taken";
    case Answer::Refused:
        return "Refused";
    case Answer::ExpiredLogin:
        return "ExpiredLogin";
    case Answer::Unreadable:
        return "Unreadable";
    }
    return "?";
}

struct GoneRow
{
    OnceChangeDriver::Change change;
    Answer answer;
    // The picture of what the shopper is told, if any.
    const char* screenshot = nullptr;
};

void PrintTo(const GoneRow& row, std::ostream* out)
{
    *out << OnceChangeDriver::nameOf(row.change) << " " << nameOf(row.answer);
}

std::vector<GoneRow> goneRows()
{
    std::vector<GoneRow> rows;
    for (OnceChangeDriver::Change change :
         {OnceChangeDriver::Order, OnceChangeDriver::Evaluation, OnceChangeDriver::NewAddress})
    {
        for (Answer answer : {Answer::Taken, Answer::Refused, Answer::ExpiredLogin, Answer::Unreadable})
        {
            GoneRow row{change, answer};
            if (change == OnceChangeDriver::Order && answer == Answer::Taken)
            {
                row.screenshot = "order_taken_told_alone";
            }
            if (change == OnceChangeDriver::Order && answer == Answer::Unreadable)
            {
                row.screenshot = "order_unknown_told_alone";
            }
            rows.push_back(row);
        }
    }
    return rows;
}

} // namespace

class ChangeReadWithNoScreen : public ::testing::TestWithParam<GoneRow>
{
protected:
    ScreenApp app;
};

TEST_P(ChangeReadWithNoScreen, TheAnswerIsToldOnTheScreenShown)
{
    const GoneRow& row = GetParam();
    OnceChangeDriver change(app, row.change);
    ASSERT_TRUE(change.boot());
    const char* const refusedText = "暂时无法处理";
    TestServer::Reply reply = change.taken();
    switch (row.answer)
    {
    case Answer::Taken:
        break;
    case Answer::Refused:
        reply = change.refused(refusedText);
        break;
    case Answer::ExpiredLogin:
        reply = TestServer::Reply::json(ReplyBuildersCart::refusal("NOLOGIN", "请重新登录"));
        break;
    case Answer::Unreadable:
        reply = TestServer::Reply::invalidJson();
        break;
    }
    change.answer(reply.hold());
    if (row.screenshot != nullptr)
    {
        // The screen shown then: a blank one, the same in every picture.
        CAViewController* blank = new CAViewController();
        ASSERT_TRUE(app.push(blank));
        blank->release();
    }
    ASSERT_TRUE(change.open());
    ASSERT_TRUE(change.ask());
    ASSERT_TRUE(change.waitForSent(1));
    ASSERT_TRUE(app.waitForHeld(1));
    change.dropScreen();
    ASSERT_FALSE(change.screenStays());
    CAViewController* shown = app.topScreen();
    app.shop().releaseHeld();
    ASSERT_TRUE(app.runUntil([&] { return app.shop().heldCount() == 0 && app.requestsIdle(); }, 120));
    app.settle(10);

    switch (row.answer)
    {
    case Answer::Taken:
        EXPECT_TRUE(waitForToast(app, change.takenAloneText(), 30));
        break;
    case Answer::Refused:
        EXPECT_TRUE(waitForToast(app, refusedText, 30));
        break;
    case Answer::ExpiredLogin:
        ASSERT_TRUE(app.runUntil([&] { return app.topScreenAs<ZJLoginViewController>() != nullptr; }, 60));
        EXPECT_EQ(g_memberData.memberId, "");
        EXPECT_EQ(app.countScreens<ZJLoginViewController>(), 1);
        EXPECT_FALSE(change.noticeShown());
        return;
    case Answer::Unreadable:
    {
        EXPECT_EQ(toastsIn().size(), 0u);
        ASSERT_TRUE(change.noticeShown());
        CAAlertView* notice = findViewByClass<CAAlertView>(app.window());
        ASSERT_EQ(notice->getButtons().size(), 1u);
        EXPECT_EQ(notice->getButtons().at(0)->getTitleForState(CAControlStateNormal), "知道了");
        break;
    }
    }
    EXPECT_EQ(app.topScreen(), shown);
    if (row.screenshot != nullptr)
    {
        app.expectScreen(row.screenshot);
    }
    if (row.answer == Answer::Unreadable)
    {
        // It leads nowhere: it only closes.
        ASSERT_TRUE(change.followNotice());
        EXPECT_FALSE(change.noticeShown());
        EXPECT_EQ(app.topScreen(), shown);
    }
    ASSERT_TRUE(waitForNoToast(app));

    // A screen of the same change opened anew, and asked.
    change.answer(change.taken());
    ASSERT_TRUE(change.open());
    ASSERT_TRUE(change.ask());
    app.settle(20);
    ASSERT_TRUE(app.runUntil([&] { return app.requestsIdle(); }, 120));
    const bool blind = row.answer == Answer::Unreadable && row.change == OnceChangeDriver::Order;
    EXPECT_EQ(change.sent(), blind ? 1u : 2u);
    EXPECT_EQ(change.noticeShown(), blind);
}

INSTANTIATE_TEST_SUITE_P(Answers, ChangeReadWithNoScreen, ::testing::ValuesIn(goneRows()),
                         [](const ::testing::TestParamInfo<GoneRow>& info) {
                             return std::string(OnceChangeDriver::nameOf(info.param.change)) + "_" +
                                    nameOf(info.param.answer);
                         });

// ------------------------------------------------- not known, then its records

// A change whose answer did not read is not sent again blindly: the notice
// shows, and its one button leads to the records where the change shows
// (the orders on the mine tab, the order list, the points, the address
// list). Once a load of them, sent after the answer was read, has been read
// and shown, the change asked anew from a screen of it is no longer blind
// and goes; while those loads fail, it is: the notice again, nothing sent.
namespace {

struct RecordsRow
{
    OnceChangeDriver::Change change;
    bool recordsRead;
};

void PrintTo(const RecordsRow& row, std::ostream* out)
{
    *out << OnceChangeDriver::nameOf(row.change) << (row.recordsRead ? " read" : " not read");
}

std::vector<RecordsRow> recordsRows()
{
    return everyChangeWith<RecordsRow>(std::vector<bool>{true, false});
}

} // namespace

class UnknownChangeAndItsRecords : public ::testing::TestWithParam<RecordsRow>
{
protected:
    ScreenApp app;
};

TEST_P(UnknownChangeAndItsRecords, ItGoesAgainOnceTheShopperHasSeenThem)
{
    const RecordsRow& row = GetParam();
    OnceChangeDriver change(app, row.change);
    ASSERT_TRUE(change.boot());
    change.answer(TestServer::Reply::invalidJson());
    ASSERT_TRUE(change.open());
    ASSERT_TRUE(change.ask());
    ASSERT_TRUE(change.waitForSent(1));
    ASSERT_TRUE(app.runUntil([&] { return change.noticeShown(); }, 120));
    ASSERT_TRUE(app.runUntil([&] { return app.requestsIdle(); }, 120));

    const std::vector<ZJRequestType> loads = change.recordLoads();
    if (!row.recordsRead)
    {
        for (ZJRequestType load : loads)
        {
            app.shop().on(load, TestServer::Reply::invalidJson());
        }
    }
    const std::size_t asked = app.requestsOf(loads.front()).size();
    ASSERT_TRUE(change.followNotice());
    ASSERT_TRUE(app.runUntil([&] { return app.requestsIdle(); }, 120));
    app.settle(30);
    EXPECT_GT(app.requestsOf(loads.front()).size(), asked) << "the notice led to the records";
    ASSERT_TRUE(waitForNoToast(app));

    // Back to the start; the change asked anew from a screen of it.
    app.navigation()->popToRootViewControllerAnimated(false);
    app.settle(10);
    change.answer(change.taken());
    ASSERT_TRUE(change.open());
    ASSERT_TRUE(change.ask());
    app.settle(20);
    ASSERT_TRUE(app.runUntil([&] { return app.requestsIdle(); }, 120));
    if (row.recordsRead)
    {
        EXPECT_TRUE(change.waitForTakenTold());
        EXPECT_EQ(change.sent(), 2u);
        EXPECT_FALSE(change.noticeShown());
    }
    else
    {
        EXPECT_TRUE(app.runUntil([&] { return change.noticeShown(); }, 60));
        EXPECT_EQ(change.sent(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Records, UnknownChangeAndItsRecords, ::testing::ValuesIn(recordsRows()),
                         [](const ::testing::TestParamInfo<RecordsRow>& info) {
                             return std::string(OnceChangeDriver::nameOf(info.param.change)) +
                                    (info.param.recordsRead ? "_Read" : "_NotRead");
                         });

// ------------------------------------------------- the form's order

class FormOrderOnce : public ::testing::Test
{
protected:
    FormOrderOnce() : change(app, OnceChangeDriver::Order) {}

    ZJFillOrderViewController* form() { return dynamic_cast<ZJFillOrderViewController*>(change.screen()); }

    ScreenApp app;
    OnceChangeDriver change;
};

// The list the form's address row opened deleted the other address (the
// shop answered "y"); back on the form "提交订单" is tapped at once and waits
// for the form's load of the addresses, and the order goes from that
// load's answer. The hub stays up from the tap to the order's answer, so the
// address row opens nothing over the form; the shop's "y" is read and the
// success screen shows: never "未能确认订单是否提交成功…" for a made order.
TEST_F(FormOrderOnce, AnOrderThatWaitedForTheAddressesIsOnItsWayUntilItsAnswer)
{
    ASSERT_TRUE(change.boot());
    change.answer(change.taken().hold());
    ASSERT_TRUE(change.open());
    ASSERT_TRUE(change.changeAddressesBehindTheForm());
    const std::size_t loads = app.requestsOf(ZJRequestGetPostAddress).size();
    tap(app, form()->getSubmitButton());
    ASSERT_TRUE(app.waitForHeld(1));
    EXPECT_GT(app.requestsOf(ZJRequestGetPostAddress).size(), loads) << "the order waited for the addresses";
    ASSERT_EQ(change.sent(), 1u);
    app.settle(10);
    ASSERT_TRUE(form()->getHub()->isVisible());
    // The spinner turned from the same point whatever frames the answers
    // took: the picture is the same on a busy machine.
    form()->getHub()->show();
    app.tick(2);
    app.expectScreen("fill_order_order_on_its_way");

    // The shopper taps the address row; whatever shows, the shop's "y"
    // comes meanwhile, and the shopper comes back to the form.
    tap(app, form()->getAddressButton());
    app.settle(30);
    const bool listOpened = app.topScreenAs<ZJAddressManagerViewController>() != nullptr;
    app.shop().releaseHeld();
    ASSERT_TRUE(app.runUntil([&] { return app.shop().heldCount() == 0 && app.requestsIdle(); }, 120));
    app.settle(10);
    if (listOpened)
    {
        app.navigation()->popViewControllerAnimated(false);
        app.settle(30);
    }
    EXPECT_FALSE(listOpened) << "the address row opened the list over an order on its way";
    EXPECT_TRUE(app.runUntil([&] { return app.topScreenAs<ZJSubmitOrderSuccessViewController>() != nullptr; }, 60));
    EXPECT_FALSE(change.noticeShown());
    EXPECT_EQ(change.sent(), 1u);
}

// A second tap on "提交订单" while the first one's order waits for the
// addresses (the list's delete still out when the form shows again) tells
// nothing and sends nothing: the hub is up from the first tap, and the
// form's own submit, reached all the same, leaves the waiting order be. The
// one order goes once the addresses are read, and its success answers both
// taps.
TEST_F(FormOrderOnce, ASecondTapWhileTheOrderWaitsForTheAddressesTellsNothing)
{
    ASSERT_TRUE(change.boot());
    change.answer(change.taken());
    ASSERT_TRUE(change.open());
    ASSERT_TRUE(change.changeAddressesBehindTheForm(true));
    tap(app, form()->getSubmitButton());
    app.tick(3);
    EXPECT_TRUE(form()->getHub()->isVisible()) << "the hub from the tap";
    tap(app, form()->getSubmitButton());
    form()->onButtonClicked(form()->getSubmitButton(), DPoint());
    app.settle(10);
    EXPECT_EQ(failureToasts(), std::vector<std::string>());
    EXPECT_EQ(change.sent(), 0u);

    change.addresses().takeHeldCommand();
    EXPECT_TRUE(change.waitForTakenTold());
    ASSERT_TRUE(app.runUntil([&] { return app.requestsIdle() && app.shop().heldCount() == 0; }, 120));
    EXPECT_EQ(change.sent(), 1u);
    EXPECT_EQ(failureToasts(), std::vector<std::string>());
}

// The order's answer is "NOLOGIN": the login screen goes over the form, and
// another member signs in there. The form, holding the address and the
// lines of the member before, leaves as it shows again; nothing of them is
// ever ordered under the member of now.
TEST_F(FormOrderOnce, AfterAnotherMemberSignsInTheFormOrdersNothingOfTheMemberBefore)
{
    ASSERT_TRUE(change.boot());
    change.answer(TestServer::Reply::json(ReplyBuildersCart::refusal("NOLOGIN", "请重新登录")));
    ASSERT_TRUE(change.open());
    tap(app, form()->getSubmitButton());
    ASSERT_TRUE(app.runUntil([&] { return app.topScreenAs<ZJLoginViewController>() != nullptr; }, 120));
    app.settle(30);
    ASSERT_TRUE(change.signIn(OnceChangeDriver::kOtherMemberId));

    // The shopper's next "提交订单", should the form still show.
    change.answer(change.taken());
    if (ZJFillOrderViewController* shown = app.topScreenAs<ZJFillOrderViewController>())
    {
        tap(app, shown->getSubmitButton());
        app.settle(30);
        ASSERT_TRUE(app.runUntil([&] { return app.requestsIdle(); }, 120));
    }
    EXPECT_EQ(app.countScreens<ZJFillOrderViewController>(), 0);
    ASSERT_EQ(change.sent(), 1u);
    EXPECT_EQ(app.requestsOf(ZJRequestAddOrder)[0].request.field("memberId"), OnceChangeDriver::kMemberId);
}

// The order's "y" is read while nobody is signed in: another answer's
// "NOLOGIN" signed the member out, and the shopper left the login screen
// for the form. Nothing is told, the hub goes, and "提交订单" tapped again
// sends nothing ("你未登录!!!"); the form may be left. Signed in again
// later, on a login screen opened from elsewhere, the member is told the
// order was made, on the screen shown, and the shop has the one order.
TEST_F(FormOrderOnce, AnOrderReadWhileNobodyIsSignedInIsToldToItsMemberOnceBack)
{
    ASSERT_TRUE(change.boot());
    change.answer(change.taken().hold());
    // The screen shown once the form has gone: a blank one, the same in
    // every picture.
    CAViewController* blank = new CAViewController();
    ASSERT_TRUE(app.push(blank));
    blank->release();
    ASSERT_TRUE(change.open());
    ASSERT_TRUE(change.ask());
    ASSERT_TRUE(change.waitForSent(1));
    ASSERT_TRUE(app.waitForHeld(1));
    ASSERT_TRUE(change.changeMember(MemberChange::SignOut, nullptr));
    app.shop().releaseHeld();
    ASSERT_TRUE(app.runUntil([&] { return app.requestsIdle() && app.shop().heldCount() == 0; }, 120));
    app.settle(10);
    EXPECT_EQ(change.told(), std::vector<std::string>());
    EXPECT_FALSE(change.hubShown());

    ASSERT_TRUE(change.ask());
    EXPECT_TRUE(waitForToast(app, ZJScreenRequest::kNotSignedInText, 30));
    ASSERT_TRUE(waitForNoToast(app));
    // The back key: "是否放弃此订单?", answered "确定".
    app.pressBack();
    app.settle(15);
    ASSERT_TRUE(pressAlert(app, "确定"));
    ASSERT_TRUE(app.runUntil([&] { return !change.screenStays(); }, 60)) << "the form kept for nobody";
    CAViewController* shown = app.topScreen();

    ASSERT_TRUE(change.signInLater(OnceChangeDriver::kMemberId));
    EXPECT_TRUE(waitForToast(app, ZJFillOrderViewController::kOrderTakenText, 60));
    EXPECT_EQ(app.topScreen(), shown);
    app.expectScreen("order_told_to_its_member");
    ASSERT_TRUE(app.runUntil([&] { return app.requestsIdle(); }, 120));
    EXPECT_EQ(change.sent(), 1u);
    EXPECT_FALSE(change.noticeShown());
}

// ------------------------------------------------- two points codes

// A second code scanned while the first one's exchange is out goes beside
// it, and each is answered on its own: a change is held back only by one
// of the same name.
TEST(PointsCodesSideBySide, EachCodeIsExchangedAndAnswered)
{
    ScreenApp app;
    OnceChangeDriver change(app, OnceChangeDriver::PointsCode);
    ASSERT_TRUE(change.boot());
    app.shop().on(ZJRequestScanCreditExchange, [](const TestServer::Request& request) {
        return request.field("hideCode") == "FIRST"
                   ? TestServer::Reply::json(HomeReplies::refusal("y", "")).hold()
                   : TestServer::Reply::json(HomeReplies::refusal("n", "积分码无效"));
    });
    ASSERT_TRUE(change.open());
    change.setPointsCode("FIRST");
    ASSERT_TRUE(change.ask());
    ASSERT_TRUE(app.waitForHeld(1));
    change.setPointsCode("SECOND");
    ASSERT_TRUE(change.ask());
    ASSERT_TRUE(change.waitForSent(2));
    EXPECT_TRUE(waitForToast(app, "积分码无效", 120));
    ASSERT_TRUE(waitForNoToast(app));
    app.shop().releaseHeld();
    EXPECT_TRUE(change.waitForTakenTold());
    ASSERT_TRUE(app.runUntil([&] { return app.requestsIdle() && app.shop().heldCount() == 0; }, 120));
    const std::vector<LoggedRequest> sent = app.requestsOf(ZJRequestScanCreditExchange);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].request.field("hideCode"), "FIRST");
    EXPECT_EQ(sent[1].request.field("hideCode"), "SECOND");
    EXPECT_FALSE(change.noticeShown());
}

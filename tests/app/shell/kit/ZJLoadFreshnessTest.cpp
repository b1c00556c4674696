// The freshness of a kind of record, shared by the screens that load or
// change it: a load the shop may have read before a change of its kind,
// from the same screen or another, is never shown and is asked again once
// no change of the kind is out; a change of unknown outcome (its reply
// unread, or taken by no screen) leaves a load due; a change asked while a
// load is due waits for it and is made once it is read, or given up; and
// replies are told apart by the very send they answer.
//
// The request manager is modelled: what is out, each send numbered as the
// screen kit's sender numbers it, and each reply delivered to a screen that
// is shown (its callback, then the manager's word to the kit that the reply
// was handled) or withheld from one that is not (the word alone).

#include <cctype>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/drawing/CAView.h"
#include "CAKit/widgets/CAViewController.h"
#include "app/shell/kit/ZJLoadFreshness.h"
#include "app/shell/kit/ZJRecordFreshness.h"

using namespace CAKit;

namespace {

class Screen;

// The requests out, as the request manager holds them.
class Net
{
public:
    struct Out
    {
        CommonHttpRequestInfo request;
        Screen* screen;
        bool load;
    };

    CommonHttpRequestInfo send(Screen* screen, const std::string& name, bool load)
    {
        CommonHttpRequestInfo request;
        request.type = CAHttpRequest::HttpRequestPost;
        request.url = load ? "/load.do" : "/change.do";
        request.params["memberId"] = "M1";
        // Two loads of a screen ask the same; changes differ by name.
        if (!load)
        {
            request.params["change"] = name;
        }
        request.sequence = ++m_last;
        m_out[name] = Out{request, screen, load};
        return request;
    }

    bool take(const std::string& name, Out* out)
    {
        std::map<std::string, Out>::iterator it = m_out.find(name);
        if (it == m_out.end())
        {
            return false;
        }
        *out = it->second;
        m_out.erase(it);
        return true;
    }

private:
    unsigned long m_last = 0;
    std::map<std::string, Out> m_out;
};

// The freshness as the modelled request manager counts it: what the kit's
// senders count when the request manager takes a request, and a reading by
// hand.
class ModelFreshness : public ZJLoadFreshness
{
public:
    using ZJLoadFreshness::ZJLoadFreshness;
    using ZJLoadFreshness::changeSent;
    using ZJLoadFreshness::loadSent;
    using ZJLoadFreshness::takeLoadAnswer;
};

using Reading = ZJLoadFreshness::Reading;

// A screen that loads the kind ("A" loads are "LA1", "LA2", ...) and asks
// for changes through the gate.
class Screen : public CAViewController
{
public:
    Screen(Net& net, const std::string& name, ZJRecordKind kind)
        : freshness(kind, this, schedule_selector(Screen::load))
        , m_net(net)
        , m_sName(name)
    {
    }

    void load(float)
    {
        ++loadsSent;
        freshness.loadSent(m_net.send(this, "L" + m_sName + std::to_string(loadsSent), true));
    }

    void change(const std::string& name) { freshness.changeSent(m_net.send(this, name, false)); }

    // A change the shopper asks; true when it went at once.
    bool ask(const std::string& name)
    {
        if (!freshness.mayChange(nullptr, [this, name] { ask(name); }))
        {
            return false;
        }
        made.push_back(name);
        change(name);
        return true;
    }

    ModelFreshness freshness;
    int loadsSent = 0;
    // The changes asked that were made, in order.
    std::vector<std::string> made;

private:
    Net& m_net;
    std::string m_sName;
};

enum Op
{
    Load,      // the screen's load sent
    Change,    // a change sent by the screen
    Ask,       // a change asked through the gate: `expect` whether it goes now
    Read,      // the reply delivered and read: for a load, `expect` whether it shows
    Unread,    // the reply delivered and not read (a failed transfer, an
               // unreadable body: a change's outcome unknown, a load unread)
    More,      // a load's reply, a further page of records read before,
               // delivered and not read
    Forgotten, // a load's reply taken by hand and never settled
    Withheld,  // the reply withheld from the screen
    Hide,      // the screen covered (its replies withheld)
    Show,      // the screen shown again
    Leave,     // the screen goes from view
};

struct Step
{
    Op op;
    char screen;       // 'A' or 'B' (for replies: unused)
    const char* name;  // a request or a change's name
    bool expect;
};

Step load(char screen) { return Step{Load, screen, "", false}; }
Step change(char screen, const char* name) { return Step{Change, screen, name, false}; }
Step ask(char screen, const char* name, bool goesNow) { return Step{Ask, screen, name, goesNow}; }
Step read(const char* name, bool shown = true) { return Step{Read, ' ', name, shown}; }
Step unread(const char* name, bool shown = true) { return Step{Unread, ' ', name, shown}; }
Step withheld(const char* name) { return Step{Withheld, ' ', name, false}; }
Step unreadMore(const char* name) { return Step{More, ' ', name, true}; }
Step forgotten(const char* name) { return Step{Forgotten, ' ', name, false}; }
Step hide(char screen) { return Step{Hide, screen, "", false}; }
Step show(char screen) { return Step{Show, screen, "", false}; }
Step leave(char screen) { return Step{Leave, screen, "", false}; }

using State = ZJLoadFreshness::State;

struct Row
{
    const char* name;
    std::vector<Step> steps;
    // After the steps, screen A: its state, the loads it sent (the kit's
    // own included) and the changes asked that were made.
    State stateA;
    int loadsA;
    std::vector<std::string> madeA;
    // Screen B's kind (A's is Addresses).
    ZJRecordKind kindB = ZJRecordKind::Addresses;
    // A's kind goes one change at a time.
    bool oneAtATime = false;
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

class LoadFreshnessTest : public ::testing::TestWithParam<Row>
{
protected:
    void SetUp() override { ZJRecordFreshness::forgetChangesOut(); }
    void TearDown() override { ZJRecordFreshness::forgetChangesOut(); }
};

TEST_P(LoadFreshnessTest, ALoadReadBeforeAChangeIsNeverShown)
{
    const Row& row = GetParam();
    Net net;
    CAView* window = CAView::create();
    window->retain();
    Screen* a = new Screen(net, "A", row.oneAtATime ? ZJRecordKind::CartLines : ZJRecordKind::Addresses);
    Screen* b = new Screen(net, "B", row.kindB);
    a->addViewToSuperview(window);
    b->addViewToSuperview(window);
    const auto screen = [&](char name) { return name == 'A' ? a : b; };

    for (std::size_t i = 0; i < row.steps.size(); ++i)
    {
        const Step& step = row.steps[i];
        SCOPED_TRACE("step " + std::to_string(i) + " " + step.name);
        switch (step.op)
        {
        case Load:
            screen(step.screen)->load(0);
            break;
        case Change:
            screen(step.screen)->change(step.name);
            break;
        case Ask:
            EXPECT_EQ(screen(step.screen)->ask(step.name), step.expect);
            break;
        case Read:
        case Unread:
        case More:
        case Forgotten:
        case Withheld:
        {
            Net::Out out;
            ASSERT_TRUE(net.take(step.name, &out)) << "not out";
            ZJLoadFreshness& freshness = out.screen->freshness;
            if (step.op == Forgotten)
            {
                EXPECT_TRUE(out.screen->freshness.answersLoad(&out.request) &&
                            out.screen->freshness.takeLoadAnswer());
            }
            else if (step.op != Withheld && out.load)
            {
                bool shown = false;
                freshness.readLoad(&out.request, nullptr, [&] {
                    shown = true;
                    return step.op == Read ? Reading::Read : step.op == More ? Reading::MoreNotRead : Reading::NotRead;
                });
                EXPECT_EQ(shown, step.expect);
            }
            else if (step.op != Withheld)
            {
                EXPECT_TRUE(freshness.takeChangeAnswer(&out.request, step.op == Read));
            }
            // The manager's word once the reply was handled.
            ZJRecordFreshness::replyHandled(out.request, out.screen);
            break;
        }
        case Hide:
            screen(step.screen)->getView()->setVisible(false);
            break;
        case Show:
            screen(step.screen)->getView()->setVisible(true);
            break;
        case Leave:
            screen(step.screen)->freshness.screenLeft();
            break;
        }
    }
    EXPECT_EQ(static_cast<int>(a->freshness.state()), static_cast<int>(row.stateA));
    EXPECT_EQ(a->loadsSent, row.loadsA);
    EXPECT_EQ(a->made, row.madeA);

    a->removeViewFromSuperview();
    b->removeViewFromSuperview();
    a->release();
    b->release();
    window->release();
}

INSTANTIATE_TEST_SUITE_P(
    Orders, LoadFreshnessTest,
    ::testing::Values(
        // A change and a load of one screen, in flight together.
        Row{"a change sent while the load is out, answered first",
            {load('A'), change('A', "C"), read("C"), read("LA1", false), read("LA2")}, State::NothingOut, 2, {}},
        Row{"a change sent while the load is out, answered last",
            {load('A'), change('A', "C"), read("LA1", false), read("C"), read("LA2")}, State::NothingOut, 2, {}},
        Row{"a load sent while a change is out",
            {change('A', "C"), load('A'), read("C"), read("LA1", false), read("LA2")}, State::NothingOut, 2, {}},
        Row{"a load dropped while a second change is still out",
            {load('A'), change('A', "C1"), change('A', "C2"), read("C1"), read("LA1", false)}, State::LoadDue, 1, {}},
        Row{"a load answered before a change went", {load('A'), read("LA1"), change('A', "C"), read("C")},
            State::NothingOut, 1, {}},

        // The same from another screen.
        Row{"another screen's change sent while the load is out, answered first",
            {load('A'), change('B', "C"), read("C"), read("LA1", false), read("LA2")}, State::NothingOut, 2, {}},
        Row{"another screen's change sent while the load is out, answered last",
            {load('A'), change('B', "C"), read("LA1", false), read("C"), read("LA2")}, State::NothingOut, 2, {}},
        Row{"a load sent while another screen's change is out",
            {change('B', "C"), load('A'), read("LA1", false), read("C"), read("LA2")}, State::NothingOut, 2, {}},
        Row{"another screen's change whose reply no screen took",
            {load('A'), change('B', "C"), hide('B'), read("LA1", false), withheld("C"), read("LA2")},
            State::NothingOut, 2, {}},
        Row{"a change of another kind leaves the load alone", {load('A'), change('B', "C"), read("LA1")},
            State::NothingOut, 1, {}, ZJRecordKind::Follows},
        Row{"another screen's change answered leaves the records due",
            {load('A'), read("LA1"), change('B', "C"), read("C")}, State::LoadDue, 1, {}},

        // Outcomes not known.
        Row{"a change of unknown outcome has the load asked at once",
            {load('A'), read("LA1"), change('A', "C"), unread("C")}, State::LoadOut, 2, {}},
        // Out no more once withheld: another screen's load sent then shows.
        Row{"a change withheld from the hidden screen is of unknown outcome at once",
            {load('A'), read("LA1"), change('A', "C"), hide('A'), withheld("C"), load('B'), read("LB1")},
            State::LoadDue, 1, {}},
        Row{"only the withheld one of two changes is of unknown outcome",
            {load('A'), read("LA1"), change('A', "C1"), change('A', "C2"), hide('A'), withheld("C1"), show('A'),
             read("C2"), read("LA2")},
            State::NothingOut, 2, {}},
        Row{"a load withheld from the hidden screen is lost", {load('A'), hide('A'), withheld("LA1")}, State::LoadDue,
            1, {}},
        Row{"a load that could not be read leaves a load due, not asked again", {load('A'), unread("LA1")},
            State::LoadDue, 1, {}},
        Row{"a further page not read leaves the records read the shop's",
            {load('A'), read("LA1"), load('A'), unreadMore("LA2"), ask('A', "X", true)}, State::NothingOut, 2, {"X"}},
        Row{"a further page not read leaves records not read due",
            {load('A'), unread("LA1"), load('A'), unreadMore("LA2"), ask('A', "X", false)}, State::LoadOut, 3, {}},
        // The kit settles it at the end of its delivery: the change that
        // waited for it is given up, the next one asked loads again.
        Row{"an answer taken and never settled is settled as not read",
            {ask('A', "X", false), forgotten("LA1"), ask('A', "Y", false), read("LA2")}, State::NothingOut, 2, {"Y"}},

        // Which request a reply answers.
        Row{"a reply to a load sent before the last one is not the load's",
            {load('A'), load('A'), read("LA1", false), read("LA2")}, State::NothingOut, 2, {}},
        Row{"changes answered out of their order",
            {load('A'), read("LA1"), change('A', "C1"), change('A', "C2"), read("C2"), read("C1")}, State::NothingOut,
            1, {}},

        // The gate.
        Row{"a change asked while the records are the shop's goes now", {load('A'), read("LA1"), ask('A', "X", true)},
            State::NothingOut, 1, {"X"}},
        Row{"a change asked before anything was read waits for the load",
            {ask('A', "X", false), read("LA1")}, State::NothingOut, 1, {"X"}},
        Row{"a change asked while the load due is out is made once it is read",
            {load('A'), read("LA1"), change('A', "C"), unread("C"), ask('A', "X", false), read("LA2")},
            State::NothingOut, 2, {"X"}},
        Row{"a change asked while a load is due is given up when the load is not read",
            {load('A'), read("LA1"), change('A', "C"), unread("C"), ask('A', "X", false), unread("LA2")},
            State::LoadDue, 2, {}},
        Row{"a change asked while the load due waits for another screen's change",
            {load('A'), read("LA1"), change('B', "D"), change('A', "C"), unread("C"), ask('A', "X", false), read("D"),
             read("LA2")},
            State::NothingOut, 2, {"X"}},
        Row{"a change asked after another screen's change loads first",
            {load('A'), read("LA1"), change('B', "D"), read("D"), ask('A', "X", false), read("LA2")},
            State::NothingOut, 2, {"X"}},
        Row{"a change asked while a stale load is out waits for the load asked again",
            {load('A'), read("LA1"), change('A', "C"), unread("C"), load('A'), change('B', "D"), ask('A', "X", false),
             read("LA3", false), read("D"), read("LA4")},
            State::NothingOut, 4, {"X"}},
        Row{"a change waiting is given up when the screen goes",
            {ask('A', "X", false), leave('A'), read("LA1")}, State::NothingOut, 1, {}},
        Row{"a second change asked while one waits is refused",
            {ask('A', "X", false), ask('A', "Y", false), read("LA1")}, State::NothingOut, 1, {"X"}},
        Row{"a change asked while the last is out, where changes go one at a time, is refused",
            {load('A'), read("LA1"), ask('A', "X", true), ask('A', "Y", false), read("X"), ask('A', "Z", true)},
            State::NothingOut, 1, {"X", "Z"}, ZJRecordKind::Addresses, true},
        Row{"a change asked while another's is out goes where changes go together",
            {load('A'), read("LA1"), ask('A', "X", true), ask('A', "Y", true)}, State::NothingOut, 1, {"X", "Y"}}),
    [](const ::testing::TestParamInfo<Row>& info) {
        std::string name;
        for (const char* c = info.param.name; *c != '\0'; ++c)
        {
            name += (std::isalnum(static_cast<unsigned char>(*c)) != 0) ? *c : '_';
        }
        return name;
    });

// A screen that lets its records go (another member's) forgets its load and
// its changes out: their replies answer nothing, and a load is due; the
// other screens of the kind no longer wait for those changes.
TEST(LoadFreshness, ForgettingTheRecordsForgetsTheLoadAndTheChangesOut)
{
    ZJRecordFreshness::forgetChangesOut();
    Net net;
    CAView* window = CAView::create();
    window->retain();
    Screen* a = new Screen(net, "A", ZJRecordKind::CartLines);
    Screen* b = new Screen(net, "B", ZJRecordKind::CartLines);
    a->addViewToSuperview(window);
    b->addViewToSuperview(window);
    a->load(0);
    b->load(0);
    a->change("C");
    EXPECT_EQ(a->freshness.state(), State::LoadOutStale);
    EXPECT_TRUE(ZJRecordFreshness::isChangeOut(ZJRecordKind::CartLines));
    Net::Out loadOut;
    Net::Out changeOut;
    ASSERT_TRUE(net.take("LA1", &loadOut));
    ASSERT_TRUE(net.take("C", &changeOut));

    a->freshness.forgetAll();
    EXPECT_EQ(a->freshness.state(), State::LoadDue);
    EXPECT_FALSE(a->freshness.isChangeOut());
    EXPECT_FALSE(ZJRecordFreshness::isChangeOut(ZJRecordKind::CartLines));
    EXPECT_TRUE(a->freshness.loadRequest().url.empty());
    EXPECT_FALSE(a->freshness.answersLoad(&loadOut.request));
    EXPECT_FALSE(a->freshness.takeChangeAnswer(&changeOut.request, true));
    // B's load went while the change was out: still stale.
    EXPECT_EQ(b->freshness.state(), State::LoadOutStale);

    a->removeViewFromSuperview();
    b->removeViewFromSuperview();
    a->release();
    b->release();
    window->release();
}

// Outside a delivery a direct call answers the load and the oldest change,
// so a screen calling its reply handler itself is never dropped.
TEST(LoadFreshness, ADirectCallAnswersTheLoadAndTheOldestChange)
{
    ZJRecordFreshness::forgetChangesOut();
    Net net;
    Screen* a = new Screen(net, "A", ZJRecordKind::Orders);
    EXPECT_TRUE(a->freshness.answersLoad(nullptr));
    EXPECT_FALSE(a->freshness.takeChangeAnswer(nullptr, true));
    a->load(0);
    a->change("C1");
    a->change("C2");
    EXPECT_TRUE(a->freshness.answersLoad(nullptr));
    std::vector<CommonHttpRequestInfo> out = a->freshness.changesOut();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].params.at("change"), "C1");
    EXPECT_TRUE(a->freshness.takeChangeAnswer(nullptr, true));
    out = a->freshness.changesOut();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].params.at("change"), "C2");
    a->release();
    ZJRecordFreshness::forgetChangesOut();
}

} // namespace

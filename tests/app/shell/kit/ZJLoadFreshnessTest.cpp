// A screen's load against the changes it sends: a load the shop may have
// read before a change is never shown, a change of unknown outcome makes the
// screen load before the next one, and a load stays due until one is read.
// Replies are told apart by the request they answer, and what the request
// manager no longer has out when the screen appears again was withheld.

#include <cctype>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/shell/kit/ZJLoadFreshness.h"

namespace {

// One step of a screen's requests, in the order the screen sees them. A
// request is named: a name starting with "L" is a load, any other a change.
enum Op
{
    Send,      // the request was taken by the request manager
    Read,      // its reply is delivered, and read when it may be
    Unread,    // its reply is delivered and could not be read (a failed
               // transfer, an unreadable body): a change's outcome unknown
    Withheld,  // its reply was withheld from the hidden screen
    Appears,   // the screen shows again
};

struct Step
{
    Op op;
    const char* request;
    // A load's reply: it is the load's and may be shown; a change's reply:
    // it answers a change counted.
    bool taken;
};

Step send(const char* request) { return Step{Send, request, true}; }
Step read(const char* request, bool taken = true) { return Step{Read, request, taken}; }
Step unread(const char* request, bool taken = true) { return Step{Unread, request, taken}; }
Step withheld(const char* request) { return Step{Withheld, request, true}; }
const Step appears{Appears, "", true};

struct Row
{
    const char* name;
    std::vector<Step> steps;
    // After the steps.
    bool loadDue;
    bool mayLoadNow;
    bool loadOut;
    bool changeOut;
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

bool isLoad(const std::string& request) { return !request.empty() && request[0] == 'L'; }

// The request as the request manager holds it.
CommonHttpRequestInfo requestOf(const std::string& name)
{
    CommonHttpRequestInfo info;
    info.type = CAKit::CAHttpRequest::HttpRequestPost;
    info.url = isLoad(name) ? "/load.do" : "/change.do";
    info.params["memberId"] = "M1";
    info.params["request"] = name;
    return info;
}

class LoadFreshnessTest : public ::testing::TestWithParam<Row>
{
};

TEST_P(LoadFreshnessTest, ALoadReadBeforeAChangeIsNeverShown)
{
    const Row& row = GetParam();
    ZJLoadFreshness freshness;
    // What the request manager has out.
    std::set<std::string> out;
    for (std::size_t i = 0; i < row.steps.size(); ++i)
    {
        const Step& step = row.steps[i];
        SCOPED_TRACE("step " + std::to_string(i) + " " + step.request);
        const CommonHttpRequestInfo info = requestOf(step.request);
        switch (step.op)
        {
        case Send:
            out.insert(step.request);
            if (isLoad(step.request))
            {
                freshness.loadSent(info.url, info.params);
            }
            else
            {
                freshness.changeSent(info.url, info.params);
            }
            break;
        case Read:
        case Unread:
            out.erase(step.request);
            if (isLoad(step.request))
            {
                const bool taken = freshness.isLoadAnswer(&info) && freshness.loadAnswered();
                EXPECT_EQ(step.taken, taken);
                if (taken && step.op == Read)
                {
                    freshness.loadRead();
                }
            }
            else
            {
                EXPECT_EQ(step.taken, freshness.changeAnswered(&info, step.op == Read));
            }
            break;
        case Withheld:
            out.erase(step.request);
            break;
        case Appears:
            freshness.settle([&out](const std::string& url, const CommonHttpParams& params) {
                const CommonHttpParams::const_iterator name = params.find("request");
                return name != params.end() && out.count(name->second) != 0 && requestOf(name->second).url == url &&
                       requestOf(name->second).params == params;
            });
            break;
        }
    }
    EXPECT_EQ(row.loadDue, freshness.isLoadDue());
    EXPECT_EQ(row.mayLoadNow, freshness.mayLoadNow());
    EXPECT_EQ(row.loadOut, freshness.isLoadOut());
    EXPECT_EQ(row.changeOut, freshness.isChangeOut());
}

INSTANTIATE_TEST_SUITE_P(
    Orders, LoadFreshnessTest,
    ::testing::Values(
        Row{"a load alone", {send("L"), read("L")}, false, false, false, false},
        Row{"a load after a change was answered", {send("C"), read("C"), send("L"), read("L")}, false, false, false,
            false},
        Row{"a load answered before a change went", {send("L"), read("L"), send("C"), read("C")}, false, false, false,
            false},
        // The quantity dialog's "确定" while the tab's load is out.
        Row{"a change sent while the load is out, answered first",
            {send("L"), send("C"), read("C"), read("L", false)}, true, true, false, false},
        Row{"a change sent while the load is out, answered last",
            {send("L"), send("C"), read("L", false), read("C")}, true, true, false, false},
        // A pull while a delete is out: the shop may read the pull first.
        Row{"a load sent while a change is out", {send("C"), send("L"), read("C"), read("L", false)}, true, true, false,
            false},
        Row{"a load dropped while a second change is still out",
            {send("L"), send("C1"), send("C2"), read("C1"), read("L", false)}, true, false, false, true},
        Row{"the load asked again after the drop is shown",
            {send("L"), send("C"), read("C"), read("L", false), send("L"), read("L")}, false, false, false, false},
        Row{"a change of unknown outcome", {send("C"), unread("C")}, true, true, false, false},
        Row{"a load after a change of unknown outcome", {send("C"), unread("C"), send("L"), read("L")}, false, false,
            false, false},
        Row{"a change of unknown outcome while the load is out",
            {send("L"), send("C"), unread("C"), read("L", false)}, true, true, false, false},
        Row{"changes withheld from the hidden screen", {send("C1"), send("C2"), withheld("C1"), withheld("C2"), appears},
            true, true, false, false},
        Row{"a load withheld from the hidden screen", {send("L"), send("C"), withheld("L"), appears, read("C")}, false,
            false, false, false},
        Row{"a load withheld, then one sent when the screen shows again",
            {send("L"), send("C"), read("C"), withheld("L"), appears, send("L"), read("L")}, false, false, false, false},

        // Which request a reply answers.
        Row{"a reply to a load sent before the last one is not the load's",
            {send("L1"), send("L2"), read("L1", false)}, false, false, true, false},
        Row{"the load sent last is shown after an earlier one's reply",
            {send("L1"), send("L2"), read("L1", false), read("L2")}, false, false, false, false},
        Row{"a reply to a change not counted changes nothing", {send("C1"), unread("C9", false)}, false, false, false,
            true},
        Row{"changes answered out of their order", {send("C1"), send("C2"), read("C2"), appears}, false, false, false,
            true},
        Row{"a change answered twice counts once", {send("C1"), send("C2"), read("C1"), read("C1", false)}, false,
            false, false, true},

        // The screen appears again.
        Row{"a change still out when the screen appears stays out", {send("C"), appears, read("C")}, false, false,
            false, false},
        Row{"a load still out when the screen appears stays out", {send("L"), appears}, false, false, true, false},
        Row{"a load still out across an appearance is shown", {send("L"), appears, read("L")}, false, false, false,
            false},
        Row{"only the withheld one of two changes is of unknown outcome",
            {send("C1"), send("C2"), withheld("C1"), appears}, true, false, false, true},
        Row{"a load and a change withheld", {send("L"), send("C"), withheld("L"), withheld("C"), appears}, true, true,
            false, false},
        Row{"a withheld reply is not settled before the screen appears", {send("C"), withheld("C")}, false, false,
            false, true},

        // Until a load is read, one is due.
        Row{"a due load that could not be read leaves it due", {send("C"), unread("C"), send("L"), unread("L")}, true,
            true, false, false},
        Row{"a load that could not be read, none due", {send("L"), unread("L")}, false, false, false, false},
        Row{"a due load withheld stays due", {send("C"), unread("C"), send("L"), withheld("L"), appears}, true, true,
            false, false},
        Row{"a due load read after one that could not be",
            {send("C"), unread("C"), send("L"), unread("L"), send("L"), read("L")}, false, false, false, false}),
    [](const ::testing::TestParamInfo<Row>& info) {
        std::string name;
        for (const char* c = info.param.name; *c != '\0'; ++c)
        {
            name += (std::isalnum(static_cast<unsigned char>(*c)) != 0) ? *c : '_';
        }
        return name;
    });

TEST(LoadFreshness, ResetForgetsWhatWasOutAndDue)
{
    ZJLoadFreshness freshness;
    const CommonHttpRequestInfo load = requestOf("L");
    const CommonHttpRequestInfo change = requestOf("C");
    freshness.loadSent(load.url, load.params);
    freshness.changeSent(change.url, change.params);
    freshness.changeAnswered(&change, false);
    freshness.changeSent(change.url, change.params);
    freshness.reset();
    EXPECT_FALSE(freshness.isLoadDue());
    EXPECT_FALSE(freshness.isLoadOut());
    EXPECT_FALSE(freshness.isChangeOut());
    EXPECT_TRUE(freshness.loadUrl().empty());
    EXPECT_TRUE(freshness.loadParams().empty());
    // A reply to what went before is none of the screen's now.
    EXPECT_FALSE(freshness.isLoadAnswer(&load));
    EXPECT_FALSE(freshness.changeAnswered(&change, true));
}

TEST(LoadFreshness, TheLoadSentLastIsRememberedAfterItsReply)
{
    ZJLoadFreshness freshness;
    const CommonHttpRequestInfo first = requestOf("L1");
    const CommonHttpRequestInfo last = requestOf("L2");
    freshness.loadSent(first.url, first.params);
    freshness.loadSent(last.url, last.params);
    ASSERT_TRUE(freshness.isLoadAnswer(&last));
    ASSERT_TRUE(freshness.loadAnswered());
    freshness.loadRead();
    EXPECT_EQ(freshness.loadUrl(), last.url);
    EXPECT_EQ(freshness.loadParams(), last.params);
    EXPECT_TRUE(freshness.isLoadAnswer(&last));
    EXPECT_FALSE(freshness.isLoadAnswer(&first));
}

TEST(LoadFreshness, ADirectCallAnswersTheLoadAndTheOldestChange)
{
    ZJLoadFreshness freshness;
    const CommonHttpRequestInfo load = requestOf("L");
    const CommonHttpRequestInfo first = requestOf("C1");
    const CommonHttpRequestInfo second = requestOf("C2");
    // Outside a delivery nothing is answered: a direct call is never dropped.
    EXPECT_TRUE(freshness.isLoadAnswer(nullptr));
    EXPECT_FALSE(freshness.changeAnswered(nullptr, true));
    freshness.loadSent(load.url, load.params);
    freshness.changeSent(first.url, first.params);
    freshness.changeSent(second.url, second.params);
    EXPECT_TRUE(freshness.isLoadAnswer(nullptr));
    EXPECT_TRUE(freshness.changeAnswered(nullptr, true));
    // The second is the one left.
    EXPECT_FALSE(freshness.changeAnswered(&first, true));
    EXPECT_TRUE(freshness.changeAnswered(&second, true));
    EXPECT_FALSE(freshness.isChangeOut());
}

} // namespace

// A screen's load against the changes it sends: a load the shop may have
// read before a change is never shown, and a change of unknown outcome
// makes the screen load before the next one.

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/shell/kit/ZJLoadFreshness.h"

namespace {

// One step of a screen's requests, in the order the screen sees them.
enum Step
{
    LoadSent,
    LoadShown,    // the load's reply: expected to be shown
    LoadDropped,  // the load's reply: expected to be dropped
    LoadLost,
    ChangeSent,
    ChangeKnown,  // a change's reply that was read
    ChangeUnknown, // a change's reply that failed or could not be read
    ChangesLost
};

struct Row
{
    const char* name;
    std::vector<Step> steps;
    // After the steps.
    bool loadDue;
    bool mayLoadNow;
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

class LoadFreshnessTest : public ::testing::TestWithParam<Row>
{
};

TEST_P(LoadFreshnessTest, ALoadReadBeforeAChangeIsNeverShown)
{
    const Row& row = GetParam();
    ZJLoadFreshness freshness;
    for (std::size_t i = 0; i < row.steps.size(); ++i)
    {
        SCOPED_TRACE("step " + std::to_string(i));
        switch (row.steps[i])
        {
        case LoadSent: freshness.loadSent(); break;
        case LoadShown: EXPECT_TRUE(freshness.loadAnswered()); break;
        case LoadDropped: EXPECT_FALSE(freshness.loadAnswered()); break;
        case LoadLost: freshness.loadLost(); break;
        case ChangeSent: freshness.changeSent(); break;
        case ChangeKnown: freshness.changeAnswered(true); break;
        case ChangeUnknown: freshness.changeAnswered(false); break;
        case ChangesLost: freshness.changesLost(); break;
        }
    }
    EXPECT_EQ(row.loadDue, freshness.isLoadDue());
    EXPECT_EQ(row.mayLoadNow, freshness.mayLoadNow());
}

INSTANTIATE_TEST_SUITE_P(
    Orders, LoadFreshnessTest,
    ::testing::Values(
        Row{"a load alone", {LoadSent, LoadShown}, false, false},
        Row{"a load after a change was answered", {ChangeSent, ChangeKnown, LoadSent, LoadShown}, false, false},
        Row{"a load answered before a change went", {LoadSent, LoadShown, ChangeSent, ChangeKnown}, false, false},
        // The quantity dialog's "确定" while the tab's load is out.
        Row{"a change sent while the load is out, answered first",
            {LoadSent, ChangeSent, ChangeKnown, LoadDropped}, true, true},
        Row{"a change sent while the load is out, answered last",
            {LoadSent, ChangeSent, LoadDropped, ChangeKnown}, true, true},
        // A pull while a delete is out: the shop may read the pull first.
        Row{"a load sent while a change is out", {ChangeSent, LoadSent, ChangeKnown, LoadDropped}, true, true},
        Row{"a load dropped while a second change is still out",
            {LoadSent, ChangeSent, ChangeSent, ChangeKnown, LoadDropped}, true, false},
        Row{"the load asked again after the drop is shown",
            {LoadSent, ChangeSent, ChangeKnown, LoadDropped, LoadSent, LoadShown}, false, false},
        Row{"a change of unknown outcome", {ChangeSent, ChangeUnknown}, true, true},
        Row{"a load after a change of unknown outcome", {ChangeSent, ChangeUnknown, LoadSent, LoadShown}, false, false},
        Row{"a change of unknown outcome while the load is out",
            {LoadSent, ChangeSent, ChangeUnknown, LoadDropped}, true, true},
        Row{"changes withheld from the hidden screen", {ChangeSent, ChangesLost}, true, true},
        Row{"a load withheld from the hidden screen", {LoadSent, ChangeSent, LoadLost, ChangeKnown}, false, false},
        Row{"a load withheld, then one sent when the screen shows again",
            {LoadSent, ChangeSent, ChangeKnown, LoadLost, LoadSent, LoadShown}, false, false}),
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
    freshness.loadSent();
    freshness.changeSent();
    freshness.changeAnswered(false);
    freshness.reset();
    EXPECT_FALSE(freshness.isLoadDue());
    EXPECT_FALSE(freshness.isLoadOut());
    EXPECT_FALSE(freshness.isChangeOut());
    freshness.loadSent();
    EXPECT_TRUE(freshness.loadAnswered());
}

} // namespace

// The kit's one way of skipping for a missing tool: a skip on a developer's
// machine, a failure when ZJ_REQUIRE_ALL asks for every tool (as CI does).

#include "tests/support/TestKit.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// What a test that finds its tool missing does.
void testWithoutItsTool()
{
    ZJ_SKIP_MISSING_TOOL("no frobnicator (" << 42 << ")");
    ADD_FAILURE() << "went on past the missing tool";
}

TEST(MissingTool, SkipsOrFailsAsZjRequireAllSays)
{
    const char* saved = std::getenv("ZJ_REQUIRE_ALL");
    const std::string savedValue = saved != nullptr ? saved : "";

    struct Case {
        const char* value;  // null: unset
        bool fails;
    };
    const Case cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"1", true}, {"yes", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value != nullptr ? std::string("\"") + c.value + "\"" : std::string("unset"));
        if (c.value != nullptr) {
            ::setenv("ZJ_REQUIRE_ALL", c.value, 1);
        } else {
            ::unsetenv("ZJ_REQUIRE_ALL");
        }
        EXPECT_EQ(CAKit::TestKit::requireAllTools(), c.fails);

        ::testing::TestPartResultArray results;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
            testWithoutItsTool();
        }
        ASSERT_EQ(results.size(), 1);
        const ::testing::TestPartResult& result = results.GetTestPartResult(0);
        EXPECT_EQ(result.type(), c.fails ? ::testing::TestPartResult::kFatalFailure
                                         : ::testing::TestPartResult::kSkip);
        EXPECT_NE(std::string(result.message()).find("no frobnicator (42)"), std::string::npos)
            << result.message();
    }

    if (saved != nullptr) {
        ::setenv("ZJ_REQUIRE_ALL", savedValue.c_str(), 1);
    } else {
        ::unsetenv("ZJ_REQUIRE_ALL");
    }
}

} // namespace

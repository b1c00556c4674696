/*
 * Checks the log writers by capturing what they write. capture runs one call against a temporary
 * file and then reads the whole file back, so a test can compare the exact text. The tests check
 * the "CAKit: " prefix with a trailing newline, the cut of long messages, and writing to standard
 * output.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "CAKit/basics/CALog.h"

using namespace CAKit;

namespace {

// Captures what one call writes to a stream.
template <typename Fn>
std::string capture(Fn write)
{
    std::FILE* file = std::tmpfile();
    EXPECT_NE(file, nullptr);
    // When no temporary file can be made, the expectation above records the failure and an empty
    // string is returned.
    if (file == nullptr) {
        return std::string();
    }
    write(file);
    std::fflush(file);
    // Rewinding is needed because reading begins where the last write ended.
    std::rewind(file);
    std::string text;
    char chunk[4096];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), file)) > 0) {
        text.append(chunk, n);
    }
    std::fclose(file);
    return text;
}

} // namespace

TEST(Log, FormatsOneLineWithPrefix)
{
    EXPECT_EQ(capture([](std::FILE* f) { logMessageTo(f, "mode %d of %s", 3, "picker"); }),
              "CAKit: mode 3 of picker\n");
    EXPECT_EQ(capture([](std::FILE* f) { logMessageTo(f, "%s", ""); }), "CAKit: \n");
}

TEST(Log, LongMessagesAreCut)
{
    struct Case {
        std::size_t length;
        std::size_t kept;
    };
    // The message body is kept to at most 16383 characters. Lengths up to that limit pass
    // unchanged, and anything longer is cut to it.
    const Case cases[] = {
        {16382, 16382},
        {16383, 16383},
        {16384, 16383},
        {20000, 16383},
    };
    for (const Case& c : cases) {
        const std::string message(c.length, 'x');
        const std::string line = capture([&](std::FILE* f) { logMessageTo(f, "%s", message.c_str()); });
        EXPECT_EQ(line, "CAKit: " + std::string(c.kept, 'x') + "\n") << "length " << c.length;
    }
}

TEST(Log, PrintsToStandardOutput)
{
    // Flushing first keeps output that was already buffered out of the captured text.
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    logMessage("hello %s", "world");
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "CAKit: hello world\n");
}

/*
 * Pins down the number, clock, split and validator helpers with table-driven cases. floatToString
 * is held to printf-style rounding of the float's exact stored value. leadingInt and
 * splitToIntVector read numbers like atoi but clamp to the int range. The clock helpers are
 * bracketed by readings taken just before and just after each call.
 */
#include <cfloat>
#include <climits>
#include <cstdint>
#include <ctime>
#include <gtest/gtest.h>
#include <string>
#include <sys/time.h>
#include <vector>

#include "app/common/ZJUtils.h"

namespace
{

TEST(NumberText, FloatToStringRoundsAsPrintf)
{
    struct Case
    {
        int decimals;
        float value;
        const char* text;
    };
    // A tie rounds to even only when the float holds it exactly: 0.125 and 0.25 are exact, giving
    // 0.12 and 0.2. 1.005f is stored slightly low, so it gives 1.00, not 1.01.
    const Case cases[] = {
        {0, 2.5f, "2"},         // exact ties go to the even neighbour
        {0, 3.5f, "4"},
        {0, 0.5f, "0"},
        {0, -0.5f, "-0"},
        {1, 0.0f, "0.0"},
        {1, 0.25f, "0.2"},
        {1, 0.75f, "0.8"},
        {1, 12.0f, "12.0"},
        {2, 19.9f, "19.90"},
        {2, 0.125f, "0.12"},
        {2, 1.005f, "1.00"},    // the float lies just below the tie
        {2, -3.456f, "-3.46"},
        {3, 1.23456f, "1.23"},  // any other count gives two decimals
        {-1, 7.0f, "7.00"},
        {2, 1e10f, "10000000000.00"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(floatToString(c.decimals, c.value), c.text);
    }
    // Nothing is cut short, however long the number.
    EXPECT_EQ(floatToString(0, FLT_MAX), "340282346638528859811704183484516925440");
}

TEST(NumberText, IntToString)
{
    EXPECT_EQ(intToString(-5), "-5");
    EXPECT_EQ(intToString(0), "0");
    EXPECT_EQ(intToString(INT_MIN), "-2147483648");
    EXPECT_EQ(intToString(INT_MAX), "2147483647");
}

TEST(NumberText, LeadingIntReadsAsAtoiWithinInt)
{
    EXPECT_EQ(leadingInt("  42abc"), 42);
    EXPECT_EQ(leadingInt("-7"), -7);
    EXPECT_EQ(leadingInt("+3.9"), 3);
    EXPECT_EQ(leadingInt("abc"), 0);
    EXPECT_EQ(leadingInt(""), 0);
    // Texts past the int range clamp to INT_MAX or INT_MIN instead of wrapping.
    EXPECT_EQ(leadingInt("99999999999999999999"), INT_MAX);
    EXPECT_EQ(leadingInt("-99999999999999999999"), INT_MIN);
}

TEST(NumberText, ScaleHeightToWidth)
{
    // The result is height times the new width over the old width: 290 × 320 / 640 = 145, and 190
    // × 760 / 380 = 380.
    EXPECT_FLOAT_EQ(scaleHeightToWidth(640, 290, 320), 145.0f);
    EXPECT_FLOAT_EQ(scaleHeightToWidth(380, 190, 760), 380.0f);
    EXPECT_FLOAT_EQ(scaleHeightToWidth(640, 55, 640), 55.0f);
}

// Builds epoch milliseconds the same way the helper is expected to: seconds times 1000 plus
// microseconds divided by 1000. This gives two readings that can bracket the helper's value.
int64_t nowMillis()
{
    struct timeval now;
    gettimeofday(&now, nullptr);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_usec / 1000;
}

TEST(NumberText, CurrentTimeMillisIsTheWallClock)
{
    const int64_t before = nowMillis();
    const std::string text = getCurrentTimeMillis();
    const int64_t after = nowMillis();
    // The text must be exactly 13 characters, all digits, so a sign, padding or fraction would
    // fail.
    ASSERT_EQ(text.size(), 13u);
    ASSERT_EQ(text.find_first_not_of("0123456789"), std::string::npos);
    const int64_t value = std::stoll(text);
    EXPECT_GE(value, before);
    EXPECT_LE(value, after);
}

// Formats the day as YYYY-MM-DD in local time, the 10-character form the check below expects.
std::string localDate(time_t when)
{
    struct tm local;
    localtime_r(&when, &local);
    char buffer[32];
    strftime(buffer, sizeof(buffer), "%Y-%m-%d", &local);
    return buffer;
}

TEST(NumberText, CurrentDateIsTodayInLocalTime)
{
    const time_t before = time(nullptr);
    const std::string text = getCurrentDate();
    const time_t after = time(nullptr);
    // Comparing with the dates both before and after the call keeps the test passing when midnight
    // falls between the two readings.
    EXPECT_TRUE(text == localDate(before) || text == localDate(after)) << text;
    EXPECT_EQ(text.size(), 10u);
}

TEST(Split, PiecesBecomeNumbers)
{
    struct Case
    {
        std::string text;
        std::string separator;
        std::vector<int> numbers;
    };
    // Empty text gives no numbers, and a trailing separator adds no piece. Each empty piece before
    // a separator still gives 0, so "," is {0} and "1,,2" is {1,0,2}. Pieces are read like
    // leadingInt, so "a" is 0 and "5x" is 5. An empty separator returns only the leading number of
    // the whole text.
    const std::vector<Case> cases = {
        {"1,2,3", ",", {1, 2, 3}},
        {"1,2,", ",", {1, 2}},
        {"", ",", {}},
        {",", ",", {0}},
        {",,", ",", {0, 0}},
        {"1,,2", ",", {1, 0, 2}},
        {"12", ",", {12}},
        {"a,3", ",", {0, 3}},
        {" 7,8", ",", {7, 8}},
        {"-3,+4,5x", ",", {-3, 4, 5}},
        {"99999999999,-99999999999", ",", {INT_MAX, INT_MIN}},
        // A longer separator is one unit, and the split always ends.
        {"1::2::3", "::", {1, 2, 3}},
        {"1::2::", "::", {1, 2}},
        {"1:2", "::", {1}},
        {"4:", "::", {4}},
        {"::", "::", {0}},
        {"1, 2, 3", ", ", {1, 2, 3}},
        {"5,6", "", {5}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("'" + c.text + "' by '" + c.separator + "'");
        EXPECT_EQ(splitToIntVector(c.text, c.separator), c.numbers);
    }
}

struct CheckCase
{
    std::string text;
    bool accepted;
};

// Takes each validator as a plain function with a by-value string. The trace adds the byte count
// because texts that differ only after a NUL print the same.
void expectChecks(bool (*check)(std::string), const std::vector<CheckCase>& cases)
{
    for (const CheckCase& c : cases)
    {
        SCOPED_TRACE("'" + c.text + "' (" + std::to_string(c.text.size()) + " bytes)");
        EXPECT_EQ(check(c.text), c.accepted);
    }
}

TEST(Validators, MobileNumber)
{
    // The prefixes 0, 86 and 17951 may come before the eleven digits. Starts 150, 145, 147 and 177
    // pass, while 154, 170 and 146 fail. Bytes after a NUL still count, so a copy with a NUL
    // tacked on is refused.
    expectChecks(isMobileNumber, {
        {"13812345678", true},
        {"8613812345678", true},
        {"1795113812345678", true},
        {"013812345678", true},
        {"14512345678", true},
        {"14712345678", true},
        {"17712345678", true},
        {"15012345678", true},
        {"18912345678", true},
        {"+8613812345678", false},
        {"15412345678", false},
        {"17012345678", false},
        {"14612345678", false},
        {"1381234567", false},
        {"138123456789", false},
        {"", false},
        {"1381234567a", false},
        {" 13812345678", false},
        {"13812345678\n", false},
        {std::string("13812345678\0", 12), false},
        {std::string("13812345678\0" "99", 14), false},
    });
}

TEST(Validators, Password)
{
    // Passes six to sixteen ASCII letters or digits only. Spaces, underscores, multibyte
    // characters and any bytes hidden after a NUL all fail.
    expectChecks(isValidPassword, {
        {"abc123", true},
        {"ABCdef", true},
        {"0123456789abcdef", true},
        {"abc12", false},
        {"0123456789abcdefg", false},
        {"abc 123", false},
        {"abc_123", false},
        {"\xE5\xAF\x86\xE7\xA0\x81\xE5\xAF\x86\xE7\xA0\x81", false},  // Chinese characters
        {"", false},
        {std::string("abc123\0!!", 9), false},
    });
}

TEST(Validators, DigitString)
{
    // An empty string passes. Only ASCII 0 to 9 count as digits, so a sign, a point, a full-width
    // digit or a NUL fails.
    expectChecks(isDigitString, {
        {"", true},
        {"0123", true},
        {"12a", false},
        {"-1", false},
        {"1.5", false},
        {"\xEF\xBC\x91", false},  // a full-width digit
        {std::string("12\0a", 4), false},
        {std::string("\0", 1), false},
    });
}

} // namespace

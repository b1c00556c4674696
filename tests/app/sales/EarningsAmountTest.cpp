// The rules of an amount of earnings typed to exchange or withdraw: texts
// compared by value however many digits they carry (read as atoi reads
// them, never overflowing), the value 0 in any spelling, and the refusal an
// amount gets against the earnings, first failed check first.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/support/ConvertUTFWrapper.h"
#include "app/sales/ZJEarningsAmount.h"

using namespace CAKit;

namespace {

// Each pair is checked in both orders, so compareAmounts must return exactly -1, 0 or 1 and must
// negate when its arguments swap. Text is read as atoi reads it, so spaces, a sign and trailing
// letters are allowed, and "abc" counts as 0.
TEST(EarningsAmountTest, AmountsCompareByValue)
{
    struct Case
    {
        const char* a;
        const char* b;
        int order;
    };
    // The last four rows leave the 64-bit or int range: 18446744073709551616 is one above the
    // 64-bit unsigned maximum, yet it still ranks above 2147483647.
    const std::vector<Case> cases = {
        {"5", "5", 0},
        {"5", "12", -1},
        {"12", "5", 1},
        {"007", "7", 0},
        {"", "0", 0},
        {"-0", "0", 0},
        {"+8", "8", 0},
        {"  42", "42", 0},
        {"-3", "2", -1},
        {"2", "-3", 1},
        {"-10", "-9", -1},
        {"-9", "-10", 1},
        {"12abc", "12", 0},
        {"abc", "0", 0},
        {"99999999999999999999", "99999999999999999998", 1},
        {"99999999999999999999", "100000000000000000000", -1},
        {"18446744073709551616", "2147483647", 1},
        {"-99999999999999999999", "-2147483648", -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << '"' << c.a << "\" against \"" << c.b << '"');
        EXPECT_EQ(ZJEarningsAmount::compareAmounts(c.a, c.b), c.order);
        EXPECT_EQ(ZJEarningsAmount::compareAmounts(c.b, c.a), -c.order);
    }
}

TEST(EarningsAmountTest, ZeroInAnySpelling)
{
    struct Case
    {
        const char* text;
        bool zero;
    };
    // "x" reads as 0 and so counts as zero, while a 23-character text of value 1 does not, so zero
    // is judged by value, not by length.
    const std::vector<Case> cases = {
        {"0", true},    {"00000", true}, {"", true},     {" -0", true},  {"+0", true},
        {"x", true},    {"1", false},    {"010", false}, {"-1", false},  {"00000000000000000000001", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << '"' << c.text << '"');
        EXPECT_EQ(ZJEarningsAmount::isZeroAmount(c.text), c.zero);
    }
}

TEST(EarningsAmountTest, TheFirstFailedCheckRefusesTheAmount)
{
    // The expected refusals are turned from wide literals into UTF-8 so they compare byte for byte
    // with the returned strings.
    const std::string illegal = unicode_to_utf8(L"含有非法字符!");
    const std::string empty = unicode_to_utf8(L"数量为空!");
    const std::string above = unicode_to_utf8(L"大于现有收益!");
    struct Case
    {
        const char* amount;
        int earnings;
        std::string refusal;
    };
    // Only plain digits pass the first check, so " 5", "-5" and "1.5" are refused as illegal here
    // although compareAmounts reads them; with earnings of 0 or below, even "1" is above them.
    const std::vector<Case> cases = {
        {"100", 350, ""},
        {"350", 350, ""},
        {"0350", 350, ""},
        {"351", 350, above},
        {"99999999999999999999", 350, above},
        {"1", 0, above},
        {"1", -5, above},
        {"0", 350, empty},
        {"000", 350, empty},
        {"", 350, empty},
        {"12a", 350, illegal},
        {"-5", 350, illegal},
        {" 5", 350, illegal},
        {"1.5", 350, illegal},
        // Not digits comes before zero and before the earnings.
        {"0x", 350, illegal},
        {"999x", 350, illegal},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << '"' << c.amount << "\" of " << c.earnings);
        // An empty refusal means the amount is accepted.
        EXPECT_EQ(ZJEarningsAmount::amountRefusal(c.amount, c.earnings), c.refusal);
    }
}

} // namespace

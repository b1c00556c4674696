// Money as the records carry it and the screens show it: the "¥" text with
// two decimals, and whole cents from a float (which is a little off the
// cent it means) or from a text.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "app/model/ZJMoney.h"

namespace
{

TEST(Money, TextHasTheSignAndTwoDecimals)
{
    EXPECT_EQ(ZJMoney::text(12.5f), "¥12.50");
    EXPECT_EQ(ZJMoney::text(0.0f), "¥0.00");
    EXPECT_EQ(ZJMoney::text(0.01f), "¥0.01");
    EXPECT_EQ(ZJMoney::text(1999.99f), "¥1999.99");
}

TEST(Money, CentsOfAnAmount)
{
    struct Case
    {
        double amount;
        long long cents;
    };
    const std::vector<Case> cases = {
        {0.0, 0},
        {0.01f, 1},
        {0.1f, 10},
        {12.5, 1250},
        {19.99f, 1999},
        {0.005, 1},
        {-0.005, -1},
        {-3.2f, -320},
        {1e15, 100000000000000000LL},
        {1e16, 0},
        {std::numeric_limits<double>::infinity(), 0},
        {std::nan(""), 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(ZJMoney::cents(c.amount), c.cents);
    }
}

TEST(Money, CentsOfAText)
{
    struct Case
    {
        const char* text;
        long long cents;
    };
    const std::vector<Case> cases = {
        {"12.50", 1250}, {"0.01", 1}, {"7", 700},   {" 3.5", 350}, {"8.99元", 899},
        {"", 0},         {"abc", 0},  {"-1.2", -120}, {"1e400", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ZJMoney::centsOfText(c.text), c.cents);
    }
}

} // namespace

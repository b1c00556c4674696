/*
 * Checks the single hex digit lookup, including the characters next to each digit range, and that
 * percent decoding turns a percent into a byte only when two hex digits follow, copying everything
 * else literally.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "CAKit/support/CAPercentCoding.h"

using CAKit::CAPercentCoding;

TEST(PercentCoding, HexDigitsAndTheirNeighbours)
{
    // The characters just outside each digit range are no digits.
    const std::vector<std::pair<char, int>> cases = {
        {'0', 0}, {'9', 9}, {'a', 10}, {'f', 15}, {'A', 10}, {'F', 15},
        {'/', -1}, {':', -1}, {'`', -1}, {'g', -1}, {'@', -1}, {'G', -1}, {'%', -1}, {'\0', -1},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(CAPercentCoding::hexValue(c.first), c.second) << static_cast<int>(c.first);
    }
}

TEST(PercentCoding, DecodesOnlyCompleteEscapes)
{
    // In "%%41" the first percent is followed by "%4", not two hex digits, so it is kept and
    // decoding resumes at the second percent.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a%20b", "a b"},
        {"%e4%B8%ad", "\xE4\xB8\xAD"},
        {"%41%", "A%"},
        {"%4", "%4"},
        {"%%41", "%A"},
        {"%g1%41", "%g1A"},
        {"%00x", std::string("\0x", 2)},
        {"", ""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(CAPercentCoding::percentDecode(c.first), c.second) << c.first;
    }
}

#pragma once

#include <string>

// The rules an amount of sales earnings typed by the member goes through
// before it is exchanged or withdrawn.
//
// Amounts are decimal texts compared by their exact value, however many
// digits they have: a text is read as atoi reads it (leading blanks, an
// optional sign, the digits up to the first other character; no digits is
// 0), without ever overflowing.
class ZJEarningsAmount
{
public:
    // -1, 0 or 1 as the value of a is below, equal to or above that of b.
    static int compareAmounts(const std::string& a, const std::string& b);
    // Whether the text's value is 0 ("0", "00", "", " -0" ...).
    static bool isZeroAmount(const std::string& text);
    // The checks an amount typed to exchange earnings goes through: the
    // text to show for the first one it fails ("含有非法字符!" when it is not
    // all digits, "数量为空!" for the value 0, "大于现有收益!" above the
    // earnings), empty when it passes.
    static std::string amountRefusal(const std::string& amount, int earnings);

private:
    ZJEarningsAmount() = delete;
};

/*
 * Reads amount texts as a sign plus a run of significant digits and compares those runs as
 * strings, so values of any length compare without converting to an integer. compareAmounts
 * decides by sign, then by magnitude; isZeroAmount and amountRefusal reuse the same reader.
 */
#include "app/sales/ZJEarningsAmount.h"

#include <cctype>

#include "CAKit/support/ConvertUTFWrapper.h"
#include "app/common/ZJUtils.h"

using namespace CAKit;

namespace
{

// A text as atoi reads it: the sign and the significant digits (no leading
// zeros; empty for the value 0).
struct AmountValue
{
    bool negative = false;
    std::string digits;
};

// For example, "  -007x" skips the blanks, takes the minus, drops both zeros and stops at x,
// giving negative with digits "7".
AmountValue readAmount(const std::string& text)
{
    AmountValue value;
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
    {
        ++i;
    }
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    {
        value.negative = text[i] == '-';
        ++i;
    }
    while (i < text.size() && text[i] == '0')
    {
        ++i;
    }
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
    {
        value.digits.push_back(text[i]);
        ++i;
    }
    // A text with no digits, such as "-0" or "-", reads as plain 0 and so equals "0".
    if (value.digits.empty())
    {
        value.negative = false;
    }
    return value;
}

// -1, 0, 1 for the magnitudes of two digit runs without leading zeros.
int compareMagnitudes(const std::string& a, const std::string& b)
{
    // With no leading zeros the longer run is larger: "100" beats "99" on length alone.
    if (a.size() != b.size())
    {
        return a.size() < b.size() ? -1 : 1;
    }
    const int order = a.compare(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

} // namespace

int ZJEarningsAmount::compareAmounts(const std::string& a, const std::string& b)
{
    const AmountValue x = readAmount(a);
    const AmountValue y = readAmount(b);
    if (x.negative != y.negative)
    {
        return x.negative ? -1 : 1;
    }
    const int magnitude = compareMagnitudes(x.digits, y.digits);
    // When both are negative, the larger magnitude is the smaller value: -12 against -5 gives
    // magnitude 1, so -1 is returned.
    return x.negative ? -magnitude : magnitude;
}

bool ZJEarningsAmount::isZeroAmount(const std::string& text)
{
    return readAmount(text).digits.empty();
}

std::string ZJEarningsAmount::amountRefusal(const std::string& amount, int earnings)
{
    if (!isDigitString(amount))
    {
        return unicode_to_utf8(L"含有非法字符!");
    }
    // "0", "00", ...: nothing to exchange.
    if (isZeroAmount(amount))
    {
        return unicode_to_utf8(L"数量为空!");
    }
    // The earnings are turned into text and go through the same reader, so an amount typed longer
    // than any int is still judged above them without overflowing.
    if (compareAmounts(amount, intToString(earnings)) > 0)
    {
        return unicode_to_utf8(L"大于现有收益!");
    }
    return std::string();
}

/*
 * Reads hexadecimal digits and percent escapes: percentDecode builds its output one character at a
 * time and calls hexValue on the two characters after each "%".
 */
#include "CAKit/support/CAPercentCoding.h"

namespace CAKit {

int CAPercentCoding::hexValue(char c)
{
    if (c >= '0' && c <= '9')
    {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f')
    {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F')
    {
        return c - 'A' + 10;
    }
    return -1;
}

std::string CAPercentCoding::percentDecode(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::string::size_type i = 0; i < text.size(); ++i)
    {
        if (text[i] == '%' && i + 2 < text.size())
        {
            const int hi = hexValue(text[i + 1]);
            const int lo = hexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0)
            {
                // Two digits give a value from 0 to 255; for example, "%4a" gives 4 * 16 + 10 =
                // 74. Adding 2 to i skips both digits.
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

} // namespace CAKit

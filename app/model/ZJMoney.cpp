#include "app/model/ZJMoney.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "app/common/ZJUtils.h"

std::string ZJMoney::text(float amount)
{
    return "¥" + floatToString(2, amount);
}

long long ZJMoney::cents(double amount)
{
    if (!std::isfinite(amount) || std::fabs(amount) > 1e15)
    {
        return 0;
    }
    // The amounts come as floats: 0.01f is a little below one cent, which
    // still counts as one cent.
    return std::llround(amount * 100.0);
}

long long ZJMoney::centsOfText(const std::string& amount)
{
    const char* text = amount.c_str();
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text, &end);
    if (end == text || errno == ERANGE)
    {
        return 0;
    }
    return cents(value);
}

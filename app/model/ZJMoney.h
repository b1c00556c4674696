#pragma once

#include <string>

// Amounts of money as the records carry them (floats of yuan, or texts such
// as "12.50") and as the screens show them.
class ZJMoney
{
public:
    // "¥" and the amount with two decimals: 12.5 is "¥12.50".
    static std::string text(float amount);
    // An amount in whole cents (half a cent rounds away from zero); 0 for
    // anything not finite or beyond 10^15.
    static long long cents(double amount);
    // The amount of a text such as "12.50", in whole cents; 0 when the text
    // does not start with a number.
    static long long centsOfText(const std::string& amount);

private:
    ZJMoney() = delete;
};

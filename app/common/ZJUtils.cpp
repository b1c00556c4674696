#include "app/common/ZJUtils.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <regex.h>
#include <sstream>
#include <sys/time.h>

namespace
{

// Runs a fixed extended regular expression over the whole text. A text with
// a NUL byte inside is refused: the matcher would only see the part before
// it and could accept a text that is not what the user typed.
bool matchesPattern(const char* pattern, const std::string& text)
{
    if (text.find('\0') != std::string::npos)
    {
        return false;
    }
    regex_t expression;
    if (regcomp(&expression, pattern, REG_EXTENDED | REG_NOSUB) != 0)
    {
        return false;
    }
    const bool matched = regexec(&expression, text.c_str(), 0, nullptr, 0) == 0;
    regfree(&expression);
    return matched;
}

} // namespace

int leadingInt(const std::string& text)
{
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX)
    {
        return INT_MAX;
    }
    if (value < INT_MIN)
    {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

std::string getCurrentTimeMillis()
{
    struct timeval now;
    gettimeofday(&now, nullptr);
    const int64_t millis = static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_usec / 1000;
    std::ostringstream out;
    out << millis;
    return out.str();
}

std::string getCurrentDate()
{
    const time_t now = time(nullptr);
    struct tm local;
    if (localtime_r(&now, &local) == nullptr)
    {
        return std::string();
    }
    char buffer[50];
    snprintf(buffer, sizeof(buffer), "%d-%02d-%02d",
             local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return buffer;
}

std::string intToString(int value)
{
    char buffer[16];
    snprintf(buffer, sizeof(buffer), "%d", value);
    return buffer;
}

std::string floatToString(int decimals, float value)
{
    const char* format = "%.2f";
    if (decimals == 0)
    {
        format = "%.0f";
    }
    else if (decimals == 1)
    {
        format = "%.1f";
    }
    // Large values need more than a small buffer ("%.0f" of FLT_MAX has 39
    // digits); ask for the length first.
    const double wide = static_cast<double>(value);
    const int length = snprintf(nullptr, 0, format, wide);
    if (length <= 0)
    {
        return std::string();
    }
    std::string text(static_cast<size_t>(length) + 1, '\0');
    snprintf(&text[0], text.size(), format, wide);
    text.resize(static_cast<size_t>(length));
    return text;
}

float scaleHeightToWidth(float designWidth, float designHeight, float width)
{
    return width * designHeight / designWidth;
}

std::vector<int> splitToIntVector(std::string text, std::string separator)
{
    std::vector<int> numbers;
    if (text.empty())
    {
        return numbers;
    }
    if (separator.empty())
    {
        numbers.push_back(leadingInt(text));
        return numbers;
    }
    size_t start = 0;
    while (start < text.size())
    {
        const size_t found = text.find(separator, start);
        if (found == std::string::npos)
        {
            numbers.push_back(leadingInt(text.substr(start)));
            break;
        }
        numbers.push_back(leadingInt(text.substr(start, found - start)));
        start = found + separator.size();
    }
    return numbers;
}

bool isMobileNumber(std::string text)
{
    return matchesPattern("^(0|86|17951)?(13[0-9]|15[012356789]|17[678]|18[0-9]|14[57])[0-9]{8}$", text);
}

bool isValidPassword(std::string text)
{
    return matchesPattern("^[a-zA-Z0-9]{6,16}$", text);
}

bool isDigitString(std::string text)
{
    return matchesPattern("^[0-9]*$", text);
}

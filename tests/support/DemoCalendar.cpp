#include "tests/support/DemoCalendar.h"

#include <string>
#include <utility>

namespace {

// Local times are counted as if they were UTC ("wall seconds"): the span
// between two of them is what the clock on the wall shows, whatever the
// time zone and its summer time do.
const long long kDay = 86400;

// 2024-05-12 00:00 and 10:00: the table's day and its now.
const long long kTableDay = 1715472000;
const long long kTableNow = kTableDay + 10 * 3600;

long long wallSeconds(std::time_t moment)
{
    std::tm parts{};
    localtime_r(&moment, &parts);
    return static_cast<long long>(timegm(&parts));
}

std::string wallText(long long wall, const char* format)
{
    const std::time_t t = static_cast<std::time_t>(wall);
    std::tm parts{};
    gmtime_r(&t, &parts);
    char text[32];
    std::strftime(text, sizeof text, format, &parts);
    return text;
}

// Reads "YYYY-MM-DD", "YYYY-MM-DD HH:MM" or "YYYY-MM-DD HH:MM:SS" exactly;
// fields gets how many numbers were read (3, 5 or 6), 0 for anything else.
long long readWall(const std::string& text, int* fields)
{
    *fields = 0;
    const char* const pattern = "dddd-dd-dd dd:dd:dd";
    const int count = text.size() == 10 ? 3 : text.size() == 16 ? 5 : text.size() == 19 ? 6 : 0;
    if (count == 0)
    {
        return 0;
    }
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (pattern[i] == 'd' ? !digit : text[i] != pattern[i])
        {
            return 0;
        }
    }
    std::tm parts{};
    parts.tm_year = std::stoi(text.substr(0, 4)) - 1900;
    parts.tm_mon = std::stoi(text.substr(5, 2)) - 1;
    parts.tm_mday = std::stoi(text.substr(8, 2));
    parts.tm_hour = count >= 5 ? std::stoi(text.substr(11, 2)) : 0;
    parts.tm_min = count >= 5 ? std::stoi(text.substr(14, 2)) : 0;
    parts.tm_sec = count == 6 ? std::stoi(text.substr(17, 2)) : 0;
    *fields = count;
    return static_cast<long long>(timegm(&parts));
}

} // namespace

DemoCalendar::DemoCalendar(Clock clock)
    : m_clock(clock ? std::move(clock) : Clock([] { return std::time(nullptr); }))
    , m_start(m_clock())
{
}

std::time_t DemoCalendar::now() const
{
    return m_clock();
}

std::string DemoCalendar::moved(const std::string& tableText) const
{
    int fields = 0;
    const long long wall = readWall(tableText, &fields);
    if (fields == 0)
    {
        return tableText;
    }
    const long long start = wallSeconds(m_start);
    if (fields == 3)
    {
        const long long startDay = start - ((start % kDay) + kDay) % kDay;
        return wallText(startDay + (wall - kTableDay), "%Y-%m-%d");
    }
    return wallText(start + (wall - kTableNow), fields == 5 ? "%Y-%m-%d %H:%M" : "%Y-%m-%d %H:%M:%S");
}

std::string DemoCalendar::timeText(std::time_t moment)
{
    return wallText(wallSeconds(moment), "%Y-%m-%d %H:%M:%S");
}

std::string DemoCalendar::dateText(std::time_t moment)
{
    return wallText(wallSeconds(moment), "%Y-%m-%d");
}

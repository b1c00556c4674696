#include "CAKit/widgets/CACalendar.h"

#include <cstring>

namespace CAKit {

CACalendar* CACalendar::create()
{
    return create(time(nullptr));
}

CACalendar* CACalendar::create(int year, int month, int day)
{
    CACalendar* calendar = new CACalendar();
    calendar->m_tTime.tm_year = year - 1900;
    calendar->m_tTime.tm_mon = month - 1;
    calendar->m_tTime.tm_mday = day;
    calendar->normalise();
    calendar->autorelease();
    return calendar;
}

CACalendar* CACalendar::create(time_t time)
{
    CACalendar* calendar = new CACalendar();
    localtime_r(&time, &calendar->m_tTime);
    calendar->autorelease();
    return calendar;
}

CACalendar::CACalendar()
{
    std::memset(&m_tTime, 0, sizeof(m_tTime));
}

CACalendar::~CACalendar() {}

int CACalendar::daysInMonth(int year, int month)
{
    switch (month)
    {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
        return 31;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2:
        return isLeapYear(year) ? 29 : 28;
    default:
        return 0;
    }
}

bool CACalendar::isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

void CACalendar::dateFromDayOfYear(int yearSince1900, int dayIndex, int& month, int& day)
{
    const int year = yearSince1900 + 1900;
    if (dayIndex >= 0)
    {
        int left = dayIndex;
        for (int m = 1; m <= 12; ++m)
        {
            const int length = daysInMonth(year, m);
            if (left < length)
            {
                month = m;
                day = left + 1;
                return;
            }
            left -= length;
        }
    }
    month = 0;
    day = 1;
}

void CACalendar::addDay(int n)
{
    m_tTime.tm_mday += n;
    normalise();
}

void CACalendar::normalise()
{
    // Whether the date falls in summer time is mktime's to say: a flag left
    // from another date would move the time by an hour, past midnight.
    tm probe = m_tTime;
    probe.tm_isdst = -1;
    const time_t when = mktime(&probe);
    tm local;
    if (localtime_r(&when, &local) == nullptr)
    {
        return;
    }
    // -1 is both a moment (the last second of 1969 in UTC) and mktime's
    // failure; only the moment reads back as the fields asked for.
    if (when == static_cast<time_t>(-1) &&
        (local.tm_year != probe.tm_year || local.tm_mon != probe.tm_mon || local.tm_mday != probe.tm_mday ||
         local.tm_hour != probe.tm_hour || local.tm_min != probe.tm_min || local.tm_sec != probe.tm_sec))
    {
        return;
    }
    m_tTime = local;
}

} // namespace CAKit

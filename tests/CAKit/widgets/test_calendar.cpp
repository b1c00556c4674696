// The calendar: month lengths, leap years, day indexes of the year, and day
// arithmetic that stays on whole days across summer time.

#include <cstdlib>
#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "CAKit/widgets/CACalendar.h"

using namespace CAKit;

namespace {

// Runs the test body in a time zone of its own and puts the old one back.
class TimeZoneScope
{
public:
    explicit TimeZoneScope(const char* zone)
    {
        const char* old = std::getenv("TZ");
        m_bHadZone = old != nullptr;
        if (m_bHadZone)
        {
            m_sOldZone = old;
        }
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZoneScope()
    {
        if (m_bHadZone)
        {
            setenv("TZ", m_sOldZone.c_str(), 1);
        }
        else
        {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    bool m_bHadZone = false;
    std::string m_sOldZone;
};

// Central Europe: summer time from the last Sunday of March, 02:00, to the
// last Sunday of October, 03:00. Written out, so no zone files are needed.
const char* const kSummerTimeZone = "CET-1CEST,M3.5.0,M10.5.0/3";

} // namespace

TEST(CalendarTest, MonthLengthsAndLeapYears)
{
    struct Case {
        int year;
        int month;
        int days;
    };
    const Case cases[] = {
        {2013, 1, 31}, {2013, 2, 28}, {2012, 2, 29}, {2000, 2, 29}, {1900, 2, 28}, {2100, 2, 28},
        {2013, 4, 30}, {2013, 6, 30}, {2013, 7, 31}, {2013, 8, 31}, {2013, 9, 30}, {2013, 11, 30},
        {2013, 12, 31}, {2013, 0, 0}, {2013, 13, 0}, {2013, -1, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CACalendar::daysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
    }
    EXPECT_TRUE(CACalendar::isLeapYear(2012));
    EXPECT_TRUE(CACalendar::isLeapYear(2000));
    EXPECT_TRUE(CACalendar::isLeapYear(1600));
    EXPECT_FALSE(CACalendar::isLeapYear(1900));
    EXPECT_FALSE(CACalendar::isLeapYear(2013));
    EXPECT_FALSE(CACalendar::isLeapYear(2100));
}

TEST(CalendarTest, DayIndexesOfTheYearGiveMonthAndDay)
{
    struct Case {
        int yearSince1900;
        int index;
        int month;
        int day;
    };
    const Case cases[] = {
        {113, 0, 1, 1},    {113, 30, 1, 31},  {113, 31, 2, 1},  {113, 58, 2, 28}, {113, 59, 3, 1},
        {112, 59, 2, 29},  {112, 60, 3, 1},   {112, 365, 12, 31}, {113, 364, 12, 31},
        {113, 365, 0, 1},  // beyond the year
        {112, 366, 0, 1},  {113, -1, 0, 1},
    };
    for (const Case& c : cases)
    {
        int month = -7;
        int day = -7;
        CACalendar::dateFromDayOfYear(c.yearSince1900, c.index, month, day);
        EXPECT_EQ(month, c.month) << c.yearSince1900 << " " << c.index;
        EXPECT_EQ(day, c.day) << c.yearSince1900 << " " << c.index;
    }
}

TEST(CalendarTest, ADateIsLocalMidnightWithItsWeekDayAndDayOfYear)
{
    CACalendar* leapDay = CACalendar::create(2012, 2, 29);
    EXPECT_EQ(leapDay->getDay(), 29);
    EXPECT_EQ(leapDay->getMonth(), 2);
    EXPECT_EQ(leapDay->getWeekDay(), 3);  // a Wednesday
    EXPECT_EQ(leapDay->getDayOfYear(), 59);
    EXPECT_EQ(leapDay->getTime().tm_hour, 0);
    EXPECT_EQ(leapDay->getTime().tm_min, 0);

    // Fields beyond their range roll over as mktime rolls them.
    CACalendar* rolled = CACalendar::create(2013, 2, 29);
    EXPECT_EQ(rolled->getMonth(), 3);
    EXPECT_EQ(rolled->getDay(), 1);

    rolled->addDay(-1);
    EXPECT_EQ(rolled->getMonth(), 2);
    EXPECT_EQ(rolled->getDay(), 28);
    rolled->addDay(365);
    EXPECT_EQ(rolled->getTime().tm_year, 114);
    EXPECT_EQ(rolled->getDayOfYear(), 58);

    const time_t now = time(nullptr);
    tm local;
    localtime_r(&now, &local);
    CACalendar* fromTime = CACalendar::create(now);
    EXPECT_EQ(fromTime->getDay(), local.tm_mday);
    EXPECT_EQ(fromTime->getTime().tm_hour, local.tm_hour);
    EXPECT_EQ(fromTime->getTime().tm_year, local.tm_year);
}

TEST(CalendarTest, WholeDaysStayWholeAcrossSummerTime)
{
    TimeZoneScope zone(kSummerTimeZone);
    struct Case {
        int year, month, day;
        int add;
        int month2, day2;
    };
    const Case cases[] = {
        {2021, 3, 27, 1, 3, 28},    // into the short day
        {2021, 3, 27, 2, 3, 29},
        {2021, 3, 29, -2, 3, 27},
        {2021, 10, 30, 1, 10, 31},  // into the long day
        {2021, 10, 30, 2, 11, 1},
        {2021, 11, 1, -2, 10, 30},
        {2021, 7, 1, -181, 1, 1},   // from summer to winter, back
        {2021, 1, 1, 300, 10, 28},
        {2021, 1, 1, 364, 12, 31},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.month) + "-" + std::to_string(c.day) + " + " + std::to_string(c.add));
        CACalendar* calendar = CACalendar::create(c.year, c.month, c.day);
        EXPECT_EQ(calendar->getTime().tm_hour, 0);
        calendar->addDay(c.add);
        EXPECT_EQ(calendar->getMonth(), c.month2);
        EXPECT_EQ(calendar->getDay(), c.day2);
        EXPECT_EQ(calendar->getTime().tm_hour, 0);
    }

    // One step a day through the whole year, starting in summer.
    CACalendar* walker = CACalendar::create(2021, 7, 1);
    walker->addDay(-walker->getDayOfYear());
    for (int index = 0; index < 365; ++index)
    {
        int month = 0;
        int day = 0;
        CACalendar::dateFromDayOfYear(121, index, month, day);
        ASSERT_EQ(walker->getMonth(), month) << index;
        ASSERT_EQ(walker->getDay(), day) << index;
        ASSERT_EQ(walker->getWeekDay(), (5 + index) % 7) << index;  // 1 January 2021 was a Friday
        walker->addDay(1);
    }
}

#ifndef CAKIT_WIDGETS_CACALENDAR_H
#define CAKIT_WIDGETS_CACALENDAR_H

#include <ctime>

#include "CAKit/basics/CAObject.h"

namespace CAKit {

// One local date and time, kept as a C tm record (tm_year years since 1900,
// tm_mon 0-11, tm_mday 1-31, tm_wday 0 = Sunday, tm_yday 0 = 1 January),
// with the day arithmetic the date picker needs. Dates are normalised
// through mktime and localtime_r in the device's time zone; daylight saving
// is left for mktime to decide each time, so moving by whole days never
// slips across midnight.
class CACalendar : public CAObject
{
public:
    // The current local time.
    static CACalendar* create();
    // Local midnight of the date (month 1-12); out-of-range fields roll over
    // as mktime rolls them (day 0 is the last day of the month before).
    static CACalendar* create(int year, int month, int day);
    // The local time of the moment.
    static CACalendar* create(time_t time);

    CACalendar();
    virtual ~CACalendar();

    // Days in the month (1-12) of the year; 0 for a month outside 1-12.
    static int daysInMonth(int year, int month);
    // Divisible by 4 and not by 100, or divisible by 400.
    static bool isLeapYear(int year);
    // The month (1-12) and day of day index dayIndex (0 = 1 January) of the
    // year yearSince1900 + 1900. An index outside the year gives month 0 and
    // day 1.
    static void dateFromDayOfYear(int yearSince1900, int dayIndex, int& month, int& day);

    // Moves the date by n days (negative: back).
    void addDay(int n);
    int getDay() const { return m_tTime.tm_mday; }
    // 1-12.
    int getMonth() const { return m_tTime.tm_mon + 1; }
    // 0 = Sunday.
    int getWeekDay() const { return m_tTime.tm_wday; }
    // 0 = 1 January.
    int getDayOfYear() const { return m_tTime.tm_yday; }
    // The whole record.
    const tm& getTime() const { return m_tTime; }

private:
    // mktime, then localtime_r of its result; a record mktime cannot
    // represent stays as it was.
    void normalise();

    tm m_tTime;
};

} // namespace CAKit

#endif // CAKIT_WIDGETS_CACALENDAR_H

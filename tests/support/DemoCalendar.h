#ifndef ZJ_TESTS_SUPPORT_DEMOCALENDAR_H
#define ZJ_TESTS_SUPPORT_DEMOCALENDAR_H

// The demo shop's calendar: its dates follow the day it runs. The table of
// DemoCatalogueTable writes its dates as on its own day, 2024-05-12, up to
// 10:00 of that day; the calendar moves each to the same place before or
// after the shop's start:
//
//   DemoCalendar calendar;                    // the system clock
//   calendar.moved("2024-05-12 09:30:12")     // half an hour before the start
//   calendar.moved("2024-06-30")              // 49 days after the start's day
//   DemoCalendar::timeText(calendar.now())    // "2031-02-03 08:00:00"
//
// Times are the shop's local time. A test gives a clock of its own. All
// member functions may be called from any thread.

#include <ctime>
#include <functional>
#include <string>

class DemoCalendar
{
public:
    using Clock = std::function<std::time_t()>;

    // On the system clock, or on clock when one is given; the start is
    // the clock's time when the calendar is made.
    explicit DemoCalendar(Clock clock = Clock());

    std::time_t now() const;
    std::time_t start() const { return m_start; }

    // A table text moved to the shop's start, in its own form: a date
    // ("2024-05-01") by whole days from the table's day to the start's
    // day; a time ("2024-05-11 19:20", "2024-05-12 09:30:12") by the span
    // from 2024-05-12 10:00 to the start. Any other text stays as it is.
    std::string moved(const std::string& tableText) const;

    // A moment as local time text: "2024-05-12 09:30:12", "2024-05-12".
    static std::string timeText(std::time_t moment);
    static std::string dateText(std::time_t moment);

private:
    Clock m_clock;
    std::time_t m_start;
};

#endif

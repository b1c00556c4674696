// The date picker: its wheels and titles in each mode, the wheels turned to
// the stored value on entering, setDate with its clamp and its failures,
// the day wheel following the month, and dateChanged when a wheel the user
// turned comes to rest, on the virtual clock with injected drags.

#include <climits>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/drawing/CAViewAnimation.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/widgets/CACalendar.h"
#include "CAKit/widgets/CADatePickerView.h"
#include "tests/CAKit/widgets/picker_test_support.h"
#include "tests/support/TestKit.h"
#include "tests/support/TestKitApp.h"
#include "tests/support/TestKitRecorder.h"

using namespace CAKit;
using namespace CAKit::TestKit;

namespace {

// At 400 tall, five 80-unit rows fill the height.
const DRect kFrame(20, 200, 600, 400);

// Adds 1900 and 1 because tm counts years from 1900 and months from 0; tm_year 112 with tm_mon 1
// prints as 2012-02.
std::string dateText(const tm& date)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%04d-%02d-%02d %02d:%02d", date.tm_year + 1900, date.tm_mon + 1, date.tm_mday,
                  date.tm_hour, date.tm_min);
    return text;
}

// Keeps the date part only, the first ten characters of dateText.
std::string dayText(const tm& date)
{
    return dateText(date).substr(0, 10);
}

// Logs each dateChanged as text in the shared recorder and also keeps the tm, so tests can check
// both the order of calls and every field of the reported date.
class RecordingDateDelegate : public CADatePickerViewDelegate
{
public:
    explicit RecordingDateDelegate(Recorder* recorder) : m_pRecorder(recorder) {}

    void dateChanged(const tm& date) override
    {
        m_pRecorder->log("dateChanged(" + dateText(date) + ")");
        dates.push_back(date);
    }

    std::vector<tm> dates;

private:
    Recorder* m_pRecorder;
};

// Animations are removed before the application finishes, so none of them runs on into the next
// test.
class DatePickerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(app.start()); }
    void TearDown() override
    {
        CAViewAnimation::removeAllAnimations();
        app.finish();
    }

    // A date picker with the recording delegate; shown unless told not to.
    CADatePickerView* make(int mode, bool show = true, const DRect& frame = kFrame)
    {
        CADatePickerView* view = CADatePickerView::create(frame, mode);
        EXPECT_NE(view, nullptr);
        view->setDelegate(&delegate);
        if (show)
        {
            app.window()->addSubview(view);
        }
        return view;
    }

    // The titles the picker's wheels now show, one per wheel, joined with '|' as the expected
    // strings show.
    std::string shown(CADatePickerView* view) { return shownTitles(view->getPickerView()); }

    HeadlessApp app;
    Recorder rec;
    RecordingDateDelegate delegate{&rec};
};

} // namespace

// ---------------------------------------------------------------------------
// Modes

TEST_F(DatePickerTest, EachModeHasItsWheelsAndTitles)
{
    struct Title {
        unsigned int row;
        unsigned int component;
        const char* text;
    };
    struct Case {
        int mode;
        std::vector<unsigned int> rows;
        std::vector<float> widths;
        std::vector<Title> titles;
    };
    // The stored date is 10 February 2012, a leap year.
    const Case cases[] = {
        {0, {24, 60}, {300, 300}, {{0, 0, "00"}, {23, 0, "23"}, {5, 1, "05"}, {59, 1, "59"}}},
        {1,
         {131, 12, 29},
         {200, 200, 200},
         {{0, 0, "1900年"}, {130, 0, "2030年"}, {0, 1, "1月"}, {11, 1, "12月"}, {0, 2, "1日"}, {28, 2, "29日"}}},
        {2,
         {366, 24, 60},
         {300, 150, 150},
         {{0, 0, "1月1日  周日"},
          {59, 0, "2月29日  周三"},
          {365, 0, "12月31日  周一"},
          {7, 1, "07"},
          {30, 2, "30"}}},
        {3, {24, 60}, {300, 300}, {{0, 0, "0小时"}, {23, 0, "23小时"}, {45, 1, "45分钟"}}},
        {4, {}, {}, {{0, 0, ""}, {3, 1, ""}}},
        {-1, {}, {}, {{0, 0, ""}}},
    };
    // Widths split 600 between the wheels: two wheels take 300 each, three take 200, and the
    // day-of-year mode gives its day wheel half. Mode 1's year wheel runs from 1900 to 2030, which
    // is 131 rows. Mode 2 has 366 rows because 2012 is a leap year, and row 59 = 31 + 28 is 29
    // February.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        CADatePickerView* view = make(c.mode);
        view->setDate(2012, 2, 10, false);
        EXPECT_EQ(view->getMode(), c.mode);
        CAPickerView* picker = view->getPickerView();
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->getSuperview(), view);
        EXPECT_EQ(picker->getFrame(), DRect(0, 0, 600, 400));
        EXPECT_EQ(picker->getDataSource(), view);
        EXPECT_EQ(picker->getDelegate(), view);
        EXPECT_EQ(picker->getFontSizeNormal(), 30.0f);
        EXPECT_EQ(picker->getFontSizeSelected(), 30.0f);

        // The data source's count and the picker's count agree; the picker returns its count as an
        // int.
        EXPECT_EQ(view->numberOfComponents(picker), c.rows.size());
        EXPECT_EQ(picker->numberOfComponents(), static_cast<int>(c.rows.size()));
        for (unsigned int component = 0; component < c.rows.size(); ++component)
        {
            EXPECT_EQ(view->numberOfRowsInComponent(picker, component), c.rows[component]) << component;
            EXPECT_EQ(view->widthForComponent(picker, component), c.widths[component]) << component;
            EXPECT_EQ(view->rowHeightForComponent(picker, component), 80.0f);
            CATableView* table = picker->getTableForComponent(component);
            ASSERT_NE(table, nullptr) << component;
            // 400 / 80 = 5 rows are shown on each wheel.
            EXPECT_EQ(picker->getDisplayRows(component), 5);
        }
        EXPECT_EQ(view->numberOfRowsInComponent(picker, 0), c.rows.empty() ? 0u : c.rows[0]);
        for (const Title& t : c.titles)
        {
            EXPECT_STREQ(view->titleForRow(picker, t.row, t.component), t.text) << t.row << "," << t.component;
        }
        view->removeFromSuperview();
    }
    // Neither setDate here nor building the wheels reports anything to the delegate.
    EXPECT_TRUE(rec.empty()) << rec.joined();
}

TEST_F(DatePickerTest, TheRowHeightIs80UnitsWhateverTheSize)
{
    CADatePickerView* view = make(1, true, DRect(0, 0, 200, 1000));
    CAPickerView* picker = view->getPickerView();
    EXPECT_EQ(view->rowHeightForComponent(picker, 2), 80.0f);
    // 1000 / 80 = 12.5 shows as 13 rows. Each table is 80 * 13 = 1040 tall and centred on the
    // middle at 500, so it starts at 500 - 520 = -20, and it is 200 / 3 wide.
    EXPECT_EQ(picker->getDisplayRows(0), 13);
    EXPECT_EQ(picker->getTableForComponent(0)->getFrame(), DRect(0, 500 - 40 * 13, 66.6667f, 80 * 13));
}

// ---------------------------------------------------------------------------
// Entering and setDate

TEST_F(DatePickerTest, EnteringTurnsTheWheelsToTheStoredValue)
{
    for (int mode = 0; mode <= 3; ++mode)
    {
        SCOPED_TRACE(mode);
        // The wall clock is read before and after creation, so the two reads bracket the moment
        // the date was stored.
        const time_t before = TestKit::wallClockSeconds();
        CADatePickerView* view = make(mode, false);
        const time_t after = TestKit::wallClockSeconds();
        const tm date = view->getDate();
        tm first;
        tm last;
        localtime_r(&before, &first);
        localtime_r(&after, &last);
        // The dates are compared only when both reads fall in the same minute; a creation that
        // straddles a minute boundary could hold either minute.
        if (first.tm_min == last.tm_min)
        {
            EXPECT_EQ(dateText(date), dateText(first)) << "made at the local time";
        }
        // Until the view enters a window the picker has built no tables.
        EXPECT_TRUE(view->getPickerView()->getTableForComponent(0) == nullptr) << "no wheels before entering";

        // Entering prints a setMode line that names the stored month, zero-based as tm_mon is.
        testing::internal::CaptureStdout();
        app.window()->addSubview(view);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("CAKit: setMode m_tTM.tm_mon==" + std::to_string(date.tm_mon)), std::string::npos)
            << out;
        ASSERT_TRUE(settleWheels(app, view->getPickerView()));

        char hour[8];
        char minute[8];
        std::snprintf(hour, sizeof(hour), "%02d", date.tm_hour);
        std::snprintf(minute, sizeof(minute), "%02d", date.tm_min);
        std::string expected;
        switch (mode)
        {
        case 0:
            expected = std::string(hour) + "|" + minute;
            break;
        case 1:
            expected = std::to_string(date.tm_year + 1900) + "年|" + std::to_string(date.tm_mon + 1) + "月|" +
                       std::to_string(date.tm_mday) + "日";
            break;
        case 2:
        {
            // The expected weekday comes from CACalendar rather than tm_wday, as an index into the
            // names list.
            CACalendar* day = CACalendar::create(date.tm_year + 1900, date.tm_mon + 1, date.tm_mday);
            const char* names[] = {"日", "一", "二", "三", "四", "五", "六"};
            expected = std::to_string(date.tm_mon + 1) + "月" + std::to_string(date.tm_mday) + "日  周" +
                       names[day->getWeekDay()] + "|" + hour + "|" + minute;
            break;
        }
        default:
            expected = "1小时|1分钟";  // a duration starts at the rows the wheels were built on
            break;
        }
        EXPECT_EQ(shown(view), expected);
        view->removeFromSuperview();
    }
    EXPECT_TRUE(rec.empty()) << "entering reports nothing: " << rec.joined();
}

TEST_F(DatePickerTest, SetDateClampsTheDayAndTurnsTheWheelsSilently)
{
    struct Case {
        int year, month, day;
        const char* stored;
        const char* shown;
    };
    const Case cases[] = {
        {2013, 2, 31, "2013-02-28", "2013年|2月|28日"},
        {2012, 2, 31, "2012-02-29", "2012年|2月|29日"},
        {2014, 4, 31, "2014-04-30", "2014年|4月|30日"},
        {1900, 1, 1, "1900-01-01", "1900年|1月|1日"},
        {2030, 12, 31, "2030-12-31", "2030年|12月|31日"},
    };
    CADatePickerView* view = make(1);
    ASSERT_TRUE(settleWheels(app, view->getPickerView()));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stored);
        // Each stored date is clamped to the month's last day: 31 February becomes the 28th in
        // 2013 and the 29th in 2012.
        view->setDate(c.year, c.month, c.day, true);
        EXPECT_EQ(dayText(view->getDate()), c.stored);
        // The selected year row is the year's offset from 1900 plus 131; 2013 gives 131 + 113 =
        // 244.
        EXPECT_EQ(view->getPickerView()->selectedRowInComponent(0), 131 + c.year - 1900);
        ASSERT_TRUE(settleWheels(app, view->getPickerView()));
        EXPECT_EQ(shown(view), c.shown);
    }
    // Set before the view is shown: entering keeps that date.
    CADatePickerView* hidden = make(1, false);
    hidden->setDate(1988, 6, 15, false);
    // A date set before entering prints no setMode line when the view enters, and the wheels still
    // show that date.
    testing::internal::CaptureStdout();
    app.window()->addSubview(hidden);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_TRUE(settleWheels(app, hidden->getPickerView()));
    EXPECT_EQ(shown(hidden), "1988年|6月|15日");
    EXPECT_TRUE(rec.empty()) << rec.joined();
}

TEST_F(DatePickerTest, AFailedSetDateChangesNothing)
{
    struct Case {
        int year, month, day;
    };
    // Years outside 1900 to 2030, months outside 1 to 12, days outside 1 to 31, and the int
    // limits.
    const Case cases[] = {
        {1899, 5, 5}, {2031, 1, 1}, {2000, 0, 1}, {2000, 13, 1}, {2000, 1, 0},
        {2000, 1, 32}, {INT_MIN, 1, 1}, {INT_MAX, INT_MAX, INT_MAX},
    };
    CADatePickerView* view = make(1);
    view->setDate(2012, 5, 20, false);
    ASSERT_TRUE(settleWheels(app, view->getPickerView()));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day));
        view->setDate(c.year, c.month, c.day, false);
        EXPECT_EQ(dayText(view->getDate()), "2012-05-20") << "nothing of it is stored";
        ASSERT_TRUE(settleWheels(app, view->getPickerView()));
        EXPECT_EQ(shown(view), "2012年|5月|20日");
    }
    // The failure leaves the wheels to be turned to the stored value again
    // when the view next enters.
    view->retain();
    view->removeFromSuperview();
    testing::internal::CaptureStdout();
    app.window()->addSubview(view);
    // tm_mon 4 is May, the stored month.
    EXPECT_NE(testing::internal::GetCapturedStdout().find("setMode m_tTM.tm_mon==4"), std::string::npos);
    view->release();
    ASSERT_TRUE(settleWheels(app, view->getPickerView()));
    EXPECT_EQ(shown(view), "2012年|5月|20日");
    EXPECT_TRUE(rec.empty()) << rec.joined();
}

// ---------------------------------------------------------------------------
// Turning the wheels

TEST_F(DatePickerTest, TheDayWheelFollowsTheMonth)
{
    struct Case {
        const char* name;
        int year, month, day;
        unsigned int component;
        float units;
        const char* changed;
        const char* shown;
        unsigned int days;
    };
    // units is the drag distance: 80 is one row, so 160 turns two rows on and -80 turns one row
    // back. Components are 0 for the year, 1 for the month and 2 for the day. In the last case 27
    // February 2013 turns two rows on a 28-day wheel and wraps past 28 to day 1.
    const Case cases[] = {
        {"31 March to April: day 1", 2013, 3, 31, 1, 80, "2013-04-01", "2013年|4月|1日", 30},
        {"31 March to May: day 31 stays", 2013, 3, 31, 1, 160, "2013-05-31", "2013年|5月|31日", 31},
        {"30 April to March: day 30 stays", 2013, 4, 30, 1, -80, "2013-03-30", "2013年|3月|30日", 31},
        {"29 February to a common year: day 1", 2012, 2, 29, 0, 80, "2013-02-01", "2013年|2月|1日", 28},
        {"28 February to a leap year", 2011, 2, 28, 0, 80, "2012-02-28", "2012年|2月|28日", 29},
        {"the day wheel itself", 2012, 2, 29, 2, -80, "2012-02-28", "2012年|2月|28日", 29},
        {"the day wheel past its last day", 2013, 2, 27, 2, 160, "2013-02-01", "2013年|2月|1日", 28},
    };
    CADatePickerView* view = make(1);
    CAPickerView* picker = view->getPickerView();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        view->setDate(c.year, c.month, c.day, false);
        ASSERT_TRUE(settleWheels(app, picker));
        rec.clear();
        delegate.dates.clear();
        ASSERT_TRUE(turnWheel(app, picker, c.component, c.units));
        ASSERT_TRUE(settleWheels(app, picker));
        // Five more frames after the wheels settle give the report that follows the wheel coming
        // to rest time to arrive.
        app.tick(5);
        // There is exactly one dateChanged for each turn, whichever wheel was moved.
        ASSERT_EQ(delegate.dates.size(), 1u) << rec.joined();
        EXPECT_EQ(dayText(delegate.dates[0]), c.changed);
        EXPECT_EQ(dayText(view->getDate()), c.changed);
        EXPECT_EQ(view->numberOfRowsInComponent(picker, 2), c.days);
        // The day wheel's row map holds three copies of the month's days, so a change of month
        // changes both counts.
        EXPECT_EQ(picker->getRowMap(2).size(), 3u * c.days);
        EXPECT_EQ(shown(view), c.shown);
        // The whole record holds for the new date.
        CACalendar* day = CACalendar::create(delegate.dates[0].tm_year + 1900, delegate.dates[0].tm_mon + 1,
                                             delegate.dates[0].tm_mday);
        // The weekday and the day of the year in the reported tm agree with CACalendar for the new
        // date.
        EXPECT_EQ(delegate.dates[0].tm_wday, day->getWeekDay());
        EXPECT_EQ(delegate.dates[0].tm_yday, day->getDayOfYear());
    }
}

TEST_F(DatePickerTest, TimeDayOfYearAndDurationWheelsChangeTheirFields)
{
    // Time: setDate keeps the hour and minute wheels on the stored time.
    CADatePickerView* clock = make(0);
    ASSERT_TRUE(settleWheels(app, clock->getPickerView()));
    const tm start = clock->getDate();
    // In time mode setDate changes the day, but the wheels stay on the hour and minute stored when
    // the picker was made.
    clock->setDate(2012, 1, 1, false);
    ASSERT_TRUE(settleWheels(app, clock->getPickerView()));
    char expected[16];
    std::snprintf(expected, sizeof(expected), "%02d|%02d", start.tm_hour, start.tm_min);
    EXPECT_EQ(shown(clock), expected);
    ASSERT_TRUE(turnWheel(app, clock->getPickerView(), 0, 160));
    ASSERT_TRUE(settleWheels(app, clock->getPickerView()));
    app.tick(5);
    ASSERT_EQ(delegate.dates.size(), 1u);
    // Two rows up the hour wheel gives hour + 2, wrapping past 23.
    EXPECT_EQ(delegate.dates[0].tm_hour, (start.tm_hour + 2) % 24);
    EXPECT_EQ(delegate.dates[0].tm_min, start.tm_min);
    EXPECT_EQ(dayText(delegate.dates[0]), "2012-01-01");
    clock->removeFromSuperview();

    // Day of the year: a leap year's day wheel reaches 29 February.
    delegate.dates.clear();
    CADatePickerView* days = make(2);
    days->setDate(2012, 2, 27, false);
    ASSERT_TRUE(settleWheels(app, days->getPickerView()));
    EXPECT_EQ(middleTitle(days->getPickerView(), 0), "2月27日  周一");
    // Two rows on from 27 February 2012 reaches 29 February because 2012 is a leap year; tm_wday 3
    // matches the weekday shown.
    ASSERT_TRUE(turnWheel(app, days->getPickerView(), 0, 160));
    ASSERT_TRUE(settleWheels(app, days->getPickerView()));
    app.tick(5);
    ASSERT_EQ(delegate.dates.size(), 1u);
    EXPECT_EQ(dayText(delegate.dates[0]), "2012-02-29");
    EXPECT_EQ(delegate.dates[0].tm_wday, 3);
    EXPECT_EQ(middleTitle(days->getPickerView(), 0), "2月29日  周三");
    const int minute = days->getDate().tm_min;
    ASSERT_TRUE(turnWheel(app, days->getPickerView(), 2, -80));
    ASSERT_TRUE(settleWheels(app, days->getPickerView()));
    app.tick(5);
    ASSERT_EQ(delegate.dates.size(), 2u);
    // One row back on the minute wheel; adding 59 before the modulo sends minute 0 to 59 rather
    // than -1.
    EXPECT_EQ(delegate.dates[1].tm_min, (minute + 59) % 60);
    EXPECT_EQ(dayText(delegate.dates[1]), "2012-02-29");
    days->removeFromSuperview();

    // Duration: hours and minutes from the rows the wheels were built on.
    delegate.dates.clear();
    CADatePickerView* duration = make(3);
    ASSERT_TRUE(settleWheels(app, duration->getPickerView()));
    // Three rows on from the starting row 1 gives 4 minutes, and the hour wheel is untouched.
    ASSERT_TRUE(turnWheel(app, duration->getPickerView(), 1, 240));
    ASSERT_TRUE(settleWheels(app, duration->getPickerView()));
    app.tick(5);
    ASSERT_EQ(delegate.dates.size(), 1u);
    EXPECT_EQ(delegate.dates[0].tm_min, 4);
    EXPECT_EQ(shown(duration), "1小时|4分钟");
}

TEST_F(DatePickerTest, TheDelegateMayGoWithTheDatePicker)
{
    CADatePickerView* view = make(1);
    view->setDate(2013, 3, 31, false);
    ASSERT_TRUE(settleWheels(app, view->getPickerView()));
    CAPickerView* picker = view->getPickerView();
    // Kept alive past the date picker so that it can still be checked after dateChanged removes
    // the view.
    picker->retain();
    // A pop-up that closes itself on a change: the date picker goes at once.
    class Closing : public CADatePickerViewDelegate
    {
    public:
        CADatePickerView* view = nullptr;
        int calls = 0;
        void dateChanged(const tm&) override
        {
            ++calls;
            // The date picker is removed from inside its own change report.
            view->removeFromSuperview();
        }
    } closing;
    closing.view = view;
    view->setDelegate(&closing);
    ASSERT_TRUE(turnWheel(app, picker, 1, 80));
    ASSERT_TRUE(settleWheels(app, picker));
    app.tick(5);
    EXPECT_EQ(closing.calls, 1);
    // Once the date picker has gone, the picker's hooks back to it are cleared.
    EXPECT_EQ(picker->getDataSource(), nullptr) << "the picker no longer reaches the date picker";
    EXPECT_EQ(picker->getDelegate(), nullptr);
    // Balances the retain taken before the turn.
    picker->release();
}

/*
 * Drives a picker view as its own data source and delegate, mapping wheel rows to and from a
 * single tm record. init builds the picker and seeds the record from the local clock; setDate and
 * onEnter reload the wheels and turn them to the record through selectStoredDate. The picker then
 * asks for counts, widths, heights and titles, and reports each turned wheel to didSelectRow,
 * which writes the record and tells the delegate. Titles of every instance share one static
 * string, and the row height is cached in a static for the whole process.
 */
#include "CAKit/widgets/CADatePickerView.h"

#include <sys/time.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "CAKit/basics/CALog.h"
#include "CAKit/drawing/CAApplication.h"
#include "CAKit/support/CADevice.h"
#include "CAKit/widgets/CACalendar.h"

namespace CAKit {

namespace {

const int kFirstYear = 1900;
// The year wheel's rows: 1900 to 2030.
const unsigned int kYearRows = 131;
const float kRowHeight = 80.0f;
const float kFontSize = 30.0f;

// Components per mode.
const unsigned int kComponents[] = {2, 3, 3, 2};

const char* const kWeekDayNames[] = {"日", "一", "二", "三", "四", "五", "六"};

// The one text every date picker hands its titles out of.
std::string& sharedTitle()
{
    static std::string title;
    return title;
}

// One buffer for all instances: each new title overwrites the previous one, so a returned pointer
// must be used before the next titleForRow.
const char* keepTitle(const char* buffer)
{
    std::string& title = sharedTitle();
    title.assign(buffer);
    return title.c_str();
}

// The record with its week day and day of the year worked out again for
// its date; the other fields stay.
void refreshWeekAndYearDay(tm& date)
{
    // Works on a copy with tm_isdst -1 so mktime decides daylight saving itself; the copy is used
    // only if mktime succeeds and did not normalise the date into another day, so an impossible
    // date such as 31 April leaves tm_wday and tm_yday untouched.
    tm probe = date;
    probe.tm_isdst = -1;
    if (mktime(&probe) != static_cast<time_t>(-1) && probe.tm_year == date.tm_year && probe.tm_mon == date.tm_mon &&
        probe.tm_mday == date.tm_mday)
    {
        date.tm_wday = probe.tm_wday;
        date.tm_yday = probe.tm_yday;
    }
}

} // namespace

CADatePickerView* CADatePickerView::create(const DRect& frame, const int& mode)
{
    CADatePickerView* view = new CADatePickerView();
    view->m_nMode = mode;
    if (view->initWithFrame(frame))
    {
        view->autorelease();
        return view;
    }
    view->release();
    return nullptr;
}

CADatePickerView::CADatePickerView()
    : m_pDelegate(nullptr)
    , m_pPickerView(nullptr)
    , m_nMode(ModeTime)
    , m_bDateSet(false)
{
    std::memset(&m_tTM, 0, sizeof(m_tTM));
}

CADatePickerView::~CADatePickerView()
{
    if (m_pPickerView != nullptr)
    {
        // The picker may outlive this view for a moment: it must not call
        // back.
        m_pPickerView->setDelegate(nullptr);
        m_pPickerView->setDataSource(nullptr);
    }
    CC_SAFE_RELEASE_NULL(m_pPickerView);
}

bool CADatePickerView::init()
{
    if (!CAControl::init())
    {
        return false;
    }
    // Only the first init builds the picker, so a repeated init does not add a second one as a
    // subview.
    if (m_pPickerView == nullptr)
    {
        CAPickerView* picker = new CAPickerView();
        if (!picker->initWithFrame(getBounds()))
        {
            picker->release();
            return false;
        }
        m_pPickerView = picker;
        m_pPickerView->setDelegate(this);
        m_pPickerView->setDataSource(this);
        m_pPickerView->setFontSizeNormal(kFontSize);
        m_pPickerView->setFontSizeSelected(kFontSize);
        addSubview(m_pPickerView);
    }

    // Only whole seconds are kept; localtime_r fills every field of the record, week day and day
    // of the year included, in local time.
    timeval now;
    gettimeofday(&now, nullptr);
    const time_t seconds = now.tv_sec;
    localtime_r(&seconds, &m_tTM);
    return true;
}

bool CADatePickerView::initWithFrame(const DRect& rect)
{
    if (!CAControl::initWithFrame(rect) || m_pPickerView == nullptr)
    {
        return false;
    }
    return m_pPickerView->initWithFrame(getBounds());
}

bool CADatePickerView::initWithCenter(const DRect& rect)
{
    if (!CAControl::initWithCenter(rect) || m_pPickerView == nullptr)
    {
        return false;
    }
    return m_pPickerView->initWithFrame(getBounds());
}

void CADatePickerView::onEnter()
{
    CAControl::onEnter();
    // A successful setDate has already reloaded and turned the wheels, so entering leaves them as
    // they were set.
    if (m_bDateSet)
    {
        return;
    }
    logMessage("setMode m_tTM.tm_mon==%d", m_tTM.tm_mon);
    if (m_pPickerView == nullptr)
    {
        return;
    }
    m_pPickerView->reloadAllComponents();
    selectStoredDate(false);
}

void CADatePickerView::setDate(int year, int month, int day, bool animated)
{
    // All three are checked before anything is stored: a date that fails
    // leaves the stored value whole.
    if (year < kFirstYear || year > kFirstYear + static_cast<int>(kYearRows) - 1 || month < 1 || month > 12 ||
        day < 1 || day > 31)
    {
        m_bDateSet = false;
        return;
    }
    m_bDateSet = true;
    // Example: setDate(2023, 2, 31) stores tm_year 123, tm_mon 1 and tm_mday 31, then clamps the
    // day to 28 because February 2023 has 28 days.
    m_tTM.tm_year = year - kFirstYear;
    m_tTM.tm_mon = month - 1;
    m_tTM.tm_mday = day;
    const int last = CACalendar::daysInMonth(year, month);
    if (m_tTM.tm_mday > last)
    {
        m_tTM.tm_mday = last;
    }
    // Brings tm_wday and tm_yday in step with the new date, since only year, month and day were
    // written.
    refreshWeekAndYearDay(m_tTM);

    if (m_pPickerView == nullptr)
    {
        return;
    }
    // The reload comes first so the day wheel has the new month's row count before
    // selectStoredDate picks a row on it.
    m_pPickerView->reloadAllComponents();
    selectStoredDate(animated);
}

void CADatePickerView::selectStoredDate(bool animated)
{
    switch (m_nMode)
    {
    case ModeTime:
        m_pPickerView->selectRow(m_tTM.tm_hour, 0, animated);
        m_pPickerView->selectRow(m_tTM.tm_min, 1, animated);
        break;
    case ModeDate:
        // Rows map straight onto tm fields: year row = tm_year (row 0 is 1900), month row =
        // tm_mon, day row = tm_mday - 1; 15 March 2024 selects rows 124, 2 and 14.
        m_pPickerView->selectRow(m_tTM.tm_year, 0, animated);
        m_pPickerView->selectRow(m_tTM.tm_mon, 1, animated);
        m_pPickerView->selectRow(m_tTM.tm_mday - 1, 2, animated);
        break;
    case ModeDayOfYearAndTime:
        m_pPickerView->selectRow(storedDayOfYear(), 0, animated);
        m_pPickerView->selectRow(m_tTM.tm_hour, 1, animated);
        m_pPickerView->selectRow(m_tTM.tm_min, 2, animated);
        break;
    default:
        // A duration starts where the wheels were built.
        break;
    }
}

int CADatePickerView::storedDayOfYear() const
{
    CACalendar* calendar = CACalendar::create(m_tTM.tm_year + kFirstYear, m_tTM.tm_mon + 1, m_tTM.tm_mday);
    return calendar->getDayOfYear();
}

// ---------------------------------------------------------------------------
// The picker's data source and delegate

unsigned int CADatePickerView::numberOfComponents(CAPickerView* pickerView)
{
    (void)pickerView;
    // An unknown mode gives zero wheels, which also keeps kComponents from being indexed out of
    // range.
    return hasMode() ? kComponents[m_nMode] : 0;
}

unsigned int CADatePickerView::numberOfRowsInComponent(CAPickerView* pickerView, unsigned int component)
{
    (void)pickerView;
    switch (m_nMode)
    {
    case ModeTime:
    case ModeDuration:
        return component == 0 ? 24 : 60;
    case ModeDate:
        if (component == 0)
        {
            return kYearRows;
        }
        if (component == 1)
        {
            return 12;
        }
        // The day wheel's length follows the stored month: 29 rows for February 2024, 28 for
        // February 2023.
        return static_cast<unsigned int>(CACalendar::daysInMonth(m_tTM.tm_year + kFirstYear, m_tTM.tm_mon + 1));
    case ModeDayOfYearAndTime:
        if (component == 0)
        {
            return CACalendar::isLeapYear(m_tTM.tm_year + kFirstYear) ? 366 : 365;
        }
        return component == 1 ? 24 : 60;
    default:
        return 0;
    }
}

float CADatePickerView::widthForComponent(CAPickerView* pickerView, unsigned int component)
{
    (void)pickerView;
    if (m_pPickerView == nullptr || !hasMode())
    {
        return 0.0f;
    }
    const float width = m_pPickerView->getFrame().size.width;
    // Example with a 640-wide picker: the day-of-year mode gets 320, 160 and 160; the date mode
    // gets 640/3 per wheel; time and duration get 320 each.
    if (m_nMode == ModeDayOfYearAndTime)
    {
        return width * (component == 0 ? 0.5f : 0.25f);
    }
    return width / static_cast<float>(kComponents[m_nMode]);
}

float CADatePickerView::rowHeightForComponent(CAPickerView* pickerView, unsigned int component)
{
    (void)pickerView;
    (void)component;
    // Cached on the first call made once the application exists, so every date picker in the
    // process uses that value afterwards.
    static float height = 0.0f;
    if (height <= 0.0f)
    {
        CAApplication* application = CAApplication::peekApplication();
        if (application == nullptr)
        {
            // Before the application exists the ratio comes from the screen.
            return kRowHeight * getScreenDPI() / 320.0f;
        }
        height = kRowHeight * application->getScreenScaleRatio();
    }
    return height;
}

const char* CADatePickerView::titleForRow(CAPickerView* pickerView, unsigned int row, unsigned int component)
{
    (void)pickerView;
    // Zero-filled so an unknown mode returns an empty title rather than uninitialised bytes.
    char buffer[256];
    std::memset(buffer, 0, sizeof(buffer));
    const int value = static_cast<int>(row);
    switch (m_nMode)
    {
    case ModeTime:
        std::snprintf(buffer, sizeof(buffer), "%02d", value);
        break;
    case ModeDate:
        if (component == 0)
        {
            // Year row 0 is 1900; month and day rows are shifted by one to show 1-based numbers.
            std::snprintf(buffer, sizeof(buffer), "%d年", kFirstYear + value);
        }
        else if (component == 1)
        {
            std::snprintf(buffer, sizeof(buffer), "%d月", value + 1);
        }
        else
        {
            std::snprintf(buffer, sizeof(buffer), "%d日", value + 1);
        }
        break;
    case ModeDayOfYearAndTime:
        if (component == 0)
        {
            // Starts from the stored date and shifts it by the row minus the stored day of the
            // year, so the title describes the row's own day in the stored year rather than the
            // stored day.
            CACalendar* calendar = CACalendar::create(m_tTM.tm_year + kFirstYear, m_tTM.tm_mon + 1, m_tTM.tm_mday);
            calendar->addDay(value - calendar->getDayOfYear());
            const int weekDay = calendar->getWeekDay();
            // A week day outside 0-6 prints no name instead of reading past kWeekDayNames.
            std::snprintf(buffer, sizeof(buffer), "%d月%d日  周%s", calendar->getMonth(), calendar->getDay(),
                          weekDay >= 0 && weekDay < 7 ? kWeekDayNames[weekDay] : "");
        }
        else
        {
            std::snprintf(buffer, sizeof(buffer), "%02d", value);
        }
        break;
    case ModeDuration:
        std::snprintf(buffer, sizeof(buffer), component == 0 ? "%d小时" : "%d分钟", value);
        break;
    default:
        break;
    }
    // Copied into the shared string because buffer ends with this call.
    return keepTitle(buffer);
}

void CADatePickerView::didSelectRow(CAPickerView* pickerView, unsigned int row, unsigned int component)
{
    (void)pickerView;
    const int value = static_cast<int>(row);
    switch (m_nMode)
    {
    case ModeTime:
    // Duration rows write the same hour and minute fields as the time mode.
    case ModeDuration:
        if (component == 0)
        {
            m_tTM.tm_hour = value;
        }
        else
        {
            m_tTM.tm_min = value;
        }
        break;
    case ModeDate:
        if (component == 2)
        {
            m_tTM.tm_mday = value + 1;
        }
        else
        {
            if (component == 0)
            {
                m_tTM.tm_year = value;
            }
            else
            {
                m_tTM.tm_mon = value;
            }
            // The day wheel follows the month's length.
            const int last = CACalendar::daysInMonth(m_tTM.tm_year + kFirstYear, m_tTM.tm_mon + 1);
            if (m_tTM.tm_mday > last)
            {
                // Example: from 31 March, turning the month wheel to April (30 days) sets the day
                // to 1 and reloads the day wheel at its first row; from 15 March the day stays 15
                // and row 14 is kept.
                m_tTM.tm_mday = 1;
                m_pPickerView->reloadComponent(0, 2, true);
            }
            else
            {
                m_pPickerView->reloadComponent(m_tTM.tm_mday - 1, 2, true);
            }
        }
        // Year, month or day may have changed, so the week day and day of the year are refreshed
        // before the delegate reads them.
        refreshWeekAndYearDay(m_tTM);
        break;
    case ModeDayOfYearAndTime:
        if (component == 0)
        {
            int month = 0;
            int day = 1;
            CACalendar::dateFromDayOfYear(m_tTM.tm_year, value, month, day);
            // Month stays at its starting 0 when no date came back, and then the stored month and
            // day are kept.
            if (month > 0)
            {
                m_tTM.tm_mday = day;
                m_tTM.tm_mon = month - 1;
            }
            refreshWeekAndYearDay(m_tTM);
        }
        else if (component == 1)
        {
            m_tTM.tm_hour = value;
        }
        else
        {
            m_tTM.tm_min = value;
        }
        break;
    default:
        return;
    }
    if (m_pDelegate != nullptr)
    {
        // The delegate gets a copy, so the record it reads stays fixed even if it changes this
        // picker's date during the call.
        const tm date = m_tTM;
        m_pDelegate->dateChanged(date);
    }
}

} // namespace CAKit

#ifndef CAKIT_WIDGETS_CADATEPICKERVIEW_H
#define CAKIT_WIDGETS_CADATEPICKERVIEW_H

#include <ctime>

#include "CAKit/widgets/CAControl.h"
#include "CAKit/widgets/CAPickerView.h"

namespace CAKit {

// Hears of every date the user picks on a date picker. Not owned by it.
class CADatePickerViewDelegate
{
public:
    virtual ~CADatePickerViewDelegate() {}

    // A wheel the user turned came to rest on another row; the whole date
    // as it now stands.
    virtual void dateChanged(const tm& date) { (void)date; }
};

// Picks a time, a date, a day of the year with a time, or a duration on the
// wheels of a picker that fills the view. The picked value is a C tm
// record in local time (tm_year years since 1900, tm_mon 0-11, tm_mday
// 1-31, tm_hour, tm_min); it starts as the local time when the view is made.
//
//   mode                    wheels (rows)                 row titles
//   0 time                  hour (24), minute (60)         "%02d"
//   1 date                  year (131, 1900 to 2030),      "%d年", "%d月",
//                           month (12), day (the month's)  "%d日"
//   2 day of year and time  day of the year (365/366),     "%d月%d日  周%s",
//                           hour (24), minute (60)         "%02d", "%02d"
//   3 duration              hours (24), minutes (60)       "%d小时", "%d分钟"
// Any other mode has no wheels.
//
// Entering the screen turns the wheels to the stored value, unless a
// setDate that succeeded already did. In the date mode the day wheel
// follows the month: a day beyond the new month's length becomes 1. The
// delegate hears of every change the user makes, never of setDate.
class CADatePickerView : public CAControl, public CAPickerViewDataSource, public CAPickerViewDelegate
{
public:
    enum
    {
        ModeTime = 0,
        ModeDate = 1,
        ModeDayOfYearAndTime = 2,
        ModeDuration = 3,
    };

    // Autoreleased; the mode is stored before the view is initialised. Null
    // when initialisation fails.
    static CADatePickerView* create(const DRect& frame, const int& mode);

    CADatePickerView();
    virtual ~CADatePickerView();

    // CAView
    // Makes the picker and takes the current local time.
    virtual bool init() override;
    // The view's, then the picker takes the view's bounds; false without a
    // picker.
    virtual bool initWithFrame(const DRect& rect) override;
    virtual bool initWithCenter(const DRect& rect) override;
    // Turns the wheels to the stored value unless a setDate did.
    virtual void onEnter() override;

    virtual CADatePickerViewDelegate* getDelegate() { return m_pDelegate; }
    virtual void setDelegate(CADatePickerViewDelegate* delegate) { m_pDelegate = delegate; }

    // As the picker's data source and delegate.
    virtual unsigned int numberOfComponents(CAPickerView* pickerView) override;
    virtual unsigned int numberOfRowsInComponent(CAPickerView* pickerView, unsigned int component) override;
    virtual float widthForComponent(CAPickerView* pickerView, unsigned int component) override;
    // 80 units times the screen's scale ratio, taken once per process.
    virtual float rowHeightForComponent(CAPickerView* pickerView, unsigned int component) override;
    // Valid until the next title of any date picker.
    virtual const char* titleForRow(CAPickerView* pickerView, unsigned int row, unsigned int component) override;
    virtual void didSelectRow(CAPickerView* pickerView, unsigned int row, unsigned int component) override;

    // Sets the date (month 1-12) and rebuilds the wheels on the stored value
    // (in the time mode its hour and minute; a duration's wheels start
    // afresh); a day beyond the month's length becomes its last day. A year
    // outside 1900-2030, a month outside 1-12 or a day outside 1-31 stores
    // nothing and leaves the wheels as they are, and the next entry turns
    // them to the stored value again. The delegate is not told.
    void setDate(int year, int month, int day, bool animated);

    // The picked value as it stands, the mode and the wheels.
    const tm& getDate() const { return m_tTM; }
    int getMode() const { return m_nMode; }
    CAPickerView* getPickerView() const { return m_pPickerView; }

protected:
    // Turns the wheels to the stored value in the given mode's way.
    void selectStoredDate(bool animated);
    // The stored date's day of the year (0 = 1 January).
    int storedDayOfYear() const;
    bool hasMode() const { return m_nMode >= ModeTime && m_nMode <= ModeDuration; }

    CADatePickerViewDelegate* m_pDelegate;
    CAPickerView* m_pPickerView;
    tm m_tTM;
    int m_nMode;
    bool m_bDateSet;
};

} // namespace CAKit

#endif // CAKIT_WIDGETS_CADATEPICKERVIEW_H

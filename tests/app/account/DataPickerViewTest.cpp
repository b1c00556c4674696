// The birth-date pop-up over a screen's view: presets to wheels and to the
// confirmed text, a turned wheel, and the ways out that confirm nothing.

#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/drawing/CAView.h"
#include "CAKit/widgets/CAButton.h"
#include "app/account/ZJDataPickerView.h"
#include "app/account/ZJDataPickerViewDelegate.h"
#include "tests/support/TestKit.h"
#include "tests/support/TestKitApp.h"
#include "tests/support/TestKitPickers.h"
#include "tests/support/TestKitViews.h"

using namespace CAKit;
using namespace CAKit::TestKit;

namespace {

struct DateRecorder : public ZJDataPickerViewDelegate
{
    void onDataPickerViewConfirm(std::string date) override { dates.push_back(date); }
    std::vector<std::string> dates;
};

// The local day of a second, as the picker titles its wheels and as its
// confirmed text.
std::string dayTitles(std::time_t when)
{
    std::tm local;
    localtime_r(&when, &local);
    return std::to_string(local.tm_year + 1900) + "年|" + std::to_string(local.tm_mon + 1) + "月|" +
           std::to_string(local.tm_mday) + "日";
}
std::string dayText(std::time_t when)
{
    std::tm local;
    localtime_r(&when, &local);
    char text[16];
    std::strftime(text, sizeof(text), "%F", &local);
    return text;
}

class DataPickerViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.start());
        screen = CAView::createWithFrame(DRect(0, 0, 640, 1136));
        screen->retain();
        app.window()->addSubview(screen);
        // A second early: the pop-up's text reads time(), whose coarse clock
        // may lag the wheels' by some milliseconds.
        madeBefore = wallClockSeconds() - 1;
        popup = ZJDataPickerView::create(screen);
        madeAfter = wallClockSeconds();
        ASSERT_NE(popup, nullptr);
        popup->setDelegate(&recorder);
        popup->setVisible(false);
        app.tick(2);
    }

    void TearDown() override
    {
        screen->removeFromSuperview();
        screen->release();
        app.tick(2);
        app.finish();
    }

    // As the account manager opens it.
    void openWith(const std::string& text)
    {
        popup->setDateString(text);
        popup->setVisible(true);
        app.tick(3);
    }

    std::string wheels() { return shownTitles(popup->getDatePicker()->getPickerView()); }

    // Today is read when the pop-up is made: a run across midnight may see
    // either day, the wheels and the text even different ones.
    bool madeOn(const std::string& text, std::string (*format)(std::time_t)) const
    {
        return text == format(madeBefore) || text == format(madeAfter);
    }

    HeadlessApp app;
    std::time_t madeBefore = 0;
    std::time_t madeAfter = 0;
    CAView* screen = nullptr;
    ZJDataPickerView* popup = nullptr;
    DateRecorder recorder;
};

TEST_F(DataPickerViewTest, PresetsTurnTheWheelsAndGoOutAsGiven)
{
    // Built: over the whole parent, the panel in the middle, today's date.
    EXPECT_EQ(popup->getFrame().size, DExtent(640, 1136));
    EXPECT_EQ(popup->getPanel()->getFrame(), DRect(95, 298, 450, 540));
    EXPECT_TRUE(madeOn(popup->getDateString(), dayText)) << popup->getDateString();

    struct Case {
        const char* name;
        std::string preset;
        std::string wheels;     // empty: where the last case left them
        std::string confirmed;
    };
    const Case cases[] = {
        {"a padded date", "1985-11-03", u8"1985年|11月|3日", "1985-11-03"},
        {"unpadded, sent as it stands", "1990-5-7", u8"1990年|5月|7日", "1990-5-7"},
        {"with a time", "1990-05-07 00:00:00", u8"1990年|5月|7日", "1990-05-07 00:00:00"},
        {"empty: the last text stays", "", u8"1990年|5月|7日", "1990-05-07 00:00:00"},
        {"a year the wheels lack", "1850-01-01", u8"1990年|5月|7日", "1850-01-01"},
        {"the day clamped", "2001-02-31", u8"2001年|2月|28日", "2001-02-31"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        openWith(c.preset);
        EXPECT_EQ(wheels(), c.wheels);
        tap(app, popup->getOkButton());
        EXPECT_FALSE(popup->isVisible());
        ASSERT_FALSE(recorder.dates.empty());
        EXPECT_EQ(recorder.dates.back(), c.confirmed);
    }
    EXPECT_EQ(recorder.dates.size(), 6u);
}

TEST_F(DataPickerViewTest, TheFirstOpeningWithoutATextGivesToday)
{
    openWith("");
    EXPECT_TRUE(madeOn(wheels(), dayTitles)) << wheels();
    tap(app, popup->getOkButton());
    ASSERT_EQ(recorder.dates.size(), 1u);
    EXPECT_TRUE(madeOn(recorder.dates[0], dayText)) << recorder.dates[0];
}

TEST_F(DataPickerViewTest, ATurnedWheelGivesTheWheelsDate)
{
    openWith("1990-05-07");
    CAPickerView* wheelsView = popup->getDatePicker()->getPickerView();
    ASSERT_TRUE(turnWheel(app, wheelsView, 2, 160));
    ASSERT_TRUE(settleWheels(app, wheelsView));
    EXPECT_EQ(wheels(), u8"1990年|5月|9日");
    EXPECT_EQ(popup->getDateString(), "1990-05-09");
    tap(app, popup->getOkButton());
    ASSERT_EQ(recorder.dates.size(), 1u);
    EXPECT_EQ(recorder.dates[0], "1990-05-09");
}

TEST_F(DataPickerViewTest, CancelAndTheDimmedAreaConfirmNothing)
{
    openWith("1985-11-03");
    tap(app, popup->getCancelButton());
    EXPECT_FALSE(popup->isVisible());
    openWith("");
    // The wheels are where they were.
    EXPECT_EQ(wheels(), u8"1985年|11月|3日");
    tapAt(app, DPoint(320, 100));
    EXPECT_FALSE(popup->isVisible());
    EXPECT_TRUE(recorder.dates.empty());

    // Without a delegate ok only closes; a delegate that went is never
    // called.
    {
        DateRecorder gone;
        popup->setDelegate(&gone);
    }
    EXPECT_EQ(popup->getDelegate(), nullptr);
    openWith("1985-11-03");
    tap(app, popup->getOkButton());
    EXPECT_FALSE(popup->isVisible());
    EXPECT_TRUE(recorder.dates.empty());
}

} // namespace

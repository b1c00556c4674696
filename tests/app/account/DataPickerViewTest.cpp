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
#include "app/common/ZJUtils.h"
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

// Today's wheels as the picker titles them.
std::string todayTitles()
{
    const std::time_t now = std::time(nullptr);
    std::tm local;
    localtime_r(&now, &local);
    return std::to_string(local.tm_year + 1900) + "年|" + std::to_string(local.tm_mon + 1) + "月|" +
           std::to_string(local.tm_mday) + "日";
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
        popup = ZJDataPickerView::create(screen);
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

    HeadlessApp app;
    CAView* screen = nullptr;
    ZJDataPickerView* popup = nullptr;
    DateRecorder recorder;
};

TEST_F(DataPickerViewTest, PresetsTurnTheWheelsAndGoOutAsGiven)
{
    // Built: over the whole parent, the panel in the middle, today's date.
    EXPECT_EQ(popup->getFrame().size, DExtent(640, 1136));
    EXPECT_EQ(popup->getPanel()->getFrame(), DRect(95, 298, 450, 540));
    EXPECT_EQ(popup->getDateString(), getCurrentDate());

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
    EXPECT_EQ(wheels(), todayTitles());
    tap(app, popup->getOkButton());
    ASSERT_EQ(recorder.dates.size(), 1u);
    EXPECT_EQ(recorder.dates[0], getCurrentDate());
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

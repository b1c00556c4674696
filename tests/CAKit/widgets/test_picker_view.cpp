// The picker: how its wheels are laid out, the row maps of short and
// looping wheels, what the rows show, and how a wheel snaps to a row and
// reports it, driven by injected drags and flings on the virtual clock.

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAViewAnimation.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/widgets/CAPickerView.h"
#include "tests/CAKit/widgets/picker_test_support.h"
#include "tests/support/TestKit.h"
#include "tests/support/TestKitApp.h"
#include "tests/support/TestKitRecorder.h"
#include "tests/support/TestKitScroll.h"
#include "tests/support/TestKitViews.h"

using namespace CAKit;
using namespace CAKit::TestKit;

namespace {

// At 400 high with the source's row height of 80, a wheel shows five rows and its middle lies 200
// down, which the offsets below rely on.
const DRect kFrame(20, 200, 600, 400);
// The colour the tests expect on the one-unit lines that frame each middle row.
const CAColorRGBA8 kSeparate = {127, 127, 127, 127};

// Each test runs a headless app with one recording source that serves as both data source and
// delegate and writes every report into rec.
class PickerViewTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(app.start()); }
    void TearDown() override
    {
        // Clears any view animation still pending before the app is finished.
        CAViewAnimation::removeAllAnimations();
        app.finish();
    }

    // The wheels are built by reloadAllComponents after the picker is in the window; without a
    // delegate nothing is built, as ReloadingNeedsBothADataSourceAndADelegate checks.
    CAPickerView* makePicker(const DRect& frame = kFrame, bool withDelegate = true)
    {
        CAPickerView* picker = new CAPickerView();
        EXPECT_TRUE(picker->initWithFrame(frame));
        picker->autorelease();
        picker->setDataSource(&source);
        if (withDelegate)
        {
            picker->setDelegate(&source);
        }
        app.window()->addSubview(picker);
        picker->reloadAllComponents();
        return picker;
    }

    // The offsets a wheel passes through until it rests on a row.
    std::vector<float> offsetsUntilRest(CAPickerView* picker, unsigned int component)
    {
        std::vector<float> offsets;
        CATableView* table = picker->getTableForComponent(component);
        for (int i = 0; i < 300 && !isWheelAtRest(table, 80); ++i)
        {
            app.tick();
            offsets.push_back(table->getContentOffset().y);
        }
        EXPECT_TRUE(isWheelAtRest(table, 80));
        return offsets;
    }

    // The plain views of the picker one unit high: the lines around the
    // middle rows.
    std::vector<CAView*> lines(CAPickerView* picker)
    {
        // Picks the non-table subviews exactly one unit high, in subview order, so the tests read
        // them as top and bottom of wheel 0, then of wheel 1.
        std::vector<CAView*> found;
        for (CAView* view : picker->getSubviews())
        {
            if (dynamic_cast<CATableView*>(view) == nullptr && view->getFrame().size.height == 1.0f)
            {
                found.push_back(view);
            }
        }
        return found;
    }

    HeadlessApp app;
    Recorder rec;
    RecordingPickerSource source{&rec};
};

} // namespace

// ---------------------------------------------------------------------------
// Layout

TEST_F(PickerViewTest, WheelsAreCentredAndShowAnOddNumberOfRows)
{
    struct Case {
        float height;
        // The row height the source gives; it may be fractional.
        float rowHeight;
        int displayRows;
    };
    // Display rows are the whole rows that fit, made odd so that one row sits in the middle. For
    // example, 480 / 80 = 6 becomes 7 rows and a 560 table, so top = 240 - 280 = -40; 400 / 100.5
    // is 3.98, giving 3 rows, a 301.5 table and top 49.25.
    const Case cases[] = {
        {400, 80, 5},      // exactly five rows
        {480, 80, 7},      // six fit: one more, so that one is in the middle
        {300, 80, 3},      // three and a bit
        {50, 80, 1},       // not even one: one row
        {400, 100.5f, 3},  // three and a bit of a row that is not whole
    };
    // Widths 100 and 200 make 300 of wheels, centred in 600, so they start at 150.
    source.rows = {10, 3};
    source.widths = {100, 200};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.height);
        // Heights are set before makePicker because the wheels are built during the reload.
        source.rowHeights = {c.rowHeight, c.rowHeight};
        CAPickerView* picker = makePicker(DRect(20, 200, 600, c.height));
        const float tableHeight = c.rowHeight * c.displayRows;
        const float top = c.height / 2 - tableHeight / 2;
        // 600 wide, 300 of wheels: they start at 150.
        const DRect expected[] = {DRect(150, top, 100, tableHeight), DRect(250, top, 200, tableHeight)};
        for (unsigned int component = 0; component < 2; ++component)
        {
            EXPECT_EQ(picker->getDisplayRows(component), c.displayRows);
            CATableView* table = picker->getTableForComponent(component);
            ASSERT_NE(table, nullptr);
            EXPECT_EQ(table->getFrame(), expected[component]);
            // Each wheel is fed and watched by the picker, with no separators and no scroll
            // indicators.
            EXPECT_EQ(table->getTableViewDataSource(), picker);
            EXPECT_EQ(table->getScrollViewDelegate(), picker);
            EXPECT_EQ(table->getSeparatorHeight(), 0u);
            EXPECT_FALSE(table->isShowsScrollIndicators());
        }
        // Two lines of the separate colour frame each middle row.
        const std::vector<CAView*> found = lines(picker);
        ASSERT_EQ(found.size(), 4u);
        // The middle row's top: for 400 high and 80 rows, 160, so its lines lie at 160 and 240.
        const float above = c.height / 2 - c.rowHeight / 2;
        EXPECT_EQ(found[0]->getFrame(), DRect(150, above, 100, 1));
        EXPECT_EQ(found[1]->getFrame(), DRect(150, above + c.rowHeight, 100, 1));
        EXPECT_EQ(found[2]->getFrame(), DRect(250, above, 200, 1));
        EXPECT_EQ(found[3]->getFrame(), DRect(250, above + c.rowHeight, 200, 1));
        EXPECT_EQ(found[0]->getColor(), kSeparate);
        // Each case adds a new picker; removing it leaves only the next one.
        picker->removeFromSuperview();
    }
}

TEST_F(PickerViewTest, AComponentWithRowsLowerThanOneGetsNoWheel)
{
    source.rows = {5, 5, 5, 5};
    // Heights of 0.5, 0 and NaN give no wheel; only component 1's height of 80 is a whole row or
    // more.
    source.rowHeights = {0.5f, 80, 0, std::numeric_limits<float>::quiet_NaN()};
    CAPickerView* picker = makePicker();
    EXPECT_EQ(picker->getTableForComponent(0), nullptr);
    EXPECT_EQ(picker->getTableForComponent(2), nullptr);
    EXPECT_EQ(picker->getTableForComponent(3), nullptr);
    // The others keep their places: four components of 100 from 100 on.
    CATableView* table = picker->getTableForComponent(1);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->getFrame().origin.x, 200.0f);
    // Only component 1 has its two lines.
    EXPECT_EQ(lines(picker).size(), 2u);

    // Selecting in components without wheels changes nothing and reports nothing.
    picker->selectRow(2, 0, false);
    picker->selectRow(2, 2, false);
    EXPECT_EQ(picker->selectedRowInComponent(0), 0);
    app.tick(10);
    EXPECT_TRUE(settleWheels(app, picker));
    EXPECT_EQ(middleTitle(picker, 1), "c1r1");
    EXPECT_TRUE(rec.empty()) << rec.joined();
}

TEST_F(PickerViewTest, ReloadingNeedsBothADataSourceAndADelegate)
{
    source.rows = {5};
    // Without a delegate no wheel is built, though the count and row size are still read from the
    // data source.
    CAPickerView* picker = makePicker(kFrame, false);
    EXPECT_EQ(picker->getTableForComponent(0), nullptr);
    EXPECT_EQ(picker->getSubviewsCount(), 0u);
    EXPECT_EQ(picker->numberOfComponents(), 1);
    EXPECT_EQ(picker->rowSizeForComponent(0), DExtent(100, 80));

    picker->setDataSource(nullptr);
    picker->setDelegate(&source);
    picker->reloadAllComponents();
    EXPECT_EQ(picker->getSubviewsCount(), 0u);
    // With no data source the queries return -1, an empty extent and a null view.
    EXPECT_EQ(picker->numberOfComponents(), -1);
    EXPECT_EQ(picker->numberOfRowsInComponent(0), -1);
    EXPECT_EQ(picker->rowSizeForComponent(0), DExtent());
    EXPECT_EQ(picker->viewForRow(0, 0), nullptr);
    // Frames run with the emptied picker still on screen.
    app.tick(3);
}

// ---------------------------------------------------------------------------
// Row maps and selecting

TEST_F(PickerViewTest, ShortWheelsAreFramedByBlanksAndLongOnesLoop)
{
    struct Case {
        unsigned int rows;
        std::vector<int> map;  // empty: three copies of the rows
        int selected;          // after the reload, which selects row 1
        float offset;
    };
    // A wheel that fits within its five display rows gets two blanks (-1) on each side; from six
    // rows on, the map holds three copies. The middle of a 400-high wheel shows index k at offset
    // 80k - 160: row 1 at index 3 gives 80, and with six rows row 1 in the middle copy is index 7,
    // giving 400.
    const Case cases[] = {
        {3, {-1, -1, 0, 1, 2, -1, -1}, 3, 80},
        {0, {-1, -1, -1, -1}, 0, 0},           // row 1 does not exist: nothing selected
        {5, {-1, -1, 0, 1, 2, 3, 4, -1, -1}, 3, 80},
        {6, {}, 7, 40 + 80 * 7 - 200},         // one more than it shows: it loops
        {24, {}, 25, 40 + 80 * 25 - 200},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rows);
        source.rows = {c.rows};
        CAPickerView* picker = makePicker();
        // An empty expected map stands for three copies of the rows, built here.
        std::vector<int> expected = c.map;
        if (expected.empty())
        {
            for (int copy = 0; copy < 3; ++copy)
            {
                for (unsigned int r = 0; r < c.rows; ++r)
                {
                    expected.push_back(static_cast<int>(r));
                }
            }
        }
        EXPECT_EQ(picker->getRowMap(0), expected);
        EXPECT_EQ(picker->selectedRowInComponent(0), c.selected);
        CATableView* table = picker->getTableForComponent(0);
        EXPECT_EQ(table->getContentOffset().y, c.offset);
        // The content is never shorter than the 400-unit wheel: four blanks of 80 still give 400.
        EXPECT_EQ(table->getScrollContentSize().height, std::max(400.0f, 80.0f * expected.size()));
        ASSERT_TRUE(settleWheels(app, picker));
        EXPECT_EQ(table->getContentOffset().y, c.offset) << "already at rest on a row";
        // Row 1 exists only when there are at least two rows.
        if (c.rows > 1)
        {
            EXPECT_EQ(middleTitle(picker, 0), "c0r1");
        }
        picker->removeFromSuperview();
    }
    EXPECT_TRUE(rec.empty()) << "building the wheels reports nothing: " << rec.joined();
}

TEST_F(PickerViewTest, SelectRowTurnsAWheelAtOnceAndReportsNothing)
{
    // Component 0 is short with map [-1, -1, 0, 1, 2, -1, -1]; component 1 loops with 72 entries.
    source.rows = {3, 24};
    CAPickerView* picker = makePicker();
    struct Case {
        const char* name;
        int row;
        unsigned int component;
        int selected;  // -2: as before
        float offset;  // NaN: as before
        const char* middle;
    };
    const float same = std::numeric_limits<float>::quiet_NaN();
    // The cases run in turn on one picker, so "as before" means the previous case's result. Row 0
    // of the short wheel is index 2, at offset 2 * 80 - 160 = 0; row 2 is index 4, at 160; row 3
    // of the looping wheel is index 24 + 3 = 27 in the middle copy.
    const Case cases[] = {
        {"first row of a short wheel", 0, 0, 2, 0, "c0r0"},
        {"last row of a short wheel", 2, 0, 4, 160, "c0r2"},
        {"a row of a looping wheel, in its middle copy", 3, 1, 27, 40 + 80 * 27 - 200, "c1r3"},
        {"the last row of a looping wheel", 23, 1, 47, 40 + 80 * 47 - 200, "c1r23"},
        {"a row at the count", 3, 0, -2, same, "c0r2"},
        {"a negative row", -1, 0, -2, same, "c0r2"},
        {"a row far beyond", 1000, 1, -2, same, "c1r23"},
        {"a component that does not exist", 0, 7, -2, same, "?"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int before = picker->selectedRowInComponent(c.component);
        CATableView* table = picker->getTableForComponent(c.component);
        // Component 7 has no table; 0 is only a placeholder there.
        const float offsetBefore = table ? table->getContentOffset().y : 0.0f;
        picker->selectRow(c.row, c.component, true);
        EXPECT_EQ(picker->selectedRowInComponent(c.component), c.selected == -2 ? before : c.selected);
        if (table != nullptr)
        {
            EXPECT_EQ(table->getContentOffset().y, std::isnan(c.offset) ? offsetBefore : c.offset);
            EXPECT_FALSE(table->isAnimatingOffset()) << "the flag asks for no animation";
        }
        ASSERT_TRUE(settleWheels(app, picker));
        EXPECT_EQ(middleTitle(picker, c.component), c.middle);
    }
    EXPECT_TRUE(rec.empty()) << rec.joined();
}

TEST_F(PickerViewTest, SelectRowStopsAWheelThatIsStillTurning)
{
    source.rows = {30};
    CAPickerView* picker = makePicker();
    // Flinging 300 units leaves the wheel decelerating when the helper returns.
    ASSERT_TRUE(turnWheel(app, picker, 0, 300, true));
    CATableView* table = picker->getTableForComponent(0);
    ASSERT_TRUE(table->isDecelerating());
    picker->selectRow(5, 0, false);
    EXPECT_FALSE(table->isDecelerating());
    ASSERT_TRUE(settleWheels(app, picker));
    EXPECT_EQ(middleTitle(picker, 0), "c0r5");
    // Row 5 of a 30-row looping wheel in its middle copy is index 30 + 5 = 35.
    EXPECT_EQ(picker->selectedRowInComponent(0), 35);
    EXPECT_TRUE(rec.empty()) << rec.joined();
}

// ---------------------------------------------------------------------------
// What rows show

TEST_F(PickerViewTest, RowsShowTitlesViewsOrNothing)
{
    source.rows = {3, 3};
    // Component 0's row 1 has an empty title, so its cell should show no content.
    source.title = [](unsigned int row, unsigned int component) {
        return component == 0 && row == 1 ? std::string() : "行" + std::to_string(row);
    };
    CAView* rowView = nullptr;
    source.rowView = [&rowView](unsigned int row, unsigned int component) -> CAView* {
        if (component == 1 && row == 2)
        {
            rowView = CAView::createWithColor(CAColorRGBA8{1, 2, 3, 255});
            return rowView;
        }
        return nullptr;
    };
    CAView* select = nullptr;
    source.selectView = [&select](unsigned int component, const DExtent&) -> CAView* {
        if (component == 1)
        {
            select = CAView::createWithColor(CAColorRGBA8{9, 9, 9, 60});
            return select;
        }
        return nullptr;
    };
    // Built by hand, not with makePicker, so that the font size and colour are set before the
    // reload.
    CAPickerView* picker = new CAPickerView();
    picker->initWithFrame(kFrame);
    picker->autorelease();
    picker->setDataSource(&source);
    picker->setDelegate(&source);
    // A fractional size; the label is expected to show 26.
    picker->setFontSizeNormal(26.7f);
    picker->setFontColorNormal(CAColorRGBA8{200, 10, 10, 255});
    app.window()->addSubview(picker);
    picker->reloadAllComponents();
    ASSERT_TRUE(settleWheels(app, picker));

    CATableView* wheel = picker->getTableForComponent(0);
    // Map [-1, -1, 0, 1, 2, -1, -1]; rows 0 to 4 of the table are near.
    CATableViewCell* blank = wheel->cellForRowAtIndexPath(0, 1);
    CATableViewCell* titled = wheel->cellForRowAtIndexPath(0, 2);
    CATableViewCell* empty = wheel->cellForRowAtIndexPath(0, 3);
    ASSERT_NE(blank, nullptr);
    ASSERT_NE(titled, nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(blank->getSubviewByTag(CAPickerView::kRowContentTag), nullptr);
    EXPECT_EQ(empty->getSubviewByTag(CAPickerView::kRowContentTag), nullptr);
    EXPECT_EQ(titled->getBackgroundView(), nullptr);
    EXPECT_EQ(titled->getReuseIdentifier(), "CAKit");
    CALabel* label = dynamic_cast<CALabel*>(titled->getSubviewByTag(CAPickerView::kRowContentTag));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getText(), "行0");
    EXPECT_EQ(label->getFontSize(), 26);
    EXPECT_EQ(label->getColor(), (CAColorRGBA8{200, 10, 10, 255}));
    EXPECT_EQ(label->getTextAlignment(), CATextAlignmentCenter);
    EXPECT_EQ(label->getVerticalTextAlignment(), CAVerticalTextAlignmentCenter);
    // The label fills the 100 x 80 cell.
    EXPECT_EQ(label->getFrame(), DRect(0, 0, 100, 80));

    // The data source's view stands in for the title.
    CATableViewCell* viewed = picker->getTableForComponent(1)->cellForRowAtIndexPath(0, 4);
    ASSERT_NE(viewed, nullptr);
    ASSERT_NE(rowView, nullptr);
    EXPECT_EQ(viewed->getSubviewByTag(CAPickerView::kRowContentTag), rowView);
    // And its select view replaces the two lines, over the middle row.
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->getSuperview(), picker);
    // Two 100-wide components centred in 600 start at 200, so component 1 is at x 300; the middle
    // row spans 160 to 240.
    EXPECT_EQ(select->getFrame(), DRect(300, 160, 100, 80));
    EXPECT_EQ(lines(picker).size(), 2u);
}

TEST_F(PickerViewTest, RowsFadeWithTheirDistanceFromTheMiddle)
{
    source.rows = {12};
    CAPickerView* picker = makePicker();
    // Row 4 of a 12-row looping wheel is index 16, in the middle copy.
    picker->selectRow(4, 0, false);
    ASSERT_TRUE(settleWheels(app, picker));
    // One more frame after the rest before the alphas are read.
    app.tick();
    CATableView* table = picker->getTableForComponent(0);
    const int middle = picker->selectedRowInComponent(0);
    // Half the wheel is 200: a row 80 off its middle keeps (120 / 200)^2,
    // one 160 off would keep 0.04 but never falls below 0.1.
    const float expected[] = {0.1f, 0.36f, 1.0f, 0.36f, 0.1f};
    for (int i = 0; i < 5; ++i)
    {
        // Rows middle - 2 to middle + 2 are the five rows the wheel shows.
        CATableViewCell* cell = table->cellForRowAtIndexPath(0, static_cast<unsigned int>(middle - 2 + i));
        ASSERT_NE(cell, nullptr) << i;
        EXPECT_NEAR(cell->getAlpha(), expected[i], 1.0e-3f) << i;
    }
}

// ---------------------------------------------------------------------------
// Snapping

TEST_F(PickerViewTest, AWheelLeftBetweenRowsSnapsToTheNearestOne)
{
    source.rows = {5};  // map [-1, -1, 0, 1, 2, 3, 4, -1, -1]; row 1 selected at 80
    // Past the middle of a row a wheel aims one row beyond the nearest
    // boundary and comes back once it has crossed it. So does a wheel that
    // comes up to a boundary from above the middle of the row before it (in
    // its last unit before the boundary), unless a step lands on it.
    enum Overshoot { Must, May, Never };
    struct Case {
        float left;
        float rest;
        Overshoot overshoot;
        const char* report;
    };
    const Case cases[] = {
        {150, 160, Must, "didSelectRow(2,0)"},   // aims at 240 first
        {130, 160, Must, "didSelectRow(2,0)"},
        {140.5f, 160, Must, "didSelectRow(2,0)"}, // passes through 160.4 on its way to 240
        {120, 160, May, "didSelectRow(2,0)"},    // exactly half way: on to the next row
        {110, 80, Never, ""},                    // short of the middle: back to row 1
        {81, 80, Never, ""},
        {199.5f, 160, Never, "didSelectRow(2,0)"},
        {200.5f, 240, May, "didSelectRow(3,0)"}, // nearer the next boundary
        {160.4f, 160, Never, "didSelectRow(2,0)"}, // on a row but not on its boundary
        {-30, 0, Never, "didSelectRow(0,0)"},    // above the first row
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.left);
        rec.clear();
        // A fresh picker per case, so each starts with row 1 selected at offset 80.
        CAPickerView* picker = makePicker();
        CATableView* table = picker->getTableForComponent(0);
        // Set without animation, this leaves the wheel between rows; snapping happens only over
        // the ticks that follow.
        table->setContentOffset(DPoint(0, c.left), false);
        const std::vector<float> offsets = offsetsUntilRest(picker, 0);
        EXPECT_EQ(table->getContentOffset().y, c.rest);
        // beyond is the furthest distance the wheel went past its rest in the direction it
        // travelled: y - rest when it moved down, rest - y when it moved up. For a left of 150
        // aiming at 240 first, offsets above 160 make it positive.
        float beyond = 0.0f;
        for (float y : offsets)
        {
            beyond = std::max(beyond, c.rest > c.left ? y - c.rest : c.rest - y);
        }
        switch (c.overshoot)
        {
        case Must:
            EXPECT_GT(beyond, 0.0f);
            EXPECT_LT(beyond, 80.0f);
            break;
        case May:
            EXPECT_LT(beyond, 80.0f);
            break;
        case Never:
            EXPECT_LE(beyond, 0.0f);
            break;
        }
        // Extra frames after the rest before the reports are read.
        app.tick(5);
        EXPECT_EQ(rec.joined(), c.report);
        // The source's restlessSelections count must stay 0.
        EXPECT_EQ(source.restlessSelections, 0);
        picker->removeFromSuperview();
    }
}

TEST_F(PickerViewTest, DraggedWheelsReportTheRowTheyComeToRestOn)
{
    source.rows = {5, 12};
    source.widths = {200, 200};
    CAPickerView* picker = makePicker();
    struct Case {
        unsigned int component;
        float units;
        const char* report;
        const char* middle;
    };
    // The cases run in turn on one picker; each starts where the previous one stopped. The short
    // wheel moves from row 1 by 170, just over two rows, to row 3.
    const Case cases[] = {
        {0, 170, "didSelectRow(3,0)", "c0r3"},   // a bit more than two rows: from 1 to 3
        {0, 130, "didSelectRow(4,0)", "c0r4"},   // past the last row: held at it
        {0, -35, "", "c0r4"},                     // less than half a row: back
        {0, -500, "didSelectRow(0,0)", "c0r0"},  // far above the first row
        {1, -160, "didSelectRow(11,1)", "c1r11"}, // a looping wheel turns past row 0
        {1, 250, "didSelectRow(2,1)", "c1r2"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.component) + " by " + std::to_string(c.units));
        rec.clear();
        ASSERT_TRUE(turnWheel(app, picker, c.component, c.units));
        ASSERT_TRUE(settleWheels(app, picker));
        app.tick(5);
        EXPECT_EQ(rec.joined(), c.report);
        EXPECT_EQ(middleTitle(picker, c.component), c.middle);
        // The selected table index, mapped back through the row map, must name the row shown in
        // the middle.
        const std::vector<int>& map = picker->getRowMap(c.component);
        EXPECT_EQ("c" + std::to_string(c.component) + "r" +
                      std::to_string(map[static_cast<size_t>(picker->selectedRowInComponent(c.component))]),
                  c.middle);
    }
    EXPECT_EQ(source.restlessSelections, 0);
}

TEST_F(PickerViewTest, FlungWheelsLoopOrStopAtTheirEnds)
{
    struct Case {
        unsigned int rows;
        float units;
        bool wraps;
        const char* middle;  // null: any row, as long as it matches the report
    };
    const Case cases[] = {
        {8, 300, true, nullptr},     // far beyond two copies of eight rows
        {8, -300, true, nullptr},
        {5, 300, false, "c0r4"},
        {5, -300, false, "c0r0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.rows) + " by " + std::to_string(c.units));
        rec.clear();
        source.rows = {c.rows};
        CAPickerView* picker = makePicker();
        CATableView* table = picker->getTableForComponent(0);
        // The furthest the content can scroll: its height less the 400-unit wheel.
        const float maxOffset = table->getScrollContentSize().height - 400;
        ASSERT_TRUE(turnWheel(app, picker, 0, c.units, true));
        ASSERT_TRUE(table->isDecelerating());
        bool wrapped = false;
        float last = table->getContentOffset().y;
        // Up to 900 frames for a long fling to come to rest.
        for (int i = 0; i < 900 && !isWheelAtRest(table, 80); ++i)
        {
            app.tick();
            const float y = table->getContentOffset().y;
            // A jump of more than 600 in one frame is taken as the wheel moving between copies,
            // since eight rows of 80 span 640.
            wrapped = wrapped || std::fabs(y - last) > 600.0f;
            last = y;
            if (c.wraps)
            {
                // A looping wheel's offset stays within its content throughout.
                EXPECT_GE(y, 0.0f);
                EXPECT_LE(y, maxOffset);
            }
        }
        ASSERT_TRUE(isWheelAtRest(table, 80));
        EXPECT_EQ(wrapped, c.wraps);
        app.tick(5);
        // A fling gives exactly one report, for the row it rests on.
        ASSERT_EQ(rec.calls().size(), 1u) << rec.joined();
        const int row = picker->getRowMap(0)[static_cast<size_t>(picker->selectedRowInComponent(0))];
        EXPECT_EQ(rec.calls()[0], "didSelectRow(" + std::to_string(row) + ",0)");
        EXPECT_EQ(middleTitle(picker, 0), "c0r" + std::to_string(row));
        if (c.middle != nullptr)
        {
            EXPECT_EQ(middleTitle(picker, 0), c.middle);
        }
        picker->removeFromSuperview();
    }
    EXPECT_EQ(source.restlessSelections, 0);
}

TEST_F(PickerViewTest, ADelegateMayRebuildOrRemoveThePickerWhileTold)
{
    source.rows = {5, 5};
    CAPickerView* picker = makePicker();
    // The test's own hold keeps the picker alive after the delegate removes it, until the release
    // at the end.
    picker->retain();
    // The delegate reloads the picker from inside the report; the reload puts the wheel back at
    // row 1.
    source.onSelect = [&](unsigned int, unsigned int) { picker->reloadAllComponents(); };
    // Turning by 80, one row, moves row 1 to row 2.
    ASSERT_TRUE(turnWheel(app, picker, 0, 80));
    ASSERT_TRUE(settleWheels(app, picker));
    app.tick(5);
    EXPECT_EQ(rec.joined(), "didSelectRow(2,0)");
    EXPECT_EQ(middleTitle(picker, 0), "c0r1") << "rebuilt at row 1";

    rec.clear();
    // This time the delegate takes the picker out of the window from inside the report.
    source.onSelect = [&](unsigned int, unsigned int) { picker->removeFromSuperview(); };
    ASSERT_TRUE(turnWheel(app, picker, 1, 80));
    ASSERT_TRUE(settleWheels(app, picker));
    app.tick(5);
    EXPECT_EQ(rec.joined(), "didSelectRow(2,1)");
    EXPECT_EQ(picker->getSuperview(), nullptr);
    picker->release();
    // Frames after the release run with the picker gone.
    app.tick(3);
}

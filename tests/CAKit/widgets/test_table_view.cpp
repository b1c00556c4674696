// The table view: what a reload asks and in which order, the layout of
// sections, rows, separators and header and footer views, reuse in last-in
// first-out order, pinned section views, null cells, separator colours, the
// section count read once, and the pixels of a selected row.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/widgets/CATableView.h"
#include "tests/CAKit/widgets/cell_view_test_support.h"
#include "tests/support/TestKit.h"
#include "tests/support/TestKitScroll.h"
#include "tests/support/TestKitTables.h"
#include "tests/support/TestKitViews.h"
#include "tests/support/TestKitWindowTest.h"

using namespace CAKit;
using namespace CAKit::TestKit;

namespace {

// Tests CATableView against a recording data source and delegate: each test sets counts and
// heights on source, builds a table with makeTable, reloads, and reads the recorded calls, cell
// and line frames, queues and pixels. In the default setup rows are 100 tall with 1-unit
// separators, so row tops are 101 apart. The load area reaches a tenth of the table's height past
// each edge: 30 for a 300 table, 60 for 600. Separator lines are found by colour, so a line of
// another colour is not counted. Table frames are in window coordinates, which the pixel test
// relies on.
const DRect kFrame(0, 100, 640, 600);
// lineTops and the layout checks count only lines of this colour.
const CAColorRGBA8 kSeparatorGrey = {166, 166, 166, 255};

class TableViewTest : public WindowTest
{
protected:
    // The source is a fixture member, so the table is cut loose from it before the base tear-down
    // runs.
    void TearDown() override
    {
        if (table)
        {
            table->setTableViewDataSource(nullptr);
            table->setTableViewDelegate(nullptr);
        }
        WindowTest::TearDown();
    }

    CATableView* makeTable(const DRect& frame = kFrame)
    {
        table = keep(CATableView::createWithFrame(frame));
        table->setTableViewDataSource(&source);
        table->setTableViewDelegate(&source);
        return table;
    }

    // Sorted so the result follows layout order, whatever the order of the views.
    std::vector<float> lineTops(const CAColorRGBA8& color = kSeparatorGrey)
    {
        std::vector<float> tops;
        for (CAView* line : separatorLines(table, color))
        {
            tops.push_back(line->getFrame().origin.y);
        }
        std::sort(tops.begin(), tops.end());
        return tops;
    }

    Recorder rec;
    RecordingTableSource source{&rec};
    CATableView* table = nullptr;
};

} // namespace

// A 300-tall table, so the load area is (-30, 330).
TEST_F(TableViewTest, AReloadAsksForEveryCountAndHeightButOnlyForCellsNearTheVisibleArea)
{
    makeTable(DRect(0, 100, 640, 300));
    source.rows = {2, 3};
    source.headerHeights = {40, 0};
    source.footerHeights = {0, 30};
    // Section 0: header 40, rows at 40 and 141, ending at 242. Section 1: rows at 242 and 343,
    // footer 30. Every count and height is asked first, then section views, then cells in order.
    table->reloadData();
    // Rows at 40, 141 and 242 meet the load area (-30, 330); the fourth, at
    // 343, does not. Separators are 1 unit at screen scale 2.
    EXPECT_EQ(rec.joined(),
              "numberOfSections,numberOfRows(0),numberOfRows(1),"
              "headerHeight(0),headerHeight(1),footerHeight(0),footerHeight(1),"
              "heightForRow(0,0),heightForRow(0,1),heightForRow(1,0),heightForRow(1,1),heightForRow(1,2),"
              "headerView(0),footerView(0),headerView(1),footerView(1),"
              "cellForRow(0,0),willDisplay(0,0),cellForRow(0,1),willDisplay(0,1),cellForRow(1,0),willDisplay(1,0)");
    rec.clear();
    ASSERT_TRUE(settle(app, table));
    app.tick(3);
    // After settling with nothing moved, the table must ask the source nothing more.
    EXPECT_TRUE(rec.empty()) << "nothing moved, nothing more is asked: " << rec.joined();
    EXPECT_EQ(table->getSeparatorHeight(), 1u);
}

// Lines holds the sorted separator tops; headerTops and footerTops pair a section with the top of
// its view.
struct TableGeometryCase {
    const char* name;
    std::vector<unsigned int> rows;
    std::vector<unsigned int> headers;
    std::vector<unsigned int> footers;
    unsigned int rowHeight;
    unsigned int separator;
    unsigned int tableHeader;
    bool tableHeaderView;
    unsigned int tableFooter;
    bool tableFooterView;
    float contentHeight;
    std::vector<std::pair<CAIndexPath2E, float>> rowTops;
    std::vector<float> lines;
    std::vector<std::pair<unsigned int, float>> headerTops;
    std::vector<std::pair<unsigned int, float>> footerTops;
    float tableHeaderTop; // < 0: no view
    // A negative value means there is no footer view.
    float tableFooterTop;
};

TEST_F(TableViewTest, LayoutOfSectionsRowsSeparatorsAndHeaderViews)
{
    // Case 1: header 0 at 0, rows 40, 142 and 244, lines below each; footer 0 at 346; header 1 at
    // 366; rows 396 and 498; table footer at 600 adds 40, for 640.
    const TableGeometryCase cases[] = {
        {"two sections with headers, footers and separators of 2", {3, 2}, {40, 30}, {20, 0}, 100, 2, 0, false, 40,
         true, 640,
         {{{0, 0}, 40}, {{0, 1}, 142}, {{0, 2}, 244}, {{1, 0}, 396}, {{1, 1}, 498}},
         {140, 242, 344, 496, 598},
         {{0, 0}, {1, 366}},
         {{0, 346}},
         -1, 600},
        {"a table header view", {4}, {}, {}, 150, 0, 80, true, 0, false, 680,
         {{{0, 0}, 80}, {{0, 1}, 230}, {{0, 3}, 530}}, {230, 380, 530, 680}, {}, {}, 0, -1},
        {"a table header height without a view still keeps the rows below it", {4}, {}, {}, 150, 0, 80, false, 0,
         false, 680, {{{0, 0}, 80}, {{0, 1}, 230}, {{0, 3}, 530}}, {230, 380, 530, 680}, {}, {}, -1, -1},
        {"separator height 0: rows touch, the lines have no height", {7}, {}, {}, 100, 0, 0, false, 0, false, 700,
         {{{0, 0}, 0}, {{0, 1}, 100}, {{0, 6}, 600}}, {100, 200, 300, 400, 500, 600, 700}, {}, {}, -1, -1},
        {"no sections: the table header and footer alone", {}, {}, {}, 100, 1, 500, true, 300, true, 800, {}, {},
         {}, {}, 0, 500},
    };
    for (const TableGeometryCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        rec.clear();
        source.rows = c.rows;
        source.headerHeights = c.headers;
        source.footerHeights = c.footers;
        const unsigned int rowHeight = c.rowHeight;
        // The height is copied into the lambda, so it does not keep a reference into the case.
        source.rowHeight = [rowHeight](unsigned int, unsigned int) { return rowHeight; };
        makeTable();
        table->setSeparatorHeight(c.separator);
        table->setTableHeaderHeight(c.tableHeader);
        table->setTableFooterHeight(c.tableFooter);
        CAView* header = c.tableHeaderView ? CAView::createWithColor(makeColorRGBA8(1, 2, 3, 255)) : nullptr;
        CAView* footer = c.tableFooterView ? CAView::createWithColor(makeColorRGBA8(3, 2, 1, 255)) : nullptr;
        table->setTableHeaderView(header);
        table->setTableFooterView(footer);
        table->reloadData();
        app.tick();

        EXPECT_FLOAT_EQ(table->getScrollContentSize().height, c.contentHeight);
        EXPECT_FLOAT_EQ(table->getScrollContentSize().width, 640);
        for (const auto& row : c.rowTops)
        {
            CATableViewCell* cell = table->cellForRowAtIndexPath(row.first.section, row.first.row);
            ASSERT_NE(cell, nullptr) << row.first.section << "," << row.first.row;
            EXPECT_EQ(cell->getFrame(), DRect(0, row.second, 640, static_cast<float>(c.rowHeight)));
            EXPECT_EQ(cell->getSection(), static_cast<int>(row.first.section));
            EXPECT_EQ(cell->getRow(), static_cast<int>(row.first.row));
        }
        EXPECT_EQ(lineTops(), c.lines);
        for (CAView* line : separatorLines(table, kSeparatorGrey))
        {
            EXPECT_FLOAT_EQ(line->getFrame().size.height, static_cast<float>(c.separator));
        }
        for (const auto& h : c.headerTops)
        {
            ASSERT_TRUE(source.headerViews.count(h.first));
            EXPECT_EQ(source.headerViews[h.first]->getFrame(),
                      DRect(0, h.second, 640, static_cast<float>(c.headers[h.first])));
        }
        for (const auto& f : c.footerTops)
        {
            ASSERT_TRUE(source.footerViews.count(f.first));
            EXPECT_EQ(source.footerViews[f.first]->getFrame(),
                      DRect(0, f.second, 640, static_cast<float>(c.footers[f.first])));
        }
        if (header)
        {
            EXPECT_EQ(header->getFrame(), DRect(0, c.tableHeaderTop, 640, static_cast<float>(c.tableHeader)));
            EXPECT_EQ(header->getSuperview() != nullptr, true);
        }
        if (footer)
        {
            EXPECT_EQ(footer->getFrame(), DRect(0, c.tableFooterTop, 640, static_cast<float>(c.tableFooter)));
        }
        if (c.rows.empty())
        {
            EXPECT_FALSE(rec.contains("cellForRow(0,0)"));
        }
        // Removed so the next case's table is the only one in the window.
        table->removeFromSuperview();
    }
}

// The table is 600 tall, so the load area is (-60, 660).
TEST_F(TableViewTest, RecycledCellsComeBackLastInFirstOut)
{
    source.rows = {1000};
    makeTable();
    table->reloadData();
    ASSERT_TRUE(settle(app, table));
    // Rows are 101 apart: rows 0 to 6 meet the load area (-60, 660).
    std::vector<CATableViewCell*> first;
    for (unsigned int r = 0; r < 7; ++r)
    {
        ASSERT_NE(table->cellForRowAtIndexPath(0, r), nullptr) << r;
        first.push_back(table->cellForRowAtIndexPath(0, r));
    }
    EXPECT_EQ(table->cellForRowAtIndexPath(0, 7), nullptr);
    // Row 7 starts at 707, beyond the load area, so exactly seven cells exist.
    EXPECT_EQ(source.cellsMade, 7);

    // Far down at once: the seven go back in the order they were shown, and
    // rows 29 to 36 take them from the top of the queue.
    table->setContentOffset(DPoint(0, 3000), false);
    for (unsigned int r = 0; r < 7; ++r)
    {
        // Row 29 + r gets first[6 - r]: the cells queued last come out first.
        EXPECT_EQ(source.lastCell(0, 29 + r), first[6 - r]) << "row " << 29 + r;
    }
    EXPECT_EQ(source.cellsMade, 8);
    CATableViewCell* eighth = source.lastCell(0, 36);

    // And back: row 0 is asked again and gets the cell queued last.
    rec.clear();
    table->setContentOffset(DPoint(0, 0), false);
    EXPECT_TRUE(rec.contains("cellForRow(0,0)"));
    // Rows 29 to 36 were queued in order, so row 0 gets row 36's cell and row 1 gets row 35's,
    // which was first[0].
    EXPECT_EQ(source.lastCell(0, 0), eighth);
    EXPECT_EQ(source.lastCell(0, 1), first[0]);
    EXPECT_EQ(source.cellsMade, 8);

    // One cell (first[6], shown for row 29) is left in the queue.
    EXPECT_EQ(table->dequeueReusableCellWithIdentifier(nullptr), nullptr);
    EXPECT_EQ(table->dequeueReusableCellWithIdentifier("other"), nullptr);
    EXPECT_EQ(table->dequeueReusableCellWithIdentifier("cell"), first[6]);
    EXPECT_EQ(table->dequeueReusableCellWithIdentifier("cell"), nullptr);
    // A cell shown again keeps nothing of its last row.
    EXPECT_EQ(first[6]->getControlState(), CAControlStateNormal);
    EXPECT_TRUE(first[6]->isVisible());
}

struct PinCase {
    const char* name;
    bool pinned;
    float offset;
    float header1;
    float footer1;
};

// Section 1's header and footer are checked at three offsets of a 600-tall table.
TEST_F(TableViewTest, SectionViewsStayPinnedToTheVisibleEdgesWhileTheirSectionPasses)
{
    // Three sections of 50 + 10 x 100 + 30: section 1 spans 1080 to 2160.
    source.rows = {10, 10, 10};
    source.headerHeights = {50, 50, 50};
    source.footerHeights = {30, 30, 30};
    makeTable();
    table->setSeparatorHeight(0);
    // Offset 600 shows 600 to 1200: footer at 1200 - 30 = 1170. At 2100 the header is pushed to
    // 2160 - 30 - 50 = 2080.
    const PinCase cases[] = {
        {"the section's top below the visible top: the header in its slot, the footer at the visible bottom", true,
         600, 1080, 1170},
        {"the section under the visible top: the header sticks to it", true, 1280, 1280, 1850},
        {"the section's end coming up: the header is pushed up, the footer back in its slot", true, 2100, 2080, 2130},
        {"not pinned: both in their slots", false, 1280, 1080, 2130},
    };
    for (const PinCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        table->setSectionHeaderPinned(c.pinned);
        table->setSectionFooterPinned(c.pinned);
        table->reloadData();
        ASSERT_TRUE(settle(app, table));
        table->setContentOffset(DPoint(0, c.offset), false);
        app.tick();
        EXPECT_EQ(source.headerViews[1]->getFrame(), DRect(0, c.header1, 640, 50));
        EXPECT_EQ(source.footerViews[1]->getFrame(), DRect(0, c.footer1, 640, 30));
        // Only the first case leaves section 0 in view.
        if (c.pinned && c.offset == 600)
        {
            // Section 0 (0 to 1080) still shows: its header sticks to the top.
            EXPECT_FLOAT_EQ(source.headerViews[0]->getFrame().origin.y, 600);
        }
    }
}

TEST_F(TableViewTest, TheSectionCountIsReadOnceAReload)
{
    // A data source that changes its mind between two questions.
    source.rows = {3, 3, 3, 3, 3, 3, 3};
    // The first question gets 2 and the second 7, so each reload sees a different answer.
    source.sectionAnswers = {2, 7};
    makeTable(DRect(0, 100, 640, 300));
    table->reloadData();
    app.tick();
    EXPECT_EQ(rec.count("numberOfSections"), 1);
    EXPECT_TRUE(rec.contains("numberOfRows(1)"));
    EXPECT_FALSE(rec.contains("numberOfRows(2)"));
    // Two sections of three rows, 101 apart: 606.
    EXPECT_FLOAT_EQ(table->getScrollContentSize().height, 2 * 3 * 101);
    EXPECT_EQ(table->cellForRowAtIndexPath(2, 0), nullptr);

    table->reloadData();
    app.tick();
    // The second reload reads the new answer, seven sections.
    EXPECT_FLOAT_EQ(table->getScrollContentSize().height, 7 * 3 * 101);
}

TEST_F(TableViewTest, ARowWithoutACellGetsNoLineAndIsAskedAgain)
{
    source.rows = {5};
    // Row 1 gets a null cell until nullRows is cleared.
    source.nullRows = {{0, 1}};
    makeTable();
    table->reloadData();
    EXPECT_EQ(table->cellForRowAtIndexPath(0, 1), nullptr);
    // Row 1 gets no line, so the line at 201 is missing.
    EXPECT_EQ(lineTops(), (std::vector<float>{100, 302, 403, 504}));

    rec.clear();
    app.tick(2);
    EXPECT_GE(rec.count("cellForRow(0,1)"), 1);
    // Between ticks, the row without a cell is the only thing asked again.
    EXPECT_EQ(rec.count("cellForRow(0,1)"), static_cast<int>(rec.calls().size())) << rec.joined();
    // Once it rests, the next step of the content asks again.
    ASSERT_TRUE(settle(app, table));
    source.nullRows.clear();
    // Setting the same offset counts as a step of the content, and the row is asked again.
    table->setContentOffset(table->getContentOffset(), false);
    ASSERT_NE(table->cellForRowAtIndexPath(0, 1), nullptr);
    EXPECT_EQ(table->cellForRowAtIndexPath(0, 1)->getFrame(), DRect(0, 101, 640, 100));
    EXPECT_EQ(lineTops(), (std::vector<float>{100, 201, 302, 403, 504}));
}

TEST_F(TableViewTest, LinesKeepTheirColourUntilAReloadAfterAColourChange)
{
    source.rows = {200};
    makeTable();
    table->reloadData();
    // Lines leave and come back while the content moves.
    table->setContentOffset(DPoint(0, 2000), false);
    table->setContentOffset(DPoint(0, 0), false);
    const size_t lines = separatorLines(table, kSeparatorGrey).size();
    EXPECT_EQ(lines, 7u);

    const CAColorRGBA8 red = {255, 0, 0, 255};
    table->setSeparatorColor(red);
    // The lines shown at 2000 are reused ones, still grey.
    table->setContentOffset(DPoint(0, 2000), false);
    EXPECT_EQ(separatorLines(table, red).size(), 0u) << "a reused line keeps the colour it was made with";

    // A reload makes the lines anew in red: at 2000 rows 19 to 26 meet (1940, 2660), giving eight
    // lines.
    table->reloadData();
    EXPECT_EQ(separatorLines(table, red).size(), 8u);
    EXPECT_EQ(separatorLines(table, kSeparatorGrey).size(), 0u);
}

TEST_F(TableViewTest, ASelectedRowShowsItsColourBetweenLinesAndHeaders)
{
    source.rows = {5};
    source.headerHeights = {60};
    makeTable();
    table->setSeparatorHeight(4);
    table->setAllowsSelection(true);
    table->reloadData();
    ASSERT_TRUE(settle(app, table));
    // Selection must be allowed for the tap to select the row.
    tap(app, table->cellForRowAtIndexPath(0, 1));
    ASSERT_EQ(table->cellForRowAtIndexPath(0, 1)->getControlState(), CAControlStateSelected);

    const CACapturedFrame f = frame();
    // Header 100-160, row 0 160-260, line 260-264, row 1 264-364, in the
    // window.
    const int x = app.toPixelX(320);
    EXPECT_TRUE(colorNear(f, x, app.toPixelY(130), kKitHeaderColor));
    EXPECT_TRUE(colorNear(f, x, app.toPixelY(210), makeColorRGBA8(255, 255, 255, 255)));
    EXPECT_TRUE(colorNear(f, x, app.toPixelY(262), kSeparatorGrey));
    // The selected row shows the same blue as the default selected tab title.
    EXPECT_TRUE(colorNear(f, x, app.toPixelY(314), makeColorRGBA8(50, 193, 255, 255)));
}

namespace {

// A data source that keeps one cell and hands it out for every row, never
// asking the table's queue: the same cell for two rows at once, and a cell
// the table has queued.
class OneCellSource : public CATableViewDataSource
{
public:
    // Retained so the cell outlives any release by the table; the destructor balances it.
    OneCellSource() : cell(CATableViewCell::create("one")) { cell->retain(); }
    ~OneCellSource() override { cell->release(); }

    CATableViewCell* cellForRow(CATableView*, const DExtent&, unsigned int, unsigned int) override { return cell; }
    unsigned int heightForRow(CATableView*, unsigned int, unsigned int) override { return 100; }
    unsigned int numberOfRows(CATableView*, unsigned int) override { return 50; }

    CATableViewCell* cell;
};

} // namespace

TEST_F(TableViewTest, ACellHandedOutTwiceShowsOneRowAndLeavesItsQueue)
{
    OneCellSource one;
    makeTable();
    table->setTableViewDataSource(&one);
    table->reloadData();
    // The last row asked for has it; the rows before gave it up.
    int holders = 0;
    // The cell can sit in one row only: rows 0 to 6 take it in turn and row 6 keeps it.
    for (unsigned int r = 0; r < 7; ++r)
    {
        holders += table->cellForRowAtIndexPath(0, r) == one.cell ? 1 : 0;
    }
    EXPECT_EQ(holders, 1);
    EXPECT_EQ(table->cellForRowAtIndexPath(0, 6), one.cell);
    EXPECT_EQ(one.cell->getRow(), 6);

    // Away and back: the queued cell is handed out again without a dequeue,
    // so the queue must not hand it out a second time.
    table->setContentOffset(DPoint(0, 3000), false);
    table->setContentOffset(DPoint(0, 0), false);
    // The queue must not give out a cell the source has already handed out.
    EXPECT_EQ(table->dequeueReusableCellWithIdentifier("one"), nullptr);
    table->setContentOffset(DPoint(0, 3000), false);
    table->reloadData();
    app.tick(3);
    // After the reload, row 36, the last one asked for, holds the cell.
    EXPECT_EQ(table->cellForRowAtIndexPath(0, 36), one.cell); // rows 29 to 36 meet the load area
    // One is destroyed at the end of the test, before TearDown, so the table is switched back to
    // the fixture's source first.
    table->setTableViewDataSource(&source);
}

// The list view: what a reload asks and in which order, its layout in both
// orientations with header, footer and separators, the second count that
// limits which cells are asked for, the recycling margin of a horizontal
// list (taken vertically, so none along the list), and cells that do not
// come.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/widgets/CAListView.h"
#include "tests/CAKit/widgets/cell_view_test_support.h"
#include "tests/support/TestKitScroll.h"
#include "tests/support/TestKitTables.h"
#include "tests/support/TestKitWindowTest.h"

using namespace CAKit;
using namespace CAKit::TestKit;

namespace {

const CAColorRGBA8 kLineGrey = {166, 166, 166, 255};

class ListViewTest : public WindowTest
{
protected:
    void TearDown() override
    {
        for (CAListView* list : lists)
        {
            list->setListViewDataSource(nullptr);
            list->setListViewDelegate(nullptr);
        }
        WindowTest::TearDown();
    }

    CAListView* makeList(const DRect& frame)
    {
        CAListView* list = keep(CAListView::createWithFrame(frame));
        list->setListViewDataSource(&source);
        list->setListViewDelegate(&source);
        lists.push_back(list);
        return list;
    }

    Recorder rec;
    RecordingListSource source{&rec};
    std::vector<CAListView*> lists;
};

std::vector<DRect> lineFrames(CAListView* list)
{
    std::vector<DRect> frames;
    for (CAView* line : separatorLines(list, kLineGrey))
    {
        frames.push_back(line->getFrame());
    }
    std::sort(frames.begin(), frames.end(), [](const DRect& a, const DRect& b) {
        return a.origin.x + a.origin.y < b.origin.x + b.origin.y;
    });
    return frames;
}

} // namespace

TEST_F(ListViewTest, AReloadAsksTheCountTwiceAndLaysOutExtentsWithLinesBetween)
{
    // Extents 100, 0 and 50 with lines of 2 in a list 320 wide: cells at 0
    // and 104, lines at 100, 102 and 154, 156 in all. The cell of extent 0
    // takes no room and is never asked for; its line still follows it.
    source.cells = 3;
    const std::vector<unsigned int> extents = {100, 0, 50};
    source.extent = [extents](unsigned int i) { return extents[i]; };
    CAListView* list = makeList(DRect(0, 100, 320, 100));
    EXPECT_EQ(list->getSeparatorHeight(), 2u);
    list->reloadData();
    EXPECT_EQ(rec.joined(), "numberOfCells,extentOfCell(0),extentOfCell(1),extentOfCell(2),numberOfCells,"
                            "cellAtIndex(0),willDisplay(0),cellAtIndex(2),willDisplay(2)");
    EXPECT_FLOAT_EQ(list->getScrollContentSize().height, 156);
    ASSERT_NE(source.lastCell(0), nullptr);
    ASSERT_NE(source.lastCell(2), nullptr);
    EXPECT_EQ(source.lastCell(0)->getFrame(), DRect(0, 0, 320, 100));
    EXPECT_EQ(source.lastCell(2)->getFrame(), DRect(0, 104, 320, 50));
    EXPECT_EQ(source.lastCell(2)->getIndex(), 2);
    EXPECT_EQ(lineFrames(list),
              (std::vector<DRect>{DRect(0, 100, 320, 2), DRect(0, 102, 320, 2), DRect(0, 154, 320, 2)}));
}

struct ListGeometryCase {
    const char* name;
    int orientation;
    DRect frame;
    unsigned int cells;
    unsigned int extent;
    unsigned int separator;
    unsigned int header;
    unsigned int footer;
    DExtent content;
    DRect headerFrame;
    std::vector<DRect> cellFrames; // of the first cells
    DRect footerFrame;             // checked when the footer is shown
};

TEST_F(ListViewTest, LayoutInBothOrientations)
{
    const ListGeometryCase cases[] = {
        {"vertical with a header and a footer", 1, DRect(0, 100, 320, 300), 3, 100, 0, 30, 20, DExtent(320, 350),
         DRect(0, 0, 320, 30), {DRect(0, 30, 320, 100), DRect(0, 130, 320, 100), DRect(0, 230, 320, 100)},
         DRect(0, 330, 320, 20)},
        {"horizontal: side by side at the full height", 0, DRect(0, 100, 640, 300), 5, 200, 4, 50, 0,
         DExtent(1070, 300), DRect(0, 0, 50, 300), {DRect(50, 0, 200, 300), DRect(254, 0, 200, 300),
         DRect(458, 0, 200, 300)}, DRect()},
    };
    for (const ListGeometryCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        source.cells = c.cells;
        const unsigned int extent = c.extent;
        source.extent = [extent](unsigned int) { return extent; };
        CAListView* list = makeList(c.frame);
        list->setListViewOrientation(c.orientation);
        list->setSeparatorHeight(c.separator);
        list->setListHeaderHeight(c.header);
        list->setListFooterHeight(c.footer);
        CAView* header = CAView::createWithColor(makeColorRGBA8(1, 2, 3, 255));
        CAView* footer = CAView::createWithColor(makeColorRGBA8(3, 2, 1, 255));
        list->setListHeaderView(header);
        list->setListFooterView(footer);
        list->reloadData();
        app.tick();

        EXPECT_EQ(list->getScrollContentSize(), c.content);
        EXPECT_EQ(header->getFrame(), c.headerFrame);
        for (size_t i = 0; i < c.cellFrames.size(); ++i)
        {
            ASSERT_NE(source.lastCell(static_cast<unsigned int>(i)), nullptr) << i;
            EXPECT_EQ(source.lastCell(static_cast<unsigned int>(i))->getFrame(), c.cellFrames[i]) << i;
        }
        // A footer height of 0 leaves the footer view out.
        EXPECT_EQ(footer->getSuperview() != nullptr, c.footer != 0);
        if (c.footer != 0)
        {
            EXPECT_EQ(footer->getFrame(), c.footerFrame);
        }
        list->removeFromSuperview();
    }
}

TEST_F(ListViewTest, AHorizontalListKeepsItsRecyclingMarginVertical)
{
    // Ten cells 200 wide in a view 640 wide: at offset 300 the visible run
    // is 300 to 940. A margin along the list (64) would reach cell 5 at
    // 1000; the margin is taken above and below, so only cells 1 to 4 exist.
    source.cells = 10;
    source.extent = [](unsigned int) { return 200u; };
    CAListView* list = makeList(DRect(0, 100, 640, 300));
    list->setListViewOrientation(0);
    list->setSeparatorHeight(0);
    list->reloadData();
    ASSERT_TRUE(settle(app, list));
    rec.clear();
    list->setContentOffset(DPoint(300, 0), false);
    std::vector<int> shown;
    for (CAView* v : list->getSubviews())
    {
        if (CAListViewCell* cell = dynamic_cast<CAListViewCell*>(v))
        {
            shown.push_back(cell->getIndex());
        }
    }
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(rec.joined(), "cellAtIndex(4),willDisplay(4)");
}

TEST_F(ListViewTest, OnlyIndexesBelowBothCountsGetCells)
{
    source.cellAnswers = {5, 3};
    CAListView* list = makeList(DRect(0, 100, 640, 300));
    list->reloadData();
    app.tick(2);
    // Laid out for five (5 x 102), cells only for the first three.
    EXPECT_FLOAT_EQ(list->getScrollContentSize().height, 510);
    EXPECT_TRUE(rec.contains("cellAtIndex(2)"));
    EXPECT_FALSE(rec.contains("cellAtIndex(3)"));
    list->setContentOffset(DPoint(0, 210), false);
    EXPECT_FALSE(rec.contains("cellAtIndex(3)"));
    EXPECT_FALSE(rec.contains("cellAtIndex(4)"));
}

TEST_F(ListViewTest, AnIndexWithoutACellKeepsItsLineAndIsAskedAgain)
{
    source.cells = 4;
    source.nullCells = {1};
    CAListView* list = makeList(DRect(0, 100, 640, 600));
    list->reloadData();
    EXPECT_EQ(lineFrames(list).size(), 4u);
    rec.clear();
    app.tick(2);
    EXPECT_GE(rec.count("cellAtIndex(1)"), 1);
    EXPECT_EQ(rec.count("cellAtIndex(1)"), static_cast<int>(rec.calls().size())) << rec.joined();
    // Once it rests, the next step of the content asks again.
    ASSERT_TRUE(settle(app, list));
    source.nullCells.clear();
    list->setContentOffset(list->getContentOffset(), false);
    ASSERT_NE(source.lastCell(1), nullptr);
    EXPECT_EQ(source.lastCell(1)->getFrame(), DRect(0, 102, 640, 100));
    EXPECT_EQ(lineFrames(list).size(), 4u);
}

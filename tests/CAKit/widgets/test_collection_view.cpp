// The collection view: what a reload asks and in which order (cells of the
// visible area during the layout, the margins on the next frame), the grid's
// layout with spacings, empty rows and header and footer slots (a slot of
// non-zero height takes its room with or without a view), and pinned
// section headers.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/widgets/CACollectionView.h"
#include "tests/support/TestKitScroll.h"
#include "tests/support/TestKitTables.h"
#include "tests/support/TestKitWindowTest.h"

using namespace CAKit;
using namespace CAKit::TestKit;

namespace {

// Fixture whose collection views all report to one recording source; each view made here is listed
// so TearDown can unhook it.
class CollectionViewTest : public WindowTest
{
protected:
    void TearDown() override
    {
        // Every collection made here points at source, a member of this fixture, so both hooks are
        // cleared before the base teardown runs.
        for (CACollectionView* c : collections)
        {
            c->setCollectionViewDataSource(nullptr);
            c->setCollectionViewDelegate(nullptr);
        }
        WindowTest::TearDown();
    }

    // One object serves as both data source and delegate, so counts, heights, cells and display
    // calls all land in rec in the order the view makes them.
    CACollectionView* makeCollection(const DRect& frame)
    {
        CACollectionView* c = keep(CACollectionView::createWithFrame(frame));
        c->setCollectionViewDataSource(&source);
        c->setCollectionViewDelegate(&source);
        collections.push_back(c);
        return c;
    }

    Recorder rec;
    RecordingCollectionSource source{&rec};
    std::vector<CACollectionView*> collections;
};

// Builds the expected log for the three items of section 0's given row, each cell asked for and
// then displayed, item by item. The text starts with a comma so it can be appended;
// items(6).substr(1) begins "cellForItem(0,6,0),willDisplay(0,6,0)".
std::string items(unsigned int row)
{
    std::string out;
    for (unsigned int k = 0; k < 3; ++k)
    {
        const std::string path = "(0," + std::to_string(row) + "," + std::to_string(k) + ")";
        out += ",cellForItem" + path + ",willDisplay" + path;
    }
    return out;
}

} // namespace

TEST_F(CollectionViewTest, AReloadAsksForTheVisibleItemsAsItLaysOutAndTheNextFrameForTheMargins)
{
    // Header 40, then rows of 30 at 40, 70, ... 250; a view 200 tall shows
    // rows 0 to 5 (row 5 at 190), and the load area (-20, 220) reaches row
    // 6 at 220.
    source.rows = {8};
    source.headerHeights = {40};
    source.footerHeights = {20};
    source.rowHeight = [](unsigned int, unsigned int) { return 30u; };
    CACollectionView* collection = makeCollection(DRect(0, 100, 640, 200));
    collection->reloadData();

    // A reload first asks for the counts and every height of section 0, so the whole content size
    // is known before any view or cell is built.
    std::string expected = "numberOfSections,numberOfRows(0),headerHeight(0),footerHeight(0)";
    for (unsigned int r = 0; r < 8; ++r)
    {
        expected += ",heightForRow(0," + std::to_string(r) + ")";
    }
    // The header view is asked for after all row heights but before any item count, and the footer
    // view comes last, after every row.
    expected += ",headerView(0)";
    for (unsigned int r = 0; r < 8; ++r)
    {
        expected += ",numberOfItemsInRow(0," + std::to_string(r) + ")";
        // Only rows starting inside the 200-unit view load during the layout: row 5 starts at 40 +
        // 5 * 30 = 190, and row 6 at 220 waits.
        if (r <= 5)
        {
            expected += items(r);
        }
    }
    expected += ",footerView(0)";
    EXPECT_EQ(rec.joined(), expected);

    // The update steps start on the frame after the one that scheduled them.
    rec.clear();
    app.tick(2);
    // Row 6 is the only row inside the load area that was not yet built, so its three items are
    // all that is logged.
    EXPECT_EQ(rec.joined(), items(6).substr(1));
    // Header 40 + footer 20 + 8 rows of 30 = 300, with no spacing set.
    EXPECT_FLOAT_EQ(collection->getScrollContentSize().height, 40 + 20 + 8 * 30);
}

// One layout case: the rows per section, each row's item count, section header and footer heights,
// whether views are built for them, the collection header height, both spacings, the content
// height and the expected frames of some items.
struct CollectionGeometryCase {
    const char* name;
    std::vector<unsigned int> rows;
    std::vector<unsigned int> itemsPerRow; // of section 0's rows, then section 1's
    std::vector<unsigned int> headers;
    std::vector<unsigned int> footers;
    bool sectionViews;
    unsigned int collectionHeader;
    unsigned int spacingH;
    unsigned int spacingV;
    float content;
    // (section, row, item) -> frame
    std::vector<std::pair<std::vector<unsigned int>, DRect>> frames;
};

TEST_F(CollectionViewTest, GridLayoutWithSpacingsAndSlots)
{
    // In the first case (640 - 4 * 10) / 3 = 200-wide items sit at x 10, 220 and 430; rows are 100
    // tall, so row 0 is at 40 + 5 = 45, row 1 is at 150, and the content is 40 + 5 + 100 + 5 + 100
    // + 5 = 255. In the second case two items are (640 - 3 * 10) / 2 = 305 wide, and the empty row
    // 1 still pushes row 2 down to 215.
    const CollectionGeometryCase cases[] = {
        {"width 640, spacing 10, three items: 200 wide at 10, 220 and 430", {2}, {3, 3}, {40}, {}, true, 0, 10, 5,
         255, {{{0, 0, 0}, DRect(10, 45, 200, 100)}, {{0, 0, 1}, DRect(220, 45, 200, 100)},
               {{0, 0, 2}, DRect(430, 45, 200, 100)}, {{0, 1, 0}, DRect(10, 150, 200, 100)}}},
        {"a row without items still takes its height and spacing", {3}, {3, 0, 2}, {}, {}, true, 0, 10, 5, 320,
         {{{0, 0, 0}, DRect(10, 5, 200, 100)}, {{0, 2, 0}, DRect(10, 215, 305, 100)},
          {{0, 2, 1}, DRect(325, 215, 305, 100)}}},
        {"a header slot without a view keeps the rows below it", {1}, {3}, {40}, {}, false, 0, 0, 0, 140,
         {{{0, 0, 0}, DRect(0, 40, 213, 100)}}},
        {"a footer slot without a view keeps the next section below it", {1, 1}, {2, 2}, {}, {30, 0}, false, 0, 0,
         0, 230, {{{0, 0, 1}, DRect(320, 0, 320, 100)}, {{1, 0, 0}, DRect(0, 130, 320, 100)}}},
        {"a collection header height without a view keeps the rows below it", {1}, {1}, {}, {}, true, 50, 0, 0, 150,
         {{{0, 0, 0}, DRect(0, 50, 640, 100)}}},
    };
    for (const CollectionGeometryCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        source.rows = c.rows;
        source.headerHeights = c.headers;
        source.footerHeights = c.footers;
        source.makeHeaderViews = c.sectionViews;
        source.makeFooterViews = c.sectionViews;
        const std::vector<unsigned int> perRow = c.itemsPerRow;
        const std::vector<unsigned int> rows = c.rows;
        // Turns (section, row) into an index into the flat itemsPerRow list by adding the row
        // counts of earlier sections; in the footer case, section 1 row 0 maps to 1 + 0 = 1.
        source.itemsInRow = [perRow, rows](unsigned int s, unsigned int r) {
            unsigned int index = r;
            for (unsigned int i = 0; i < s; ++i)
            {
                index += rows[i];
            }
            return perRow[index];
        };
        // The view is only 100 tall, so an item lower down is built only once it is scrolled to.
        CACollectionView* collection = makeCollection(DRect(0, 100, 640, 100));
        collection->setHorizontalSpacing(c.spacingH);
        collection->setVerticalSpacing(c.spacingV);
        collection->setCollectionHeaderHeight(c.collectionHeader);
        collection->reloadData();

        EXPECT_FLOAT_EQ(collection->getScrollContentSize().height, c.content);
        for (const auto& f : c.frames)
        {
            // Brought into view, the item shows on the cell handed out last
            // for it.
            collection->setContentOffset(DPoint(0, f.second.origin.y - 10), false);
            CACollectionViewCell* cell = source.lastCell(f.first[0], f.first[1], f.first[2]);
            ASSERT_NE(cell, nullptr) << f.first[0] << "," << f.first[1] << "," << f.first[2];
            EXPECT_EQ(cell->getFrame(), f.second) << f.first[0] << "," << f.first[1] << "," << f.first[2];
            EXPECT_EQ(cell->getItem(), static_cast<int>(f.first[2]));
        }
        collection->removeFromSuperview();
    }
}

TEST_F(CollectionViewTest, SectionHeadersStayPinnedAndACollectionFooterNeedsAHeight)
{
    // Two sections of 50 + 10 x 100: section 0 spans 0 to 1050.
    source.rows = {10, 10};
    source.headerHeights = {50, 50};
    CACollectionView* collection = makeCollection(DRect(0, 100, 640, 600));
    CAView* footer = CAView::createWithColor(makeColorRGBA8(9, 9, 9, 255));
    collection->setCollectionFooterView(footer);
    collection->reloadData();
    ASSERT_TRUE(settle(app, collection));
    EXPECT_EQ(footer->getSuperview(), nullptr) << "no footer height, no footer view";

    const struct {
        float offset;
        float header0;
    } cases[] = {{0, 0}, {500, 500}, {1020, 1000}};
    for (const auto& c : cases)
    {
        collection->setContentOffset(DPoint(0, c.offset), false);
        EXPECT_EQ(source.headerViews[0]->getFrame(), DRect(0, c.header0, 640, 50)) << c.offset;
    }
    // Section 1 has not reached the top at any offset tried, so its header stays at its own place.
    EXPECT_FLOAT_EQ(source.headerViews[1]->getFrame().origin.y, 1050);
}

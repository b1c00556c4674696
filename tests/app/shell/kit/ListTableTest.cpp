// What list screens share: the cell a row is filled in (made once, then
// reused) and the list table below the top bar.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/widgets/CAScrollView.h"
#include "CAKit/widgets/CATableView.h"
#include "CAKit/widgets/CATableViewCell.h"
#include "app/shell/kit/ZJListTable.h"
#include "app/shell/kit/ZJPalette.h"
#include "app/shell/kit/ZJReusableCell.h"
#include "app/shell/widgets/ZJNavigationBar.h"
#include "tests/support/TestKitWindowTest.h"

using namespace CAKit;
using namespace CAKit::TestKit;

namespace {

const char* const kIdentifier = "kit_probe_cell";
const DExtent kWindowSize(640, 1136);

// A cell that notes what it had when its set-up ran.
class ProbeCell : public CATableViewCell
{
public:
    // Null while refused is set, as a cell that cannot be initialised.
    static bool refused;
    static int setUps;

    static ProbeCell* create(const std::string& identifier)
    {
        if (refused)
        {
            return nullptr;
        }
        ProbeCell* cell = new ProbeCell();
        if (!cell->initWithReuseIdentifier(identifier))
        {
            delete cell;
            return nullptr;
        }
        cell->autorelease();
        cell->madeBackground = cell->getBackgroundView()->getObjectId();
        return cell;
    }

    void setUp()
    {
        ++setUps;
        ++ownSetUps;
        frameAtSetUp = getFrame();
        if (CAView* background = getBackgroundView())
        {
            backgroundAtSetUp = background->getObjectId();
            backgroundColorAtSetUp = background->getColor();
        }
    }

    // The background views the cell was made with and had at its set-up (0:
    // none), known by their ids: one replaced may be gone and its address
    // another view's.
    unsigned int madeBackground = 0;
    unsigned int backgroundAtSetUp = 0;
    CAColorRGBA8 backgroundColorAtSetUp = {0, 0, 0, 0};
    DRect frameAtSetUp;
    int ownSetUps = 0;
};

bool ProbeCell::refused = false;
int ProbeCell::setUps = 0;

// Rows of 100 made by the kit.
class ProbeSource : public CATableViewDataSource, public CATableViewDelegate
{
public:
    CATableViewCell* cellForRow(CATableView* table, const DExtent& cellSize, unsigned int section,
                                unsigned int row) override
    {
        (void)section;
        (void)row;
        return ZJReusableCell::dequeue(table, kIdentifier, cellSize, &ProbeCell::setUp, whiteBackground);
    }
    unsigned int heightForRow(CATableView* table, unsigned int section, unsigned int row) override
    {
        (void)table;
        (void)section;
        (void)row;
        return 100;
    }
    unsigned int numberOfRows(CATableView* table, unsigned int section) override
    {
        (void)table;
        (void)section;
        return rows;
    }

    unsigned int rows = 3;
    bool whiteBackground = false;
};

class ListTableTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ProbeCell::refused = false;
        ProbeCell::setUps = 0;
    }
    void TearDown() override
    {
        if (table != nullptr)
        {
            table->setTableViewDataSource(nullptr);
            table->setTableViewDelegate(nullptr);
        }
        WindowTest::TearDown();
    }

    // A table of the source's rows, 640 by 600, loaded.
    CATableView* loadTable()
    {
        table = keep(CATableView::createWithFrame(DRect(0, 0, 640, 600)));
        table->setTableViewDataSource(&source);
        table->setTableViewDelegate(&source);
        table->reloadData();
        return table;
    }
    ProbeCell* cellAt(unsigned int row)
    {
        return dynamic_cast<ProbeCell*>(table->cellForRowAtIndexPath(0, row));
    }

    ProbeSource source;
    CATableView* table = nullptr;
};

} // namespace

TEST_F(ListTableTest, ANewCellIsFramedAndGivenItsBackgroundBeforeItsSetUp)
{
    struct Case
    {
        bool whiteBackground;
    };
    const std::vector<Case> cases = {{false}, {true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.whiteBackground ? "white background" : "own background");
        ProbeCell::setUps = 0;
        source.whiteBackground = c.whiteBackground;
        loadTable();
        ASSERT_EQ(ProbeCell::setUps, 3);
        for (unsigned int row = 0; row < 3; ++row)
        {
            ProbeCell* cell = cellAt(row);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->ownSetUps, 1);
            EXPECT_EQ(cell->frameAtSetUp.size.width, 640);
            EXPECT_EQ(cell->frameAtSetUp.size.height, 100);
            EXPECT_EQ(cell->frameAtSetUp.origin.x, 0);
            EXPECT_EQ(cell->frameAtSetUp.origin.y, 0);
            ASSERT_NE(cell->backgroundAtSetUp, 0u);
            if (c.whiteBackground)
            {
                EXPECT_NE(cell->backgroundAtSetUp, cell->madeBackground);
                EXPECT_EQ(cell->backgroundColorAtSetUp, ZJPalette::kWhite);
            }
            else
            {
                EXPECT_EQ(cell->backgroundAtSetUp, cell->madeBackground);
            }
        }
        table->setTableViewDataSource(nullptr);
        table->setTableViewDelegate(nullptr);
        table->removeFromSuperview();
        table = nullptr;
    }
}

TEST_F(ListTableTest, AReusedCellIsNotSetUpAgain)
{
    loadTable();
    ASSERT_EQ(ProbeCell::setUps, 3);
    std::vector<ProbeCell*> first = {cellAt(0), cellAt(1), cellAt(2)};
    table->reloadData();
    EXPECT_EQ(ProbeCell::setUps, 3);
    for (unsigned int row = 0; row < 3; ++row)
    {
        ProbeCell* cell = cellAt(row);
        ASSERT_NE(cell, nullptr);
        EXPECT_NE(std::find(first.begin(), first.end(), cell), first.end());
        EXPECT_EQ(cell->ownSetUps, 1);
    }
}

TEST_F(ListTableTest, NoCellWhenANewOneCannotBeMade)
{
    ProbeCell::refused = true;
    loadTable();
    EXPECT_EQ(ProbeCell::setUps, 0);
    EXPECT_EQ(cellAt(0), nullptr);
}

TEST_F(ListTableTest, TheListTableFillsTheViewBelowTheBarForItsOwner)
{
    table = keep(ZJListTable::makeBelowBar(kWindowSize, &source, &source));
    const DRect frame = table->getFrame();
    EXPECT_EQ(frame.origin.x, 0);
    EXPECT_EQ(frame.origin.y, ZJNavigationBar::kHeight);
    EXPECT_EQ(frame.size.width, kWindowSize.width);
    EXPECT_EQ(frame.size.height, kWindowSize.height - ZJNavigationBar::kHeight);
    EXPECT_EQ(table->getTableViewDataSource(), &source);
    EXPECT_EQ(table->getTableViewDelegate(), &source);
}

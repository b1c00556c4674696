/*
 * Drives and reads a CAPickerView through its per-component table views. turnWheel drags one wheel
 * with injected touches and ticks, and settleWheels ticks until every wheel rests on a whole row.
 * middleTitle and shownTitles read the label of the row under each wheel's vertical centre.
 */
#include "tests/support/TestKitPickers.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "CAKit/drawing/CALabel.h"
#include "CAKit/widgets/CATableViewCell.h"
#include "tests/support/TestKitScroll.h"
#include "tests/support/TestKitViews.h"

namespace CAKit {
namespace TestKit {

bool isWheelAtRest(CATableView* table, float rowHeight)
{
    // A wheel is at rest only when its scroll view is at rest, no touch is on it, and its offset
    // is a whole number of rows. With rows 40 high, offset 80 (row 2) rests, while offset 90 (2.25
    // rows) does not.
    if (table == nullptr || rowHeight <= 0.0f || !isScrollViewAtRest(table) || !table->getTouches().empty())
    {
        return false;
    }
    const float rows = table->getContentOffset().y / rowHeight;
    return std::fabs(rows - std::round(rows)) < 1.0e-4f;
}

bool settleWheels(HeadlessApp& app, CAPickerView* picker, float rowHeight, int maxTicks)
{
    auto allAtRest = [&] {
        const int count = picker->numberOfComponents();
        for (int c = 0; c < count; ++c)
        {
            CATableView* table = picker->getTableForComponent(static_cast<unsigned int>(c));
            if (table != nullptr && !isWheelAtRest(table, rowHeight))
            {
                return false;
            }
        }
        return true;
    };
    // Checks the state maxTicks + 1 times but ticks only maxTicks times, so maxTicks 0 just tests
    // the current state.
    for (int ticks = 0; ticks <= maxTicks; ++ticks)
    {
        if (allAtRest())
        {
            return true;
        }
        if (ticks < maxTicks)
        {
            app.tick();
        }
    }
    return false;
}

std::string middleTitle(CAPickerView* picker, unsigned int component)
{
    CATableView* table = picker->getTableForComponent(component);
    if (table == nullptr)
    {
        return "?";
    }
    // The middle is in content coordinates. For example, offset 80 plus half of a height of 200
    // gives 180, which lands in row 4 (160 up to 200) when rows are 40 high.
    const float middle = table->getContentOffset().y + table->getFrame().size.height / 2.0f;
    const unsigned long rows = picker->getRowMap(component).size();
    for (unsigned int row = 0; row < rows; ++row)
    {
        CATableViewCell* cell = table->cellForRowAtIndexPath(0, row);
        // Cell spans include the top edge and exclude the bottom edge, so a middle on a boundary
        // picks the lower row. "?" means no table or no cell at the middle; an empty string means
        // the cell has no label with that tag.
        if (cell != nullptr && cell->getFrame().getMinY() <= middle && middle < cell->getFrame().getMaxY())
        {
            CALabel* label = dynamic_cast<CALabel*>(cell->getSubviewByTag(CAPickerView::kRowContentTag));
            return label ? label->getText() : "";
        }
    }
    return "?";
}

std::string shownTitles(CAPickerView* picker)
{
    std::string text;
    const int count = picker->numberOfComponents();
    for (int c = 0; c < count; ++c)
    {
        // Titles are joined with "|", for example "3|May" for two components.
        text += (c ? "|" : "") + middleTitle(picker, static_cast<unsigned int>(c));
    }
    return text;
}

bool turnWheel(HeadlessApp& app, CAPickerView* picker, unsigned int component, float units, bool fling,
               std::intptr_t id)
{
    CATableView* table = picker->getTableForComponent(component);
    if (table == nullptr)
    {
        return false;
    }
    DPoint at = centerInWindow(table);
    app.touchDown(id, at);
    app.tick(kTapHoldTicks);
    // The content follows the finger: later rows come up as it moves up.
    const float direction = units < 0 ? 1.0f : -1.0f;
    float left = std::fabs(units);
    // A fling moves 60 units per frame and a drag 30, with one tick per step. Dragging 75 units
    // moves 30, 30, then 15.
    const float stride = fling ? 60.0f : 30.0f;
    while (left > 0.0f)
    {
        const float step = std::min(left, stride);
        at = DPoint(at.x, at.y + direction * step);
        app.touchMove(id, at);
        app.tick();
        left -= step;
    }
    // A plain drag lifts after one more 1-unit move and 4 further ticks, while a fling lifts
    // straight after its last step.
    if (!fling)
    {
        at = DPoint(at.x, at.y + direction);
        app.touchMove(id, at);
        app.tick(4);
    }
    app.touchUp(id, at);
    app.tick();
    return true;
}

} // namespace TestKit
} // namespace CAKit

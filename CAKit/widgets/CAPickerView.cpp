/*
 * Builds and drives a picker of side-by-side spinning wheels, one table view per component.
 * reloadAllComponents asks the data source for sizes, centres the wheels, and builds each
 * component's row map through reloadComponent, which ends by turning the wheel with selectRow. The
 * picker is the data source of every wheel's table: it turns table rows into data rows through the
 * row map and fills cells with the data source's view or a title label. Each visit steps every
 * wheel: it wraps a looping wheel, fades rows, snaps to a boundary and reports a new resting row.
 * Calls out to the data source or delegate record m_uGeneration first and stop if a nested
 * reloadAllComponents changed it, while KeepAlive holds a retain across them.
 */
#include "CAKit/widgets/CAPickerView.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "CAKit/drawing/CAFreeTypeFont.h"
#include "CAKit/drawing/CALabel.h"

namespace CAKit {

namespace {

// One reuse identifier for the cells of every wheel, so any dequeued cell has the same layout and
// only its tagged content differs.
const char* const kCellIdentifier = "CAKit";
// Zero alpha, so the tables' own separators never show; the picker draws its own lines around the
// middle row.
const CAColorRGBA8 kClearSeparator = {255, 255, 255, 0};
// Rows far from the middle never fade below this.
const float kLeastRowAlpha = 0.1f;
// Marks a component with no snap running. NaN compares unequal to every offset, so aimWheel's
// equality test never matches it and the first aim after clearing always starts an animation.
const float kNoTarget = std::numeric_limits<float>::quiet_NaN();

// A row height a wheel can be built on: at least 1 (the wheel divides by
// its whole part) and finite.
bool usableRowHeight(float height)
{
    // NaN fails the comparison and infinity fails isfinite, so both are rejected along with
    // heights such as 0.5.
    return height >= 1.0f && std::isfinite(height);
}

// A float size as the whole number a label takes; 0 for what is not one.
int wholeSize(float size)
{
    // Written as !(size > 0) so that NaN also gives 0; for example 22.7 gives 22 and 70000 gives
    // 65535.
    if (!(size > 0.0f))
    {
        return 0;
    }
    return size >= 65535.0f ? 65535 : static_cast<int>(size);
}

// Holds one retain for the enclosing scope, so the object outlives any callback that drops the
// other references to it. Copying is deleted so that each retain matches exactly one release.
class KeepAlive
{
public:
    explicit KeepAlive(CAObject* object) : m_pObject(object) { m_pObject->retain(); }
    ~KeepAlive() { m_pObject->release(); }
    KeepAlive(const KeepAlive&) = delete;
    KeepAlive& operator=(const KeepAlive&) = delete;

private:
    CAObject* m_pObject;
};

// A function-local static, so getRowMap can return a reference for an out-of-range component that
// never dangles.
const std::vector<int>& emptyRowMap()
{
    static const std::vector<int> empty;
    return empty;
}

} // namespace

CAPickerView::CAPickerView()
    : m_pDelegate(nullptr)
    , m_pDataSource(nullptr)
    , m_fFontSizeNormal(20.0f)
    , m_fFontSizeSelected(22.0f)
    , m_obFontColorNormal({0, 0, 0, 255})
    , m_obFontColorSelected({0, 0, 0, 255})
    , m_obSeparateColor({127, 127, 127, 127})
    , m_uGeneration(0)
{
    setDisplayOutsideBounds(false);
}

CAPickerView::~CAPickerView()
{
    // Tables still referenced elsewhere are detached here so they do not call back into a
    // destroyed picker.
    releaseTables();
}

void CAPickerView::releaseTables()
{
    // A table may outlive this picker for a moment (a pending block or
    // the autorelease pool holds it): it must not call back.
    for (CATableView* table : m_vTables)
    {
        table->setTableViewDataSource(nullptr);
        table->setScrollViewDelegate(nullptr);
    }
    // m_vTables holds the retains; m_vComponentTables only copies the pointers, so both must be
    // cleared together or the per-component list would point at released tables.
    m_vTables.clear();
    m_vComponentTables.clear();
}

// ---------------------------------------------------------------------------
// Questions

int CAPickerView::numberOfComponents()
{
    if (m_pDataSource == nullptr)
    {
        // -1 tells a missing data source apart from a data source that reports zero components.
        return -1;
    }
    const unsigned int count = m_pDataSource->numberOfComponents(this);
    // Clamps so that a huge unsigned answer cannot turn negative; 3000000000 becomes 2147483647.
    return static_cast<int>(std::min<unsigned int>(count, std::numeric_limits<int>::max()));
}

int CAPickerView::numberOfRowsInComponent(unsigned int component)
{
    if (m_pDataSource == nullptr)
    {
        return -1;
    }
    const unsigned int count = m_pDataSource->numberOfRowsInComponent(this, component);
    return static_cast<int>(std::min<unsigned int>(count, std::numeric_limits<int>::max()));
}

DExtent CAPickerView::rowSizeForComponent(unsigned int component)
{
    if (m_pDataSource == nullptr)
    {
        return DExtent();
    }
    const float width = m_pDataSource->widthForComponent(this, component);
    const float height = m_pDataSource->rowHeightForComponent(this, component);
    return DExtent(width, height);
}

CAView* CAPickerView::viewForRow(unsigned int row, unsigned int component)
{
    return m_pDataSource ? m_pDataSource->viewForRow(this, row, component) : nullptr;
}

int CAPickerView::selectedRowInComponent(unsigned int component)
{
    // A position in the row map, which differs from the data row: in a looping wheel it lies in
    // the middle copy.
    return component < m_vSelected.size() ? m_vSelected[component] : -1;
}

void CAPickerView::setBackgroundColor(const CAColorRGBA8& color)
{
    setColor(color);
}

CATableView* CAPickerView::getTableForComponent(unsigned int component) const
{
    return component < m_vComponentTables.size() ? m_vComponentTables[component] : nullptr;
}

const std::vector<int>& CAPickerView::getRowMap(unsigned int component) const
{
    return component < m_vRowMaps.size() ? m_vRowMaps[component] : emptyRowMap();
}

int CAPickerView::getDisplayRows(unsigned int component) const
{
    return component < m_vDisplayRows.size() ? m_vDisplayRows[component] : 0;
}

int CAPickerView::componentOfTable(CATableView* table) const
{
    if (table == nullptr)
    {
        return -1;
    }
    // A linear search over the components; a table that appears twice would resolve to its first
    // component.
    for (unsigned long i = 0; i < m_vComponentTables.size(); ++i)
    {
        if (m_vComponentTables[i] == table)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// ---------------------------------------------------------------------------
// Building the wheels

void CAPickerView::reloadAllComponents()
{
    if (m_pDelegate == nullptr || m_pDataSource == nullptr)
    {
        return;
    }
    KeepAlive keep(this);
    // A nested reloadAllComponents, started from any data source callback below, increments the
    // counter again, so this call sees the mismatch and stops instead of filling vectors that were
    // rebuilt under it.
    const unsigned long generation = ++m_uGeneration;

    // Everything from the previous build is dropped before the data source is asked anything.
    releaseTables();
    m_vSelected.clear();
    m_vRowMaps.clear();
    m_vComponentX.clear();
    m_vDisplayRows.clear();
    m_vRowCounts.clear();
    m_vSnapTargets.clear();
    removeAllSubviews();

    const unsigned int count = m_pDataSource->numberOfComponents(this);
    float total = 0.0f;
    // The total width is needed before laying out, so the widths are summed in a first pass.
    for (unsigned int i = 0; i < count; ++i)
    {
        total += m_pDataSource->widthForComponent(this, i);
    }
    if (generation != m_uGeneration)
    {
        return;
    }
    // Every per-component vector is sized to count before any index is used; a component that gets
    // no wheel keeps a null table.
    m_vSelected.assign(count, 0);
    m_vRowMaps.assign(count, std::vector<int>());
    m_vComponentX.assign(count, 0.0f);
    m_vDisplayRows.assign(count, 0);
    m_vRowCounts.assign(count, 0);
    m_vSnapTargets.assign(count, kNoTarget);
    m_vComponentTables.assign(count, nullptr);

    const DExtent& size = getFrame().size;
    // The wheels are centred as a group: a view 300 wide with components totalling 200 starts at x
    // = 50.
    float x = size.width / 2.0f - total / 2.0f;
    const float h = size.height;
    for (unsigned int i = 0; i < count; ++i)
    {
        m_vComponentX[i] = x;
        const float rowHeight = m_pDataSource->rowHeightForComponent(this, i);
        const float width = m_pDataSource->widthForComponent(this, i);
        if (generation != m_uGeneration)
        {
            return;
        }
        // Rows lower than 1 would leave the wheel dividing by zero: such a
        // component keeps its place but gets no wheel.
        if (usableRowHeight(rowHeight))
        {
            // With h = 220 and rows 40 high, fit is 5.5 and 5 rows are shown; h = 160 gives 4,
            // made odd to 5, so the table (200) is taller than the view. A fit below 1 gives 0,
            // made 1. The cap of 1e6 keeps the int conversion in range.
            const float fit = h / rowHeight;
            const int shown = fit >= 1.0f ? static_cast<int>(std::min(fit, 1.0e6f)) : 0;
            const int displayRows = shown % 2 == 1 ? shown : shown + 1;
            m_vDisplayRows[i] = displayRows;

            const float tableHeight = rowHeight * static_cast<float>(displayRows);
            // The table is centred vertically, so a table taller than the view starts above it (y
            // = -20 in the example above).
            CATableView* table = CATableView::createWithFrame(DRect(x, h / 2.0f - tableHeight / 2.0f, width, tableHeight));
            if (table != nullptr)
            {
                table->setTableViewDataSource(this);
                table->setScrollViewDelegate(this);
                table->setSeparatorHeight(0);
                table->setSeparatorColor(kClearSeparator);
                table->setShowsScrollIndicators(false);
                m_vTables.pushBack(table);
                m_vComponentTables[i] = table;
                addSubview(table);

                CAView* select = m_pDataSource->viewForSelect(this, i, DExtent(width, rowHeight));
                if (generation != m_uGeneration)
                {
                    return;
                }
                if (select != nullptr)
                {
                    // The centre is placed on the middle row, with the size of one row.
                    select->setCenter(DRect(x + width / 2.0f, h / 2.0f, width, rowHeight));
                    addSubview(select);
                }
                else
                {
                    // Two one-unit lines, at the top and bottom edges of the middle row.
                    addSubview(CAView::createWithFrameAndColor(DRect(x, h / 2.0f - rowHeight / 2.0f, width, 1.0f),
                                                               m_obSeparateColor));
                    addSubview(CAView::createWithFrameAndColor(
                        DRect(x, h / 2.0f - rowHeight / 2.0f + rowHeight, width, 1.0f), m_obSeparateColor));
                }
                // The initial selection is data row 1; with fewer than two rows selectRow does
                // nothing and the offset stays at 0.
                reloadComponent(1, i, true);
                if (generation != m_uGeneration)
                {
                    return;
                }
            }
        }
        // x advances even for a component that got no wheel, so later wheels keep their places.
        x += m_pDataSource->widthForComponent(this, i);
    }
}

void CAPickerView::reloadComponent(int row, unsigned int component, bool reloadTable)
{
    if (m_pDataSource == nullptr || getTableForComponent(component) == nullptr)
    {
        return;
    }
    KeepAlive keep(this);
    const unsigned long generation = m_uGeneration;
    const unsigned int count = m_pDataSource->numberOfRowsInComponent(this, component);
    // The row count comes from the data source, which may rebuild the wheels, so the table is
    // looked up again afterwards.
    if (generation != m_uGeneration || getTableForComponent(component) == nullptr)
    {
        return;
    }
    const unsigned int displayRows = static_cast<unsigned int>(m_vDisplayRows[component]);
    std::vector<int>& map = m_vRowMaps[component];
    map.clear();
    // Example: 10 rows with 5 displayed give a 30-entry map 0..9 three times; 3 rows with 5
    // displayed give 2 blanks on each side, [-1,-1,0,1,2,-1,-1].
    if (count > displayRows)
    {
        // Three copies: the offset is kept away from both ends by two.
        map.reserve(static_cast<size_t>(count) * 3);
        for (int copy = 0; copy < 3; ++copy)
        {
            for (unsigned int r = 0; r < count; ++r)
            {
                map.push_back(static_cast<int>(r));
            }
        }
    }
    else
    {
        const unsigned int blanks = displayRows / 2;
        map.assign(static_cast<size_t>(count) + 2 * blanks, -1);
        for (unsigned int r = 0; r < count; ++r)
        {
            map[blanks + r] = static_cast<int>(r);
        }
    }
    // selectRow and stepWheel read this count, so they match the map that is actually in place
    // even if the data source's answer changes later.
    m_vRowCounts[component] = count;

    selectRow(row, component, false);
    if (reloadTable && generation == m_uGeneration)
    {
        CATableView* table = m_vComponentTables[component];
        // reloadData calls cellForRow, which calls the data source, so the table is retained
        // across it.
        KeepAlive keepTable(table);
        table->reloadData();
        table->stopDeceleration();
    }
}

void CAPickerView::selectRow(int row, unsigned int component, bool animated)
{
    (void)animated;
    CATableView* table = getTableForComponent(component);
    if (m_pDataSource == nullptr || table == nullptr || row < 0)
    {
        return;
    }
    // The row map in place is the one the wheel shows: its count decides.
    const long long count = m_vRowCounts[component];
    if (row >= count)
    {
        return;
    }
    KeepAlive keep(this);
    const unsigned long generation = m_uGeneration;
    const float rowHeight = m_pDataSource->rowHeightForComponent(this, component);
    if (generation != m_uGeneration || !usableRowHeight(rowHeight))
    {
        return;
    }
    const long long displayRows = m_vDisplayRows[component];
    float offsetY = 0.0f;
    // Rows 40 high, data row 2 of 10 and a table 200 high give offset 20 + 480 - 100 = 400; table
    // rows 10 to 14 show, and the middle one, 12, is row + count in the middle copy.
    if (count > displayRows)
    {
        m_vSelected[component] = static_cast<int>(row + count);
        offsetY = rowHeight * 0.5f + rowHeight * static_cast<float>(row + count) - table->getFrame().size.height * 0.5f;
    }
    else
    {
        // In a framed map, data row 1 with 5 displayed rows has offset 40; table rows 1 to 5 show
        // and the middle one is 3, which is 1 + 5/2.
        m_vSelected[component] = static_cast<int>(row + displayRows / 2);
        offsetY = static_cast<float>(row) * rowHeight;
    }
    m_vSnapTargets[component] = kNoTarget;
    // At once means at once: inertia or a snap still running would carry
    // the wheel off the row again.
    haltWheel(table);
    table->setContentOffset(DPoint(0.0f, offsetY), false);
}

void CAPickerView::haltWheel(CATableView* table)
{
    // Does nothing when the wheel is already still.
    if (table->isDecelerating() || table->isAnimatingOffset())
    {
        // Starting the inertia ends an animated turn; stopping it ends both.
        table->startDeceleration();
        table->stopDeceleration();
    }
}

// ---------------------------------------------------------------------------
// The wheels' tables

CATableViewCell* CAPickerView::cellForRow(CATableView* table, const DExtent& cellSize, unsigned int section,
                                          unsigned int row)
{
    (void)section;
    const int component = componentOfTable(table);
    if (m_pDataSource == nullptr || component < 0)
    {
        return nullptr;
    }
    CATableViewCell* cell = table->dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (cell != nullptr)
    {
        // A reused cell keeps its old row's content until it is removed by tag here.
        cell->removeSubviewByTag(kRowContentTag);
    }
    else
    {
        cell = CATableViewCell::create(kCellIdentifier);
        if (cell == nullptr)
        {
            return nullptr;
        }
        cell->setBackgroundView(nullptr);
    }
    // Blank rows and empty titles give no content, so the cell stays empty.
    if (CAView* content = makeRowContent(row, static_cast<unsigned int>(component), cellSize))
    {
        content->setTag(kRowContentTag);
        cell->addSubview(content);
    }
    return cell;
}

CAView* CAPickerView::makeRowContent(unsigned int tableRow, unsigned int component, const DExtent& size)
{
    const std::vector<int>& map = getRowMap(component);
    // Out-of-range and blank (-1) table rows show nothing.
    if (tableRow >= map.size() || map[tableRow] < 0)
    {
        return nullptr;
    }
    const unsigned int row = static_cast<unsigned int>(map[tableRow]);
    if (CAView* view = m_pDataSource->viewForRow(this, row, component))
    {
        return view;
    }
    const char* title = m_pDataSource->titleForRow(this, row, component);
    if (title == nullptr || title[0] == '\0')
    {
        return nullptr;
    }
    // The title may live in a buffer the next answer reuses: copy it now.
    const std::string text(title);
    CALabel* label = CALabel::createWithFrame(DRect(0.0f, 0.0f, size.width, size.height));
    if (label == nullptr)
    {
        return nullptr;
    }
    // The colour before the text: a label that has text renders it at once
    // when its colour changes; this way it renders once, when first drawn.
    label->setColor(m_obFontColorNormal);
    label->setFontSize(wholeSize(m_fFontSizeNormal));
    label->setTextAlignment(CATextAlignmentCenter);
    label->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    label->setText(text);
    return label;
}

unsigned int CAPickerView::numberOfRows(CATableView* table, unsigned int section)
{
    (void)section;
    const int component = componentOfTable(table);
    if (m_pDataSource == nullptr || component < 0)
    {
        return 0;
    }
    return static_cast<unsigned int>(m_vRowMaps[component].size());
}

unsigned int CAPickerView::heightForRow(CATableView* table, unsigned int section, unsigned int row)
{
    (void)section;
    (void)row;
    const int component = componentOfTable(table);
    if (m_pDataSource == nullptr || component < 0)
    {
        return 0;
    }
    const float height = m_pDataSource->rowHeightForComponent(this, static_cast<unsigned int>(component));
    // Truncated, so 40.7 gives 40; stepWheel truncates the same way, so its offsets line up with
    // the table's rows.
    return usableRowHeight(height) ? static_cast<unsigned int>(std::min(height, 1.0e6f)) : 0;
}

void CAPickerView::scrollViewDidEndDragging(CAScrollView* view)
{
    (void)view;
}

// ---------------------------------------------------------------------------
// Every frame

void CAPickerView::visit()
{
    // stepWheel may call the delegate, which could drop the last other reference to the picker
    // before CAView::visit runs.
    KeepAlive keep(this);
    if (isVisible() && m_pDataSource != nullptr)
    {
        const unsigned long generation = m_uGeneration;
        // The loop stops after a rebuild because the per-component vectors may have changed size,
        // leaving c out of range.
        for (unsigned int c = 0; c < m_vComponentTables.size(); ++c)
        {
            if (!stepWheel(c) || generation != m_uGeneration)
            {
                break;
            }
        }
    }
    CAView::visit();
}

void CAPickerView::aimWheel(unsigned int component, CATableView* table, float offsetY)
{
    // Prevents restarting the same animation every frame.
    if (table->isAnimatingOffset() && m_vSnapTargets[component] == offsetY)
    {
        return;
    }
    m_vSnapTargets[component] = offsetY;
    table->setContentOffset(DPoint(0.0f, offsetY), true);
}

bool CAPickerView::stepWheel(unsigned int component)
{
    CATableView* table = m_vComponentTables[component];
    if (table == nullptr || m_pDataSource == nullptr)
    {
        // True lets the other wheels go on; only a rebuild (false) ends the frame.
        return true;
    }
    KeepAlive keepTable(table);
    const unsigned long generation = m_uGeneration;
    const float rowHeight = m_pDataSource->rowHeightForComponent(this, component);
    if (generation != m_uGeneration)
    {
        return false;
    }
    if (!usableRowHeight(rowHeight))
    {
        return true;
    }
    // g is the integer row height the table uses, so row boundaries are whole multiples of g.
    const long long g = static_cast<long long>(std::min(rowHeight, 1.0e6f));
    const long long displayRows = m_vDisplayRows[component];
    const long long count = m_vRowCounts[component];
    const long long mapSize = static_cast<long long>(m_vRowMaps[component].size());
    const float tableHeight = table->getFrame().size.height;

    // 1. A looping wheel that left its table comes back by two copies.
    float y = table->getContentOffset().y;
    if (!std::isfinite(y))
    {
        return true;
    }
    if (count > displayRows)
    {
        // With 10 rows and g = 40 the span is 800 over a 1200-high map: y = -10 becomes 790, and
        // with a 200-high table y = 1010 becomes 210. The copies are identical, so the same rows
        // stay in view.
        const float span = 2.0f * static_cast<float>(count * g);
        if (y < 0.0f)
        {
            y += span;
            table->setContentOffset(DPoint(0.0f, y), false);
        }
        else if (y > static_cast<float>(g * mapSize) - tableHeight)
        {
            y -= span;
            table->setContentOffset(DPoint(0.0f, y), false);
        }
    }

    // 2. The nearest row boundary.
    const long long a = static_cast<long long>(std::fabs(y));
    const long long q = a / g;
    const long long r = a % g;
    const long long k = q + (static_cast<float>(r) >= static_cast<float>(g) * 0.5f ? 1 : 0);

    // 3. Rows fade with their distance from the middle.
    const float half = tableHeight / 2.0f;
    // Only the rows that can be on screen around the nearest boundary, from k - 1 to k + 1 +
    // displayRows, are faded.
    for (long long j = std::max(k - 1, 0LL); j < k + 2 + displayRows && j < mapSize; ++j)
    {
        CATableViewCell* cell = table->cellForRowAtIndexPath(0, static_cast<unsigned int>(j));
        if (cell == nullptr || half <= 0.0f)
        {
            continue;
        }
        const DRect& frame = cell->getFrame();
        // The cell's centre relative to the top of the visible area. closeness is 1 when the
        // centre lies at half and 0 at either edge; with half = 100 and middle = 60 it is 0.6,
        // giving alpha 0.36.
        const float middle = frame.origin.y - static_cast<float>(a) + frame.size.height / 2.0f;
        const float closeness = std::fabs(std::fabs(half - middle) - half) / half;
        const float alpha = std::max(closeness * closeness, kLeastRowAlpha);
        // Alpha is set only when it changes noticeably.
        if (std::fabs(cell->getAlpha() - alpha) > 1.0e-4f)
        {
            cell->setAlpha(alpha);
        }
    }

    // 4. Snapping, while nothing else moves the wheel.
    if (table->isTracking() || table->isDecelerating() || !table->getTouches().empty())
    {
        m_vSnapTargets[component] = kNoTarget;
        return true;
    }
    if (y < 0.0f)
    {
        // Pulled above its first row (only a wheel that does not loop can
        // be): the first row is the nearest.
        aimWheel(component, table, 0.0f);
        return true;
    }
    // With g = 40 and y = 145: q = 3, r = 25, k = 4, so the wheel aims at 200; once it passes 160,
    // r becomes small and the rule below aims back at 160.
    if (r > g / 2)
    {
        // One row past the nearest boundary; once the wheel has crossed the
        // boundary the next rule brings it back.
        aimWheel(component, table, static_cast<float>((k + 1) * g));
        return true;
    }
    // Short of half a row past the boundary: aim at k·g, the nearest boundary.
    if (r > 0)
    {
        aimWheel(component, table, static_cast<float>(k * g));
        return true;
    }
    const float rest = static_cast<float>(k * g);
    if (table->isAnimatingOffset())
    {
        // Passing a boundary is not resting on it: a turn on its way one row
        // past comes back by the rules above.
        return true;
    }
    m_vSnapTargets[component] = kNoTarget;
    // Snaps a fraction left over by truncation, such as 160.4, to 160.
    if (y != rest)
    {
        table->setContentOffset(DPoint(0.0f, rest), false);
    }

    // 5. At rest on a row.
    const long long position = k + displayRows / 2;
    if (position >= mapSize || position == m_vSelected[component])
    {
        return true;
    }
    m_vSelected[component] = static_cast<int>(position);
    // A blank position updates the selection but reports nothing.
    const int row = m_vRowMaps[component][static_cast<size_t>(position)];
    if (row >= 0 && m_pDelegate != nullptr)
    {
        m_pDelegate->didSelectRow(this, static_cast<unsigned int>(row), component);
        // False when the delegate rebuilt the wheels during the callback.
        return generation == m_uGeneration;
    }
    return true;
}

} // namespace CAKit

#ifndef CAKIT_WIDGETS_CAPICKERVIEW_H
#define CAKIT_WIDGETS_CAPICKERVIEW_H

#include <vector>

#include "CAKit/basics/CAColor.h"
#include "CAKit/basics/CAGeometry.h"
#include "CAKit/basics/CAVector.h"
#include "CAKit/widgets/CATableView.h"

namespace CAKit {

class CAPickerView;

// Where a picker's components and rows come from. The picker does not own
// its data source. The counts and sizes must be given; a row shows its
// title unless viewForRow gives a view.
class CAPickerViewDataSource
{
public:
    virtual ~CAPickerViewDataSource() {}

    virtual unsigned int numberOfComponents(CAPickerView* pickerView) = 0;
    virtual unsigned int numberOfRowsInComponent(CAPickerView* pickerView, unsigned int component) = 0;
    virtual float widthForComponent(CAPickerView* pickerView, unsigned int component) = 0;
    // A component whose rows are lower than 1 gets no wheel.
    virtual float rowHeightForComponent(CAPickerView* pickerView, unsigned int component) = 0;
    // Null or empty: the row shows nothing.
    virtual const char* titleForRow(CAPickerView* pickerView, unsigned int row, unsigned int component)
    {
        (void)pickerView;
        (void)row;
        (void)component;
        return nullptr;
    }
    // Shown instead of the title when not null; the picker keeps it in the
    // row's cell.
    virtual CAView* viewForRow(CAPickerView* pickerView, unsigned int row, unsigned int component)
    {
        (void)pickerView;
        (void)row;
        (void)component;
        return nullptr;
    }
    // Shown over the middle row of the component, in place of the two
    // lines, when not null.
    virtual CAView* viewForSelect(CAPickerView* pickerView, unsigned int component, const DExtent& size)
    {
        (void)pickerView;
        (void)component;
        (void)size;
        return nullptr;
    }
};

// What a picker tells: a wheel came to rest on another row. Not owned by
// the picker.
class CAPickerViewDelegate
{
public:
    virtual ~CAPickerViewDelegate() {}

    virtual void didSelectRow(CAPickerView* pickerView, unsigned int row, unsigned int component)
    {
        (void)pickerView;
        (void)row;
        (void)component;
    }
};

// A row of spinning wheels, one per component, side by side and centred in
// the view. Each wheel is a table of rows of the component's row height
// that shows an odd number of rows (the "display rows": the view's height
// over the row height, made odd by one more); the row in the middle is the
// selected one, between two lines of the separate colour. Rows fade with
// their distance from the middle.
//
// Row maps. A wheel's table rows map to data rows:
//   - a component with more rows than the wheel shows loops: its table
//     holds the rows three times over, and the offset is moved by two
//     copies whenever it leaves the table, so the wheel turns without end;
//   - otherwise the rows are framed by display rows / 2 blank rows above
//     and below, so that the first and the last row can reach the middle.
//
// Snapping. Each frame the picker is drawn, a wheel that neither
// decelerates, is dragged nor holds a finger is turned, animated, to a row
// boundary. Past the middle of a row it aims one row beyond the nearest
// boundary and comes back once it has crossed it; short of the middle it
// aims at the boundary itself. A wheel that comes to rest on a row
// (offset a multiple of the row height, no animation) other than the
// selected one makes that row the selected one and tells the delegate
// didSelectRow with the data row. selectRow turns a wheel at once and tells
// nothing.
//
// The picker is constructed and initialised with initWithFrame; then the
// owner sets data source and delegate and calls reloadAllComponents. Until
// selectRow is called each wheel shows the row with index 1. Changes of the
// data show after reloadAllComponents or reloadComponent.
class CAPickerView : public CAView,
                     public CATableViewDataSource,
                     public CATableViewDelegate,
                     public CAScrollViewDelegate
{
public:
    // Tag of a row's content view inside its cell.
    static const int kRowContentTag = 100;

    CAPickerView();
    virtual ~CAPickerView();

    // CAView: turns, fades and snaps the wheels, then draws.
    virtual void visit() override;

    // The data source's answer; -1 without a data source.
    virtual int numberOfComponents();
    virtual int numberOfRowsInComponent(unsigned int component);
    // (width, row height) of the component; zero without a data source.
    virtual DExtent rowSizeForComponent(unsigned int component);
    // The data source's view for the row; null without one.
    virtual CAView* viewForRow(unsigned int row, unsigned int component);
    // Rebuilds every wheel; nothing unless both data source and delegate
    // are set.
    virtual void reloadAllComponents();
    // Rebuilds the component's row map from its row count, selects row
    // `row` at once and, with reloadTable, reloads the wheel's table.
    virtual void reloadComponent(int row, unsigned int component, bool reloadTable);
    // Turns the wheel at once so that the row sits in the middle (animated
    // is not used). Nothing for a negative row, a row beyond the count or a
    // component without a wheel. Any motion of the wheel stops.
    virtual void selectRow(int row, unsigned int component, bool animated);
    // The selected position in the component's row map (not a data row);
    // -1 for a component without one.
    virtual int selectedRowInComponent(unsigned int component);
    // The view's colour.
    virtual void setBackgroundColor(const CAColorRGBA8& color);

    virtual CAPickerViewDelegate* getDelegate() { return m_pDelegate; }
    virtual void setDelegate(CAPickerViewDelegate* delegate) { m_pDelegate = delegate; }
    virtual CAPickerViewDataSource* getDataSource() { return m_pDataSource; }
    virtual void setDataSource(CAPickerViewDataSource* dataSource) { m_pDataSource = dataSource; }
    // Size of row titles; takes effect as rows are made.
    virtual float getFontSizeNormal() { return m_fFontSizeNormal; }
    virtual void setFontSizeNormal(float size) { m_fFontSizeNormal = size; }
    // Stored and reported only.
    virtual float getFontSizeSelected() { return m_fFontSizeSelected; }
    virtual void setFontSizeSelected(float size) { m_fFontSizeSelected = size; }
    virtual const CAColorRGBA8& getFontColorNormal() { return m_obFontColorNormal; }
    virtual void setFontColorNormal(const CAColorRGBA8& color) { m_obFontColorNormal = color; }
    // Stored and reported only.
    virtual const CAColorRGBA8& getFontColorSelected() { return m_obFontColorSelected; }
    virtual void setFontColorSelected(const CAColorRGBA8& color) { m_obFontColorSelected = color; }
    // The two lines around the middle row; takes effect at the next
    // reloadAllComponents.
    virtual const CAColorRGBA8& getSeparateColor() { return m_obSeparateColor; }
    virtual void setSeparateColor(const CAColorRGBA8& color) { m_obSeparateColor = color; }

    // As data source of the wheels' tables (the component is the table's
    // place among the wheels).
    virtual CATableViewCell* cellForRow(CATableView* table, const DExtent& cellSize, unsigned int section,
                                        unsigned int row) override;
    // The component's row map size.
    virtual unsigned int numberOfRows(CATableView* table, unsigned int section) override;
    // The component's row height, truncated.
    virtual unsigned int heightForRow(CATableView* table, unsigned int section, unsigned int row) override;
    // As scroll view delegate of the wheels: nothing.
    virtual void scrollViewDidEndDragging(CAScrollView* view) override;

    // The wheel of a component (null when it has none), its row map (table
    // row -> data row, -1 blank) and the rows it shows.
    CATableView* getTableForComponent(unsigned int component) const;
    const std::vector<int>& getRowMap(unsigned int component) const;
    int getDisplayRows(unsigned int component) const;

protected:
    // The component of a wheel's table; -1 for a table that is not one.
    int componentOfTable(CATableView* table) const;
    // The content of a table row: the data source's view or a title label;
    // null for a blank row or an empty title.
    CAView* makeRowContent(unsigned int tableRow, unsigned int component, const DExtent& size);
    // One frame of one wheel: keeps a looping wheel in range, fades its
    // rows, snaps it and reports a new rest. False when the delegate
    // rebuilt the wheels.
    bool stepWheel(unsigned int component);
    // Starts an animated turn to the offset unless one to the same offset
    // runs.
    void aimWheel(unsigned int component, CATableView* table, float offsetY);
    // Stops a wheel's inertia and animated turn.
    void haltWheel(CATableView* table);
    // Lets the tables go, cut off from this picker.
    void releaseTables();

    CAPickerViewDelegate* m_pDelegate;
    CAPickerViewDataSource* m_pDataSource;
    float m_fFontSizeNormal;
    float m_fFontSizeSelected;
    CAColorRGBA8 m_obFontColorNormal;
    CAColorRGBA8 m_obFontColorSelected;
    CAColorRGBA8 m_obSeparateColor;
    // The wheels (retained), and per component its wheel or null.
    CAVector<CATableView*> m_vTables;
    std::vector<CATableView*> m_vComponentTables;
    std::vector<int> m_vSelected;
    std::vector<std::vector<int>> m_vRowMaps;
    std::vector<float> m_vComponentX;
    std::vector<int> m_vDisplayRows;
    // Per component: the row count its map was built from, and the offset
    // its snap animation runs to (NaN: none).
    std::vector<unsigned int> m_vRowCounts;
    std::vector<float> m_vSnapTargets;
    // Grows with every reloadAllComponents, so a frame can tell that a
    // delegate rebuilt the wheels under it.
    unsigned long m_uGeneration;
};

} // namespace CAKit

#endif // CAKIT_WIDGETS_CAPICKERVIEW_H

#pragma once

#include <string>

#include "CAKit/widgets/CATableViewCell.h"

namespace CAKit {
class CAImageView;
class CALabel;
class CAView;
} // namespace CAKit

// One group row of the search filter popup: the group's name on the left,
// the values chosen in it on the right (red), or "全部" (grey) when none is
// chosen, an arrow at the right edge and a line along the bottom.
//
//   ZJFilterCell* cell = ZJFilterCell::create("zjsearchfiltercell");
//   cell->setFrame(DRect(0, 0, cellSize.width, cellSize.height));
//   cell->initCell();                       // once
//   cell->fillCell(name, values, lastRow);  // each time the row shows
//
// The name and value labels carry the tags 100 and 101. The row keeps its
// look in every state.
class ZJFilterCell : public CAKit::CATableViewCell
{
public:
    static const int kNameLabelTag = 100;
    static const int kValueLabelTag = 101;

    // Autoreleased; null when the table cell cannot be initialised.
    static ZJFilterCell* create(const std::string& reuseIdentifier);

    ZJFilterCell();
    virtual ~ZJFilterCell();

    // Builds the labels, the arrow and the line; a second call does nothing.
    virtual void initCell();
    // Lays the row out from the cell's frame. values is the chosen values
    // joined with ","; empty shows "全部". The line is hidden on the last
    // row.
    virtual void fillCell(const std::string& name, const std::string& values, bool lastRow);

    virtual void applyNormalLook() override {}
    virtual void applyHighlightedLook() override {}
    virtual void applySelectedLook() override {}

    CAKit::CALabel* getNameLabel();
    CAKit::CALabel* getValueLabel();
    CAKit::CAView* getSeparatorLine() const { return m_pSeparatorLine; }
    CAKit::CAImageView* getArrowView() const { return m_pArrowView; }

private:
    CAKit::CAView* m_pSeparatorLine;
    CAKit::CAImageView* m_pArrowView;
};

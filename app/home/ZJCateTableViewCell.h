#pragma once

#include <string>

#include "CAKit/widgets/CATableViewCell.h"

namespace CAKit {
class CALabel;
class CAView;
} // namespace CAKit

// A main category's row in the category tab's left list: the name centred
// (two lines when it is wider than the row) and a line down the right edge.
// The list marks the chosen row itself (background, name colour, line), so
// touches and selection never change the look.
//
//   ZJCateTableViewCell* cell = ZJCateTableViewCell::create("zjcategorytableviewcell");
//   cell->setFrame(DRect(0, 0, width, height));
//   cell->initCell();
//   cell->fillCell(category.catName);
class ZJCateTableViewCell : public CAKit::CATableViewCell
{
public:
    // Autoreleased; null when the cell cannot be initialised.
    static ZJCateTableViewCell* create(const std::string& reuseIdentifier);

    ZJCateTableViewCell();
    virtual ~ZJCateTableViewCell();

    virtual void applyNormalLook() override {}
    virtual void applyHighlightedLook() override {}
    virtual void applySelectedLook() override {}

    // Builds the name and the line for the cell's size, once.
    void initCell();
    // The category's name, on two lines when one is wider than the row.
    void fillCell(const std::string& name);

    CAKit::CALabel* getTitleLabel() const { return m_pTitleLabel; }
    CAKit::CAView* getRightLine() const { return m_pRightLine; }

private:
    ZJCateTableViewCell(const ZJCateTableViewCell&) = delete;
    ZJCateTableViewCell& operator=(const ZJCateTableViewCell&) = delete;

    CAKit::CALabel* m_pTitleLabel;
    CAKit::CAView* m_pRightLine;
};

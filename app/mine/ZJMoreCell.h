#pragma once

#include <string>

#include "CAKit/widgets/CATableViewCell.h"

namespace CAKit {
class CAImageView;
class CALabel;
} // namespace CAKit

// A row of the settings page: icon, title, the arrow at the right end and a
// value left of the arrow (hidden until a row fills it). The row keeps its
// look while it is touched.
class ZJMoreCell : public CAKit::CATableViewCell
{
public:
    // Autoreleased; null when the cell cannot be initialised.
    static ZJMoreCell* create(const std::string& identifier);

    ZJMoreCell();
    virtual ~ZJMoreCell();

    // Builds the four views once, from the cell's frame at the time.
    void initCell();

    virtual void applyNormalLook() override {}
    virtual void applyHighlightedLook() override {}
    virtual void applySelectedLook() override {}

    CAKit::CAImageView* getIconView() const { return m_pIconView; }
    CAKit::CALabel* getTitleLabel() const { return m_pTitleLabel; }
    CAKit::CAImageView* getArrowView() const { return m_pArrowView; }
    CAKit::CALabel* getValueLabel() const { return m_pValueLabel; }

private:
    CAKit::CAImageView* m_pIconView;
    CAKit::CALabel* m_pTitleLabel;
    CAKit::CAImageView* m_pArrowView;
    CAKit::CALabel* m_pValueLabel;
};

#pragma once

#include <string>

#include "CAKit/widgets/CATableViewCell.h"

namespace CAKit {
class CAImageView;
class CALabel;
} // namespace CAKit

// One pay way of the cashier desk: its icon, its name and an arrow. Touching
// or selecting the row changes nothing of its look.
class ZJPayTypeCell : public CAKit::CATableViewCell
{
public:
    static ZJPayTypeCell* create(const std::string& reuseIdentifier);

    ZJPayTypeCell();

    void initCell();
    // Row 0 Alipay, row 1 WeChat Pay; any other row shows nothing.
    void fillCell(int row);

    virtual void applyNormalLook() override {}
    virtual void applyHighlightedLook() override {}
    virtual void applySelectedLook() override {}

    CAKit::CAImageView* getIconView() const { return m_pIconView; }
    CAKit::CALabel* getTitleLabel() const { return m_pTitleLabel; }

    // The names and icons of the two pay ways.
    static std::string payTypeName(int row);
    static const char* payTypeIcon(int row);

private:
    CAKit::CAImageView* m_pIconView;
    CAKit::CALabel* m_pTitleLabel;
    CAKit::CAImageView* m_pArrowView;
};

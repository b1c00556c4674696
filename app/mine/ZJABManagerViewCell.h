#pragma once

#include <string>

#include "CAKit/widgets/CATableViewCell.h"

namespace CAKit {
class CAButton;
class CAImageView;
class CALabel;
} // namespace CAKit

// One address card of the address list: name and mobile on top, the full
// address below, and a strip of three buttons (default mark, "编辑",
// "删除"); in choose mode a tick marks the address of the order. The card
// keeps its white look while it is touched.
class ZJABManagerViewCell : public CAKit::CATableViewCell
{
public:
    // Autoreleased; null when the cell cannot be initialised.
    static ZJABManagerViewCell* create(const std::string& identifier);

    ZJABManagerViewCell();
    virtual ~ZJABManagerViewCell();

    // Builds the card's views once, from the width of the cell's frame.
    void initABManagerCell();

    virtual void applyNormalLook() override {}
    virtual void applyHighlightedLook() override {}
    virtual void applySelectedLook() override {}
    virtual void applyDisabledLook() override {}

    CAKit::CALabel* getNameLabel() const { return m_pNameLabel; }
    CAKit::CALabel* getMobileLabel() const { return m_pMobileLabel; }
    CAKit::CALabel* getDefaultLabel() const { return m_pDefaultLabel; }
    CAKit::CALabel* getAddressLabel() const { return m_pAddressLabel; }
    CAKit::CAImageView* getDefaultImageView() const { return m_pDefaultImageView; }
    CAKit::CAButton* getEditButton() const { return m_pEditButton; }
    CAKit::CAButton* getDeleteButton() const { return m_pDeleteButton; }
    CAKit::CAButton* getDefaultButton() const { return m_pDefaultButton; }
    CAKit::CAImageView* getSelectImageView() const { return m_pSelectImageView; }

private:
    CAKit::CALabel* m_pNameLabel;
    CAKit::CALabel* m_pMobileLabel;
    CAKit::CALabel* m_pDefaultLabel;
    CAKit::CALabel* m_pAddressLabel;
    CAKit::CAImageView* m_pDefaultImageView;
    CAKit::CAButton* m_pEditButton;
    CAKit::CAButton* m_pDeleteButton;
    CAKit::CAButton* m_pDefaultButton;
    CAKit::CAImageView* m_pSelectImageView;
};

#pragma once

#include <string>

#include "CAKit/widgets/CATableViewCell.h"

namespace CAKit {
class CAImageView;
class CALabel;
} // namespace CAKit

// A row of the region chooser: the area's name and, for the area the
// address has at that level, a tick at the right end (the name then in
// red). The row never changes its look when touched.
class ZJChoiceAddressViewCell : public CAKit::CATableViewCell
{
public:
    // Autoreleased; null when the cell cannot be initialised.
    static ZJChoiceAddressViewCell* create(const std::string& identifier);

    ZJChoiceAddressViewCell();
    virtual ~ZJChoiceAddressViewCell();

    // Builds the label and the tick once, from the cell's frame.
    void initCityViewCell();
    // Shows the name, ticked or not.
    void fill(const std::string& name, bool ticked);

    virtual void applyNormalLook() override {}
    virtual void applyHighlightedLook() override {}
    virtual void applySelectedLook() override {}
    virtual void applyDisabledLook() override {}

    CAKit::CAImageView* getTickView() const { return m_pTickView; }
    CAKit::CALabel* getNameLabel() const { return m_pNameLabel; }

private:
    CAKit::CAImageView* m_pTickView;
    CAKit::CALabel* m_pNameLabel;
};

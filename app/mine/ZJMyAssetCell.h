#pragma once

#include <string>

#include "CAKit/widgets/CATableViewCell.h"

// A row of my assets: icon, title, the count left of the arrow. Its views
// are found by tag. The row keeps its look while it is touched.
class ZJMyAssetCell : public CAKit::CATableViewCell
{
public:
    enum
    {
        kIconTag = 101,
        kTitleTag = 102,
        kValueTag = 103,
        kArrowTag = 104,
    };

    // Autoreleased; null when the cell cannot be initialised.
    static ZJMyAssetCell* create(const std::string& identifier);

    ZJMyAssetCell();
    virtual ~ZJMyAssetCell();

    // Builds the four views once.
    void initCell();
    // Places and fills the views for row index (0 points, 1 red packets)
    // with the count text.
    void fillCell(const std::string& value, int index);

    virtual void applyNormalLook() override {}
    virtual void applyHighlightedLook() override {}
    virtual void applySelectedLook() override {}
};

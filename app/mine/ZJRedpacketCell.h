#pragma once

#include <string>

#include "CAKit/widgets/CATableViewCell.h"
#include "app/model/ZJMyAssetData.h"

// A row of the red packet list: the packet picture, its name, its face
// value on the right, its condition ("只可单次使用" or what was used of it)
// and its validity. Its views are found by tag. The row keeps its look while
// it is touched.
class ZJRedpacketCell : public CAKit::CATableViewCell
{
public:
    enum
    {
        kImageTag = 101,
        kNameTag = 102,
        kConditionTag = 104,
        kValidityTag = 105,
        kAmountTag = 106,
    };

    // Autoreleased; null when the cell cannot be initialised.
    static ZJRedpacketCell* create(const std::string& identifier);

    ZJRedpacketCell();
    virtual ~ZJRedpacketCell();

    // Builds the five views once.
    void initCell();
    // Places and fills them from the cell's frame.
    void fillCell(const ZJRedpacketData& packet);

    virtual void applyNormalLook() override {}
    virtual void applyHighlightedLook() override {}
    virtual void applySelectedLook() override {}
};

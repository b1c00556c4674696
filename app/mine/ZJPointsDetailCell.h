#pragma once

#include <string>

#include "CAKit/widgets/CATableViewCell.h"
#include "app/model/ZJMyAssetData.h"

// A row of the points history: the description on the left (wrapping), the
// date below it and the amount on the right, red when it holds a "+". Its
// three labels are found by tag. The row keeps its look while it is touched.
class ZJPointsDetailCell : public CAKit::CATableViewCell
{
public:
    enum
    {
        kDateTag = 100,
        kContentTag = 101,
        kCountTag = 102,
    };

    // Autoreleased; null when the cell cannot be initialised.
    static ZJPointsDetailCell* create(const std::string& identifier);

    ZJPointsDetailCell();
    virtual ~ZJPointsDetailCell();

    // Builds the three labels once.
    void initCell();
    // Places and fills the labels from the cell's frame.
    void fillCell(const ZJMyPointsDetailData& record);

    virtual void applyNormalLook() override {}
    virtual void applyHighlightedLook() override {}
    virtual void applySelectedLook() override {}
};

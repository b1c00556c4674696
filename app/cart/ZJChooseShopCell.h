#pragma once

#include <string>

#include "CAKit/widgets/CATableViewCell.h"
#include "app/model/ZJShopCartData.h"

// One store of the payment-and-delivery screen: the mark (101), the store
// text (102), a button over the row (103, wired by the screen), and with a
// distance the position icon (105) and "<distance>米" (104). Touching the row
// changes no colour.
class ZJChooseShopCell : public CAKit::CATableViewCell
{
public:
    enum
    {
        kMarkTag = 101,
        kTextTag = 102,
        kButtonTag = 103,
        kDistanceTag = 104,
        kIconTag = 105,
    };

    static ZJChooseShopCell* create(const std::string& reuseIdentifier);

    void initCell();
    void fillCell(const ZJShopDelivery& shop);

    // The store's text: the name, then "(" address ")" when there is one.
    static std::string shopText(const ZJShopDelivery& shop);

    virtual void applyNormalLook() override {}
    virtual void applyHighlightedLook() override {}
    virtual void applySelectedLook() override {}
};

#pragma once

#include <string>

#include "CAKit/widgets/CATableViewCell.h"
#include "app/model/ZJShopCartData.h"

// One row of the cart: the selection mark, the goods picture, the name, the
// unit price (with the reason in red when the line can no longer be bought),
// and minus, quantity and plus. The cart wires the four buttons (by tag) on
// every fill; touching the row changes no colour.
//
//   ZJGoodsInShopCartCell* cell = ZJGoodsInShopCartCell::create("goodscellincart");
//   cell->setFrame(DRect(0, 0, width, height));
//   cell->initCell();
//   cell->fillCell(line);          // on every display
class ZJGoodsInShopCartCell : public CAKit::CATableViewCell
{
public:
    enum
    {
        kSelectTag = 101,
        kPictureTag = 102,
        kNameTag = 103,
        kMinusTag = 104,
        kPlusTag = 105,
        kCountTag = 106,
        kPriceTag = 107,
        kReasonTag = 108,
    };

    static ZJGoodsInShopCartCell* create(const std::string& reuseIdentifier);

    // The eight subviews with empty frames; once, right after create.
    void initCell();
    // Lays the subviews out from the cell's frame and fills them from line.
    void fillCell(const ZJProductInShopCartData& line);

    virtual void applyHighlightedLook() override;
    virtual void applySelectedLook() override;
};

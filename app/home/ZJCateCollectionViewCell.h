#pragma once

#include <string>

#include "CAKit/widgets/CACollectionViewCell.h"

struct ZJCateBasicData;

// A leaf category's tile in the category tab's grid: its picture, a square
// as wide as the tile, and its name centred below. The picture and the
// name are found again by their tags (kPictureTag, kNameTag). Touches and
// selection never change the look.
//
//   ZJCateCollectionViewCell* cell = ZJCateCollectionViewCell::create("zjcategorycollectviewcell");
//   cell->initCell(itemWidth);
//   cell->fillCell(leaf, itemWidth);
class ZJCateCollectionViewCell : public CAKit::CACollectionViewCell
{
public:
    static const int kPictureTag = 101;
    static const int kNameTag = 102;

    // Autoreleased; null when the cell cannot be initialised.
    static ZJCateCollectionViewCell* create(const std::string& reuseIdentifier);

    ZJCateCollectionViewCell();
    virtual ~ZJCateCollectionViewCell();

    virtual void applyNormalLook() override {}
    virtual void applyHighlightedLook() override {}
    virtual void applySelectedLook() override {}

    // Builds the picture and the name for a tile of that width, once.
    void initCell(float width);
    // The leaf's picture (server base + its image) and name.
    void fillCell(const ZJCateBasicData& leaf, float width);
};

#pragma once

#include <string>

#include "CAKit/widgets/CATableViewCell.h"
#include "app/model/ZJHomeData.h"

namespace CAKit {
class CAButton;
class CALabel;
class CAView;
} // namespace CAKit

class CommonUrlImageView;

// The goods row of the lists: one goods across the row, or two goods side
// by side, each with its picture, name, price and one more price line
// (market price, discount or sold count, by the show type), and optionally
// a button.
//
// Layouts:
//   0  two white cards on the grey list background, 20 apart, 20 from the
//      row's sides and top (the followed goods)
//   1  two halves filling the row, split by a one-unit line (the activity
//      page)
//   2  one goods across the row, with an add-to-cart picture button (the
//      search results); this layout has no right half and no separator
//
// Show types: 0 struck market price, 1 discount in red, 2 sold count,
// 3 "立即购买" instead of the price line's second text, 4 struck market
// price and discount; any other value keeps every view as built (the
// search results pass 5).
//
// The cell only draws: it adds no targets. The owning screen reaches the
// buttons, tags them and adds its own touch-up-inside targets.
//
//   ZJGoodsListCell* cell = static_cast<ZJGoodsListCell*>(table->dequeueReusableCellWithIdentifier("goods"));
//   if (cell == nullptr)
//   {
//       cell = ZJGoodsListCell::create("goods");
//       cell->setFrame(DRect(0, 0, cellSize.width, cellSize.height));
//       cell->setShowType(0);
//       cell->setLayoutType(1);
//       cell->initCell();
//       cell->getLeftButton()->addTarget(this, CAControl_selector(Screen::onGoods), CAControlEventTouchUpInside);
//       ...
//   }
//   cell->fillCell(left, right, hasRight);
//   cell->getLeftButton()->setTag(2 * row);
//
// The views are made once, by initCell, for the show type and layout of that
// moment; later changes of either are ignored. fillCell lays the views out
// from the cell's frame at the time of the call and may run any number of
// times (a reused row is simply filled again). Every view is owned by its
// parent view; the getters answer null before initCell and, for the right
// half and the separator, in layout 2.
class ZJGoodsListCell : public CAKit::CATableViewCell
{
public:
    // Autoreleased; null when the table cell cannot be initialised.
    static ZJGoodsListCell* create(const std::string& reuseIdentifier);

    // A row height that holds the whole content of a layout at a row width:
    // layout 2 is 260 high; layouts 0 and 1 a half's picture square, the
    // name (92), the price line (52) and the inner margin below it, plus the
    // gap above the cards in layout 0 (464 and 484 at a width of 640).
    static unsigned int rowHeightForLayout(int layoutType, float rowWidth);

    ZJGoodsListCell();
    virtual ~ZJGoodsListCell();

    virtual int getShowType() { return m_nShowType; }
    // Stored until initCell; ignored afterwards.
    virtual void setShowType(int showType);
    virtual int getLayoutType() { return m_nLayoutType; }
    // Stored until initCell; ignored afterwards.
    virtual void setLayoutType(int layoutType);

    // Builds the views for the current show type and layout, once; a second
    // call does nothing.
    virtual void initCell();
    virtual bool isCellBuilt() { return m_bBuilt; }
    // Lays out and fills the row from the cell's frame; right and hasRight
    // count in layouts 0 and 1 only. Does nothing before initCell.
    virtual void fillCell(GoodsListCellDataStruct left, GoodsListCellDataStruct right, bool hasRight);
    // fillCell with left, an empty right goods and no right half.
    virtual void fillSingleCell(GoodsListCellDataStruct left);

    // The row keeps its own look in every state and nothing is reset when
    // it is reused.
    virtual void applyNormalLook() override {}
    virtual void applyHighlightedLook() override {}
    virtual void applySelectedLook() override {}
    virtual void applyDisabledLook() override {}
    virtual void prepareForReuse() override {}

    // The halves (the whole row in layout 2) and their action buttons, for
    // the owner's tags and targets.
    virtual CAKit::CAButton* getLeftButton() { return m_pLeftButton; }
    virtual CAKit::CAButton* getRightButton() { return m_pRightButton; }
    virtual CAKit::CAButton* getLeftActionButton() { return m_pLeftActionButton; }
    virtual CAKit::CAButton* getRightActionButton() { return m_pRightActionButton; }

    virtual CommonUrlImageView* getLeftImageView() { return m_pLeftImageView; }
    virtual CommonUrlImageView* getRightImageView() { return m_pRightImageView; }
    virtual CAKit::CALabel* getLeftNameLabel() { return m_pLeftNameLabel; }
    virtual CAKit::CALabel* getRightNameLabel() { return m_pRightNameLabel; }
    virtual CAKit::CALabel* getLeftPriceLabel() { return m_pLeftPriceLabel; }
    virtual CAKit::CALabel* getRightPriceLabel() { return m_pRightPriceLabel; }
    virtual CAKit::CALabel* getLeftInfoLabel() { return m_pLeftInfoLabel; }
    virtual CAKit::CALabel* getRightInfoLabel() { return m_pRightInfoLabel; }
    virtual CAKit::CALabel* getLeftExtraLabel() { return m_pLeftExtraLabel; }
    virtual CAKit::CALabel* getRightExtraLabel() { return m_pRightExtraLabel; }
    virtual CAKit::CAView* getLeftMarketLine() { return m_pLeftMarketLine; }
    virtual CAKit::CAView* getRightMarketLine() { return m_pRightMarketLine; }
    virtual CAKit::CAView* getSeparatorView() { return m_pSeparatorView; }

private:
    // The views of one half, so the two halves share their building and
    // filling.
    struct Half
    {
        CAKit::CAButton*& button;
        CommonUrlImageView*& imageView;
        CAKit::CALabel*& nameLabel;
        CAKit::CALabel*& priceLabel;
        CAKit::CALabel*& infoLabel;
        CAKit::CALabel*& extraLabel;
        CAKit::CAView*& marketLine;
        CAKit::CAButton*& actionButton;
    };

    Half leftHalf();
    Half rightHalf();
    void buildHalf(const Half& half, const CAKit::CAColorRGBA8& nameColor);
    void applyShowType(const Half& half);
    void fillHalf(const Half& half, const GoodsListCellDataStruct& goods, float width, float margin);
    void fillSingleRow(const GoodsListCellDataStruct& goods, float width, float height);

    CAKit::CAButton* m_pLeftButton;
    CAKit::CAButton* m_pRightButton;
    CommonUrlImageView* m_pLeftImageView;
    CommonUrlImageView* m_pRightImageView;
    CAKit::CALabel* m_pLeftNameLabel;
    CAKit::CALabel* m_pRightNameLabel;
    CAKit::CALabel* m_pLeftPriceLabel;
    CAKit::CALabel* m_pRightPriceLabel;
    CAKit::CALabel* m_pLeftInfoLabel;
    CAKit::CALabel* m_pLeftExtraLabel;
    CAKit::CAView* m_pLeftMarketLine;
    CAKit::CALabel* m_pRightInfoLabel;
    CAKit::CALabel* m_pRightExtraLabel;
    CAKit::CAView* m_pRightMarketLine;
    CAKit::CAView* m_pSeparatorView;
    CAKit::CAButton* m_pLeftActionButton;
    CAKit::CAButton* m_pRightActionButton;
    int m_nShowType;
    int m_nLayoutType;
    bool m_bBuilt;
};

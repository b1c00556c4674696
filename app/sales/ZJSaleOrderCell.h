#pragma once

#include <string>

#include "CAKit/widgets/CATableViewCell.h"
#include "app/model/ZJMySalesData.h"

// A row of the promotion orders: the order number, the member and the time
// on the left, the amount and the settlement state on the right in red, the
// state green when it is "已结算". The labels are found by tag (101 order
// number, 102 amount, 103 member, 104 state, 105 time); a touched or
// selected row keeps its look.
class ZJSaleOrderCell : public CAKit::CATableViewCell
{
public:
    static const int kOrderNumTag = 101;
    static const int kAmountTag = 102;
    static const int kNicknameTag = 103;
    static const int kStatusTag = 104;
    static const int kTimeTag = 105;

    // Autoreleased; null when the cell cannot be initialised.
    static ZJSaleOrderCell* create(const std::string& reuseIdentifier);

    ZJSaleOrderCell();
    virtual ~ZJSaleOrderCell();

    // Makes the five labels, once.
    void initCell();
    // Lays the labels out to the cell's width and shows the order.
    void fillCell(const ZJMySalesOrder& order);

    // Rows keep their look when touched, selected or disabled.
    virtual void applyNormalLook() override {}
    virtual void applyHighlightedLook() override {}
    virtual void applySelectedLook() override {}
    virtual void applyDisabledLook() override {}
};

#pragma once

#include <string>

#include "CAKit/widgets/CATableViewCell.h"
#include "app/model/ZJMySalesData.h"

// A row of the earnings history: the description (wrapped to 0.7 of the
// row's width), its time in the bottom 50 units, and the amount on the
// right, red when it holds a "+" anywhere. The labels are subviews of the
// cell found by tag (100 time, 101 description, 102 amount); a touched or
// selected row keeps its look.
class ZJSalesHistoryCell : public CAKit::CATableViewCell
{
public:
    static const int kTimeTag = 100;
    static const int kContentTag = 101;
    static const int kCountTag = 102;

    // Autoreleased; null when the cell cannot be initialised.
    static ZJSalesHistoryCell* create(const std::string& reuseIdentifier);

    ZJSalesHistoryCell();
    virtual ~ZJSalesHistoryCell();

    // Makes the three labels, once.
    void initCell();
    // Lays the labels out to the cell's frame and shows the record.
    void fillCell(const ZJMySalesHistory& history);

    // Rows keep their look when touched or selected.
    virtual void applyNormalLook() override {}
    virtual void applyHighlightedLook() override {}
    virtual void applySelectedLook() override {}
};

#pragma once

#include <string>
#include <vector>

#include "CAKit/widgets/CATableViewCell.h"
#include "app/model/ZJOrderData.h"

namespace CAKit {
class CAButton;
class CALabel;
class CAView;
} // namespace CAKit

// The names of the order states, indexed by status - 1: "待付款",
// "待发货", "待收货", "待评价", "交易完成", "交易关闭".
extern const std::vector<std::string> g_orderStatusNames;
// The name of a status; empty for any status outside 1 to 6.
std::string orderStatusName(int status);

// One order in the order list: the order number and the state at the top,
// one block per goods line (picture, name, price, count), the totals line
// ("共n件商品", "实付：", the paid amount) and up to two action buttons
// whose titles follow the state:
//
//   status  right (108)   left (109)
//   1       "去支付"       "取消订单"
//   2       "订单跟踪"     -
//   3       "确认收货"     "查看物流"
//   4       "评价"         "查看物流"
//   5, 6    "删除订单"     -
//   other   -              -
//
// With n goods lines the row is 310 + 190 n high (rowHeight). Every part is
// a subview of the content view found by its tag (kTag...). The cell sets no
// targets: the list gives the buttons theirs, and reads the shown order's id
// from the cell when one is pressed.
//
//   ZJOrderCell* cell = static_cast<ZJOrderCell*>(table->dequeueReusableCellWithIdentifier(id));
//   if (cell == nullptr)
//   {
//       cell = ZJOrderCell::create(id);
//       cell->initCell();
//   }
//   cell->setFrame(DRect(0, 0, size.width, size.height));
//   cell->fillCell(order);
class ZJOrderCell : public CAKit::CATableViewCell
{
public:
    enum
    {
        kTagStatus = 101,
        kTagOrderNum = 102,
        kTagGoods = 103,
        kTagCount = 104,
        kTagPaidCaption = 105,
        kTagPaid = 107,
        kTagRightButton = 108,
        kTagLeftButton = 109,
        kTagHeadLine = 111,
        kTagButtonLine = 112,
    };

    // Autoreleased; null when the table cell cannot be initialised.
    static ZJOrderCell* create(const std::string& reuseIdentifier);
    // The height of the row of an order with that many goods lines.
    static unsigned int rowHeight(std::size_t goodsLines);

    ZJOrderCell();
    virtual ~ZJOrderCell();

    // Makes the subviews, once.
    virtual void initCell();
    // Lays the row out for the order from the cell's width and fills it;
    // any number of times (a reused row is filled afresh).
    virtual void fillCell(const ZJOrderData& order);

    // The row keeps its look when touched or selected.
    virtual void applyNormalLook() override {}
    virtual void applyHighlightedLook() override {}
    virtual void applySelectedLook() override {}

    // The id of the order the row shows now; -1 before the first fill.
    int getOrderId() const { return m_nOrderId; }

    CAKit::CAButton* getRightButton();
    CAKit::CAButton* getLeftButton();
    CAKit::CALabel* getLabel(int tag);
    CAKit::CAView* getPart(int tag);

    // The cell a view (a button of the row) lies in; null when none.
    static ZJOrderCell* cellOf(CAKit::CAView* view);

private:
    int m_nOrderId;
};

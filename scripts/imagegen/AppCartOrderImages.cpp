// Images of the cart, checkout, payment and orders: the selection marks,
// the empty cart, the address and store pins, the rules button, the pay and
// delivery chips, the blue pay mark, the order buttons, the order-submitted
// tick, the delivery timeline and the orders button of the top bar.

#include "scripts/imagegen/AppGlyphs.h"
#include "scripts/imagegen/AppImageGroups.h"

namespace imagegen {

namespace {

// Selection marks, 46 x 46 (shown 46 on the cart's dark bar and rows, 40 in
// the store list).
void markChosen(Canvas& c) { drawSelectionMark(c, true); }
void markIdle(Canvas& c) { drawSelectionMark(c, false); }

// The empty cart, 128 x 92 (a nine-slice view at its own size): a light
// grey cart on a faint floor shadow.
void emptyCart(Canvas& c)
{
    c.fill(ellipse(64, 86, 44, 5), rgba(0, 0, 0, 18));
    c.fill(place(glyph::cart(false, 6), 20, 2, 84), rgba(200, 200, 200));
}

// The address pin, 34 x 44, and the store distance pin, 35 x 35.
void addressPin(Canvas& c)
{
    c.fill(subtract(teardrop({17, 42}, {17, 16}, 14), circle(17, 16, 5.5)), kShopRed);
}

void storePin(Canvas& c)
{
    c.fill(subtract(teardrop({17.5, 33}, {17.5, 14}, 11), circle(17.5, 14, 4)), kHintGrey);
}

// Rules and notes, 88 x 88 (the button's own size): a grey "i" in a ring.
void rulesButton(Canvas& c)
{
    c.fill(place(glyph::info(8), 26, 26, 36), kHintGrey);
}

// The delivery choice at rest (nine-slice, 150 x 60; chosen it is plain red).
void deliveryChip(Canvas& c) { drawChip(c, kWhiteInk, kLineGrey, 2, 4); }

// The blue pay mark (our own: a white yuan sign on blue), 48 x 48.
void bluePay(Canvas& c)
{
    c.fill(roundRect(0, 0, 48, 48, 11), rgba(22, 128, 240));
    c.fill(place(glyph::yuan(10), 8, 8, 32), kWhiteInk);
}

// The main order action (nine-slice, 150 x 70, red title): red edge.
void orderAction(Canvas& c) { drawChip(c, kWhiteInk, kChosenRed, 2, 6); }

// Order submitted, 80 x 80.
void orderSubmitted(Canvas& c)
{
    c.fill(circle(40, 40, 38), kShopRed);
    c.fill(place(glyph::check(10), 15, 15, 50), kWhiteInk);
}

// Delivery timeline (nine-slice views): the line (3 wide, stretched down),
// the latest step's dot (29 x 29, red as its text) and the earlier steps'
// dots (23 x 23).
void timelineLine(Canvas& c) { c.fill(rect(0, 0, c.width(), c.height()), rgba(220, 220, 220)); }

void timelineLatest(Canvas& c)
{
    c.fill(circle(14.5, 14.5, 14.5), rgba(255, 0, 0, 56));
    c.fill(circle(14.5, 14.5, 9), kChosenRed);
}

void timelineEarlier(Canvas& c)
{
    c.fill(circle(11.5, 11.5, 11.5), kWhiteInk);
    c.fill(circle(11.5, 11.5, 8), rgba(204, 204, 204));
}

// Order history on the top bar, 88 x 88: a clock with a turning arrow.
void historyButton(Canvas& c)
{
    c.fill(place(glyph::history(8), 24, 24, 40), kTextGrey);
}

} // namespace

std::vector<ImageSpec> appCartOrderImages()
{
    return {
        {"zj/shopcart_selected_im.png", 46, 46, markChosen},
        {"zj/shopcart_unselected_im.png", 46, 46, markIdle},
        {"zj/shopcart_null_cart_im.png", 128, 92, emptyCart},
        {"zj/fillorder_local.png", 34, 44, addressPin},
        {"zj/position_imv.png", 35, 35, storePin},
        {"zj/point_info_bt.png", 88, 88, rulesButton},
        {"zj/payanddel_normal.png", 30, 30, deliveryChip},
        {"zj/alipay_imv.png", 48, 48, bluePay},
        {"zj/order_select_bt_im.png", 30, 30, orderAction},
        {"zj/submitorder_success.png", 80, 80, orderSubmitted},
        {"zj/delivery_line_im.png", 3, 12, timelineLine},
        {"zj/delivery_selected_im.png", 29, 29, timelineLatest},
        {"zj/delivery_unselected_im.png", 23, 23, timelineEarlier},
        {"zj/sale_history_imv.png", 88, 88, historyButton},
    };
}

} // namespace imagegen

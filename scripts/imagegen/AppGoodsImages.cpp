// Images of the goods page and the specification chooser: the share button,
// the picture pager's arrows, the follow mark and cart mark of the dark
// bottom bar, the service tags and the quantity steppers.

#include "scripts/imagegen/AppGlyphs.h"
#include "scripts/imagegen/AppImageGroups.h"

namespace imagegen {

namespace {

// Share, 88 x 88 JPEG on the light top bar (its colour is the background).
void shareButton(Canvas& c)
{
    c.fill(rect(0, 0, c.width(), c.height()), kBarWhite);
    c.fill(place(glyph::share(), 26, 26, 36), kTextGrey);
}

// Picture pager arrows, 70 x 70 (the button shows them at three quarters):
// a white chevron on a dark translucent disc, over any picture.
void pagerPrevious(Canvas& c)
{
    c.fill(circle(35, 35, 33), rgba(0, 0, 0, 90));
    c.fill(polyline({{40, 21}, {26, 35}, {40, 49}}, 5), kWhiteInk);
}

void pagerNext(Canvas& c)
{
    pagerPrevious(c);
    c.flipHorizontal();
}

// The bottom bar is black at 210: the follow mark (38 x 32, shown fitted)
// is a white heart outline, filled red once followed; the cart (42 x 36)
// white.
void followed(Canvas& c) { c.fill(place(glyph::heart(), 2, -2.5, 34), kTabRed); }
void notFollowed(Canvas& c) { c.fill(place(glyph::heartOutline(8), 2, -2.5, 34), kWhiteInk); }
void bottomCart(Canvas& c) { c.fill(place(glyph::cart(false), 3, 0, 36), kWhiteInk); }

// Service tags, 32 x 32, in the blue of their texts: free delivery (a
// truck) and delivery time (a clock).
void freeDelivery(Canvas& c) { c.fill(place(glyph::truck(9), 0, 0, 32), kServiceBlue); }
void deliveryTime(Canvas& c) { c.fill(place(glyph::clock(10), 0, 0, 32), kServiceBlue); }

// Quantity steppers, 50 x 50 (also shown 60 x 50 and 60 x 60): a white box
// with a grey edge around a minus or a plus.
void stepperBox(Canvas& c)
{
    const Shape box = roundRect(1, 1, 48, 48, 8);
    c.fill(box, kWhiteInk);
    c.fill(border(box, 2), kLineGrey);
    c.fill(segment({16, 25}, {34, 25}, 3), rgba(110, 110, 110));
}

void decrease(Canvas& c) { stepperBox(c); }

void increase(Canvas& c)
{
    stepperBox(c);
    c.fill(segment({25, 16}, {25, 34}, 3), rgba(110, 110, 110));
}

} // namespace

std::vector<ImageSpec> appGoodsImages()
{
    return {
        {"zj/share_imv.jpg", 88, 88, shareButton},
        {"zj/detail_image_pre.png", 70, 70, pagerPrevious},
        {"zj/detail_image_next.png", 70, 70, pagerNext},
        {"zj/goodsdetail_mark.png", 38, 32, followed},
        {"zj/goodsdetail_not_mark.png", 38, 32, notFollowed},
        {"zj/shopcart_imv.png", 42, 36, bottomCart},
        {"zj/free_fee.png", 32, 32, freeDelivery},
        {"zj/nextday.png", 32, 32, deliveryTime},
        {"zj/shopcart_decrease_im.png", 50, 50, decrease},
        {"zj/shopcart_increase_im.png", 50, 50, increase},
    };
}

} // namespace imagegen

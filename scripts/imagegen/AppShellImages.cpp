// Images of the app shell and the shared widgets: the four tabs, the top
// bar's back button, the loading hub, the add-to-cart toast, the choice
// dialog, the web page's home button, the remote pictures' placeholder, the
// default avatar, the row arrow and frame, and the scanner's frame and line.

#include <algorithm>
#include <cmath>

#include "scripts/imagegen/AppGlyphs.h"
#include "scripts/imagegen/AppImageGroups.h"

namespace imagegen {

namespace {

// Tabs: 44 x 44 (a 160 x 98 tab button shows its image at 0.45 of its
// height). The bar is dark: an idle tab is a light outline, the selected tab
// the filled glyph in the selected title's colour.
const Color kTabIdle = rgba(214, 214, 214);

void tabIcon(Canvas& c, const Shape& glyph, const Color& color)
{
    c.fill(place(glyph, 2, 2, 40), color);
}

void tabHomeNormal(Canvas& c) { tabIcon(c, glyph::house(false), kTabIdle); }
void tabHomeSelected(Canvas& c) { tabIcon(c, glyph::house(true), kTabRed); }
void tabCategoryNormal(Canvas& c) { tabIcon(c, glyph::grid(false), kTabIdle); }
void tabCategorySelected(Canvas& c) { tabIcon(c, glyph::grid(true), kTabRed); }
void tabCartNormal(Canvas& c) { tabIcon(c, glyph::cart(false), kTabIdle); }
void tabCartSelected(Canvas& c) { tabIcon(c, glyph::cart(true), kTabRed); }
void tabMineNormal(Canvas& c) { tabIcon(c, glyph::person(false), kTabIdle); }
void tabMineSelected(Canvas& c) { tabIcon(c, glyph::person(true), kTabRed); }

// The top bar's back button, 88 x 88 (the button's own frame): a grey
// chevron on the light bar; pressed, a faint disc behind it.
void backChevron(Canvas& c)
{
    c.fill(polyline({{48, 28}, {32, 44}, {48, 60}}, 5), kTextGrey);
}

void backNormal(Canvas& c) { backChevron(c); }

void backPressed(Canvas& c)
{
    c.fill(circle(40, 44, 30), rgba(0, 0, 0, 22));
    backChevron(c);
}

// Hub: a 50 x 50 ring that the spinner turns clockwise, its bright head at
// twelve o'clock and its tail fading behind it, over a faint track; the card
// behind it is dark (nine-slice, shown 80 x 80).
void loadingIcon(Canvas& c)
{
    const Point centre{25, 25};
    const double from = -30.0; // the tail; the arc runs clockwise to the head at -90
    c.fill(stroke(circle(centre.x, centre.y, 18), 5), rgba(255, 255, 255, 60));
    const Paint fade = [=](double x, double y) {
        double angle = std::atan2(y - centre.y, x - centre.x) * 180.0 / std::acos(-1.0);
        double along = std::fmod(angle - from + 720.0, 360.0);
        const double t = along > 330.0 ? 0.0 : std::min(1.0, along / 300.0);
        Color color = kTabRed;
        color.a = t;
        return color;
    };
    c.fill(arc(centre, 18, 5, from, from + 300.0), fade);
}

void hubCard(Canvas& c)
{
    c.fill(roundRect(0, 0, c.width(), c.height(), 12), rgba(0, 0, 0, 170));
}

// The "added to cart" toast: a dark card (nine-slice, shown 270 x 220) and a
// white ticked ring above its text.
void toastCard(Canvas& c)
{
    c.fill(roundRect(0, 0, c.width(), c.height(), 14), rgba(0, 0, 0, 190));
}

void toastClasp(Canvas& c)
{
    c.fill(stroke(circle(23, 23, 20), 3), kWhiteInk);
    c.fill(place(glyph::check(9), 4, 4, 38), kWhiteInk);
}

// The frame of rows, boxes and fields: white with a one-unit grey edge
// (rows stacked one unit apart share their edge). Square corners.
void frameWhite(Canvas& c)
{
    c.fill(rect(0, 0, c.width(), c.height()), kWhiteInk);
    c.fill(border(rect(0, 0, c.width(), c.height()), 1), kLineGrey);
}

// The tick of a chosen row (40 x 28), in the chosen text's red.
void okSelect(Canvas& c)
{
    c.fill(polyline({{6, 14}, {16, 23}, {34, 5}}, 4), kChosenRed);
}

// The sex choice's icons, 48 x 48 JPEG on the dialog's white: a boy and a
// girl in round frames.
const Color kSkin = rgba(255, 226, 200);
const Color kHair = rgba(96, 64, 44);
const Color kFeature = rgba(70, 50, 45);

void drawFace(Canvas& c, const Color& backdrop, bool girl)
{
    const Shape frame = circle(24, 24, 23);
    c.fill(rect(0, 0, 48, 48), kWhiteInk);
    c.fill(frame, backdrop);
    if (girl)
    {
        c.fill(intersect(roundRect(10, 14, 28, 30, Corners{14, 14, 6, 6}), frame), kHair);
    }
    c.fill(intersect(roundRect(9, 39, 30, 20, Corners{12, 12, 0, 0}), frame), kWhiteInk);
    c.fill(circle(24, 27, 11.5), kSkin);
    c.fill(intersect(circle(24, 25, 13), rect(0, 0, 48, 21)), kHair);
    c.fill(circle(20, 28, 1.4), kFeature);
    c.fill(circle(28, 28, 1.4), kFeature);
    c.fill(arc({24, 29.5}, 4, 1.3, 35, 145), kFeature);
    if (girl)
    {
        c.fill(unite(circle(31.5, 13.5, 3), circle(36.5, 15.5, 3)), kCoral);
    }
}

void manIcon(Canvas& c) { drawFace(c, rgba(120, 184, 240), false); }
void womanIcon(Canvas& c) { drawFace(c, rgba(244, 150, 182), true); }

// The web page's home button, 88 x 88 on the light bar.
void webHome(Canvas& c)
{
    c.fill(place(glyph::house(false), 24, 24, 40), kTextGrey);
}

// The arrow at the end of a row, 14 x 26.
void cellNext(Canvas& c)
{
    c.fill(polyline({{3.5, 3.5}, {10.5, 13}, {3.5, 22.5}}, 2.5), rgba(187, 187, 187));
}

// The placeholder of remote pictures: a light tile with a shopping bag,
// shown square and centred in the picture's place (up to 480 units).
void defaultPicture(Canvas& c)
{
    c.fill(rect(0, 0, c.width(), c.height()), rgba(240, 240, 240));
    c.fill(place(glyph::shoppingBag(), c.width() * 0.3125, c.width() * 0.3, c.width() * 0.375), rgba(220, 220, 220));
}

// The default avatar, 130 x 130 (stretched to 50 x 50 in comment rows): a
// grey figure in a disc with a white rim, which shows on the red header.
void avatar(Canvas& c)
{
    const Shape disc = circle(65, 65, 61);
    c.fill(circle(65, 65, 65), kWhiteInk);
    c.fill(disc, rgba(232, 232, 232));
    c.fill(intersect(unite(circle(65, 54, 22), ellipse(65, 122, 44, 38)), disc), rgba(198, 198, 198));
}

// The scanner: the frame picture is stretched over two thirds of the width
// and a third of the height of the page (about 428 x 380 units on a phone);
// the corners are marked, the rest is clear over the camera picture.
void scanFrame(Canvas& c)
{
    const double w = c.width();
    const double h = c.height();
    const double l = 48;
    c.fill(border(rect(0, 0, w, h), 2), rgba(255, 255, 255, 110));
    const double in = 4;
    c.fill(polyline({{in, in + l}, {in, in}, {in + l, in}}, 8), kTabRed);
    c.fill(polyline({{w - in - l, in}, {w - in, in}, {w - in, in + l}}, 8), kTabRed);
    c.fill(polyline({{w - in, h - in - l}, {w - in, h - in}, {w - in - l, h - in}}, 8), kTabRed);
    c.fill(polyline({{in + l, h - in}, {in, h - in}, {in, h - in - l}}, 8), kTabRed);
}

// The scan line, 420 x 4: bright in the middle, fading to clear at both
// ends, its outer rows half as strong.
void scanLine(Canvas& c)
{
    const double w = c.width();
    const Paint glow = [w](double x, double y) {
        Color color = kTabRed;
        color.a = std::min(1.0, std::min(4.0 * x / w, 4.0 * (w - x) / w));
        if (y < 1.0 || y > 3.0)
        {
            color.a *= 0.45;
        }
        return color;
    };
    c.fill(rect(0, 0, w, c.height()), glow);
}

// The request manager's loading banner (275 x 100 above its spinner): the
// shop's mark on a light card.
void loadingBanner(Canvas& c)
{
    c.fill(roundRect(0, 0, c.width(), c.height(), 20), rgba(255, 255, 255, 235));
    drawLogo(c, (c.width() - 208.0) / 2.0, 14, 0.8, kShopRed, kWhiteInk);
}

} // namespace

std::vector<ImageSpec> appShellImages()
{
    return {
        {"zj/tab_home_normal.png", 44, 44, tabHomeNormal},
        {"zj/tab_home_selected.png", 44, 44, tabHomeSelected},
        {"zj/tab_category_normal.png", 44, 44, tabCategoryNormal},
        {"zj/tab_category_selected.png", 44, 44, tabCategorySelected},
        {"zj/tab_shopcart_normal.png", 44, 44, tabCartNormal},
        {"zj/tab_shopcart_selected.png", 44, 44, tabCartSelected},
        {"zj/tab_mine_normal.png", 44, 44, tabMineNormal},
        {"zj/tab_mine_selected.png", 44, 44, tabMineSelected},
        {"zj/navibar_leftbutton_normal.png", 88, 88, backNormal},
        {"zj/navibar_leftbutton_h.png", 88, 88, backPressed},
        {"zj/loading_icon.png", 50, 50, loadingIcon},
        {"zj/hub_bg.png", 48, 48, hubCard},
        {"zj/addtocart_info_im.png", 48, 48, toastCard},
        {"zj/addtocart_info_clasp_im.png", 46, 46, toastClasp},
        {"zj/frame_im_w.png", 12, 12, frameWhite},
        {"zj/ok_select.png", 40, 28, okSelect},
        {"zj/man_imv.jpg", 48, 48, manIcon},
        {"zj/woman_imv.jpg", 48, 48, womanIcon},
        {"zj/webview_home_bt.png", 88, 88, webHome},
        {"zj/cell_next.png", 14, 26, cellNext},
        {"zj/zj_default_im.png", 320, 320, defaultPicture},
        {"zj/avatar_imv.png", 130, 130, avatar},
        {"scan_bg.png", 428, 380, scanFrame},
        {"qr_scan_line.png", 420, 4, scanLine},
        {"dm_resource/loading_background.png", 275, 100, loadingBanner},
    };
}

} // namespace imagegen

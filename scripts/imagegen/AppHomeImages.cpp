// Images of the home page, the category tab and search: the home bar's scan
// and search marks (white, over the carousel and the bar that reddens), the
// quick entries, the carousel dots, the category bar's scan button, the
// search boxes' magnifier, back to top, the sort and filter marks and the
// chips of hot words, quick options and specification values.

#include "scripts/imagegen/AppGlyphs.h"
#include "scripts/imagegen/AppImageGroups.h"

namespace imagegen {

namespace {

// Home bar: an 88 x 88 scan button and a 44 x 44 search mark, white with a
// soft shadow so that they read over any advert picture.
void homeScan(Canvas& c) { fillWithShadow(c, place(glyph::scanFrame(8), 22, 22, 44), kWhiteInk); }
void homeSearch(Canvas& c) { fillWithShadow(c, place(glyph::magnifier(10), 6, 6, 32), kWhiteInk); }

// The magnifier inside the white search boxes (32 x 32, also shown 36 x 36).
void searchBoxIcon(Canvas& c)
{
    c.fill(place(glyph::magnifier(10), 3, 3, 26), rgba(166, 166, 166));
}

// Back to top, 87 x 87: a white disc with an arrow up to a bar.
void toTop(Canvas& c)
{
    const Color ink = rgba(120, 120, 120);
    c.fill(circle(43.5, 45.5, 40), rgba(0, 0, 0, 50), 4.0);
    c.fill(circle(43.5, 43.5, 40), rgba(255, 255, 255, 240));
    c.fill(border(circle(43.5, 43.5, 40), 1.5), kLineGrey);
    c.fill(segment({43.5, 62}, {43.5, 34}, 5), ink);
    c.fill(polyline({{31, 45}, {43.5, 32}, {56, 45}}, 5), ink);
    c.fill(segment({31, 24}, {56, 24}, 4), ink);
}

// Quick entries, 80 x 80: a white glyph on a disc of its own colour.
void quickEntry(Canvas& c, const Color& disc, const Shape& glyph)
{
    c.fill(circle(40, 40, 38), disc);
    c.fill(place(glyph, 20, 20, 40), kWhiteInk);
}

void entryCategory(Canvas& c) { quickEntry(c, rgba(255, 138, 76), glyph::grid(true)); }
void entryPoints(Canvas& c) { quickEntry(c, rgba(250, 182, 40), glyph::shell()); }
void entryFollow(Canvas& c) { quickEntry(c, rgba(242, 102, 140), glyph::heart()); }
void entryCart(Canvas& c) { quickEntry(c, rgba(80, 166, 238), glyph::cart(true)); }

// Carousel dots, 14 x 14. The page control tints the other dots grey, so
// that one is white; the current dot keeps its colours (white tint).
void dotNormal(Canvas& c) { c.fill(circle(7, 7, 5), kWhiteInk); }

void dotCurrent(Canvas& c)
{
    c.fill(circle(7, 7, 7), kWhiteInk);
    c.fill(circle(7, 7, 5.5), kShopRed);
}

// The category bar's scan button, 88 x 88 on the light bar.
void categoryScanNormal(Canvas& c)
{
    c.fill(place(glyph::scanFrame(8), 24, 24, 40), kTextGrey);
}

void categoryScanPressed(Canvas& c)
{
    c.fill(circle(44, 44, 32), rgba(0, 0, 0, 20));
    c.fill(place(glyph::scanFrame(8), 24, 24, 40), kShopRed);
}

// Clearing the search history: a bin in an 80 x 70 button.
void clearWords(Canvas& c)
{
    c.fill(place(glyph::trash(8), 24, 19, 32), kHintGrey);
}

// Sort bar marks beside the titles, grey at rest and in the chosen title's
// red: the funnel (31 x 30) and the price order arrows (17 x 10).
const Color kSortGrey = rgba(155, 155, 155);

void filterIdle(Canvas& c) { c.fill(place(glyph::funnel(9), 1.5, 1, 28), kSortGrey); }
void filterChosen(Canvas& c) { c.fill(place(glyph::funnel(9), 1.5, 1, 28), kChosenRed); }

const Shape kArrowUp = polygon({{2, 9}, {8.5, 1.5}, {15, 9}});
const Shape kArrowDown = polygon({{2, 1}, {8.5, 8.5}, {15, 1}});

void priceUp(Canvas& c) { c.fill(kArrowUp, kSortGrey); }
void priceDown(Canvas& c) { c.fill(kArrowDown, kSortGrey); }
void priceUpChosen(Canvas& c) { c.fill(kArrowUp, kChosenRed); }
void priceDownChosen(Canvas& c) { c.fill(kArrowDown, kChosenRed); }

// Chips (nine-slice, 30 x 30, shown 100 and more wide, 56 to 70 high). At
// rest white with a grey edge; chosen with a red edge and a ticked red
// corner; unavailable (and the hot words on the grey strip) grey.
void chipNormal(Canvas& c) { drawChip(c, kWhiteInk, kLineGrey, 2, 6); }

void chipChosen(Canvas& c)
{
    drawChip(c, kWhiteInk, kChosenRed, 2, 6);
    c.fill(intersect(polygon({{30, 19}, {30, 30}, {19, 30}}), roundRect(0, 0, 30, 30, 6)), kChosenRed);
    c.fill(polyline({{23.2, 26.6}, {25.2, 28.2}, {28.2, 24.2}}, 1.2), kWhiteInk);
}

void chipDisabled(Canvas& c) { drawChip(c, rgba(236, 236, 236), rgba(218, 218, 218), 2, 6); }

// Putting a search result in the cart, 80 x 80: a red disc with a white cart.
void addToCart(Canvas& c)
{
    c.fill(circle(40, 40, 30), kShopRed);
    c.fill(place(glyph::cart(false, 10), 24, 24, 32), kWhiteInk);
}

} // namespace

std::vector<ImageSpec> appHomeImages()
{
    return {
        {"zj/scan1.png", 88, 88, homeScan},
        {"zj/search.png", 44, 44, homeSearch},
        {"zj/search_im.png", 32, 32, searchBoxIcon},
        {"zj/search_totop_imv.png", 87, 87, toTop},
        {"zj/home_categlory_bt.png", 80, 80, entryCategory},
        {"zj/home_jf_bt.png", 80, 80, entryPoints},
        {"zj/home_focus_bt.png", 80, 80, entryFollow},
        {"zj/home_shopcart_bt.png", 80, 80, entryCart},
        {"zj/home_pagectrl_normal.png", 14, 14, dotNormal},
        {"zj/home_pagectrl_selected.png", 14, 14, dotCurrent},
        {"zj/cate_scan_normal.png", 88, 88, categoryScanNormal},
        {"zj/cate_scan_highlight.png", 88, 88, categoryScanPressed},
        {"zj/clear_words.png", 80, 70, clearWords},
        {"zj/sort_filter.png", 31, 30, filterIdle},
        {"zj/sort_filter_select.png", 31, 30, filterChosen},
        {"zj/sortbyprice_up.png", 17, 10, priceUp},
        {"zj/sortbyprice_down.png", 17, 10, priceDown},
        {"zj/sortbyprice_up_select.png", 17, 10, priceUpChosen},
        {"zj/sortbyprice_down_select.png", 17, 10, priceDownChosen},
        {"zj/spec_normal.png", 30, 30, chipNormal},
        {"zj/spec_selected.png", 30, 30, chipChosen},
        {"zj/spec_disable.png", 30, 30, chipDisabled},
        {"zj/search_addtoshopcart.png", 80, 80, addToCart},
    };
}

} // namespace imagegen

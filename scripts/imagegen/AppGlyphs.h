#ifndef ZJ_IMAGEGEN_APPGLYPHS_H
#define ZJ_IMAGEGEN_APPGLYPHS_H

#include "scripts/imagegen/Canvas.h"
#include "scripts/imagegen/Shapes.h"

// The app's icon set and its colours. Every glyph is drawn in a 100 x 100
// box (y down) and put into an image with place(); line glyphs take their
// stroke width in box units, so one glyph keeps its proportions from a 30
// pixel row icon to an 80 pixel quick entry.

namespace imagegen {

// Colours the screens use, so that icons match the texts beside them.
const Color kShopRed = rgba(205, 20, 28);       // buttons, bars, the brand
const Color kChosenRed = rgba(255, 0, 0);       // chosen titles and values
const Color kTabRed = rgba(255, 86, 83);        // selected tab title
const Color kCoral = rgba(237, 83, 83);         // points and sales headers, row icons
const Color kTextGrey = rgba(90, 88, 88);       // body text, bar buttons
const Color kButtonGrey = rgba(104, 104, 104);  // address card actions
const Color kHintGrey = rgba(154, 154, 154);    // secondary text, small marks
const Color kLineGrey = rgba(208, 208, 208);    // separators and frames
const Color kPageGrey = rgba(242, 242, 242);    // page background
const Color kBarWhite = rgba(250, 250, 250);    // navigation bar
const Color kServiceBlue = rgba(106, 119, 182); // service tags on the goods page
const Color kWhiteInk = rgba(255, 255, 255);

// More shapes.
// An ellipse (the distance is exact on the axes and close elsewhere).
Shape ellipse(double cx, double cy, double rx, double ry);
// A band of the given width along the circle from `fromDeg` clockwise to
// `toDeg` (0 degrees points right, 90 down), with round ends.
Shape arc(Point centre, double r, double width, double fromDeg, double toDeg);
// A star with the given number of points, the first one straight up.
Shape star(double cx, double cy, double outer, double inner, int points = 5);
// The shape moved by (dx, dy).
Shape moved(const Shape& s, double dx, double dy);
// A glyph drawn in the 100 x 100 box, put at (x, y) with the given side.
Shape place(const Shape& glyph, double x, double y, double size);

// Glyphs. Line glyphs take the stroke width w (box units).
namespace glyph {

Shape house(bool filled, double w = 8);
Shape grid(bool filled, double w = 8);
Shape cart(bool filled, double w = 8);
Shape person(bool filled, double w = 8);
Shape people(double w = 8);
Shape heart();
Shape heartOutline(double w);
Shape magnifier(double w);
Shape scanFrame(double w);
Shape check(double w);
Shape chevronRight(double w);
Shape shell();
Shape trash(double w);
Shape pencil();
Shape pin();
Shape lock(double w);
Shape wallet(double w);
Shape parcel(double w);
Shape truck(double w);
Shape chatStar(double w);
Shape chatLines(double w);
Shape clipboard(double w);
Shape gear();
Shape share();
Shape coins(double w);
Shape handset();
Shape broom(double w);
Shape info(double w);
Shape clock(double w);
Shape history(double w);
Shape rotateArrow(double w);
Shape funnel(double w);
Shape shoppingBag();
Shape yuan(double w);

} // namespace glyph

// Drawings that several images share.
// The shape filled over a soft shadow a little below it (white marks over
// pictures).
void fillWithShadow(Canvas& canvas, const Shape& shape, const Color& color);
// A round selection mark filling the canvas: red with a white tick when
// chosen, a white disc in a grey ring when not.
void drawSelectionMark(Canvas& canvas, bool chosen);
// A rounded chip for nine-slice buttons: face, border of the given width
// and corner radius (kept inside the outer thirds of the canvas).
void drawChip(Canvas& canvas, const Color& face, const Color& edge, double edgeWidth, double radius);
// The shop's mark as laid out in a 260 x 90 box, scaled by `scale` and put
// at (x, y): a disc with a heart, the letters ZJ and a smile under them.
// `main` paints the disc, the letters and the smile, `inner` the heart.
void drawLogo(Canvas& canvas, double x, double y, double scale, const Color& main, const Color& inner);

} // namespace imagegen

#endif // ZJ_IMAGEGEN_APPGLYPHS_H

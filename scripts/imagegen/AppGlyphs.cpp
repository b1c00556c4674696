/*
 * Builds the app's icons as distance fields: a Shape maps a point to a number that is below zero
 * inside, as ellipse shows, and unite keeps the least of several such numbers, so a point inside
 * any part is inside the whole. Each glyph is drawn in a 100 x 100 box, with its stroke width w in
 * those units. place scales such a box to a pixel size and multiplies the distance by the same
 * factor, so the values stay in pixels. arc, star, moved and ellipse add to the shape combinators
 * of the header, and the drawing helpers at the end fill these shapes onto a Canvas in the shop's
 * colours.
 */
#include "scripts/imagegen/AppGlyphs.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace imagegen {

namespace {

const double kPi = std::acos(-1.0);

double radians(double degrees)
{
    return degrees * kPi / 180.0;
}

// Angles are in degrees from the +x axis towards +y, so onCircle({0, 0}, 10, 90) is about (0, 10);
// the glyphs' negative angles point to smaller y.
Point onCircle(Point centre, double r, double degrees)
{
    return Point{centre.x + r * std::cos(radians(degrees)), centre.y + r * std::sin(radians(degrees))};
}

// The least distance wins; 1e9 stands for far outside, so an empty list gives a shape with no
// inside.
Shape unite(std::initializer_list<Shape> shapes)
{
    std::vector<Shape> all(shapes);
    return [all](double x, double y) {
        double d = 1e9;
        for (const Shape& s : all)
        {
            d = std::min(d, s(x, y));
        }
        return d;
    };
}

// An arrow head with its tip at `tip`, pointing along (dx, dy).
Shape arrowHead(Point tip, double dx, double dy, double length, double halfWidth)
{
    // (dx, dy) need not be of unit length but must not be zero. For tip (0, 0), direction (1, 0),
    // length 18 and halfWidth 12, the base is (-18, 0) and the corners are (-18, 12) and (-18,
    // -12).
    const double n = std::sqrt(dx * dx + dy * dy);
    dx /= n;
    dy /= n;
    const Point base{tip.x - dx * length, tip.y - dy * length};
    return polygon({tip, {base.x - dy * halfWidth, base.y + dx * halfWidth}, {base.x + dy * halfWidth, base.y - dx * halfWidth}});
}

} // namespace

Shape ellipse(double cx, double cy, double rx, double ry)
{
    // The value is not the true distance away from the edge: it is scaled by the smaller radius so
    // that it is close near the edge. With rx 44 and ry 5, a point 88 to the right of the centre
    // gives k = 2 and a distance of 5, not 44.
    const double scale = std::min(rx, ry);
    return [=](double x, double y) {
        const double k = std::sqrt(((x - cx) / rx) * ((x - cx) / rx) + ((y - cy) / ry) * ((y - cy) / ry));
        return (k - 1.0) * scale;
    };
}

Shape arc(Point centre, double r, double width, double fromDeg, double toDeg)
{
    // Brings toDeg above fromDeg; equal angles become a whole turn, so arc(c, r, w, 90, 90) runs
    // from 90 to 450 and returns the full ring.
    while (toDeg <= fromDeg)
    {
        toDeg += 360.0;
    }
    const Shape ring = stroke(circle(centre.x, centre.y, r), width);
    if (toDeg - fromDeg >= 360.0)
    {
        return ring;
    }
    std::vector<Point> wedge{centre};
    // The fan's corners sit at 2r + width, well outside the ring, and no step is wider than 10
    // degrees, so the straight chords between corners never cut into the ring. A 290-degree arc
    // takes ceil(29) = 29 steps.
    const double reach = 2.0 * r + width;
    const int steps = std::max(2, static_cast<int>(std::ceil((toDeg - fromDeg) / 10.0)));
    for (int i = 0; i <= steps; ++i)
    {
        wedge.push_back(onCircle(centre, reach, fromDeg + (toDeg - fromDeg) * i / steps));
    }
    const Point a = onCircle(centre, r, fromDeg);
    const Point b = onCircle(centre, r, toDeg);
    // Round caps of radius width / 2 at both ends of the cut ring.
    return unite({intersect(ring, polygon(wedge)), circle(a.x, a.y, width / 2.0), circle(b.x, b.y, width / 2.0)});
}

Shape star(double cx, double cy, double outer, double inner, int points)
{
    std::vector<Point> corners;
    for (int i = 0; i < points * 2; ++i)
    {
        // Corners alternate between the outer and inner radius, starting straight up at -90
        // degrees, 180 / points degrees apart: 36 degrees for five points.
        corners.push_back(onCircle({cx, cy}, i % 2 == 0 ? outer : inner, -90.0 + i * 180.0 / points));
    }
    return polygon(corners);
}

Shape moved(const Shape& s, double dx, double dy)
{
    // Sampling at (x - dx, y - dy) shifts the shape by +dx and +dy.
    return [=](double x, double y) { return s(x - dx, y - dy); };
}

Shape place(const Shape& glyph, double x, double y, double size)
{
    const double s = size / 100.0;
    // With size 40, s = 0.4: the pixel (x + 20, y + 20) reads the glyph at (50, 50), and the
    // distance found there is multiplied by 0.4 to give pixels.
    return [=](double px, double py) { return glyph((px - x) / s, (py - y) / s) * s; };
}

namespace glyph {

Shape house(bool filled, double w)
{
    if (filled)
    {
        // Growing the triangle by 3 rounds its corners; the door is cut out of roof and body
        // together.
        const Shape roof = grow(polygon({{50, 13}, {88, 47}, {12, 47}}), 3);
        const Shape body = roundRect(21, 40, 58, 48, 5);
        return subtract(unite(roof, body), roundRect(41, 62, 18, 34, 4));
    }
    return unite({polyline({{10, 50}, {50, 14}, {90, 50}}, w), polyline({{22, 43}, {22, 86}, {78, 86}, {78, 43}}, w),
                  polyline({{42, 86}, {42, 64}, {58, 64}, {58, 86}}, w)});
}

Shape grid(bool filled, double w)
{
    const Shape a = roundRect(12, 12, 32, 32, 8);
    const Shape b = circle(72, 28, 17);
    const Shape c = roundRect(12, 56, 32, 32, 8);
    const Shape d = roundRect(56, 56, 32, 32, 8);
    if (filled)
    {
        return unite({a, b, c, d});
    }
    return unite({border(a, w), border(b, w), border(c, w), border(d, w)});
}

Shape cart(bool filled, double w)
{
    const Shape handle = polyline({{6, 16}, {18, 16}, {30, 64}, {80, 64}}, w);
    const Shape basket = filled ? polygon({{21, 27}, {93, 27}, {84, 55}, {28, 55}})
                                : polyline({{21, 28}, {91, 28}, {84, 54}, {28, 54}}, w);
    return unite({handle, basket, circle(36, 81, 7.5), circle(76, 81, 7.5)});
}

Shape person(bool filled, double w)
{
    const Shape head = circle(50, 30, 19);
    const Shape body = roundRect(15, 58, 70, 34, Corners{30, 30, 6, 6});
    if (filled)
    {
        return unite(head, body);
    }
    return unite(border(head, w), border(body, w));
}

Shape people(double w)
{
    const Shape bigHead = circle(40, 32, 16);
    const Shape bigBody = roundRect(10, 56, 60, 34, Corners{26, 26, 5, 5});
    const Shape small = unite(border(circle(72, 36, 12), w), border(roundRect(57, 58, 36, 30, Corners{15, 15, 4, 4}), w));
    const Shape big = unite(border(bigHead, w), border(bigBody, w));
    // The small figure is drawn only where it is clear of the big one grown by 0.9 w, so it seems
    // to stand behind it with a gap.
    return unite(big, subtract(small, grow(unite(bigHead, bigBody), w * 0.9)));
}

namespace {

// The outline of the heart moved `inset` inwards: two lobes (circles about
// (33, 38) and (67, 38)) meeting at a notch on top, and their outer tangents
// meeting at the point below. Points go round once, closed.
std::vector<Point> heartOutlinePoints(double inset)
{
    const double r0 = 22;
    const Point left{33, 38};
    const Point apex{50, 90};
    const double r = r0 - inset;
    // The outer tangent from the point to the left lobe, and the same line
    // moved inwards: it touches the smaller lobe at the same angle.
    const double dx = apex.x - left.x;
    const double dy = apex.y - left.y;
    const double dist = std::sqrt(dx * dx + dy * dy);
    // For the left lobe the point is 17 across and 52 down, about 54.7 away; the direction of the
    // point is about 71.9 degrees and acos(22 / 54.7) is about 66.3, so the tangent touches at
    // about 138.2 degrees, near (16.6, 52.7), low on the outer side.
    const double tangentDeg = (std::atan2(dy, dx) + std::acos(r0 / dist)) * 180.0 / kPi;
    const Point touch = onCircle(left, r0, tangentDeg);
    const double sinToVertical = std::abs(apex.x - touch.x) / std::hypot(apex.x - touch.x, apex.y - touch.y);
    // Moving the tangent inwards by inset moves its meeting point with the centre line up by inset
    // / sin; here the sine is about 0.667, so an inset of 2 raises the point by 3.
    const Point bottom{apex.x, apex.y - inset / sinToVertical};
    const double half = 50 - left.x;
    // The notch lies where the lobe crosses x = 50: with r = 22, acos(17 / 22) is about 39.4
    // degrees, the point (50, 24). The min keeps acos defined once r drops below 17.
    const double notchDeg = -std::acos(std::min(1.0, half / r)) * 180.0 / kPi;
    std::vector<Point> points;
    // Left lobe, from the notch over the top and down to the tangent.
    for (double a = notchDeg; a >= tangentDeg - 360.0; a -= 3.0)
    {
        points.push_back(onCircle(left, r, a));
    }
    points.push_back(onCircle(left, r, tangentDeg));
    points.push_back(bottom);
    // The right lobe mirrors the left one.
    const std::size_t leftCount = points.size() - 1;
    for (std::size_t i = leftCount; i-- > 0;)
    {
        points.push_back(Point{100 - points[i].x, points[i].y});
    }
    return points;
}

} // namespace

Shape heart()
{
    return polygon(heartOutlinePoints(0));
}

Shape heartOutline(double w)
{
    // Insetting by half the width puts the stroke's outer edge on the outline of heart().
    return polyline(heartOutlinePoints(w / 2.0), w);
}

Shape magnifier(double w)
{
    return unite(stroke(circle(42, 42, 26), w), segment({61, 61}, {86, 86}, w * 1.4));
}

Shape scanFrame(double w)
{
    const double l = 24;
    return unite({polyline({{10, 10 + l}, {10, 10}, {10 + l, 10}}, w), polyline({{90 - l, 10}, {90, 10}, {90, 10 + l}}, w),
                  polyline({{90, 90 - l}, {90, 90}, {90 - l, 90}}, w), polyline({{10 + l, 90}, {10, 90}, {10, 90 - l}}, w),
                  segment({24, 50}, {76, 50}, w)});
}

Shape check(double w)
{
    return polyline({{20, 52}, {42, 72}, {80, 30}}, w);
}

Shape chevronRight(double w)
{
    return polyline({{34, 14}, {68, 50}, {34, 86}}, w);
}

Shape shell()
{
    const Point hinge{50, 86};
    std::vector<Point> wedge{hinge};
    for (int a = -142; a <= -38; a += 8)
    {
        wedge.push_back(onCircle(hinge, 90, a));
    }
    // A fan of the circle of radius 58 between -142 and -38 degrees, the upper side of the hinge.
    Shape body = intersect(circle(hinge.x, hinge.y, 58), polygon(wedge));
    // Five scallops at -135, -112.5, -90, -67.5 and -45 degrees; the bound -44 takes in the last
    // one.
    for (double a = -135.0; a <= -44.0; a += 22.5)
    {
        const Point p = onCircle(hinge, 57, a);
        body = unite(body, circle(p.x, p.y, 10.5));
    }
    body = unite(body, roundRect(36, 78, 28, 14, 5));
    // Four grooves at -123.75 to -56.25, each midway between two scallops.
    for (double a = -123.75; a <= -55.0; a += 22.5)
    {
        body = subtract(body, segment(onCircle(hinge, 20, a), onCircle(hinge, 62, a), 4.5));
    }
    return body;
}

Shape trash(double w)
{
    return unite({segment({16, 25}, {84, 25}, w), polyline({{39, 25}, {39, 13}, {61, 13}, {61, 25}}, w * 0.8),
                  polyline({{24, 33}, {28, 88}, {72, 88}, {76, 33}}, w), segment({42, 45}, {42, 74}, w * 0.8),
                  segment({58, 45}, {58, 74}, w * 0.8)});
}

Shape pencil()
{
    const Shape body = polygon({{14, 86}, {22, 63}, {69, 16}, {84, 31}, {37, 78}});
    return subtract(subtract(body, segment({21, 62}, {38, 79}, 4.5)), segment({58, 27}, {73, 42}, 4.5));
}

Shape pin()
{
    return subtract(teardrop({50, 94}, {50, 38}, 30), circle(50, 38, 12));
}

Shape lock(double w)
{
    // The tall stroked ring is clipped at y = 46, so only its arch and upper sides show; the
    // body's top at 42 overlaps the clipped ends.
    const Shape shackle = intersect(stroke(roundRect(31, 8, 38, 50, 19), w), rect(0, 0, 100, 46));
    const Shape body = roundRect(18, 42, 64, 50, 10);
    const Shape keyhole = unite(circle(50, 62, 7), roundRect(46.5, 62, 7, 17, 3));
    return unite(shackle, subtract(body, keyhole));
}

Shape wallet(double w)
{
    const Shape body = border(roundRect(10, 26, 80, 62, 10), w);
    const Shape flap = polyline({{18, 27}, {62, 11}, {70, 27}}, w);
    const Shape clasp = border(roundRect(58, 46, 32, 22, 6), w);
    return unite({body, flap, clasp, circle(70, 57, 4.5)});
}

Shape parcel(double w)
{
    return unite({border(roundRect(12, 20, 76, 70, 7), w), segment({12, 42}, {88, 42}, w),
                  polyline({{42, 22}, {42, 56}, {50, 50}, {58, 56}, {58, 22}}, w * 0.8)});
}

Shape truck(double w)
{
    const Shape cargo = border(roundRect(6, 22, 56, 50, 5), w);
    const Shape cab = polyline({{62, 38}, {80, 38}, {94, 56}, {94, 72}, {62, 72}}, w);
    const Shape wheels = unite(circle(28, 78, 10), circle(76, 78, 10));
    // The wheels cut a 0.8 w gap into the cargo box and cab before their own rings are added.
    return unite(subtract(unite(cargo, cab), grow(wheels, w * 0.8)),
                 unite(border(circle(28, 78, 10), w), border(circle(76, 78, 10), w)));
}

namespace {

Shape bubble()
{
    return unite(roundRect(8, 12, 84, 62, 16), polygon({{22, 68}, {20, 92}, {48, 72}}));
}

} // namespace

Shape chatStar(double w)
{
    return unite(border(bubble(), w), star(50, 44, 17, 7.5));
}

Shape chatLines(double w)
{
    return unite({border(bubble(), w), segment({28, 34}, {72, 34}, w * 0.9), segment({28, 52}, {58, 52}, w * 0.9)});
}

Shape clipboard(double w)
{
    return unite({border(roundRect(16, 14, 68, 80, 8), w), roundRect(34, 6, 32, 16, 5), segment({30, 44}, {70, 44}, w * 0.8),
                  segment({30, 60}, {70, 60}, w * 0.8), segment({30, 76}, {56, 76}, w * 0.8)});
}

Shape gear()
{
    const Point c{50, 50};
    Shape g = circle(c.x, c.y, 31);
    for (int k = 0; k < 8; ++k)
    {
        const double a = radians(k * 45.0);
        const double ux = std::cos(a);
        const double uy = std::sin(a);
        // Maps a distance r along the tooth's direction and an offset sideways from it to a point:
        // each tooth is 14 wide at r = 24 and 11 wide at r = 42, grown by 2 and set 45 degrees
        // apart.
        auto at = [&](double r, double side) {
            return Point{c.x + ux * r - uy * side, c.y + uy * r + ux * side};
        };
        g = unite(g, grow(polygon({at(24, -7), at(42, -5.5), at(42, 5.5), at(24, 7)}), 2));
    }
    return subtract(g, circle(c.x, c.y, 13));
}

Shape share()
{
    return unite({circle(72, 22, 12), circle(26, 50, 12), circle(72, 78, 12), segment({72, 22}, {26, 50}, 7),
                  segment({26, 50}, {72, 78}, 7)});
}

Shape coins(double w)
{
    return unite(stroke(circle(50, 50, 40), w), place(yuan(w * 1.5), 26, 26, 48));
}

Shape handset()
{
    const Point c{72, 30};
    // From (72, 30), the ear is at about (67.6, 79.8) and the mouth at about (22.8, 38.7), the two
    // ends of the 95 to 170 degree arc.
    const Point ear = onCircle(c, 50, 95);
    const Point mouth = onCircle(c, 50, 170);
    return unite({arc(c, 50, 15, 95, 170), roundRect(ear.x - 8, ear.y - 13, 20, 24, 7), roundRect(mouth.x - 12, mouth.y - 10, 24, 20, 7)});
}

Shape broom(double w)
{
    const Shape stick = segment({80, 6}, {58, 44}, w * 1.1);
    Shape head = grow(polygon({{38, 40}, {74, 56}, {62, 90}, {12, 72}}), 2);
    head = subtract(head, segment({47, 60}, {38, 88}, 4));
    head = subtract(head, segment({59, 64}, {51, 92}, 4));
    head = subtract(head, segment({35, 56}, {25, 80}, 4));
    return unite(stick, head);
}

Shape info(double w)
{
    return unite({stroke(circle(50, 50, 38), w), circle(50, 31, w * 0.8), segment({50, 46}, {50, 70}, w * 1.1)});
}

Shape clock(double w)
{
    return unite(stroke(circle(50, 50, 38), w), polyline({{50, 26}, {50, 52}, {66, 60}}, w));
}

Shape history(double w)
{
    const Point c{52, 52};
    const double from = 210.0;
    const Point start = onCircle(c, 36, from);
    // The arrow runs against the clock: at the start of the arc it points
    // along the arc backwards.
    const double dx = std::sin(radians(from));
    const double dy = -std::cos(radians(from));
    return unite({arc(c, 36, w, from, from + 290.0), arrowHead({start.x + dx * 9, start.y + dy * 9}, dx, dy, 18, 12),
                  polyline({{52, 32}, {52, 54}, {66, 62}}, w)});
}

Shape rotateArrow(double w)
{
    const Point c{50, 54};
    const double to = 240.0;
    const Point end = onCircle(c, 32, to);
    // (-sin, cos) is the direction of rising angle, so here the head carries the arc on past its
    // end at 240 degrees.
    const double dx = -std::sin(radians(to));
    const double dy = std::cos(radians(to));
    return unite(arc(c, 32, w, -30.0, to), arrowHead({end.x + dx * 9, end.y + dy * 9}, dx, dy, 18, 13));
}

Shape funnel(double w)
{
    return polyline({{12, 16}, {88, 16}, {59, 50}, {59, 84}, {41, 74}, {41, 50}, {12, 16}}, w);
}

Shape shoppingBag()
{
    const Shape body = grow(polygon({{20, 38}, {80, 38}, {86, 88}, {14, 88}}), 3);
    // From 180 to 360 degrees the arc is the half of smaller y, a handle above the bag's top at
    // 38.
    const Shape handle = arc({50, 36}, 14, 6, 180, 360);
    return unite(handle, subtract(body, place(heart(), 34, 46, 32)));
}

Shape yuan(double w)
{
    return unite({polyline({{28, 14}, {50, 44}, {72, 14}}, w), segment({50, 44}, {50, 88}, w), segment({30, 52}, {70, 52}, w),
                  segment({30, 68}, {70, 68}, w)});
}

} // namespace glyph

void fillWithShadow(Canvas& canvas, const Shape& shape, const Color& color)
{
    // The shadow is filled first, 1.5 lower, so the shape is painted over it.
    canvas.fill(moved(shape, 0, 1.5), rgba(0, 0, 0, 80), 3.0);
    canvas.fill(shape, color);
}

void drawSelectionMark(Canvas& canvas, bool chosen)
{
    const double mid = canvas.width() / 2.0;
    // Only the width is read, so a square canvas is assumed; at 46, mid is 23 and r is 20, and the
    // tick fills the 30 x 30 box from 8 to 38.
    const double r = mid - 3;
    if (chosen)
    {
        canvas.fill(circle(mid, mid, r), kShopRed);
        canvas.fill(place(glyph::check(10), mid - r * 0.75, mid - r * 0.75, r * 1.5), kWhiteInk);
    }
    else
    {
        canvas.fill(circle(mid, mid, r), kWhiteInk);
        canvas.fill(border(circle(mid, mid, r), 2), rgba(190, 190, 190));
    }
}

void drawChip(Canvas& canvas, const Color& face, const Color& edge, double edgeWidth, double radius)
{
    const Shape outline = roundRect(0, 0, canvas.width(), canvas.height(), radius);
    canvas.fill(outline, face);
    // A zero edge width, as the code button passes, leaves a plain face.
    if (edgeWidth > 0)
    {
        canvas.fill(border(outline, edgeWidth), edge);
    }
}

void drawLogo(Canvas& canvas, double x, double y, double scale, const Color& main, const Color& inner)
{
    // The drawing spans 215 of the 260 units; centred.
    auto at = [&](const Shape& s) { return place(s, x + 18 * scale, y, 100 * scale); };
    canvas.fill(at(circle(45, 45, 41)), main);
    // The 50-unit heart spans 20 to 70, centred on the circle's centre at 45.
    canvas.fill(at(place(glyph::heart(), 20, 21, 50)), inner);
    const Shape z = polyline({{106, 22}, {150, 22}, {106, 66}, {150, 66}}, 10);
    const Shape j = unite(unite(segment({172, 22}, {214, 22}, 10), segment({202, 22}, {202, 52}, 10)),
                          arc({186, 52}, 16, 10, 0, 180));
    // A flat arc under both letters: its lowest point is at y = 84, and it spans about x = 136 to
    // 184.
    const Shape smile = arc({160, 28}, 56, 5, 65, 115);
    canvas.fill(at(unite(unite(z, j), smile)), main);
}

} // namespace imagegen

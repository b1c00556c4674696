/*
 * Builds shapes as closures that return a signed distance, negative inside. Primitives give
 * rounded rectangles, circles, capsule segments, polylines, polygons and teardrops. Combinators
 * work on the distances themselves: unite takes the min, intersect the max, subtract the max
 * against the negated second shape, and stroke, border and grow shift or fold the distance. Each
 * closure captures its inputs by value, so composed shapes can be kept and sampled later.
 */
#include "scripts/imagegen/Shapes.h"

#include <algorithm>
#include <cmath>

namespace imagegen {

namespace {

double length(double x, double y)
{
    return std::sqrt(x * x + y * y);
}

// Distance from p to the segment ab.
double segmentDistance(Point p, Point a, Point b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    // Clamping t sends points past either end to that endpoint. With a (0,0), b (10,0) and p
    // (15,3), t = 1.5 clamps to 1, giving a distance of √34 ≈ 5.83. When a equals b, the result is
    // the distance to a.
    double t = len2 > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return length(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

} // namespace

Shape rect(double x, double y, double w, double h)
{
    return roundRect(x, y, w, h, Corners{0, 0, 0, 0});
}

Shape roundRect(double x, double y, double w, double h, double radius)
{
    return roundRect(x, y, w, h, Corners{radius, radius, radius, radius});
}

Shape roundRect(double x, double y, double w, double h, const Corners& radii)
{
    const double cx = x + w / 2.0;
    const double cy = y + h / 2.0;
    const double hw = w / 2.0;
    const double hh = h / 2.0;
    return [=](double px, double py) {
        const double dx = px - cx;
        const double dy = py - cy;
        // The corner is picked by quadrant around the centre; points exactly on a centre line take
        // the right or bottom corner.
        double r = dy < 0.0 ? (dx < 0.0 ? radii.topLeft : radii.topRight)
                            : (dx < 0.0 ? radii.bottomLeft : radii.bottomRight);
        // The radius is capped at half the smaller side: a 24 × 8 rectangle asked for radius 16
        // gets 4.
        r = std::min(r, std::min(hw, hh));
        const double qx = std::abs(dx) - hw + r;
        const double qy = std::abs(dy) - hh + r;
        // For the 24 × 24 square at the origin with radius 4, the sample at (0.5, 12) gives qx =
        // 3.5 and qy = −8, so d = 3.5 − 4 = −0.5. Coverage is therefore full right up to the pixel
        // border.
        return length(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
    };
}

Shape circle(double cx, double cy, double r)
{
    return [=](double px, double py) { return length(px - cx, py - cy) - r; };
}

Shape segment(Point a, Point b, double width)
{
    // Distance to the segment minus half the width gives round caps.
    return [=](double px, double py) { return segmentDistance(Point{px, py}, a, b) - width / 2.0; };
}

Shape polyline(const std::vector<Point>& points, double width)
{
    return [=](double px, double py) {
        // With fewer than two points no segment is measured, so d stays huge and nothing is
        // covered.
        double d = 1e9;
        for (std::size_t i = 0; i + 1 < points.size(); ++i)
        {
            d = std::min(d, segmentDistance(Point{px, py}, points[i], points[i + 1]));
        }
        return d - width / 2.0;
    };
}

Shape polygon(const std::vector<Point>& points)
{
    return [=](double px, double py) {
        const Point p{px, py};
        double d = 1e9;
        bool inside = false;
        const std::size_t n = points.size();
        // j starts at the last vertex, so the closing edge back to the first point is included.
        // With no points the loop never runs.
        for (std::size_t i = 0, j = n - 1; i < n; j = i++)
        {
            const Point a = points[i];
            const Point b = points[j];
            d = std::min(d, segmentDistance(p, a, b));
            // Even-odd crossing test along a ray to the right.
            if ((a.y > py) != (b.y > py) && px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x)
            {
                inside = !inside;
            }
        }
        return inside ? -d : d;
    };
}

Shape teardrop(Point apex, Point centre, double r)
{
    const double dx = apex.x - centre.x;
    const double dy = apex.y - centre.y;
    const double dist = length(dx, dy);
    // The tangent points lie at acos(r / dist) on either side of the apex
    // direction, seen from the centre.
    const double towards = std::atan2(dy, dx);
    // The min keeps acos defined when the apex lies inside the disc; spread is then 0, and the
    // kite collapses onto one line, leaving just the disc.
    const double spread = std::acos(std::min(1.0, r / dist));
    const Point t1{centre.x + r * std::cos(towards + spread), centre.y + r * std::sin(towards + spread)};
    const Point t2{centre.x + r * std::cos(towards - spread), centre.y + r * std::sin(towards - spread)};
    return unite(circle(centre.x, centre.y, r), polygon({apex, t1, centre, t2}));
}

Shape stroke(const Shape& s, double width)
{
    // Points within width / 2 of the outline, on either side, are inside.
    return [=](double px, double py) { return std::abs(s(px, py)) - width / 2.0; };
}

Shape border(const Shape& s, double width)
{
    return [=](double px, double py) {
        const double d = s(px, py);
        // Inside only where −width < d < 0. With width 2, d = −1 gives −1 (inside) and d = −3
        // gives 1 (outside).
        return std::max(d, -(d + width));
    };
}

Shape grow(const Shape& s, double d)
{
    return [=](double px, double py) { return s(px, py) - d; };
}

Shape unite(const Shape& a, const Shape& b)
{
    return [=](double px, double py) { return std::min(a(px, py), b(px, py)); };
}

Shape intersect(const Shape& a, const Shape& b)
{
    return [=](double px, double py) { return std::max(a(px, py), b(px, py)); };
}

Shape subtract(const Shape& a, const Shape& b)
{
    return [=](double px, double py) { return std::max(a(px, py), -b(px, py)); };
}

} // namespace imagegen

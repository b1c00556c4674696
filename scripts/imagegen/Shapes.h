#ifndef ZJ_IMAGEGEN_SHAPES_H
#define ZJ_IMAGEGEN_SHAPES_H

#include <functional>
#include <vector>

namespace imagegen {

// A shape is its signed distance field: the distance in pixels from a point
// to the outline, negative inside. Pixel (i, j) is sampled at its centre
// (i + 0.5, j + 0.5); y grows downwards, as in the finished image. The
// canvas turns the distance into coverage (0.5 - d, clamped), which gives
// one pixel of anti-aliasing and leaves edges that lie on pixel borders
// sharp, so a stretchable band of a nine-slice image stays uniform.
using Shape = std::function<double(double x, double y)>;

struct Point {
    double x;
    double y;
};

// Corner radii of a rounded rectangle, clockwise from the top left.
struct Corners {
    double topLeft;
    double topRight;
    double bottomRight;
    double bottomLeft;
};

Shape rect(double x, double y, double w, double h);
Shape roundRect(double x, double y, double w, double h, double radius);
Shape roundRect(double x, double y, double w, double h, const Corners& radii);
Shape circle(double cx, double cy, double r);
// A line of the given width with round caps.
Shape segment(Point a, Point b, double width);
// Connected segments of the given width, round caps and joins.
Shape polyline(const std::vector<Point>& points, double width);
// A filled polygon (any simple polygon, either winding).
Shape polygon(const std::vector<Point>& points);
// A disc with a point drawn out of it towards apex, the sides tangent to
// the disc.
Shape teardrop(Point apex, Point centre, double r);

// A band of the given width centred on the outline of s (a ring from a
// circle, an outline from a rectangle).
Shape stroke(const Shape& s, double width);
// A band of the given width just inside the outline of s (a border).
Shape border(const Shape& s, double width);
// s grown outwards by d (shrunk for a negative d).
Shape grow(const Shape& s, double d);
Shape unite(const Shape& a, const Shape& b);
Shape intersect(const Shape& a, const Shape& b);
Shape subtract(const Shape& a, const Shape& b);

} // namespace imagegen

#endif // ZJ_IMAGEGEN_SHAPES_H

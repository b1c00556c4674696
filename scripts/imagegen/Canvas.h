#ifndef ZJ_IMAGEGEN_CANVAS_H
#define ZJ_IMAGEGEN_CANVAS_H

#include <functional>
#include <vector>

#include "scripts/imagegen/Shapes.h"

namespace imagegen {

// A colour with straight (not premultiplied) channels from 0 to 1.
struct Color {
    double r;
    double g;
    double b;
    double a;
};

// From 8-bit channels.
Color rgba(int r, int g, int b, int a = 255);

// What a shape is filled with, by position.
using Paint = std::function<Color(double x, double y)>;

Paint solid(const Color& color);
// From c0 at `from` to c1 at `to`, held beyond both ends.
Paint linear(Point from, const Color& c0, Point to, const Color& c1);

// An RGBA picture being drawn, kept premultiplied in doubles so that many
// layers add up without banding. Drawing is plain source-over.
class Canvas
{
public:
    Canvas(int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }

    // Covers the shape with the paint. softness widens the anti-aliased
    // edge to that many pixels (1 is a crisp edge; more gives a shadow).
    void fill(const Shape& shape, const Paint& paint, double softness = 1.0);
    void fill(const Shape& shape, const Color& color, double softness = 1.0);

    void flipHorizontal();
    void flipVertical();

    // Straight RGBA bytes, rows top first. Fully transparent pixels are
    // (0, 0, 0, 0).
    std::vector<unsigned char> pixels() const;

private:
    double* at(int x, int y) { return &m_data[(static_cast<std::size_t>(y) * m_width + x) * 4]; }

    int m_width;
    int m_height;
    std::vector<double> m_data;
};

} // namespace imagegen

#endif // ZJ_IMAGEGEN_CANVAS_H

/*
 * Draws pictures in floating-point RGBA that is kept premultiplied, then hands them out as
 * straight 8-bit bytes. A Paint gives a colour for any position, and a Shape gives a signed
 * distance. fill samples every pixel centre, turns the distance into coverage and lays the paint
 * over the pixel source-over. The flips swap pixels in place, and pixels() divides alpha back out,
 * so it is meant to be called once drawing is done.
 */
#include "scripts/imagegen/Canvas.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace imagegen {

Color rgba(int r, int g, int b, int a)
{
    // Each channel is divided by 255, so 255 gives 1.0 and 128 about 0.502; nothing is clamped
    // here.
    return Color{r / 255.0, g / 255.0, b / 255.0, a / 255.0};
}

Paint solid(const Color& color)
{
    return [color](double, double) { return color; };
}

Paint linear(Point from, const Color& c0, Point to, const Color& c1)
{
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    const double len2 = dx * dx + dy * dy;
    return [=](double x, double y) {
        // t is the projection onto the from-to axis over its squared length: from (0,0) to (10,0),
        // a point at x = 5 gives t = 0.5. When from equals to, len2 is 0 and the whole paint is
        // c0.
        double t = len2 > 0.0 ? ((x - from.x) * dx + (y - from.y) * dy) / len2 : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        return Color{c0.r + (c1.r - c0.r) * t, c0.g + (c1.g - c0.g) * t, c0.b + (c1.b - c0.b) * t,
                     c0.a + (c1.a - c0.a) * t};
    };
}

Canvas::Canvas(int width, int height)
    : m_width(width)
    , m_height(height)
    , m_data(static_cast<std::size_t>(width) * height * 4, 0.0)
{
}

void Canvas::fill(const Shape& shape, const Paint& paint, double softness)
{
    // The floor keeps the division finite, so a zero or negative softness gives a hard edge.
    const double soft = std::max(softness, 1e-6);
    for (int y = 0; y < m_height; ++y)
    {
        for (int x = 0; x < m_width; ++x)
        {
            const double px = x + 0.5;
            const double py = y + 0.5;
            // At d = 0 the coverage is 0.5. With soft 3, d = -1.5 gives 1 and d = +1.5 gives 0, so
            // the edge blends over three pixels.
            const double coverage = std::clamp(0.5 - shape(px, py) / soft, 0.0, 1.0);
            // Pixels the shape does not reach never call paint and stay untouched.
            if (coverage <= 0.0)
            {
                continue;
            }
            const Color c = paint(px, py);
            const double a = c.a * coverage;
            double* d = at(x, y);
            // Premultiplied source-over: half-transparent white over an empty pixel stores 0.5 in
            // every channel.
            d[0] = c.r * a + d[0] * (1.0 - a);
            d[1] = c.g * a + d[1] * (1.0 - a);
            d[2] = c.b * a + d[2] * (1.0 - a);
            d[3] = a + d[3] * (1.0 - a);
        }
    }
}

void Canvas::fill(const Shape& shape, const Color& color, double softness)
{
    fill(shape, solid(color), softness);
}

void Canvas::flipHorizontal()
{
    for (int y = 0; y < m_height; ++y)
    {
        // Only half the columns are visited, so each pair is swapped once and an odd middle column
        // stays put.
        for (int x = 0; x < m_width / 2; ++x)
        {
            double* a = at(x, y);
            double* b = at(m_width - 1 - x, y);
            for (int c = 0; c < 4; ++c)
            {
                std::swap(a[c], b[c]);
            }
        }
    }
}

void Canvas::flipVertical()
{
    for (int y = 0; y < m_height / 2; ++y)
    {
        for (int x = 0; x < m_width; ++x)
        {
            double* a = at(x, y);
            double* b = at(x, m_height - 1 - y);
            for (int c = 0; c < 4; ++c)
            {
                std::swap(a[c], b[c]);
            }
        }
    }
}

std::vector<unsigned char> Canvas::pixels() const
{
    // The value is clamped and rounded: 0.5 gives 127.5, which becomes 128.
    auto byte = [](double v) { return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
    std::vector<unsigned char> out(m_data.size(), 0);
    for (std::size_t i = 0; i < m_data.size(); i += 4)
    {
        const unsigned char alpha = byte(m_data[i + 3]);
        // Alpha that rounds to byte 0 leaves the pixel at (0, 0, 0, 0) and skips dividing by a
        // near-zero alpha.
        if (alpha == 0)
        {
            continue;
        }
        const double a = m_data[i + 3];
        // Premultiplied 0.25 at alpha 0.5 becomes 0.5 straight, so the byte is 128.
        out[i] = byte(m_data[i] / a);
        out[i + 1] = byte(m_data[i + 1] / a);
        out[i + 2] = byte(m_data[i + 2] / a);
        out[i + 3] = alpha;
    }
    return out;
}

} // namespace imagegen

#ifndef ZJ_TESTS_CAKIT_WIDGETS_TEST_BARS_SUPPORT_H
#define ZJ_TESTS_CAKIT_WIDGETS_TEST_BARS_SUPPORT_H

// Shared by the bar tests: solid images and a pixel search over a rectangle.

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/basics/CAColor.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/platform/linux/CACapturedFrame.h"

namespace CAKit {
namespace TestKit {

// An image of one colour (autoreleased); a side of 0 gives an image without
// pixels.
inline CAImage* solidBarImage(unsigned int w, unsigned int h, const CAColorRGBA8& c)
{
    if (w == 0 || h == 0)
    {
        CAImage* empty = new CAImage();
        empty->autorelease();
        return empty;
    }
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
        pixels[i] = c.r;
        pixels[i + 1] = c.g;
        pixels[i + 2] = c.b;
        pixels[i + 3] = c.a;
    }
    return CAImage::createWithRawData(pixels.data(), CAImagePixelFormat_RGBA8888, w, h);
}

// Passes when some pixel of the rectangle (x, y, w, h), y from the top,
// matches expected within tolerance on every colour channel.
inline ::testing::AssertionResult anyPixelIn(const CACapturedFrame& frame, int x, int y, int w, int h,
                                             const CAColorRGBA8& expected, int tolerance = 12)
{
    for (int py = y; py < y + h; ++py)
    {
        for (int px = x; px < x + w; ++px)
        {
            const CAColorRGBA8 p = frame.pixelAt(px, py);
            if (std::abs(p.r - expected.r) <= tolerance && std::abs(p.g - expected.g) <= tolerance &&
                std::abs(p.b - expected.b) <= tolerance)
            {
                return ::testing::AssertionSuccess();
            }
        }
    }
    char text[128];
    std::snprintf(text, sizeof text, "no pixel near (%d, %d, %d) in (%d, %d, %d, %d)", expected.r, expected.g,
                  expected.b, x, y, w, h);
    return ::testing::AssertionFailure() << text;
}

} // namespace TestKit
} // namespace CAKit

#endif // ZJ_TESTS_CAKIT_WIDGETS_TEST_BARS_SUPPORT_H

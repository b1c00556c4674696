#ifndef ZJ_TESTS_CAKIT_WIDGETS_TEST_BARS_SUPPORT_H
#define ZJ_TESTS_CAKIT_WIDGETS_TEST_BARS_SUPPORT_H

// Shared by the bar tests: a pixel search over a rectangle (solid images
// come from the control tests' support).

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/basics/CAColor.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/platform/linux/CACapturedFrame.h"
#include "tests/CAKit/widgets/test_controls_support.h"

namespace CAKit {
namespace TestKit {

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

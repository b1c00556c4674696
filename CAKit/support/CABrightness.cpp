/*
 * Keeps the brightness in one atomic float, clamped to 0..1, that any thread can read or set.
 */
#include "CAKit/support/CABrightness.h"

#include <atomic>

namespace CAKit {

namespace {

std::atomic<float> s_brightness{1.0f};

} // namespace

float CABrightness::getBrightnessPercent()
{
    return s_brightness.load();
}

void CABrightness::setBrightnessPercent(float percent)
{
    // NaN is the only value unequal to itself.
    if (!(percent == percent)) {
        return;
    }
    // Example: 1.3 is stored as 1.0, and -0.2 as 0.0.
    s_brightness = percent < 0.0f ? 0.0f : (percent > 1.0f ? 1.0f : percent);
}

} // namespace CAKit

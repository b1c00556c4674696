#ifndef CAKIT_SUPPORT_CABRIGHTNESS_H
#define CAKIT_SUPPORT_CABRIGHTNESS_H

namespace CAKit {

// The screen brightness, 0.0 (darkest) to 1.0 (brightest). This host keeps
// the value for whoever drives the screen; it starts at 1.0.
class CABrightness {
public:
    static float getBrightnessPercent();
    // Values outside 0..1 are clamped; NaN is ignored.
    static void setBrightnessPercent(float percent);
};

} // namespace CAKit

#endif

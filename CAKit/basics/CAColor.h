#ifndef CAKIT_BASICS_CACOLOR_H
#define CAKIT_BASICS_CACOLOR_H

#include <cstdint>

namespace CAKit {

// Colour in bytes, r g b a in memory order.
struct CAColorRGBA8 {
    std::uint8_t r;
    std::uint8_t g;
    std::uint8_t b;
    std::uint8_t a;

    bool operator==(const CAColorRGBA8& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const CAColorRGBA8& o) const { return !(*this == o); }
};

// Colour in floats, each channel 0.0 to 1.0.
struct CAColorRGBAF {
    float r;
    float g;
    float b;
    float a;
};

CAColorRGBA8 makeColorRGBA8(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
CAColorRGBAF makeColorRGBAF(float r, float g, float b, float a);

} // namespace CAKit

#endif // CAKIT_BASICS_CACOLOR_H

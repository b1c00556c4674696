/*
 * Builds the two colour structs from four channel values given in r, g, b, a order.
 */
#include "CAKit/basics/CAColor.h"

namespace CAKit {

CAColorRGBA8 makeColorRGBA8(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
{
    return CAColorRGBA8{r, g, b, a};
}

CAColorRGBAF makeColorRGBAF(float r, float g, float b, float a)
{
    return CAColorRGBAF{r, g, b, a};
}

} // namespace CAKit

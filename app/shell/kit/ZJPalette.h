#pragma once

#include "CAKit/basics/CAColor.h"

// The colours the app's screens share. A colour only one screen uses stays
// with that screen.
class ZJPalette
{
public:
    // Pages and list backgrounds.
    static constexpr CAKit::CAColorRGBA8 kPageGrey = {242, 242, 242, 255};
    // Separators.
    static constexpr CAKit::CAColorRGBA8 kLineGrey = {208, 208, 208, 255};
    // Body text.
    static constexpr CAKit::CAColorRGBA8 kMainText = {90, 88, 88, 255};
    // Secondary text.
    static constexpr CAKit::CAColorRGBA8 kMinorText = {154, 154, 154, 255};
    static constexpr CAKit::CAColorRGBA8 kWhite = {255, 255, 255, 255};
    // Prices, amounts, selected tabs.
    static constexpr CAKit::CAColorRGBA8 kRed = {255, 0, 0, 255};
    // Action buttons, and one while pressed.
    static constexpr CAKit::CAColorRGBA8 kActionRed = {205, 20, 28, 255};
    static constexpr CAKit::CAColorRGBA8 kPressedGrey = {173, 173, 173, 255};

private:
    ZJPalette() = delete;
};

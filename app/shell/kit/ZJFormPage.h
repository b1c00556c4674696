#pragma once

#include "CAKit/basics/CAColor.h"

namespace CAKit {
class CAScrollView;
class CAView;
} // namespace CAKit

// The page of a form screen under its top bar: a scroll view from the bar's
// foot to the bottom of the screen's view that moves only up and down, and
// only when the form is taller than what shows. Main thread only.
class ZJFormPage
{
public:
    // The page: from ZJNavigationBar::kHeight down to parent's bottom, full
    // width, of the given colour, without indicators or a sideways bounce;
    // added to parent, which holds the only reference.
    static CAKit::CAScrollView* addBelowBar(CAKit::CAView* parent, const CAKit::CAColorRGBA8& colour);
    // The page scrolls (and bounces) over contentHeight only when that is
    // taller than visibleHeight; otherwise it stays put.
    static void fitContent(CAKit::CAScrollView* page, float contentHeight, float visibleHeight);

private:
    ZJFormPage() = delete;
};

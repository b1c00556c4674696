#pragma once

namespace CAKit {
class CAScrollView;
}

// What a screen's scrollViewDidScroll does for content that is never pulled
// down past its top (a screen without a pull-down refresh there): an offset
// above the top goes back to it at once. Main thread only.
class ZJScrollHold
{
public:
    // Puts view's content back at its top when it is above it; with
    // stopMotion, a fling still under way is ended too, since whatever
    // motion is left would only push against the top. Nothing for a null
    // view or an offset at or below the top.
    static void holdAtTop(CAKit::CAScrollView* view, bool stopMotion = false);
};

/*
 * Checks the view's drag, inertia and offset-animation flags before each tick; a view already at
 * rest answers 0 ticks, while a null view never counts as at rest.
 */
#include "tests/support/TestKitScroll.h"

namespace CAKit {
namespace TestKit {

bool isScrollViewAtRest(CAScrollView* scrollView)
{
    return scrollView != nullptr && !scrollView->isTracking() && !scrollView->isDecelerating() &&
           !scrollView->isAnimatingOffset();
}

int settleTicks(HeadlessApp& app, CAScrollView* scrollView, int maxTicks)
{
    for (int ticks = 0;; ++ticks)
    {
        if (isScrollViewAtRest(scrollView))
        {
            return ticks;
        }
        // Still moving after maxTicks ticks answers -1; a maxTicks of 0 only checks once.
        if (ticks >= maxTicks)
        {
            return -1;
        }
        app.tick();
    }
}

bool settle(HeadlessApp& app, CAScrollView* scrollView, int maxTicks)
{
    return settleTicks(app, scrollView, maxTicks) >= 0;
}

} // namespace TestKit
} // namespace CAKit

#pragma once

#include "CAKit/widgets/CANavigationControllerDelegate.h"

namespace CAKit {
class CAObject;
} // namespace CAKit

// The one rule of when a screen may leave the root navigation's stack: not
// while a change it asked is on its way. That is a change waiting for the
// screen's load of its kind (ZJLoadFreshness::mayChange holds it; it goes
// once the load is read), and a change sent once that is out or whose answer
// is held for the screen (ZJOnceChange::isOutFor). Taken away then, the
// waiting change would be given up without the shopper knowing whether it
// went, and the answer of one sent once would be read with no screen of it.
//
// The shell sets one as the root navigation controller's delegate at
// start-up (RootWindow), so every way a screen leaves asks it: the back
// button and key, the swipe from the left edge, a pop, a pop to root or a
// replace asked from anywhere (CANavigationRemoval). Kept, the screen stays
// as it was and its answer is told there. A screen's own question about
// leaving (the fill-order form's "是否放弃此订单?") is asked only while
// mustStay is false. Main thread only.
class ZJScreenStay : public CAKit::CANavigationControllerDelegate
{
public:
    // Whether screen must stay on the stack now.
    static bool mustStay(const CAKit::CAObject* screen);

    // CANavigationControllerDelegate: false while viewController must stay,
    // whatever the way.
    virtual bool navigationControllerShouldRemove(CAKit::CANavigationController* navigation,
                                                  CAKit::CAViewController* viewController,
                                                  CAKit::CANavigationRemoval way) override;
};

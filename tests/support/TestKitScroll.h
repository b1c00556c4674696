#ifndef ZJ_TESTS_SUPPORT_TESTKITSCROLL_H
#define ZJ_TESTS_SUPPORT_TESTKITSCROLL_H

// Scroll-view helpers of the test kit.
//
//   using namespace CAKit::TestKit;
//   drag(app, {from, to}, 10);              // (TestKitViews.h) a fling
//   EXPECT_TRUE(settle(app, scrollView));   // frames until the view neither
//                                           // tracks, decelerates nor
//                                           // animates its offset; false
//                                           // when it still moves after
//                                           // maxTicks (default 600)
//   settleTicks(app, scrollView)            // the same, answering how many
//                                           // frames it took (-1 on timeout)
//
// A finger still down keeps the view tracking: lift it first. The indicator
// fade (0.5 s after the motion ends) is not waited for.

#include "CAKit/widgets/CAScrollView.h"
#include "tests/support/TestKitApp.h"

namespace CAKit {
namespace TestKit {

// Frames a scroll view needs to come to rest after most flings, with room.
constexpr int kSettleTicks = 600;

// True when the view is at rest: no drag under way, no inertia step
// scheduled and no animated offset change running.
bool isScrollViewAtRest(CAScrollView* scrollView);

// Ticks until isScrollViewAtRest (checked before each tick too); false
// when it is still moving after maxTicks.
bool settle(HeadlessApp& app, CAScrollView* scrollView, int maxTicks = kSettleTicks);

// The same; the number of ticks it took, or -1 when it did not settle.
int settleTicks(HeadlessApp& app, CAScrollView* scrollView, int maxTicks = kSettleTicks);

} // namespace TestKit
} // namespace CAKit

#endif // ZJ_TESTS_SUPPORT_TESTKITSCROLL_H

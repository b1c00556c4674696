#ifndef ZJ_TESTS_SUPPORT_TESTKITPICKERS_H
#define ZJ_TESTS_SUPPORT_TESTKITPICKERS_H

// Picker helpers of the test kit (wheel pickers and the date picker, which
// shows its wheels through getPickerView()).
//
//   using namespace CAKit::TestKit;
//   turnWheel(app, picker, 1, 160);          // finger down on wheel 1, up by
//                                            // 160 units (two rows of 80:
//                                            // later rows come up), still a
//                                            // few frames, lift; negative
//                                            // units turn the other way;
//                                            // fling = true lifts while
//                                            // moving fast instead
//   EXPECT_TRUE(settleWheels(app, picker));  // frames until every wheel
//                                            // rests on a row boundary (the
//                                            // picker reports a new row in
//                                            // that frame); false on timeout
//   middleTitle(picker, 1) == "5月"           // the label under the middle of
//                                            // the wheel ("" blank, "?" none)
//   shownTitles(picker) == "2012年|5月|20日"  // every wheel's, joined by "|"
//   isWheelAtRest(table, 80)                 // one wheel's table
//
// The picker must be on screen (its frames snap the wheels) and its wheels
// rows of the given height (80 units for the date picker at scale ratio 1).

#include <cstdint>
#include <string>

#include "CAKit/widgets/CAPickerView.h"
#include "tests/support/TestKitApp.h"

namespace CAKit {
namespace TestKit {

// Frames settleWheels waits at most by default.
constexpr int kWheelSettleTicks = 900;

// The wheel neither moves nor holds a finger, and its offset lies on a row
// boundary of the given height.
bool isWheelAtRest(CATableView* table, float rowHeight = 80.0f);

// Ticks until every wheel of the picker is at rest (checked before each
// tick too); false when one still moves after maxTicks.
bool settleWheels(HeadlessApp& app, CAPickerView* picker, float rowHeight = 80.0f, int maxTicks = kWheelSettleTicks);

// The text of the label under the middle of the component's wheel; "" for
// a row without a label, "?" when the component has no wheel or no row is
// there.
std::string middleTitle(CAPickerView* picker, unsigned int component);

// middleTitle of every component, joined by "|".
std::string shownTitles(CAPickerView* picker);

// Turns a wheel by about `units` (positive: later rows come up) with a
// finger that goes down at the wheel's centre, waits for the delayed
// touch-began, moves at most 30 units a frame (60 with fling) and, unless
// fling, stays still a few frames before it lifts (no speed: the wheel
// only snaps). False when the component has no wheel.
bool turnWheel(HeadlessApp& app, CAPickerView* picker, unsigned int component, float units, bool fling = false,
               std::intptr_t id = 1);

} // namespace TestKit
} // namespace CAKit

#endif // ZJ_TESTS_SUPPORT_TESTKITPICKERS_H

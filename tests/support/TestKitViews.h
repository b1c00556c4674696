#ifndef ZJ_TESTS_SUPPORT_TESTKITVIEWS_H
#define ZJ_TESTS_SUPPORT_TESTKITVIEWS_H

// View helpers of the test kit: touches on views, finding views, visibility.
//
//   using namespace CAKit::TestKit;
//   tap(app, button);                       // down and up at the view's centre
//                                           // (window coordinates), holding
//                                           // kTapHoldTicks ticks so a touch
//                                           // inside a scrolling responder gets
//                                           // its delayed touch-began first
//   tapAt(app, DPoint(320, 500));           // the same at a window point
//   drag(app, {from, to}, 10);              // down at from, 10 moves (one per
//                                           // tick) evenly along the path, up
//                                           // at the last point; lift = false
//                                           // leaves the finger down
//   centerInWindow(view)                    // the view's centre, window units
//   findViewByClass<CAButton>(root)         // first match, depth first (the
//   findAllViewsByClass<CAButton>(root)     // root included), in subview order
//   findViewByTag(root, 7), findViewByTextTag(root, "alertviewshowtexttag")
//   findViewByLabelText(root, "确定")        // first CALabel showing the text
//   isVisibleInWindow(view)                 // visible up the ancestor chain to
//                                           // the application's root window,
//                                           // displayed alpha above 0, and its
//                                           // rectangle meets the window's
//   objectIds(findAllViewsByClass<CALabel>(root))
//                                           // their object ids, in order: what a
//                                           // test knows a view (or any object)
//                                           // by once it may have gone, for a
//                                           // new one may take its address
//
// Every helper takes views by pointer and never retains them past the call.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "CAKit/basics/CAGeometry.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAView.h"
#include "CAKit/widgets/CANavigationControllerDelegate.h"
#include "tests/support/TestKitApp.h"

namespace CAKit {
namespace TestKit {

// Ticks between down and up of a tap: the delayed touch-began of a touch
// inside a scrolling responder (0.05 s) fires on the fourth tick after the
// touch went down (the first tick only starts its timer).
constexpr int kTapHoldTicks = 4;

// The view's centre in window coordinates.
DPoint centerInWindow(CAView* view);
// The view's bounds in window coordinates.
DRect rectInWindow(CAView* view);

// Touch down at the view's centre, holdTicks ticks, touch up, one tick.
void tap(HeadlessApp& app, CAView* view, int holdTicks = kTapHoldTicks, std::intptr_t id = 1);
void tapAt(HeadlessApp& app, const DPoint& windowPoint, int holdTicks = kTapHoldTicks, std::intptr_t id = 1);

// Touch down at path[0], then ticks moves evenly spaced along the path (by
// length), one tick after each, then (with lift) touch up at the last point
// and one tick. A path of one point moves nowhere.
void drag(HeadlessApp& app, const std::vector<DPoint>& path, int ticks, std::intptr_t id = 1, bool lift = true);
// The point at fraction t (0..1) of the path's length.
DPoint pointAlongPath(const std::vector<DPoint>& path, float t);

// Depth-first walk of root and its subviews in subview order; stops when fn
// returns true and returns that view.
CAView* findView(CAView* root, const std::function<bool(CAView*)>& fn);

template <class T>
T* findViewByClass(CAView* root)
{
    return dynamic_cast<T*>(findView(root, [](CAView* v) { return dynamic_cast<T*>(v) != nullptr; }));
}

template <class T>
std::vector<T*> findAllViewsByClass(CAView* root)
{
    std::vector<T*> result;
    findView(root, [&result](CAView* v) {
        if (T* t = dynamic_cast<T*>(v))
        {
            result.push_back(t);
        }
        return false;
    });
    return result;
}

CAView* findViewByTag(CAView* root, int tag);
CAView* findViewByTextTag(CAView* root, const std::string& textTag);

// The first label (CALabel, depth first, the root included) whose text
// equals text byte for byte; null when none does.
CALabel* findViewByLabelText(CAView* root, const std::string& text);

bool isVisibleInWindow(CAView* view);

// The objects' ids, never given twice, in the objects' order (a
// std::vector or CAVector of objects).
template <class Objects>
std::vector<unsigned int> objectIds(const Objects& objects)
{
    std::vector<unsigned int> ids;
    for (const auto* object : objects)
    {
        ids.push_back(object->getObjectId());
    }
    return ids;
}

// The name of a navigation controller's way of taking a screen away, as
// the enumerator reads without its prefix ("Pop", "SwipeBack", ...).
const char* navigationRemovalName(CANavigationRemoval way);

} // namespace TestKit
} // namespace CAKit

#endif // ZJ_TESTS_SUPPORT_TESTKITVIEWS_H

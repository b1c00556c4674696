#ifndef CAKIT_WIDGETS_CANAVIGATIONCONTROLLERDELEGATE_H
#define CAKIT_WIDGETS_CANAVIGATIONCONTROLLERDELEGATE_H

namespace CAKit {

class CANavigationController;
class CAViewController;

// The ways a navigation controller takes a controller off its stack, each
// one of its own calls. A new way is a new entry before the count, and the
// controller asks its delegate before it takes a controller away by it.
enum CANavigationRemoval {
    // popViewControllerAnimated, the bar's back button among its callers:
    // the top controller.
    CANavigationRemovalPop = 0,
    // popToRootViewControllerAnimated: each controller above the root, from
    // the top down.
    CANavigationRemovalPopToRoot,
    // replaceViewController: the top controller, which the new one replaces.
    CANavigationRemovalReplace,
    // A touch from the left edge dragging the top controller away.
    CANavigationRemovalSwipeBack,
    // How many ways there are.
    CANavigationRemovalCount
};

// What a navigation controller asks before it takes a controller off its
// stack. The controller does not own its delegate: whoever sets it clears
// it before it goes. Every operation has a default that changes nothing.
class CANavigationControllerDelegate
{
public:
    virtual ~CANavigationControllerDelegate() {}

    // Whether viewController may be taken off the stack of navigation by
    // way now (true by default). Refused:
    //   Pop         nothing moves and no hook runs; the pop answers null
    //   PopToRoot   the controllers above viewController go, and it shows
    //               (asked from the top down: nothing goes when the top
    //               must stay)
    //   Replace     the new controller is pushed instead: viewController
    //               stays beneath it
    //   SwipeBack   asked as the touch begins: the screens do not move, as
    //               with swipe back off; and again as the touch ends on its
    //               way to a pop: the screens settle back
    // A request that waits for one of the controller's hooks to return is
    // asked when it runs. Asked while the controller's own step runs: a
    // push or pop asked from here waits until this call has returned.
    virtual bool navigationControllerShouldRemove(CANavigationController* navigation,
                                                  CAViewController* viewController, CANavigationRemoval way)
    {
        (void)navigation;
        (void)viewController;
        (void)way;
        return true;
    }
};

} // namespace CAKit

#endif // CAKIT_WIDGETS_CANAVIGATIONCONTROLLERDELEGATE_H

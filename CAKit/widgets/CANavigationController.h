#ifndef CAKIT_WIDGETS_CANAVIGATIONCONTROLLER_H
#define CAKIT_WIDGETS_CANAVIGATIONCONTROLLER_H

#include <deque>
#include <string>

#include "CAKit/basics/CAColor.h"
#include "CAKit/basics/CADeque.h"
#include "CAKit/basics/CAGeometry.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAViewAnimationModule.h"
#include "CAKit/widgets/CANavigationBar.h"
#include "CAKit/widgets/CANavigationBarItem.h"
#include "CAKit/widgets/CANavigationControllerDelegate.h"
#include "CAKit/widgets/CAViewController.h"

namespace CAKit {

// A view controller that holds a stack of controllers and shows the top
// one, each in a container of its own with its own navigation bar above its
// content holder:
//
//   CANavigationController* nav = new CANavigationController();
//   nav->initWithRootViewController(home);    // once, before the view loads
//   nav->setNavigationBarHidden(true, false); // app screens draw their own bar
//   window->setRootViewController(nav);
//   nav->release();
//   ...
//   nav->pushViewController(detail, true);    // slides in from the right
//   nav->popViewControllerAnimated(true);     // and back out
//
// Transitions take 0.25 s (EaseOut): a push slides the new screen in from
// the right edge while the covered one moves half a width left; a pop
// reverses that; a touch beginning within 48 units of the left edge drags
// the top screen away (swipe back), and the release pops it when it was
// dragged past a quarter of the width or flicked, else it settles back.
// Touch dispatch is suspended for each transition, exactly one resume for
// each suspension whatever ends it. The slides are animation blocks named
// after this controller's object id.
//
// One transition runs at a time. A push, pop, replace or pop to root asked
// for while another runs first brings that one to its end at once (its
// finish and its hooks run), and a swipe still under the finger settles
// back at once. Asked for from inside a hook the controller is running (a
// screen pushing from viewDidLoad, say), the request waits until that hook
// has returned and the controller's own step is complete; such a pop
// answers null.
//
// Before a controller leaves the stack by one of the ways above (a pop, a
// pop to root, a replace, a swipe back: CANavigationRemoval), the delegate
// is asked whether it may go (CANavigationControllerDelegate says what a
// refusal leaves); a request that waits is asked when it runs.
class CANavigationController : public CAViewController, public CANavigationBarDelegate
{
public:
    // Width of the strip along the left edge where swipe back starts.
    static constexpr float kSwipeEdge = 48.0f;
    static constexpr float kTransitionTime = 0.25f;

    CANavigationController();
    virtual ~CANavigationController();

    // CAObject: lays out the top controller with the current bar position.
    virtual void update(float dt) override;
    // CAResponder: swipe back.
    virtual bool isAtLeftBoundary() override;
    virtual bool isAtRightBoundary() override;
    virtual bool isAtTopBoundary() override;
    virtual bool isAtBottomBoundary() override;
    virtual bool touchBegan(CATouch* touch, CAEvent* event) override;
    virtual void touchMoved(CATouch* touch, CAEvent* event) override;
    virtual void touchEnded(CATouch* touch, CAEvent* event) override;
    virtual void touchCancelled(CATouch* touch, CAEvent* event) override;
    // CAViewController
    virtual void viewDidLoad() override;
    virtual void viewDidUnload() override;
    virtual void viewDidAppear() override;
    virtual void viewDidDisappear() override;
    virtual void viewDidLayout() override;

    // False for null, when a root is already set, and while the view is
    // loaded.
    virtual bool initWithRootViewController(CAViewController* viewController);
    // Puts the controller on top and takes away the one below it (the old
    // top); pushes it when the delegate keeps the old top. Like a push,
    // nothing while this view is not in a tree.
    virtual void replaceViewController(CAViewController* viewController, bool animated);
    // Nothing while this view is not in a tree, for null, and for a
    // controller already on the stack.
    virtual void pushViewController(CAViewController* viewController, bool animated);
    virtual void setNavigationBarHidden(bool hidden, bool animated);
    virtual bool isNavigationBarHidden();
    virtual bool isSwipeBackEnabled();
    virtual void setSwipeBackEnabled(bool enabled);
    virtual CAImage* getNavigationBarBackgroundImage();
    // Resets the background colour to white; every bar gets a new background.
    virtual void setNavigationBarBackgroundImage(CAImage* image);
    virtual const CAColorRGBA8& getNavigationBarBackgroundColor();
    // Drops the image; every bar gets a new background of the colour.
    virtual void setNavigationBarBackgroundColor(const CAColorRGBA8& color);
    virtual const CAColorRGBA8& getNavigationBarTitleColor();
    virtual void setNavigationBarTitleColor(const CAColorRGBA8& color);
    virtual const CAColorRGBA8& getNavigationBarButtonColor();
    virtual void setNavigationBarButtonColor(const CAColorRGBA8& color);
    // The back button: an animated pop.
    virtual void navigationBarBackClicked(CANavigationBar* navigationBar, bool animated) override;
    // Asked before a controller leaves the stack; not retained (null: every
    // controller may go).
    virtual CANavigationControllerDelegate* getDelegate();
    virtual void setDelegate(CANavigationControllerDelegate* delegate);

    // The top controller, which stays on the stack until an animated pop
    // ends; null with one controller on the stack, when the delegate keeps
    // the top (and for a pop asked for from inside a hook, which runs once
    // the hook has returned).
    CAViewController* popViewControllerAnimated(bool animated);
    // Nothing with one controller on the stack; stops at the topmost
    // controller the delegate keeps.
    void popToRootViewControllerAnimated(bool animated);
    CAViewController* getViewControllerAtIndex(int index);
    CAViewController* getTopViewController();
    unsigned int getViewControllerCount();
    // Rebuilds the controller's bar from its item (CAViewController's
    // setNavigationBarItem calls it); nothing for a controller not stacked.
    void refreshNavigationBar(CAViewController* viewController);

    // What the controller shows for stack entry index (null out of range or
    // before the view loaded).
    CAView* getContainerAtIndex(int index);
    CANavigationBar* getNavigationBarAtIndex(int index);
    CAView* getContentHolderAtIndex(int index);
    // The height every bar is laid out with (measured on the root's bar).
    const DExtent& getNavigationBarSize() const { return m_tNavigationBarSize; }
    // A push, pop, replace, pop to root or swipe settle is under way.
    bool isTransitioning() const { return m_eTransition != TransitionNone; }
    // The show or hide animation of the bars is under way.
    bool isNavigationBarAnimating() const { return m_bBarAnimating; }

protected:
    enum Transition {
        TransitionNone,
        TransitionPush,
        TransitionReplace,
        TransitionPop,
        TransitionPopToRoot,
        // A released swipe on its way to a pop, or back to where it began.
        TransitionSwipePop,
        TransitionSwipeSettle
    };

    // A request that waits for a hook of this controller to return.
    struct Request {
        enum Kind { Push, Replace, Pop, PopToRoot } kind;
        CAViewController* controller; // retained while it waits
        bool animated;
    };

    // Runs while no hook of this controller is running, else waits.
    bool isBusy() const { return m_iBusy > 0; }
    void enqueue(Request::Kind kind, CAViewController* controller, bool animated);
    void runWaitingRequests();

    void doPush(CAViewController* viewController, bool animated);
    void doReplace(CAViewController* viewController, bool animated);
    CAViewController* doPop(bool animated);
    void doPopToRoot(bool animated);
    // The delegate's word on taking viewController away by way (true
    // without a delegate). It may do anything: read nothing read before.
    bool mayRemove(CAViewController* viewController, CANavigationRemoval way);

    // Ends the running transition at once (its finish and hooks run) and a
    // swipe still under the finger settles back.
    void endRunningTransition();
    void abandonSwipe();

    void createContainer(CAViewController* viewController);
    void layoutTopContainer();
    // Bar origin y for the controller's bar at the current progress.
    float barOriginY(CAViewController* viewController);
    // The holder rectangle under a bar at y.
    DRect contentRectForBarAt(float y);
    // Frames of entry index's container, bar and holder as for a new top.
    void layoutContainerAt(unsigned long index);
    // Moves controller index's bar and holder, then lays the controller out.
    void layoutControllerAt(unsigned long index);
    // Takes the top entry off: the controller's hooks, its link, its
    // container, bar and holder.
    void removeTopEntry();
    CAView* makeBarBackground();
    void styleBar(CANavigationBar* bar);

    // The slide blocks; stop may be null.
    void slide(const std::string& id, float delay, CAView* view, const DPoint& to, SEL_CallFunc stop);
    void removeSlides();
    // Whether viewController can come on top now: the controller is in a
    // tree with its content loaded and does not hold it yet.
    bool canTakeController(CAViewController* viewController);
    // Puts viewController on top, sliding in from the right (push and
    // replace).
    void slideInController(CAViewController* viewController, Transition transition, bool animated);

    // The did-stop callback of every transition's second block: the finish
    // of the transition under way.
    void slideEnded();
    void finishTransition();
    void pushFinished();
    void replaceFinished();
    void popFinished();
    void popToRootFinished();
    void swipeCancelled();

    // Bar show and hide.
    void barProgressStep(float step, float elapsed, float total);
    void barAnimationFinished();
    void endBarAnimation();

    bool m_bNavigationBarHidden;
    bool m_bSwipeBackEnabled;
    CAImage* m_pNavigationBarBackgroundImage;
    CAColorRGBA8 m_sNavigationBarBackgroundColor;
    CAColorRGBA8 m_sNavigationBarTitleColor;
    CAColorRGBA8 m_sNavigationBarButtonColor;
    float m_fProgress;
    CADeque<CAViewController*> m_vViewControllers;
    CADeque<CANavigationBar*> m_vNavigationBars;
    CADeque<CAView*> m_vContainers;
    CADeque<CAView*> m_vContentHolders;
    // Whether the swipe under way would pop, decided again on every move.
    bool m_bSwipePops;
    DExtent m_tNavigationBarSize;

    // Names of the slide blocks and of the bar block (object id based).
    std::string m_sSlideId;
    std::string m_sSlideId2;
    std::string m_sBarId;
    Transition m_eTransition;
    bool m_bTransitionHoldsTouches;
    bool m_bBarAnimating;
    bool m_bBarHoldsTouches;
    // A touch along the left edge is dragging the screens.
    bool m_bSwiping;
    // The delegate kept the top as the swipe began: nothing moves.
    bool m_bSwipeKept;
    // Where a pop to root under way stops (0: the root).
    unsigned long m_uPopToIndex;
    CANavigationControllerDelegate* m_pDelegate;
    // The view is loaded: containers, bars and holders exist.
    bool m_bContentLoaded;
    int m_iBusy;
    std::deque<Request> m_qRequests;
};

} // namespace CAKit

#endif // CAKIT_WIDGETS_CANAVIGATIONCONTROLLER_H

/*
 * Runs a stack of view controllers, giving each one a full-bounds container that holds a
 * navigation bar and a content holder, and moves between them with sliding transitions. Push,
 * replace and pop calls run at once unless a step is already open; otherwise they join a retained
 * request queue, which runWaitingRequests drains after each step closes. Each transition records
 * m_eTransition, holds touches and slides two views with keyed view animations. It then ends in
 * finishTransition, which dispatches to the matching finish method to settle the stack and views
 * and resume touches. Any new request first ends the transition in flight. A drag from the left
 * edge moves the top screen and then pops or settles back, and hiding the bar runs a separate
 * progress animation that update reads.
 */
#include "CAKit/widgets/CANavigationController.h"

#include <algorithm>

#include "CAKit/basics/CAKeepAlive.h"
#include "CAKit/drawing/CAAnimation.h"
#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAScale9ImageView.h"
#include "CAKit/drawing/CATouch.h"
#include "CAKit/drawing/CAViewAnimation.h"

namespace CAKit {

namespace {

// One frame at sixty per second. It staggers the two slides of a push or pop by a frame and is
// passed to CAAnimation::schedule for the bar change.
const float kFrame = 1.0f / 60.0f;
// A last move longer than this flicks the swiped screen away.
const float kSwipeFlick = 10.0f;
// Past this share of the width a released swipe pops.
const float kSwipeShare = 0.25f;

// Counts the hooks of the controller under way; requests made meanwhile wait.
class Busy
{
public:
    // Raises the depth for the guard's lifetime and lowers it on any scope exit, early returns
    // included. Nested guards stack, so the depth counts how many are open.
    explicit Busy(int& depth) : m_rDepth(depth) { ++m_rDepth; }
    ~Busy() { --m_rDepth; }
    // Not copyable, since a copy would lower the shared depth a second time.
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    // Refers to the controller's m_iBusy, so a guard must not outlive the controller.
    int& m_rDepth;
};

} // namespace

// Starts with the bar shown, the progress at its end, swipe back on and white bar colours. The
// three animation ids are built from this object's id text, so removeAnimations on them touches
// only this controller's slides and bar change.
CANavigationController::CANavigationController()
    : m_bNavigationBarHidden(false)
    , m_bSwipeBackEnabled(true)
    , m_pNavigationBarBackgroundImage(nullptr)
    , m_sNavigationBarBackgroundColor(CAColorRGBA8{255, 255, 255, 255})
    , m_sNavigationBarTitleColor(CAColorRGBA8{255, 255, 255, 255})
    , m_sNavigationBarButtonColor(CAColorRGBA8{255, 255, 255, 255})
    , m_fProgress(1.0f)
    , m_bSwipePops(false)
    , m_sSlideId(getObjectIdText() + ".navigation_animation")
    , m_sSlideId2(getObjectIdText() + ".navigation_animation2")
    , m_sBarId(getObjectIdText() + ".navigation_bar")
    , m_eTransition(TransitionNone)
    , m_bTransitionHoldsTouches(false)
    , m_bBarAnimating(false)
    , m_bBarHoldsTouches(false)
    , m_bSwiping(false)
    , m_bSwipeKept(false)
    , m_uPopToIndex(0)
    , m_pDelegate(nullptr)
    , m_bContentLoaded(false)
    , m_iBusy(0)
{
    // A transparent root that does not draw outside its bounds, so a container slid half a width
    // away shows nothing past the edge.
    m_pView->setColor(CAColorRGBA8{255, 255, 255, 0});
    m_pView->setDisplayOutsideBounds(false);
    setHasNextResponder(false);
    // Called through the setter rather than assigning the field, so touch sliding is switched on
    // to match.
    setSwipeBackEnabled(true);
    // The setter also resets the background colour to white.
    setNavigationBarBackgroundImage(CAImage::create("source_material/navigation_bg.png"));
}

CANavigationController::~CANavigationController()
{
    // The blocks call back a controller they do not hold: they go with it,
    // and so does every suspension of touches it still holds.
    removeSlides();
    CAViewAnimation::removeAnimations(m_sBarId);
    resumeTouches(m_bTransitionHoldsTouches);
    resumeTouches(m_bBarHoldsTouches);
    // Requests that never ran still hold the retain taken in enqueue, released here.
    for (Request& r : m_qRequests)
    {
        CC_SAFE_RELEASE(r.controller);
    }
    m_qRequests.clear();
    // Bars lose their delegate so that none calls back into this controller once it is gone.
    for (CANavigationBar* bar : m_vNavigationBars)
    {
        bar->setDelegate(nullptr);
    }
    // Only controllers still pointing at this one are detached. One already taken by another
    // controller is left alone.
    for (CAViewController* c : m_vViewControllers)
    {
        if (c->getNavigationController() == this)
        {
            c->setNavigationController(nullptr);
        }
    }
    m_vViewControllers.clear();
    m_vNavigationBars.clear();
    m_vContainers.clear();
    m_vContentHolders.clear();
    // Balances the retain taken in setNavigationBarBackgroundImage.
    CC_SAFE_RELEASE_NULL(m_pNavigationBarBackgroundImage);
}

// ---------------------------------------------------------------------------
// Properties

bool CANavigationController::isAtLeftBoundary()
{
    // True only when the root is alone, with nothing to swipe back to. The other three edges
    // always report a boundary.
    return m_vViewControllers.size() == 1;
}

bool CANavigationController::isAtRightBoundary()
{
    return true;
}

bool CANavigationController::isAtTopBoundary()
{
    return true;
}

bool CANavigationController::isAtBottomBoundary()
{
    return true;
}

bool CANavigationController::isNavigationBarHidden()
{
    return m_bNavigationBarHidden;
}

bool CANavigationController::isSwipeBackEnabled()
{
    return m_bSwipeBackEnabled;
}

void CANavigationController::setSwipeBackEnabled(bool enabled)
{
    m_bSwipeBackEnabled = enabled;
    // Keeps the touch sliding setting in step with the flag.
    setTouchSliding(enabled);
}

CAImage* CANavigationController::getNavigationBarBackgroundImage()
{
    return m_pNavigationBarBackgroundImage;
}

void CANavigationController::setNavigationBarBackgroundImage(CAImage* image)
{
    // Retained before the old one is released, so setting the same image again never drops it in
    // between.
    CC_SAFE_RETAIN(image);
    CC_SAFE_RELEASE(m_pNavigationBarBackgroundImage);
    m_pNavigationBarBackgroundImage = image;
    // An image and a colour exclude each other. The colour goes back to white, and every existing
    // bar gets a fresh background built from the image.
    m_sNavigationBarBackgroundColor = CAColorRGBA8{255, 255, 255, 255};
    for (CANavigationBar* bar : m_vNavigationBars)
    {
        bar->setBackgroundView(makeBarBackground());
    }
}

const CAColorRGBA8& CANavigationController::getNavigationBarBackgroundColor()
{
    return m_sNavigationBarBackgroundColor;
}

void CANavigationController::setNavigationBarBackgroundColor(const CAColorRGBA8& color)
{
    m_sNavigationBarBackgroundColor = color;
    // The colour wins over any image. The image is released and nulled, so makeBarBackground falls
    // back to a plain coloured view.
    CC_SAFE_RELEASE_NULL(m_pNavigationBarBackgroundImage);
    for (CANavigationBar* bar : m_vNavigationBars)
    {
        bar->setBackgroundView(makeBarBackground());
    }
}

const CAColorRGBA8& CANavigationController::getNavigationBarTitleColor()
{
    return m_sNavigationBarTitleColor;
}

void CANavigationController::setNavigationBarTitleColor(const CAColorRGBA8& color)
{
    m_sNavigationBarTitleColor = color;
    // Applied to bars already built. Bars made later take it in styleBar.
    for (CANavigationBar* bar : m_vNavigationBars)
    {
        bar->setTitleColor(color);
    }
}

const CAColorRGBA8& CANavigationController::getNavigationBarButtonColor()
{
    return m_sNavigationBarButtonColor;
}

void CANavigationController::setNavigationBarButtonColor(const CAColorRGBA8& color)
{
    m_sNavigationBarButtonColor = color;
    for (CANavigationBar* bar : m_vNavigationBars)
    {
        bar->setButtonColor(color);
    }
}

// Builds a new view on each call, since each bar needs a background of its own. It is a nine-slice
// view of the image when one is set, else a plain view filled with the background colour.
CAView* CANavigationController::makeBarBackground()
{
    if (m_pNavigationBarBackgroundImage)
    {
        return CAScale9ImageView::createWithImage(m_pNavigationBarBackgroundImage);
    }
    CAView* view = CAView::create();
    view->setColor(m_sNavigationBarBackgroundColor);
    return view;
}

// Applies the current background, title colour and button colour to one bar. Used for new bars and
// whenever an item is refreshed.
void CANavigationController::styleBar(CANavigationBar* bar)
{
    bar->setBackgroundView(makeBarBackground());
    bar->setTitleColor(m_sNavigationBarTitleColor);
    bar->setButtonColor(m_sNavigationBarButtonColor);
}

// ---------------------------------------------------------------------------
// The stack

CAViewController* CANavigationController::getViewControllerAtIndex(int index)
{
    // A negative or out-of-range index gives null instead of reaching at(). The three other index
    // getters check the same way.
    if (index < 0 || static_cast<unsigned long>(index) >= m_vViewControllers.size())
    {
        return nullptr;
    }
    return m_vViewControllers.at(static_cast<unsigned long>(index));
}

CAViewController* CANavigationController::getTopViewController()
{
    // Returns the last entry, so callers need a non-empty stack.
    return m_vViewControllers.back();
}

unsigned int CANavigationController::getViewControllerCount()
{
    return static_cast<unsigned int>(m_vViewControllers.size());
}

CAView* CANavigationController::getContainerAtIndex(int index)
{
    if (index < 0 || static_cast<unsigned long>(index) >= m_vContainers.size())
    {
        return nullptr;
    }
    return m_vContainers.at(static_cast<unsigned long>(index));
}

CANavigationBar* CANavigationController::getNavigationBarAtIndex(int index)
{
    if (index < 0 || static_cast<unsigned long>(index) >= m_vNavigationBars.size())
    {
        return nullptr;
    }
    return m_vNavigationBars.at(static_cast<unsigned long>(index));
}

CAView* CANavigationController::getContentHolderAtIndex(int index)
{
    if (index < 0 || static_cast<unsigned long>(index) >= m_vContentHolders.size())
    {
        return nullptr;
    }
    return m_vContentHolders.at(static_cast<unsigned long>(index));
}

bool CANavigationController::initWithRootViewController(CAViewController* viewController)
{
    // The root is set once, and only before the view builds its containers:
    // a second queued controller would sit on the stack without any.
    if (viewController == nullptr || !m_vViewControllers.empty() || m_bContentLoaded)
    {
        return false;
    }
    // Only the stack entry is made here. Containers, bars and holders come when viewDidLoad runs.
    m_vViewControllers.pushBack(viewController);
    return true;
}

void CANavigationController::refreshNavigationBar(CAViewController* viewController)
{
    // A controller not on the stack, or one whose bar is not built yet because the view has not
    // loaded, is ignored.
    const unsigned long index = m_vViewControllers.getIndex(viewController);
    if (index == CADeque<CAViewController*>::npos || index >= m_vNavigationBars.size())
    {
        return;
    }
    CANavigationBarItem* item = viewController->getNavigationBarItem();
    // The root never shows a back button, even when its item was later set to show one.
    if (index == 0 && item)
    {
        item->setBackButtonShown(false);
    }
    CANavigationBar* bar = m_vNavigationBars.at(index);
    styleBar(bar);
    // The bar is restyled as well as given the item, so a refresh also picks up colours set since.
    bar->setItem(item);
}

// Builds the views for one controller and appends one entry to each of the four parallel deques,
// keeping them index-aligned. The controller's own view is not added here; layout adds it to the
// holder.
void CANavigationController::createContainer(CAViewController* viewController)
{
    const DRect bounds = m_pView->getBounds();
    CAView* container = CAView::createWithFrame(bounds);
    m_pView->addSubview(container);
    m_vContainers.pushBack(container);

    // Created with zero height. viewDidLoad reads the bar's actual size back from the first bar's
    // frame.
    CANavigationBar* bar = CANavigationBar::create(DExtent(bounds.size.width, 0.0f));
    // Every stacked controller has an item, its title empty or not.
    if (viewController->getNavigationBarItem() == nullptr)
    {
        viewController->setNavigationBarItem(CANavigationBarItem::create(viewController->getTitle()));
    }
    CANavigationBarItem* item = viewController->getNavigationBarItem();
    // An empty stack means this controller is the root, so it gets no back button.
    if (m_vViewControllers.empty())
    {
        item->setBackButtonShown(false);
    }
    bar->setItem(item);
    styleBar(bar);
    container->insertSubview(bar, 1);
    // Making this controller the bar's delegate is how back taps reach navigationBarBackClicked.
    bar->setDelegate(this);
    m_vNavigationBars.pushBack(bar);

    CAView* holder = CAView::create();
    container->addSubview(holder);
    m_vContentHolders.pushBack(holder);

    viewController->setNavigationController(this);
    // Pushed last, so while the steps above run, m_vViewControllers still reads as it did before
    // this controller.
    m_vViewControllers.pushBack(viewController);
}

// Gives the bar's top edge during a show or hide change, from m_fProgress in 0 to 1. With height
// 44 and progress 0.25, hiding gives -11 and showing gives -33, while an item that hides its bar
// always gives -44.
float CANavigationController::barOriginY(CAViewController* viewController)
{
    const float h = m_tNavigationBarSize.height;
    CANavigationBarItem* item = viewController->getNavigationBarItem();
    if (item && item->isNavigationBarHidden())
    {
        return -h;
    }
    if (m_bNavigationBarHidden)
    {
        return -m_fProgress * h;
    }
    return -(1.0f - m_fProgress) * h;
}

// Content starts right under the bar. With bar height 44 and y of -11, top is 33 and the holder
// takes the remaining height.
DRect CANavigationController::contentRectForBarAt(float y)
{
    const DRect bounds = m_pView->getBounds();
    const float top = y + m_tNavigationBarSize.height;
    return DRect(0.0f, top, bounds.size.width, bounds.size.height - top);
}

// Lays out one entry in its end state, with the bar fully shown or fully hidden and no progress. A
// hidden bar sits one height above the top, and the content then fills the bounds.
void CANavigationController::layoutContainerAt(unsigned long index)
{
    CAViewController* c = m_vViewControllers.at(index);
    const DRect bounds = m_pView->getBounds();
    const float h = m_tNavigationBarSize.height;
    DRect barRect(DPointZero, m_tNavigationBarSize);
    DRect content = bounds;
    CANavigationBarItem* item = c->getNavigationBarItem();
    if (m_bNavigationBarHidden || (item && item->isNavigationBarHidden()))
    {
        barRect.origin.y = -h;
    }
    else
    {
        content.origin.y = h;
        content.size.height -= h;
    }
    m_vContainers.at(index)->setFrame(bounds);
    m_vNavigationBars.at(index)->setFrame(barRect);
    m_vContentHolders.at(index)->setFrame(content);
}

// Lays out the newest entry and puts its controller's view into the holder.
void CANavigationController::layoutTopContainer()
{
    const unsigned long top = m_vViewControllers.size() - 1;
    layoutContainerAt(top);
    CAViewController* c = m_vViewControllers.at(top);
    c->addViewToSuperview(m_vContentHolders.at(top));
    // viewDidAppear comes from here only when something lies beneath, so a root alone gets no call
    // from this path.
    if (m_vViewControllers.size() >= 2)
    {
        c->viewDidAppear();
    }
}

// Layout that follows the bar animation. It moves the bar to barOriginY, sizes the holder below it
// and has the controller lay out in the holder's bounds.
void CANavigationController::layoutControllerAt(unsigned long index)
{
    CAViewController* c = m_vViewControllers.at(index);
    const float y = barOriginY(c);
    m_vNavigationBars.at(index)->setFrameOrigin(DPoint(0.0f, y));
    CAView* holder = m_vContentHolders.at(index);
    holder->setFrame(contentRectForBarAt(y));
    c->layoutViewInRect(holder->getBounds());
}

void CANavigationController::update(float dt)
{
    (void)dt;
    // Runs only after load and while the deques are in step. During a rebuild or after an unload
    // the counts can differ, and at() would go out of range.
    if (!m_bContentLoaded || m_vContainers.empty() || m_vContainers.size() != m_vViewControllers.size())
    {
        return;
    }
    CAKeepAlive hold(this);
    // Only the top entry tracks the bar change. Covered screens keep their last layout until a pop
    // shows them and lays them out.
    layoutControllerAt(m_vViewControllers.size() - 1);
}

// ---------------------------------------------------------------------------
// Loading

void CANavigationController::viewDidLoad()
{
    CAKeepAlive hold(this);
    {
        Busy busy(m_iBusy);
        // Set first, so canTakeController accepts requests made from the hooks below. Those
        // requests wait in the queue because the guard is open.
        m_bContentLoaded = true;
        // The queued root, or the whole stack when the view loads again
        // after an unload: every controller gets a container anew.
        CADeque<CAViewController*> stacked(m_vViewControllers);
        m_vViewControllers.clear();
        m_vNavigationBars.clear();
        m_vContainers.clear();
        m_vContentHolders.clear();
        // createContainer refills m_vViewControllers as it goes, so index i stays in step with all
        // four deques.
        for (unsigned long i = 0; i < stacked.size(); ++i)
        {
            CAViewController* c = stacked.at(i);
            createContainer(c);
            if (i == 0)
            {
                // All layout uses this bar height, taken from the first bar's own frame after
                // creation.
                m_tNavigationBarSize = m_vNavigationBars.at(0)->getFrame().size;
            }
            if (i + 1 < stacked.size())
            {
                // A covered screen: loaded in its place, hidden behind the top.
                layoutContainerAt(i);
                c->addViewToSuperview(m_vContentHolders.at(i));
                m_vContainers.at(i)->setVisible(false);
            }
        }
        if (!m_vViewControllers.empty())
        {
            layoutTopContainer();
        }
    }
    // Requests queued by the hooks run only after the guard above has closed.
    runWaitingRequests();
}

void CANavigationController::viewDidUnload()
{
    CAKeepAlive hold(this);
    {
        Busy busy(m_iBusy);
        // Ends any drag, slide and bar change at once, so no block lands on views about to be torn
        // down.
        endRunningTransition();
        endBarAnimation();
        CADeque<CAViewController*> stacked(m_vViewControllers);
        for (CAViewController* c : stacked)
        {
            // A copy is walked, so changes to the stack made while a child unloads do not disturb
            // the loop.
            unloadChild(c);
        }
        // Containers leave the view but stay in the deques. viewDidLoad clears and rebuilds all
        // four.
        for (CAView* container : m_vContainers)
        {
            container->removeAllSubviews();
            container->removeFromSuperview();
        }
        m_bContentLoaded = false;
    }
    runWaitingRequests();
}

void CANavigationController::viewDidAppear()
{
    // Only the top controller hears that this controller appeared or disappeared.
    if (CAViewController* top = getTopViewController())
    {
        top->viewDidAppear();
    }
}

void CANavigationController::viewDidDisappear()
{
    if (CAViewController* top = getTopViewController())
    {
        top->viewDidDisappear();
    }
}

void CANavigationController::viewDidLayout()
{
    // Relays the bar-tracking layout of the top entry.
    update(0.0f);
}

// ---------------------------------------------------------------------------
// Requests

void CANavigationController::enqueue(Request::Kind kind, CAViewController* controller, bool animated)
{
    // Retained while it waits, so a controller the caller lets go of still exists when the request
    // runs. runWaitingRequests or the destructor releases it, and pop requests carry null.
    CC_SAFE_RETAIN(controller);
    m_qRequests.push_back(Request{kind, controller, animated});
}

void CANavigationController::runWaitingRequests()
{
    if (m_qRequests.empty())
    {
        return;
    }
    CAKeepAlive hold(this);
    // Stops as soon as isBusy reports. A drain started inside an open step therefore leaves the
    // queue to that step's own drain.
    while (!isBusy() && !m_qRequests.empty())
    {
        // Copied and popped before it runs, so a request queued while it runs goes behind the
        // rest.
        Request r = m_qRequests.front();
        m_qRequests.pop_front();
        {
            Busy busy(m_iBusy);
            // Each queued request first ends whatever transition is in flight, as a direct call
            // does.
            endRunningTransition();
            switch (r.kind)
            {
            case Request::Push:
                doPush(r.controller, r.animated);
                break;
            case Request::Replace:
                doReplace(r.controller, r.animated);
                break;
            case Request::Pop:
                doPop(r.animated);
                break;
            case Request::PopToRoot:
                doPopToRoot(r.animated);
                break;
            }
        }
        // Releases the retain from enqueue after the step, whether or not the controller was
        // taken.
        CC_SAFE_RELEASE(r.controller);
    }
}

// Either queues the push behind the open step or runs it in its own guard after ending any
// transition in flight, then drains the queue. Replace, pop and pop to root follow the same shape.
void CANavigationController::pushViewController(CAViewController* viewController, bool animated)
{
    if (isBusy())
    {
        enqueue(Request::Push, viewController, animated);
        return;
    }
    CAKeepAlive hold(this);
    {
        Busy busy(m_iBusy);
        endRunningTransition();
        doPush(viewController, animated);
    }
    runWaitingRequests();
}

void CANavigationController::replaceViewController(CAViewController* viewController, bool animated)
{
    if (isBusy())
    {
        enqueue(Request::Replace, viewController, animated);
        return;
    }
    CAKeepAlive hold(this);
    {
        Busy busy(m_iBusy);
        endRunningTransition();
        doReplace(viewController, animated);
    }
    runWaitingRequests();
}

// Returns null when the pop is queued as well as when nothing can be popped. The popped controller
// is known only when the pop runs at once.
CAViewController* CANavigationController::popViewControllerAnimated(bool animated)
{
    if (isBusy())
    {
        enqueue(Request::Pop, nullptr, animated);
        return nullptr;
    }
    CAKeepAlive hold(this);
    CAViewController* popped = nullptr;
    {
        Busy busy(m_iBusy);
        endRunningTransition();
        popped = doPop(animated);
    }
    runWaitingRequests();
    return popped;
}

void CANavigationController::popToRootViewControllerAnimated(bool animated)
{
    if (isBusy())
    {
        enqueue(Request::PopToRoot, nullptr, animated);
        return;
    }
    CAKeepAlive hold(this);
    {
        Busy busy(m_iBusy);
        endRunningTransition();
        doPopToRoot(animated);
    }
    runWaitingRequests();
}

void CANavigationController::navigationBarBackClicked(CANavigationBar* navigationBar, bool animated)
{
    (void)navigationBar;
    // A back tap on any bar pops the top, whichever bar sent it. While a step is open, the pop
    // joins the queue.
    popViewControllerAnimated(animated);
}

CANavigationControllerDelegate* CANavigationController::getDelegate()
{
    return m_pDelegate;
}

void CANavigationController::setDelegate(CANavigationControllerDelegate* delegate)
{
    m_pDelegate = delegate;
}

bool CANavigationController::mayRemove(CAViewController* viewController, CANavigationRemoval way)
{
    // With no delegate or no controller, removal is allowed.
    if (m_pDelegate == nullptr || viewController == nullptr)
    {
        return true;
    }
    // Asked inside the controller's own step (the caller counts it busy):
    // what the delegate asks of this controller waits for the step's end.
    return m_pDelegate->navigationControllerShouldRemove(this, viewController, way);
}

// ---------------------------------------------------------------------------
// Transitions

void CANavigationController::slide(const std::string& id, float delay, CAView* view, const DPoint& to,
                                   SEL_CallFunc stop)
{
    // One keyed view animation: the frame origin set between begin and commit is what animates,
    // over kTransitionTime with an ease-out curve after the delay. Only a slide given a stop
    // selector calls back into slideEnded.
    CAViewAnimation::beginAnimations(id, nullptr);
    CAViewAnimation::setAnimationDuration(kTransitionTime);
    CAViewAnimation::setAnimationDelay(delay);
    CAViewAnimation::setAnimationCurve(CAViewAnimationCurveEaseOut);
    if (stop)
    {
        CAViewAnimation::setAnimationDidStopSelector(this, stop);
    }
    view->setFrameOrigin(to);
    CAViewAnimation::commitAnimations();
}

void CANavigationController::removeSlides()
{
    // Cancels both of this controller's slide ids together. Called before each new slide and when
    // a transition is cut short.
    CAViewAnimation::removeAnimations(m_sSlideId);
    CAViewAnimation::removeAnimations(m_sSlideId2);
}

bool CANavigationController::canTakeController(CAViewController* viewController)
{
    // A new controller needs the view in a tree, content loaded and no place on the stack already.
    // Pushing a controller that is already stacked does nothing.
    return viewController != nullptr && m_pView->getSuperview() != nullptr && m_bContentLoaded &&
           !m_vViewControllers.contains(viewController);
}

void CANavigationController::slideInController(CAViewController* viewController, Transition transition,
                                               bool animated)
{
    // A slide that ended a moment ago may still move the lower screen.
    removeSlides();
    const float w = m_pView->getBounds().size.width;
    // The old top's container, read before createContainer appends the new one.
    CAView* old = m_vContainers.back();
    createContainer(viewController);
    layoutTopContainer();
    CAView* fresh = m_vContainers.back();

    // Recorded before touches are held, so finishTransition knows which finish to run, either at
    // once or when slideEnded fires.
    m_eTransition = transition;
    suspendTouches(m_bTransitionHoldsTouches);
    if (!animated)
    {
        finishTransition();
        return;
    }
    // The new screen starts one width to the right. The old screen moves half a width left and
    // starts a frame after the new one.
    fresh->setFrameOrigin(DPoint(w, 0.0f));
    if (old)
    {
        slide(m_sSlideId, 2.0f * kFrame, old, DPoint(-w / 2.0f, 0.0f), nullptr);
    }
    // Only the new screen's slide calls slideEnded, so the finish runs when it lands, before the
    // old screen's slide is over.
    slide(m_sSlideId2, kFrame, fresh, DPointZero, callfunc_selector(CANavigationController::slideEnded));
}

void CANavigationController::doPush(CAViewController* viewController, bool animated)
{
    // Not in a tree (or not loaded yet): the controller is not taken.
    if (!canTakeController(viewController))
    {
        return;
    }
    slideInController(viewController, TransitionPush, animated);
}

void CANavigationController::doReplace(CAViewController* viewController, bool animated)
{
    if (!canTakeController(viewController))
    {
        return;
    }
    // kept is true when the delegate refuses to let the current top go. With an empty stack there
    // is nothing to ask.
    const bool kept =
        !m_vViewControllers.empty() && !mayRemove(m_vViewControllers.back(), CANavigationRemovalReplace);
    // The delegate may have done anything: the state is read anew.
    if (!canTakeController(viewController))
    {
        return;
    }
    if (kept)
    {
        // The old top stays beneath the new one.
        slideInController(viewController, TransitionPush, animated);
        return;
    }
    // The new controller becomes the bottom one: no back button.
    if (m_vNavigationBars.size() == 1)
    {
        if (viewController->getNavigationBarItem() == nullptr)
        {
            viewController->setNavigationBarItem(CANavigationBarItem::create(viewController->getTitle()));
        }
        viewController->getNavigationBarItem()->setBackButtonShown(false);
    }
    slideInController(viewController, TransitionReplace, animated);
}

CAViewController* CANavigationController::doPop(bool animated)
{
    // The root is never popped, and the delegate may refuse to let the top go.
    if (m_vViewControllers.size() <= 1 || !mayRemove(m_vViewControllers.back(), CANavigationRemovalPop))
    {
        return nullptr;
    }
    // The delegate may have done anything: the state is read anew.
    const unsigned long n = m_vViewControllers.size();
    if (n <= 1)
    {
        return nullptr;
    }
    CAViewController* top = m_vViewControllers.back();
    if (!m_bContentLoaded)
    {
        // Nothing on screen: the top entry just goes.
        top->retain();
        top->autorelease();
        removeTopEntry();
        return top;
    }
    removeSlides();
    const float w = m_pView->getBounds().size.width;
    CAViewController* below = m_vViewControllers.at(n - 2);
    CAView* topContainer = m_vContainers.at(n - 1);
    CAView* belowContainer = m_vContainers.at(n - 2);

    // The top starts its slide from the origin, wherever a drag left it.
    topContainer->setFrameOrigin(DPointZero);
    m_eTransition = TransitionPop;
    suspendTouches(m_bTransitionHoldsTouches);
    // The screen below hears viewDidAppear before it slides in. The top hears viewDidDisappear
    // only when removeTopEntry runs in popFinished.
    below->viewDidAppear();
    belowContainer->setVisible(true);
    // Brings the screen below in line with the current bar state before it shows.
    layoutControllerAt(n - 2);

    if (!animated)
    {
        finishTransition();
        return top;
    }
    // The mirror of a push: the lower screen starts half a width left and moves a frame after the
    // top starts sliding out.
    belowContainer->setFrameOrigin(DPoint(-w / 2.0f, 0.0f));
    slide(m_sSlideId, 2.0f * kFrame, belowContainer, DPointZero, nullptr);
    slide(m_sSlideId2, kFrame, topContainer, DPoint(w, 0.0f), callfunc_selector(CANavigationController::slideEnded));
    // Returned while still on the stack. popFinished removes it when the slide ends.
    return top;
}

void CANavigationController::doPopToRoot(bool animated)
{
    // From the top down, the first controller the delegate keeps is where
    // the pop stops.
    unsigned long stop = 0;
    // Counts down from the top to index 1, so the root at 0 is never asked. With four entries the
    // indices asked are 3, 2 and 1; a refusal at 2 gives stop 2, and only entry 3 goes.
    for (unsigned long i = m_vViewControllers.size(); i-- > 1;)
    {
        // The size is checked on every pass because the delegate may shrink the stack while it is
        // asked.
        if (i < m_vViewControllers.size() && !mayRemove(m_vViewControllers.at(i), CANavigationRemovalPopToRoot))
        {
            stop = i;
            break;
        }
    }
    // The delegate may have done anything: the state is read anew.
    const unsigned long n = m_vViewControllers.size();
    // Nothing above the stop, as with the root alone or a refused top, means no change.
    if (stop + 1 >= n)
    {
        return;
    }
    if (!m_bContentLoaded)
    {
        while (m_vViewControllers.size() > stop + 1)
        {
            removeTopEntry();
        }
        return;
    }
    removeSlides();
    const float w = m_pView->getBounds().size.width;
    CAViewController* kept = m_vViewControllers.at(stop);
    // Only the top and kept screens move. The screens in between stay hidden and go in
    // popToRootFinished.
    CAView* topContainer = m_vContainers.at(n - 1);
    CAView* keptContainer = m_vContainers.at(stop);

    topContainer->setFrameOrigin(DPointZero);
    m_eTransition = TransitionPopToRoot;
    // Kept in a field because popToRootFinished may run later, from slideEnded.
    m_uPopToIndex = stop;
    suspendTouches(m_bTransitionHoldsTouches);
    kept->viewDidAppear();
    keptContainer->setVisible(true);
    keptContainer->setFrameOrigin(DPoint(-w / 2.0f, 0.0f));
    layoutControllerAt(stop);

    if (!animated)
    {
        finishTransition();
        return;
    }
    // Fixed delays of 0.02 and 0.03 seconds stand in for a plain pop's frame-based ones, and here
    // the kept screen starts first.
    slide(m_sSlideId, 0.02f, keptContainer, DPointZero, nullptr);
    slide(m_sSlideId2, 0.03f, topContainer, DPoint(w, 0.0f), callfunc_selector(CANavigationController::slideEnded));
}

void CANavigationController::slideEnded()
{
    // A stop that arrives with no transition recorded does nothing.
    if (m_eTransition == TransitionNone)
    {
        return;
    }
    CAKeepAlive hold(this);
    {
        Busy busy(m_iBusy);
        finishTransition();
    }
    runWaitingRequests();
}

void CANavigationController::finishTransition()
{
    const Transition t = m_eTransition;
    // Cleared first: a hook below that unloads this controller must not end
    // the same transition a second time.
    m_eTransition = TransitionNone;
    switch (t)
    {
    case TransitionNone:
        break;
    case TransitionPush:
        pushFinished();
        break;
    case TransitionReplace:
        replaceFinished();
        break;
    case TransitionPop:
    // A swipe that pops finishes the same way as a plain pop.
    case TransitionSwipePop:
        popFinished();
        break;
    case TransitionPopToRoot:
        popToRootFinished();
        break;
    case TransitionSwipeSettle:
        // A released swipe that does not pop settles back through swipeCancelled.
        swipeCancelled();
        break;
    }
}

void CANavigationController::endRunningTransition()
{
    // A drag still under way is put back before any slide is cut short.
    abandonSwipe();
    if (m_eTransition == TransitionNone)
    {
        return;
    }
    // The views stay where the blocks left them; the finish puts them in
    // their final places.
    removeSlides();
    finishTransition();
}

// Ends a drag not yet released. The top returns to x 0 and the lower screen to half a width left,
// hidden, with both y origins kept.
void CANavigationController::abandonSwipe()
{
    if (!m_bSwiping)
    {
        return;
    }
    m_bSwiping = false;
    const unsigned long n = m_vContainers.size();
    // With a transition recorded, its slides and finish own the views, so only the flag drops.
    if (m_eTransition != TransitionNone || n < 2 || n != m_vViewControllers.size())
    {
        return;
    }
    const float w = m_pView->getBounds().size.width;
    CAView* top = m_vContainers.at(n - 1);
    CAView* below = m_vContainers.at(n - 2);
    top->setFrameOrigin(DPoint(0.0f, top->getFrameOrigin().y));
    below->setFrameOrigin(DPoint(-w / 2.0f, below->getFrameOrigin().y));
    below->setVisible(false);
}

// Pops the last entry from the stack and, when its views were built, from the three view deques,
// so the four stay aligned both before and after load.
void CANavigationController::removeTopEntry()
{
    CAViewController* top = m_vViewControllers.back();
    CAKeepAlive hold(top);
    const unsigned long n = m_vViewControllers.size();
    // viewDidDisappear is sent only when the top had a container on screen.
    if (m_bContentLoaded && m_vContainers.size() == n)
    {
        top->viewDidDisappear();
    }
    if (top->getNavigationController() == this)
    {
        top->setNavigationController(nullptr);
    }
    top->removeViewFromSuperview();
    m_vViewControllers.popBack();
    // n is the size before the pop, so equal counts mean the top had views of its own to remove.
    if (m_vContainers.size() == n)
    {
        m_vContainers.back()->removeFromSuperview();
        m_vContainers.popBack();
        m_vContentHolders.popBack();
        m_vNavigationBars.back()->setDelegate(nullptr);
        m_vNavigationBars.popBack();
    }
}

void CANavigationController::pushFinished()
{
    const unsigned long n = m_vViewControllers.size();
    if (n >= 2)
    {
        // The covered screen is hidden once the new one has landed.
        m_vContainers.at(n - 2)->setVisible(false);
    }
    if (n >= 1)
    {
        m_vContainers.back()->setFrameOrigin(DPointZero);
    }
    if (n >= 2)
    {
        // The covered screen's slide ends a frame later; one cut short left
        // it on the way.
        if (!CAViewAnimation::isAnimating(m_sSlideId))
        {
            const float w = m_pView->getBounds().size.width;
            m_vContainers.at(n - 2)->setFrameOrigin(DPoint(-w / 2.0f, 0.0f));
        }
        // The covered controller hears viewDidDisappear only at the end, after it has slid away.
        m_vViewControllers.at(n - 2)->viewDidDisappear();
    }
    resumeTouches(m_bTransitionHoldsTouches);
}

void CANavigationController::replaceFinished()
{
    // After the slide the old top sits at n - 2. It is erased from all four deques, so the new
    // controller moves down into its index.
    const unsigned long n = m_vViewControllers.size();
    if (n >= 1)
    {
        m_vContainers.back()->setFrameOrigin(DPointZero);
    }
    if (n >= 2)
    {
        const unsigned long index = n - 2;
        CAViewController* old = m_vViewControllers.at(index);
        // Guards on the old controller and its container span the calls and erasures below.
        CAKeepAlive hold(old);
        CAView* container = m_vContainers.at(index);
        CAKeepAlive holdContainer(container);
        old->viewDidDisappear();
        if (old->getNavigationController() == this)
        {
            old->setNavigationController(nullptr);
        }
        old->removeViewFromSuperview();
        // Retained and autoreleased as a popped top is, so it outlives its erasure until the pool
        // drains.
        old->retain();
        old->autorelease();
        m_vViewControllers.erase(index);
        container->removeFromSuperview();
        m_vContainers.erase(index);
        m_vContentHolders.erase(index);
        // Its bar loses the delegate, so it no longer reports back taps to this controller.
        m_vNavigationBars.at(index)->setDelegate(nullptr);
        m_vNavigationBars.erase(index);
    }
    resumeTouches(m_bTransitionHoldsTouches);
}

void CANavigationController::popFinished()
{
    // Only runs when something sits above the root.
    if (m_vViewControllers.size() >= 2)
    {
        CAViewController* top = m_vViewControllers.back();
        // The caller of an animated pop was handed it: alive to the frame's end.
        top->retain();
        top->autorelease();
        removeTopEntry();
        // The new top is pinned at the origin, wherever its slide was cut off.
        m_vContainers.back()->setFrameOrigin(DPointZero);
    }
    resumeTouches(m_bTransitionHoldsTouches);
}

void CANavigationController::popToRootFinished()
{
    // Read and reset first. The loop then removes every entry above the kept index, one
    // removeTopEntry at a time from the top down.
    const unsigned long stop = m_uPopToIndex;
    m_uPopToIndex = 0;
    while (m_vViewControllers.size() > stop + 1)
    {
        CAViewController* top = m_vViewControllers.back();
        top->retain();
        top->autorelease();
        removeTopEntry();
    }
    if (!m_vContainers.empty())
    {
        m_vContainers.back()->setFrameOrigin(DPointZero);
    }
    resumeTouches(m_bTransitionHoldsTouches);
}

void CANavigationController::swipeCancelled()
{
    // Puts the screens back where abandonSwipe does, but with y reset to 0.
    const unsigned long n = m_vContainers.size();
    if (n >= 2)
    {
        const float w = m_pView->getBounds().size.width;
        m_vContainers.at(n - 1)->setFrameOrigin(DPointZero);
        m_vContainers.at(n - 2)->setFrameOrigin(DPoint(-w / 2.0f, 0.0f));
        m_vContainers.at(n - 2)->setVisible(false);
    }
    resumeTouches(m_bTransitionHoldsTouches);
}

// ---------------------------------------------------------------------------
// Swipe back

bool CANavigationController::touchBegan(CATouch* touch, CAEvent* event)
{
    (void)event;
    // Only a touch starting within kSwipeEdge of the left edge is taken. Any other touch passes
    // on.
    if (touch == nullptr || touch->getPoint().x > kSwipeEdge)
    {
        return false;
    }
    // Every taken touch starts a swipe, even with one screen or swipe back off. touchMoved then
    // moves nothing.
    m_bSwipePops = false;
    m_bSwiping = true;
    m_bSwipeKept = false;
    if (m_vViewControllers.size() >= 2 && m_bSwipeBackEnabled)
    {
        CAKeepAlive hold(this);
        bool kept = false;
        {
            Busy busy(m_iBusy);
            // Asked under a guard, so requests the delegate makes wait until after the answer.
            kept = !mayRemove(m_vViewControllers.back(), CANavigationRemovalSwipeBack);
        }
        // Kept, the touch is taken all the same and moves nothing, as with
        // swipe back off. A request the delegate made runs now and ends
        // the swipe.
        m_bSwipeKept = kept;
        runWaitingRequests();
    }
    return true;
}

void CANavigationController::touchMoved(CATouch* touch, CAEvent* event)
{
    (void)event;
    const unsigned long n = m_vViewControllers.size();
    // Every condition is checked again on each move, since a request run at touch start or a hook
    // may have changed the stack or started a transition.
    if (touch == nullptr || !m_bSwiping || m_bSwipeKept || n < 2 || !m_bSwipeBackEnabled || isTransitioning() ||
        !m_bContentLoaded || m_vContainers.size() != n)
    {
        return;
    }
    // This move's horizontal step, positive to the right.
    const float d = touch->getPoint().x - touch->getPreviousPoint().x;
    CAView* top = m_vContainers.at(n - 1);
    CAView* below = m_vContainers.at(n - 2);
    const DRect bounds = m_pView->getBounds();
    // The lower screen is resized to the bounds only when its size differs.
    if (!below->getFrame().size.equals(bounds.size))
    {
        below->setFrame(bounds);
    }
    below->setVisible(true);
    // Clamped to 0 through the width. With width 320, the top at 300 and a step of 40, it stops at
    // 320.
    const float x = std::max(0.0f, std::min(top->getFrameOrigin().x + d, bounds.size.width));
    top->setFrameOrigin(DPoint(x, top->getFrameOrigin().y));
    // The lower screen's centre sits at half the top's offset. At x 0 its left edge rests at minus
    // half the width and reaches 0 when x equals the width; with width 320 and x 160, the edge is
    // at -80.
    below->setCenterOrigin(DPoint(x / 2.0f, below->getCenterOrigin().y));
    // Decided by the last step or by distance. With width 320, a final step of 12 pops from
    // anywhere, while a slow drag pops once past x 80.
    m_bSwipePops = d > kSwipeFlick || x > bounds.size.width * kSwipeShare;
}

void CANavigationController::touchEnded(CATouch* touch, CAEvent* event)
{
    (void)touch;
    (void)event;
    const bool swiping = m_bSwiping;
    // The swipe flag drops on every release, even when nothing below runs.
    m_bSwiping = false;
    if (!swiping || isTransitioning() || m_vViewControllers.size() < 2 || !m_bContentLoaded ||
        m_vContainers.size() != m_vViewControllers.size())
    {
        return;
    }
    CAKeepAlive hold(this);
    {
        Busy busy(m_iBusy);
        // A refusal at touch start stays a refusal.
        bool pops = m_bSwipePops && !m_bSwipeKept;
        if (pops)
        {
            // Asked again: what keeps the top may have come during the drag.
            pops = mayRemove(m_vViewControllers.back(), CANavigationRemovalSwipeBack);
        }
        // The delegate may have done anything: the state is read anew (a
        // view that left the tree meanwhile has nothing left to slide).
        const unsigned long n = m_vViewControllers.size();
        if (!isTransitioning() && n >= 2 && m_bContentLoaded && m_vContainers.size() == n)
        {
            const float w = m_pView->getBounds().size.width;
            CAView* top = m_vContainers.at(n - 1);
            CAView* below = m_vContainers.at(n - 2);
            below->setVisible(true);
            removeSlides();
            // Either outcome becomes a transition, so requests made meanwhile wait for slideEnded,
            // and endRunningTransition can finish it early.
            m_eTransition = pops ? TransitionSwipePop : TransitionSwipeSettle;
            suspendTouches(m_bTransitionHoldsTouches);
            if (pops)
            {
                // The lower controller hears viewDidAppear before its slide starts, as in doPop.
                m_vViewControllers.at(n - 2)->viewDidAppear();
                slide(m_sSlideId, 0.02f, below, DPointZero, nullptr);
                slide(m_sSlideId2, 0.03f, top, DPoint(w, 0.0f),
                      callfunc_selector(CANavigationController::slideEnded));
            }
            else
            {
                // Settling back: the lower screen returns half a width left and the top to 0.
                // swipeCancelled hides the lower screen when the top's slide stops.
                slide(m_sSlideId, 0.03f, below, DPoint(-w / 2.0f, 0.0f), nullptr);
                slide(m_sSlideId2, 0.02f, top, DPointZero, callfunc_selector(CANavigationController::slideEnded));
            }
        }
    }
    runWaitingRequests();
}

void CANavigationController::touchCancelled(CATouch* touch, CAEvent* event)
{
    // A cancelled touch is released like an ended one, so the drag either pops or settles.
    touchEnded(touch, event);
}

// ---------------------------------------------------------------------------
// Bars shown and hidden

void CANavigationController::setNavigationBarHidden(bool hidden, bool animated)
{
    // An unchanged state does no work, so a repeated call never restarts a change under way.
    if (hidden == m_bNavigationBarHidden)
    {
        return;
    }
    CAKeepAlive hold(this);
    // A change still under way first reaches its end.
    endBarAnimation();
    m_bNavigationBarHidden = hidden;
    // Without a superview only the flag changes, with no animation or layout.
    if (m_pView->getSuperview() == nullptr)
    {
        return;
    }
    if (animated)
    {
        // The bars stand where the change starts from until the first step.
        m_fProgress = 0.0f;
        m_bBarAnimating = true;
        suspendTouches(m_bBarHoldsTouches);
        // Two clocks run the change. The scheduled step moves m_fProgress from 0 to 1 and relays
        // layout, while an empty view animation under the bar id only marks the end and calls
        // barAnimationFinished to release touches.
        CAAnimation::schedule(CAAnimation_selector(CANavigationController::barProgressStep), this, kTransitionTime,
                              kFrame, 0.0f);
        CAViewAnimation::beginAnimations(m_sBarId, nullptr);
        CAViewAnimation::setAnimationDuration(kTransitionTime);
        CAViewAnimation::setAnimationDidStopSelector(this,
                                                     callfunc_selector(CANavigationController::barAnimationFinished));
        CAViewAnimation::commitAnimations();
        return;
    }
    // Unanimated, the bars jump to their end place at once.
    m_fProgress = 1.0f;
    update(0.0f);
}

void CANavigationController::barProgressStep(float step, float elapsed, float total)
{
    (void)step;
    // Progress is elapsed over total, capped at 1. For example, 0.1 s into a 0.3 s change gives
    // about 0.33, and a zero total jumps straight to the end.
    m_fProgress = total > 0.0f ? std::min(elapsed / total, 1.0f) : 1.0f;
    if (m_pView->getSuperview())
    {
        update(0.0f);
    }
}

void CANavigationController::barAnimationFinished()
{
    // Releases the touches held when the animated change began.
    m_bBarAnimating = false;
    resumeTouches(m_bBarHoldsTouches);
}

void CANavigationController::endBarAnimation()
{
    const SEL_CAAnimation step = CAAnimation_selector(CANavigationController::barProgressStep);
    // Whether the step was still scheduled decides the jump. Only a change cut short is moved to
    // its end, so a finished or never-started one keeps its layout.
    const bool moving = CAAnimation::isScheduled(step, this);
    CAAnimation::unschedule(step, this);
    CAViewAnimation::removeAnimations(m_sBarId);
    m_bBarAnimating = false;
    if (moving)
    {
        m_fProgress = 1.0f;
        update(0.0f);
    }
    // Called on every path, including when no change was under way.
    resumeTouches(m_bBarHoldsTouches);
}

} // namespace CAKit

/*
 * Owns a screen's root view and turns that view's enter, exit and layout callbacks into load and
 * unload hooks. A latch flag, cleared by addViewToSuperview and removeViewFromSuperview, lets only
 * the next entry run viewDidLoad and only the next exit run viewDidUnload. Later entries and exits
 * through an ancestor only resume or pause the scheduler's timers for this controller. The
 * bar-item setters retain the new item and push it to the holding container. The static helpers
 * let containers suspend touch dispatch once, resume it once and unload a child whose exit was
 * already delivered.
 */
#include "CAKit/widgets/CAViewController.h"

#include "CAKit/basics/CAKeepAlive.h"
#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAKeypadDispatcher.h"
#include "CAKit/drawing/CATouchDispatcher.h"
#include "CAKit/widgets/CANavigationBarItem.h"
#include "CAKit/widgets/CANavigationController.h"
#include "CAKit/widgets/CATabBarController.h"
#include "CAKit/widgets/CATabBarItem.h"

namespace CAKit {

CAViewController::CAViewController()
    : m_sTitle("The Title")
    , m_pNavigationController(nullptr)
    , m_pNavigationBarItem(nullptr)
    , m_pTabBarController(nullptr)
    , m_pTabBarItem(nullptr)
    , m_pView(nullptr)
    , m_bLifeLock(false)
    , m_bKeypadEnabled(false)
{
    // The root view is opaque white, retained for the controller's lifetime and given this
    // controller as its delegate, so its enter, exit and layout callbacks arrive here.
    m_pView = CAView::createWithColor(CAColorRGBA8{255, 255, 255, 255});
    m_pView->retain();
    m_pView->setViewDelegate(this);
}

CAViewController::~CAViewController()
{
    // A screen that registered for the back and menu keys (perhaps more than
    // once) leaves no registration behind to be called once it is gone.
    if (CAApplication* application = CAApplication::peekApplication())
    {
        if (CAKeypadDispatcher* keypad = application->getKeypadDispatcher())
        {
            // The count is taken before any removal, and each pass removes one registration, so a
            // screen registered several times leaves none behind.
            for (int left = keypad->countHandlersOf(this); left > 0; --left)
            {
                keypad->removeDelegate(this);
            }
        }
    }
    // The delegate link is cut before the release, so a view that others still hold never calls
    // back into this destroyed controller.
    m_pView->setViewDelegate(nullptr);
    CC_SAFE_RELEASE_NULL(m_pView);
    CC_SAFE_RELEASE_NULL(m_pTabBarItem);
    CC_SAFE_RELEASE_NULL(m_pNavigationBarItem);
}

CAResponder* CAViewController::nextResponder()
{
    return m_pView->getSuperview();
}

bool CAViewController::touchBegan(CATouch*, CAEvent*)
{
    return false;
}

void CAViewController::touchMoved(CATouch*, CAEvent*) {}
void CAViewController::touchEnded(CATouch*, CAEvent*) {}
void CAViewController::touchCancelled(CATouch*, CAEvent*) {}

bool CAViewController::init()
{
    return true;
}

const std::string& CAViewController::getTitle()
{
    return m_sTitle;
}

void CAViewController::setTitle(const std::string& title)
{
    m_sTitle = title;
}

CANavigationController* CAViewController::getNavigationController()
{
    return m_pNavigationController;
}

CANavigationBarItem* CAViewController::getNavigationBarItem()
{
    return m_pNavigationBarItem;
}

CATabBarController* CAViewController::getTabBarController()
{
    return m_pTabBarController;
}

CATabBarItem* CAViewController::getTabBarItem()
{
    return m_pTabBarItem;
}

bool CAViewController::isKeypadEnabled()
{
    return m_bKeypadEnabled;
}

void CAViewController::setKeypadEnabled(bool) {}

CAView* CAViewController::getView()
{
    return m_pView;
}

void CAViewController::viewDidLoad() {}
void CAViewController::viewDidUnload() {}
void CAViewController::viewDidAppear() {}
void CAViewController::viewDidDisappear() {}
void CAViewController::viewDidLayout() {}
void CAViewController::keyBackClicked() {}
void CAViewController::keyMenuClicked() {}

void CAViewController::addViewToSuperview(CAView* superview)
{
    // Clearing the latch arms the next entry of the view to run viewDidLoad.
    m_bLifeLock = false;
    if (superview)
    {
        superview->addSubview(m_pView);
    }
}

void CAViewController::removeViewFromSuperview()
{
    m_bLifeLock = false;
    m_pView->removeFromSuperview();
}

void CAViewController::layoutViewInRect(const DRect& rect)
{
    m_pView->setFrame(rect);
    // Before the first load, a layout only sets the frame, so viewDidLayout never precedes
    // viewDidLoad.
    if (m_bLifeLock)
    {
        viewDidLayout();
    }
}

void CAViewController::viewDidEnter()
{
    CAScheduler::getScheduler()->resumeTarget(this);
    // Example: addViewToSuperview clears the latch, the entry loads and sets it, and a later entry
    // through an ancestor skips the load and only resumes timers.
    if (!m_bLifeLock)
    {
        m_bLifeLock = true;
        // A screen may release its last reference from its own hook.
        retain();
        viewDidLoad();
        release();
    }
}

void CAViewController::viewWillExit()
{
    CAScheduler::getScheduler()->pauseTarget(this);
    // Unloads only after removeViewFromSuperview cleared the latch; an ancestor's exit only
    // pauses.
    if (!m_bLifeLock)
    {
        m_bLifeLock = true;
        retain();
        viewDidUnload();
        // Subviews are dropped after viewDidUnload, so the hook still sees them, and the next
        // viewDidLoad starts from an empty root.
        m_pView->removeAllSubviews();
        release();
    }
}

void CAViewController::setNavigationBarItem(CANavigationBarItem* item)
{
    // Retained first: the new item may be the one held now.
    CC_SAFE_RETAIN(item);
    CC_SAFE_RELEASE(m_pNavigationBarItem);
    m_pNavigationBarItem = item;
    // A null item refreshes nothing, so the container keeps showing whatever it showed.
    if (item != nullptr && m_pNavigationController != nullptr)
    {
        refreshNavigationControllerBar();
    }
}

void CAViewController::setTabBarItem(CATabBarItem* item)
{
    CC_SAFE_RETAIN(item);
    CC_SAFE_RELEASE(m_pTabBarItem);
    m_pTabBarItem = item;
    if (item != nullptr && m_pTabBarController != nullptr)
    {
        refreshTabBarControllerItem();
    }
}

void CAViewController::refreshNavigationControllerBar()
{
    // The bar is rebuilt at once; the controller stays alive through it.
    retain();
    m_pNavigationController->refreshNavigationBar(this);
    release();
}

void CAViewController::refreshTabBarControllerItem()
{
    retain();
    m_pTabBarController->refreshTabItem(this);
    release();
}

bool CAViewController::isViewVisible()
{
    return m_pView->getSuperview() != nullptr && m_pView->isVisible();
}

// ---------------------------------------------------------------------------
// Container controllers

namespace {

CATouchDispatcher* touchDispatcher()
{
    CAApplication* app = CAApplication::peekApplication();
    return app ? app->getTouchDispatcher() : nullptr;
}

} // namespace

void CAViewController::suspendTouches(bool& held)
{
    // A set flag means this caller already suspended dispatch, so a second call does not suspend
    // twice. With no dispatcher the flag stays clear.
    if (held)
    {
        return;
    }
    if (CATouchDispatcher* d = touchDispatcher())
    {
        d->disableDispatch();
        held = true;
    }
}

void CAViewController::resumeTouches(bool& held)
{
    if (!held)
    {
        return;
    }
    // The flag is cleared even without a dispatcher, so a later suspend can start again.
    held = false;
    if (CATouchDispatcher* d = touchDispatcher())
    {
        d->enableDispatch();
    }
}

void CAViewController::unloadChild(CAViewController* child)
{
    // A view in no tree has nothing to remove or unload.
    if (child->getView()->getSuperview() == nullptr)
    {
        return;
    }
    CAKeepAlive hold(child);
    child->removeViewFromSuperview();
    // A removal that reaches a running view runs viewWillExit, which sets the latch again. A latch
    // still clear here means no exit hook ran, so the child is unloaded by this call.
    if (!child->isLoadLatched())
    {
        child->viewWillExit();
    }
}

} // namespace CAKit

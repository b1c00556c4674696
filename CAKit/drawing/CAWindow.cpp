#include "CAKit/drawing/CAWindow.h"

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CATouchDispatcher.h"
#include "CAKit/drawing/CAViewAnimation.h"
// The controller class lives in the widgets library, which is built on this
// one. The window calls only its virtual operations (through the helpers
// below), so this library needs none of its symbols.
#include "CAKit/widgets/CAViewController.h"

namespace CAKit {

CAWindow* CAWindow::create()
{
    CAWindow* window = new CAWindow();
    if (window->init())
    {
        window->autorelease();
        return window;
    }
    delete window;
    return nullptr;
}

namespace {

// The sanitizer's dynamic type check of a member call would need the
// controller's type information from the widgets library; the calls are
// plain virtual calls on a live controller.
#define CA_CONTROLLER_CALL __attribute__((no_sanitize("vptr")))

CA_CONTROLLER_CALL void retainController(CAViewController* c)
{
    c->retain();
}

CA_CONTROLLER_CALL void releaseController(CAViewController* c)
{
    c->release();
}

CA_CONTROLLER_CALL void addControllerView(CAViewController* c, CAView* superview, int z)
{
    c->addViewToSuperview(superview);
    c->getView()->setZOrder(z);
}

CA_CONTROLLER_CALL void removeControllerView(CAViewController* c)
{
    c->removeViewFromSuperview();
}

CA_CONTROLLER_CALL CAView* controllerView(CAViewController* c)
{
    return c->getView();
}

CA_CONTROLLER_CALL void controllerDidAppear(CAViewController* c)
{
    c->viewDidAppear();
}

CA_CONTROLLER_CALL void controllerDidDisappear(CAViewController* c)
{
    c->viewDidDisappear();
}

#undef CA_CONTROLLER_CALL

void suspendTouches()
{
    CAApplication* app = CAApplication::peekApplication();
    if (app && app->getTouchDispatcher())
    {
        app->getTouchDispatcher()->disableDispatch();
    }
}

void resumeTouches()
{
    CAApplication* app = CAApplication::peekApplication();
    if (app && app->getTouchDispatcher())
    {
        app->getTouchDispatcher()->enableDispatch();
    }
}

} // namespace

CAWindow::CAWindow()
    : m_pRootViewController(nullptr)
    , m_pModalViewController(nullptr)
    , m_bModalDismissing(false)
{
    m_bDisplayOutsideBounds = false;
}

CAWindow::~CAWindow()
{
    if (m_pRootViewController)
    {
        releaseController(m_pRootViewController);
    }
    if (m_pModalViewController)
    {
        releaseController(m_pModalViewController);
    }
}

bool CAWindow::init()
{
    if (!CAView::init())
    {
        return false;
    }
    CAApplication* app = CAApplication::peekApplication();
    if (app == nullptr)
    {
        return false;
    }
    setFrame(DRect(DPointZero, app->getWinSize()));
    return true;
}

CAViewController* CAWindow::getRootViewController()
{
    return m_pRootViewController;
}

void CAWindow::setRootViewController(CAViewController* controller)
{
    // The new root is held before the old one is let go: setting the root
    // that is already set must not free it on the way.
    if (controller)
    {
        retainController(controller);
    }
    if (m_pRootViewController)
    {
        CAViewController* old = m_pRootViewController;
        m_pRootViewController = nullptr;
        removeControllerView(old);
        releaseController(old);
    }
    if (controller == nullptr)
    {
        return;
    }
    m_pRootViewController = controller;
    addControllerView(controller, this, 0);
}

CAViewController* CAWindow::getModalViewController()
{
    return m_pModalViewController;
}

void CAWindow::presentModalViewController(CAViewController* controller, bool animated)
{
    if (controller == nullptr || m_pModalViewController != nullptr)
    {
        return;
    }
    retainController(controller);
    m_pModalViewController = controller;
    addControllerView(controller, this, 1);
    controllerDidAppear(controller);

    suspendTouches();
    if (!animated)
    {
        presentEnd();
        return;
    }
    CAView* view = controllerView(controller);
    DRect frame = view->getFrame();
    frame.origin.x = frame.size.width;
    view->setFrame(frame);

    CAViewAnimation::beginAnimations(getObjectIdText(), nullptr);
    CAViewAnimation::setAnimationDuration(0.25f);
    CAViewAnimation::setAnimationDelay(0.1f);
    CAViewAnimation::setAnimationCurve(CAViewAnimationCurveLinear);
    CAViewAnimation::setAnimationDidStopSelector(this, callfunc_selector(CAWindow::presentEnd));
    view->setFrame(DRect(DPointZero, frame.size));
    CAViewAnimation::commitAnimations();
}

void CAWindow::presentEnd()
{
    // A dismiss that began before the present slide ended has told the root
    // it appears again (and may already have taken the modal away).
    if (m_pRootViewController && m_pModalViewController && !m_bModalDismissing)
    {
        controllerDidDisappear(m_pRootViewController);
    }
    resumeTouches();
}

void CAWindow::dismissModalViewController(bool animated)
{
    if (m_pModalViewController == nullptr || m_bModalDismissing)
    {
        return;
    }
    m_bModalDismissing = true;
    if (m_pRootViewController)
    {
        controllerDidAppear(m_pRootViewController);
    }

    suspendTouches();
    if (!animated)
    {
        dismissEnd();
        return;
    }
    CAView* view = controllerView(m_pModalViewController);
    DRect frame = view->getFrame();
    frame.origin.y = frame.size.height;

    CAViewAnimation::beginAnimations(getObjectIdText(), nullptr);
    CAViewAnimation::setAnimationDuration(0.25f);
    CAViewAnimation::setAnimationDelay(0.1f);
    CAViewAnimation::setAnimationCurve(CAViewAnimationCurveLinear);
    CAViewAnimation::setAnimationDidStopSelector(this, callfunc_selector(CAWindow::dismissEnd));
    view->setFrame(frame);
    CAViewAnimation::commitAnimations();
}

void CAWindow::dismissEnd()
{
    CAViewController* modal = m_pModalViewController;
    m_pModalViewController = nullptr;
    m_bModalDismissing = false;
    if (modal)
    {
        controllerDidDisappear(modal);
        removeControllerView(modal);
        releaseController(modal);
    }
    resumeTouches();
}

} // namespace CAKit

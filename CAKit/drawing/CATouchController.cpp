/*
 * Drives one touch through the responders under it. touchBegan builds the hit-test chain from the
 * first responder, or from the root window. It records the scrolling responders as candidates and
 * the deepest responder as the first holder, then delivers began at once or after kDelayedBegin.
 * deliverTouchBegan adds the holder's ancestors and keeps those that accept. Once the touch has
 * travelled kMoveThreshold, touchMoved forwards moves and lets handOver pass the touch to a nested
 * scrolling responder, chosen by drag direction and boundary state. Callbacks run with this
 * controller and the called responder retained.
 */
#include "CAKit/drawing/CATouchController.h"

#include <cmath>

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAEvent.h"
#include "CAKit/drawing/CAResponder.h"
#include "CAKit/drawing/CATouch.h"
#include "CAKit/drawing/CATouchDispatcher.h"
#include "CAKit/drawing/CAView.h"
#include "CAKit/drawing/CAWindow.h"

namespace CAKit {

namespace {

// Null when no application exists, and every caller then treats the first responder as absent.
CATouchDispatcher* dispatcher()
{
    CAApplication* app = CAApplication::peekApplication();
    return app ? app->getTouchDispatcher() : nullptr;
}

// The responder's list of held touches.
void holdTouch(CAResponder* responder, CATouch* touch)
{
    responder->addTouch(touch);
}

void dropTouch(CAResponder* responder, CATouch* touch)
{
    responder->removeTouch(touch);
}

// The view's bounds in window coordinates.
DRect worldRect(CAView* view)
{
    return view->convertRectToWorldSpace(view->getBounds());
}

bool isViewController(CAResponder* responder)
{
    // A view controller here is any responder that is a view delegate without being a view itself.
    return dynamic_cast<CAView*>(responder) == nullptr && dynamic_cast<CAViewDelegate*>(responder) != nullptr;
}

// The topmost visible, touch-enabled subview of parent under the touch.
// The search walks the views actually drawn under parent: a scroll view
// lists its content's views as its subviews, but a touch passes through its
// content view, which the scroll view makes untouchable while it moves.
CAView* hitSubview(CAView* parent, CATouch* touch)
{
    if (parent == nullptr)
    {
        return nullptr;
    }
    // The drawing order settles at the next frame; a view added or moved in
    // z since then must already be hit in the order it will be drawn.
    parent->sortAllSubviews();
    // The qualified call reads CAView's own subview list, bypassing any override, so the search
    // follows the views actually drawn.
    const CAVector<CAView*>& subviews = parent->CAView::getSubviews();
    // Reverse order: the last subview is drawn on top, so the first hit is the topmost one.
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it)
    {
        CAView* subview = *it;
        if (subview->isVisible() && subview->isTouchEnabled() &&
            subview->getBounds().containsPoint(subview->convertToViewSpace(touch->getPoint())))
        {
            return subview;
        }
    }
    return nullptr;
}

} // namespace

CATouchController::CATouchController()
    : m_pTouch(nullptr)
    , m_pEvent(nullptr)
    , m_pOutsideTaker(nullptr)
    , m_bTravelled(false)
{
}

CATouchController::~CATouchController()
{
    m_vDragTakers.clear();
    m_vScrollCandidates.clear();
    m_vHolders.clear();
    CC_SAFE_RELEASE(m_pOutsideTaker);
    CC_SAFE_RELEASE(m_pTouch);
    CC_SAFE_RELEASE(m_pEvent);
}

void CATouchController::setTouch(CATouch* touch)
{
    CC_SAFE_RETAIN(touch);
    CC_SAFE_RELEASE(m_pTouch);
    m_pTouch = touch;
}

void CATouchController::setEvent(CAEvent* event)
{
    CC_SAFE_RETAIN(event);
    CC_SAFE_RELEASE(m_pEvent);
    m_pEvent = event;
}

CAView* CATouchController::viewOfResponder(CAResponder* responder)
{
    if (CAView* view = dynamic_cast<CAView*>(responder))
    {
        return view;
    }
    if (!isViewController(responder))
    {
        return nullptr;
    }
    // A controller's next responder is its root view's superview; the root
    // view is the subview whose delegate is the controller.
    CAView* superview = dynamic_cast<CAView*>(responder->nextResponder());
    if (superview == nullptr)
    {
        return nullptr;
    }
    CAViewDelegate* delegate = dynamic_cast<CAViewDelegate*>(responder);
    for (CAView* subview : superview->getSubviews())
    {
        if (subview->getViewDelegate() == delegate)
        {
            return subview;
        }
    }
    return nullptr;
}

CAVector<CAResponder*> CATouchController::findResponderChain(CATouch* touch, CAResponder* start)
{
    CAVector<CAResponder*> chain;
    if (start == nullptr || touch == nullptr)
    {
        return chain;
    }
    chain.pushBack(start);
    CAView* previousView = nullptr;
    for (;;)
    {
        CAResponder* r = chain.back();
        CAResponder* next = nullptr;
        CAView* view = dynamic_cast<CAView*>(r);
        // A view with a delegate, which is a controller's root view, continues to its next
        // responder. Plain views descend by hit test. A controller descends into the root view
        // recorded in previousView.
        if (view != nullptr && view->getViewDelegate() != nullptr)
        {
            next = view->nextResponder();
        }
        else if (view != nullptr)
        {
            next = hitSubview(view, touch);
        }
        else if (isViewController(r))
        {
            // The controller follows its root view in the chain.
            next = hitSubview(previousView, touch);
        }
        // The contains check ends the walk if a next responder leads back up into the chain, such
        // as a controller's superview.
        if (next == nullptr || chain.contains(next))
        {
            break;
        }
        if (view != nullptr)
        {
            previousView = view;
        }
        chain.pushBack(next);
    }
    return chain;
}

CAView* CATouchController::outsideFirstResponder()
{
    CATouchDispatcher* d = dispatcher();
    CAView* f = d ? dynamic_cast<CAView*>(d->getFirstResponder()) : nullptr;
    if (f == nullptr || worldRect(f).containsPoint(m_tFirstPoint))
    {
        return nullptr;
    }
    return f;
}

DPoint CATouchController::dragVector(CAResponder* responder)
{
    const DPoint point = m_pTouch->getPoint();
    const DPoint previous = m_pTouch->getPreviousPoint();
    if (CAView* view = viewOfResponder(responder))
    {
        // Both points are converted into the responder's view, so the vector is in that view's own
        // units, not window units.
        return view->convertToViewSpace(point) - view->convertToViewSpace(previous);
    }
    return point - previous;
}

bool CATouchController::isBeganPending()
{
    return CAScheduler::isScheduled(schedule_selector(CATouchController::deliverTouchBegan), this);
}

void CATouchController::touchBegan()
{
    if (m_pTouch == nullptr)
    {
        return;
    }
    m_tFirstPoint = m_pTouch->getPoint();
    m_bTravelled = false;

    CATouchDispatcher* d = dispatcher();
    CAView* f = d ? dynamic_cast<CAView*>(d->getFirstResponder()) : nullptr;
    CAVector<CAResponder*> chain;
    // The hit test starts at the first responder only when the touch begins inside it; otherwise
    // it starts at the root window.
    if (f != nullptr && worldRect(f).containsPoint(m_tFirstPoint))
    {
        chain = findResponderChain(m_pTouch, f);
    }
    else
    {
        CAApplication* app = CAApplication::peekApplication();
        chain = findResponderChain(m_pTouch, app ? app->getRootWindow() : nullptr);
    }

    for (CAResponder* r : chain)
    {
        // Candidates are collected in chain order, shallowest first; handOver pops them from the
        // back, deepest first.
        if (r->isTouchSliding() && r->isScrollEnabled() &&
            (r->isHorizontalScrollEnabled() || r->isVerticalScrollEnabled()))
        {
            m_vScrollCandidates.pushBack(r);
        }
    }
    if (!chain.empty())
    {
        // Only the deepest responder becomes a holder here; deliverTouchBegan adds its ancestors.
        m_vHolders.pushBack(chain.back());
    }

    if (m_vScrollCandidates.empty())
    {
        deliverTouchBegan();
    }
    else
    {
        // Gives a scrolling responder kDelayedBegin to claim the touch by moving before anyone
        // sees began; deliverTouchBegan unschedules itself, so this fires once.
        CAScheduler::schedule(schedule_selector(CATouchController::deliverTouchBegan), this, 0.0f, 0,
                              kDelayedBegin, false);
    }
}

bool CATouchController::offerTouchBegan(CAResponder* responder)
{
    if (responder == nullptr)
    {
        return false;
    }
    responder->retain();
    // The touch is in the responder's list during its touchBegan, and is removed again if it
    // declines.
    holdTouch(responder, m_pTouch);
    bool accepted = responder->touchBegan(m_pTouch, m_pEvent);
    if (!accepted)
    {
        dropTouch(responder, m_pTouch);
    }
    responder->release();
    return accepted;
}

void CATouchController::deliverTouchBegan(float)
{
    // A scheduled delivery runs once.
    CAScheduler::unschedule(schedule_selector(CATouchController::deliverTouchBegan), this);
    // Responder callbacks may drop the last outside reference to this controller, so it retains
    // itself until it is done.
    retain();
    if (CAView* f = outsideFirstResponder())
    {
        f->retain();
        // Only the first outside first responder that accepts is remembered.
        if (offerTouchBegan(f) && m_pOutsideTaker == nullptr)
        {
            m_pOutsideTaker = f;
            m_pOutsideTaker->retain();
        }
        f->release();
    }
    if (!m_vHolders.empty())
    {
        // Climbs from the deepest holder's next responder, adding ancestors until the chain runs
        // out or repeats. Each holder is then offered the touch, and those that decline are
        // removed.
        CAResponder* r = m_vHolders.front()->nextResponder();
        while (r != nullptr && !m_vHolders.contains(r))
        {
            m_vHolders.pushBack(r);
            r = r->nextResponder();
        }
        // Iterates a copy because declining holders are erased from m_vHolders inside the loop.
        CAVector<CAResponder*> holders(m_vHolders);
        for (CAResponder* h : holders)
        {
            if (!offerTouchBegan(h))
            {
                m_vHolders.eraseObject(h);
            }
        }
    }
    release();
}

void CATouchController::touchMoved()
{
    if (m_pTouch == nullptr)
    {
        return;
    }
    if (!m_bTravelled)
    {
        if (pointDistance(m_tFirstPoint, m_pTouch->getPoint()) < kMoveThreshold)
        {
            return;
        }
        m_bTravelled = true;
    }
    retain();
    // handOver may return before popping any candidate when a holder cannot be interrupted; the
    // candidates then remain and it is tried again on later moves.
    if (!m_vScrollCandidates.empty())
    {
        handOver();
    }

    CAView* f = outsideFirstResponder();
    // Both the outside first responder and the holders hear moves only while scroll is enabled.
    if (f != nullptr && f->isScrollEnabled())
    {
        f->touchMoved(m_pTouch, m_pEvent);
    }
    CAVector<CAResponder*> holders(m_vHolders);
    for (CAResponder* h : holders)
    {
        if (h->isScrollEnabled())
        {
            h->touchMoved(m_pTouch, m_pEvent);
        }
    }
    release();
}

void CATouchController::handOver()
{
    // While began is still pending nobody holds the touch yet. Otherwise handOver goes on only if
    // every holder allows interruption.
    const bool pending = isBeganPending();
    if (!pending)
    {
        for (CAResponder* h : m_vHolders)
        {
            if (!h->isTouchInterruptible())
            {
                return;
            }
        }
    }
    // Any pending began is dropped; handOver decides below who receives began instead.
    CAScheduler::unschedule(schedule_selector(CATouchController::deliverTouchBegan), this);

    // Deepest first.
    while (!m_vScrollCandidates.empty())
    {
        CAResponder* r = m_vScrollCandidates.back();
        r->retain();
        m_vScrollCandidates.popBack();
        DPoint v = dragVector(r);
        const float adx = std::fabs(v.x);
        const float ady = std::fabs(v.y);
        // A responder takes a drag only in a direction it scrolls. A horizontal-only one needs
        // |dx| ≥ |dy|: (10,4) is taken and (4,10) is not. A tie such as (5,5) counts as
        // horizontal.
        if ((r->isHorizontalScrollEnabled() || adx < ady) && (r->isVerticalScrollEnabled() || ady <= adx))
        {
            m_vDragTakers.pushBack(r);
        }
        r->release();
    }
    if (m_vDragTakers.empty())
    {
        return;
    }

    bool keep = false;
    for (CAResponder* h : m_vHolders)
    {
        if (!h->isTouchSliding())
        {
            continue;
        }
        DPoint v = dragVector(h);
        const float dx = v.x;
        const float dy = v.y;
        const float adx = std::fabs(dx);
        const float ady = std::fabs(dy);
        // A sliding holder keeps the touch if it does not hand over at boundaries, or if it is not
        // yet at the boundary the drag's sign points toward. For example, a horizontal drag with
        // dx ≥ 0 keeps it unless it is at its left boundary.
        if (!h->isHandOverAtBoundary() ||
            (h->isHorizontalScrollEnabled() && ady <= adx &&
             ((!h->isAtLeftBoundary() && dx >= 0) || (!h->isAtRightBoundary() && dx <= 0))) ||
            (h->isVerticalScrollEnabled() && adx < ady &&
             ((!h->isAtTopBoundary() && dy >= 0) || (!h->isAtBottomBoundary() && dy <= 0))))
        {
            keep = true;
            break;
        }
    }

    if (!keep)
    {
        // Holders are cancelled only if they already received began; with began pending, they are
        // simply forgotten.
        if (!pending)
        {
            CAVector<CAResponder*> holders(m_vHolders);
            for (CAResponder* h : holders)
            {
                h->touchCancelled(m_pTouch, m_pEvent);
                dropTouch(h, m_pTouch);
            }
        }
        m_vHolders.clear();
    }

    if (pending || m_vHolders.empty())
    {
        // Drag takers run deepest first. The first one not pinned against a boundary in the drag
        // direction is offered the touch, and the search stops there even if it declines.
        for (CAResponder* t : m_vDragTakers)
        {
            bool blocked = false;
            if (t->isHandOverAtBoundary())
            {
                DPoint v = dragVector(t);
                const float adx = std::fabs(v.x);
                const float ady = std::fabs(v.y);
                if (t->isHorizontalScrollEnabled() && adx >= ady)
                {
                    blocked = (t->isAtLeftBoundary() && v.x > 0) || (t->isAtRightBoundary() && v.x < 0);
                }
                else if (t->isVerticalScrollEnabled() && ady > adx)
                {
                    blocked = (t->isAtTopBoundary() && v.y > 0) || (t->isAtBottomBoundary() && v.y < 0);
                }
            }
            if (!blocked)
            {
                if (offerTouchBegan(t) && !m_vHolders.contains(t))
                {
                    m_vHolders.pushBack(t);
                }
                break;
            }
        }
    }

    // If nobody holds the touch, the deepest drag taker gets it regardless of boundaries. It is
    // added before the offer so it is already a holder during its touchBegan.
    if (m_vHolders.empty())
    {
        CAResponder* t = m_vDragTakers.front();
        m_vHolders.pushBack(t);
        if (!offerTouchBegan(t))
        {
            m_vHolders.eraseObject(t);
        }
    }
}

void CATouchController::touchEnded()
{
    if (m_pTouch == nullptr)
    {
        return;
    }
    retain();
    // A touch that ends inside the delay gets began delivered first, so responders never see an
    // end without a began.
    if (isBeganPending())
    {
        deliverTouchBegan();
    }
    CAView* f = outsideFirstResponder();
    if (f != nullptr)
    {
        f->retain();
        f->touchEnded(m_pTouch, m_pEvent);
        dropTouch(f, m_pTouch);
        f->release();
    }
    // The first responder that took the touch and has resigned since (say,
    // at the end of another touch) still holds it: it hears this end too,
    // or its touch list would keep a dead touch and its per-touch state
    // (a pending long press) would never be disarmed.
    if (m_pOutsideTaker != nullptr && m_pOutsideTaker != f && !m_vHolders.contains(m_pOutsideTaker) &&
        m_pOutsideTaker->getTouches().contains(m_pTouch))
    {
        m_pOutsideTaker->touchEnded(m_pTouch, m_pEvent);
        dropTouch(m_pOutsideTaker, m_pTouch);
    }
    // Iterates a copy because touchEnded callbacks may change the holder list.
    CAVector<CAResponder*> holders(m_vHolders);
    for (CAResponder* h : holders)
    {
        h->touchEnded(m_pTouch, m_pEvent);
        dropTouch(h, m_pTouch);
    }
    release();
}

} // namespace CAKit

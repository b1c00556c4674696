/*
 * Routes the platform's touch sets to one CATouchController per live touch id and keeps the
 * keyboard's first responder and the pointer-event registries. touchesBegan creates and registers
 * a controller, touchesMoved finds it through controllerOf, and touchesEnded (and
 * touchesCancelled, which forwards to it) delivers the end and then drops it from the map. The
 * suspension counter gates only the start of new touches, so moves and ends of touches already
 * live are still delivered. Pointer moves and scroll-wheel events go to the registered responder
 * under the pointer that was drawn last.
 */
#include "CAKit/drawing/CATouchDispatcher.h"

#include <vector>

#include "CAKit/basics/CCSet.h"
#include "CAKit/drawing/CAEvent.h"
#include "CAKit/drawing/CAResponder.h"
#include "CAKit/drawing/CATouch.h"
#include "CAKit/drawing/CATouchController.h"
#include "CAKit/drawing/CAView.h"

namespace CAKit {

CATouchDispatcher::CATouchDispatcher()
    : m_pFirstResponder(nullptr)
    , m_iDispatchDisabledCount(0)
{
}

CATouchDispatcher::~CATouchDispatcher()
{
    // The map is swapped out before any release so that a controller freed here cannot reach back
    // into a map that is still being walked.
    std::map<int, CATouchController*> controllers;
    controllers.swap(m_mTouchControllers);
    for (auto& kv : controllers)
    {
        kv.second->release();
    }
    CC_SAFE_RELEASE_NULL(m_pFirstResponder);
}

bool CATouchDispatcher::init()
{
    return true;
}

void CATouchDispatcher::setDispatchEnabled(bool enabled)
{
    // A counter rather than a flag: two disables followed by one enable leave the count at 1, so
    // dispatch stays suspended until the second enable. Extra enables stop at zero.
    if (enabled)
    {
        if (m_iDispatchDisabledCount > 0)
        {
            --m_iDispatchDisabledCount;
        }
    }
    else
    {
        ++m_iDispatchDisabledCount;
    }
}

bool CATouchDispatcher::isDispatchEnabled()
{
    // The count is only changed by setDispatchEnabled, which never takes it below zero, so this is
    // true exactly at zero.
    return m_iDispatchDisabledCount <= 0;
}

CATouchController* CATouchDispatcher::getTouchController(int touchId) const
{
    auto it = m_mTouchControllers.find(touchId);
    return it == m_mTouchControllers.end() ? nullptr : it->second;
}

namespace {

// Runs fn on each touch of the set, in the set's order. The touches and the
// dispatcher are retained for the walk: responders may change anything while
// they are called.
template <class Fn>
void forEachTouch(CATouchDispatcher* dispatcher, CCSet* touches, Fn fn)
{
    std::vector<CATouch*> list;
    if (touches != nullptr)
    {
        for (CAObject* obj : *touches)
        {
            // Objects in the set that are not CATouch are skipped and never reach fn.
            if (CATouch* touch = dynamic_cast<CATouch*>(obj))
            {
                touch->retain();
                list.push_back(touch);
            }
        }
    }
    dispatcher->retain();
    for (CATouch* touch : list)
    {
        fn(touch);
    }
    for (CATouch* touch : list)
    {
        touch->release();
    }
    dispatcher->release();
}

// The controller of a live touch, or null when the touch has none (it
// began while dispatch was suspended, or its slot went to a newer touch).
CATouchController* controllerOf(const CATouchDispatcher* dispatcher, CATouch* touch)
{
    CATouchController* controller = dispatcher->getTouchController(touch->getID());
    // The id alone is not enough. A newer touch may reuse the same id, so the stored touch must be
    // this very object.
    return controller != nullptr && controller->getTouch() == touch ? controller : nullptr;
}

} // namespace

void CATouchDispatcher::touchesBegan(CCSet* touches, CAEvent* event)
{
    // Only new touches are refused while dispatch is suspended. A touch refused here has no
    // controller, so its later moves and ends are dropped by controllerOf.
    if (!isDispatchEnabled())
    {
        return;
    }
    forEachTouch(this, touches, [this, event](CATouch* touch) {
        // A slot that still has a controller lost its end; the new touch
        // replaces it.
        auto old = m_mTouchControllers.find(touch->getID());
        if (old != m_mTouchControllers.end())
        {
            CATouchController* stale = old->second;
            m_mTouchControllers.erase(old);
            stale->release();
        }
        // The map keeps the reference this new creates; the destructor, a replacing touchesBegan
        // or touchesEnded releases it.
        CATouchController* controller = new CATouchController();
        controller->setTouch(touch);
        controller->setEvent(event);
        m_mTouchControllers[touch->getID()] = controller;
        // The extra reference keeps the controller alive through touchBegan even if a nested event
        // removes it from the map.
        controller->retain();
        controller->touchBegan();
        controller->release();
    });
}

void CATouchDispatcher::touchesMoved(CCSet* touches, CAEvent*)
{
    forEachTouch(this, touches, [this](CATouch* touch) {
        CATouchController* controller = controllerOf(this, touch);
        if (controller == nullptr)
        {
            return;
        }
        controller->retain();
        controller->touchMoved();
        controller->release();
    });
}

void CATouchDispatcher::touchesEnded(CCSet* touches, CAEvent*)
{
    forEachTouch(this, touches, [this](CATouch* touch) {
        CATouchController* controller = controllerOf(this, touch);
        if (controller == nullptr)
        {
            return;
        }
        // The touch still counts as live while its responders hear its end.
        controller->retain();
        // touchEnded may start a new touch with the same id. The entry is erased only if it still
        // holds this controller, so the newer one survives.
        controller->touchEnded();
        auto still = m_mTouchControllers.find(touch->getID());
        if (still != m_mTouchControllers.end() && still->second == controller)
        {
            m_mTouchControllers.erase(still);
            controller->release();
        }
        // Drops the walk's own reference. If the map entry was released just above, this may free
        // the controller.
        controller->release();
    });
}

void CATouchDispatcher::touchesCancelled(CCSet* touches, CAEvent* event)
{
    // The responders hear a platform cancellation as the touch's end.
    touchesEnded(touches, event);
}

CAResponder* CATouchDispatcher::pickPointerResponder(const std::set<CAResponder*>& responders, CATouch* touch)
{
    // Only responders whose view contains the current or the previous point take part. The
    // previous point lets a pointer that has just left a view still reach it.
    CAResponder* chosen = nullptr;
    for (CAResponder* responder : responders)
    {
        CAView* view = CATouchController::viewOfResponder(responder);
        if (view == nullptr)
        {
            continue;
        }
        const DRect bounds = view->getBounds();
        if (!bounds.containsPoint(view->convertToViewSpace(touch->getPoint())) &&
            !bounds.containsPoint(view->convertToViewSpace(touch->getPreviousPoint())))
        {
            continue;
        }
        // A larger draw order means the view was drawn later, so it lies on top. On equal orders
        // the strict comparison keeps the one met first in the set's pointer order.
        if (chosen == nullptr || responder->getDrawOrder() > chosen->getDrawOrder())
        {
            chosen = responder;
        }
    }
    return chosen;
}

void CATouchDispatcher::mouseMoved(CATouch* touch, CAEvent* event)
{
    if (touch == nullptr)
    {
        return;
    }
    CAResponder* chosen = pickPointerResponder(m_setMouseMoved, touch);
    if (chosen == nullptr)
    {
        return;
    }
    CAView* view = CATouchController::viewOfResponder(chosen);
    // If the current point is inside, the responder gets mouseMoved. If only the previous point
    // was inside, it gets mouseMovedOutside once, as the pointer leaves. For example, a 100-wide
    // view with the previous x at 95 and the current x at 105 hears mouseMovedOutside.
    if (view->getBounds().containsPoint(view->convertToViewSpace(touch->getPoint())))
    {
        chosen->mouseMoved(touch, event);
    }
    else if (view->getBounds().containsPoint(view->convertToViewSpace(touch->getPreviousPoint())))
    {
        chosen->mouseMovedOutside(touch, event);
    }
}

void CATouchDispatcher::mouseScrollWheel(CATouch* touch, float offx, float offy, CAEvent* event)
{
    if (touch == nullptr)
    {
        return;
    }
    CAResponder* chosen = pickPointerResponder(m_setMouseScrollWheel, touch);
    if (chosen == nullptr)
    {
        return;
    }
    CAView* view = CATouchController::viewOfResponder(chosen);
    // A wheel event needs the pointer inside now. A responder chosen only through its previous
    // point gets nothing.
    if (view->getBounds().containsPoint(view->convertToViewSpace(touch->getPoint())))
    {
        chosen->mouseScrollWheel(touch, offx, offy, event);
    }
}

CAResponder* CATouchDispatcher::getFirstResponder()
{
    return m_pFirstResponder;
}

void CATouchDispatcher::setFirstResponder(CAResponder* responder)
{
    // The same responder is ignored, so its count does not change.
    if (responder == m_pFirstResponder)
    {
        return;
    }
    CC_SAFE_RETAIN(responder);
    CC_SAFE_RELEASE(m_pFirstResponder);
    m_pFirstResponder = responder;
}

void CATouchDispatcher::addMouseMovedResponder(CAResponder* responder)
{
    if (responder)
    {
        // The set holds raw pointers without retaining them, and a second add of the same
        // responder changes nothing. A responder has to remove itself before it is freed.
        m_setMouseMoved.insert(responder);
    }
}

void CATouchDispatcher::removeMouseMovedResponder(CAResponder* responder)
{
    m_setMouseMoved.erase(responder);
}

void CATouchDispatcher::addMouseScrollWheelResponder(CAResponder* responder)
{
    if (responder)
    {
        m_setMouseScrollWheel.insert(responder);
    }
}

void CATouchDispatcher::removeMouseScrollWheelResponder(CAResponder* responder)
{
    m_setMouseScrollWheel.erase(responder);
}

} // namespace CAKit

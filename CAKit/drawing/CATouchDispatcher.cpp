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
    return m_iDispatchDisabledCount <= 0;
}

CATouchController* CATouchDispatcher::getTouchController(int touchId) const
{
    auto it = m_mTouchControllers.find(touchId);
    return it == m_mTouchControllers.end() ? nullptr : it->second;
}

namespace {

// The touches of a set, retained for the walk (responders may change
// anything while they are called).
std::vector<CATouch*> touchesOf(CCSet* touches)
{
    std::vector<CATouch*> result;
    if (touches == nullptr)
    {
        return result;
    }
    for (CAObject* obj : *touches)
    {
        if (CATouch* touch = dynamic_cast<CATouch*>(obj))
        {
            touch->retain();
            result.push_back(touch);
        }
    }
    return result;
}

void releaseAll(std::vector<CATouch*>& touches)
{
    for (CATouch* touch : touches)
    {
        touch->release();
    }
    touches.clear();
}

} // namespace

void CATouchDispatcher::touchesBegan(CCSet* touches, CAEvent* event)
{
    if (!isDispatchEnabled())
    {
        return;
    }
    retain();
    std::vector<CATouch*> list = touchesOf(touches);
    for (CATouch* touch : list)
    {
        // A slot that still has a controller lost its end; the new touch
        // replaces it.
        auto old = m_mTouchControllers.find(touch->getID());
        if (old != m_mTouchControllers.end())
        {
            CATouchController* stale = old->second;
            m_mTouchControllers.erase(old);
            stale->release();
        }
        CATouchController* controller = new CATouchController();
        controller->setTouch(touch);
        controller->setEvent(event);
        m_mTouchControllers[touch->getID()] = controller;
        controller->retain();
        controller->touchBegan();
        controller->release();
    }
    releaseAll(list);
    release();
}

void CATouchDispatcher::touchesMoved(CCSet* touches, CAEvent*)
{
    retain();
    std::vector<CATouch*> list = touchesOf(touches);
    for (CATouch* touch : list)
    {
        CATouchController* controller = getTouchController(touch->getID());
        if (controller == nullptr || controller->getTouch() != touch)
        {
            continue;
        }
        controller->retain();
        controller->touchMoved();
        controller->release();
    }
    releaseAll(list);
    release();
}

void CATouchDispatcher::touchesEnded(CCSet* touches, CAEvent*)
{
    retain();
    std::vector<CATouch*> list = touchesOf(touches);
    for (CATouch* touch : list)
    {
        auto it = m_mTouchControllers.find(touch->getID());
        if (it == m_mTouchControllers.end() || it->second->getTouch() != touch)
        {
            continue;
        }
        // The touch still counts as live while its responders hear its end.
        CATouchController* controller = it->second;
        controller->retain();
        controller->touchEnded();
        auto still = m_mTouchControllers.find(touch->getID());
        if (still != m_mTouchControllers.end() && still->second == controller)
        {
            m_mTouchControllers.erase(still);
            controller->release();
        }
        controller->release();
    }
    releaseAll(list);
    release();
}

void CATouchDispatcher::touchesCancelled(CCSet* touches, CAEvent* event)
{
    // The responders hear a platform cancellation as the touch's end.
    touchesEnded(touches, event);
}

CAResponder* CATouchDispatcher::pickPointerResponder(const std::set<CAResponder*>& responders, CATouch* touch)
{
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

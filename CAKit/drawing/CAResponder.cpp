/*
 * Gives responders their default flags and answers, and ties first-responder status and the
 * mouse-moved and scroll-wheel registrations to the application's touch dispatcher. The dispatcher
 * is looked up again on every call, through a helper that returns null when no application exists.
 * With no dispatcher, each call skips the dispatcher step; the setters still change their flags,
 * but nothing is registered. The destructor takes the responder out of both pointer sets and
 * empties its touch list.
 */
#include "CAKit/drawing/CAResponder.h"

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CATouchDispatcher.h"

namespace CAKit {

namespace {

// The application's touch dispatcher, when there is an application; asking
// never makes one.
CATouchDispatcher* touchDispatcher()
{
    CAApplication* app = CAApplication::peekApplication();
    return app ? app->getTouchDispatcher() : nullptr;
}

} // namespace

CAResponder::CAResponder()
    : m_bHaveNextResponder(true)
    , m_bTouchEnabled(true)
    , m_bScrollEnabled(true)
    , m_bHorizontalScrollEnabled(true)
    , m_bVerticalScrollEnabled(true)
    , m_bTouchSliding(false)
    , m_bHandOverAtBoundary(true)
    , m_bTouchInterruptible(true)
    , m_bMouseMovedEnabled(false)
    , m_bMouseScrollWheelEnabled(false)
    , m_nDrawOrder(0)
{
}

CAResponder::~CAResponder()
{
    // Leave both pointer sets, whatever the flags say: a dispatcher must not
    // keep a pointer to a freed responder.
    m_bMouseMovedEnabled = false;
    if (CATouchDispatcher* dispatcher = touchDispatcher())
    {
        dispatcher->removeMouseMovedResponder(this);
    }
    // This clears the flag and removes the responder from the scroll-wheel set when a dispatcher
    // exists. Called from the destructor, it runs this class's version even if a subclass
    // overrides it.
    setMouseScrollWheelEnabled(false);
    m_vTouches.clear();
}

// Succeeds only when this responder is the dispatcher's current first responder, which then leaves
// the dispatcher with none. With no application it returns false.
bool CAResponder::resignFirstResponder()
{
    CATouchDispatcher* dispatcher = touchDispatcher();
    if (dispatcher == nullptr || !isEqual(dispatcher->getFirstResponder()))
    {
        return false;
    }
    dispatcher->setFirstResponder(nullptr);
    return true;
}

// Returns false with no application or when this responder is already first responder. A true
// result therefore means the dispatcher's first responder has just changed to this one.
bool CAResponder::becomeFirstResponder()
{
    CATouchDispatcher* dispatcher = touchDispatcher();
    if (dispatcher == nullptr || isEqual(dispatcher->getFirstResponder()))
    {
        return false;
    }
    dispatcher->setFirstResponder(this);
    return true;
}

bool CAResponder::isFirstResponder()
{
    CATouchDispatcher* dispatcher = touchDispatcher();
    return dispatcher != nullptr && isEqual(dispatcher->getFirstResponder());
}

// Base responders name no next responder; the hasNextResponder flag is kept apart from this
// answer.
CAResponder* CAResponder::nextResponder()
{
    return nullptr;
}

// The flag is stored even with no application. The dispatcher's set is updated only if a
// dispatcher exists at the time of the call.
void CAResponder::setMouseMovedEnabled(bool var)
{
    m_bMouseMovedEnabled = var;
    if (CATouchDispatcher* dispatcher = touchDispatcher())
    {
        if (var)
        {
            dispatcher->addMouseMovedResponder(this);
        }
        else
        {
            dispatcher->removeMouseMovedResponder(this);
        }
    }
}

void CAResponder::setMouseScrollWheelEnabled(bool var)
{
    m_bMouseScrollWheelEnabled = var;
    if (CATouchDispatcher* dispatcher = touchDispatcher())
    {
        if (var)
        {
            dispatcher->addMouseScrollWheelResponder(this);
        }
        else
        {
            dispatcher->removeMouseScrollWheelResponder(this);
        }
    }
}

// A null touch is ignored here and in removeTouch.
void CAResponder::addTouch(CATouch* touch)
{
    if (touch != nullptr)
    {
        m_vTouches.pushBack(touch);
    }
}

void CAResponder::removeTouch(CATouch* touch)
{
    if (touch != nullptr)
    {
        m_vTouches.eraseObject(touch);
    }
}

// By default the touch is refused, and the handlers below ignore their events.
bool CAResponder::touchBegan(CATouch*, CAEvent*)
{
    return false;
}

void CAResponder::touchMoved(CATouch*, CAEvent*) {}
void CAResponder::touchEnded(CATouch*, CAEvent*) {}
void CAResponder::touchCancelled(CATouch*, CAEvent*) {}
void CAResponder::mouseMoved(CATouch*, CAEvent*) {}
void CAResponder::mouseMovedOutside(CATouch*, CAEvent*) {}
void CAResponder::mouseScrollWheel(CATouch*, float, float, CAEvent*) {}

} // namespace CAKit

/*
 * Keeps one (target, selector) entry per control event in two parallel arrays indexed by the
 * event's value, and calls that entry when a subclass raises the event through sendEvent. Every
 * entry point checks the event against the table's range first, so an out-of-range value is
 * ignored or gives null. The state and the lock flag are plain stored fields.
 */
#include "CAKit/widgets/CAControl.h"

namespace CAKit {

namespace {

// Valid indices are 0 to 8 (kCAControlEventCount is 9); negative values and values of 9 or more
// are rejected.
bool isEventIndex(int event)
{
    return event >= 0 && event < kCAControlEventCount;
}

} // namespace

CAControl::CAControl()
    : m_eControlState(CAControlStateNormal)
    , m_bControlStateLocked(false)
{
    // Every entry starts empty, so sendEvent does nothing for an event until addTarget fills it.
    for (int i = 0; i < kCAControlEventCount; ++i)
    {
        m_pTarget[i] = nullptr;
        m_selTouch[i] = nullptr;
    }
    setHasNextResponder(false);
}

CAControl::~CAControl()
{
}

bool CAControl::init()
{
    return CAView::init();
}

const CAControlState& CAControl::getControlState()
{
    return m_eControlState;
}

void CAControl::setControlState(const CAControlState& state)
{
    m_eControlState = state;
}

bool CAControl::isStateLocked()
{
    return m_bControlStateLocked;
}

void CAControl::setStateLocked(bool locked)
{
    m_bControlStateLocked = locked;
}

void CAControl::addTarget(CAObject* target, SEL_CAControl selector, CAControlEvents event)
{
    if (!isEventIndex(event))
    {
        return;
    }
    m_pTarget[event] = target;
    m_selTouch[event] = selector;
}

void CAControl::removeTarget(CAObject* target, SEL_CAControl selector, CAControlEvents event)
{
    (void)target;
    (void)selector;
    if (!isEventIndex(event))
    {
        return;
    }
    m_pTarget[event] = nullptr;
    m_selTouch[event] = nullptr;
}

void CAControl::removeAllTargets()
{
    // Every event, the long press and the cancel included: a screen that
    // clears its targets before it goes must not be called by either.
    for (int i = 0; i < kCAControlEventCount; ++i)
    {
        m_pTarget[i] = nullptr;
        m_selTouch[i] = nullptr;
    }
}

CAObject* CAControl::getTarget(CAControlEvents event) const
{
    return isEventIndex(event) ? m_pTarget[event] : nullptr;
}

SEL_CAControl CAControl::getSelector(CAControlEvents event) const
{
    return isEventIndex(event) ? m_selTouch[event] : nullptr;
}

void CAControl::sendEvent(CAControlEvents event, const DPoint& point)
{
    if (!isEventIndex(event))
    {
        return;
    }
    const int index = static_cast<int>(event);
    CAObject* target = m_pTarget[index];
    SEL_CAControl selector = m_selTouch[index];
    // Both halves must be set; an entry that was never filled or was cleared by removeTarget is
    // skipped.
    if (target == nullptr || selector == nullptr)
    {
        return;
    }
    retain();
    (target->*selector)(this, point);
    release();
}

} // namespace CAKit

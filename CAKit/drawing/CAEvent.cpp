/*
 * Holds only the event type given at construction or set later.
 */
#include "CAKit/drawing/CAEvent.h"

namespace CAKit {

CAEvent::CAEvent(int eventType)
    : m_nEventType(eventType)
{
}

CAEvent::~CAEvent()
{
}

} // namespace CAKit

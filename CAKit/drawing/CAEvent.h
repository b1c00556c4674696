#ifndef CAKIT_DRAWING_CAEVENT_H
#define CAKIT_DRAWING_CAEVENT_H

#include "CAKit/basics/CAObject.h"

namespace CAKit {

// What kind of platform event a CAEvent stands for.
enum CAEventType {
    kCAEventNone = 0,
    // A touch event of the GL view (every phase).
    kCAEventTouch = 5,
};

// The platform event that a set of touches came with. The GL view makes one
// per touch event; the framework passes it along to the responders and
// reads nothing from it.
class CAEvent : public CAObject
{
public:
    explicit CAEvent(int eventType = kCAEventNone);
    virtual ~CAEvent();

    int getEventType() const { return m_nEventType; }
    void setEventType(int eventType) { m_nEventType = eventType; }

private:
    int m_nEventType;
};

} // namespace CAKit

#endif // CAKIT_DRAWING_CAEVENT_H

#ifndef CAKIT_WIDGETS_CAKEEPALIVE_H
#define CAKIT_WIDGETS_CAKEEPALIVE_H

#include "CAKit/basics/CAObject.h"

namespace CAKit {

// Keeps an object (may be null) alive for a scope: through calls that reach
// outside code, a delegate or a screen's hook, which may drop the last
// reference to it.
class CAKeepAlive
{
public:
    explicit CAKeepAlive(CAObject* object) : m_pObject(object) { CC_SAFE_RETAIN(m_pObject); }
    ~CAKeepAlive() { CC_SAFE_RELEASE(m_pObject); }
    CAKeepAlive(const CAKeepAlive&) = delete;
    CAKeepAlive& operator=(const CAKeepAlive&) = delete;

private:
    CAObject* m_pObject;
};

} // namespace CAKit

#endif // CAKIT_WIDGETS_CAKEEPALIVE_H

#ifndef CAKIT_BASICS_CAKEEPALIVE_H
#define CAKIT_BASICS_CAKEEPALIVE_H

#include "CAKit/basics/CAObject.h"

namespace CAKit {

// Keeps an object (may be null) alive for a scope: through calls that reach
// outside code, a delegate or a screen's hook, which may drop the last
// reference to it.
//
// A scope that code of another library calls, and that returns into it (the
// page engine, from inside one of its signals), is held FromForeignCode:
// that code may still use what the object owns once the scope returns. While
// such a scope is open, no hold frees its object as it ends: the last
// reference goes to the autorelease pool instead, given back at the end of
// the frame loop's pass, once the foreign code has returned. Main thread
// only.
class CAKeepAlive
{
public:
    enum Caller
    {
        FromOwnCode,
        FromForeignCode
    };

    explicit CAKeepAlive(CAObject* object, Caller caller = FromOwnCode);
    ~CAKeepAlive();
    CAKeepAlive(const CAKeepAlive&) = delete;
    CAKeepAlive& operator=(const CAKeepAlive&) = delete;

private:
    CAObject* m_pObject;
    Caller m_eCaller;
};

} // namespace CAKit

#endif // CAKIT_BASICS_CAKEEPALIVE_H

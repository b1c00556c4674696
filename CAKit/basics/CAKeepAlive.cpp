#include "CAKit/basics/CAKeepAlive.h"

namespace CAKit {

namespace {

// Scopes held FromForeignCode now open. Main thread only.
unsigned int s_foreignScopes = 0;

} // namespace

CAKeepAlive::CAKeepAlive(CAObject* object, Caller caller)
    : m_pObject(object)
    , m_eCaller(caller)
{
    CC_SAFE_RETAIN(m_pObject);
    if (m_eCaller == FromForeignCode)
    {
        ++s_foreignScopes;
    }
}

CAKeepAlive::~CAKeepAlive()
{
    // This scope's own foreign caller is still on the stack as it returns.
    const bool underForeignCode = s_foreignScopes > 0;
    if (m_eCaller == FromForeignCode)
    {
        --s_foreignScopes;
    }
    if (m_pObject == nullptr)
    {
        return;
    }
    if (underForeignCode && m_pObject->retainCount() == 1)
    {
        m_pObject->autorelease();
    }
    else
    {
        m_pObject->release();
    }
}

} // namespace CAKit

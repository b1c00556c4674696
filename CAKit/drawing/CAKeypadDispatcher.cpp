#include "CAKit/drawing/CAKeypadDispatcher.h"

namespace CAKit {

CAKeypadDispatcher::CAKeypadDispatcher()
    : m_bLocked(false)
    , m_bToAdd(false)
    , m_bToRemove(false)
{
}

CAKeypadDispatcher::~CAKeypadDispatcher()
{
    m_vDelegates.clear();
    m_vHandlersToAdd.clear();
    m_vHandlersToRemove.clear();
}

void CAKeypadDispatcher::addDelegate(CAKeypadDelegate* delegate)
{
    if (delegate == nullptr)
    {
        return;
    }
    if (m_bLocked)
    {
        m_vHandlersToAdd.push_back(delegate);
        m_bToAdd = true;
        return;
    }
    addDelegateNow(delegate);
}

void CAKeypadDispatcher::removeDelegate(CAKeypadDelegate* delegate)
{
    if (delegate == nullptr)
    {
        return;
    }
    if (m_bLocked)
    {
        m_vHandlersToRemove.push_back(delegate);
        m_bToRemove = true;
        return;
    }
    removeDelegateNow(delegate);
}

void CAKeypadDispatcher::addDelegateNow(CAKeypadDelegate* delegate)
{
    m_vDelegates.pushBack(CAKeypadHandler::create(delegate));
}

void CAKeypadDispatcher::removeDelegateNow(CAKeypadDelegate* delegate)
{
    for (unsigned long i = 0; i < m_vDelegates.size(); ++i)
    {
        if (m_vDelegates.at(i)->getDelegate() == delegate)
        {
            m_vDelegates.erase(i);
            return;
        }
    }
}

int CAKeypadDispatcher::countHandlersOf(CAKeypadDelegate* delegate) const
{
    int n = 0;
    for (CAKeypadHandler* handler : m_vDelegates)
    {
        if (handler->getDelegate() == delegate)
        {
            ++n;
        }
    }
    return n;
}

} // namespace CAKit

/*
 * Keeps the keypad registrations as handlers and hands each back or menu key to their delegates in
 * registration order. When no key is being dispatched, addDelegate and removeDelegate act at once.
 * While dispatchKeypadMSG runs (m_iDispatching above zero), additions wait in m_vHandlersToAdd and
 * removals clear the handler's delegate. applyDeferredChanges settles both when the outermost
 * dispatch ends. A nested dispatch from inside a delegate only raises the depth count.
 */
#include "CAKit/drawing/CAKeypadDispatcher.h"

#include <algorithm>

#include "CAKit/drawing/CAKeypadDelegate.h"

namespace CAKit {

CAKeypadDispatcher::CAKeypadDispatcher()
    : m_iDispatching(0)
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
    // Deferred so that the dispatch under way neither sees nor calls the new delegate.
    if (m_iDispatching > 0)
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
    if (m_iDispatching > 0)
    {
        // The delegate may be on its way out (a destructor removes it): its
        // handler forgets it now, so the dispatch under way skips it.
        for (CAKeypadHandler* handler : m_vDelegates)
        {
            if (handler->getDelegate() == delegate)
            {
                handler->setDelegate(nullptr);
                m_vHandlersToRemove.push_back(delegate);
                m_bToRemove = true;
                return;
            }
        }
        // No handler yet: the addition still waiting is withdrawn.
        auto pending = std::find(m_vHandlersToAdd.rbegin(), m_vHandlersToAdd.rend(), delegate);
        if (pending != m_vHandlersToAdd.rend())
        {
            // The search runs from the back, so the latest pending addition is withdrawn first;
            // std::next(pending).base() turns the reverse iterator into the forward iterator of
            // the same element.
            m_vHandlersToAdd.erase(std::next(pending).base());
        }
        return;
    }
    removeDelegateNow(delegate);
}

bool CAKeypadDispatcher::dispatchKeypadMSG(CAKeypadMSGType type)
{
    if (type != kTypeBackClicked && type != kTypeMenuClicked)
    {
        return false;
    }
    // A delegate may let the application (and with it this dispatcher) go.
    retain();
    ++m_iDispatching;
    // Handlers added meanwhile wait in their own list, so the count stays;
    // removed ones stay in place with their delegate cleared.
    const unsigned long count = m_vDelegates.size();
    // The second bound stops the loop if the list shrinks, as when a delegate calls
    // removeDelegateNow directly. Example: with three handlers, if the second's delegate removes
    // the third's, the third handler's delegate is cleared and i = 2 skips it.
    for (unsigned long i = 0; i < count && i < m_vDelegates.size(); ++i)
    {
        CAKeypadHandler* handler = m_vDelegates.at(i);
        CAKeypadDelegate* delegate = handler->getDelegate();
        if (delegate == nullptr)
        {
            continue;
        }
        if (type == kTypeBackClicked)
        {
            delegate->keyBackClicked();
        }
        else
        {
            delegate->keyMenuClicked();
        }
    }
    // Only the outermost dispatch applies the changes; in a nested dispatch the depth goes from 2
    // to 1 and the lists keep waiting.
    if (--m_iDispatching == 0)
    {
        applyDeferredChanges();
    }
    // This may free the dispatcher if a delegate let go of it, so no member is read after this
    // call.
    release();
    return true;
}

void CAKeypadDispatcher::applyDeferredChanges()
{
    if (m_bToAdd)
    {
        m_bToAdd = false;
        std::vector<CAKeypadDelegate*> adds;
        // The list is swapped out first, so m_vHandlersToAdd ends empty and the loop works on a
        // list nothing else changes.
        adds.swap(m_vHandlersToAdd);
        for (CAKeypadDelegate* delegate : adds)
        {
            addDelegateNow(delegate);
        }
    }
    if (m_bToRemove)
    {
        m_bToRemove = false;
        m_vHandlersToRemove.clear();
        // Walks backwards, so erasing index i - 1 leaves the indices still to visit unchanged.
        for (unsigned long i = m_vDelegates.size(); i > 0; --i)
        {
            if (m_vDelegates.at(i - 1)->getDelegate() == nullptr)
            {
                m_vDelegates.erase(i - 1);
            }
        }
    }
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
    if (delegate == nullptr)
    {
        return 0;
    }
    int n = static_cast<int>(std::count(m_vHandlersToAdd.begin(), m_vHandlersToAdd.end(), delegate));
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

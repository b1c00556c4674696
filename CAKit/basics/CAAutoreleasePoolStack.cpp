#include "CAKit/basics/CAAutoreleasePoolStack.h"

#include "CAKit/basics/CAAutoreleasePool.h"

namespace CAKit {

namespace {

CAAutoreleasePoolStack* s_pPoolStack = nullptr;

} // namespace

CAAutoreleasePoolStack* CAAutoreleasePoolStack::getInstance()
{
    if (s_pPoolStack == nullptr)
    {
        s_pPoolStack = new CAAutoreleasePoolStack();
    }
    return s_pPoolStack;
}

CAAutoreleasePoolStack* CAAutoreleasePoolStack::peekInstance()
{
    return s_pPoolStack;
}

void CAAutoreleasePoolStack::destroyInstance()
{
    CAAutoreleasePoolStack* stack = s_pPoolStack;
    if (stack == nullptr)
    {
        return;
    }
    // The destructor drains while the singleton is still reachable, so objects
    // destroyed by the drain can erase their other entries.
    delete stack;
    s_pPoolStack = nullptr;
}

CAAutoreleasePoolStack::CAAutoreleasePoolStack()
    : m_pCurReleasePool(nullptr)
{
}

CAAutoreleasePoolStack::~CAAutoreleasePoolStack()
{
    drainAllPools();
    m_pCurReleasePool = nullptr;
    m_pReleasePoolStack.clear();
}

void CAAutoreleasePoolStack::push()
{
    CAAutoreleasePool* pool = new CAAutoreleasePool();
    m_pCurReleasePool = pool;
    m_pReleasePoolStack.pushBack(pool);
    pool->release();
}

void CAAutoreleasePoolStack::pop()
{
    if (m_pCurReleasePool == nullptr)
    {
        return;
    }
    CAAutoreleasePool* pool = m_pCurReleasePool;
    pool->clear();
    // Drop the pool that was drained, even if a release pushed another one.
    if (m_pReleasePoolStack.back() == pool)
    {
        m_pReleasePoolStack.popBack();
    }
    else
    {
        m_pReleasePoolStack.eraseObject(pool);
    }
    m_pCurReleasePool = m_pReleasePoolStack.back();
}

void CAAutoreleasePoolStack::addObject(CAObject* object)
{
    if (m_pCurReleasePool == nullptr)
    {
        push();
    }
    m_pCurReleasePool->addObject(object);
}

void CAAutoreleasePoolStack::removeObject(CAObject* object)
{
    unsigned int remaining = object->getAutoreleaseCount();
    if (remaining == 0 || m_pCurReleasePool == nullptr)
    {
        return;
    }
    remaining -= m_pCurReleasePool->removeObject(object, remaining);
    // The rare path: entries in older pools (nested pools, or a drain of all
    // pools that destroyed the object from an older pool).
    for (auto it = m_pReleasePoolStack.rbegin(); remaining > 0 && it != m_pReleasePoolStack.rend(); ++it)
    {
        if (*it != m_pCurReleasePool)
        {
            remaining -= (*it)->removeObject(object, remaining);
        }
    }
}

void CAAutoreleasePoolStack::drainAllPools()
{
    // Oldest first, by index and re-reading the size each time. Objects that
    // releases autorelease go to the current pool, the back, which is
    // cleared last, so they are drained too.
    for (unsigned long i = 0; i < m_pReleasePoolStack.size(); ++i)
    {
        m_pReleasePoolStack.at(i)->clear();
    }
}

} // namespace CAKit

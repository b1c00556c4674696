#include "CAKit/basics/CAAutoreleasePool.h"

#include <algorithm>

namespace CAKit {

CAAutoreleasePool::CAAutoreleasePool()
{
    m_managedObjects.reserve(150);
}

CAAutoreleasePool::~CAAutoreleasePool()
{
    m_managedObjects.clear();
}

void CAAutoreleasePool::addObject(CAObject* object)
{
    m_managedObjects.push_back(object);
    ++object->m_uAutoReleaseCount;
}

unsigned int CAAutoreleasePool::removeObject(CAObject* object, unsigned int maxCount)
{
    unsigned int removed = 0;
    while (removed < maxCount)
    {
        auto it = std::find(m_managedObjects.begin(), m_managedObjects.end(), object);
        if (it == m_managedObjects.end())
        {
            break;
        }
        m_managedObjects.erase(it);
        ++removed;
    }
    return removed;
}

void CAAutoreleasePool::removeObject(CAObject* object)
{
    removeObject(object, object->m_uAutoReleaseCount);
}

bool CAAutoreleasePool::contains(CAObject* object) const
{
    return std::find(m_managedObjects.begin(), m_managedObjects.end(), object) != m_managedObjects.end();
}

void CAAutoreleasePool::clear()
{
    // The entry leaves the array before its release: a destructor run by the
    // release may erase other entries of the same object (and objects released
    // on the way may autorelease new ones), so the back is read afresh each
    // time.
    while (!m_managedObjects.empty())
    {
        CAObject* object = m_managedObjects.back();
        m_managedObjects.pop_back();
        --object->m_uAutoReleaseCount;
        object->release();
    }
}

} // namespace CAKit

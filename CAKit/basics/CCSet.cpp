/*
 * Keeps a heap-allocated std::set of CAObject pointers and retains each member once, when it
 * enters the set, and releases it once when it leaves. Adding null or a present member does
 * nothing. Iteration follows pointer order.
 */
#include "CAKit/basics/CCSet.h"

#include "CAKit/basics/CAContainerHelpers.h"

namespace CAKit {

CCSet::CCSet()
    : m_pSet(new std::set<CAObject*>())
{
}

CCSet::CCSet(const CCSet& other)
    : CAObject()
    , m_pSet(new std::set<CAObject*>(*other.m_pSet))
{
    containers::retainAll(*m_pSet);
}

CCSet::~CCSet()
{
    removeAllObjects();
    delete m_pSet;
    m_pSet = nullptr;
}

CCSet* CCSet::create()
{
    CCSet* set = new CCSet();
    // The creation reference is handed to the autorelease pool, so a caller that keeps the set
    // must retain it.
    set->autorelease();
    return set;
}

void CCSet::addObject(CAObject* obj)
{
    if (obj == nullptr)
    {
        return;
    }
    // insert reports false for a present member, so repeated adds never add retains.
    if (m_pSet->insert(obj).second)
    {
        obj->retain();
    }
}

void CCSet::removeObject(CAObject* obj)
{
    if (m_pSet->erase(obj) > 0)
    {
        obj->release();
    }
}

void CCSet::removeAllObjects()
{
    // The set is emptied before the releases, so a member's destructor never
    // sees it half cleared.
    containers::clearReleasing(*m_pSet);
}

bool CCSet::containsObject(CAObject* obj) const
{
    return m_pSet->find(obj) != m_pSet->end();
}

CAObject* CCSet::anyObject() const
{
    return m_pSet->empty() ? nullptr : *m_pSet->begin();
}

int CCSet::count() const
{
    return static_cast<int>(m_pSet->size());
}

CCSetIterator CCSet::begin()
{
    return m_pSet->begin();
}

CCSetIterator CCSet::end()
{
    return m_pSet->end();
}

} // namespace CAKit

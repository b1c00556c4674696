#include "CAKit/basics/CCSet.h"

#include <vector>

namespace CAKit {

CCSet::CCSet()
    : m_pSet(new std::set<CAObject*>())
{
}

CCSet::CCSet(const CCSet& other)
    : CAObject()
    , m_pSet(new std::set<CAObject*>(*other.m_pSet))
{
    for (CAObject* obj : *m_pSet)
    {
        obj->retain();
    }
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
    set->autorelease();
    return set;
}

void CCSet::addObject(CAObject* obj)
{
    if (obj == nullptr)
    {
        return;
    }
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
    if (m_pSet->empty())
    {
        return;
    }
    // Empty the set before releasing, so a member's destructor never sees it
    // half cleared.
    std::vector<CAObject*> members(m_pSet->begin(), m_pSet->end());
    m_pSet->clear();
    for (CAObject* obj : members)
    {
        obj->release();
    }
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

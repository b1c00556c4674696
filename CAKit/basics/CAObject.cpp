#include "CAKit/basics/CAObject.h"

#include "CAKit/basics/CAAutoreleasePool.h"
#include "CAKit/basics/CAScheduler.h"

namespace CAKit {

namespace {

// The process-wide id counter. Objects may be made on worker threads (the HTTP
// client's responses), so the counter is atomic; ids are never reused.
std::atomic<unsigned int> s_uObjectCount(0);

unsigned int nextObjectId()
{
    return s_uObjectCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

} // namespace

CAObject* CACopying::copy()
{
    return nullptr;
}

CACopying::~CACopying()
{
}

CAObject::CAObject()
    : m_uObjectId(nextObjectId())
    , m_sObjectIdText(std::to_string(m_uObjectId))
    , m_uReference(1)
    , m_uAutoReleaseCount(0)
    , m_pUserData(nullptr)
    , m_pUserObject(nullptr)
    , m_nTag(-1)
    , m_sTextTag()
    , m_bHadTimers(false)
{
}

CAObject::~CAObject()
{
    // 1. No timer may fire on a destroyed target. Objects that never had a
    //    timer skip the lookup; without a scheduler there is nothing to remove.
    if (m_bHadTimers)
    {
        CAScheduler::unscheduleAllForTarget(this);
    }

    // 2. The user object.
    if (m_pUserObject != nullptr)
    {
        CAObject* userObject = m_pUserObject;
        m_pUserObject = nullptr;
        userObject->release();
    }

    // 3. Entries still listed in pools would release freed memory later.
    if (m_uAutoReleaseCount > 0)
    {
        if (CAAutoreleasePoolStack* stack = CAAutoreleasePoolStack::peekInstance())
        {
            stack->removeObject(this);
        }
        m_uAutoReleaseCount = 0;
    }
}

bool CAObject::isEqual(const CAObject* other)
{
    return this == other;
}

void CAObject::update(float)
{
}

void* CAObject::getUserData()
{
    return m_pUserData;
}

void CAObject::setUserData(void* userData)
{
    m_pUserData = userData;
}

CAObject* CAObject::getUserObject()
{
    return m_pUserObject;
}

void CAObject::setUserObject(CAObject* userObject)
{
    if (userObject == m_pUserObject)
    {
        return;
    }
    if (userObject != nullptr)
    {
        userObject->retain();
    }
    CAObject* old = m_pUserObject;
    m_pUserObject = userObject;
    if (old != nullptr)
    {
        old->release();
    }
}

int CAObject::getTag()
{
    return m_nTag;
}

void CAObject::setTag(int tag)
{
    m_nTag = tag;
}

const std::string& CAObject::getTextTag()
{
    return m_sTextTag;
}

void CAObject::setTextTag(const std::string& textTag)
{
    m_sTextTag = textTag;
}

CAObject* CAObject::autorelease()
{
    CAAutoreleasePoolStack::getInstance()->addObject(this);
    return this;
}

} // namespace CAKit

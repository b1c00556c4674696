#ifndef CAKIT_BASICS_CAOBJECT_H
#define CAKIT_BASICS_CAOBJECT_H

#include <atomic>
#include <string>

namespace CAKit {

class CAObject;

// A schedule selector: a member function of a CAObject subclass that takes the
// elapsed seconds. Write it as schedule_selector(MyClass::onTimer).
typedef void (CAObject::*SEL_SCHEDULE)(float);

#define schedule_selector(_SELECTOR) static_cast<CAKit::SEL_SCHEDULE>(&_SELECTOR)

// Null-tolerant reference helpers in the framework's usual spelling.
#ifndef CC_SAFE_RETAIN
#define CC_SAFE_RETAIN(p) do { if (p) { (p)->retain(); } } while (0)
#endif
#ifndef CC_SAFE_RELEASE
#define CC_SAFE_RELEASE(p) do { if (p) { (p)->release(); } } while (0)
#endif
#ifndef CC_SAFE_RELEASE_NULL
#define CC_SAFE_RELEASE_NULL(p) do { if (p) { (p)->release(); (p) = nullptr; } } while (0)
#endif
#ifndef CC_SAFE_DELETE
#define CC_SAFE_DELETE(p) do { delete (p); (p) = nullptr; } while (0)
#endif

class CACopying
{
public:
    // Returns null here and everywhere in the framework; nothing overrides it.
    virtual CAObject* copy();
    virtual ~CACopying();
};

// Root of every framework object: an intrusive reference count (starting at 1),
// a user-data slot, a retained user object, an integer tag and a text tag.
//
// Threads. Everything here belongs to the main thread, with two exceptions made
// safe on purpose: the process-wide id counter and the reference count are
// atomics, so a worker thread (HTTP client, image loader) may create objects and
// may retain/release objects it has been handed. A release that reaches 0 on a
// worker thread must not happen, and the design rules it out: a worker only
// holds objects the main thread also holds a reference to, and it hands its own
// final release back through CAScheduler::performInMainThread. autorelease(),
// the pools and the scheduler are main-thread only.
class CAObject : public CACopying
{
public:
    CAObject();
    virtual ~CAObject();

    CAObject(const CAObject&) = delete;
    CAObject& operator=(const CAObject&) = delete;

    // Virtual operations in slot order (after copy() and the destructor).
    virtual bool isEqual(const CAObject* other);
    virtual void update(float seconds);
    virtual void* getUserData();
    virtual void setUserData(void* userData);
    virtual CAObject* getUserObject();
    virtual void setUserObject(CAObject* userObject);
    virtual int getTag();
    virtual void setTag(int tag);
    virtual const std::string& getTextTag();
    virtual void setTextTag(const std::string& textTag);

    // Reference counting.
    CAObject* retain()
    {
        m_uReference.fetch_add(1, std::memory_order_relaxed);
        return this;
    }
    void release()
    {
        if (m_uReference.fetch_sub(1, std::memory_order_acq_rel) == 1)
        {
            delete this;
        }
    }
    // Hands one reference to the current autorelease pool (main thread only).
    CAObject* autorelease();
    unsigned int retainCount() const { return m_uReference.load(std::memory_order_relaxed); }

    // Number of entries this object has in pools not yet drained.
    unsigned int getAutoreleaseCount() const { return m_uAutoReleaseCount; }

    // Process-wide object id (1 for the first object, never reused) and its
    // decimal text; widgets name their view-animation blocks after the text.
    unsigned int getObjectId() const { return m_uObjectId; }
    const std::string& getObjectIdText() const { return m_sObjectIdText; }

private:
    friend class CAAutoreleasePool;
    friend class CAScheduler;

    const unsigned int m_uObjectId;
    const std::string m_sObjectIdText;

protected:
    std::atomic<unsigned int> m_uReference;
    unsigned int m_uAutoReleaseCount;
    void* m_pUserData;
    CAObject* m_pUserObject;
    int m_nTag;
    std::string m_sTextTag;

private:
    // Set by the scheduler whenever it gives this object a timer, so that the
    // destructors of the many objects that never had one skip the scheduler's
    // table lookup.
    bool m_bHadTimers;
};

} // namespace CAKit

#endif

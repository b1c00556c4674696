#ifndef CAKIT_BASICS_CAAUTORELEASEPOOLSTACK_H
#define CAKIT_BASICS_CAAUTORELEASEPOOLSTACK_H

#include "CAKit/basics/CADeque.h"

namespace CAKit {

class CAAutoreleasePool;
class CAObject;

// The process-wide stack of autorelease pools; the current pool is the back
// of the stack. The main loop pops the pool at the end of every frame, and
// the next autorelease pushes a fresh one, so in effect there is one pool per
// frame. Main thread only.
class CAAutoreleasePoolStack
{
public:
    // The singleton, created on first use with an empty stack.
    static CAAutoreleasePoolStack* getInstance();
    // Destroys the singleton (draining every pool); the next getInstance()
    // makes a fresh one.
    static void destroyInstance();

    // A new pool, made current.
    void push();
    // Clears the current pool and drops it; the new back becomes current.
    // Nothing when there is no pool.
    void pop();
    // Adds the object to the current pool, pushing one when there is none.
    void addObject(CAObject* object);
    // Erases every entry that still holds the object (called by its
    // destructor). Looks in the current pool first and, only when entries are
    // left over, in the older pools too, so an object listed in an older pool
    // is never released after it is freed.
    void removeObject(CAObject* object);
    // Clears every pool, oldest first; the pools stay on the stack.
    void drainAllPools();

    CAAutoreleasePool* getCurrentPool() const { return m_pCurReleasePool; }
    unsigned long getPoolCount() const { return m_pReleasePoolStack.size(); }

private:
    CAAutoreleasePoolStack();
    ~CAAutoreleasePoolStack();

    // Exists only while the singleton does; used by destructors, which must
    // not create it.
    static CAAutoreleasePoolStack* peekInstance();

    friend class CAObject;

    CADeque<CAAutoreleasePool*> m_pReleasePoolStack;
    CAAutoreleasePool* m_pCurReleasePool;
};

} // namespace CAKit

#endif

#ifndef CAKIT_BASICS_CAAUTORELEASEPOOL_H
#define CAKIT_BASICS_CAAUTORELEASEPOOL_H

#include <vector>

#include "CAKit/basics/CAObject.h"

namespace CAKit {

// One autorelease pool: the objects handed to autorelease, in the order they
// came (an object may be listed more than once). The pool does not retain
// them; each entry stands for one pending release. Main thread only.
class CAAutoreleasePool : public CAObject
{
public:
    CAAutoreleasePool();
    // Frees the entries without releasing anything; pools are cleared first.
    virtual ~CAAutoreleasePool();

    // Appends the object and increments its autorelease count.
    void addObject(CAObject* object);

    // Erases up to maxCount entries holding object, earliest first, and
    // returns how many it erased. The object's autorelease count is not
    // changed (the caller is its destructor).
    unsigned int removeObject(CAObject* object, unsigned int maxCount);
    // Erases as many entries of the object as its autorelease count says.
    void removeObject(CAObject* object);

    // Drain: releases the entries from the newest back to the oldest.
    void clear();

    unsigned long size() const { return m_managedObjects.size(); }
    bool contains(CAObject* object) const;

private:
    std::vector<CAObject*> m_managedObjects;
};

} // namespace CAKit

#include "CAKit/basics/CAAutoreleasePoolStack.h"

#endif

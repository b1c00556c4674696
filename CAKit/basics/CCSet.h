#ifndef CAKIT_BASICS_CCSET_H
#define CAKIT_BASICS_CCSET_H

#include <set>

#include "CAKit/basics/CAObject.h"

namespace CAKit {

typedef std::set<CAObject*>::iterator CCSetIterator;

// An ordered set of CAObject pointers that retains its members. Iteration
// follows the members' addresses, not the order in which they were added.
class CCSet : public CAObject
{
public:
    CCSet();
    // Copies the members and retains each one.
    CCSet(const CCSet& other);
    virtual ~CCSet();

    CCSet& operator=(const CCSet&) = delete;

    static CCSet* create();

    // Nothing when obj is already a member (or null); else retains and inserts.
    void addObject(CAObject* obj);
    // Nothing when obj is not a member; else removes and releases it.
    void removeObject(CAObject* obj);
    // Releases every member in address order, then empties.
    void removeAllObjects();
    bool containsObject(CAObject* obj) const;
    // The first member in address order, or null when empty.
    CAObject* anyObject() const;
    int count() const;

    CCSetIterator begin();
    CCSetIterator end();

private:
    std::set<CAObject*>* m_pSet;
};

} // namespace CAKit

#endif

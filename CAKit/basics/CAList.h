#ifndef CAKIT_BASICS_CALIST_H
#define CAKIT_BASICS_CALIST_H

#include <algorithm>
#include <list>
#include <utility>

#include "CAKit/basics/CAContainerHelpers.h"
#include "CAKit/basics/CAObject.h"

namespace CAKit {

// A doubly linked list of T (a pointer to a CAObject subclass) that retains
// what it stores and releases what it drops. Null elements are neither
// retained nor released.
template <class T>
class CAList : public CAObject
{
public:
    typedef typename std::list<T>::iterator iterator;
    typedef typename std::list<T>::const_iterator const_iterator;

    CAList() {}

    CAList(const CAList<T>& other) : CAObject(), _data(other._data) { addRefForAllObjects(); }

    CAList(CAList<T>&& other) noexcept : CAObject(), _data(std::move(other._data)) { other._data.clear(); }

    virtual ~CAList() { clear(); }

    CAList<T>& operator=(const CAList<T>& other)
    {
        if (this != &other) containers::assignRetained(_data, other._data);
        return *this;
    }

    iterator begin() { return _data.begin(); }
    const_iterator begin() const { return _data.begin(); }
    iterator end() { return _data.end(); }
    const_iterator end() const { return _data.end(); }

    unsigned long size() const { return _data.size(); }
    bool empty() const { return _data.empty(); }

    // First / last element, or null when empty.
    T front() const { return _data.empty() ? nullptr : _data.front(); }
    T back() const { return _data.empty() ? nullptr : _data.back(); }

    bool contains(T obj) const { return std::find(_data.begin(), _data.end(), obj) != _data.end(); }

    void pushBack(T obj) { containers::insertRetaining(_data, _data.end(), obj); }

    void pushFront(T obj) { containers::insertRetaining(_data, _data.begin(), obj); }

    // Nothing when empty.
    void popFront() { containers::popFrontReleasing(_data); }

    // Nothing when empty.
    void popBack() { containers::popBackReleasing(_data); }

    iterator erase(iterator position) { return containers::eraseReleasing(_data, position); }

    // The first equal element, or every one with removeAll; one release each.
    void eraseObject(T obj, bool removeAll = false) { containers::eraseObjectReleasing(_data, obj, removeAll); }

    // Releases every element from front to back, then empties.
    void clear() { containers::clearReleasing(_data); }

    void addRefForAllObjects() { containers::retainAll(_data); }

protected:
    std::list<T> _data;
};

} // namespace CAKit

#endif

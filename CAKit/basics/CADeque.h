#ifndef CAKIT_BASICS_CADEQUE_H
#define CAKIT_BASICS_CADEQUE_H

#include <algorithm>
#include <deque>
#include <utility>

#include "CAKit/basics/CAContainerHelpers.h"
#include "CAKit/basics/CAObject.h"

namespace CAKit {

template <class T> class CAVector;

// A double-ended queue of T (a pointer to a CAObject subclass) that retains what
// it stores and releases what it drops. Null elements may be stored; they are
// neither retained nor released. No operation checks an index.
// Iterators may read and reorder, never store a different element.
template <class T>
class CADeque : public CAObject
{
public:
    typedef typename std::deque<T>::iterator iterator;
    typedef typename std::deque<T>::const_iterator const_iterator;
    typedef typename std::deque<T>::reverse_iterator reverse_iterator;
    typedef typename std::deque<T>::const_reverse_iterator const_reverse_iterator;

    static const unsigned long npos = static_cast<unsigned long>(-1);

    CADeque() {}

    CADeque(const CADeque<T>& other) : CAObject(), _data(other._data) { addRefForAllObjects(); }

    CADeque(CADeque<T>&& other) noexcept : CAObject(), _data(std::move(other._data)) { other._data.clear(); }

    CADeque(const CAVector<T>& other) : CAObject(), _data(other.begin(), other.end()) { addRefForAllObjects(); }

    virtual ~CADeque() { clear(); }

    CADeque<T>& operator=(const CADeque<T>& other)
    {
        if (this != &other) containers::assignRetained(_data, other._data);
        return *this;
    }

    CADeque<T>& operator=(CADeque<T>&& other) noexcept
    {
        if (this != &other) containers::moveRetained(_data, other._data);
        return *this;
    }

    iterator begin() { return _data.begin(); }
    const_iterator begin() const { return _data.begin(); }
    iterator end() { return _data.end(); }
    const_iterator end() const { return _data.end(); }
    reverse_iterator rbegin() { return _data.rbegin(); }
    const_reverse_iterator rbegin() const { return _data.rbegin(); }
    reverse_iterator rend() { return _data.rend(); }
    const_reverse_iterator rend() const { return _data.rend(); }

    unsigned long size() const { return _data.size(); }
    bool empty() const { return _data.empty(); }

    T at(unsigned long index) const { return _data[index]; }
    T operator[](unsigned long index) const { return _data[index]; }
    // First / last element, or null when empty.
    T front() const { return _data.empty() ? nullptr : _data.front(); }
    T back() const { return _data.empty() ? nullptr : _data.back(); }

    bool contains(T obj) const { return std::find(_data.begin(), _data.end(), obj) != _data.end(); }

    // Position of the first equal element; npos (all bits set) when absent.
    unsigned long getIndex(T obj) const
    {
        auto it = std::find(_data.begin(), _data.end(), obj);
        return it == _data.end() ? npos : static_cast<unsigned long>(it - _data.begin());
    }

    void pushBack(T obj) { containers::insertRetaining(_data, _data.end(), obj); }

    void pushFront(T obj) { containers::insertRetaining(_data, _data.begin(), obj); }

    // Inserts before position index (index <= size).
    void insert(unsigned long index, T obj) { containers::insertRetaining(_data, _data.begin() + index, obj); }

    // Retains the new element before releasing the old one.
    void replace(unsigned long index, T obj) { containers::replaceRetaining(_data.begin() + index, obj); }

    // Nothing when empty.
    void popBack() { containers::popBackReleasing(_data); }

    // Nothing when empty.
    void popFront() { containers::popFrontReleasing(_data); }

    iterator erase(iterator position) { return containers::eraseReleasing(_data, position); }

    iterator erase(unsigned long index) { return erase(_data.begin() + index); }

    void eraseObject(T obj, bool removeAll = false) { containers::eraseObjectReleasing(_data, obj, removeAll); }

    // Releases every element from front to back, then empties.
    void clear() { containers::clearReleasing(_data); }

    void addRefForAllObjects() { containers::retainAll(_data); }

protected:
    std::deque<T> _data;
};

template <class T> const unsigned long CADeque<T>::npos;

} // namespace CAKit

#endif

#ifndef CAKIT_BASICS_CAVECTOR_H
#define CAKIT_BASICS_CAVECTOR_H

#include <algorithm>
#include <utility>
#include <vector>

#include "CAKit/basics/CAContainerHelpers.h"
#include "CAKit/basics/CAObject.h"

namespace CAKit {

template <class T> class CADeque;

// A vector of T (a pointer to a CAObject subclass) that retains what it stores
// and releases what it drops. Null elements may be stored; they are neither
// retained nor released. No operation checks an index.
//
// The iterators are plain iterators of the underlying vector: they may be used
// to read and to reorder (sort, reverse) but never to store a different
// element, which would bypass the reference counting.
template <class T>
class CAVector : public CAObject
{
public:
    typedef typename std::vector<T>::iterator iterator;
    typedef typename std::vector<T>::const_iterator const_iterator;
    typedef typename std::vector<T>::reverse_iterator reverse_iterator;
    typedef typename std::vector<T>::const_reverse_iterator const_reverse_iterator;

    static const unsigned long npos = static_cast<unsigned long>(-1);

    CAVector() {}

    explicit CAVector(unsigned long capacity) { _data.reserve(capacity); }

    CAVector(const CAVector<T>& other) : CAObject(), _data(other._data) { addRefForAllObjects(); }

    CAVector(CAVector<T>&& other) noexcept : CAObject(), _data(std::move(other._data)) { other._data.clear(); }

    CAVector(const CADeque<T>& other) : CAObject(), _data(other.begin(), other.end()) { addRefForAllObjects(); }

    CAVector(const std::vector<T>& other) : CAObject(), _data(other) { addRefForAllObjects(); }

    virtual ~CAVector() { clear(); }

    CAVector<T>& operator=(const CAVector<T>& other)
    {
        // An element held by both survives.
        if (this != &other) containers::assignRetained(_data, other._data);
        return *this;
    }

    CAVector<T>& operator=(CAVector<T>&& other) noexcept
    {
        if (this != &other) containers::moveRetained(_data, other._data);
        return *this;
    }

    // Access; no retain.
    iterator begin() { return _data.begin(); }
    const_iterator begin() const { return _data.begin(); }
    iterator end() { return _data.end(); }
    const_iterator end() const { return _data.end(); }
    const_iterator cbegin() const { return _data.cbegin(); }
    const_iterator cend() const { return _data.cend(); }
    reverse_iterator rbegin() { return _data.rbegin(); }
    const_reverse_iterator rbegin() const { return _data.rbegin(); }
    reverse_iterator rend() { return _data.rend(); }
    const_reverse_iterator rend() const { return _data.rend(); }

    unsigned long size() const { return _data.size(); }
    unsigned long capacity() const { return _data.capacity(); }
    bool empty() const { return _data.empty(); }
    void reserve(unsigned long n) { _data.reserve(n); }
    void shrinkToFit() { _data.shrink_to_fit(); }

    T at(unsigned long index) const { return _data[index]; }
    T operator[](unsigned long index) const { return _data[index]; }
    // First / last element, or null when empty.
    T front() const { return _data.empty() ? nullptr : _data.front(); }
    T back() const { return _data.empty() ? nullptr : _data.back(); }

    // Position of the first equal element, or npos (all bits set).
    unsigned long getIndex(T obj) const
    {
        auto it = std::find(_data.begin(), _data.end(), obj);
        return it == _data.end() ? npos : static_cast<unsigned long>(it - _data.begin());
    }
    const_iterator find(T obj) const { return std::find(_data.begin(), _data.end(), obj); }
    iterator find(T obj) { return std::find(_data.begin(), _data.end(), obj); }
    bool contains(T obj) const { return std::find(_data.begin(), _data.end(), obj) != _data.end(); }

    const std::vector<T>& data() const { return _data; }

    // Adding.
    void pushBack(T obj) { containers::insertRetaining(_data, _data.end(), obj); }

    void pushBack(const CAVector<T>& other)
    {
        // Copy first: other may be this vector.
        std::vector<T> items(other._data);
        for (T obj : items)
        {
            _data.push_back(obj);
            if (obj) obj->retain();
        }
    }

    // Inserts before position index (index <= size).
    void insert(unsigned long index, T obj) { containers::insertRetaining(_data, _data.begin() + index, obj); }

    // Stores obj at index. The new element is retained before the old one is
    // released, so replacing an element with itself cannot destroy it.
    void replace(unsigned long index, T obj) { containers::replaceRetaining(_data.begin() + index, obj); }

    // Removing. A removed element may be destroyed by its release; callers
    // that still need it retain it first.
    void popBack() { containers::popBackReleasing(_data); }

    iterator erase(iterator position) { return containers::eraseReleasing(_data, position); }

    iterator erase(iterator first, iterator last)
    {
        std::vector<T> removed(first, last);
        iterator next = _data.erase(first, last);
        for (T obj : removed) if (obj) obj->release();
        return next;
    }

    iterator erase(unsigned long index) { return erase(_data.begin() + index); }

    // removeAll false: the first equal element, released once (nothing when
    // absent). removeAll true: every equal element, one release per removal.
    void eraseObject(T obj, bool removeAll = false) { containers::eraseObjectReleasing(_data, obj, removeAll); }

    // Releases every element in index order, then empties. The elements are
    // moved out first, so destructors that reach back into this vector see it
    // empty.
    void clear() { containers::clearReleasing(_data); }

    // Reordering; counts are unchanged.
    void swap(T a, T b)
    {
        unsigned long ia = getIndex(a), ib = getIndex(b);
        if (ia != npos && ib != npos) std::swap(_data[ia], _data[ib]);
    }
    void swap(unsigned long ia, unsigned long ib) { std::swap(_data[ia], _data[ib]); }
    void reverse() { std::reverse(_data.begin(), _data.end()); }

    bool equals(const CAVector<T>& other) const { return _data == other._data; }

    // Retains every element (after a bulk copy).
    void addRefForAllObjects() { containers::retainAll(_data); }

protected:
    std::vector<T> _data;
};

template <class T> const unsigned long CAVector<T>::npos;

} // namespace CAKit

#endif

#ifndef CAKIT_BASICS_CALIST_H
#define CAKIT_BASICS_CALIST_H

#include <algorithm>
#include <list>
#include <utility>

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
        if (this != &other)
        {
            std::list<T> incoming(other._data);
            for (T obj : incoming) if (obj) obj->retain();
            std::swap(_data, incoming);
            for (T obj : incoming) if (obj) obj->release();
        }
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

    void pushBack(T obj)
    {
        _data.push_back(obj);
        if (obj) obj->retain();
    }

    void pushFront(T obj)
    {
        _data.push_front(obj);
        if (obj) obj->retain();
    }

    // Nothing when empty.
    void popFront()
    {
        if (_data.empty()) return;
        T first = _data.front();
        _data.pop_front();
        if (first) first->release();
    }

    // Nothing when empty.
    void popBack()
    {
        if (_data.empty()) return;
        T last = _data.back();
        _data.pop_back();
        if (last) last->release();
    }

    iterator erase(iterator position)
    {
        T obj = *position;
        iterator next = _data.erase(position);
        if (obj) obj->release();
        return next;
    }

    // The first equal element, or every one with removeAll; one release each.
    void eraseObject(T obj, bool removeAll = false)
    {
        unsigned long removed = 0;
        auto it = _data.begin();
        while (it != _data.end())
        {
            if (*it == obj)
            {
                it = _data.erase(it);
                ++removed;
                if (!removeAll) break;
            }
            else ++it;
        }
        if (obj) for (unsigned long i = 0; i < removed; ++i) obj->release();
    }

    // Releases every element from front to back, then empties.
    void clear()
    {
        if (_data.empty()) return;
        std::list<T> old;
        std::swap(old, _data);
        for (T obj : old) if (obj) obj->release();
    }

    void addRefForAllObjects()
    {
        for (T obj : _data) if (obj) obj->retain();
    }

protected:
    std::list<T> _data;
};

} // namespace CAKit

#endif

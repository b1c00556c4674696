#ifndef CAKIT_BASICS_CADEQUE_H
#define CAKIT_BASICS_CADEQUE_H

#include <algorithm>
#include <deque>
#include <utility>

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
        if (this != &other)
        {
            std::deque<T> incoming(other._data);
            for (T obj : incoming) if (obj) obj->retain();
            std::swap(_data, incoming);
            for (T obj : incoming) if (obj) obj->release();
        }
        return *this;
    }

    CADeque<T>& operator=(CADeque<T>&& other) noexcept
    {
        if (this != &other)
        {
            std::deque<T> old;
            std::swap(old, _data);
            std::swap(_data, other._data);
            for (T obj : old) if (obj) obj->release();
        }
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

    // Inserts before position index (index <= size).
    void insert(unsigned long index, T obj)
    {
        _data.insert(_data.begin() + index, obj);
        if (obj) obj->retain();
    }

    // Retains the new element before releasing the old one.
    void replace(unsigned long index, T obj)
    {
        if (obj) obj->retain();
        T old = _data[index];
        _data[index] = obj;
        if (old) old->release();
    }

    // The deque must not be empty.
    void popBack()
    {
        T last = _data.back();
        _data.pop_back();
        if (last) last->release();
    }

    // Nothing when empty.
    void popFront()
    {
        if (_data.empty()) return;
        T first = _data.front();
        _data.pop_front();
        if (first) first->release();
    }

    iterator erase(iterator position)
    {
        T obj = *position;
        iterator next = _data.erase(position);
        if (obj) obj->release();
        return next;
    }

    iterator erase(unsigned long index) { return erase(_data.begin() + index); }

    void eraseObject(T obj, bool removeAll = false)
    {
        if (removeAll)
        {
            unsigned long removed = 0;
            auto it = _data.begin();
            while (it != _data.end())
            {
                if (*it == obj) { it = _data.erase(it); ++removed; }
                else ++it;
            }
            if (obj) for (unsigned long i = 0; i < removed; ++i) obj->release();
        }
        else
        {
            auto it = std::find(_data.begin(), _data.end(), obj);
            if (it != _data.end())
            {
                _data.erase(it);
                if (obj) obj->release();
            }
        }
    }

    // Releases every element from front to back, then empties.
    void clear()
    {
        if (_data.empty()) return;
        std::deque<T> old;
        std::swap(old, _data);
        for (T obj : old) if (obj) obj->release();
    }

    void addRefForAllObjects()
    {
        for (T obj : _data) if (obj) obj->retain();
    }

protected:
    std::deque<T> _data;
};

template <class T> const unsigned long CADeque<T>::npos;

} // namespace CAKit

#endif

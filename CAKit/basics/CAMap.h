#ifndef CAKIT_BASICS_CAMAP_H
#define CAKIT_BASICS_CAMAP_H

#include <map>
#include <utility>
#include <vector>

#include "CAKit/basics/CAContainerHelpers.h"
#include "CAKit/basics/CAObject.h"

namespace CAKit {

// An ordered map from K (std::string or an object pointer) to V (a pointer to
// a CAObject subclass) that retains every non-null value it stores and releases
// what it drops. Iteration is read-only, so values change only through insert
// and erase.
template <class K, class V>
class CAMap : public CAObject
{
public:
    typedef std::map<K, V> map_type;
    typedef typename map_type::const_iterator const_iterator;
    typedef const_iterator iterator;

    CAMap() {}

    CAMap(const CAMap<K, V>& other) : CAObject(), _data(other._data) { addRefForAllObjects(); }

    CAMap(CAMap<K, V>&& other) noexcept : CAObject(), _data(std::move(other._data)) { other._data.clear(); }

    virtual ~CAMap() { clear(); }

    CAMap<K, V>& operator=(const CAMap<K, V>& other)
    {
        if (this != &other) containers::assignRetained(_data, other._data);
        return *this;
    }

    CAMap<K, V>& operator=(CAMap<K, V>&& other) noexcept
    {
        if (this != &other) containers::moveRetained(_data, other._data);
        return *this;
    }

    const_iterator begin() const { return _data.begin(); }
    const_iterator end() const { return _data.end(); }
    const_iterator cbegin() const { return _data.cbegin(); }
    const_iterator cend() const { return _data.cend(); }

    unsigned long size() const { return _data.size(); }
    bool empty() const { return _data.empty(); }

    const_iterator find(const K& key) const { return _data.find(key); }
    bool contains(const K& key) const { return _data.find(key) != _data.end(); }

    // The value stored under key, or null when the key is absent.
    V getValue(const K& key) const
    {
        auto it = _data.find(key);
        return it == _data.end() ? nullptr : it->second;
    }
    V at(const K& key) const { return getValue(key); }

    std::vector<K> getAllKeys() const
    {
        std::vector<K> keys;
        keys.reserve(_data.size());
        for (auto& kv : _data) keys.push_back(kv.first);
        return keys;
    }

    // When the key is present: false, and nothing changes (the new value is
    // not retained). Otherwise retains the value, stores the pair, true.
    bool insert(const K& key, V value)
    {
        auto res = _data.emplace(key, value);
        if (!res.second) return false;
        if (value) value->retain();
        return true;
    }

    // False when the key is absent; else removes the pair and releases the
    // value, true.
    bool erase(const K& key)
    {
        auto it = _data.find(key);
        if (it == _data.end()) return false;
        V value = it->second;
        _data.erase(it);
        if (value) value->release();
        return true;
    }

    const_iterator erase(const_iterator position)
    {
        V value = position->second;
        auto next = _data.erase(position);
        if (value) value->release();
        return next;
    }

    // Releases every value in key order, then empties.
    void clear() { containers::clearReleasing(_data); }

    void addRefForAllObjects() { containers::retainAll(_data); }

protected:
    map_type _data;
};

} // namespace CAKit

#endif

#ifndef CAKIT_BASICS_CACONTAINERHELPERS_H
#define CAKIT_BASICS_CACONTAINERHELPERS_H

// The reference-counting steps shared by the retaining containers (CAVector,
// CADeque, CAList, CAMap, CCSet), written once over their standard storage.
// Null elements are stored like any other but never retained or released.
// Map entries count by their value.

#include <algorithm>
#include <utility>

namespace CAKit {
namespace containers {

template <class T>
inline T* heldObject(T* element)
{
    return element;
}

template <class K, class V>
inline V heldObject(const std::pair<const K, V>& entry)
{
    return entry.second;
}

template <class Storage>
void retainAll(const Storage& items)
{
    for (const auto& item : items)
    {
        if (auto obj = heldObject(item)) obj->retain();
    }
}

template <class Storage>
void releaseAll(const Storage& items)
{
    for (const auto& item : items)
    {
        if (auto obj = heldObject(item)) obj->release();
    }
}

// Replaces target by a copy of source. The incoming elements are retained
// before the old ones are released, so an element held by both survives.
template <class Storage>
void assignRetained(Storage& target, const Storage& source)
{
    Storage incoming(source);
    retainAll(incoming);
    std::swap(target, incoming);
    releaseAll(incoming);
}

// Takes source's elements over (their references move with them) and
// releases what target held.
template <class Storage>
void moveRetained(Storage& target, Storage& source)
{
    Storage old;
    std::swap(old, target);
    std::swap(target, source);
    releaseAll(old);
}

// Releases every element in storage order, then empties. The elements are
// moved out first, so destructors that reach back into the container see it
// empty.
template <class Storage>
void clearReleasing(Storage& items)
{
    if (items.empty()) return;
    Storage old;
    std::swap(old, items);
    releaseAll(old);
}

// Stores obj before position and retains it; returns its position.
template <class Storage, class T>
typename Storage::iterator insertRetaining(Storage& items, typename Storage::iterator position, T obj)
{
    auto stored = items.insert(position, obj);
    if (obj) obj->retain();
    return stored;
}

// Stores obj at position. The new element is retained before the old one is
// released, so replacing an element with itself cannot destroy it.
template <class Iterator, class T>
void replaceRetaining(Iterator position, T obj)
{
    if (obj) obj->retain();
    auto old = *position;
    *position = obj;
    if (old) old->release();
}

// Removes the last or the first element and releases it; nothing when empty.
template <class Storage>
void popBackReleasing(Storage& items)
{
    if (items.empty()) return;
    auto last = items.back();
    items.pop_back();
    if (last) last->release();
}

template <class Storage>
void popFrontReleasing(Storage& items)
{
    if (items.empty()) return;
    auto first = items.front();
    items.pop_front();
    if (first) first->release();
}

// Removes the element at position and releases it; returns the position
// after it.
template <class Storage>
typename Storage::iterator eraseReleasing(Storage& items, typename Storage::iterator position)
{
    auto obj = *position;
    auto next = items.erase(position);
    if (obj) obj->release();
    return next;
}

// Removes the first element equal to obj, or every one with removeAll, and
// releases obj once per removal.
template <class Storage, class T>
void eraseObjectReleasing(Storage& items, T obj, bool removeAll)
{
    unsigned long removed = 0;
    auto it = std::find(items.begin(), items.end(), obj);
    while (it != items.end())
    {
        it = items.erase(it);
        ++removed;
        if (!removeAll) break;
        it = std::find(it, items.end(), obj);
    }
    if (obj)
    {
        for (unsigned long i = 0; i < removed; ++i) obj->release();
    }
}

} // namespace containers
} // namespace CAKit

#endif

#include <pbxproj/PBX/ObjectMap.h>

#include <algorithm>
#include <cstdint>
#include <functional>

namespace pbxproj {
namespace PBX {

namespace {

/* How many objects `slots` slots take, keeping the table at most three
 * quarters full. */
size_t Capacity(size_t slots)
{
    return slots - slots / 4;
}

/* A slot for a hash, spread over a table of any size. */
size_t Spread(uint64_t hash, size_t slots)
{
    return static_cast<size_t>((static_cast<unsigned __int128>(hash) * slots) >> 64);
}

}

/* The slot that holds `identifier`, or the free slot where it would go. */
size_t ObjectMap::slotOf(std::string_view identifier) const
{
    size_t slots = _slots.size();
    size_t slot = Spread(std::hash<std::string_view>()(identifier), slots);
    while (_slots[slot] != nullptr && _slots[slot]->identifier() != identifier) {
        slot = slot + 1 < slots ? slot + 1 : 0;
    }
    return slot;
}

ObjectMap::const_iterator ObjectMap::find(std::string_view identifier) const
{
    if (_slots.empty()) {
        return end();
    }
    size_t slot = slotOf(identifier);
    return _slots[slot] != nullptr ? const_iterator(&_slots, slot) : end();
}

Object::shared_ptr const &ObjectMap::at(std::string_view identifier) const
{
    static Object::shared_ptr const none;
    if (_slots.empty()) {
        return none;
    }
    Object::shared_ptr const &object = _slots[slotOf(identifier)];
    return object != nullptr ? object : none;
}

void ObjectMap::reserve(size_t count)
{
    if (count <= Capacity(_slots.size())) {
        return;
    }
    /* Sized to the count, not to a power of two: a project reserves its
     * whole objects table at once. */
    size_t slots = std::max<size_t>(8, count + count / 3 + 1);
    std::vector<Object::shared_ptr> previous = std::move(_slots);
    _slots.clear();
    _slots.resize(slots);
    for (Object::shared_ptr &object : previous) {
        if (object != nullptr) {
            _slots[slotOf(object->identifier())] = std::move(object);
        }
    }
}

void ObjectMap::set(Object::shared_ptr object)
{
    if (object == nullptr) {
        return;
    }
    if (_count + 1 > Capacity(_slots.size())) {
        reserve(std::max<size_t>(_count + 1, _count * 2));
    }
    Object::shared_ptr &slot = _slots[slotOf(object->identifier())];
    if (slot == nullptr) {
        _count++;
    }
    slot = std::move(object);
}

}
}

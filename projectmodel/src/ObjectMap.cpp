#include <pbxproj/PBX/ObjectMap.h>

#include <functional>

namespace pbxproj {
namespace PBX {

namespace {

/* Room for `count` objects with the table at most three quarters full. */
size_t SlotsFor(size_t count)
{
    size_t slots = 8;
    while (slots - slots / 4 < count) {
        slots *= 2;
    }
    return slots;
}

}

/* The slot that holds `identifier`, or the free slot where it would go. */
size_t ObjectMap::slotOf(std::string_view identifier) const
{
    size_t mask = _slots.size() - 1;
    size_t slot = std::hash<std::string_view>()(identifier) & mask;
    while (_slots[slot] != nullptr && _slots[slot]->identifier() != identifier) {
        slot = (slot + 1) & mask;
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
    size_t slots = SlotsFor(count);
    if (slots <= _slots.size()) {
        return;
    }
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
    reserve(_count + 1);
    Object::shared_ptr &slot = _slots[slotOf(object->identifier())];
    if (slot == nullptr) {
        _count++;
    }
    slot = std::move(object);
}

}
}

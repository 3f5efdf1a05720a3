#ifndef pbxproj_PBX_ObjectMap_h
#define pbxproj_PBX_ObjectMap_h

#include <pbxproj/PBX/Object.h>

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

namespace pbxproj {
namespace PBX {

/// The objects of a loaded project by identifier: a hash map whose slots
/// hold only the shared pointers (each object carries its own identifier),
/// so a project of tens of thousands of objects keeps one compact table
/// instead of a node per object.
class ObjectMap {
public:
    /// An element as the standard maps give it: the identifier and the object.
    typedef std::pair<std::string_view, Object::shared_ptr const &> value_type;

    class const_iterator {
    private:
        std::vector<Object::shared_ptr> const *_slots;
        size_t _position;

        struct Arrow {
            value_type value;
            value_type const *operator->() const { return &value; }
        };

    public:
        const_iterator(std::vector<Object::shared_ptr> const *slots, size_t position) : _slots(slots), _position(position) { skipEmpty(); }

        value_type operator*() const
        {
            Object::shared_ptr const &object = (*_slots)[_position];
            return value_type(object->identifier(), object);
        }
        Arrow operator->() const { return Arrow{ **this }; }
        const_iterator &operator++()
        {
            _position++;
            skipEmpty();
            return *this;
        }
        bool operator==(const_iterator const &other) const { return _position == other._position; }
        bool operator!=(const_iterator const &other) const { return _position != other._position; }

    private:
        void skipEmpty()
        {
            while (_position < _slots->size() && (*_slots)[_position] == nullptr) {
                _position++;
            }
        }
    };

private:
    /* Open addressing with linear probing; an empty pointer is a free slot.
     * Nothing is ever removed, so no slot needs a tombstone. */
    std::vector<Object::shared_ptr> _slots;
    size_t _count;

public:
    ObjectMap() : _count(0) {}

public:
    size_t size() const { return _count; }
    bool empty() const { return _count == 0; }
    const_iterator begin() const { return const_iterator(&_slots, 0); }
    const_iterator end() const { return const_iterator(&_slots, _slots.size()); }

    const_iterator find(std::string_view identifier) const;
    size_t count(std::string_view identifier) const { return find(identifier) != end() ? 1 : 0; }

    /// The object of `identifier`, or an empty pointer when there is none.
    Object::shared_ptr const &at(std::string_view identifier) const;

public:
    /// Makes room for `count` objects without growing again.
    void reserve(size_t count);

    /// Adds `object` under its identifier, replacing an earlier object of
    /// the same identifier.
    void set(Object::shared_ptr object);

private:
    size_t slotOf(std::string_view identifier) const;
};

}
}

#endif

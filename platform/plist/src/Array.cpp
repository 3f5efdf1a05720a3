/*
 * Implements an ordered list that owns its elements. Values given to append, insert and set are
 * moved into the vector, while copy and Coerce build separate arrays that belong to the caller. A
 * stored element may be null, so copy and equals test for it before following a pointer. No method
 * reports an index past the end: insert clamps it, set and remove do nothing.
 */
#include <plist/Array.h>
#include <plist/Scalars.h>

namespace plist {

Array::Array() = default;

Array::~Array() = default;

std::unique_ptr<Array> Array::New()
{
    return std::unique_ptr<Array>(new Array());
}

std::unique_ptr<Array> Array::Coerce(Object const *object)
{
    if (object == nullptr) {
        return nullptr;
    }
    if (object->type() == ObjectType::Array) {
        // The type check above makes the downcast valid; release and rewrap are needed because
        // copy returns a pointer to Object.
        return std::unique_ptr<Array>(static_cast<Array *>(object->copy().release()));
    }
    if (object->type() == ObjectType::String) {
        std::unique_ptr<Array> array = New();
        array->append(object->copy());
        return array;
    }
    return nullptr;
}

void Array::append(std::unique_ptr<Object> value)
{
    _values.push_back(std::move(value));
}

void Array::insert(size_t index, std::unique_ptr<Object> value)
{
    // With two elements, index 5 becomes 2, so the value is appended; an iterator beyond end()
    // would be undefined.
    if (index > _values.size()) {
        index = _values.size();
    }
    _values.insert(_values.begin() + static_cast<std::ptrdiff_t>(index), std::move(value));
}

void Array::set(size_t index, std::unique_ptr<Object> value)
{
    // When the index is out of range, the value is destroyed on return.
    if (index < _values.size()) {
        _values[index] = std::move(value);
    }
}

void Array::remove(size_t index)
{
    if (index < _values.size()) {
        _values.erase(_values.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

std::unique_ptr<Object> Array::copy() const
{
    std::unique_ptr<Array> result = New();
    result->_values.reserve(_values.size());
    for (auto const &value : _values) {
        result->_values.push_back(value != nullptr ? value->copy() : nullptr);
    }
    return result;
}

bool Array::equals(Object const *other) const
{
    Array const *array = CastTo<Array>(other);
    if (array == nullptr || array->_values.size() != _values.size()) {
        return false;
    }
    for (size_t i = 0; i < _values.size(); ++i) {
        Object const *mine = _values[i].get();
        Object const *theirs = array->_values[i].get();
        // Two nulls match and a single null does not; past this test both pointers can be
        // followed.
        if (mine == nullptr || theirs == nullptr) {
            if (mine != theirs) {
                return false;
            }
        } else if (!mine->equals(theirs)) {
            return false;
        }
    }
    return true;
}

}

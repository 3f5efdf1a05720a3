#ifndef plist_Array_h
#define plist_Array_h

#include <plist/Object.h>

#include <vector>

namespace plist {

/// Ordered owned elements.
class Array : public Object {
private:
    std::vector<std::unique_ptr<Object>> _values;

public:
    Array();
    ~Array() override;
    static ObjectType Type() { return ObjectType::Array; }
    ObjectType type() const override { return ObjectType::Array; }
    static std::unique_ptr<Array> New();
    /// A copy of an array; a string gives a one-element array of it;
    /// anything else gives nothing.
    static std::unique_ptr<Array> Coerce(Object const *object);

public:
    size_t count() const { return _values.size(); }
    bool empty() const { return _values.empty(); }
    /// The element at `index`, or null when out of range.
    Object const *value(size_t index) const { return index < _values.size() ? _values[index].get() : nullptr; }
    Object *value(size_t index) { return index < _values.size() ? _values[index].get() : nullptr; }
    /// The element at `index` as a `T`, or null.
    template<typename T>
    T const *value(size_t index) const { return CastTo<T>(value(index)); }

    std::vector<std::unique_ptr<Object>>::const_iterator begin() const { return _values.begin(); }
    std::vector<std::unique_ptr<Object>>::const_iterator end() const { return _values.end(); }

public:
    void append(std::unique_ptr<Object> value);
    void insert(size_t index, std::unique_ptr<Object> value);
    void set(size_t index, std::unique_ptr<Object> value);
    void remove(size_t index);
    void clear() { _values.clear(); }
    void reserve(size_t count) { _values.reserve(count); }

public:
    std::unique_ptr<Object> copy() const override;
    bool equals(Object const *other) const override;
};

}

#endif

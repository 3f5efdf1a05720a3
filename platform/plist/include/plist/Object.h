#ifndef plist_Object_h
#define plist_Object_h

#include <memory>
#include <string>

namespace plist {

/// The type code of a value. The numbering is fixed: readers report it in
/// messages and compare against it.
enum class ObjectType : int {
    None = 0,
    Integer = 1,
    Real = 2,
    String = 3,
    Boolean = 4,
    Date = 5,
    Array = 6,
    Dictionary = 7,
    Data = 8,
    Null = 9,
    UID = 10,
};

namespace ObjectTypes {
/// A short lower-case name of a type code ("integer", "real", "string",
/// "boolean", "date", "array", "dictionary", "data", "null", "uid"; "none"
/// for anything else).
std::string Name(ObjectType type);
}

/// The base of every property-list value. Values are owned through unique
/// pointers; containers own their elements.
class Object {
public:
    virtual ~Object();

public:
    virtual ObjectType type() const = 0;
    /// An owned deep copy.
    virtual std::unique_ptr<Object> copy() const = 0;
    /// Deep equality: same type and equal contents (dictionaries compare
    /// keys and values in order).
    virtual bool equals(Object const *other) const = 0;
};

/// `object` as a `T` when its type code is `T`'s, else null.
template<typename T>
inline T const *CastTo(Object const *object)
{
    return (object != nullptr && object->type() == T::Type()) ? static_cast<T const *>(object) : nullptr;
}

template<typename T>
inline T *CastTo(Object *object)
{
    return (object != nullptr && object->type() == T::Type()) ? static_cast<T *>(object) : nullptr;
}

}

#endif

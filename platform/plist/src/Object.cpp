/*
 * Gives each object type a fixed lowercase name, which other code can put into messages, and
 * defines the Object destructor out of line. None, like a value outside the enumeration, yields
 * "none".
 */
#include <plist/Object.h>

namespace plist {

std::string ObjectTypes::Name(ObjectType type)
{
    switch (type) {
        case ObjectType::Integer: return "integer";
        case ObjectType::Real: return "real";
        case ObjectType::String: return "string";
        case ObjectType::Boolean: return "boolean";
        case ObjectType::Date: return "date";
        case ObjectType::Array: return "array";
        case ObjectType::Dictionary: return "dictionary";
        case ObjectType::Data: return "data";
        case ObjectType::Null: return "null";
        case ObjectType::UID: return "uid";
        case ObjectType::None: break;
    }
    return "none";
}

Object::~Object() = default;

}

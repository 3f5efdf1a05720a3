/*
 * Turns a property-list object into a setting value. Strings are parsed for references, scalars
 * become literal text, and an array becomes one list of words separated by spaces. A null object
 * gives the empty value, and so does an object of another type, after a warning.
 */
#include <pbxsetting/Type.h>
#include <pbxsetting/Value.h>

#include <plist/Array.h>
#include <plist/Object.h>
#include <plist/Scalars.h>

#include <cstdio>

namespace pbxsetting {

Value Value::FromObject(plist::Object const *object)
{
    if (object == nullptr) {
        return Value::Empty();
    }

    if (auto string = plist::CastTo<plist::String>(object)) {
        return Value::Parse(std::string(string->value()));
    } else if (auto boolean = plist::CastTo<plist::Boolean>(object)) {
        return Value::String(Type::FormatBoolean(boolean->value()));
    } else if (auto integer = plist::CastTo<plist::Integer>(object)) {
        return Value::String(Type::FormatInteger(integer->value()));
    } else if (auto real = plist::CastTo<plist::Real>(object)) {
        return Value::String(Type::FormatReal(real->value()));
    } else if (auto array = plist::CastTo<plist::Array>(object)) {
        std::vector<std::string> words;
        for (auto const &element : *array) {
            if (auto string = plist::CastTo<plist::String>(element.get())) {
                std::vector<std::string> split = Type::ParseList(std::string(string->value()));
                words.insert(words.end(), split.begin(), split.end());
            }
        }
        return Value::Parse(Type::FormatList(words));
    }

    fprintf(stderr, "Warning: Unknown value type for object.\n");
    return Value::Empty();
}

}

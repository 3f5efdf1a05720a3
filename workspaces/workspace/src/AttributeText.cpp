/*
 * Tries the stored value as a string, an integer and a boolean in turn and returns the text of the
 * first match, so the integer 2024 gives "2024" and false gives "NO".
 */
#include "AttributeText.h"

#include <plist/Dictionary.h>
#include <plist/Scalars.h>

namespace xcworkspace {
namespace detail {

ext::optional<std::string> AttributeText(plist::Dictionary const *dict, std::string const &key)
{
    plist::Object const *value = dict->value(key);
    if (auto string = plist::CastTo<plist::String>(value)) {
        return std::string(string->value());
    }
    if (auto integer = plist::CastTo<plist::Integer>(value)) {
        return std::to_string(integer->value());
    }
    if (auto boolean = plist::CastTo<plist::Boolean>(value)) {
        return std::string(boolean->value() ? "YES" : "NO");
    }
    return ext::nullopt;
}

}
}

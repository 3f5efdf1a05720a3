#ifndef xcscheme_Attributes_h
#define xcscheme_Attributes_h

#include <plist/Array.h>
#include <plist/Dictionary.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace xcscheme {
namespace detail {

/*
 * Readers for the values of scheme elements. The XML reader types attribute
 * values: YES/NO arrive as booleans and digit-only values as integers, the
 * rest as strings. Flags are read from booleans only; text and numeric
 * attributes accept whichever type their text was turned into, so "12" is
 * read alike whether it arrives as an integer or as a string. Absent keys
 * and values of other types leave the field as it was.
 */

/// A flag, from a boolean.
void ReadFlag(plist::Dictionary const *dict, std::string const &key, bool *field);

/// A text, from a string, or from an integer or boolean as the text it was
/// read from (booleans as "YES"/"NO").
void ReadText(plist::Dictionary const *dict, std::string const &key, std::string *field);

/// A signed 32-bit decimal, from a string (white space, optional sign and
/// digits; reading stops at the first other character) or an integer. A
/// value without digits or beyond 32 bits is skipped.
void ReadDecimal(plist::Dictionary const *dict, std::string const &key, int32_t *field);

/// A version number: an integer's low 32 bits, or a string read as by
/// `ReadDecimal`.
void ReadVersionNumber(plist::Dictionary const *dict, std::string const &key, int32_t *field);

/// The decimal rule of `ReadDecimal` on a text; false when it gives no value.
bool ParseDecimal(std::string const &text, int32_t *value);

/// Reads the single child element `key` into a new `T`; the result of its
/// parse, or true when the child is absent or not a single element.
template<typename T>
bool ParseOne(plist::Dictionary const *dict, std::string const &key, std::shared_ptr<T> *field)
{
    auto child = dict->value<plist::Dictionary>(key);
    if (child == nullptr) {
        return true;
    }
    *field = std::make_shared<T>();
    return (*field)->parse(child);
}

/// Reads the element `key` held by the single child element `wrapper`
/// (whose own attributes are not read).
template<typename T>
bool ParseWrapped(plist::Dictionary const *dict, std::string const &wrapper, std::string const &key, std::shared_ptr<T> *field)
{
    auto outer = dict->value<plist::Dictionary>(wrapper);
    if (outer == nullptr) {
        return true;
    }
    return ParseOne(outer, key, field);
}

/// Appends every element `item` of `dict` (one element, or a list of them)
/// to `list` as a new `T`. False at the first one that fails to parse.
template<typename T>
bool ParseItems(plist::Dictionary const *dict, std::string const &item, std::vector<std::shared_ptr<T>> *list)
{
    auto parseItem = [&](plist::Dictionary const *itemDict) {
        auto object = std::make_shared<T>();
        if (!object->parse(itemDict)) {
            return false;
        }
        list->push_back(object);
        return true;
    };

    plist::Object const *value = dict->value(item);
    if (auto single = plist::CastTo<plist::Dictionary>(value)) {
        return parseItem(single);
    }
    if (auto array = plist::CastTo<plist::Array>(value)) {
        for (auto const &element : *array) {
            if (auto itemDict = plist::CastTo<plist::Dictionary>(element.get())) {
                if (!parseItem(itemDict)) {
                    return false;
                }
            }
        }
    }
    return true;
}

/// Reads the elements `item` held by the single child element `wrapper`.
template<typename T>
bool ParseList(plist::Dictionary const *dict, std::string const &wrapper, std::string const &item, std::vector<std::shared_ptr<T>> *list)
{
    auto outer = dict->value<plist::Dictionary>(wrapper);
    if (outer == nullptr) {
        return true;
    }
    return ParseItems(outer, item, list);
}

}
}

#endif

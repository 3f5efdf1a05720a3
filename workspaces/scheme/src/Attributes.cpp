/*
 * Moves typed plist values into the plain fields of the scheme elements. Each reader looks up its
 * key, tests the type of the value and writes the field only on a match, so whatever the caller
 * stored there beforehand acts as the default. Text that holds a number goes through ParseDecimal,
 * which ReadVersionNumber reaches by way of ReadDecimal.
 */
#include "Attributes.h"

#include <plist/Scalars.h>

#include <limits>

namespace xcscheme {
namespace detail {

void ReadFlag(plist::Dictionary const *dict, std::string const &key, bool *field)
{
    if (auto boolean = dict->value<plist::Boolean>(key)) {
        *field = boolean->value();
    }
}

void ReadText(plist::Dictionary const *dict, std::string const &key, std::string *field)
{
    plist::Object const *value = dict->value(key);
    if (auto string = plist::CastTo<plist::String>(value)) {
        *field = string->value();
    } else if (auto integer = plist::CastTo<plist::Integer>(value)) {
        *field = std::to_string(integer->value());
    } else if (auto boolean = plist::CastTo<plist::Boolean>(value)) {
        *field = boolean->value() ? "YES" : "NO";
    }
}

bool ParseDecimal(std::string const &text, int32_t *value)
{
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r'))) {
        at++;
    }

    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = (text[at] == '-');
        at++;
    }

    // The limit is 2147483648 after a minus sign and 2147483647 otherwise. It is negated in 64
    // bits because the positive form of the smallest int32_t does not fit in 32.
    int64_t const limit = negative ? -static_cast<int64_t>(std::numeric_limits<int32_t>::min()) : std::numeric_limits<int32_t>::max();
    int64_t magnitude = 0;
    size_t digits = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; at++, digits++) {
        magnitude = magnitude * 10 + (text[at] - '0');
        // Checking after each digit keeps the magnitude far inside 64 bits however long the text
        // is: "99999999999" is given up at its tenth digit.
        if (magnitude > limit) {
            return false;
        }
    }
    // "abc", "-" and an empty text end here with *value untouched.
    if (digits == 0) {
        return false;
    }

    *value = static_cast<int32_t>(negative ? -magnitude : magnitude);
    return true;
}

void ReadDecimal(plist::Dictionary const *dict, std::string const &key, int32_t *field)
{
    plist::Object const *value = dict->value(key);
    if (auto string = plist::CastTo<plist::String>(value)) {
        int32_t number;
        if (ParseDecimal(std::string(string->value()), &number)) {
            *field = number;
        }
    } else if (auto integer = plist::CastTo<plist::Integer>(value)) {
        if (integer->value() >= std::numeric_limits<int32_t>::min() && integer->value() <= std::numeric_limits<int32_t>::max()) {
            *field = static_cast<int32_t>(integer->value());
        }
    }
}

void ReadVersionNumber(plist::Dictionary const *dict, std::string const &key, int32_t *field)
{
    // Integers are cut to 32 bits here, not range-checked as in ReadDecimal: 2^32 + 2 gives 2.
    if (auto integer = dict->value<plist::Integer>(key)) {
        *field = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(integer->value())));
    } else {
        ReadDecimal(dict, key, field);
    }
}

}
}

/*
 * Turns a value tree into one line of text, so that a test can compare a whole tree with a string
 * literal. Dump switches on the object type and calls itself for the members of arrays and
 * dictionaries, joining their text in stored order.
 */
#ifndef plist_tests_Dump_h
#define plist_tests_Dump_h

#include "FormatTestSupport.h"

#include <plist/plist.h>

#include <cstdio>
#include <string>

namespace plisttest {

/// A one-line picture of a value tree for comparing in tests:
/// {key: value, ...}, [a, b], "text" (non-printable bytes as \xNN),
/// <hex>, i:5, r:1.5, YES/NO, date:N, null, uid:N.
inline std::string Dump(plist::Object const *object)
{
    using namespace plist;
    // A missing object gives "(none)", which keeps a failed read distinct from a Null object,
    // printed as "null".
    if (object == nullptr) {
        return "(none)";
    }
    switch (object->type()) {
        case ObjectType::String: {
            std::string out = "\"";
            // Unsigned, so that bytes from 0x80 up compare as large values and are escaped even
            // where char is signed. The two UTF-8 bytes C3 A9 come out as \xC3\xA9.
            for (unsigned char c : CastTo<String>(object)->value()) {
                if (c == '"' || c == '\\') {
                    out += '\\';
                    out += static_cast<char>(c);
                } else if (c < 0x20 || c >= 0x7F) {
                    char hex[8];
                    std::snprintf(hex, sizeof(hex), "\\x%02X", c);
                    out += hex;
                } else {
                    out += static_cast<char>(c);
                }
            }
            return out + "\"";
        }
        case ObjectType::Dictionary: {
            Dictionary const *dictionary = CastTo<Dictionary>(object);
            std::string out = "{";
            for (size_t i = 0; i < dictionary->count(); ++i) {
                // Keys are written without quotes or escapes. Two dictionaries with the same
                // entries in a different order give different text.
                out += (i > 0 ? ", " : "") + std::string(dictionary->key(i)) + ": " + Dump(dictionary->value(i));
            }
            return out + "}";
        }
        case ObjectType::Array: {
            std::string out = "[";
            bool first = true;
            for (auto const &element : *CastTo<Array>(object)) {
                out += (first ? "" : ", ") + Dump(element.get());
                first = false;
            }
            return out + "]";
        }
        case ObjectType::Data: {
            std::string out = "<";
            for (uint8_t byte : CastTo<Data>(object)->value()) {
                // Room for two digits and the terminator. The bytes 1 and 171 give <01ab>.
                char hex[4];
                std::snprintf(hex, sizeof(hex), "%02x", byte);
                out += hex;
            }
            return out + ">";
        }
        case ObjectType::Integer:
            return "i:" + std::to_string(CastTo<Integer>(object)->value());
        case ObjectType::Real:
            // Uses the library's own text for the number, since std::to_string would print six
            // decimals, such as 1.500000 for 1.5.
            return "r:" + std::string(String::Coerce(object)->value());
        case ObjectType::Boolean:
            return CastTo<Boolean>(object)->value() ? "YES" : "NO";
        case ObjectType::Date:
            return "date:" + std::to_string(CastTo<Date>(object)->value());
        case ObjectType::Null:
            return "null";
        case ObjectType::UID:
            return "uid:" + std::to_string(CastTo<UID>(object)->value());
        default:
            return "?";
    }
}

using plist::testing::Bytes;
using plist::testing::Text;

}

#endif

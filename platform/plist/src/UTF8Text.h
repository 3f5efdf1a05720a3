#ifndef plist_UTF8Text_h
#define plist_UTF8Text_h

#include <ext/optional.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace plist {
namespace Format {
namespace UTF8 {

/// Whether `size` bytes at `text` are well-formed UTF-8 (no overlong forms,
/// no surrogate code points, nothing past U+10FFFF).
bool Valid(char const *text, size_t size);

/// The code point at `*cursor`, advancing past it; nothing on malformed or
/// truncated input (the cursor is then left where it was).
ext::optional<uint32_t> Next(char const **cursor, char const *end);

/// Appends the UTF-8 form of a code point (at most U+10FFFF, no surrogate).
inline void Append(std::string *out, uint32_t value)
{
    if (value < 0x80) {
        out->push_back(char(value));
    } else if (value < 0x800) {
        out->push_back(char(0xC0 | (value >> 6)));
        out->push_back(char(0x80 | (value & 0x3F)));
    } else if (value < 0x10000) {
        out->push_back(char(0xE0 | (value >> 12)));
        out->push_back(char(0x80 | ((value >> 6) & 0x3F)));
        out->push_back(char(0x80 | (value & 0x3F)));
    } else {
        out->push_back(char(0xF0 | (value >> 18)));
        out->push_back(char(0x80 | ((value >> 12) & 0x3F)));
        out->push_back(char(0x80 | ((value >> 6) & 0x3F)));
        out->push_back(char(0x80 | (value & 0x3F)));
    }
}

}
}
}

#endif

#include "UTF8Text.h"

#include <cstring>

namespace plist {
namespace Format {

ext::optional<uint32_t> UTF8::Next(char const **cursor, char const *end)
{
    auto p = reinterpret_cast<uint8_t const *>(*cursor);
    auto e = reinterpret_cast<uint8_t const *>(end);
    if (p >= e) {
        return ext::nullopt;
    }
    uint32_t lead = p[0];
    if (lead < 0x80) {
        *cursor += 1;
        return lead;
    }

    size_t length;
    uint32_t value;
    uint32_t minimum;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        minimum = 0x10000;
    } else {
        return ext::nullopt;
    }
    if (size_t(e - p) < length) {
        return ext::nullopt;
    }
    for (size_t i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80) {
            return ext::nullopt;
        }
        value = (value << 6) | (p[i] & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return ext::nullopt;
    }
    *cursor += length;
    return value;
}

bool UTF8::Valid(char const *text, size_t size)
{
    char const *p = text;
    char const *end = text + size;
    while (p < end) {
        /* Plain ASCII dominates property lists: step over it eight bytes at a time. */
        while (end - p >= 8) {
            uint64_t word;
            std::memcpy(&word, p, sizeof(word));
            if ((word & 0x8080808080808080ULL) != 0) {
                break;
            }
            p += 8;
        }
        if (p == end) {
            break;
        }
        if (static_cast<uint8_t>(*p) < 0x80) {
            ++p;
            continue;
        }
        if (!Next(&p, end)) {
            return false;
        }
    }
    return true;
}

}
}

/*
 * Conversion between UTF-8 and the other Unicode encodings of text property
 * lists. Every converter validates as it goes: overlong UTF-8, surrogate code
 * points, values past U+10FFFF, unpaired UTF-16 surrogates and truncated code
 * units make the whole conversion fail instead of producing replacement text.
 */

#include <plist/Format/Encoding.h>

#include "UTF8Text.h"

namespace plist {
namespace Format {

namespace {

struct BOM {
    Encoding encoding;
    uint8_t bytes[4];
    // The number of bytes in use; it has to be stored because zero bytes can be part of a mark.
    size_t length;
};

/* UTF-32LE before UTF-16LE: its mark begins with the UTF-16LE mark. */
BOM const kMarks[] = {
    { Encoding::UTF8, { 0xEF, 0xBB, 0xBF, 0 }, 3 },
    { Encoding::UTF32BE, { 0x00, 0x00, 0xFE, 0xFF }, 4 },
    { Encoding::UTF32LE, { 0xFF, 0xFE, 0x00, 0x00 }, 4 },
    { Encoding::UTF16BE, { 0xFE, 0xFF, 0, 0 }, 2 },
    { Encoding::UTF16LE, { 0xFF, 0xFE, 0, 0 }, 2 },
};

bool HasMark(std::vector<uint8_t> const &contents, BOM const &mark)
{
    if (contents.size() < mark.length) {
        return false;
    }
    for (size_t i = 0; i < mark.length; ++i) {
        if (contents[i] != mark.bytes[i]) {
            return false;
        }
    }
    return true;
}

// Gives 0 when the contents carry no mark or the mark of another encoding, so only a mark that
// fits the requested encoding is skipped.
size_t MarkLength(std::vector<uint8_t> const &contents, Encoding encoding)
{
    for (BOM const &mark : kMarks) {
        if (mark.encoding == encoding) {
            return HasMark(contents, mark) ? mark.length : 0;
        }
    }
    return 0;
}

ext::optional<std::string> DecodeUTF16(std::vector<uint8_t> const &contents, size_t start, bool big)
{
    size_t size = contents.size() - start;
    // An even size guarantees that a whole unit can be read whenever `p` is below `end`.
    if (size % 2 != 0) {
        return ext::nullopt;
    }
    uint8_t const *p = contents.data() + start;
    uint8_t const *end = p + size;
    std::string result;
    result.reserve(size / 2 + size / 8);
    while (p < end) {
        uint32_t unit = big ? (uint32_t(p[0]) << 8 | p[1]) : (uint32_t(p[1]) << 8 | p[0]);
        p += 2;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            // A high surrogate as the last unit has no partner to read.
            if (p == end) {
                return ext::nullopt;
            }
            uint32_t low = big ? (uint32_t(p[0]) << 8 | p[1]) : (uint32_t(p[1]) << 8 | p[0]);
            if (low < 0xDC00 || low > 0xDFFF) {
                return ext::nullopt;
            }
            p += 2;
            // Each surrogate carries ten bits of the value above 0x10000: D83D DE00 gives 0x10000
            // + 0xF400 + 0x200 = U+1F600.
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            // High surrogates consume their partner above, so a low one met here stands alone.
            return ext::nullopt;
        }
        UTF8::Append(&result, unit);
    }
    return result;
}

ext::optional<std::string> DecodeUTF32(std::vector<uint8_t> const &contents, size_t start, bool big)
{
    size_t size = contents.size() - start;
    if (size % 4 != 0) {
        return ext::nullopt;
    }
    std::string result;
    // One byte per code point is the least the result can need; text outside ASCII makes it grow.
    result.reserve(size / 4);
    for (uint8_t const *p = contents.data() + start, *end = p + size; p < end; p += 4) {
        uint32_t value = big
            ? (uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3])
            : (uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]);
        if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
            return ext::nullopt;
        }
        UTF8::Append(&result, value);
    }
    return result;
}

void PutUnit16(std::vector<uint8_t> *out, uint32_t unit, bool big)
{
    if (big) {
        out->push_back(uint8_t(unit >> 8));
        out->push_back(uint8_t(unit));
    } else {
        out->push_back(uint8_t(unit));
        out->push_back(uint8_t(unit >> 8));
    }
}

void PutUnit32(std::vector<uint8_t> *out, uint32_t value, bool big)
{
    for (int i = 0; i < 4; ++i) {
        // Big-endian shifts run 24, 16, 8, 0 and little-endian ones 0, 8, 16, 24; the cast keeps
        // the low byte of each.
        int shift = big ? 24 - 8 * i : 8 * i;
        out->push_back(uint8_t(value >> shift));
    }
}

}

ext::optional<std::pair<Encoding, size_t>> Encodings::DetectBOM(std::vector<uint8_t> const &contents)
{
    // The first match wins, so FF FE 00 00 is reported as UTF-32LE although it could also be
    // UTF-16LE text that starts with U+0000.
    for (BOM const &mark : kMarks) {
        if (HasMark(contents, mark)) {
            return std::make_pair(mark.encoding, mark.length);
        }
    }
    return ext::nullopt;
}

ext::optional<std::string> Encodings::Decode(std::vector<uint8_t> const &contents, Encoding encoding)
{
    // At most the size of the contents, since a mark counts only when all its bytes are present;
    // the subtractions from the size below cannot wrap.
    size_t start = MarkLength(contents, encoding);
    switch (encoding) {
        case Encoding::UTF8: {
            char const *begin = reinterpret_cast<char const *>(contents.data()) + start;
            size_t size = contents.size() - start;
            if (!UTF8::Valid(begin, size)) {
                return ext::nullopt;
            }
            return std::string(begin, size);
        }
        case Encoding::UTF16LE:
            return DecodeUTF16(contents, start, false);
        case Encoding::UTF16BE:
            return DecodeUTF16(contents, start, true);
        case Encoding::UTF32LE:
            return DecodeUTF32(contents, start, false);
        case Encoding::UTF32BE:
            return DecodeUTF32(contents, start, true);
    }
    // Reached only when `encoding` holds none of the values listed above.
    return ext::nullopt;
}

ext::optional<std::vector<uint8_t>> Encodings::Encode(std::string const &text, Encoding encoding)
{
    // UTF-8 is copied through without a mark, whereas the other encodings begin with one.
    if (encoding == Encoding::UTF8) {
        if (!UTF8::Valid(text.data(), text.size())) {
            return ext::nullopt;
        }
        return std::vector<uint8_t>(text.begin(), text.end());
    }

    bool wide = (encoding == Encoding::UTF32LE || encoding == Encoding::UTF32BE);
    bool big = (encoding == Encoding::UTF16BE || encoding == Encoding::UTF32BE);
    std::vector<uint8_t> result;
    // An upper bound, so the vector need not grow: a UTF-8 byte never yields more than one unit,
    // even a four-byte sequence makes only two UTF-16 units, and the extra one is for the mark.
    result.reserve((text.size() + 1) * (wide ? 4 : 2));
    if (wide) {
        PutUnit32(&result, 0xFEFF, big);
    } else {
        // Writing U+FEFF in the chosen byte order produces the very bytes that `kMarks` lists, so
        // DetectBOM recognizes the output.
        PutUnit16(&result, 0xFEFF, big);
    }

    char const *p = text.data();
    char const *end = p + text.size();
    while (p < end) {
        // Next is given the address of `p` because nothing else in the loop advances it. A failure
        // discards what was already written.
        ext::optional<uint32_t> value = UTF8::Next(&p, end);
        if (!value) {
            return ext::nullopt;
        }
        if (wide) {
            PutUnit32(&result, *value, big);
        } else if (*value >= 0x10000) {
            // The reverse of the joining in DecodeUTF16: U+1F600 leaves 0xF600, whose upper bits
            // 0x3D give D83D and lower ten bits 0x200 give DE00.
            uint32_t v = *value - 0x10000;
            PutUnit16(&result, 0xD800 + (v >> 10), big);
            PutUnit16(&result, 0xDC00 + (v & 0x3FF), big);
        } else {
            PutUnit16(&result, *value, big);
        }
    }
    return result;
}

}
}

/*
 * Converts between bytes and base64 text through groups of 24 bits: three bytes on one side, four
 * six-bit characters on the other. Encode indexes the alphabet directly, while Decode looks up
 * each character in a reverse table derived from that alphabet. The table is filled during static
 * initialization, so Decode depends on that having happened. Leftovers shorter than a group are
 * handled after the main loop in both directions.
 */
#include "Base64.h"

namespace plist {
namespace Format {

namespace {

char const kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The markers lie above 63, so they cannot collide with a six-bit value.
enum : uint8_t {
    kInvalid = 0xFF,
    kSpace = 0xFE,
    kPad = 0xFD,
};

struct Table {
    uint8_t values[256];

    Table()
    {
        // Must come first, since the later steps overwrite the entries that are accepted.
        for (uint8_t &value : values) {
            value = kInvalid;
        }
        for (int i = 0; i < 64; ++i) {
            values[static_cast<uint8_t>(kAlphabet[i])] = uint8_t(i);
        }
        for (char c : { ' ', '\t', '\n', '\r', '\f', '\v' }) {
            values[static_cast<uint8_t>(c)] = kSpace;
        }
        values[static_cast<uint8_t>('=')] = kPad;
    }
};

Table const kTable;

}

std::string Base64::Encode(uint8_t const *bytes, size_t size)
{
    std::string result;
    // Rounds up to whole groups: 4 bytes give 6 / 3 * 4 = 8 characters.
    result.reserve((size + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        uint32_t group = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i + 2];
        result.push_back(kAlphabet[(group >> 18) & 0x3F]);
        result.push_back(kAlphabet[(group >> 12) & 0x3F]);
        result.push_back(kAlphabet[(group >> 6) & 0x3F]);
        result.push_back(kAlphabet[group & 0x3F]);
    }
    // One byte fills two characters, the second ending in four zero bits: 0x4D gives indexes 19
    // and 16, so "TQ==".
    if (size - i == 1) {
        uint32_t group = uint32_t(bytes[i]) << 16;
        result.push_back(kAlphabet[(group >> 18) & 0x3F]);
        result.push_back(kAlphabet[(group >> 12) & 0x3F]);
        result.append("==");
    } else if (size - i == 2) {
        uint32_t group = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8;
        result.push_back(kAlphabet[(group >> 18) & 0x3F]);
        result.push_back(kAlphabet[(group >> 12) & 0x3F]);
        result.push_back(kAlphabet[(group >> 6) & 0x3F]);
        result.push_back('=');
    }
    return result;
}

ext::optional<std::vector<uint8_t>> Base64::Decode(char const *text, size_t size)
{
    std::vector<uint8_t> result;
    // An upper bound; the extra 3 covers an unpadded tail.
    result.reserve(size / 4 * 3 + 3);
    uint32_t group = 0;
    size_t count = 0;
    size_t padding = 0;
    for (size_t i = 0; i < size; ++i) {
        uint8_t value = kTable.values[static_cast<uint8_t>(text[i])];
        if (value == kSpace) {
            continue;
        }
        if (value == kInvalid) {
            return ext::nullopt;
        }
        if (value == kPad) {
            ++padding;
            continue;
        }
        // Reached only by alphabet characters, so white space may still follow or separate the
        // padding.
        if (padding != 0) {
            return ext::nullopt;
        }
        group = (group << 6) | value;
        if (++count == 4) {
            result.push_back(uint8_t(group >> 16));
            result.push_back(uint8_t(group >> 8));
            result.push_back(uint8_t(group));
            group = 0;
            count = 0;
        }
    }

    // Two leftover characters hold 12 bits, one byte plus four dropped bits; three hold 18, two
    // bytes plus two dropped. For "TQ" the group is 19 * 64 + 16 = 1232, and 1232 >> 4 is 0x4D.
    switch (count) {
        case 0:
            // Whole groups take no padding, so "=" alone fails while empty text gives an empty
            // vector.
            if (padding != 0) {
                return ext::nullopt;
            }
            break;
        case 2:
            if (padding != 0 && padding != 2) {
                return ext::nullopt;
            }
            result.push_back(uint8_t(group >> 4));
            break;
        case 3:
            if (padding > 1) {
                return ext::nullopt;
            }
            result.push_back(uint8_t(group >> 10));
            result.push_back(uint8_t(group >> 2));
            break;
        default:
            return ext::nullopt;
    }
    return result;
}

}
}

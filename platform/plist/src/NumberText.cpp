/*
 * Converts between text and 64-bit integers or doubles, independent of the locale because
 * std::from_chars and std::to_chars do the digits. The parsers deal with signs, the hexadecimal
 * prefix and the non-finite words themselves, then require the conversion to consume all the
 * remaining text, so "12a" yields nothing. No state is kept between calls.
 */
#include "NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace plist {
namespace Format {

namespace {

// Folds only `text`, so `word` must be lower case and NUL-terminated. Both must end together: "in"
// does not match "inf".
bool EqualsIgnoringCase(char const *text, size_t size, char const *word)
{
    size_t i = 0;
    for (; i < size && word[i] != '\0'; ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') {
            c = char(c - 'A' + 'a');
        }
        if (c != word[i]) {
            return false;
        }
    }
    return i == size && word[i] == '\0';
}

}

ext::optional<int64_t> NumberText::ParseInteger(char const *text, size_t size)
{
    char const *p = text;
    char const *end = text + size;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) {
        negative = (*p == '-');
        ++p;
    }
    int base = 10;
    // A bare "0x" does not count as a prefix; it is read as decimal, stops at the "x" and is
    // refused.
    if (end - p > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        base = 16;
        p += 2;
    }
    if (p == end || *p == '-' || *p == '+') {
        return ext::nullopt;
    }
    uint64_t magnitude = 0;
    std::from_chars_result parsed = std::from_chars(p, end, magnitude, base);
    if (parsed.ec != std::errc() || parsed.ptr != end) {
        return ext::nullopt;
    }
    if (negative) {
        // The negative range reaches one further than the positive: a magnitude of 2^63 is allowed
        // here and becomes the smallest int64_t.
        if (magnitude > uint64_t(std::numeric_limits<int64_t>::max()) + 1) {
            return ext::nullopt;
        }
        return int64_t(0 - magnitude);
    }
    if (magnitude > uint64_t(std::numeric_limits<int64_t>::max())) {
        return ext::nullopt;
    }
    return int64_t(magnitude);
}

ext::optional<double> NumberText::ParseReal(char const *text, size_t size)
{
    char const *p = text;
    char const *end = text + size;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) {
        negative = (*p == '-');
        ++p;
    }
    size_t rest = size_t(end - p);
    if (EqualsIgnoringCase(p, rest, "nan")) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (EqualsIgnoringCase(p, rest, "inf") || EqualsIgnoringCase(p, rest, "infinity")) {
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    // from_chars accepts a minus sign itself, so without this test "--5" would be read as 5.
    if (p == end || *p == '-' || *p == '+') {
        return ext::nullopt;
    }
    /* A value past the double range (1e400) is refused rather than guessed. */
    double value = 0.0;
    std::from_chars_result parsed = std::from_chars(p, end, value, std::chars_format::general);
    if (parsed.ec != std::errc() || parsed.ptr != end) {
        return ext::nullopt;
    }
    return negative ? -value : value;
}

std::string NumberText::FormatReal(double value)
{
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-infinity" : "+infinity";
    }
    char buffer[64];
    std::to_chars_result written = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, written.ptr);
}

std::string NumberText::FormatInteger(int64_t value)
{
    // Ample for the longest result, the 20 characters of the smallest int64_t.
    char buffer[32];
    std::to_chars_result written = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, written.ptr);
}

}
}

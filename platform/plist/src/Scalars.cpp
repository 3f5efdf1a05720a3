/*
 * Scalar values and their conversions. Conversions from text are strict:
 * the whole text must be the number or word (surrounding spaces allowed),
 * so "12abc" is not an integer.
 */
#include <plist/Scalars.h>

#include "DateText.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace plist {

namespace {

/* Two NaNs are the same value for the tree's purposes, so a value read
 * equals its copy whatever it holds. */
bool SameNumber(double left, double right)
{
    // The equality test alone would make a NaN differ from itself, since NaN == NaN is false. Zero
    // and negative zero still count as equal.
    return left == right || (std::isnan(left) && std::isnan(right));
}

// Strips spaces, tabs, line feeds and carriage returns from both ends. The result is a view into
// the caller's characters, so it must not outlive them; text of white space alone gives an empty
// view.
std::string_view Trimmed(std::string_view text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t' || text[begin] == '\n' || text[begin] == '\r')) {
        ++begin;
    }
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\n' || text[end - 1] == '\r')) {
        --end;
    }
    return text.substr(begin, end - begin);
}

// Only `text` is folded, and only its ASCII letters, so `word` must already be lowercase: "YES"
// matches "yes", but nothing could match a `word` of "Yes".
bool EqualsIgnoringCase(std::string_view text, char const *word)
{
    size_t length = std::strlen(word);
    if (text.size() != length) {
        return false;
    }
    for (size_t i = 0; i < length; ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != word[i]) {
            return false;
        }
    }
    return true;
}

/* Decimal with optional sign, or "0x" hexadecimal with optional sign; the whole text. */
bool ParseInteger(std::string_view input, int64_t *result)
{
    std::string_view text = Trimmed(input);
    size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    int base = 10;
    // A lone "0" has no following character and stays decimal. "0x" passes here but leaves no
    // digits, so the check below refuses it, as it does empty text or a bare sign.
    if (pos + 1 < text.size() && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
        base = 16;
        pos += 2;
    }
    if (pos >= text.size()) {
        return false;
    }
    uint64_t magnitude = 0;
    // The magnitude is gathered unsigned because the negative range reaches one further than the
    // positive: 9223372036854775808 is allowed after a minus sign but not without one.
    uint64_t const limit = negative ? static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + 1 : static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    for (; pos < text.size(); ++pos) {
        char c = text[pos];
        unsigned digit;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else {
            return false;
        }
        // Tests for overflow before multiplying, by turning magnitude * base + digit <= limit
        // around. For the positive limit and a last digit of 8, (limit - 8) / 10 is
        // 922337203685477579, so a magnitude of 922337203685477580 is refused; with the negative
        // limit the quotient is 922337203685477580 and the same digits pass.
        if (magnitude > (limit - digit) / static_cast<uint64_t>(base)) {
            return false;
        }
        magnitude = magnitude * static_cast<uint64_t>(base) + digit;
    }
    // The smallest int64_t has no positive counterpart, so a magnitude equal to the limit is
    // mapped directly instead of being cast and negated.
    if (negative) {
        *result = magnitude == limit ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(magnitude);
    } else {
        *result = static_cast<int64_t>(magnitude);
    }
    return true;
}

// Filters the characters first, then lets strtod judge the grammar. The trimmed view is copied
// into a string because strtod needs a terminating zero. `result` is written only on success.
bool ParseReal(std::string_view input, double *result)
{
    std::string text(Trimmed(input));
    if (text.empty()) {
        return false;
    }
    /* Only plain decimal notation: no "inf", "nan" or hexadecimal floats. */
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) {
            return false;
        }
    }
    char *end = nullptr;
    // strtod sets errno on a range error but does not reset it on success, so a value left by an
    // earlier call would otherwise look like a failure here.
    errno = 0;
    double value = std::strtod(text.c_str(), &end);
    // Stopping before the end means the text was not one number: "1.2.3" stops at the second point
    // and "1e" at the "e". A range error refuses values such as "1e999" instead of storing
    // infinity.
    if (end != text.c_str() + text.size() || errno == ERANGE) {
        return false;
    }
    *result = value;
    return true;
}

// Turns a real into text for String::Coerce. The words for NaN and the infinities do not go back
// through ParseReal, which refuses their letters, whereas finite values are written in a notation
// it accepts.
std::string FormatReal(double value)
{
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-inf" : "inf";
    }
    // Whole values of moderate size are written without point or exponent: 3.0 becomes "3" and
    // negative zero becomes "0". The bound also keeps the cast to int64_t in range; 1e15 itself
    // goes on to the loop and becomes "1e+15".
    if (value == std::floor(value) && std::fabs(value) < 1e15) {
        return std::to_string(static_cast<int64_t>(value));
    }
    /* Shortest text that reads back to the same double. */
    char buffer[32];
    // 0.1 is settled at the first precision as "0.1", while one third needs 16 digits. Seventeen
    // significant digits identify any double, so the loop ends with text that reads back exactly,
    // and sign, point and exponent still fit the buffer.
    for (int precision = 6; precision <= 17; ++precision) {
        std::snprintf(buffer, sizeof(buffer), "%.*g", precision, value);
        if (std::strtod(buffer, nullptr) == value) {
            break;
        }
    }
    return buffer;
}

}

/* String */

std::unique_ptr<String> String::New(std::string_view value)
{
    return std::unique_ptr<String>(new String(value));
}

std::unique_ptr<String> String::New(CompactString value)
{
    return std::unique_ptr<String>(new String(std::move(value)));
}

// Makes a new string from a scalar and leaves the source untouched. A null pointer, a container,
// Data, Null and UID have no text form here and give null, so callers must check the result.
std::unique_ptr<String> String::Coerce(Object const *object)
{
    if (object == nullptr) {
        return nullptr;
    }
    switch (object->type()) {
        case ObjectType::String:
            return New(static_cast<String const *>(object)->value());
        case ObjectType::Integer:
            return New(std::to_string(static_cast<Integer const *>(object)->value()));
        case ObjectType::Real:
            return New(FormatReal(static_cast<Real const *>(object)->value()));
        case ObjectType::Boolean:
            // Boolean::Coerce accepts both of these words, so a flag survives the trip through
            // text.
            return New(static_cast<Boolean const *>(object)->value() ? "YES" : "NO");
        case ObjectType::Date: {
            ext::optional<std::string> text = Format::DateText::Format(static_cast<Date const *>(object)->value());
            // Formatting a date can fail, and then the whole conversion yields null instead of an
            // empty string.
            return text ? New(*text) : nullptr;
        }
        default:
            return nullptr;
    }
}

std::unique_ptr<Object> String::copy() const
{
    return New(_value);
}

bool String::equals(Object const *other) const
{
    String const *string = CastTo<String>(other);
    return string != nullptr && string->_value == _value;
}

/* Integer */

std::unique_ptr<Integer> Integer::New(int64_t value)
{
    return std::unique_ptr<Integer>(new Integer(value));
}

// Converts only where no information is lost: Real 3.0 gives 3, while Real 2.5 and the text "2.5"
// give null. Booleans become 1 or 0.
std::unique_ptr<Integer> Integer::Coerce(Object const *object)
{
    if (object == nullptr) {
        return nullptr;
    }
    switch (object->type()) {
        case ObjectType::Integer:
            return New(static_cast<Integer const *>(object)->value());
        case ObjectType::Boolean:
            return New(static_cast<Boolean const *>(object)->value() ? 1 : 0);
        case ObjectType::Real: {
            // The range test must come before the cast, because converting an out-of-range double
            // to an integer is undefined. The lower bound is exactly -2^63 and is included; the
            // upper bound is 2^63, one past the largest int64_t, and is excluded.
            double value = static_cast<Real const *>(object)->value();
            /* Whole reals only, and only those an int64_t holds. */
            if (std::isfinite(value) && value == std::floor(value) && value >= -9223372036854775808.0 && value < 9223372036854775808.0) {
                return New(static_cast<int64_t>(value));
            }
            return nullptr;
        }
        case ObjectType::String: {
            // Left unset on purpose of the parser's contract: ParseInteger writes it only when it
            // returns true, so it must not be read on the failing path.
            int64_t value;
            if (ParseInteger(static_cast<String const *>(object)->value(), &value)) {
                return New(value);
            }
            return nullptr;
        }
        default:
            return nullptr;
    }
}

std::unique_ptr<Object> Integer::copy() const
{
    return New(_value);
}

bool Integer::equals(Object const *other) const
{
    Integer const *integer = CastTo<Integer>(other);
    // Equality involves no conversion, so the Integer 1 is equal neither to the Real 1.0 nor to
    // the String "1". The other scalar types compare in the same way.
    return integer != nullptr && integer->_value == _value;
}

/* Real */

std::unique_ptr<Real> Real::New(double value)
{
    return std::unique_ptr<Real>(new Real(value));
}

// Unlike Integer::Coerce, this takes no Booleans. Integers of more than 53 significant bits may be
// rounded: 9007199254740993 has no double of its own.
std::unique_ptr<Real> Real::Coerce(Object const *object)
{
    if (object == nullptr) {
        return nullptr;
    }
    switch (object->type()) {
        case ObjectType::Real:
            return New(static_cast<Real const *>(object)->value());
        case ObjectType::Integer:
            return New(static_cast<double>(static_cast<Integer const *>(object)->value()));
        case ObjectType::String: {
            double value;
            if (ParseReal(static_cast<String const *>(object)->value(), &value)) {
                return New(value);
            }
            return nullptr;
        }
        default:
            return nullptr;
    }
}

std::unique_ptr<Object> Real::copy() const
{
    return New(_value);
}

bool Real::equals(Object const *other) const
{
    Real const *real = CastTo<Real>(other);
    // Goes through SameNumber so that a copied NaN still equals its source, which a plain
    // comparison would deny.
    return real != nullptr && SameNumber(real->_value, _value);
}

/* Boolean */

std::unique_ptr<Boolean> Boolean::New(bool value)
{
    return std::unique_ptr<Boolean>(new Boolean(value));
}

// Any nonzero integer is true, but text is held to a short list of words: Integer 2 gives true,
// whereas the text "2" gives null. Reals are not converted at all, not even 0.0 or 1.0.
std::unique_ptr<Boolean> Boolean::Coerce(Object const *object)
{
    if (object == nullptr) {
        return nullptr;
    }
    switch (object->type()) {
        case ObjectType::Boolean:
            return New(static_cast<Boolean const *>(object)->value());
        case ObjectType::Integer:
            return New(static_cast<Integer const *>(object)->value() != 0);
        case ObjectType::String: {
            // The view points into the source string, which outlives its use here. "yes" and "
            // TRUE " are both accepted, since spaces and case are ignored.
            std::string_view text = Trimmed(static_cast<String const *>(object)->value());
            if (EqualsIgnoringCase(text, "yes") || EqualsIgnoringCase(text, "true") || text == "1") {
                return New(true);
            }
            if (EqualsIgnoringCase(text, "no") || EqualsIgnoringCase(text, "false") || text == "0") {
                return New(false);
            }
            return nullptr;
        }
        default:
            return nullptr;
    }
}

std::unique_ptr<Object> Boolean::copy() const
{
    return New(_value);
}

bool Boolean::equals(Object const *other) const
{
    Boolean const *boolean = CastTo<Boolean>(other);
    return boolean != nullptr && boolean->_value == _value;
}

/* Data */

std::unique_ptr<Data> Data::New(std::vector<uint8_t> value)
{
    return std::unique_ptr<Data>(new Data(std::move(value)));
}

// Only Data converts to Data; text is not decoded into bytes. The new object gets its own copy of
// the byte vector.
std::unique_ptr<Data> Data::Coerce(Object const *object)
{
    if (object == nullptr) {
        return nullptr;
    }
    switch (object->type()) {
        case ObjectType::Data:
            return New(static_cast<Data const *>(object)->value());
        default:
            return nullptr;
    }
}

std::unique_ptr<Object> Data::copy() const
{
    return New(_value);
}

bool Data::equals(Object const *other) const
{
    Data const *data = CastTo<Data>(other);
    return data != nullptr && data->_value == _value;
}

/* Date */

std::unique_ptr<Date> Date::New(double value)
{
    return std::unique_ptr<Date>(new Date(value));
}

std::unique_ptr<Object> Date::copy() const
{
    return New(_value);
}

bool Date::equals(Object const *other) const
{
    Date const *date = CastTo<Date>(other);
    return date != nullptr && SameNumber(date->_value, _value);
}

/* Null */

std::unique_ptr<Null> Null::New()
{
    return std::unique_ptr<Null>(new Null());
}

std::unique_ptr<Object> Null::copy() const
{
    return New();
}

// Null carries no value, so being of the same type is enough for equality.
bool Null::equals(Object const *other) const
{
    return CastTo<Null>(other) != nullptr;
}

/* UID */

std::unique_ptr<UID> UID::New(uint32_t value)
{
    return std::unique_ptr<UID>(new UID(value));
}

std::unique_ptr<Object> UID::copy() const
{
    return New(_value);
}

bool UID::equals(Object const *other) const
{
    UID const *uid = CastTo<UID>(other);
    return uid != nullptr && uid->_value == _value;
}

}

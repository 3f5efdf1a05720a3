/*
 * Writer of old-style property lists in the layout of project files: one
 * entry per line, tabs for indentation, `key = value;` in dictionaries and a
 * trailing comma after every array element. Strings are left unquoted only
 * when they read back unchanged. Output is appended to one buffer, so the
 * time is linear in its size.
 */
#include "ASCIIText.h"
#include "FormatLimits.h"

#include <plist/Array.h>
#include <plist/Dictionary.h>
#include <plist/Scalars.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace plist {
namespace Format {

namespace {

// True also for a NUL byte, because strchr counts the terminator as part of the string it
// searches; NeedsQuotes tests for NUL itself before relying on this.
bool IsUnquotedCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || std::strchr("_$+/:.-", c) != nullptr;
}

// Text passes as unquoted only if it is non-empty, made up of the characters above and without a
// comment opener, so `a/b` stays bare while `a//b` gets quotes.
bool NeedsQuotes(std::string_view text)
{
    // Without quotes an empty string would leave nothing on the line, as in `key = ;`.
    if (text.empty()) {
        return true;
    }
    char previous = 0;
    for (char c : text) {
        if (c == 0 || !IsUnquotedCharacter(c)) {
            return true;
        }
        /* Would start a comment for a reader that looks for one anywhere. */
        if (previous == '/' && (c == '/' || c == '*')) {
            return true;
        }
        previous = c;
    }
    return false;
}

// Copies unescaped stretches whole: `run` is the start of the text not yet written, and each
// escape first flushes up to `i`, then moves `run` past it. For `a"b` that writes `a`, then the
// escaped quote, and the final append adds `b`.
void AppendQuoted(std::string *out, std::string_view text)
{
    out->push_back('"');
    size_t run = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Unsigned, so that bytes of multi-byte UTF-8 characters compare above 0x20 and are copied
        // as they are; where char is signed they would be negative and come out as octal escapes.
        unsigned char c = static_cast<unsigned char>(text[i]);
        char const *escape = nullptr;
        switch (c) {
            case '"': escape = "\\\""; break;
            case '\\': escape = "\\\\"; break;
            case '\n': escape = "\\n"; break;
            case '\t': escape = "\\t"; break;
            case '\r': escape = "\\r"; break;
            case '\a': escape = "\\a"; break;
            case '\b': escape = "\\b"; break;
            case '\f': escape = "\\f"; break;
            case '\v': escape = "\\v"; break;
            default: break;
        }
        if (escape == nullptr && c >= 0x20 && c != 0x7F) {
            continue;
        }
        out->append(text.data() + run, i - run);
        run = i + 1;
        if (escape != nullptr) {
            out->append(escape);
        } else {
            // Room for the backslash, three digits and the terminator. The fixed three digits keep
            // a following digit apart: byte 1 before the character `2` gives `\0012`.
            char octal[5];
            std::snprintf(octal, sizeof(octal), "\\%03o", c);
            out->append(octal);
        }
    }
    out->append(text.data() + run, text.size() - run);
    out->push_back('"');
}

void AppendString(std::string *out, std::string_view text, bool quoteAlways)
{
    if (quoteAlways || NeedsQuotes(text)) {
        AppendQuoted(out, text);
    } else {
        out->append(text);
    }
}

/* "2001-01-01 00:00:00 +0000" for seconds since the reference date. */
std::string FormatDate(double seconds)
{
    // The bound keeps the conversion to int64_t and the sums below in range. The empty result is
    // the failure signal that Writer::value turns into an error.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 1e14) {
        return std::string();
    }
    // Rounds down, not towards zero, so half a second before the reference date gives 23:59:59 of
    // the previous day. Fractions of a second are lost.
    int64_t total = static_cast<int64_t>(std::floor(seconds)) + 978307200; /* Unix time */
    // Division rounding down for negative totals too, which keeps `rest` within 0 to 86399: a
    // total of -1 gives day -1 and rest 86399.
    int64_t days = total >= 0 ? total / 86400 : (total - 86399) / 86400;
    int64_t rest = total - days * 86400;

    /* Civil date from days since 1970-01-01. */
    int64_t z = days + 719468;
    // Eras are 400-year blocks of 146097 days, and years here begin on 1 March so that the leap
    // day falls last. Day 0 gives z 719468, era 4, doe 135080, yoe 369, doy 306, mp 10, hence d 1
    // and m 1.
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t y = yoe + era * 400;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    int64_t d = doy - (153 * mp + 2) / 5 + 1;
    int64_t m = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the March-based year before, so the example's 1969 becomes
    // 1970.
    if (m <= 2) {
        ++y;
    }

    char buffer[160];
    std::snprintf(buffer, sizeof(buffer), "%04lld-%02lld-%02lld %02lld:%02lld:%02lld +0000",
        static_cast<long long>(y), static_cast<long long>(m), static_cast<long long>(d),
        static_cast<long long>(rest / 3600), static_cast<long long>(rest / 60 % 60), static_cast<long long>(rest % 60));
    return buffer;
}

// Recursive writer over a borrowed output string. A false result travels straight up through value
// and entries, leaving the reason in `_error` and the text written so far in the output.
class Writer {
private:
    std::string *_out;
    bool _quoteAlways;
    size_t _nestingBase = 0;
    std::string _error;

public:
    Writer(std::string *out, bool quoteAlways) : _out(out), _quoteAlways(quoteAlways) {}

    std::string const &error() const { return _error; }
    /// Nesting levels above the first value written (the strings form's
    /// top-level entries sit inside an implicit dictionary).
    void setNestingBase(size_t base) { _nestingBase = base; }

    bool value(Object const *object, size_t depth);
    bool entries(Dictionary const *dictionary, size_t depth);

private:
    void indent(size_t depth) { _out->append(depth, '\t'); }
    bool fail(std::string message)
    {
        _error = std::move(message);
        return false;
    }
};

/* Each entry on its own line at `depth` tabs. */
bool Writer::entries(Dictionary const *dictionary, size_t depth)
{
    for (size_t i = 0; i < dictionary->count(); ++i) {
        indent(depth);
        AppendString(_out, dictionary->key(i), _quoteAlways);
        _out->append(" = ");
        // Same depth as the key, since a container opens on the key's line and its closing bracket
        // lines up with the key.
        if (!value(dictionary->value(i), depth)) {
            return false;
        }
        _out->append(";\n");
    }
    return true;
}

/* The value's text; containers open on this line and close at `depth` tabs. */
bool Writer::value(Object const *object, size_t depth)
{
    if (object == nullptr) {
        return fail("missing value");
    }
    switch (object->type()) {
        case ObjectType::Dictionary:
            // Checked before descending, which also bounds the recursion. The outermost container
            // is at depth 0, so exactly kMaxNestingDepth containers may nest.
            if (depth + _nestingBase >= kMaxNestingDepth) {
                return fail("nesting deeper than " + std::to_string(kMaxNestingDepth) + " levels");
            }
            _out->append("{\n");
            if (!entries(static_cast<Dictionary const *>(object), depth + 1)) {
                return false;
            }
            indent(depth);
            _out->push_back('}');
            return true;
        case ObjectType::Array: {
            if (depth + _nestingBase >= kMaxNestingDepth) {
                return fail("nesting deeper than " + std::to_string(kMaxNestingDepth) + " levels");
            }
            _out->append("(\n");
            for (auto const &element : *static_cast<Array const *>(object)) {
                indent(depth + 1);
                if (!value(element.get(), depth + 1)) {
                    return false;
                }
                _out->append(",\n");
            }
            indent(depth);
            _out->push_back(')');
            return true;
        }
        case ObjectType::String:
            AppendString(_out, static_cast<String const *>(object)->value(), _quoteAlways);
            return true;
        case ObjectType::Integer:
        case ObjectType::Real:
        case ObjectType::Boolean:
            // Written as plain text, so nothing in the output tells a number or boolean from a
            // string with the same characters.
            AppendString(_out, String::Coerce(object)->value(), _quoteAlways);
            return true;
        case ObjectType::Date: {
            std::string text = FormatDate(static_cast<Date const *>(object)->value());
            if (text.empty()) {
                return fail("date out of range");
            }
            // The spaces in a date require quotes in either form, so the check is skipped.
            AppendQuoted(_out, text);
            return true;
        }
        case ObjectType::Data: {
            static char const digits[] = "0123456789abcdef";
            std::vector<uint8_t> const &bytes = static_cast<Data const *>(object)->value();
            _out->push_back('<');
            for (size_t i = 0; i < bytes.size(); ++i) {
                // A space after every fourth byte but none at the start or end: five bytes 1 to 5
                // give `<01020304 05>`, and empty data gives `<>`.
                if (i > 0 && i % 4 == 0) {
                    _out->push_back(' ');
                }
                _out->push_back(digits[bytes[i] >> 4]);
                _out->push_back(digits[bytes[i] & 0xF]);
            }
            _out->push_back('>');
            return true;
        }
        default:
            return fail("ASCII property lists cannot hold a " + ObjectTypes::Name(object->type()) + " value");
    }
}

}

// Appends to `out` without clearing it; after a failure in mid-write the partial text remains
// there, so a caller must not use it. `error` is set only on failure.
bool ASCIIText::Write(Object const *object, bool strings, std::string *out, std::string *error)
{
    Writer writer(out, strings);
    bool written;
    if (strings) {
        Dictionary const *dictionary = CastTo<Dictionary>(object);
        if (dictionary == nullptr) {
            *error = "a strings file must hold a dictionary";
            return false;
        }
        /* The entries of the top level nest like those of a dictionary. */
        writer.setNestingBase(1);
        // Depth 0 puts the keys at the left margin with no braces around them. With the nesting
        // base of 1, a container here counts as the second level, just as it would inside a
        // written root dictionary.
        written = writer.entries(dictionary, 0);
    } else {
        // In this form any supported value may be the root, and the layout ends with a newline
        // that value itself does not write.
        written = writer.value(object, 0);
        out->push_back('\n');
    }
    if (!written) {
        *error = writer.error();
        return false;
    }
    return true;
}

}
}

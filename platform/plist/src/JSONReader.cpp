/*
 * Reading JSON (RFC 8259) into property-list values. The grammar is taken
 * strictly: no comments, no trailing commas, no single quotes, no leading
 * zeros, no bare control characters in strings, no text after the value.
 * Object members keep their order; a repeated name keeps its first position
 * and takes the last value. Numbers written without fraction or exponent
 * that fit in 64 bits become integers, every other number a real. The
 * whole text is checked to be UTF-8 before parsing starts, so the parser
 * only has to look at ASCII structure.
 */

#include <plist/Format/Formats.h>
#include <plist/plist.h>

#include "FormatLimits.h"
#include "NumberText.h"
#include "TextSniff.h"
#include "UTF8Text.h"

#include <algorithm>
#include <charconv>

namespace plist {
namespace Format {

namespace {

// A recursive-descent parser with a single cursor, `_p`, over the bytes from `_begin` to `_end`.
// document() calls value(), which hands containers to object() and array(), and these call value()
// again for what they hold. A method that succeeds leaves `_p` just past what it consumed, and the
// next one carries on from there. Failure travels up as null or false, and callers return at once.
// The text is not owned, so it must outlive the parser.
class JSONParser {
private:
    // Kept only so that fail() can count lines from the start of the text.
    char const *_begin;
    char const *_p;
    char const *_end;
    // Empty until the first failure; fail() relies on that to tell whether a message is already
    // stored.
    std::string _error;
    std::string _text;

public:
    JSONParser(char const *begin, char const *end) : _begin(begin), _p(begin), _end(end) {}

    std::string const &error() const { return _error; }

private:
    std::nullptr_t fail(std::string message)
    {
        if (_error.empty()) {
            size_t line = 1;
            for (char const *c = _begin; c < _p && c < _end; ++c) {
                line += (*c == '\n') ? 1 : 0;
            }
            _error = "line " + std::to_string(line) + ": " + std::move(message);
        }
        return nullptr;
    }

    void skipSpace()
    {
        while (_p < _end && (*_p == ' ' || *_p == '\t' || *_p == '\n' || *_p == '\r')) {
            ++_p;
        }
    }

    // Moves `_p` only on a full match. What follows the word is not looked at: in "truex" the word
    // matches, and the caller then rejects the "x" because it expects a separator, a closing
    // bracket or the end.
    bool literal(char const *word, size_t length)
    {
        if (size_t(_end - _p) >= length && std::equal(word, word + length, _p)) {
            _p += length;
            return true;
        }
        return false;
    }

    // Reads exactly four hex digits, each shifting the result by four bits: "00e9" goes 0, 0, 14,
    // then 14 * 16 + 9 = 233. If a digit is bad or missing, neither `_p` nor `*value` is changed.
    bool hex4(uint32_t *value)
    {
        if (_end - _p < 4) {
            return false;
        }
        uint32_t result = 0;
        for (int i = 0; i < 4; ++i) {
            char c = _p[i];
            uint32_t digit;
            if (c >= '0' && c <= '9') {
                digit = uint32_t(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                digit = uint32_t(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                digit = uint32_t(c - 'A' + 10);
            } else {
                return false;
            }
            result = (result << 4) | digit;
        }
        _p += 4;
        *value = result;
        return true;
    }

    /* A string whose opening quote is at `_p`. */
    bool string(std::string *out)
    {
        ++_p;
        out->clear();
        for (;;) {
            char const *run = _p;
            // Ordinary bytes are gathered into a run and copied with one append. The cast matters
            // where char is signed: without it, bytes from 0x80 up, which belong to multi-byte
            // UTF-8 characters, would compare as less than 0x20 and be taken for control
            // characters.
            while (_p < _end && *_p != '"' && *_p != '\\' && static_cast<uint8_t>(*_p) >= 0x20) {
                ++_p;
            }
            out->append(run, size_t(_p - run));
            // Tested before `*_p` is read below, since the run may have stopped at the end of the
            // text rather than at a special byte.
            if (_p == _end) {
                fail("unterminated string");
                return false;
            }
            char c = *_p;
            if (c == '"') {
                ++_p;
                return true;
            }
            // The run ends only at a quote, a backslash or a byte below 0x20, so whatever is
            // neither of the first two is a control character.
            if (c != '\\') {
                fail("control character in string");
                return false;
            }
            ++_p;
            if (_p == _end) {
                fail("unterminated string");
                return false;
            }
            char escape = *_p++;
            switch (escape) {
                case '"': out->push_back('"'); break;
                case '\\': out->push_back('\\'); break;
                case '/': out->push_back('/'); break;
                case 'b': out->push_back('\b'); break;
                case 'f': out->push_back('\f'); break;
                case 'n': out->push_back('\n'); break;
                case 'r': out->push_back('\r'); break;
                case 't': out->push_back('\t'); break;
                case 'u': {
                    uint32_t unit;
                    if (!hex4(&unit)) {
                        fail("invalid \\u escape");
                        return false;
                    }
                    // Characters above U+FFFF are written as a high and a low surrogate, and both
                    // halves must be present.
                    if (unit >= 0xD800 && unit <= 0xDBFF) {
                        uint32_t low;
                        // The order of these tests matters: `low` is compared only after hex4()
                        // has set it.
                        if (!literal("\\u", 2) || !hex4(&low) || low < 0xDC00 || low > 0xDFFF) {
                            fail("unpaired surrogate in \\u escape");
                            return false;
                        }
                        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
                        fail("unpaired surrogate in \\u escape");
                        return false;
                    }
                    UTF8::Append(out, unit);
                    break;
                }
                default:
                    fail(std::string("invalid escape \\") + escape);
                    return false;
            }
        }
    }

    // Walks the JSON number grammar by hand before converting anything, because
    // NumberText::ParseReal alone is more lenient: it also takes "nan", "inf" and a leading "+".
    // The conversions then see only the span from `start` to `_p`.
    std::unique_ptr<Object> number()
    {
        char const *start = _p;
        bool whole = true;
        if (_p < _end && *_p == '-') {
            ++_p;
        }
        // A leading zero ends the integer part. In "012" the number stops after the "0", and the
        // caller then fails on the "1".
        if (_p < _end && *_p == '0') {
            ++_p;
        } else if (_p < _end && *_p >= '1' && *_p <= '9') {
            while (_p < _end && *_p >= '0' && *_p <= '9') {
                ++_p;
            }
        } else {
            return fail("invalid number");
        }
        if (_p < _end && *_p == '.') {
            whole = false;
            ++_p;
            char const *digits = _p;
            while (_p < _end && *_p >= '0' && *_p <= '9') {
                ++_p;
            }
            if (_p == digits) {
                return fail("invalid number");
            }
        }
        if (_p < _end && (*_p == 'e' || *_p == 'E')) {
            whole = false;
            ++_p;
            if (_p < _end && (*_p == '+' || *_p == '-')) {
                ++_p;
            }
            char const *digits = _p;
            while (_p < _end && *_p >= '0' && *_p <= '9') {
                ++_p;
            }
            if (_p == digits) {
                return fail("invalid number");
            }
        }

        // Out-of-range integers are not an error here. 9223372036854775808 is one past the signed
        // 64-bit maximum, so from_chars reports a range error and the text falls through to be
        // read as a real.
        if (whole) {
            int64_t value;
            std::from_chars_result parsed = std::from_chars(start, _p, value);
            if (parsed.ec == std::errc() && parsed.ptr == _p) {
                return Integer::New(value);
            }
        }
        // Refuses values a double cannot represent, such as 1e400.
        ext::optional<double> value = NumberText::ParseReal(start, size_t(_p - start));
        if (!value) {
            return fail("number out of range");
        }
        return Real::New(*value);
    }

    // `depth` is the level of the array itself, so its elements are read one level deeper. `_p`
    // must be at the opening bracket.
    std::unique_ptr<Object> array(size_t depth)
    {
        ++_p;
        std::unique_ptr<Array> result = Array::New();
        skipSpace();
        // The empty array is settled before the loop, so the loop can insist on an element after
        // every comma: "[1,]" reaches value() at the "]" and fails there.
        if (_p < _end && *_p == ']') {
            ++_p;
            return result;
        }
        for (;;) {
            std::unique_ptr<Object> element = value(depth + 1);
            if (element == nullptr) {
                return nullptr;
            }
            result->append(std::move(element));
            skipSpace();
            if (_p < _end && *_p == ',') {
                ++_p;
                continue;
            }
            if (_p < _end && *_p == ']') {
                ++_p;
                return result;
            }
            return fail("expected ',' or ']' in array");
        }
    }

    std::unique_ptr<Object> object(size_t depth)
    {
        ++_p;
        std::unique_ptr<Dictionary> result = Dictionary::New();
        skipSpace();
        if (_p < _end && *_p == '}') {
            ++_p;
            return result;
        }
        // A buffer of its own rather than `_text`: the member's value is parsed before the name is
        // used in set(), and a string in that value would overwrite `_text`. Being local, it also
        // survives nested objects.
        std::string name;
        for (;;) {
            // Needed after a comma; on the first pass the space is already gone.
            skipSpace();
            if (_p == _end || *_p != '"') {
                return fail("expected a string as object member name");
            }
            if (!string(&name)) {
                return nullptr;
            }
            skipSpace();
            if (_p == _end || *_p != ':') {
                return fail("expected ':' after object member name");
            }
            ++_p;
            std::unique_ptr<Object> member = value(depth + 1);
            if (member == nullptr) {
                return nullptr;
            }
            result->set(name, std::move(member));
            skipSpace();
            if (_p < _end && *_p == ',') {
                ++_p;
                continue;
            }
            if (_p < _end && *_p == '}') {
                ++_p;
                return result;
            }
            return fail("expected ',' or '}' in object");
        }
    }

public:
    // Reads one value of whatever kind, choosing by its first character. Levels count from 0 and
    // scalars count too, so with a limit of 512 the deepest accepted value is at level 511. The
    // test comes before any descent, which is what bounds the recursion through object() and
    // array().
    std::unique_ptr<Object> value(size_t depth)
    {
        if (depth >= kMaxNestingDepth) {
            return fail("nested deeper than " + std::to_string(kMaxNestingDepth) + " levels");
        }
        skipSpace();
        if (_p == _end) {
            return fail("unexpected end of text");
        }
        switch (*_p) {
            case '{':
                return object(depth);
            case '[':
                return array(depth);
            case '"': {
                /* Decoded into one buffer kept from string to string. */
                if (!string(&_text)) {
                    return nullptr;
                }
                return String::New(std::string_view(_text));
            }
            case 't':
                if (literal("true", 4)) {
                    return Boolean::New(true);
                }
                // A word that does not match has left `_p` on its first letter, so the message at
                // the end names that letter: "tru" reports 't'.
                break;
            case 'f':
                if (literal("false", 5)) {
                    return Boolean::New(false);
                }
                break;
            case 'n':
                if (literal("null", 4)) {
                    return Null::New();
                }
                break;
            default:
                if (*_p == '-' || (*_p >= '0' && *_p <= '9')) {
                    return number();
                }
                break;
        }
        return fail("unexpected character '" + std::string(1, *_p) + "'");
    }

    // Accepts one value of any kind, surrounded by optional space. Empty text fails in value()
    // with "unexpected end of text".
    std::unique_ptr<Object> document()
    {
        std::unique_ptr<Object> result = value(0);
        if (result == nullptr) {
            return nullptr;
        }
        skipSpace();
        if (_p != _end) {
            return fail("unexpected text after the value");
        }
        return result;
    }
};

}

// Claims the contents when the first non-space character of a short prefix opens an object or an
// array. A bare scalar such as 42 is not claimed, although Deserialize would read it.
template<>
std::unique_ptr<JSON> Format<JSON>::Identify(std::vector<uint8_t> const &contents)
{
    TextSniff::Detected detected = TextSniff::DetectEncoding(contents);
    std::string prefix = TextSniff::AsciiPrefix(contents, detected.encoding, 256);
    size_t start = TextSniff::SkipSpace(prefix, 0);
    if (start < prefix.size() && (prefix[start] == '{' || prefix[start] == '[')) {
        return std::unique_ptr<JSON>(new JSON());
    }
    return nullptr;
}

// Returns either the root with an empty message, or null with the reason.
template<>
std::pair<std::unique_ptr<Object>, std::string> Format<JSON>::Deserialize(std::vector<uint8_t> const &contents, JSON const &)
{
    /* JSON is UTF-8; a byte-order mark is tolerated and text in another
     * Unicode encoding that carries one is converted first. */
    std::string converted;
    // These point either into `contents` or into `converted`. The latter is declared at function
    // scope so that its bytes live as long as the parser.
    char const *begin = reinterpret_cast<char const *>(contents.data());
    char const *end = begin + contents.size();
    ext::optional<std::pair<Encoding, size_t>> bom = Encodings::DetectBOM(contents);
    if (bom && bom->first != Encoding::UTF8) {
        ext::optional<std::string> text = Encodings::Decode(contents, bom->first);
        if (!text) {
            return std::make_pair(nullptr, std::string("invalid text encoding"));
        }
        converted = std::move(*text);
        begin = converted.data();
        end = begin + converted.size();
    } else {
        if (bom) {
            // Steps over the mark, which would otherwise reach value() as an unexpected character.
            begin += bom->second;
        }
        if (!UTF8::Valid(begin, size_t(end - begin))) {
            return std::make_pair(nullptr, std::string("text is not valid UTF-8"));
        }
    }

    JSONParser parser(begin, end);
    std::unique_ptr<Object> root = parser.document();
    if (root == nullptr) {
        return std::make_pair(nullptr, parser.error());
    }
    return std::make_pair(std::move(root), std::string());
}

}
}

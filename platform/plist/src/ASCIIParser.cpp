/*
 * Reader of old-style (NeXTSTEP) property lists and strings files.
 *
 * Project files of tens of megabytes are read on every build, so this is a
 * single pass over the bytes: tokens are located with table lookups and
 * memchr, strings without escapes are built in one piece, and line numbers
 * are only counted when an error is reported. Only quoted strings can hold
 * text beyond ASCII, so only they are checked for valid UTF-8; bytes beyond
 * ASCII anywhere else are a syntax error (in comments they are skipped). Nesting is capped so hostile
 * input cannot exhaust the stack.
 */
#include "ASCIIText.h"
#include "FormatLimits.h"
#include "StringInterner.h"
#include "UTF8Text.h"

#include <plist/Array.h>
#include <plist/CompactString.h>
#include <plist/Dictionary.h>
#include <plist/Scalars.h>

#include <algorithm>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace plist {
namespace Format {

namespace {

/* The line ends between `p` and `end`; lines are long, so jumping from one
 * to the next beats looking at every byte. */
size_t CountLines(char const *p, char const *end)
{
    size_t lines = 0;
    while (p < end) {
        auto found = static_cast<char const *>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        if (found == nullptr) {
            break;
        }
        lines++;
        p = found + 1;
    }
    return lines;
}

enum CharacterClass : uint8_t {
    Other = 0,
    Unquoted = 1,
    Space = 2,
};

struct CharacterTable {
    uint8_t classes[256];

    CharacterTable() : classes()
    {
        for (int c = 'a'; c <= 'z'; ++c) {
            classes[c] = Unquoted;
        }
        for (int c = 'A'; c <= 'Z'; ++c) {
            classes[c] = Unquoted;
        }
        for (int c = '0'; c <= '9'; ++c) {
            classes[c] = Unquoted;
        }
        for (char c : std::string("_$+/:.-")) {
            classes[static_cast<uint8_t>(c)] = Unquoted;
        }
        for (char c : std::string(" \t\n\r\f\v")) {
            classes[static_cast<uint8_t>(c)] = Space;
        }
    }
};

CharacterTable const Table;

inline bool IsUnquoted(char c)
{
    return Table.classes[static_cast<uint8_t>(c)] == Unquoted;
}

inline bool IsSpace(char c)
{
    return Table.classes[static_cast<uint8_t>(c)] == Space;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::string Describe(char c)
{
    auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x21 && byte < 0x7F) {
        return std::string("'") + c + "'";
    }
    static char const digits[] = "0123456789ABCDEF";
    return std::string("byte 0x") + digits[byte >> 4] + digits[byte & 0xF];
}

class Parser {
private:
    char const *_begin;
    char const *_p;
    char const *_end;
    std::string _error;
    char const *_errorAt;
    /* Where strings with escapes are decoded before they are stored. */
    std::string _scratch;
    /* Texts stored so far, when a large read shares one buffer among
     * equal texts; null otherwise. */
    StringInterner *_texts;
    /* Entries and elements of the open containers, innermost last, so each
     * container is allocated once at its final size. */
    std::vector<std::pair<CompactString, std::unique_ptr<Object>>> _entries;
    std::vector<std::unique_ptr<Object>> _elements;
    /* Giving back the text already read: `_givenBack` is the end of what
     * went. Lines are counted up to `_counted` before text goes, `_lines`
     * of them; the containers open while text goes (the top level and the
     * one inside it) have their lines noted when they open, as an error
     * may name them. */
    bool _giveBack;
    char const *_givenBack;
    char const *_counted;
    size_t _lines;
    char const *_openAt[2];
    size_t _openLine[2];

public:
    Parser(char const *begin, char const *end, bool giveBack, StringInterner *texts) :
        _begin(begin),
        _p(begin),
        _end(end),
        _errorAt(nullptr),
        _texts(texts),
        _giveBack(giveBack),
        _givenBack(begin),
        _counted(begin),
        _lines(0),
        _openAt(),
        _openLine()
    {
        _entries.reserve(256);
        _elements.reserve(256);
    }

    std::pair<std::unique_ptr<Object>, std::string> parse(bool strings);

private:
    std::nullptr_t fail(char const *at, std::string message)
    {
        if (_errorAt == nullptr) {
            _errorAt = at;
            _error = std::move(message);
        }
        return nullptr;
    }

    std::string errorText() const
    {
        /* An error lies at or after the cursor of the last give-back, or
         * names a container noted when it opened. */
        size_t line = 1;
        if (_errorAt >= _counted) {
            line += _lines + CountLines(_counted, _errorAt);
        } else if (_errorAt == _openAt[0] || _errorAt == _openAt[1]) {
            line += _openLine[_errorAt == _openAt[0] ? 0 : 1];
        } else {
            line += CountLines(_begin, _errorAt);
        }
        return "line " + std::to_string(line) + ": " + _error;
    }

    void noteOpen(char const *open, size_t depth)
    {
        if (_giveBack && depth <= 1) {
            _lines += CountLines(_counted, open);
            _counted = open;
            _openAt[depth] = open;
            _openLine[depth] = _lines;
        }
    }

    void giveBackRead(size_t depth);

    bool atConflictMarker(char const *at) const;
    std::nullptr_t unexpected(char const *at, char const *wanted);

    bool skip();
    std::unique_ptr<Object> value(size_t depth);
    bool string(CompactString *out);
    CompactString stored(std::string_view text) const { return _texts != nullptr ? _texts->get(text) : CompactString(text); }
    bool quoted(CompactString *out);
    bool escape(std::string *out);
    std::unique_ptr<Object> data();
    std::unique_ptr<Object> array(size_t depth);
    std::unique_ptr<Object> dictionary(size_t depth, bool shorthand);
    bool entries(Dictionary *dictionary, size_t depth, bool shorthand, char close);
    bool entries(Dictionary *dictionary, size_t base, size_t depth, bool shorthand, char close);
    void flush(Dictionary *dictionary, size_t base);
    void pending(Dictionary *dictionary, size_t base, CompactString &&key, std::unique_ptr<Object> value);
};

/* Skips white space and comments; false (with an error) on an unterminated comment. */
bool Parser::skip()
{
    char const *p = _p;
    char const *end = _end;
    for (;;) {
        while (p < end && IsSpace(*p)) {
            ++p;
        }
        if (p + 1 < end && p[0] == '/') {
            if (p[1] == '/') {
                char const *newline = static_cast<char const *>(std::memchr(p + 2, '\n', static_cast<size_t>(end - p - 2)));
                p = newline != nullptr ? newline + 1 : end;
                continue;
            }
            if (p[1] == '*') {
                char const *close = p + 2;
                for (;;) {
                    close = static_cast<char const *>(std::memchr(close, '*', static_cast<size_t>(end - close)));
                    if (close == nullptr || close + 1 >= end) {
                        _p = p;
                        fail(p, "unterminated comment");
                        return false;
                    }
                    if (close[1] == '/') {
                        break;
                    }
                    ++close;
                }
                p = close + 2;
                continue;
            }
        }
        break;
    }
    _p = p;
    return true;
}

bool Parser::atConflictMarker(char const *at) const
{
    if (at != _begin && at[-1] != '\n') {
        return false;
    }
    if (_end - at < 7) {
        return false;
    }
    for (char marker : { '<', '=', '>' }) {
        if (std::all_of(at, at + 7, [marker](char c) { return c == marker; })) {
            return true;
        }
    }
    return false;
}

std::nullptr_t Parser::unexpected(char const *at, char const *wanted)
{
    if (at >= _end) {
        return fail(at, std::string("unexpected end of input, expected ") + wanted);
    }
    if (atConflictMarker(at)) {
        return fail(at, "unresolved merge conflict marker");
    }
    return fail(at, "unexpected " + Describe(*at) + ", expected " + wanted);
}

/* A quoted or unquoted string; false when there is none here (no error recorded). */
bool Parser::string(CompactString *out)
{
    if (_p >= _end) {
        return false;
    }
    if (*_p == '"') {
        return quoted(out);
    }
    char const *start = _p;
    char const *p = _p;
    while (p < _end && IsUnquoted(*p)) {
        ++p;
    }
    if (p == start) {
        return false;
    }
    *out = stored(std::string_view(start, static_cast<size_t>(p - start)));
    _p = p;
    return true;
}

bool Parser::quoted(CompactString *out)
{
    char const *open = _p;
    char const *p = _p + 1;
    char const *close = static_cast<char const *>(std::memchr(p, '"', static_cast<size_t>(_end - p)));
    if (close == nullptr) {
        fail(open, "unterminated quoted string");
        return false;
    }
    char const *backslash = static_cast<char const *>(std::memchr(p, '\\', static_cast<size_t>(close - p)));
    if (backslash == nullptr) {
        if (!UTF8::Valid(p, static_cast<size_t>(close - p))) {
            fail(open, "quoted string is not valid UTF-8");
            return false;
        }
        *out = stored(std::string_view(p, static_cast<size_t>(close - p)));
        _p = close + 1;
        return true;
    }

    /* Escapes: copy the plain runs between them (escapes give valid UTF-8).
     * The text up to the closing quote (an escaped quote does not close)
     * bounds the result, since no escape is longer than what it stands for;
     * reserving that once keeps a long string from being copied as it grows. */
    char const *last = backslash;
    while (last < _end && *last != '"') {
        last += (*last == '\\' && last + 1 < _end) ? 2 : 1;
    }
    std::string &text = _scratch;
    text.clear();
    text.reserve(static_cast<size_t>(last - p));
    for (;;) {
        char const *stop = p;
        while (stop < _end && *stop != '"' && *stop != '\\') {
            ++stop;
        }
        if (!UTF8::Valid(p, static_cast<size_t>(stop - p))) {
            fail(open, "quoted string is not valid UTF-8");
            return false;
        }
        text.append(p, static_cast<size_t>(stop - p));
        if (stop >= _end) {
            fail(open, "unterminated quoted string");
            return false;
        }
        if (*stop == '"') {
            _p = stop + 1;
            *out = stored(text);
            return true;
        }
        _p = stop + 1;
        if (!escape(&text)) {
            return false;
        }
        p = _p;
    }
}

/* One escape after its backslash, at `_p`. */
bool Parser::escape(std::string *out)
{
    char const *at = _p - 1;
    if (_p >= _end) {
        fail(at, "unterminated quoted string");
        return false;
    }
    char c = *_p++;
    switch (c) {
        case 'n': out->push_back('\n'); return true;
        case 't': out->push_back('\t'); return true;
        case 'r': out->push_back('\r'); return true;
        case 'a': out->push_back('\a'); return true;
        case 'b': out->push_back('\b'); return true;
        case 'f': out->push_back('\f'); return true;
        case 'v': out->push_back('\v'); return true;
        case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': {
            /* Up to three octal digits, read as a code point. */
            uint32_t value = static_cast<uint32_t>(c - '0');
            for (int i = 0; i < 2 && _p < _end && *_p >= '0' && *_p <= '7'; ++i) {
                value = value * 8 + static_cast<uint32_t>(*_p++ - '0');
            }
            UTF8::Append(out, value);
            return true;
        }
        case 'U': {
            uint32_t value = 0;
            int digits = 0;
            while (digits < 4 && _p < _end && HexValue(*_p) >= 0) {
                value = value * 16 + static_cast<uint32_t>(HexValue(*_p++));
                ++digits;
            }
            if (digits == 0) {
                fail(at, "\\U escape without hexadecimal digits");
                return false;
            }
            if (value >= 0xDC00 && value <= 0xDFFF) {
                fail(at, "unpaired surrogate in \\U escape");
                return false;
            }
            if (value >= 0xD800 && value <= 0xDBFF) {
                /* A high surrogate must be followed by an escaped low one. */
                uint32_t low = 0;
                int lowDigits = 0;
                if (_end - _p >= 6 && _p[0] == '\\' && _p[1] == 'U') {
                    for (char const *q = _p + 2; lowDigits < 4 && HexValue(*q) >= 0; ++q) {
                        low = low * 16 + static_cast<uint32_t>(HexValue(*q));
                        ++lowDigits;
                    }
                }
                if (lowDigits != 4 || low < 0xDC00 || low > 0xDFFF) {
                    fail(at, "unpaired surrogate in \\U escape");
                    return false;
                }
                _p += 6;
                value = 0x10000 + ((value - 0xD800) << 10) + (low - 0xDC00);
            }
            UTF8::Append(out, value);
            return true;
        }
        default:
            /* \\, \", and any other character stand for themselves. */
            out->push_back(c);
            return true;
    }
}

std::unique_ptr<Object> Parser::data()
{
    char const *open = _p;
    if (atConflictMarker(open)) {
        return fail(open, "unresolved merge conflict marker");
    }
    std::vector<uint8_t> bytes;
    int high = -1;
    for (char const *p = _p + 1; p < _end; ++p) {
        char c = *p;
        if (c == '>') {
            if (high >= 0) {
                return fail(p, "odd number of hexadecimal digits in data");
            }
            _p = p + 1;
            return Data::New(std::move(bytes));
        }
        if (IsSpace(c)) {
            continue;
        }
        int digit = HexValue(c);
        if (digit < 0) {
            return fail(p, "unexpected " + Describe(c) + " in data");
        }
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<uint8_t>(high << 4 | digit));
            high = -1;
        }
    }
    return fail(open, "unterminated data");
}

std::unique_ptr<Object> Parser::array(size_t depth)
{
    char const *open = _p;
    noteOpen(open, depth);
    if (depth >= kMaxNestingDepth) {
        return fail(open, "nesting deeper than " + std::to_string(kMaxNestingDepth) + " levels");
    }
    ++_p;
    size_t base = _elements.size();
    bool closed = false;
    for (;;) {
        if (!skip()) {
            break;
        }
        if (_p < _end && *_p == ')') {
            ++_p;
            closed = true;
            break;
        }
        std::unique_ptr<Object> element = value(depth + 1);
        if (element == nullptr) {
            break;
        }
        _elements.push_back(std::move(element));
        if (!skip()) {
            break;
        }
        if (_p < _end && *_p == ',') {
            ++_p;
            continue;
        }
        if (_p < _end && *_p == ')') {
            ++_p;
            closed = true;
            break;
        }
        if (_p >= _end) {
            fail(open, "unterminated array");
        } else {
            unexpected(_p, "',' or ')' in array");
        }
        break;
    }

    std::unique_ptr<Array> result;
    if (closed) {
        result = Array::New();
        result->reserve(_elements.size() - base);
        for (size_t i = base; i < _elements.size(); ++i) {
            result->append(std::move(_elements[i]));
        }
    }
    _elements.resize(base);
    return result;
}

/*
 * `key = value;` entries up to `close` (or the end of the text when `close`
 * is 0). With `shorthand`, `key;` stands for `key = key;`.
 */
bool Parser::entries(Dictionary *dictionary, size_t depth, bool shorthand, char close)
{
    size_t base = _entries.size();
    bool complete = entries(dictionary, base, depth, shorthand, close);
    if (complete) {
        flush(dictionary, base);
    }
    _entries.resize(base);
    return complete;
}

/* Moves the entries waiting above `base` into `dictionary`. The first move
 * sizes it exactly; a dictionary too large to wait whole grows as it goes. */
void Parser::flush(Dictionary *dictionary, size_t base)
{
    if (dictionary->empty()) {
        dictionary->reserve(_entries.size() - base);
    }
    for (size_t i = base; i < _entries.size(); ++i) {
        dictionary->set(std::move(_entries[i].first), std::move(_entries[i].second));
    }
    _entries.resize(base);
}

/* An entry waits until its dictionary closes, so that a small dictionary is
 * allocated once at its final size. Past a limit the entries go into the
 * dictionary as they come: the few large dictionaries (a project's objects)
 * then never exist twice, on the stack and in the tree. */
void Parser::pending(Dictionary *dictionary, size_t base, CompactString &&key, std::unique_ptr<Object> value)
{
    size_t const Limit = 1024;
    _entries.emplace_back(std::move(key), std::move(value));
    if (_entries.size() - base >= Limit) {
        flush(dictionary, base);
    }
}

bool Parser::entries(Dictionary *dictionary, size_t base, size_t depth, bool shorthand, char close)
{
    CompactString key;
    for (;;) {
        if (!skip()) {
            return false;
        }
        if (_p >= _end) {
            return close == 0;
        }
        if (close != 0 && *_p == close) {
            ++_p;
            return true;
        }
        if (!string(&key)) {
            if (_errorAt == nullptr) {
                unexpected(_p, "a key");
            }
            return false;
        }
        if (!skip()) {
            return false;
        }
        if (shorthand && _p < _end && *_p == ';') {
            ++_p;
            std::unique_ptr<Object> same = String::New(key);
            pending(dictionary, base, std::move(key), std::move(same));
            continue;
        }
        if (_p >= _end || *_p != '=') {
            if (_p < _end && atConflictMarker(_p)) {
                fail(_p, "unresolved merge conflict marker");
            } else {
                fail(_p, "missing '=' after key \"" + key.str() + "\"");
            }
            return false;
        }
        ++_p;
        if (!skip()) {
            return false;
        }
        std::unique_ptr<Object> element = value(depth + 1);
        if (element == nullptr) {
            return false;
        }
        if (!skip()) {
            return false;
        }
        if (_p >= _end || *_p != ';') {
            if (_p < _end && atConflictMarker(_p)) {
                fail(_p, "unresolved merge conflict marker");
            } else {
                fail(_p, "missing ';' after the value of key \"" + key.str() + "\"");
            }
            return false;
        }
        ++_p;
        pending(dictionary, base, std::move(key), std::move(element));
        giveBackRead(depth);
    }
}

/*
 * Between two entries of the top-level dictionary or of a dictionary in it
 * (a project's objects table) no container deeper than those two is open,
 * so nothing before the cursor is read again: the whole pages of it go
 * back to the system, 64 KiB or so at a time.
 */
void Parser::giveBackRead(size_t depth)
{
#if defined(__linux__)
    if (!_giveBack || depth > 1) {
        return;
    }
    size_t const step = 64u << 10;
    if (static_cast<size_t>(_p - _givenBack) < step) {
        return;
    }
    static long const pageSize = sysconf(_SC_PAGESIZE);
    static size_t const page = pageSize > 0 ? static_cast<size_t>(pageSize) : 4096;
    uintptr_t first = (reinterpret_cast<uintptr_t>(_givenBack) + page - 1) / page * page;
    uintptr_t last = reinterpret_cast<uintptr_t>(_p) / page * page;
    if (last <= first) {
        return;
    }
    char const *upTo = reinterpret_cast<char const *>(last);
    if (upTo > _counted) {
        _lines += CountLines(_counted, upTo);
        _counted = upTo;
    }
    madvise(reinterpret_cast<void *>(first), last - first, MADV_DONTNEED);
    _givenBack = upTo;
#else
    (void)depth;
#endif
}

std::unique_ptr<Object> Parser::dictionary(size_t depth, bool shorthand)
{
    char const *open = _p;
    noteOpen(open, depth);
    if (depth >= kMaxNestingDepth) {
        return fail(open, "nesting deeper than " + std::to_string(kMaxNestingDepth) + " levels");
    }
    ++_p;
    std::unique_ptr<Dictionary> result = Dictionary::New();
    if (!entries(result.get(), depth, shorthand, '}')) {
        if (_errorAt == nullptr) {
            fail(open, "unterminated dictionary");
        }
        return nullptr;
    }
    return result;
}

/* A value at `_p`, which is past any white space. */
std::unique_ptr<Object> Parser::value(size_t depth)
{
    if (_p >= _end) {
        return unexpected(_p, "a value");
    }
    switch (*_p) {
        case '{':
            return dictionary(depth, false);
        case '(':
            return array(depth);
        case '<':
            return data();
        default: {
            CompactString text;
            if (!string(&text)) {
                return _errorAt == nullptr ? unexpected(_p, "a value") : nullptr;
            }
            return String::New(std::move(text));
        }
    }
}

std::pair<std::unique_ptr<Object>, std::string> Parser::parse(bool strings)
{
    std::unique_ptr<Object> root;
    if (!skip()) {
        return { nullptr, errorText() };
    }

    if (_p >= _end) {
        if (strings) {
            return { Dictionary::New(), std::string() };
        }
        fail(_p, "no value in property list");
        return { nullptr, errorText() };
    }

    if (*_p == '{') {
        /* A top-level dictionary may use the strings-file shorthand. */
        root = dictionary(0, true);
    } else if (*_p == '(' || *_p == '<') {
        root = value(0);
    } else {
        char const *start = _p;
        CompactString first;
        if (!string(&first)) {
            if (_errorAt == nullptr) {
                unexpected(_p, "a value");
            }
            return { nullptr, errorText() };
        }
        if (!skip()) {
            return { nullptr, errorText() };
        }
        if (_p >= _end) {
            return { String::New(std::move(first)), std::string() };
        }
        /* The strings-file form: read again from the first key. */
        _p = start;
        std::unique_ptr<Dictionary> entries = Dictionary::New();
        if (!this->entries(entries.get(), 0, true, 0)) {
            return { nullptr, errorText() };
        }
        return { std::move(entries), std::string() };
    }

    if (root == nullptr || !skip()) {
        return { nullptr, errorText() };
    }
    if (_p < _end) {
        fail(_p, "unexpected " + Describe(*_p) + " after the end of the property list");
        return { nullptr, errorText() };
    }
    return { std::move(root), std::string() };
}

}

std::pair<std::unique_ptr<Object>, std::string> ASCIIText::Parse(char const *begin, char const *end, bool strings)
{
    if (begin == nullptr) {
        /* Empty input from an empty vector: give the pointers a home. */
        begin = end = "";
    }
    Parser parser(begin, end, false, nullptr);
    return parser.parse(strings);
}

std::pair<std::unique_ptr<Object>, std::string> ASCIIText::ParseGivingBack(char const *begin, char const *end, bool strings)
{
    if (begin == nullptr) {
        begin = end = "";
    }
    StringInterner texts;
    Parser parser(begin, end, true, &texts);
    return parser.parse(strings);
}

bool ASCIIText::StartsWithContainer(char const *begin, char const *end)
{
    if (begin == nullptr) {
        return false;
    }
    char const *p = begin;
    for (;;) {
        while (p < end && IsSpace(*p)) {
            ++p;
        }
        if (end - p >= 2 && p[0] == '/' && p[1] == '/') {
            char const *newline = static_cast<char const *>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
            p = newline != nullptr ? newline + 1 : end;
        } else if (end - p >= 2 && p[0] == '/' && p[1] == '*') {
            char const *q = p + 2;
            while (end - q >= 2 && !(q[0] == '*' && q[1] == '/')) {
                ++q;
            }
            p = end - q >= 2 ? q + 2 : end;
        } else {
            break;
        }
    }
    return p < end && (*p == '{' || *p == '(');
}

}
}

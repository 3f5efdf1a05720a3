/*
 * Setting text is parsed once into literal pieces and references. A
 * reference's name may hold further references, and a "$(" or "${" whose
 * closing character never comes is literal text; a name ends at the first
 * closing character after the last reference inside it.
 *
 * Read as a recursive descent, a reference that turns out unclosed sends its
 * caller back to retry the characters after the opener, and nested retries
 * multiply: "$($($(...)" takes exponential time. But what a piece does from
 * a given scan position does not depend on what kind of piece it is: it
 * finds the next "$", parses the reference there (whose outcome depends only
 * on where its name starts and its closing character), and moves on past
 * the reference or past the opener. Only the test that ends a piece depends
 * on its closing character. So the outcome of a piece starting at each
 * position is computed once, right to left, in linear time, and the entries
 * are then built top-down along the successful pieces only.
 *
 * References nested deeper than Value::MaximumNesting are kept as their
 * literal text, which bounds the recursion of both building and resolving.
 *
 * The same few names ("inherited", "SRCROOT") are referred to all through
 * projects and configuration files. A reference entry is never changed once
 * made, so the entries of plain names (no reference inside) are kept per
 * thread and shared by every later reference to the same name; that spares
 * three allocations per reference. The table stops growing at a fixed size,
 * so it stays small whatever is parsed.
 */

#include <pbxsetting/Value.h>

#include <unordered_map>

namespace pbxsetting {

namespace {

size_t const None = static_cast<size_t>(-1);

enum class Delimiter {
    EndOfText,
    Parenthesis,
    Brace,
    BareName,
};

/* The reference entry of the plain name `name`, shared when it is known. */
Value::Entry PlainReference(std::string name)
{
    static size_t const MaximumNames = 4096;
    static size_t const MaximumLength = 128;
    thread_local std::unordered_map<std::string, Value::Entry> known;

    auto found = known.find(name);
    if (found != known.end()) {
        return found->second;
    }
    std::vector<Value::Entry> entries;
    if (!name.empty()) {
        entries.emplace_back(name);
    }
    Value::Entry entry(std::make_shared<Value const>(std::move(entries)));
    if (known.size() < MaximumNames && name.size() <= MaximumLength) {
        known.emplace(std::move(name), entry);
    }
    return entry;
}

bool IsNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

class Parser {
private:
    struct Position {
        size_t nextDollar;
        size_t nextParenthesis;
        size_t nextBrace;
        size_t nameEnd;
        /* Where the scan goes on after the "$" at nextDollar. */
        size_t advance;
        /* The end of a piece starting here, closed by ")" or "}"; None
         * when such a piece is unclosed. */
        size_t parenthesisEnd;
        size_t braceEnd;
    };

    struct Reference {
        Delimiter delimiter;
        /* Where the name starts. */
        size_t start;
        /* The name's end (its closing character), or None. */
        size_t end;
        /* Where the text goes on after the whole reference. */
        size_t after;
    };

    std::string const &_text;
    std::vector<Position> _positions;

public:
    explicit Parser(std::string const &text) :
        _text(text),
        _positions(text.size() + 1)
    {
        size_t const length = text.size();
        _positions[length] = Position { None, None, None, length, None, None, None };
        for (size_t i = length; i-- > 0;) {
            Position &position = _positions[i];
            Position const &next = _positions[i + 1];
            char c = text[i];
            position.nextDollar = (c == '$') ? i : next.nextDollar;
            position.nextParenthesis = (c == ')') ? i : next.nextParenthesis;
            position.nextBrace = (c == '}') ? i : next.nextBrace;
            position.nameEnd = IsNameCharacter(c) ? next.nameEnd : i;
        }

        /* Right to left: everything a position depends on lies after it. */
        for (size_t i = length + 1; i-- > 0;) {
            Position &position = _positions[i];
            if (position.nextDollar != None) {
                Reference reference = referenceAt(position.nextDollar);
                position.advance = reference.end != None ? reference.after : reference.start;
            } else {
                position.advance = None;
            }
            position.parenthesisEnd = pieceEnd(i, Delimiter::Parenthesis);
            position.braceEnd = pieceEnd(i, Delimiter::Brace);
        }
    }

    std::vector<Value::Entry> build(size_t start, Delimiter delimiter, int depth) const
    {
        std::vector<Value::Entry> entries;
        size_t literalStart = start;
        size_t scan = start;
        while (true) {
            size_t end = endFrom(scan, delimiter);
            size_t dollar = _positions[scan].nextDollar;
            if (dollar == None || dollar >= end) {
                appendLiteral(&entries, literalStart, end);
                return entries;
            }

            Reference reference = referenceAt(dollar);
            if (reference.end == None) {
                scan = reference.start;
                continue;
            }
            if (depth < Value::MaximumNesting) {
                appendLiteral(&entries, literalStart, dollar);
                size_t inner = _positions[reference.start].nextDollar;
                if (inner == None || inner >= reference.end) {
                    entries.push_back(PlainReference(_text.substr(reference.start, reference.end - reference.start)));
                } else {
                    auto name = std::make_shared<Value const>(build(reference.start, reference.delimiter, depth + 1));
                    entries.emplace_back(name);
                }
                literalStart = reference.after;
            }
            scan = reference.after;
        }
    }

private:
    Reference referenceAt(size_t dollar) const
    {
        Reference reference;
        char opener = dollar + 1 < _text.size() ? _text[dollar + 1] : '\0';
        if (opener == '(' || opener == '{') {
            reference.delimiter = opener == '(' ? Delimiter::Parenthesis : Delimiter::Brace;
            reference.start = dollar + 2;
            Position const &name = _positions[reference.start];
            reference.end = opener == '(' ? name.parenthesisEnd : name.braceEnd;
            reference.after = reference.end + 1;
        } else {
            reference.delimiter = Delimiter::BareName;
            reference.start = dollar + 1;
            size_t nameEnd = _positions[reference.start].nameEnd;
            reference.end = nameEnd > reference.start ? nameEnd : None;
            reference.after = nameEnd;
        }
        return reference;
    }

    /* The end of a piece from `scan` closed by ")" or "}", following the
     * scan's advances; every later position is already computed. */
    size_t pieceEnd(size_t scan, Delimiter delimiter) const
    {
        Position const &position = _positions[scan];
        bool parenthesis = delimiter == Delimiter::Parenthesis;
        size_t close = parenthesis ? position.nextParenthesis : position.nextBrace;
        if (close == None) {
            return None;
        }
        if (position.nextDollar == None || position.nextDollar >= close) {
            return close;
        }
        Position const &next = _positions[position.advance];
        return parenthesis ? next.parenthesisEnd : next.braceEnd;
    }

    size_t endFrom(size_t scan, Delimiter delimiter) const
    {
        switch (delimiter) {
        case Delimiter::EndOfText:
            return _text.size();
        case Delimiter::Parenthesis:
            return _positions[scan].nextParenthesis;
        case Delimiter::Brace:
            return _positions[scan].nextBrace;
        case Delimiter::BareName:
            return _positions[scan].nameEnd;
        }
        return _text.size();
    }

    void appendLiteral(std::vector<Value::Entry> *entries, size_t begin, size_t end) const
    {
        if (end > begin) {
            entries->emplace_back(_text.substr(begin, end - begin));
        }
    }
};

}

Value Value::Parse(std::string const &text)
{
    if (text.find('$') == std::string::npos) {
        return Value::String(text);
    }
    return Value(Parser(text).build(0, Delimiter::EndOfText, 0));
}

}

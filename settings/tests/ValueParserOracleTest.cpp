/*
 * Compares Value::Parse with a small reference parser on random texts. Both results are put into
 * one notation, with literals in quotes and references as ref(...): Recursive builds it straight
 * from the text, Describe from the parsed entries. Equal strings then mean equal structure. The
 * generator starts from a fixed state, so each run checks the same texts.
 */
#include <pbxsetting/Value.h>

#include <gtest/gtest.h>

#include <cstdint>

using pbxsetting::Value;

/* The parser computes each piece's outcome once, right to left. This test
 * checks it against the plain recursive reading of the grammar (which
 * retries after unclosed references and takes exponential time on hostile
 * input, but is easy to check by eye) on many short random texts. */

namespace {

enum class Delimiter { EndOfText, Parenthesis, Brace, BareName };

// If found is false, the delimiter was not met and the other fields carry no result. Otherwise end
// is the index of the delimiter itself, or for a bare name the index just after its last
// character.
struct Piece {
    bool found;
    size_t end;
    std::string structure;
};

bool IsNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

void AppendLiteral(std::string *structure, std::string const &text, size_t begin, size_t end)
{
    if (end > begin) {
        *structure += (structure->empty() ? "" : " ") + ("'" + text.substr(begin, end - begin) + "'");
    }
}

// literalStart marks the first character not yet written out, and scan is where the search goes
// on. They part when an opener fails, so that its characters stay in the pending literal: in
// $(A${B) the inner ${ finds no brace, scan moves past it, and the result is ref('A${B').
Piece Recursive(std::string const &text, size_t start, Delimiter delimiter)
{
    std::string structure;
    size_t literalStart = start;
    size_t scan = start;
    while (true) {
        // Searched anew in each round, because a closer may belong to an inner reference: in
        // $(A$(B)C) the first ')' ends B, and only after scan has passed it is the outer one
        // found.
        size_t end = std::string::npos;
        switch (delimiter) {
        case Delimiter::EndOfText: end = text.size(); break;
        case Delimiter::Parenthesis: end = text.find(')', scan); break;
        case Delimiter::Brace: end = text.find('}', scan); break;
        case Delimiter::BareName:
            end = scan;
            while (end < text.size() && IsNameCharacter(text[end])) {
                ++end;
            }
            // A bare name needs at least one character, so the '$' in a$-b fails here and stays
            // literal.
            if (end == scan) {
                end = std::string::npos;
            }
            break;
        }
        if (end == std::string::npos) {
            return Piece { false, 0, "" };
        }

        size_t dollar = text.find('$', scan);
        if (dollar == std::string::npos || dollar >= end) {
            AppendLiteral(&structure, text, literalStart, end);
            return Piece { true, end, structure };
        }

        Delimiter inner = Delimiter::BareName;
        size_t opener = 1;
        if (dollar + 1 < text.size() && text[dollar + 1] == '(') {
            inner = Delimiter::Parenthesis;
            opener = 2;
        } else if (dollar + 1 < text.size() && text[dollar + 1] == '{') {
            inner = Delimiter::Brace;
            opener = 2;
        }
        Piece name = Recursive(text, dollar + opener, inner);
        if (name.found) {
            AppendLiteral(&structure, text, literalStart, dollar);
            structure += (structure.empty() ? "" : " ") + ("ref(" + name.structure + ")");
            literalStart = scan = name.end + (inner == Delimiter::BareName ? 0 : 1);
        } else {
            scan = dollar + opener;
        }
    }
}

std::string Describe(Value const &value)
{
    std::string result;
    for (Value::Entry const &entry : value.entries()) {
        if (!result.empty()) {
            result += " ";
        }
        if (entry.kind() == Value::Entry::Kind::Literal) {
            result += "'" + *entry.text() + "'";
        } else {
            result += "ref(" + Describe(*entry.name()) + ")";
        }
    }
    return result;
}

}

TEST(ValueParser, MatchesTheRecursiveReading)
{
    // The repeated '$' makes references and failed openers frequent even in texts of at most 17
    // characters.
    static char const alphabet[] = { '$', '$', '$', '(', ')', '{', '}', 'A', '_', '-', ':' };
    // Must not be zero, because shifts and exclusive ors would then keep yielding zero.
    uint64_t state = 88172645463325252ULL;
    auto next = [&state](uint64_t bound) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<size_t>(state % bound);
    };

    for (int round = 0; round < 200000; ++round) {
        std::string text;
        size_t length = next(18);
        for (size_t i = 0; i < length; ++i) {
            text += alphabet[next(sizeof(alphabet))];
        }
        Piece expected = Recursive(text, 0, Delimiter::EndOfText);
        ASSERT_TRUE(expected.found);
        ASSERT_EQ(expected.structure, Describe(Value::Parse(text))) << "text: " << text;
    }
}

/*
 * Matching runs in two steps. The pattern is first turned into a list of
 * tokens (a literal character, any one character, a character class or a
 * star). The tokens are then matched against the text with the greedy
 * two-cursor method: on a mismatch the match restarts just after the most
 * recent star, with that star taking one more character. Only the most
 * recent star needs remembering, because whatever an earlier star could
 * take, the later one can take as well; this keeps the work at most
 * pattern length times text length, with no recursion.
 */

#include <libutil/Wildcard.h>

#include <bitset>
#include <vector>

namespace libutil {

namespace {

struct Token {
    enum class Kind { Literal, Any, Class, Star };
    Kind kind;
    char literal;
    std::bitset<256> members;

    bool matches(char c) const
    {
        switch (kind) {
            case Kind::Literal: return literal == c;
            case Kind::Any: return true;
            case Kind::Class: return members.test(static_cast<unsigned char>(c));
            case Kind::Star: return false;
        }
        return false;
    }
};

Token LiteralToken(char c)
{
    return Token{Token::Kind::Literal, c, {}};
}

/// Reads a class starting at `pattern[start]` == '['. Returns the index just
/// past the closing ']', or `start` when the class is not closed (the '['
/// then stands for itself).
size_t ParseClass(std::string const &pattern, size_t start, Token *token)
{
    size_t i = start + 1;
    bool negated = false;
    if (i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^')) {
        negated = true;
        ++i;
    }

    std::bitset<256> members;
    bool first = true;
    while (i < pattern.size()) {
        char c = pattern[i];
        if (c == ']' && !first) {
            token->kind = Token::Kind::Class;
            token->members = negated ? ~members : members;
            return i + 1;
        }
        first = false;

        if (c == '\\' && i + 1 < pattern.size()) {
            c = pattern[++i];
        }
        ++i;

        unsigned char low = static_cast<unsigned char>(c);
        unsigned char high = low;
        if (i + 1 < pattern.size() && pattern[i] == '-' && pattern[i + 1] != ']') {
            char end = pattern[i + 1];
            i += 2;
            if (end == '\\' && i < pattern.size()) {
                end = pattern[i++];
            }
            high = static_cast<unsigned char>(end);
        }
        for (unsigned value = low; value <= high; ++value) {
            members.set(value);
        }
    }
    return start;
}

std::vector<Token> Tokenize(std::string const &pattern)
{
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < pattern.size()) {
        char c = pattern[i];
        if (c == '*') {
            if (tokens.empty() || tokens.back().kind != Token::Kind::Star) {
                tokens.push_back(Token{Token::Kind::Star, 0, {}});
            }
            ++i;
        } else if (c == '?') {
            tokens.push_back(Token{Token::Kind::Any, 0, {}});
            ++i;
        } else if (c == '[') {
            Token token = LiteralToken('[');
            size_t next = ParseClass(pattern, i, &token);
            tokens.push_back(token);
            i = next == i ? i + 1 : next;
        } else if (c == '\\' && i + 1 < pattern.size()) {
            tokens.push_back(LiteralToken(pattern[i + 1]));
            i += 2;
        } else {
            tokens.push_back(LiteralToken(c));
            ++i;
        }
    }
    return tokens;
}

}

bool Wildcard::Match(std::string const &pattern, std::string const &text)
{
    std::vector<Token> const tokens = Tokenize(pattern);

    size_t p = 0;
    size_t t = 0;
    size_t starToken = std::string::npos;
    size_t starText = 0;

    while (t < text.size()) {
        if (p < tokens.size() && tokens[p].kind == Token::Kind::Star) {
            starToken = p++;
            starText = t;
        } else if (p < tokens.size() && tokens[p].matches(text[t])) {
            ++p;
            ++t;
        } else if (starToken != std::string::npos) {
            p = starToken + 1;
            t = ++starText;
        } else {
            return false;
        }
    }
    while (p < tokens.size() && tokens[p].kind == Token::Kind::Star) {
        ++p;
    }
    return p == tokens.size();
}

}

/*
 * Breaks the text of a reference into a setting name, its modifiers and the hash used to find the
 * setting, and carries out the modifiers on resolved text. Split runs first and turns each part
 * after a colon into a Modifier through Named; the resolver later calls apply on them in written
 * order, each working on the text the one before it left.
 */
#include "ReferenceName.h"

#include <pbxsetting/Level.h>

#include <libutil/FSUtil.h>

#include <cstdio>

namespace pbxsetting {

namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsShellSafe(char c)
{
    if (IsLetter(c) || IsDigit(c)) {
        return true;
    }
    switch (c) {
    case '@': case '%': case '_': case '-': case '+': case '=': case ':': case ',': case '.': case '/':
        return true;
    default:
        return false;
    }
}

void Quote(std::string *value)
{
    bool safe = true;
    for (char c : *value) {
        if (!IsShellSafe(c)) {
            safe = false;
            break;
        }
    }
    if (safe) {
        return;
    }

    std::string quoted;
    quoted.reserve(value->size() + 2);
    quoted += '\'';
    for (char c : *value) {
        if (c == '\'') {
            // Nothing can be escaped inside single quotes in a POSIX shell, so the quoting is
            // closed, the quote added within double quotes, and the quoting reopened: it's becomes
            // 'it'"'"'s'.
            quoted += "'\"'\"'";
        } else {
            quoted += c;
        }
    }
    quoted += '\'';
    *value = std::move(quoted);
}

// Replaces byte by byte, so the length stays the same and a two-byte UTF-8 letter becomes two
// replacements. A digit is kept except in first place: 9a-b_c gives _a_b_c with '_' and
// underscores allowed, and -a-b-c with '-' and underscores not allowed.
void Identifier(std::string *value, char replacement, bool allowUnderscore)
{
    for (size_t i = 0; i < value->size(); ++i) {
        char c = (*value)[i];
        bool keep = IsLetter(c) || (allowUnderscore && c == '_') || (i > 0 && IsDigit(c));
        if (!keep) {
            (*value)[i] = replacement;
        }
    }
}

}

Modifier Modifier::Named(std::string const &text)
{
    static struct {
        char const *name;
        Kind kind;
    } const names[] = {
        { "dir", Kind::Dir },
        { "file", Kind::File },
        { "base", Kind::Base },
        { "suffix", Kind::Suffix },
        { "standardizepath", Kind::StandardizePath },
        { "lower", Kind::Lower },
        { "upper", Kind::Upper },
        { "quote", Kind::Quote },
        { "identifier", Kind::Identifier },
        { "c99extidentifier", Kind::Identifier },
        { "rfc1034identifier", Kind::RFC1034Identifier },
    };
    for (auto const &entry : names) {
        if (text == entry.name) {
            return Modifier { entry.kind, text };
        }
    }
    // An unknown name is not reported here but each time apply runs, so splitting a reference
    // prints nothing. The text is kept for that message.
    return Modifier { Kind::Unknown, text };
}

void Modifier::apply(std::string *value) const
{
    switch (kind) {
    case Kind::Dir:
        *value = libutil::FSUtil::GetDirectoryName(*value);
        break;
    case Kind::File:
        *value = libutil::FSUtil::GetBaseName(*value);
        break;
    case Kind::Base:
        *value = libutil::FSUtil::GetBaseNameWithoutExtension(*value);
        break;
    case Kind::Suffix:
        *value = "." + libutil::FSUtil::GetFileExtension(*value);
        break;
    case Kind::StandardizePath:
        *value = libutil::FSUtil::NormalizePath(*value);
        break;
    case Kind::Lower:
        for (char &c : *value) {
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
        }
        break;
    case Kind::Upper:
        for (char &c : *value) {
            if (c >= 'a' && c <= 'z') {
                c = static_cast<char>(c - 'a' + 'A');
            }
        }
        break;
    case Kind::Quote:
        Quote(value);
        break;
    case Kind::Identifier:
        Identifier(value, '_', true);
        break;
    case Kind::RFC1034Identifier:
        Identifier(value, '-', false);
        break;
    case Kind::Unknown:
        fprintf(stderr, "warning: unknown build setting operation '%s'\n", text.c_str());
        break;
    }
}

ReferenceName ReferenceName::Split(std::string const &text)
{
    ReferenceName name;
    name.text = text;
    // The whole text is compared, so a name such as inherited:lower does not set this flag.
    name.inherited = (text == "inherited");

    size_t colon = text.find(':');
    name.setting = text.substr(0, colon);
    while (colon != std::string::npos) {
        size_t next = text.find(':', colon + 1);
        // For X:dir:lower the colons are at 1 and 5, so the first modifier takes 3 characters from
        // index 2, "dir", and the last runs from index 6 to the end, "lower".
        name.modifiers.push_back(Modifier::Named(text.substr(colon + 1, next == std::string::npos ? std::string::npos : next - colon - 1)));
        colon = next;
    }
    // The hash covers the setting name without its modifiers and must come from Level::Hash,
    // because the tables in the levels are built with it and a lookup with another hash would
    // miss.
    name.hash = Level::Hash(name.setting);
    return name;
}

}

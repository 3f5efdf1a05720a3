#include "Version.h"

#include <cstddef>

namespace xcsdk {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

/* The next dot-separated component of `text` from `*position`, as its digits
 * without leading zeros (so longer means larger and equal lengths compare as
 * text, whatever their size); characters other than digits end the number. */
std::string NextComponent(std::string const &text, size_t *position)
{
    size_t end = text.find('.', *position);
    if (end == std::string::npos) {
        end = text.size();
    }
    size_t start = *position;
    while (start < end && text[start] == '0') {
        ++start;
    }
    size_t digits = start;
    while (digits < end && IsDigit(text[digits])) {
        ++digits;
    }
    *position = end < text.size() ? end + 1 : end;
    return text.substr(start, digits - start);
}

/* -1, 0 or 1 as `a` is lower than, equal to or higher than `b`. */
int Compare(std::string const &a, std::string const &b)
{
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() || j < b.size()) {
        std::string x = NextComponent(a, &i);
        std::string y = NextComponent(b, &j);
        if (x.size() != y.size()) {
            return x.size() < y.size() ? -1 : 1;
        }
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    return 0;
}

}

ext::optional<std::string> SDKVersion(ext::optional<std::string> const &version, ext::optional<std::string> const &canonicalName)
{
    if (version && !version->empty()) {
        return version;
    }
    if (!canonicalName) {
        return ext::nullopt;
    }

    std::string const &name = *canonicalName;
    size_t start = 0;
    while (start < name.size() && !IsDigit(name[start])) {
        ++start;
    }
    if (start == name.size()) {
        return ext::nullopt;
    }
    size_t end = start;
    while (end < name.size() && (IsDigit(name[end]) || name[end] == '.')) {
        ++end;
    }
    return name.substr(start, end - start);
}

bool VersionLess(ext::optional<std::string> const &a, ext::optional<std::string> const &b)
{
    if (!b) {
        return false;
    }
    if (!a) {
        return true;
    }
    return Compare(*a, *b) < 0;
}

}

/*
 * Converts between setting text and booleans, integers, reals and word lists. Parsing reports no
 * errors. The two list functions mirror each other: the words `FormatList` escapes are read back
 * unchanged by `ParseList`, except that empty ones are lost.
 */
#include <pbxsetting/Type.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace pbxsetting {

namespace {

bool IsWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Only `text` is folded, so `lower` must already be in lower case. Both must end together: "ye"
// and "yess" do not equal "yes".
bool EqualsIgnoringCase(std::string const &text, char const *lower)
{
    size_t i = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (lower[i] == '\0' || c != lower[i]) {
            return false;
        }
    }
    return lower[i] == '\0';
}

}

Type::Type()
{
}

Type::~Type()
{
}

bool Type::ParseBoolean(std::string const &value)
{
    return EqualsIgnoringCase(value, "yes") || EqualsIgnoringCase(value, "true");
}

int64_t Type::ParseInteger(std::string const &value)
{
    // Base 0 takes the base from the prefix: "0x10" gives 16 and "010" gives 8. Text that starts
    // with no number gives 0.
    return static_cast<int64_t>(std::strtoll(value.c_str(), nullptr, 0));
}

std::vector<std::string> Type::ParseList(std::string const &value)
{
    std::vector<std::string> words;
    std::string word;
    char quote = '\0';
    bool escaped = false;

    for (char c : value) {
        if (escaped) {
            word += c;
            escaped = false;
        } else if (c == '"' || c == '\'') {
            if (quote == '\0') {
                quote = c;
            } else if (quote == c) {
                quote = '\0';
            } else {
                word += c;
            }
        } else if (c == '\\') {
            escaped = true;
        } else if (quote == '\0' && IsWhiteSpace(c)) {
            if (!word.empty()) {
                words.push_back(std::move(word));
                // A moved-from string has unspecified content, so it is emptied before the next
                // word.
                word.clear();
            }
        } else {
            word += c;
        }
    }
    if (!word.empty()) {
        words.push_back(std::move(word));
    }
    return words;
}

std::string Type::FormatBoolean(bool value)
{
    return value ? "YES" : "NO";
}

std::string Type::FormatInteger(int64_t value)
{
    return std::to_string(value);
}

std::string Type::FormatReal(double value)
{
    if (std::isnan(value)) {
        return "nan";
    }
    char buffer[64];
    snprintf(buffer, sizeof(buffer), "%g", value);
    return buffer;
}

std::string Type::FormatList(std::vector<std::string> const &value)
{
    std::string result;
    for (size_t i = 0; i < value.size(); ++i) {
        if (i != 0) {
            result += ' ';
        }
        for (char c : value[i]) {
            if (c == '"' || c == '\'' || c == '\\' || IsWhiteSpace(c)) {
                result += '\\';
            }
            result += c;
        }
    }
    return result;
}

}

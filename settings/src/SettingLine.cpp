/*
 * A setting line is NAME, any number of condition groups, "=", value:
 *
 *     OTHER_LDFLAGS[sdk=macosx*][arch=x86_64] = -lfoo
 *
 * A bracket group counts as a condition only when the next "=" of the line
 * falls inside it; the first bracket group that fails this test (or the lack
 * of one) leaves that "=" as the separator. So "A = b[c]" keeps "b[c]" as
 * its value and "A[x] = 1" is the unconditional setting A.
 */

#include <pbxsetting/Setting.h>

#include <algorithm>

namespace pbxsetting {

namespace {

bool IsWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string Trim(std::string const &text, size_t begin, size_t end)
{
    while (begin < end && IsWhiteSpace(text[begin])) {
        ++begin;
    }
    while (end > begin && IsWhiteSpace(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

/* Reads the key=pattern pairs between `open` and `close`; a key already
 * seen keeps its first pattern and a pair without "=" is skipped. */
void ReadPairs(std::string const &line, size_t open, size_t close, std::unordered_map<std::string, std::string> *pairs)
{
    size_t begin = open + 1;
    while (true) {
        size_t comma = line.find(',', begin);
        size_t pairEnd = (comma == std::string::npos || comma > close) ? close : comma;

        size_t equals = line.find('=', begin);
        if (equals != std::string::npos && equals < pairEnd) {
            size_t patternEnd = line.find(',', equals + 1);
            if (patternEnd == std::string::npos || patternEnd > close) {
                patternEnd = close;
            }
            pairs->emplace(line.substr(begin, equals - begin), line.substr(equals + 1, patternEnd - equals - 1));
            pairEnd = patternEnd;
        }

        if (pairEnd >= close) {
            break;
        }
        begin = pairEnd + 1;
    }
}

bool IsGroup(size_t open, size_t close, size_t separator)
{
    return open != std::string::npos && close != std::string::npos && separator != std::string::npos &&
           open < separator && separator < close;
}

/* Reads the condition groups of `line` into `pairs`; gives the position of
 * the separator, npos when the line has none. */
size_t ReadGroups(std::string const &line, std::unordered_map<std::string, std::string> *pairs)
{
    size_t separator = line.find('=');
    size_t open = line.find('[', 1);
    size_t close = (open == std::string::npos) ? std::string::npos : line.find(']', open + 1);
    while (IsGroup(open, close, separator)) {
        ReadPairs(line, open, close, pairs);

        separator = line.find('=', close);
        open = line.find('[', open + 1);
        close = (open == std::string::npos) ? std::string::npos : line.find(']', open + 1);
    }
    return separator;
}

}

ext::optional<Setting> Setting::Parse(std::string const &line)
{
    std::unordered_map<std::string, std::string> pairs;
    size_t separator = ReadGroups(line, &pairs);
    if (separator == std::string::npos) {
        return ext::nullopt;
    }

    size_t nameEnd = std::min(line.find('['), separator);
    std::string name = Trim(line, 0, nameEnd);
    Value value = Value::Parse(Trim(line, separator + 1, line.size()));
    return Setting(std::move(name), Condition(std::move(pairs)), std::move(value));
}

Setting Setting::FromKey(std::string const &key, Value const &value)
{
    if (key.find('[', 1) == std::string::npos) {
        return Setting(key, Condition(), value);
    }

    /* The key reads as the left side of a setting line; a key whose "="
     * lies outside any condition group, or that has no condition group,
     * stays whole. */
    std::string line = key + "=";
    std::unordered_map<std::string, std::string> pairs;
    size_t separator = ReadGroups(line, &pairs);
    if (separator != key.size() || pairs.empty()) {
        return Setting(key, Condition(), value);
    }
    std::string name = Trim(line, 0, line.find('['));
    return Setting(std::move(name), Condition(std::move(pairs)), value);
}

}

/*
 * Writes a setting back as the assignment the build command reads. `raw()`
 * is not enough for that: it drops conditions, writes literal "$" as it is
 * (so "$(HOME)" held as literal text comes back as a reference), and writes
 * every reference with parentheses even when its name holds one.
 */

#include "SettingArgument.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace xcexecution {

namespace {

bool IsNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

/* A "$" stays literal when what follows it cannot open a reference. */
bool OpensReference(std::string const &text, size_t dollar)
{
    if (dollar + 1 >= text.size()) {
        return false;
    }
    char next = text[dollar + 1];
    return next == '(' || next == '{' || IsNameCharacter(next);
}

void AppendLiteral(std::string const &text, std::string *result)
{
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '$' && OpensReference(text, i)) {
            result->append("$$()");
        } else {
            result->push_back(text[i]);
        }
    }
}

void AppendValue(pbxsetting::Value const &value, std::string *result)
{
    for (pbxsetting::Value::Entry const &entry : value.entries()) {
        if (entry.kind() == pbxsetting::Value::Entry::Kind::Literal) {
            AppendLiteral(*entry.text(), result);
            continue;
        }
        /* Nested references and "$$()" close their own parentheses; only a
         * literal ")" of the name itself would end it early. */
        bool parenthesis = false;
        bool brace = false;
        for (pbxsetting::Value::Entry const &piece : entry.name()->entries()) {
            if (piece.kind() == pbxsetting::Value::Entry::Kind::Literal) {
                parenthesis = parenthesis || piece.text()->find(')') != std::string::npos;
                brace = brace || piece.text()->find('}') != std::string::npos;
            }
        }
        bool braces = parenthesis && !brace;
        std::string name;
        AppendValue(*entry.name(), &name);
        result->append(braces ? "${" : "$(");
        result->append(name);
        result->push_back(braces ? '}' : ')');
    }
}

}

std::string SettingValueText(pbxsetting::Value const &value)
{
    std::string result;
    AppendValue(value, &result);
    return result;
}

std::string SettingArgument(pbxsetting::Setting const &setting)
{
    std::string result = setting.name();

    std::vector<std::pair<std::string, std::string>> pairs(setting.condition().values().begin(), setting.condition().values().end());
    if (!pairs.empty()) {
        std::sort(pairs.begin(), pairs.end());
        result.push_back('[');
        for (size_t i = 0; i < pairs.size(); ++i) {
            if (i != 0) {
                result.push_back(',');
            }
            result += pairs[i].first + "=" + pairs[i].second;
        }
        result.push_back(']');
    }

    result.push_back('=');
    result += SettingValueText(setting.value());
    return result;
}

}

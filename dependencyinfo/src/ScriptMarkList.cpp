/*
 * Turns a list of marks and their outputs into one text and back, and finds the marks whose
 * outputs cover a path. Every field ends in a NUL and an empty field closes each record, so mark
 * "m" with outputs "a" and "b" gives the fields "m", "a", "b", "".
 */
#include <dependency/ScriptMarkList.h>

namespace dependency {

std::string SerializeScriptMarks(std::vector<ScriptMark> const &marks)
{
    std::string list;
    for (ScriptMark const &mark : marks) {
        list += mark.mark;
        list.push_back('\0');
        for (std::string const &output : mark.outputs) {
            list += output;
            list.push_back('\0');
        }
        list.push_back('\0');
    }
    return list;
}

std::vector<ScriptMark> ParseScriptMarks(std::string const &text)
{
    std::vector<ScriptMark> marks;
    ScriptMark current;
    // Bytes after the last NUL are not read, and a record without its closing empty field is
    // dropped.
    for (size_t start = 0, end; (end = text.find('\0', start)) != std::string::npos; start = end + 1) {
        std::string field = text.substr(start, end - start);
        if (field.empty()) {
            if (!current.mark.empty()) {
                marks.push_back(std::move(current));
            }
            current = ScriptMark();
        } else if (current.mark.empty()) {
            current.mark = std::move(field);
        } else {
            current.outputs.push_back(std::move(field));
        }
    }
    return marks;
}

bool IsWholeScriptMarkList(std::string const &text)
{
    // The parser drops what it cannot place without a word, so only writing the result out again
    // shows whether anything was lost.
    return SerializeScriptMarks(ParseScriptMarks(text)) == text;
}

std::string ScriptRunStamp(std::string const &mark)
{
    return mark + ".run";
}

bool IsOrLiesBelow(std::string const &path, std::string const &folder)
{
    // With folder "/a/b", "/a/b/c" matches but "/a/bc" does not; "/" already ends in its own
    // slash.
    return path.compare(0, folder.size(), folder) == 0 && (path.size() == folder.size() || path[folder.size()] == '/' || folder == "/");
}

std::vector<std::string> MarksCovering(std::vector<ScriptMark> const &marks, std::string const &path)
{
    std::vector<std::string> covering;
    for (ScriptMark const &mark : marks) {
        for (std::string const &output : mark.outputs) {
            if (IsOrLiesBelow(path, output)) {
                covering.push_back(mark.mark);
                break;
            }
        }
    }
    return covering;
}

}

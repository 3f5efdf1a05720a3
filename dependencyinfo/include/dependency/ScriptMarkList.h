#ifndef dependency_ScriptMarkList_h
#define dependency_ScriptMarkList_h

#include <string>
#include <vector>

namespace dependency {

/*
 * A script phase that more than one Ninja of a build may reach makes a
 * mark file of its own, which the outputs it declares stand on: the mark
 * moves when what the outputs hold changed, so that what reads them runs
 * again then. A list of marks names each mark with its outputs: the mark's
 * path, then each output, every path ended by a NUL byte (a path may hold
 * a line feed), and one more NUL byte after each mark's entry.
 */

/// A script phase's mark and the outputs it declares, in normal form.
struct ScriptMark {
    std::string mark;
    std::vector<std::string> outputs;

    bool operator==(ScriptMark const &other) const { return mark == other.mark && outputs == other.outputs; }
};

/// The bytes of a list of `marks`.
std::string SerializeScriptMarks(std::vector<ScriptMark> const &marks);

/// The marks of a list; an entry cut short at the end is left out.
std::vector<ScriptMark> ParseScriptMarks(std::string const &text);

/// Whether `text` is a whole list as `SerializeScriptMarks` writes one:
/// each entry ended, none without a mark. An empty list is whole.
bool IsWholeScriptMarkList(std::string const &text);

/// The file beside a mark that is written each time the script ran,
/// before the mark and whether or not the mark moved, and that the
/// script's statement reads: while it is missing, the script runs. The
/// build command removes it as a build starts while one of the outputs is
/// missing, so that the script runs again in that build.
std::string ScriptRunStamp(std::string const &mark);

/// Whether `path` is `folder` or lies below it; both in normal form.
bool IsOrLiesBelow(std::string const &path, std::string const &folder);

/// The marks of `marks` with an output that `path` is or lies below.
std::vector<std::string> MarksCovering(std::vector<ScriptMark> const &marks, std::string const &path);

}

#endif

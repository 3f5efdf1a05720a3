#ifndef xcexecution_StartFailure_h
#define xcexecution_StartFailure_h

#include <pbxbuild/Tool/Invocation.h>

#include <string>

namespace libutil { class Filesystem; }

namespace xcexecution {

/// The program a script starting with `start` names on its "#!" line, as
/// the system reads it (the first word after "#!"); empty when it has none.
std::string ScriptInterpreter(std::string const &start);

/// Why the system cannot start the program at `path`, in its words: nothing
/// is there ("No such file or directory"), a folder is ("Is a directory"),
/// or a file it may not run ("Permission denied"). Empty when none of these.
std::string StartProblem(libutil::Filesystem const *filesystem, std::string const &path);

/// The line that says no program `program` was found.
std::string ProgramNotFoundMessage(std::string const &program);

/// The start of the line that says the program at `path` did not start;
/// the reason follows it.
std::string StartFailurePrefix(std::string const &path);

/// What follows that start for a script whose "#!" line names
/// `interpreter`, a program that cannot start; the reason follows it.
std::string InterpreterFailurePrefix(std::string const &interpreter);

/// The start of the line that says the shell `shell` of a script phase of
/// the target `targetName` did not start; the reason follows it.
std::string ShellFailurePrefix(std::string const &shell, pbxbuild::Tool::Invocation::ScriptPhase const &phase, std::string const &targetName);

/// The line that says the program at `path` did not start, with the
/// system's `reason`. A folder says so; a script that exists but "does not
/// exist" to the system names its interpreter (found from
/// `workingDirectory` when relative), the file that is truly missing.
std::string StartFailureMessage(
    libutil::Filesystem const *filesystem,
    std::string const &path,
    std::string const &reason,
    std::string const &workingDirectory);

/// The line that says the shell of the script phase `phase` of the target
/// `targetName` cannot start, run from `workingDirectory`; empty when the
/// shell can start (or the script names none), as then the script itself
/// failed.
std::string ShellStartFailureMessage(
    libutil::Filesystem const *filesystem,
    pbxbuild::Tool::Invocation::ScriptPhase const &phase,
    std::string const &targetName,
    std::string const &workingDirectory);

}

#endif

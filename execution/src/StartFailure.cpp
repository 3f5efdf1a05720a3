#include "StartFailure.h"

#include <libutil/FSUtil.h>
#include <libutil/Filesystem.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace xcexecution {

namespace {

/* The interpreter the "#!" line of the file at `path` names; empty when
 * it has none or cannot be read. */
std::string FileInterpreter(libutil::Filesystem const *filesystem, std::string const &path)
{
    /* The line's start is enough; a file shorter than that is read whole. */
    std::vector<uint8_t> contents;
    if (!filesystem->read(&contents, path, 0, 256) && !filesystem->read(&contents, path)) {
        return std::string();
    }
    return ScriptInterpreter(std::string(contents.begin(), contents.end()));
}

bool IsFolder(libutil::Filesystem const *filesystem, std::string const &path)
{
    std::string resolved = filesystem->resolvePath(path);
    ext::optional<libutil::FilesystemEntryType> type = resolved.empty() ? ext::nullopt : filesystem->type(resolved);
    return type && *type == libutil::FilesystemEntryType::Directory;
}

}

std::string ScriptInterpreter(std::string const &start)
{
    if (start.size() < 3 || start[0] != '#' || start[1] != '!') {
        return std::string();
    }
    size_t begin = start.find_first_not_of(" \t", 2);
    if (begin == std::string::npos) {
        return std::string();
    }
    size_t end = start.find_first_of(" \t\n\r", begin);
    return start.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

std::string StartProblem(libutil::Filesystem const *filesystem, std::string const &path)
{
    /* As the system sees it: a link is followed, and one to nothing is nothing. */
    if (filesystem->resolvePath(path).empty()) {
        return ::strerror(ENOENT);
    }
    if (IsFolder(filesystem, path)) {
        return ::strerror(EISDIR);
    }
    if (!filesystem->isExecutable(path)) {
        return ::strerror(EACCES);
    }
    return std::string();
}

std::string ProgramNotFoundMessage(std::string const &program)
{
    return "error: unable to find executable: " + program + "\n";
}

std::string StartFailurePrefix(std::string const &path)
{
    return "error: unable to start " + path + ": ";
}

std::string InterpreterFailurePrefix(std::string const &interpreter)
{
    return "its interpreter " + interpreter + " cannot be started: ";
}

std::string ShellFailurePrefix(std::string const &shell, pbxbuild::Tool::Invocation::ScriptPhase const &phase, std::string const &targetName)
{
    return "error: unable to start the shell " + shell + " of phase '" + phase.name + "' in target '" + targetName + "': ";
}

std::string StartFailureMessage(
    libutil::Filesystem const *filesystem,
    std::string const &path,
    std::string const &reason,
    std::string const &workingDirectory)
{
    std::string line = StartFailurePrefix(path);
    /* The system answers for a folder as for a file it may not run
     * ("Permission denied"); that it is a folder says more. */
    if (IsFolder(filesystem, path)) {
        return line + ::strerror(EISDIR) + "\n";
    }
    /* A script the system may run that still does not start. */
    if (filesystem->isExecutable(path)) {
        std::string interpreter = FileInterpreter(filesystem, path);
        std::string problem = interpreter.empty() ? std::string() : StartProblem(filesystem, libutil::FSUtil::ResolveRelativePath(interpreter, workingDirectory));
        if (!problem.empty()) {
            return line + InterpreterFailurePrefix(interpreter) + problem + "\n";
        }
    }
    return line + reason + "\n";
}

std::string ShellStartFailureMessage(
    libutil::Filesystem const *filesystem,
    pbxbuild::Tool::Invocation::ScriptPhase const &phase,
    std::string const &targetName,
    std::string const &workingDirectory)
{
    std::string shell = ScriptInterpreter("#!" + phase.shell);
    if (shell.empty()) {
        return std::string();
    }
    std::string problem = StartProblem(filesystem, libutil::FSUtil::ResolveRelativePath(shell, workingDirectory));
    if (problem.empty()) {
        return std::string();
    }
    return ShellFailurePrefix(shell, phase, targetName) + problem + "\n";
}

}

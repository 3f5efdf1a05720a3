#include "NinjaStartCheck.h"
#include "StartFailure.h"

#include <libutil/Escape.h>
#include <libutil/FSUtil.h>

#include <cerrno>
#include <cstring>

namespace xcexecution {

using libutil::Escape;

namespace {

/* Sets "r" to why the program at "$p" cannot start, as StartProblem
 * gives it, and empties it when it can. */
std::string SetProblem()
{
    return "if [ ! -e \"$p\" ]; then r=" + Escape::Shell(::strerror(ENOENT)) +
        "; elif [ -d \"$p\" ]; then r=" + Escape::Shell(::strerror(EISDIR)) +
        "; elif [ ! -x \"$p\" ]; then r=" + Escape::Shell(::strerror(EACCES)) +
        "; else r=; fi";
}

/* Runs `check` after a status a program that could not start gives. */
std::string AfterStartFailure(std::string const &check)
{
    return " || { s=$?; if [ $s = 126 ] || [ $s = 127 ]; then " + check + "; fi; exit $s; }";
}

/* A message line without its line break, for printf '%s\n'. */
std::string Line(std::string const &message)
{
    return Escape::Shell(message.back() == '\n' ? message.substr(0, message.size() - 1) : message);
}

}

std::string NinjaToolStartCheck(std::string const &program, std::string const &workingDirectory)
{
    std::string start = StartFailurePrefix(libutil::FSUtil::ResolveRelativePath(program, workingDirectory));
    /* An interpreter's name never holds a line break: it marks where the
     * name found when the command runs goes. */
    std::string interpreter = InterpreterFailurePrefix("\n");
    size_t name = interpreter.find('\n');

    return AfterStartFailure(
        "p=" + Escape::Shell(program) + "; " + SetProblem() + "; "
        "if [ -z \"$r\" ]; then "
            "l=; { IFS= read -r l < \"$p\"; } 2>/dev/null; "
            "case $l in '#!'*) set -f; set -- ${l#??}; set +f; p=${1-};; *) p=;; esac; "
            "if [ -n \"$p\" ]; then " + SetProblem() + "; "
                "[ -z \"$r\" ] || printf '%s%s%s%s\\n' " + Escape::Shell(start + interpreter.substr(0, name)) + " \"$p\" " +
                Escape::Shell(interpreter.substr(name + 1)) + " \"$r\" >&2; "
            "fi; "
        "elif [ -e \"$p\" ] || [ -h \"$p\" ]; then printf '%s%s\\n' " + Escape::Shell(start) + " \"$r\" >&2; "
        "else printf '%s\\n' " + Line(ProgramNotFoundMessage(program)) + " >&2; "
        "fi");
}

std::string NinjaShellStartCheck(pbxbuild::Tool::Invocation::ScriptPhase const &phase, std::string const &targetName)
{
    std::string shell = ScriptInterpreter("#!" + phase.shell);
    if (shell.empty()) {
        return std::string();
    }
    return AfterStartFailure(
        "p=" + Escape::Shell(shell) + "; " + SetProblem() + "; "
        "[ -z \"$r\" ] || printf '%s%s\\n' " + Escape::Shell(ShellFailurePrefix(shell, phase, targetName)) + " \"$r\" >&2");
}

}

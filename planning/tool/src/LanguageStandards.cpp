/*
 * Picks a spelling of a language standard that the compiler at hand accepts. Accepted tries the
 * requested name, then the working name older compilers know it by, through a probe the caller
 * supplies. AskCompiler has the signature of such a probe: it runs the compiler on empty input and
 * remembers the answer for the life of the process.
 */
#include <pbxbuild/Tool/LanguageStandards.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace LanguageStandards = pbxbuild::Tool::LanguageStandards;

extern char **environ;

std::string LanguageStandards::
WorkingName(std::string const &standard)
{
    static std::pair<char const *, char const *> const names[] = {
        { "c++23", "c++2b" }, { "gnu++23", "gnu++2b" },
        { "c++26", "c++2c" }, { "gnu++26", "gnu++2c" },
        { "c23", "c2x" }, { "gnu23", "gnu2x" },
    };
    for (auto const &name : names) {
        if (standard == name.first) {
            return name.second;
        }
    }
    return std::string();
}

std::string LanguageStandards::
Accepted(std::string const &executable, std::string const &standard, Probe const &probe)
{
    std::string working = WorkingName(standard);
    // No probe is made for a standard without a working name, so most names cost no compiler run.
    if (working.empty() || !probe || probe(executable, standard)) {
        return standard;
    }
    // When both spellings are refused the requested one is kept, so the compiler's own error names
    // what the project asked for.
    return probe(executable, working) ? working : standard;
}

namespace {

/* Runs `executable` on an empty source of the standard's language, with
 * every output going nowhere; true when it ends with status 0. */
bool
RunCompiler(std::string const &executable, std::string const &standard)
{
    // "gnu++23" gives c++ and "c23" gives c. The language must be stated because /dev/null has no
    // extension to tell it by.
    std::string language = standard.find("++") != std::string::npos ? "c++" : "c";
    std::vector<std::string> arguments = { executable, "-std=" + standard, "-x", language, "-fsyntax-only", "/dev/null" };
    std::vector<char *> argv;
    for (std::string &argument : arguments) {
        // These pointers lead into the strings of arguments, which must not change or go away
        // before the spawn.
        argv.push_back(&argument[0]);
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) {
        return false;
    }
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int started = posix_spawnp(&pid, executable.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) {
        return false;
    }
    int status = 0;
    // A signal can interrupt the wait; trying again keeps the child from being left unreaped.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}

bool LanguageStandards::
AskCompiler(std::string const &executable, std::string const &standard)
{
    static std::mutex mutex;
    static std::map<std::pair<std::string, std::string>, bool> answers;

    // The lock is held while the compiler runs, so threads asking about the same pair share one
    // run. Refusals and failed starts are remembered as well.
    std::lock_guard<std::mutex> lock(mutex);
    auto key = std::make_pair(executable, standard);
    auto found = answers.find(key);
    if (found == answers.end()) {
        found = answers.emplace(key, RunCompiler(executable, standard)).first;
    }
    return found->second;
}

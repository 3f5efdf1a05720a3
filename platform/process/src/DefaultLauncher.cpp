/*
 * Programs start through posix_spawn, never through a shell: the arguments
 * reach the program exactly as given, and the environment is exactly the
 * context's. Changing into the context's current folder happens in the child
 * before the program starts; where the C library cannot do that as a spawn
 * step, the child is made with fork and reports a failed start back through
 * a pipe that closes on exec. On Linux the child is always made with fork,
 * as only there can it ask to be ended when this process ends.
 */

#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif

#include <process/DefaultLauncher.h>
#include "ChildSignals.h"
#include <process/Context.h>
#include <libutil/FSUtil.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace process {

namespace {

/// Texts kept alive beside the NUL-terminated pointer list that exec wants.
class CStringList {
private:
    std::vector<std::string> _strings;
    std::vector<char *> _pointers;

public:
    explicit CStringList(std::vector<std::string> strings) : _strings(std::move(strings))
    {
        for (std::string &string : _strings) {
            _pointers.push_back(&string[0]);
        }
        _pointers.push_back(nullptr);
    }
    char *const *data() const { return _pointers.data(); }
};

ext::optional<int> Wait(pid_t pid, ChildSignals *signals = nullptr)
{
    int status = 0;
    for (;;) {
        if (::waitpid(pid, &status, signals != nullptr ? WUNTRACED : 0) < 0) {
            if (errno != EINTR) {
                return ext::nullopt;
            }
            continue;
        }
        /* Only a wait with signals asks to hear of a stopped child. */
        if (!WIFSTOPPED(status) || signals == nullptr) {
            break;
        }
        signals->interrupted();
    }
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    return ext::nullopt;
}

#if defined(ZENDREL_HAVE_SPAWN_ADDCHDIR_NP) && !defined(__linux__)

pid_t Start(std::string const &path, std::string const &directory, char *const *argv, char *const *envp, int *error)
{
    posix_spawn_file_actions_t actions;
    if ((*error = ::posix_spawn_file_actions_init(&actions)) != 0) {
        return -1;
    }
    posix_spawnattr_t attributes;
    if ((*error = ::posix_spawnattr_init(&attributes)) != 0) {
        ::posix_spawn_file_actions_destroy(&actions);
        return -1;
    }

    bool ready = true;
    if (!directory.empty()) {
        ready = ::posix_spawn_file_actions_addchdir_np(&actions, directory.c_str()) == 0;
    }

    /* The program gets default signal handling and an empty mask, whatever this process uses. */
    sigset_t defaults;
    sigset_t empty;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigemptyset(&empty);
    ready = ready && ::posix_spawnattr_setsigdefault(&attributes, &defaults) == 0;
    ready = ready && ::posix_spawnattr_setsigmask(&attributes, &empty) == 0;
    ready = ready && ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK) == 0;

    pid_t pid = -1;
    *error = ready ? ::posix_spawn(&pid, path.c_str(), &actions, &attributes, argv, envp) : EINVAL;
    if (*error != 0) {
        pid = -1;
    }

    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    return pid;
}

#else

pid_t Start(std::string const &path, std::string const &directory, char *const *argv, char *const *envp, int *error)
{
    int report[2];
    if (::pipe(report) != 0) {
        *error = errno;
        return -1;
    }
    ::fcntl(report[0], F_SETFD, FD_CLOEXEC);
    ::fcntl(report[1], F_SETFD, FD_CLOEXEC);

    pid_t parent = ::getpid();
    pid_t pid = ::fork();
    if (pid < 0) {
        *error = errno;
        ::close(report[0]);
        ::close(report[1]);
        return -1;
    }
    if (pid == 0) {
        ::close(report[0]);
        ::signal(SIGPIPE, SIG_DFL);
        ChildSignals::ResetInChild();
        if (!ChildSignals::FollowParent(parent)) {
            ::_exit(127);
        }
        /* A folder that cannot be entered is told apart from a program
         * that cannot start: its error number comes negated. */
        int failure;
        if (directory.empty() || ::chdir(directory.c_str()) == 0) {
            ::execve(path.c_str(), argv, envp);
            failure = errno;
        } else {
            failure = -errno;
        }
        ssize_t ignored = ::write(report[1], &failure, sizeof(failure));
        (void)ignored;
        ::_exit(127);
    }

    ::close(report[1]);
    *error = 0;
    ssize_t got;
    do {
        got = ::read(report[0], error, sizeof(*error));
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    if (got > 0) {
        /* The program never started; collect the child. */
        Wait(pid);
        return -1;
    }
    return pid;
}

#endif

}

DefaultLauncher::DefaultLauncher() = default;

DefaultLauncher::DefaultLauncher(bool /* flag */)
{
}

DefaultLauncher::~DefaultLauncher() = default;

ext::optional<int> DefaultLauncher::launch(libutil::Filesystem *filesystem, Context const *context)
{
    _startFailure.clear();
    std::string const &directory = context->currentDirectory();
    std::string path = context->executablePath();
    if (path.empty()) {
        _startFailure = ::strerror(ENOENT);
        return ext::nullopt;
    }
    if (!libutil::FSUtil::IsAbsolutePath(path) && !directory.empty()) {
        path = libutil::FSUtil::ResolveRelativePath(path, directory);
    }

    std::vector<std::string> arguments;
    arguments.push_back(path);
    arguments.insert(arguments.end(), context->commandLineArguments().begin(), context->commandLineArguments().end());

    std::vector<std::string> environment;
    for (auto const &entry : context->environmentVariables()) {
        environment.push_back(entry.first + "=" + entry.second);
    }
    std::sort(environment.begin(), environment.end());

    CStringList argv(std::move(arguments));
    CStringList envp(std::move(environment));

    ChildSignals signals;
    int error = 0;
    pid_t pid = Start(path, directory, argv.data(), envp.data(), &error);
    signals.started(pid);
    if (pid < 0) {
        if (error < 0) {
            _startFailure = "cannot enter the folder " + directory + ": " + ::strerror(-error);
        } else {
            _startFailure = ::strerror(error != 0 ? error : EINVAL);
        }
        return ext::nullopt;
    }
    return Wait(pid, &signals);
}

std::string DefaultLauncher::startFailure() const
{
    return _startFailure;
}

}

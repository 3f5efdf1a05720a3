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
#include "PseudoTerminal.h"
#include <process/Context.h>
#include <libutil/FSUtil.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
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

pid_t Start(std::string const &path, std::string const &directory, char *const *argv, char *const *envp, int output, int *error)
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
    if (output >= 0) {
        ready = ready && ::posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO) == 0;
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

pid_t Start(std::string const &path, std::string const &directory, char *const *argv, char *const *envp, int output, int *error)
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
        if (output >= 0 && ::dup2(output, STDOUT_FILENO) < 0) {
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

/* Hands `output` what the program `pid` writes into the pipe `fd`, until
 * the program ends; then what it left in the pipe. The pipe is watched
 * with a timeout, as the program may be held still by a stop signal
 * (which the waiting side must pass on) without closing it, and a process
 * it started may keep the pipe open after it ended. A pseudo-terminal
 * whose writers all closed reads as an error (EIO on Linux), not as end
 * of file: either is the end. */
ext::optional<int> ReadUntilEnded(pid_t pid, int fd, Launcher::OutputReader const &output, ChildSignals *signals)
{
    char buffer[16384];
    bool open = true;
    for (;;) {
        int status = 0;
        pid_t waited = ::waitpid(pid, &status, WNOHANG | WUNTRACED);
        if (waited < 0 && errno != EINTR) {
            return ext::nullopt;
        }
        if (waited == pid) {
            if (WIFSTOPPED(status)) {
                signals->interrupted();
                continue;
            }
            /* Ended: what is still in the pipe, without waiting for
             * processes it left behind. */
            while (open) {
                struct pollfd ready = { fd, POLLIN, 0 };
                if (::poll(&ready, 1, 0) <= 0) {
                    break;
                }
                ssize_t got = ::read(fd, buffer, sizeof(buffer));
                if (got <= 0) {
                    break;
                }
                output(buffer, static_cast<size_t>(got));
            }
            if (WIFEXITED(status)) {
                return WEXITSTATUS(status);
            }
            return ext::nullopt;
        }
        if (!open) {
            return Wait(pid, signals);
        }
        struct pollfd ready = { fd, POLLIN, 0 };
        int polled = ::poll(&ready, 1, 100);
        if (polled <= 0) {
            continue;
        }
        ssize_t got = ::read(fd, buffer, sizeof(buffer));
        if (got > 0) {
            output(buffer, static_cast<size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            open = false;
        }
    }
}

}

DefaultLauncher::DefaultLauncher() = default;

DefaultLauncher::DefaultLauncher(bool /* flag */)
{
}

DefaultLauncher::~DefaultLauncher() = default;

ext::optional<int> DefaultLauncher::launch(libutil::Filesystem *filesystem, Context const *context)
{
    return run(filesystem, context, nullptr, ext::nullopt);
}

ext::optional<Launcher::TerminalSize> DefaultLauncher::outputTerminal() const
{
    if (::isatty(STDOUT_FILENO) == 0) {
        return ext::nullopt;
    }
    TerminalSize terminal;
    struct winsize size = {};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0) {
        terminal.columns = size.ws_col;
        terminal.rows = size.ws_row;
    }
    return terminal;
}

ext::optional<int> DefaultLauncher::launchReading(
    libutil::Filesystem *filesystem,
    Context const *context,
    OutputReader const &output,
    ext::optional<TerminalSize> const &terminal)
{
    return run(filesystem, context, &output, terminal);
}

ext::optional<int> DefaultLauncher::run(libutil::Filesystem *filesystem, Context const *context, OutputReader const *output, ext::optional<TerminalSize> const &terminal)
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

    /* Both ends close in the program when it starts; it writes into its
     * own copy of the writing end. A terminal that cannot be opened is
     * no reason not to run the program: it writes into a pipe. */
    int channel[2] = { -1, -1 };
    if (output != nullptr) {
        bool opened = terminal && OpenPseudoTerminal(channel, terminal->columns, terminal->rows);
        if (!opened && ::pipe(channel) != 0) {
            _startFailure = ::strerror(errno);
            return ext::nullopt;
        }
        ::fcntl(channel[0], F_SETFD, FD_CLOEXEC);
        ::fcntl(channel[1], F_SETFD, FD_CLOEXEC);
    }

    ChildSignals signals;
    int error = 0;
    pid_t pid = Start(path, directory, argv.data(), envp.data(), channel[1], &error);
    signals.started(pid);
    if (channel[1] >= 0) {
        ::close(channel[1]);
    }
    if (pid < 0) {
        if (channel[0] >= 0) {
            ::close(channel[0]);
        }
        if (error < 0) {
            _startFailure = "cannot enter the folder " + directory + ": " + ::strerror(-error);
        } else {
            _startFailure = ::strerror(error != 0 ? error : EINVAL);
        }
        return ext::nullopt;
    }
    if (output == nullptr) {
        return Wait(pid, &signals);
    }
    ext::optional<int> status = ReadUntilEnded(pid, channel[0], *output, &signals);
    ::close(channel[0]);
    return status;
}

std::string DefaultLauncher::startFailure() const
{
    return _startFailure;
}

}

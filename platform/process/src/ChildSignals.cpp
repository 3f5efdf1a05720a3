/*
 * A build stopped with Ctrl-C, kill or a closed terminal must not leave the
 * program it runs (Ninja, a compiler, a script) working on behind the
 * user's back. While a program runs, the stop signals are caught and passed
 * on to it; once it has ended, this process ends by the same signal. The
 * signals are held back from before the start until the program's id is
 * known, so none is lost in between. A shell script waits for the command
 * it runs before it reacts to an interrupt, so the signal also goes to every
 * process the program started, as Ctrl-C in a terminal reaches the whole
 * foreground group (the programs stay in this process's group, so they keep
 * the terminal): the handler stops the program, and the waiting side, woken
 * by the stop, signals the processes below it, then the program, and lets
 * it go on. On Linux the program is also asked to receive SIGTERM when
 * this process ends, which covers SIGKILL, where no handler runs.
 */

#include "ChildSignals.h"

#include <libutil/DefaultFilesystem.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace process {

namespace {

int const StopSignals[] = { SIGINT, SIGTERM, SIGHUP };
size_t const StopSignalCount = sizeof(StopSignals) / sizeof(StopSignals[0]);

volatile sig_atomic_t RunningChild = 0;
volatile sig_atomic_t ReceivedSignal = 0;
bool Caught[StopSignalCount] = {};
bool Installed = false;

extern "C" void PassOn(int signal)
{
    int saved = errno;
    bool first = ReceivedSignal == 0;
    ReceivedSignal = signal;
    pid_t child = RunningChild;
    if (child > 0) {
        /* The first signal holds the program still, so that the waiting
         * side finds every process it started before any is orphaned;
         * that side then passes the signal on. A later one goes straight on. */
        ::kill(child, first ? SIGSTOP : signal);
    } else {
        /* No program runs: end as the default action would. */
        ::signal(signal, SIG_DFL);
        ::raise(signal);
    }
    errno = saved;
}

sigset_t StopSignalSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (int signal : StopSignals) {
        sigaddset(&set, signal);
    }
    return set;
}

/* Only signals left to their default action are taken over: an ignored
 * one (nohup, a background job) stays ignored, and a handler of the
 * program's own stays in charge. */
void Install()
{
    if (Installed) {
        return;
    }
    Installed = true;
    for (size_t i = 0; i < StopSignalCount; ++i) {
        struct sigaction current;
        if (::sigaction(StopSignals[i], nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) {
            continue;
        }
        struct sigaction action = {};
        action.sa_handler = PassOn;
        action.sa_mask = StopSignalSet();
        action.sa_flags = SA_RESTART;
        Caught[i] = ::sigaction(StopSignals[i], &action, nullptr) == 0;
    }
}

/* The processes below `pid`, read from /proc (nothing where it is absent). */
std::vector<pid_t> Descendants(pid_t pid)
{
    libutil::DefaultFilesystem filesystem;
    std::unordered_multimap<pid_t, pid_t> children;
    filesystem.readDirectory("/proc", false, [&](std::string const &name) {
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) {
            return;
        }
        std::vector<uint8_t> contents;
        if (!filesystem.read(&contents, "/proc/" + name + "/stat")) {
            return;
        }
        /* "pid (name) state ppid ...", where the name may hold anything. */
        std::string text(contents.begin(), contents.end());
        size_t close = text.rfind(')');
        if (close == std::string::npos || close + 4 >= text.size()) {
            return;
        }
        pid_t parent = static_cast<pid_t>(std::strtol(text.c_str() + close + 4, nullptr, 10));
        children.emplace(parent, static_cast<pid_t>(std::strtol(name.c_str(), nullptr, 10)));
    });

    std::vector<pid_t> found;
    std::vector<pid_t> pending = { pid };
    while (!pending.empty()) {
        pid_t current = pending.back();
        pending.pop_back();
        auto range = children.equal_range(current);
        for (auto it = range.first; it != range.second; ++it) {
            found.push_back(it->second);
            pending.push_back(it->second);
        }
    }
    return found;
}

}

ChildSignals::ChildSignals() :
    _blocked(false),
    _relayed(false),
    _child(-1)
{
    Install();
    sigset_t set = StopSignalSet();
    _blocked = ::sigprocmask(SIG_BLOCK, &set, &_previous) == 0;
}

void ChildSignals::started(pid_t pid)
{
    if (pid > 0) {
        RunningChild = pid;
        _child = pid;
    }
    if (_blocked) {
        ::sigprocmask(SIG_SETMASK, &_previous, nullptr);
        _blocked = false;
    }
}

void ChildSignals::interrupted()
{
    int signal = ReceivedSignal;
    if (signal == 0 || _relayed || _child <= 0) {
        return;
    }
    _relayed = true;
    for (pid_t descendant : Descendants(_child)) {
        ::kill(descendant, signal);
    }
    ::kill(_child, signal);
    ::kill(_child, SIGCONT);
}

ChildSignals::~ChildSignals()
{
    RunningChild = 0;
    if (_blocked) {
        ::sigprocmask(SIG_SETMASK, &_previous, nullptr);
    }
    int signal = ReceivedSignal;
    if (signal == 0) {
        return;
    }

    /* What was printed so far stays; then the signal's own ending. */
    fflush(nullptr);
    ::signal(signal, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);
}

void ChildSignals::ResetInChild()
{
    for (size_t i = 0; i < StopSignalCount; ++i) {
        if (Caught[i]) {
            ::signal(StopSignals[i], SIG_DFL);
        }
    }
    sigset_t empty;
    sigemptyset(&empty);
    ::sigprocmask(SIG_SETMASK, &empty, nullptr);
}

bool ChildSignals::FollowParent(pid_t parent)
{
#ifdef __linux__
    if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0) {
        return true;
    }
    /* The parent may have ended before the request was made. */
    return ::getppid() == parent;
#else
    (void)parent;
    return true;
#endif
}

}

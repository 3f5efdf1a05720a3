#ifndef process_ChildSignals_h
#define process_ChildSignals_h

#include <signal.h>
#include <sys/types.h>

namespace process {

/// The stop signals (interrupt, terminate, hang-up) while a program runs:
/// one that reaches this process is passed on to the program, this process
/// waits for it to end and then ends by the same signal, so the caller's
/// shell sees the status a signal gives. Between programs such a signal
/// ends this process at once, as if nothing caught it. A signal that was
/// ignored when this process started stays ignored.
///
/// Made around one start and wait, on the thread that starts programs.
class ChildSignals {
private:
    bool _blocked;
    bool _relayed;
    pid_t _child;
    sigset_t _previous;

public:
    /// Catches the stop signals and holds them back until `started`.
    ChildSignals();
    /// Ends this process by the signal received while the program ran, if one was.
    ~ChildSignals();
    ChildSignals(ChildSignals const &) = delete;
    ChildSignals &operator=(ChildSignals const &) = delete;

public:
    /// The program runs as `pid` (or did not start, when negative): stop
    /// signals are let through again and go to it from now on.
    void started(pid_t pid);
    /// Waiting for the program saw it stop: when that is a stop signal's
    /// doing, the signal goes to every process the program started, then
    /// to the program, which is let go on.
    void interrupted();

public:
    /// For the started program, before it execs: the stop signals this
    /// process catches go back to their default action and nothing is held
    /// back. Only async-signal-safe calls.
    static void ResetInChild();
    /// For the started program, before it execs (Linux): it is sent SIGTERM
    /// when this process ends, however it ends; `parent` is this process's
    /// id taken before the start. False when the parent is already gone.
    static bool FollowParent(pid_t parent);
};

}

#endif

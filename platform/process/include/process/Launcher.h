#ifndef process_Launcher_h
#define process_Launcher_h

#include <ext/optional.h>

#include <cstddef>
#include <functional>
#include <string>

namespace libutil { class Filesystem; }

namespace process {

class Context;

/// Runs other programs.
class Launcher {
public:
    virtual ~Launcher();

public:
    /// Runs the program at `context->executablePath()` with the context's
    /// arguments, environment (exactly, nothing inherited) and current
    /// folder, waits for it and returns its exit status. No shell is
    /// involved. A program that cannot be started, or that is ended by a
    /// signal, gives an empty result.
    virtual ext::optional<int> launch(libutil::Filesystem *filesystem, Context const *context) = 0;

    /// What a program writes on its standard output, piece by piece as it
    /// comes.
    using OutputReader = std::function<void(char const *bytes, size_t size)>;

    /// The window of a terminal, in characters; 0 where not known.
    struct TerminalSize {
        unsigned short columns = 0;
        unsigned short rows = 0;
    };

    /// The terminal this process's standard output is on, with its size;
    /// none when it is not on a terminal. This default: none.
    virtual ext::optional<TerminalSize> outputTerminal() const;

    /// Runs the program as `launch` does, but hands what it writes on its
    /// standard output to `output` instead of this process's own. With
    /// `terminal`, the program writes on a terminal of that size which
    /// hands on its bytes unchanged, so it writes as it would on this
    /// process's terminal; where none can be opened, into a pipe as
    /// without it. This default runs it with `launch`, its output going
    /// where this process's goes.
    virtual ext::optional<int> launchReading(
        libutil::Filesystem *filesystem,
        Context const *context,
        OutputReader const &output,
        ext::optional<TerminalSize> const &terminal);

    /// Why the last launch did not start its program, in the system's
    /// words ("No such file or directory"); empty when it started, or
    /// when the reason is not known.
    virtual std::string startFailure() const;
};

}

#endif

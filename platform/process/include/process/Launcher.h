#ifndef process_Launcher_h
#define process_Launcher_h

#include <ext/optional.h>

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

    /// Why the last launch did not start its program, in the system's
    /// words ("No such file or directory"); empty when it started, or
    /// when the reason is not known.
    virtual std::string startFailure() const;
};

}

#endif

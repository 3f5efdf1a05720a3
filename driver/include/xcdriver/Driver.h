#ifndef xcdriver_Driver_h
#define xcdriver_Driver_h

namespace libutil { class Filesystem; }
namespace process { class Context; class Launcher; class User; }

namespace xcdriver {

/// The build command: parses the command line, picks one action and runs it.
class Driver {
public:
    Driver() = delete;

public:
    /// The exit status: 1 after a command-line error (with the usage text),
    /// else the chosen action's result.
    static int Run(process::User const *user, process::Context const *processContext, process::Launcher *launcher, libutil::Filesystem *filesystem);
};

}

#endif

#ifndef builtin_Driver_h
#define builtin_Driver_h

#include <string>

namespace libutil { class Filesystem; }
namespace process { class Context; }

namespace builtin {

/// A build step done by the build system's own code instead of an outside
/// program. A driver holds no state: each `run` reads its arguments,
/// current folder and environment from the context, does the whole job and
/// reports through standard error and its exit status.
class Driver {
public:
    Driver();
    virtual ~Driver();

public:
    /// The tool's name, as build steps name it ("builtin-copy").
    virtual std::string name() = 0;

    /// Runs the tool once. Returns the exit status: 0 for success, 1 for a
    /// failure, and for some tools -1 for a bad command line.
    virtual int run(process::Context const *processContext, libutil::Filesystem *filesystem) = 0;
};

}

#endif

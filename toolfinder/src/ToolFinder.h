#ifndef toolfetch_ToolFinder_h
#define toolfetch_ToolFinder_h

#include <ostream>

namespace libutil { class Filesystem; }
namespace process { class Context; class Launcher; class User; }

namespace toolfetch {

/// Runs toolfetch for the command line and environment of `context`: finds
/// the developer directory, the SDK and the toolchains, then prints an SDK
/// fact, prints the tool's path, or runs the tool with `launcher`. The
/// result is the exit status: the tool's own when it ran, 1 when the tool
/// was not found, -1 on every other failure (after one "error: " line).
int Run(
    libutil::Filesystem *filesystem,
    process::User const *user,
    process::Context const *context,
    process::Launcher *launcher,
    std::ostream &out,
    std::ostream &err);

}

#endif

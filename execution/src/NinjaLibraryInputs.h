#ifndef xcexecution_NinjaLibraryInputs_h
#define xcexecution_NinjaLibraryInputs_h

#include <xcexecution/TargetPlan.h>

#include <string>
#include <vector>

namespace libutil { class Filesystem; }
namespace process { class Context; }

namespace xcexecution {

/// The folders the host's linker searches for a library after those the
/// command names: what the host's clang (or cc) reports, "/lib" and
/// "/usr/lib" when neither can tell.
std::vector<std::string> HostLibraryFolders(process::Context const *processContext, libutil::Filesystem const *filesystem);

/// The file that a link naming `-l<name>` uses: lib<name>.so, else
/// lib<name>.a, in the first of `folders` that holds one; empty when none.
std::string FindLinkedLibrary(libutil::Filesystem const *filesystem, std::string const &name, std::vector<std::string> const &folders);

/// Makes each link of `planned` depend on the library files it uses. A
/// library the project names by a path with no file (one of an SDK that
/// the host has elsewhere, or under another name) and that no command
/// makes would be a phony input Ninja holds out of date for ever; it is
/// replaced by the file the link finds for the `-l` argument it gives,
/// in the link's `-L` folders, then the host's, or left out when there is
/// none (the link then says what is missing).
void ResolveLinkedLibraries(process::Context const *processContext, libutil::Filesystem const *filesystem, std::vector<PlannedTarget> *planned);

/// A library a link or archive step names by a path that holds a line
/// break, and the step: its target's and its own place in the plans.
struct LineBreakLibrary {
    size_t target;
    size_t invocation;
    std::string path;
};

/// Leaves out of the inputs of each link and archive step of `planned` the
/// libraries it names by a path holding a line break, which no Ninja file
/// can hold: a change to one of them does not run the step again. Gives
/// those it left out.
std::vector<LineBreakLibrary> LeaveOutLineBreakLibraries(std::vector<PlannedTarget> *planned);

/// One warning line for each library whose change Ninja does not see and
/// that no report of what a step read names with a warning of its own:
/// of each link and archive step, the libraries left out above (those
/// with a line feed, which no report can hold, or all when the step has no
/// report), and, when the step has a report, those its "-l" words find in
/// its "-L" folders whose path holds a line feed. Each in the words the
/// report's converter uses.
std::vector<std::string> UnreportedLibraryWarnings(
    libutil::Filesystem const *filesystem,
    std::vector<PlannedTarget> const &planned,
    std::vector<LineBreakLibrary> const &leftOut);

}

#endif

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

}

#endif

#ifndef bench_Host_h
#define bench_Host_h

#include <pbxbuild/Build/Context.h>
#include <pbxbuild/Build/Environment.h>
#include <pbxbuild/WorkspaceContext.h>

#include <libutil/DefaultFilesystem.h>
#include <process/MemoryContext.h>
#include <process/MemoryUser.h>

#include <ext/optional.h>

#include <string>

namespace bench {

/// The machine a benchmark plans on: the real filesystem, a fixed user and a
/// process whose DEVELOPER_DIR is our own developer directory, and the build
/// environment loaded from it.
class Host {
public:
    libutil::DefaultFilesystem filesystem;
    process::MemoryUser user;
    process::MemoryContext processContext;
    /// Nothing when the developer directory does not load.
    ext::optional<pbxbuild::Build::Environment> buildEnvironment;

public:
    /// A process running `executable` in `workingDirectory`, whose user's
    /// home and HOME are `home`.
    Host(std::string const &executable, std::string const &workingDirectory, std::string const &home);
    /// A process running zendrel in "/", at home in "/tmp".
    Host();

public:
    /// The project bundle opened as a workspace of its own; nothing when it
    /// does not open. Needs the build environment.
    ext::optional<pbxbuild::WorkspaceContext> openProject(std::string const &bundle) const;
};

/// A Debug build of every target of the workspace, without a scheme.
pbxbuild::Build::Context DebugBuild(pbxbuild::WorkspaceContext const &workspaceContext);

}

#endif

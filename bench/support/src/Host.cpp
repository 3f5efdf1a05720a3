/*
 * Sets up the fixed surroundings a benchmark plans in and turns them into build contexts: the
 * constructor loads the build environment, openProject combines it with one project, and
 * DebugBuild wraps the resulting workspace.
 */
#include <bench/Host.h>

namespace bench {

// Members are initialized in the order the header declares them, so buildEnvironment must stay
// declared after the three members whose addresses it is loaded through.
Host::Host(std::string const &executable, std::string const &workingDirectory, std::string const &home) :
    filesystem(),
    user("501", "bench", "20", "staff", home),
    processContext(executable, workingDirectory, {}, {
        { "DEVELOPER_DIR", ZENDREL_DEVELOPER_DIR },
        { "HOME", home },
        { "PATH", "/usr/bin:/bin" },
    }),
    buildEnvironment(pbxbuild::Build::Environment::Default(&user, &processContext, &filesystem))
{
}

Host::Host() :
    Host("/usr/bin/zendrel", "/", "/tmp")
{
}

ext::optional<pbxbuild::WorkspaceContext>
Host::openProject(std::string const &bundle) const
{
    pbxproj::PBX::Project::shared_ptr project = pbxproj::PBX::Project::Open(&filesystem, bundle);
    if (project == nullptr) {
        return ext::nullopt;
    }
    return pbxbuild::WorkspaceContext::Project(&filesystem, user.userName(), buildEnvironment->baseEnvironment(), project);
}

pbxbuild::Build::Context
DebugBuild(pbxbuild::WorkspaceContext const &workspaceContext)
{
    return pbxbuild::Build::Context(workspaceContext, nullptr, nullptr, "build", "Debug", false, {});
}

}

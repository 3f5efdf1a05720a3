#ifndef xcexecution_Parameters_h
#define xcexecution_Parameters_h

#include <pbxbuild/Build/Context.h>
#include <pbxbuild/Build/Environment.h>
#include <pbxbuild/DirectedGraph.h>
#include <pbxbuild/WorkspaceContext.h>
#include <pbxproj/PBX/Target.h>
#include <pbxsetting/Level.h>
#include <ext/optional.h>

#include <cstddef>
#include <string>
#include <vector>

namespace libutil { class Filesystem; }

namespace xcexecution {

/// The build request as the command line states it: which workspace or
/// project, which scheme or targets, which configuration, which actions and
/// which settings override the project's. Turns itself into the planning
/// objects of a build, and into a canonical argument list that fingerprints
/// the request and re-runs the build command with it.
class Parameters {
private:
    ext::optional<std::string> _workspace;
    ext::optional<std::string> _project;
    ext::optional<std::string> _scheme;
    ext::optional<std::vector<std::string>> _targets;
    bool _allTargets;
    std::vector<std::string> _actions;
    ext::optional<std::string> _configuration;
    std::vector<pbxsetting::Level> _overrideLevels;
    std::size_t _environmentLevelCount;

public:
    /// The last `environmentLevelCount` of `overrideLevels` are the ones the
    /// process environment gave (the `XCODE_XCCONFIG_FILE` file): they apply
    /// to the build, but stay out of the canonical arguments, because the
    /// build command re-reads them from its environment when it runs again.
    Parameters(
        ext::optional<std::string> const &workspace,
        ext::optional<std::string> const &project,
        ext::optional<std::string> const &scheme,
        ext::optional<std::vector<std::string>> const &targets,
        bool allTargets,
        std::vector<std::string> const &actions,
        ext::optional<std::string> const &configuration,
        std::vector<pbxsetting::Level> const &overrideLevels,
        std::size_t environmentLevelCount = 0);

public:
    ext::optional<std::string> const &workspace() const { return _workspace; }
    ext::optional<std::string> const &project() const { return _project; }
    ext::optional<std::string> const &scheme() const { return _scheme; }
    ext::optional<std::vector<std::string>> const &targets() const { return _targets; }
    bool allTargets() const { return _allTargets; }
    std::vector<std::string> const &actions() const { return _actions; }
    ext::optional<std::string> const &configuration() const { return _configuration; }
    std::vector<pbxsetting::Level> const &overrideLevels() const { return _overrideLevels; }
    std::size_t environmentLevelCount() const { return _environmentLevelCount; }

public:
    /// The workspace, the project, or the lone project bundle of
    /// `workingDirectory`. Nothing, after an "error: " line (none of its own
    /// when a named project does not open), when none can be opened.
    ext::optional<pbxbuild::WorkspaceContext>
    loadWorkspace(libutil::Filesystem const *filesystem, std::string const &userName, pbxbuild::Build::Environment const &buildEnvironment, std::string const &workingDirectory) const;

    /// The scheme, action and configuration of the request. Nothing, after
    /// an "error: " line, for an action other than "build", an unknown
    /// scheme, or no way to choose a configuration.
    ext::optional<pbxbuild::Build::Context>
    createBuildContext(pbxbuild::WorkspaceContext const &workspaceContext) const;

    /// The targets to build and the targets each must follow. Nothing,
    /// after an "error: " line, for a workspace without a scheme.
    ext::optional<pbxbuild::DirectedGraph<pbxproj::PBX::Target::shared_ptr>>
    resolveDependencies(pbxbuild::Build::Environment const &buildEnvironment, pbxbuild::Build::Context const &buildContext) const;

public:
    /// The request as arguments of the build command, in a fixed order;
    /// passed back to the build command they make the same request.
    std::vector<std::string> canonicalArguments() const;

    /// The MD5 of the canonical arguments, each followed by a zero byte, as
    /// 32 lower-case hexadecimal digits.
    std::string canonicalHash() const;
};

}

#endif

/*
 * Turns the options of one build request into the objects a build works on, and back into a
 * command line. The build steps feed one another: loadWorkspace opens the workspace or project,
 * createBuildContext picks scheme and configuration from it, and resolveDependencies makes the
 * target graph from that context. Each of them returns nullopt on failure, which the caller must
 * check before going on. canonicalArguments and canonicalHash stand apart and read just the stored
 * options.
 */
#include <xcexecution/Parameters.h>

#include "SettingArgument.h"

#include <pbxbuild/Build/DependencyResolver.h>
#include <libutil/FSUtil.h>
#include <libutil/Filesystem.h>
#include <libutil/md5.h>
#include <xcworkspace/XC/Workspace.h>

#include <cstdio>

namespace xcexecution {

// The environment level count is capped at the number of levels, because canonicalArguments
// subtracts it from that number and a larger count would wrap the unsigned result around. With 3
// levels and a count of 5, 3 is stored and no level is written as an argument.
Parameters::Parameters(
    ext::optional<std::string> const &workspace,
    ext::optional<std::string> const &project,
    ext::optional<std::string> const &scheme,
    ext::optional<std::vector<std::string>> const &targets,
    bool allTargets,
    std::vector<std::string> const &actions,
    ext::optional<std::string> const &configuration,
    std::vector<pbxsetting::Level> const &overrideLevels,
    std::size_t environmentLevelCount) :
    _workspace(workspace),
    _project(project),
    _scheme(scheme),
    _targets(targets),
    _allTargets(allTargets),
    _actions(actions),
    _configuration(configuration),
    _overrideLevels(overrideLevels),
    _environmentLevelCount(std::min(environmentLevelCount, overrideLevels.size()))
{
}

ext::optional<pbxbuild::WorkspaceContext> Parameters::
loadWorkspace(libutil::Filesystem const *filesystem, std::string const &userName, pbxbuild::Build::Environment const &buildEnvironment, std::string const &workingDirectory) const
{
    // A workspace takes precedence: when both options are set, the project option is not looked at
    // here.
    if (_workspace) {
        std::shared_ptr<xcworkspace::XC::Workspace> workspace = xcworkspace::XC::Workspace::Open(filesystem, *_workspace);
        if (workspace == nullptr) {
            fprintf(stderr, "error: unable to open workspace '%s'\n", _workspace->c_str());
            return ext::nullopt;
        }
        return pbxbuild::WorkspaceContext::Workspace(filesystem, userName, buildEnvironment.baseEnvironment(), workspace);
    }

    pbxproj::PBX::Project::shared_ptr project;
    if (_project) {
        /* Opening reports why a named project does not open. */
        project = pbxproj::PBX::Project::Open(filesystem, *_project);
        if (project == nullptr) {
            return ext::nullopt;
        }
    } else {
        bool ambiguous = false;
        ext::optional<std::string> candidate;
        // With neither option given, the working directory must hold exactly one entry with the
        // extension "xcodeproj"; none and several are separate errors.
        filesystem->readDirectory(workingDirectory, false, [&](std::string const &name) {
            if (libutil::FSUtil::GetFileExtension(name) == "xcodeproj") {
                // The flag has to be updated before the candidate is assigned, or the first match
                // would already count as a second. With A.xcodeproj and B.xcodeproj, the first
                // sets the candidate and the second finds it set.
                ambiguous = ambiguous || candidate.has_value();
                candidate = name;
            }
        });
        if (ambiguous) {
            fprintf(stderr, "error: multiple projects in directory\n");
            return ext::nullopt;
        }
        if (!candidate) {
            fprintf(stderr, "error: no project found\n");
            return ext::nullopt;
        }
        project = pbxproj::PBX::Project::Open(filesystem, workingDirectory + "/" + *candidate);
        if (project == nullptr) {
            fprintf(stderr, "error: unable to open project '%s'\n", candidate->c_str());
            return ext::nullopt;
        }
    }

    return pbxbuild::WorkspaceContext::Project(filesystem, userName, buildEnvironment.baseEnvironment(), project);
}

ext::optional<pbxbuild::Build::Context> Parameters::
createBuildContext(pbxbuild::WorkspaceContext const &workspaceContext) const
{
    // An empty action list counts as "build".
    std::string action = _actions.empty() ? "build" : _actions.front();
    if (action != "build") {
        fprintf(stderr, "error: action '%s' is not implemented\n", action.c_str());
        return ext::nullopt;
    }

    std::shared_ptr<xcscheme::XC::Scheme> scheme;
    std::shared_ptr<xcscheme::SchemeGroup> schemeGroup;
    std::string configuration;
    bool defaulted = false;

    if (_scheme) {
        for (std::shared_ptr<xcscheme::SchemeGroup> const &group : workspaceContext.schemeGroups()) {
            if (std::shared_ptr<xcscheme::XC::Scheme> found = group->scheme(*_scheme)) {
                // Scheme and group are set together so that they stay a pair. The loop runs on
                // after a match, so the last group that has the name supplies both.
                scheme = found;
                schemeGroup = group;
            }
        }
        if (scheme == nullptr) {
            fprintf(stderr, "error: unable to find scheme '%s'\n", _scheme->c_str());
            return ext::nullopt;
        }

        if (_configuration) {
            configuration = *_configuration;
        } else {
            // The configuration comes from the request, then from the scheme's build action, then
            // falls back to "Debug". `defaulted` records that the request did not name it.
            if (scheme->buildAction() != nullptr) {
                configuration = scheme->buildAction()->buildConfiguration();
            }
            if (configuration.empty()) {
                configuration = "Debug";
            }
            defaulted = true;
        }
    } else if (_configuration) {
        configuration = *_configuration;
    } else {
        pbxproj::PBX::Project::shared_ptr const &project = workspaceContext.project();
        // A request that names a configuration but no scheme does not get here; for a context
        // without a project, resolveDependencies then turns it down.
        if (project == nullptr) {
            fprintf(stderr, "error: a scheme is required to build a workspace\n");
            return ext::nullopt;
        }
        if (project->buildConfigurationList() != nullptr) {
            configuration = project->buildConfigurationList()->defaultConfigurationName();
        }
        // Catches both a project without a configuration list and a list without a default name,
        // since the string starts empty. Unlike the scheme branch, there is no fallback to
        // "Debug".
        if (configuration.empty()) {
            fprintf(stderr, "error: unable to determine build configuration\n");
            return ext::nullopt;
        }
        defaulted = true;
    }

    return pbxbuild::Build::Context(workspaceContext, scheme, schemeGroup, action, configuration, defaulted, _overrideLevels);
}

ext::optional<pbxbuild::DirectedGraph<pbxproj::PBX::Target::shared_ptr>> Parameters::
resolveDependencies(pbxbuild::Build::Environment const &buildEnvironment, pbxbuild::Build::Context const &buildContext) const
{
    pbxbuild::Build::DependencyResolver resolver(buildEnvironment);
    // A scheme decides the targets by itself; the target options are passed on just in the branch
    // without one.
    if (buildContext.scheme() != nullptr) {
        return resolver.resolveSchemeDependencies(buildContext);
    }
    if (buildContext.workspaceContext().project() == nullptr) {
        fprintf(stderr, "error: scheme is required for workspace\n");
        return ext::nullopt;
    }

    /* A misspelt -target would otherwise build nothing and succeed. */
    std::vector<std::string> unmatched;
    pbxbuild::DirectedGraph<pbxproj::PBX::Target::shared_ptr> graph = resolver.resolveLegacyDependencies(buildContext, _allTargets, _targets, &unmatched);
    if (!unmatched.empty()) {
        fprintf(stderr, "error: unable to find target '%s'\n", unmatched.front().c_str());
        return ext::nullopt;
    }
    return graph;
}

std::vector<std::string> Parameters::
canonicalArguments() const
{
    std::vector<std::string> arguments;
    if (_workspace) {
        arguments.insert(arguments.end(), { "-workspace", *_workspace });
    }
    if (_project) {
        arguments.insert(arguments.end(), { "-project", *_project });
    }
    if (_scheme) {
        arguments.insert(arguments.end(), { "-scheme", *_scheme });
    }
    if (_targets) {
        for (std::string const &target : *_targets) {
            arguments.insert(arguments.end(), { "-target", target });
        }
    }
    if (_allTargets) {
        arguments.push_back("-alltargets");
    }
    // Written when the request named it, not when createBuildContext chose a default.
    if (_configuration) {
        arguments.insert(arguments.end(), { "-configuration", *_configuration });
    }
    arguments.insert(arguments.end(), _actions.begin(), _actions.end());

    /* The environment's levels come back from the environment on a re-run.
     * The others come back as the command line's settings, one level whose
     * later lines win and add to the earlier ones: so the weakest level is
     * written first, and each line resolves as it did in its own level. */
    std::size_t requestLevels = _overrideLevels.size() - _environmentLevelCount;
    // Level 0 is the strongest and the environment's levels are last. With 5 levels, 2 of them
    // from the environment, levels 2, 1 and 0 are written in that order. Counting from the size
    // down to 1 and indexing with i - 1 keeps the unsigned counter from passing below zero.
    for (std::size_t i = requestLevels; i > 0; --i) {
        for (pbxsetting::Setting const &setting : _overrideLevels[i - 1].settings()) {
            arguments.push_back(SettingArgument(setting));
        }
    }
    return arguments;
}

std::string Parameters::
canonicalHash() const
{
    md5_state_t state;
    md5_init(&state);
    for (std::string const &argument : canonicalArguments()) {
        // The extra byte is the string's terminating null, which keeps argument borders in the
        // hash: "ab", "c" and "a", "bc" would otherwise feed in the same bytes.
        md5_append(&state, reinterpret_cast<md5_byte_t const *>(argument.c_str()), argument.size() + 1);
    }
    return libutil::MD5FinishHex(&state);
}

}

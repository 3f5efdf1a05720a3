/*
 * Carries out the commands that build, list a project's contents and show build settings. Each
 * turns the options into a Request, which pairs a build environment with the parameters. A build
 * hands both to an executor, while the other two load the workspace themselves and print to
 * stdout; errors and warnings go to stderr. The result is 0 on success and -1 on failure, except
 * that a build which was started and failed gives 1.
 */
#include <xcdriver/BuildActions.h>
#include <xcdriver/Action.h>
#include <xcdriver/Options.h>
#include <xcexecution/NinjaExecutor.h>
#include <xcexecution/Parameters.h>
#include <xcexecution/SimpleExecutor.h>
#include <xcformatter/DefaultFormatter.h>
#include <xcformatter/NullFormatter.h>
#include <builtin/Registry.h>
#include <pbxbuild/Build/Environment.h>
#include <pbxproj/PBX/Project.h>
#include <pbxproj/PBX/Target.h>
#include <pbxproj/XC/BuildConfiguration.h>
#include <pbxproj/XC/ConfigurationList.h>
#include <pbxsetting/Environment.h>
#include <xcscheme/SchemeGroup.h>
#include <xcscheme/XC/Scheme.h>
#include <xcworkspace/XC/Workspace.h>
#include <process/Context.h>
#include <process/User.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <strings.h>
#include <unistd.h>

using xcdriver::BuildAction;
using xcdriver::ListAction;
using xcdriver::ShowBuildSettingsAction;
using xcdriver::Action;
using xcdriver::Options;

namespace {

/* The build environment with the request of the options over it. */
struct Request {
    // The configuration files behind `parameters` were loaded against the base environment of this
    // object, so the two belong together.
    pbxbuild::Build::Environment buildEnvironment;
    xcexecution::Parameters parameters;
};

// Empty when the environment cannot be created or a configuration file is refused. The first case
// prints its error here; the second prints none, because the loading has already printed its
// diagnostics.
ext::optional<Request>
CreateRequest(process::User const *user, process::Context const *processContext, libutil::Filesystem const *filesystem, Options const &options)
{
    ext::optional<pbxbuild::Build::Environment> buildEnvironment = pbxbuild::Build::Environment::Default(user, processContext, filesystem);
    if (!buildEnvironment) {
        fprintf(stderr, "error: couldn't create build environment\n");
        return ext::nullopt;
    }

    // Becomes 1 when a level came from the file that XCODE_XCCONFIG_FILE names, else stays 0. The
    // vector alone cannot tell: with three levels, the third may come from -xcconfig or from the
    // variable.
    size_t environmentLevelCount = 0;
    ext::optional<std::vector<pbxsetting::Level>> overrideLevels = Action::CreateOverrideLevels(
        processContext, filesystem, buildEnvironment->baseEnvironment(), options, processContext->currentDirectory(), &environmentLevelCount);
    if (!overrideLevels) {
        return ext::nullopt;
    }
    xcexecution::Parameters parameters = Action::CreateParameters(options, *overrideLevels, environmentLevelCount);
    return Request { *buildEnvironment, parameters };
}

// Warns and goes on: nothing here stops the build. Only BuildAction calls it, so listing or
// showing settings with the same options prints none of these warnings.
void PrintWarnings(Options const &options)
{
    if (options.toolchain) {
        fprintf(stderr, "warning: toolchain option not implemented\n");
    }
    // One message covers the whole group, so `-quiet -json` prints it once.
    if (xcdriver::IsSet(options.quiet) || xcdriver::IsSet(options.verbose) || xcdriver::IsSet(options.json) || xcdriver::IsSet(options.hideShellScriptEnvironment)) {
        fprintf(stderr, "warning: output options not implemented\n");
    }
    if (options.destination || options.destinationTimeout) {
        fprintf(stderr, "warning: destination option not implemented\n");
    }
    if (xcdriver::IsSet(options.parallelizeTargets) || options.jobs) {
        fprintf(stderr, "warning: job control option not implemented\n");
    }
    if (xcdriver::IsSet(options.enableAddressSanitizer) || xcdriver::IsSet(options.enableThreadSanitizer) || xcdriver::IsSet(options.enableCodeCoverage)) {
        fprintf(stderr, "warning: build mode option not implemented\n");
    }
    if (options.derivedDataPath) {
        fprintf(stderr, "warning: custom derived data path not implemented\n");
    }
    if (options.resultBundlePath) {
        fprintf(stderr, "warning: result bundle path not implemented\n");
    }
    if (options.xctestrun || !options.onlyTesting.empty() || !options.skipTesting.empty()) {
        fprintf(stderr, "warning: testing options not implemented\n");
    }
    // Runs before the words are verified, so a misspelt `biuld` gets this warning first and the
    // unknown-action error after it. Each occurrence counts: `clean clean` warns twice.
    for (std::string const &action : options.actions) {
        if (action != "build") {
            fprintf(stderr, "warning: non-build action %s not implemented\n", action.c_str());
        }
    }
}

// A null result means that the name is unknown and the error is already printed, so the caller
// just returns. Names are compared exactly: `Null` is refused.
std::shared_ptr<xcformatter::Formatter> CreateFormatter(ext::optional<std::string> const &name)
{
    if (!name || *name == "default") {
        // The argument is true only when stdout is a terminal; output sent to a pipe or a file
        // gets false.
        return xcformatter::DefaultFormatter::Create(isatty(fileno(stdout)) != 0);
    }
    if (*name == "null") {
        return xcformatter::NullFormatter::Create();
    }
    fprintf(stderr, "error: unknown formatter '%s'\n", name->c_str());
    return nullptr;
}

// Follows the same contract as CreateFormatter: null after printing an error for an unknown name.
// The dry-run flag reaches both executors, but -generate is passed to the ninja one alone and has
// no effect on the simple one.
std::unique_ptr<xcexecution::Executor> CreateExecutor(Options const &options, std::shared_ptr<xcformatter::Formatter> const &formatter)
{
    bool dryRun = xcdriver::IsSet(options.dryRun);
    if (!options.executor || *options.executor == "simple") {
        return xcexecution::SimpleExecutor::Create(formatter, dryRun, builtin::Registry::Default());
    }
    if (*options.executor == "ninja") {
        return xcexecution::NinjaExecutor::Create(formatter, dryRun, xcdriver::IsSet(options.generate));
    }
    fprintf(stderr, "error: unknown executor '%s'\n", options.executor->c_str());
    return nullptr;
}

// An empty `names` still prints the title, which is why the callers for targets and schemes test
// for emptiness first.
void PrintList(char const *title, std::vector<std::string> const &names)
{
    fprintf(stdout, "    %s:\n", title);
    for (std::string const &name : names) {
        fprintf(stdout, "        %s\n", name.c_str());
    }
}

/* Every scheme of the context once, by name without regard to case. */
std::vector<std::shared_ptr<xcscheme::XC::Scheme>> ListedSchemes(pbxbuild::WorkspaceContext const &workspaceContext)
{
    std::vector<std::shared_ptr<xcscheme::XC::Scheme>> schemes;
    for (std::shared_ptr<xcscheme::SchemeGroup> const &group : workspaceContext.schemeGroups()) {
        schemes.insert(schemes.end(), group->schemes().begin(), group->schemes().end());
    }
    // The sort is stable, so schemes whose names differ only in case keep the order of their
    // groups: `App` from the first group stays ahead of `app` from the second.
    std::stable_sort(schemes.begin(), schemes.end(), [](auto const &a, auto const &b) {
        return strcasecmp(a->name().c_str(), b->name().c_str()) < 0;
    });
    // Compares paths and not names, so two schemes that share a name but come from different files
    // both stay in the list.
    schemes.erase(std::unique(schemes.begin(), schemes.end(), [](auto const &a, auto const &b) {
        return a->path() == b->path();
    }), schemes.end());
    return schemes;
}

// `container` is only the noun for the message about an empty list. The names keep the order in
// which the schemes arrive, so sorting is up to ListedSchemes.
void PrintSchemes(std::vector<std::shared_ptr<xcscheme::XC::Scheme>> const &schemes, char const *container)
{
    if (schemes.empty()) {
        fprintf(stdout, "\n    This %s contains no scheme.\n", container);
        return;
    }
    std::vector<std::string> names;
    for (auto const &scheme : schemes) {
        names.push_back(scheme->name());
    }
    PrintList("Schemes", names);
    fprintf(stdout, "\n");
}

}

// Action words, formatter and executor are checked before CreateRequest, so a mistake in any of
// them is reported without reading a configuration file. The formatter has to exist first because
// the executor is created with it.
int BuildAction::
Run(process::User const *user, process::Context const *processContext, process::Launcher *launcher, libutil::Filesystem *filesystem, Options const &options)
{
    PrintWarnings(options);
    if (!Action::VerifyBuildActions(options.actions)) {
        return -1;
    }

    std::shared_ptr<xcformatter::Formatter> formatter = CreateFormatter(options.formatter);
    if (formatter == nullptr) {
        return -1;
    }
    std::unique_ptr<xcexecution::Executor> executor = CreateExecutor(options, formatter);
    if (executor == nullptr) {
        return -1;
    }

    ext::optional<Request> request = CreateRequest(user, processContext, filesystem, options);
    if (!request) {
        return -1;
    }

    bool succeeded = executor->build(user, processContext, launcher, filesystem, request->buildEnvironment, request->parameters);
    // A 1 says that the executor ran and reported failure; the -1 results above say that it was
    // never started.
    return succeeded ? 0 : 1;
}

// Unlike the other two commands, this one does not call VerifyBuildActions, so that check does not
// refuse a stray word beside -list.
int ListAction::
Run(process::User const *user, process::Context const *processContext, libutil::Filesystem const *filesystem, Options const &options)
{
    ext::optional<Request> request = CreateRequest(user, processContext, filesystem, options);
    if (!request) {
        return -1;
    }

    ext::optional<pbxbuild::WorkspaceContext> workspaceContext = request->parameters.loadWorkspace(
        filesystem, user->userName(), request->buildEnvironment, processContext->currentDirectory());
    if (!workspaceContext) {
        return -1;
    }

    std::vector<std::shared_ptr<xcscheme::XC::Scheme>> schemes = ListedSchemes(*workspaceContext);
    // A context with a workspace prints only its schemes; targets and configurations are listed
    // for a project without one. With neither, nothing is printed and the result is still 0.
    if (std::shared_ptr<xcworkspace::XC::Workspace> const &workspace = workspaceContext->workspace()) {
        fprintf(stdout, "Information about workspace \"%s\":\n", workspace->name().c_str());
        PrintSchemes(schemes, "workspace");
    } else if (pbxproj::PBX::Project::shared_ptr const &project = workspaceContext->project()) {
        fprintf(stdout, "Information about project \"%s\":\n", project->name().c_str());
        if (project->targets().empty()) {
            fprintf(stdout, "    This project contains no targets.\n");
        } else {
            std::vector<std::string> names;
            for (pbxproj::PBX::Target::shared_ptr const &target : project->targets()) {
                names.push_back(target->name());
            }
            PrintList("Targets", names);
        }
        fprintf(stdout, "\n");

        // The else branch answers for a null list only. A list that exists goes through PrintList
        // and also supplies the default configuration name for the closing sentence.
        if (pbxproj::XC::ConfigurationList::shared_ptr const &list = project->buildConfigurationList()) {
            std::vector<std::string> names;
            for (pbxproj::XC::BuildConfiguration::shared_ptr const &configuration : list->buildConfigurations()) {
                names.push_back(configuration->name());
            }
            PrintList("Build Configurations", names);
            fprintf(stdout, "\n    If no build configuration is specified and -scheme is not passed then \"%s\" is used.\n", list->defaultConfigurationName().c_str());
        } else {
            fprintf(stdout, "    This project contains no build configurations.\n");
        }
        fprintf(stdout, "\n");
        PrintSchemes(schemes, "project");
    }
    return 0;
}

// Each step feeds the next: the workspace context gives the build context, that gives the
// dependency graph, and the graph gives the order in which targets are printed. A step that yields
// nothing ends the command with -1 before any settings are printed.
int ShowBuildSettingsAction::
Run(process::User const *user, process::Context const *processContext, libutil::Filesystem const *filesystem, Options const &options)
{
    // The action words go into the parameters from which the build context is made, so unknown
    // ones are refused before any of that work.
    if (!Action::VerifyBuildActions(options.actions)) {
        return -1;
    }

    ext::optional<Request> request = CreateRequest(user, processContext, filesystem, options);
    if (!request) {
        return -1;
    }
    // Refers into `request`, which has to stay alive and unchanged for the rest of the method.
    xcexecution::Parameters const &parameters = request->parameters;

    ext::optional<pbxbuild::WorkspaceContext> workspaceContext = parameters.loadWorkspace(
        filesystem, user->userName(), request->buildEnvironment, processContext->currentDirectory());
    if (!workspaceContext) {
        return -1;
    }
    ext::optional<pbxbuild::Build::Context> buildContext = parameters.createBuildContext(*workspaceContext);
    if (!buildContext) {
        return -1;
    }
    ext::optional<pbxbuild::DirectedGraph<pbxproj::PBX::Target::shared_ptr>> graph = parameters.resolveDependencies(request->buildEnvironment, *buildContext);
    if (!graph) {
        return -1;
    }

    // No order exists when targets depend on each other in a circle, such as A on B and B on A;
    // the result is then empty.
    ext::optional<std::vector<pbxproj::PBX::Target::shared_ptr>> targets = graph->ordered();
    if (!targets) {
        fprintf(stderr, "error: cycle detected in target dependencies\n");
        return -1;
    }

    // Remembers a failure across the loop. A target that cannot be evaluated is reported and
    // skipped, the remaining ones are still printed, and the command as a whole gives -1.
    bool failed = false;
    for (pbxproj::PBX::Target::shared_ptr const &target : *targets) {
        ext::optional<pbxbuild::Target::Environment> targetEnvironment = buildContext->targetEnvironment(request->buildEnvironment, target);
        if (!targetEnvironment) {
            fprintf(stderr, "error: couldn't create target environment for %s\n", target->name().c_str());
            failed = true;
            continue;
        }

        std::string error;
        ext::optional<std::unordered_map<std::string, std::string>> values = targetEnvironment->environment().computeValues(targetEnvironment->environment().condition(), &error);
        if (!values) {
            fprintf(stderr, "error: %s\n", error.c_str());
            failed = true;
            continue;
        }
        // The computed values come in no particular order. Copying them into a std::map sorts them
        // by name, byte by byte, so the same settings print in the same order each time: ARCHS
        // before SDKROOT, and capitals before small letters.
        std::map<std::string, std::string> sorted(values->begin(), values->end());
        fprintf(stdout, "Build settings for action %s and target %s:\n", buildContext->action().c_str(), target->name().c_str());
        for (auto const &entry : sorted) {
            fprintf(stdout, "    %s = %s\n", entry.first.c_str(), entry.second.c_str());
        }
        fprintf(stdout, "\n");
    }
    return failed ? -1 : 0;
}

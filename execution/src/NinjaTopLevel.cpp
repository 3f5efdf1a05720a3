/*
 * The top-level Ninja file: the rule every statement runs through, one
 * block per target (its begin node after the finish nodes of the targets
 * it depends on, its auxiliary files, its own file as a sub-file, its
 * finish node after its last phase), phony statements for inputs that no
 * statement of the whole build produces, and the statement that
 * regenerates the files when a loaded file, the request or the build
 * command changes.
 *
 * Ninja regenerates when the top-level file is older than any input of
 * that statement, the hash file among them. So the order of writing
 * matters: the old hash file goes first (a failed generation must not
 * leave a hash that claims the files are current), then the target files,
 * then the new hash file, and the top-level file last.
 */

#include <xcexecution/NinjaExecutor.h>
#include <xcexecution/TargetPlan.h>

#include "NinjaNames.h"

#include <ninja/Writer.h>
#include <libutil/Escape.h>
#include <libutil/FSUtil.h>
#include <libutil/Filesystem.h>
#include <process/Context.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <unordered_set>

namespace xcexecution {

using pbxbuild::Tool::Invocation;

namespace {

void WriteHeader(ninja::Writer *writer, pbxbuild::Build::Context const &buildContext)
{
    writer->comment("zendrel ninja");
    writer->comment("Action: " + buildContext.action());
    pbxbuild::WorkspaceContext const &workspaceContext = buildContext.workspaceContext();
    if (workspaceContext.workspace() != nullptr) {
        writer->comment("Workspace: " + workspaceContext.workspace()->workspacePath());
    } else if (workspaceContext.project() != nullptr) {
        writer->comment("Project: " + workspaceContext.project()->projectFilePath());
    }
    if (buildContext.scheme() != nullptr) {
        writer->comment("Scheme: " + buildContext.scheme()->name());
    }
    writer->comment("Configuration: " + buildContext.configuration());
    writer->newline();
}

}

bool NinjaExecutor::
buildAction(
    process::Context const *processContext,
    libutil::Filesystem *filesystem,
    Parameters const &buildParameters,
    pbxbuild::Build::Environment const &buildEnvironment,
    pbxbuild::Build::Context const &buildContext,
    pbxbuild::DirectedGraph<pbxproj::PBX::Target::shared_ptr> const &targetGraph,
    ext::optional<std::string> const &converterPath,
    std::string const &ninjaPath,
    std::string const &configurationHashPath,
    std::string const &intermediatesDirectory)
{
    /* Dependency order when there is one, so the same request writes the
     * same files; Ninja reports a cycle itself. */
    std::vector<pbxproj::PBX::Target::shared_ptr> targets =
        targetGraph.ordered().value_or(std::vector<pbxproj::PBX::Target::shared_ptr>(targetGraph.nodes().begin(), targetGraph.nodes().end()));

    bool complete = true;
    std::vector<PlannedTarget> planned;
    for (pbxproj::PBX::Target::shared_ptr const &target : targets) {
        ext::optional<pbxbuild::Target::Environment> targetEnvironment = buildContext.targetEnvironment(buildEnvironment, target);
        if (!targetEnvironment) {
            fprintf(stderr, "error: couldn't create target environment for %s\n", target->name().c_str());
            complete = false;
            continue;
        }
        planned.push_back({ target, *targetEnvironment, PlanTarget(buildEnvironment, buildContext, target, *targetEnvironment) });
        complete = planned.back().plan.complete && complete;
    }
    /* Targets depending on a left-out one would name a node nothing makes,
     * and a target missing a phase would build a product short of it. */
    if (!complete) {
        return false;
    }

    return writeNinjaFiles(processContext, filesystem, buildParameters, buildContext, targetGraph, planned, converterPath, ninjaPath, configurationHashPath, intermediatesDirectory);
}

bool NinjaExecutor::
writeNinjaFiles(
    process::Context const *processContext,
    libutil::Filesystem *filesystem,
    Parameters const &buildParameters,
    pbxbuild::Build::Context const &buildContext,
    pbxbuild::DirectedGraph<pbxproj::PBX::Target::shared_ptr> const &targetGraph,
    std::vector<PlannedTarget> const &planned,
    ext::optional<std::string> const &converterPath,
    std::string const &ninjaPath,
    std::string const &configurationHashPath,
    std::string const &intermediatesDirectory)
{
    if (filesystem->exists(configurationHashPath) && !filesystem->removeFile(configurationHashPath)) {
        fprintf(stderr, "error: failed to generate ninja configuration hash\n");
        _configurationHashFailed = true;
        return false;
    }

    ninja::Writer writer;
    WriteHeader(&writer, buildContext);
    writer.binding({ "builddir", ninja::Value::String(intermediatesDirectory) });
    writer.newline();
    writer.rule("invoke", ninja::Value::Expression("cd $dir && env $env $exec && $depexec"));
    writer.newline();

    /* What some statement of the build makes, and the phony inputs that
     * need a statement of their own: across all targets, since one
     * target's script input may be another's output. */
    std::unordered_set<std::string> produced;
    std::vector<std::string> phonyInputs;

    for (PlannedTarget const &entry : planned) {
        std::string temporaryDirectory = TargetTemporaryDirectory(entry.environment);

        std::vector<std::string> dependencies;
        for (pbxproj::PBX::Target::shared_ptr const &dependency : targetGraph.adjacent(entry.target)) {
            dependencies.push_back(TargetNinjaFinish(dependency));
        }
        std::sort(dependencies.begin(), dependencies.end());
        std::vector<ninja::Value> beginInputs;
        for (std::string const &dependency : dependencies) {
            beginInputs.push_back(ninja::Value::String(dependency));
        }
        writer.build({ ninja::Value::String(TargetNinjaBegin(entry.target)) }, "phony", beginInputs);

        std::vector<ninja::Value> auxiliaryInputs = { ninja::Value::String(TargetNinjaBegin(entry.target)) };
        for (pbxbuild::Tool::AuxiliaryFile const &auxiliaryFile : entry.plan.auxiliaryFiles) {
            auxiliaryInputs.push_back(ninja::Value::String(auxiliaryFile.path));
            produced.insert(auxiliaryFile.path);
        }
        writer.build({ ninja::Value::String(TargetNinjaAuxiliaryFiles(entry.target)) }, "phony", auxiliaryInputs);

        if (!buildTargetInvocations(processContext, filesystem, converterPath, entry.target, entry.environment, entry.plan.auxiliaryFiles, entry.plan.invocations)) {
            fprintf(stderr, "error: failed to build target ninja\n");
            return false;
        }
        writer.subninja(ninja::Value::String(TargetNinjaPath(entry.environment)));

        ext::optional<uint32_t> highest;
        for (Invocation const &invocation : entry.plan.invocations) {
            uint32_t priority = static_cast<uint32_t>(invocation.priority);
            highest = highest ? std::max(*highest, priority) : priority;
            if (invocation.executable) {
                std::vector<std::string> outputs = NinjaInvocationOutputs(invocation, temporaryDirectory);
                produced.insert(outputs.begin(), outputs.end());
            }
            phonyInputs.insert(phonyInputs.end(), invocation.phonyInputs.begin(), invocation.phonyInputs.end());
        }

        /* A target without commands finishes with its auxiliary files. */
        std::string last = highest ? TargetPhaseNinjaFinish(entry.target, static_cast<int>(*highest)) : TargetNinjaAuxiliaryFiles(entry.target);
        writer.build({ ninja::Value::String(TargetNinjaFinish(entry.target)) }, "phony", { ninja::Value::String(last) });
        writer.newline();
    }

    std::unordered_set<std::string> declared;
    for (std::string const &path : phonyInputs) {
        if (produced.count(path) == 0 && declared.insert(path).second) {
            writer.build({ ninja::Value::String(path) }, "phony");
        }
    }
    writer.newline();

    std::string executable = processContext->executablePath();
    std::vector<std::string> arguments = { "-generate", "-executor", "ninja" };
    std::vector<std::string> request = buildParameters.canonicalArguments();
    arguments.insert(arguments.end(), request.begin(), request.end());
    std::string command = libutil::Escape::Shell(executable);
    for (std::string const &argument : arguments) {
        command += " " + libutil::Escape::Shell(argument);
    }

    std::vector<ninja::Value> regenerateInputs = { ninja::Value::String(configurationHashPath) };
    for (std::string const &path : buildContext.workspaceContext().loadedFilePaths()) {
        regenerateInputs.push_back(ninja::Value::String(path));
    }
    /* The configuration file named by the environment is not part of the
     * request's hash (a re-run reads it again), so an edit of it must
     * regenerate through Ninja. */
    ext::optional<std::string> environmentConfig = processContext->environmentVariable("XCODE_XCCONFIG_FILE");
    if (environmentConfig && !environmentConfig->empty()) {
        std::string path = libutil::FSUtil::ResolveRelativePath(*environmentConfig, processContext->currentDirectory());
        if (filesystem->exists(path)) {
            regenerateInputs.push_back(ninja::Value::String(path));
        }
    }
    regenerateInputs.push_back(ninja::Value::String(executable));

    writer.rule("regenerate", ninja::Value::Expression("cd $dir && $exec"));
    writer.build(
        { ninja::Value::String(ninjaPath) },
        "regenerate",
        regenerateInputs,
        {
            { "dir", ninja::Value::String(libutil::Escape::Shell(processContext->currentDirectory())) },
            { "exec", ninja::Value::String(command) },
            { "description", ninja::Value::String("Regenerating Ninja files...") },
            { "generator", ninja::Value::String("1") },
            { "pool", ninja::Value::String("console") },
        });

    std::string hash = buildParameters.canonicalHash();
    if (!filesystem->createDirectory(intermediatesDirectory, true) || !filesystem->write(std::vector<uint8_t>(hash.begin(), hash.end()), configurationHashPath)) {
        fprintf(stderr, "error: failed to generate ninja configuration hash\n");
        _configurationHashFailed = true;
        return false;
    }

    if (!WriteNinja(filesystem, writer, ninjaPath)) {
        fprintf(stderr, "error: failed to write Ninja to %s\n", ninjaPath.c_str());
        return false;
    }
    fprintf(stderr, "Wrote Ninja: %s\n", ninjaPath.c_str());
    return true;
}

}

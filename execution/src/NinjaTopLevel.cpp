/*
 * The top-level Ninja file: the rule every statement runs through, one
 * block per target (its begin node after the finish nodes of the targets
 * it depends on, its auxiliary files, its own file as a sub-file, its
 * finish node after its last phase), phony statements for inputs that no
 * statement of the whole build produces (a folder that statements fill
 * with the files they make in it as its inputs), the nodes of the stages
 * the build command runs Ninja in, and the statement that regenerates the
 * files when a loaded file, the request or the build command changes.
 * Beside them, the list of the stages.
 *
 * Ninja regenerates when the top-level file is older than any input of
 * that statement, the hash file among them. So the order of writing
 * matters: the old hash file goes first (a failed generation must not
 * leave a hash that claims the files are current), then the target files
 * and the list of stages, then the new hash file, and the two files that
 * statement makes last: the dry run's file, then the top-level file.
 * The record of what was written comes after them all: one that is
 * missing or does not match the files makes the next build write them
 * again.
 */

#include <xcexecution/NinjaExecutor.h>
#include <xcexecution/TargetPlan.h>

#include "MultipleProducers.h"
#include "NinjaDepfilePaths.h"
#include "NinjaFilledFolders.h"
#include "NinjaLibraryInputs.h"
#include "NinjaGraph.h"
#include "NinjaNames.h"
#include "NinjaProgress.h"
#include "NinjaScriptReaders.h"
#include "NinjaStages.h"
#include "NinjaWrittenFiles.h"

#include <dependency/DependencyInfoFormat.h>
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

/* What Ninja watches for a file the settings were read from: the file,
 * or, for one missing (an optional include), the nearest folder above it
 * that exists, which changes when the file is made. Ninja would refuse a
 * missing input, and a phony one would regenerate on every build. */
std::string RegenerationInput(libutil::Filesystem const *filesystem, std::string const &path)
{
    std::string current = path;
    while (!current.empty() && !filesystem->exists(current)) {
        std::string parent = libutil::FSUtil::GetDirectoryName(current);
        if (parent == current) {
            return std::string();
        }
        current = parent;
    }
    return current;
}

/* Whether the step's report only says when it runs again: a link's or an
 * archive's of the libraries it read, a copy's of what its folders hold. */
bool ReportOnlyTracks(Invocation const &invocation)
{
    if (invocation.dependencyInfoOnlyTracks) {
        return true;
    }
    return std::all_of(invocation.dependencyInfo.begin(), invocation.dependencyInfo.end(), [](Invocation::DependencyInfo const &info) {
        return info.format == dependency::DependencyInfoFormat::Directory;
    });
}

/*
 * A step whose report only tracks and would hold a path Ninja cannot read
 * back goes without the report, as it would otherwise never be current: a
 * link or archive (a build folder named "it's") runs again when its inputs
 * and the libraries it names change.
 *
 * A step whose depfile names what folders hold (a copy) names such paths
 * through links, and keeps its report. Where a depfile line cannot carry
 * its output's name (a folder named "col:on", or "f\"), the depfile's rule
 * is named after the depfile itself when Ninja does not read the name
 * back; where Ninja does, the step runs on every build, so that it is
 * never left stale. Where the depfile's own name or the folder of its
 * links cannot be read back (a whole project in a folder named "Ship's"),
 * a copy of a folder runs on every build, as no change below the folder
 * would be seen. A copy whose inputs are not typed as folders then only
 * goes without its report: they are files far more often than not, and a
 * copy of a file must not run on every build.
 */
void DropUnreadableReports(
    process::Context const *processContext,
    libutil::Filesystem const *filesystem,
    pbxbuild::DirectedGraph<pbxproj::PBX::Target::shared_ptr> const &targetGraph,
    std::vector<PlannedTarget> *planned)
{
    ext::optional<std::string> unreadable;
    std::unordered_set<Invocation const *> writtenInto = FindOutputsWrittenInto(*planned, targetGraph);
    for (PlannedTarget &entry : *planned) {
        std::string temporaryDirectory = TargetTemporaryDirectory(entry.environment);
        for (Invocation &invocation : entry.plan.invocations) {
            if (!invocation.executable || invocation.dependencyInfo.empty() || !ReportOnlyTracks(invocation)) {
                continue;
            }
            if (!unreadable) {
                unreadable = NinjaDepfileUnreadable(NinjaVersion(processContext, filesystem));
            }
            std::vector<std::string> outputs = NinjaInvocationOutputs(invocation, temporaryDirectory);
            if (!NinjaReportsThroughLinks(invocation)) {
                if (FindUnreadableDepfilePath(invocation, outputs, *unreadable)) {
                    invocation.dependencyInfo.clear();
                }
                continue;
            }
            std::string const &first = outputs.front();
            std::string depfile = NinjaDepfilePath(temporaryDirectory, first);
            if (FindUnreadablePath({ depfile, NinjaLinkFolder(temporaryDirectory, first) + "/0" }, *unreadable)) {
                bool typedAsFolder = std::any_of(invocation.dependencyInfo.begin(), invocation.dependencyInfo.end(), [](Invocation::DependencyInfo const &info) {
                    return !info.mayBeFile;
                });
                invocation.dependencyInfo.clear();
                invocation.alwaysOutOfDate = invocation.alwaysOutOfDate || typedAsFolder;
                continue;
            }
            bool written = writtenInto.count(&invocation) != 0;
            std::string name = NinjaDepfileName(outputs, depfile, written);
            bool nameUnreadable = outputs.size() > 1 ? bool(FindUnreadablePath({ name }, *unreadable)) : NinjaDepfileNameUnreadable(name);
            if (nameUnreadable) {
                invocation.dependencyInfo.clear();
                invocation.alwaysOutOfDate = true;
            }
        }
    }
}

/* Whether Ninja can read back every path that the depfiles of the planned
 * targets hold; one line for each target that has one it cannot. */
bool DepfilePathsReadable(process::Context const *processContext, libutil::Filesystem const *filesystem, std::vector<PlannedTarget> const &planned)
{
    ext::optional<std::string> version;
    std::string unreadable;
    bool readable = true;
    for (PlannedTarget const &entry : planned) {
        std::string temporaryDirectory = TargetTemporaryDirectory(entry.environment);
        ext::optional<UnreadableDepfilePath> found;
        for (Invocation const &invocation : entry.plan.invocations) {
            /* What a link cannot carry, prereqconv leaves out. */
            if (!invocation.executable || invocation.dependencyInfo.empty() || NinjaReportsThroughLinks(invocation)) {
                continue;
            }
            if (!version) {
                version = NinjaVersion(processContext, filesystem);
                unreadable = NinjaDepfileUnreadable(*version);
            }
            found = FindUnreadableDepfilePath(invocation, NinjaInvocationOutputs(invocation, temporaryDirectory), unreadable);
            if (found) {
                break;
            }
        }
        if (!found && version) {
            std::vector<std::string> headers =
                TargetHeaderPaths(*entry.target, entry.environment.environment(), entry.plan.invocations, entry.plan.auxiliaryFiles);
            found = FindUnreadablePath(headers, unreadable);
        }
        if (found) {
            fputs(UnreadableDepfilePathMessage(entry.target->name(), *version, *found).c_str(), stderr);
            readable = false;
        }
    }
    return readable;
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
    /* Dependency order, so the same request writes the same files. Ninja
     * would take a cycle of targets for a build with nothing to do. */
    ext::optional<std::vector<pbxproj::PBX::Target::shared_ptr>> ordered = targetGraph.ordered();
    if (!ordered) {
        fprintf(stderr, "error: cycle detected in target dependencies\n");
        return false;
    }
    std::vector<pbxproj::PBX::Target::shared_ptr> const &targets = *ordered;

    std::vector<Invocation> failures;
    std::vector<PlannedTarget> planned;
    bool saidDeploymentLocation = false;
    for (pbxproj::PBX::Target::shared_ptr const &target : targets) {
        ext::optional<pbxbuild::Target::Environment> targetEnvironment = buildContext.targetEnvironment(buildEnvironment, target);
        if (!targetEnvironment) {
            fprintf(stderr, "error: couldn't create target environment for %s\n", target->name().c_str());
            failures.push_back(EnvironmentFailure(*target));
            continue;
        }
        NoteDeploymentLocation(*targetEnvironment, &saidDeploymentLocation);
        planned.push_back({ target, *targetEnvironment, PlanTarget(buildEnvironment, buildContext, target, *targetEnvironment) });
        std::vector<Invocation> targetFailures = PlanFailures(*target, planned.back().plan);
        failures.insert(failures.end(), targetFailures.begin(), targetFailures.end());
    }
    /* Ninja would stop at the second statement of one output, naming a
     * line of the files written: say which steps they are instead. */
    std::vector<Invocation> producers = ReportMultipleProducers(FindMultipleProducers(planned));
    failures.insert(failures.end(), producers.begin(), producers.end());
    /* Targets depending on a left-out one would name a node nothing makes,
     * and a target missing a phase would build a product short of it. */
    if (!failures.empty()) {
        xcformatter::Formatter::Print(_formatter->failure(buildContext, failures));
        return false;
    }
    ResolveLinkedLibraries(processContext, filesystem, &planned);
    /* Before the reports are judged: a path no Ninja file can hold, left
     * among the step's inputs, would cost the step its report. */
    std::vector<LineBreakLibrary> leftOut = LeaveOutLineBreakLibraries(&planned);
    DropUnreadableReports(processContext, filesystem, targetGraph, &planned);
    if (!DepfilePathsReadable(processContext, filesystem, planned)) {
        return false;
    }
    for (std::string const &warning : UnreportedLibraryWarnings(filesystem, planned, leftOut)) {
        fputs(warning.c_str(), stderr);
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
    std::string recordPath = intermediatesDirectory + "/" + NinjaWrittenRecordName();
    if (filesystem->exists(recordPath) && !filesystem->removeFile(recordPath)) {
        fprintf(stderr, "error: unable to remove %s\n", recordPath.c_str());
        return false;
    }
    _written->clear();

    _graph->reset(intermediatesDirectory);
    ninja::Writer writer;
    WriteHeader(&writer, buildContext);
    writer.binding({ "builddir", ninja::Value::String(intermediatesDirectory) });
    writer.newline();
    writer.rule("invoke", ninja::Value::Expression(NinjaProgress::RestoreCommand() + "cd $dir && env $env $exec && $depexec"));
    writer.newline();

    /* What some statement of the build makes, and the phony inputs that
     * need a statement of their own: across all targets, since one
     * target's script input may be another's output. Paths are compared
     * in their normal form, as Ninja does: "a//b", "a/./b" and "x/../a/b"
     * are one file, which a phony statement must not claim again. */
    std::unordered_set<std::string> produced;
    std::vector<std::string> phonyInputs;
    bool oncePerBuild = false;

    /* What each Ninja before the last builds. In a build with stages, a
     * script phase with declared outputs makes a mark of its own, as more
     * than one Ninja of a build may reach it. */
    NinjaStages found = FindStages(planned, targetGraph);
    std::vector<std::vector<std::string>> const &stages = found.stages;
    std::unordered_set<Invocation const *> scripts;
    if (!stages.empty()) {
        for (PlannedTarget const &entry : planned) {
            for (Invocation const &invocation : entry.plan.invocations) {
                if (invocation.executable && invocation.scriptPhase && !invocation.outputs.empty()) {
                    scripts.insert(&invocation);
                }
            }
        }
    }
    *_scriptReaders = FindScriptMarkReaders(filesystem, planned, targetGraph, scripts);
    std::vector<dependency::ScriptMark> marks;
    for (PlannedTarget const &entry : planned) {
        for (Invocation const &invocation : entry.plan.invocations) {
            auto mark = _scriptReaders->marks.find(&invocation);
            if (mark != _scriptReaders->marks.end()) {
                marks.push_back(mark->second);
            }
        }
    }

    _lateFiles = FindLateFiles(planned, targetGraph);
    _outputsWrittenInto = FindOutputsWrittenInto(planned, targetGraph);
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
        _graph->build(&writer, { ninja::Value::String(TargetNinjaBegin(entry.target)) }, "phony", beginInputs);

        std::vector<ninja::Value> auxiliaryInputs = { ninja::Value::String(TargetNinjaBegin(entry.target)) };
        for (pbxbuild::Tool::AuxiliaryFile const &auxiliaryFile : entry.plan.auxiliaryFiles) {
            std::string path = libutil::FSUtil::NormalizePath(auxiliaryFile.path);
            auxiliaryInputs.push_back(ninja::Value::String(path));
            produced.insert(path);
        }
        _graph->build(&writer, { ninja::Value::String(TargetNinjaAuxiliaryFiles(entry.target)) }, "phony", auxiliaryInputs);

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
            oncePerBuild = oncePerBuild || (invocation.executable && NinjaRunsOncePerBuild(invocation));
        }

        /* A target without commands finishes with its auxiliary files. */
        std::string last = highest ? TargetPhaseNinjaFinish(entry.target, static_cast<int>(*highest)) : TargetNinjaAuxiliaryFiles(entry.target);
        _graph->build(&writer, { ninja::Value::String(TargetNinjaFinish(entry.target)) }, "phony", { ninja::Value::String(last) });
        writer.newline();
    }

    /* Written by the build command before Ninja runs; while it is
     * missing (Ninja run by hand), what depends on it runs. */
    ninja::Value buildStart = ninja::Value::Expression("$builddir/" + NinjaBuildStartName());
    if (oncePerBuild || !phonyInputs.empty()) {
        _graph->build(&writer, { buildStart }, "phony");
    }
    /* The first stage is always there: a Ninja asked for it may
     * regenerate these files into a build without stages. */
    std::string stageList;
    for (size_t n = 0; n < std::max<size_t>(stages.size(), 1); ++n) {
        std::vector<ninja::Value> writers;
        std::string members;
        for (std::string const &path : n < stages.size() ? stages[n] : std::vector<std::string>()) {
            writers.push_back(ninja::Value::String(path));
            members += path;
            members.push_back('\0');
        }
        _graph->build(&writer, { ninja::Value::String(NinjaStageNode(n + 1)) }, "phony", writers);
        if (n < stages.size()) {
            stageList += NinjaStageNode(n + 1) + " " + NinjaHash(members) + "\n";
        }
    }
    std::unordered_set<std::string> declared;
    /* A folder that a step reads and that earlier steps fill: the
     * readers wait for those steps and run again after one runs again. */
    for (FilledFolder const &folder : FindFilledFolders(planned, targetGraph)) {
        std::vector<ninja::Value> files;
        for (std::string const &file : folder.files) {
            files.push_back(ninja::Value::String(file));
        }
        _graph->build(&writer, { ninja::Value::String(folder.path) }, "phony", files);
        declared.insert(folder.path);
    }
    /* An input that nothing makes, while it is missing, has the time the
     * build started: what reads it runs once in each build, however many
     * Ninjas the build starts, rather than in each of them. */
    for (std::string const &path : phonyInputs) {
        std::string normal = libutil::FSUtil::NormalizePath(path);
        if (produced.count(normal) == 0 && declared.insert(normal).second) {
            _graph->build(&writer, { ninja::Value::String(normal) }, "phony", { buildStart });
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

    std::vector<std::string> watched = buildContext.workspaceContext().loadedFilePaths();
    /* The configuration file named by the environment is read again by a
     * re-run, so an edit of it must regenerate through Ninja too. */
    ext::optional<std::string> environmentConfig = processContext->environmentVariable("XCODE_XCCONFIG_FILE");
    if (environmentConfig && !environmentConfig->empty()) {
        watched.push_back(libutil::FSUtil::ResolveRelativePath(*environmentConfig, processContext->currentDirectory()));
    }
    std::vector<ninja::Value> regenerateInputs = { ninja::Value::String(configurationHashPath) };
    std::unordered_set<std::string> listed;
    for (std::string const &path : watched) {
        std::string input = RegenerationInput(filesystem, path);
        if (!input.empty() && listed.insert(input).second) {
            regenerateInputs.push_back(ninja::Value::String(input));
            /* A file that goes away (a configuration file no longer used,
             * a scheme deleted) would otherwise stop every later build:
             * Ninja refuses a missing input that nothing makes. Made phony,
             * it is out of date once missing, and regenerating drops it or
             * reports it where the project still names it. */
            std::string normal = libutil::FSUtil::NormalizePath(input);
            if (produced.count(normal) == 0 && declared.insert(normal).second) {
                _graph->build(&writer, { ninja::Value::String(input) }, "phony");
            }
        }
    }
    regenerateInputs.push_back(ninja::Value::String(executable));

    /* What a dry run reads instead: it runs no writer, so what they may
     * make without declaring it is no error while it is missing. */
    std::string dryRunPath = libutil::FSUtil::GetDirectoryName(ninjaPath) + "/" + NinjaDryRunName();
    ninja::Writer dryRun;
    WriteHeader(&dryRun, buildContext);
    dryRun.include(ninja::Value::String(ninjaPath));
    for (std::string const &path : found.laterReads) {
        if (produced.count(path) == 0 && declared.count(path) == 0) {
            dryRun.build({ ninja::Value::String(path) }, "phony");
        }
    }
    writer.rule("regenerate", ninja::Value::Expression("cd $dir && $exec"));
    _graph->build(&writer, 
        { ninja::Value::String(ninjaPath), ninja::Value::String(dryRunPath) },
        "regenerate",
        regenerateInputs,
        {
            { "dir", ninja::Value::String(libutil::Escape::Shell(processContext->currentDirectory())) },
            { "exec", ninja::Value::String(command) },
            { "description", ninja::Value::String(NinjaRegenerationDescription()) },
            { "generator", ninja::Value::String("1") },
            { "pool", ninja::Value::String("console") },
        });

    std::string stageListPath = intermediatesDirectory + "/" + NinjaStageListName();
    if (!_written->write(filesystem, std::vector<uint8_t>(stageList.begin(), stageList.end()), stageListPath, NinjaWrittenFiles::Check::Digest)) {
        fprintf(stderr, "error: unable to write %s\n", stageListPath.c_str());
        return false;
    }

    std::string markListPath = intermediatesDirectory + "/" + NinjaScriptMarkListName();
    std::string markList = dependency::SerializeScriptMarks(marks);
    if (!_written->write(filesystem, std::vector<uint8_t>(markList.begin(), markList.end()), markListPath, NinjaWrittenFiles::Check::Digest)) {
        fprintf(stderr, "error: unable to write %s\n", markListPath.c_str());
        return false;
    }

    /* Before the hash file: one that cannot be mended is tried again. */
    if (!_graph->forgetCyclingReports(filesystem)) {
        return false;
    }

    std::string hash = NinjaConfigurationHash(processContext, buildParameters);
    if (!_written->write(filesystem, std::vector<uint8_t>(hash.begin(), hash.end()), configurationHashPath, NinjaWrittenFiles::Check::Digest)) {
        fprintf(stderr, "error: failed to generate ninja configuration hash\n");
        _configurationHashFailed = true;
        return false;
    }

    /* Both outputs of the regenerating statement are newer than the hash
     * file; one that failed leaves no hash claiming they are current. */
    if (!WriteNinja(filesystem, _written.get(), dryRun, dryRunPath)) {
        fprintf(stderr, "error: failed to write Ninja to %s\n", dryRunPath.c_str());
        filesystem->removeFile(configurationHashPath);
        return false;
    }
    if (!WriteNinja(filesystem, _written.get(), writer, ninjaPath)) {
        fprintf(stderr, "error: failed to write Ninja to %s\n", ninjaPath.c_str());
        return false;
    }
    if (!_written->writeRecord(filesystem, recordPath)) {
        fprintf(stderr, "error: unable to write %s\n", recordPath.c_str());
        return false;
    }
    fprintf(stderr, "Wrote Ninja: %s\n", ninjaPath.c_str());
    return true;
}

}

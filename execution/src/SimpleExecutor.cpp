/*
 * Runs a build directly, one target after another and one command at a time. build loads the
 * request, plans the targets in dependency order, and then has buildTarget write a target's
 * auxiliary files and run its commands in two passes, product structure first. Failures travel up
 * as a TargetResult, a success flag with the entries for the failure summary. Planning happens
 * ahead of building, so its messages are held as text and printed later, where the log reaches
 * that target. A dry run follows the same path and prints the steps, but skips the writes and
 * launches.
 */
#include <xcexecution/SimpleExecutor.h>
#include <xcexecution/TargetPlan.h>

#include "ArgumentLimits.h"
#include "BuildFolderLock.h"
#include "HeldErrors.h"
#include "MultipleProducers.h"
#include "StartFailure.h"

#include <pbxbuild/DerivedDataHash.h>
#include <libutil/FSUtil.h>
#include <libutil/Filesystem.h>
#include <libutil/Permissions.h>
#include <process/Context.h>
#include <process/Launcher.h>
#include <process/MemoryContext.h>
#include <process/User.h>

#include <cstdio>

namespace xcexecution {

using pbxbuild::Tool::AuxiliaryFile;
using pbxbuild::Tool::Invocation;
using xcformatter::Formatter;

SimpleExecutor::SimpleExecutor(std::shared_ptr<xcformatter::Formatter> const &formatter, bool dryRun, builtin::Registry const &registry) :
    Executor(formatter, dryRun, false),
    _registry(registry)
{
}

SimpleExecutor::~SimpleExecutor()
{
}

std::unique_ptr<SimpleExecutor> SimpleExecutor::
Create(std::shared_ptr<xcformatter::Formatter> const &formatter, bool dryRun, builtin::Registry const &registry)
{
    return std::unique_ptr<SimpleExecutor>(new SimpleExecutor(formatter, dryRun, registry));
}

namespace {

/* What working out a target's settings, and planning it, said. */
struct HeldTargetErrors {
    // Printed right under the target's heading, before the line saying that its environment could
    // not be made.
    std::string environment;
    // Printed inside the dependency check section. Stays empty when the settings could not be
    // worked out, as planning is then not reached.
    std::string plan;
};

/* The targets planned in order until one cannot be: one without settings
 * or with a plan short of a phase, which is planned no further; the
 * targets before it build, then it fails. What working out a target's
 * settings and planning it say is held back, to be printed under the
 * target's heading as when each target is planned just before it builds. */
struct TargetPlans {
    // Includes a target whose plan is incomplete, but not one whose settings are missing. Its size
    // is therefore that of `held`, or one less; build uses the difference to tell the two stops
    // apart.
    std::vector<PlannedTarget> planned;
    /* For each target planned or stopped at. */
    std::vector<HeldTargetErrors> held;
    /* The failure entries of the target planning stopped at. */
    std::vector<Invocation> stopped;
};

TargetPlans PlanTargets(
    pbxbuild::Build::Environment const &buildEnvironment,
    pbxbuild::Build::Context const &buildContext,
    std::vector<pbxproj::PBX::Target::shared_ptr> const &targets)
{
    TargetPlans plans;
    // Lives outside the loop so that what was said for one target is known when the next one is
    // handled.
    bool saidDeploymentLocation = false;
    for (pbxproj::PBX::Target::shared_ptr const &target : targets) {
        // Added before anything can fail, so that the target planning stops at has an entry too
        // and indexes in `held` match those in `targets`. If the second of three targets has no
        // settings, `held` ends with 2 entries and `planned` with 1.
        plans.held.emplace_back();
        ext::optional<pbxbuild::Target::Environment> targetEnvironment;
        {
            // The braces end this holder before planning makes its own, which keeps the messages
            // of the two stages apart.
            HeldErrors errors;
            targetEnvironment = buildContext.targetEnvironment(buildEnvironment, target);
            if (targetEnvironment) {
                NoteDeploymentLocation(*targetEnvironment, &saidDeploymentLocation);
            }
            plans.held.back().environment = errors.release();
        }
        if (!targetEnvironment) {
            plans.stopped = { EnvironmentFailure(*target) };
            break;
        }
        {
            HeldErrors errors;
            // The environment is stored beside the plan because buildTarget later takes the
            // executable search paths from it.
            plans.planned.push_back({ target, *targetEnvironment, PlanTarget(buildEnvironment, buildContext, target, *targetEnvironment) });
            plans.held.back().plan = errors.release();
        }
        // The incomplete plan stays in `planned`; build finds it there and fails after the targets
        // before it are built.
        if (!plans.planned.back().plan.complete()) {
            plans.stopped = PlanFailures(*target, plans.planned.back().plan);
            break;
        }
    }
    return plans;
}

/* What working out the settings of `target` said, and, when they could
 * not be worked out, the line that says so. */
void PrintEnvironmentErrors(HeldTargetErrors const &held, pbxproj::PBX::Target const &target, bool failed)
{
    fputs(held.environment.c_str(), stderr);
    if (failed) {
        fprintf(stderr, "error: couldn't create target environment for %s\n", target.name().c_str());
    }
}

}

bool SimpleExecutor::
build(
    process::User const *user,
    process::Context const *processContext,
    process::Launcher *processLauncher,
    libutil::Filesystem *filesystem,
    pbxbuild::Build::Environment const &buildEnvironment,
    Parameters const &buildParameters)
{
    // The process's current directory is where a project is searched for when the request names
    // none.
    ext::optional<pbxbuild::WorkspaceContext> workspaceContext =
        buildParameters.loadWorkspace(filesystem, user->userName(), buildEnvironment, processContext->currentDirectory());
    if (!workspaceContext) {
        return false;
    }
    ext::optional<pbxbuild::Build::Context> buildContext = buildParameters.createBuildContext(*workspaceContext);
    if (!buildContext) {
        return false;
    }

    /* One build at a time writes a build folder, whichever executor runs
     * it; a dry run writes nothing and needs no lock. */
    BuildFolderLock lock;
    // The folder depends on the hash of the loaded workspace, so the lock cannot be taken before
    // loading. The lock object is declared at function level to live until build returns, through
    // all planning and building.
    if (!_dryRun && !LockBuildFolder(&lock, filesystem, IntermediatesFolder(buildEnvironment, workspaceContext->derivedDataHash()), false)) {
        return false;
    }

    Formatter::Print(_formatter->begin(*buildContext));

    ext::optional<pbxbuild::DirectedGraph<pbxproj::PBX::Target::shared_ptr>> graph =
        buildParameters.resolveDependencies(buildEnvironment, *buildContext);
    if (!graph) {
        return false;
    }
    // There is no order when dependencies form a ring, as when A needs B and B needs A.
    ext::optional<std::vector<pbxproj::PBX::Target::shared_ptr>> targets = graph->ordered();
    if (!targets) {
        fprintf(stderr, "error: cycle detected in target dependencies\n");
        return false;
    }

    /* Every target is planned before any runs, so that a file two steps
     * would write stops the build before it changes anything. */
    TargetPlans plans = PlanTargets(buildEnvironment, *buildContext, *targets);
    std::vector<PlannedTarget> const &planned = plans.planned;
    std::vector<HeldTargetErrors> const &held = plans.held;
    // A copy, unlike the two references above, because entries for files with several producers
    // may be appended to it.
    std::vector<Invocation> stopped = plans.stopped;

    std::vector<MultipleProducers> producers = FindMultipleProducers(planned);
    if (!producers.empty()) {
        // This path returns before the loop that prints held messages under target headings, so
        // they are printed here or would be lost. The index can equal planned.size() just for the
        // last entry, a target without settings.
        for (size_t index = 0; index < held.size(); ++index) {
            PrintEnvironmentErrors(held[index], *(*targets)[index], index == planned.size());
            fputs(held[index].plan.c_str(), stderr);
        }
        std::vector<Invocation> entries = ReportMultipleProducers(producers);
        // A stop in planning and the files with several producers end up in one summary, the
        // stopped target's entries first.
        stopped.insert(stopped.end(), entries.begin(), entries.end());
        Formatter::Print(_formatter->failure(*buildContext, stopped));
        return false;
    }

    // Goes over `held`, not `targets`, so it ends at the target planning stopped at and leaves
    // later ones alone. With `held` at 2 and `planned` at 1, index 0 is built and index 1 fails
    // for lack of settings.
    for (size_t index = 0; index < held.size(); ++index) {
        pbxproj::PBX::Target::shared_ptr const &target = (*targets)[index];
        Formatter::Print(_formatter->beginTarget(*buildContext, target));
        PrintEnvironmentErrors(held[index], *target, index == planned.size());
        // Must return before planned[index] is read below, since there is no plan at this index.
        // The heading is closed first, so that each beginTarget has its finishTarget.
        if (index == planned.size()) {
            Formatter::Print(_formatter->finishTarget(*buildContext, target));
            Formatter::Print(_formatter->failure(*buildContext, stopped));
            return false;
        }
        PlannedTarget const &entry = planned[index];

        Formatter::Print(_formatter->beginCheckDependencies(target));
        fputs(held[index].plan.c_str(), stderr);
        Formatter::Print(_formatter->finishCheckDependencies(target));
        // Can hold just for the last planned target, as planning stops there. The targets before
        // it have been built by now, and its own commands are not started.
        if (!entry.plan.complete()) {
            Formatter::Print(_formatter->finishTarget(*buildContext, target));
            Formatter::Print(_formatter->failure(*buildContext, stopped));
            return false;
        }

        // On failure the second half of the result holds the entries to show in the summary; later
        // targets are not built.
        TargetResult result = buildTarget(processContext, processLauncher, filesystem, target, entry.environment, entry.plan.auxiliaryFiles, entry.plan.invocations);
        Formatter::Print(_formatter->finishTarget(*buildContext, target));
        if (!result.first) {
            Formatter::Print(_formatter->failure(*buildContext, result.second));
            return false;
        }
    }

    Formatter::Print(_formatter->success(*buildContext));
    return true;
}

// Carries out one planned target in a fixed order: auxiliary files first, because commands may
// read them, then the commands that create the product structure, then the others. The first stage
// to fail ends the target, and what earlier stages wrote stays in place.
SimpleExecutor::TargetResult SimpleExecutor::
buildTarget(
    process::Context const *processContext,
    process::Launcher *processLauncher,
    libutil::Filesystem *filesystem,
    pbxproj::PBX::Target::shared_ptr const &target,
    pbxbuild::Target::Environment const &targetEnvironment,
    std::vector<AuxiliaryFile> const &auxiliaryFiles,
    std::vector<Invocation> const &invocations)
{
    Formatter::Print(_formatter->beginWriteAuxiliaryFiles(target));
    std::string failed;
    bool written = writeAuxiliaryFiles(filesystem, auxiliaryFiles, &failed);
    Formatter::Print(_formatter->finishWriteAuxiliaryFiles(target));
    if (!written) {
        /* The failure summary names the file, as it names a failed command. */
        Invocation step;
        step.logMessage = "WriteAuxiliaryFile " + failed;
        return TargetResult(false, { step });
    }

    // The result holds pointers instead of copies, so `invocations` has to stay alive and
    // unchanged through both passes below. If no order can be found, the failure carries no
    // entries.
    ext::optional<std::vector<Invocation const *>> ordered = OrderInvocations(invocations);
    if (!ordered) {
        return TargetResult(false, {});
    }

    Formatter::Print(_formatter->beginCreateProductStructure(target));
    // Both passes get the same ordered list; the last argument selects which commands run. The
    // second pass starts just when this one succeeded.
    TargetResult structure = performInvocations(processContext, processLauncher, filesystem, target->name(), targetEnvironment.executablePaths(), *ordered, true);
    Formatter::Print(_formatter->finishCreateProductStructure(target));
    if (!structure.first) {
        return structure;
    }

    return performInvocations(processContext, processLauncher, filesystem, target->name(), targetEnvironment.executablePaths(), *ordered, false);
}

// Writes the files in list order and stops at the first failure. `failed` is set before each file
// is tried, so after a success it still names the last file; it has meaning just when the result
// is false.
bool SimpleExecutor::
writeAuxiliaryFiles(libutil::Filesystem *filesystem, std::vector<AuxiliaryFile> const &auxiliaryFiles, std::string *failed)
{
    for (AuxiliaryFile const &file : auxiliaryFiles) {
        *failed = file.path;
        std::string folder = libutil::FSUtil::GetDirectoryName(file.path);
        ext::optional<libutil::FilesystemEntryType> type = filesystem->type(folder);
        // Asks first, so that the log mentions a directory just when none is there yet.
        if (!type || *type != libutil::FilesystemEntryType::Directory) {
            Formatter::Print(_formatter->createAuxiliaryDirectory(folder));
            std::string reason;
            if (!_dryRun && !filesystem->createDirectory(folder, true, &reason)) {
                fprintf(stderr, "error: unable to create directory %s: %s\n", folder.c_str(), reason.c_str());
                return false;
            }
        }

        Formatter::Print(_formatter->writeAuxiliaryFile(file.path));
        if (!_dryRun) {
            // The whole content is gathered before anything is written, so a chunk file that
            // cannot be read leaves the target file as it was. Chunks are joined in list order: 3
            // bytes of data followed by a 5 byte file give 8 bytes.
            std::vector<uint8_t> contents;
            for (AuxiliaryFile::Chunk const &chunk : file.chunks) {
                if (chunk.type == AuxiliaryFile::Chunk::Type::Data) {
                    contents.insert(contents.end(), chunk.data->begin(), chunk.data->end());
                    continue;
                }
                std::vector<uint8_t> part;
                if (!filesystem->read(&part, *chunk.file)) {
                    fprintf(stderr, "error: unable to read %s for %s\n", chunk.file->c_str(), file.path.c_str());
                    return false;
                }
                contents.insert(contents.end(), part.begin(), part.end());
            }
            if (!filesystem->write(contents, file.path)) {
                fprintf(stderr, "error: unable to write %s\n", file.path.c_str());
                return false;
            }
        }

        // Checked after the write, so a file that is already executable gets neither a log line
        // nor a mode change.
        if (file.executable && !filesystem->isExecutable(file.path)) {
            Formatter::Print(_formatter->setAuxiliaryExecutable(file.path));
            if (!_dryRun) {
                // Octal 0755: the owner may read, write and run the file, all others may read and
                // run it.
                libutil::Permissions permissions(0755);
                if (!filesystem->writeFileMode(file.path, libutil::Permissions::Operation::Set, permissions)) {
                    fprintf(stderr, "error: unable to make %s executable\n", file.path.c_str());
                    return false;
                }
            }
        }
    }
    return true;
}

/* A dry run shows each step as a build would, with the program it would
 * start (its name as given when it cannot be found), and runs nothing. */
void SimpleExecutor::
showInvocation(libutil::Filesystem const *filesystem, std::vector<std::string> const &executablePaths, Invocation const &invocation, bool createProductStructure)
{
    // The invocation must have an executable; performInvocations skips those without one before
    // calling this.
    Invocation::Executable const &executable = *invocation.executable;
    std::string program = executable.builtin ? *executable.builtin : executable.path.value_or(std::string());
    // Built-in names and absolute paths are shown as they are. Another name, such as "clang", is
    // replaced by the path found for it in the search paths.
    if (!executable.builtin && !libutil::FSUtil::IsAbsolutePath(program)) {
        program = filesystem->findExecutable(program, executablePaths).value_or(program);
    }
    Formatter::Print(_formatter->beginInvocation(invocation, program, createProductStructure));
    Formatter::Print(_formatter->finishInvocation(invocation, program, createProductStructure));
}

// Runs one pass over the ordered commands, taking those whose createsProductStructure equals the
// argument. Stops at the first failure and returns that command as the sole entry. A pass with
// nothing to run succeeds.
SimpleExecutor::TargetResult SimpleExecutor::
performInvocations(
    process::Context const *processContext,
    process::Launcher *processLauncher,
    libutil::Filesystem *filesystem,
    std::string const &targetName,
    std::vector<std::string> const &executablePaths,
    std::vector<Invocation const *> const &orderedInvocations,
    bool createProductStructure)
{
    for (Invocation const *invocation : orderedInvocations) {
        // Invocations without an executable have nothing to start and are skipped in both passes.
        if (!invocation->executable || invocation->createsProductStructure != createProductStructure) {
            continue;
        }
        // Comes before the output folders are made, so a dry run does not create them.
        if (_dryRun) {
            showInvocation(filesystem, executablePaths, *invocation, createProductStructure);
            continue;
        }
        // Prepared once so that the failure exits below report the same entry, this command.
        TargetResult failed(false, { *invocation });

        // The command can then open its outputs without making folders itself: for an output
        // /b/Objects/a.o, /b/Objects is created.
        for (std::string const &output : invocation->outputs) {
            std::string folder = libutil::FSUtil::GetDirectoryName(output);
            std::string reason;
            if (!filesystem->createDirectory(folder, true, &reason)) {
                fprintf(stderr, "error: unable to create directory %s: %s\n", folder.c_str(), reason.c_str());
                return failed;
            }
        }

        Invocation::Executable const &executable = *invocation->executable;
        if (executable.builtin) {
            std::string const &name = *executable.builtin;
            std::shared_ptr<builtin::Driver> driver = _registry.driver(name);
            // Looked up before beginInvocation is printed, so that an unknown tool leaves no begun
            // entry without an end.
            if (driver == nullptr) {
                fprintf(stderr, "error: unknown built-in tool %s\n", name.c_str());
                return failed;
            }

            Formatter::Print(_formatter->beginInvocation(*invocation, name, createProductStructure));
            // A built-in tool gets just the invocation's own environment; the process's variables
            // are merged in for launched programs alone.
            process::MemoryContext context(name, invocation->workingDirectory, invocation->arguments, invocation->environment);
            bool success = driver->run(&context, filesystem) == 0;
            // Printed before the result is acted on, so the log entry is closed on failure too.
            Formatter::Print(_formatter->finishInvocation(*invocation, name, createProductStructure));
            if (!success) {
                return failed;
            }
            continue;
        }

        /* A path names the program from the command's folder; one that is
         * there but cannot start is run all the same, so that the system
         * says why. A name is searched for among the programs. */
        std::string const &program = executable.path.value_or(std::string());
        ext::optional<std::string> path;
        if (program.find('/') != std::string::npos) {
            // Resolved just for this check; the path itself is kept as given. With "./gen.sh" and
            // the working directory /src, /src/gen.sh must exist, and "./gen.sh" goes on to the
            // launch together with that directory.
            if (filesystem->exists(libutil::FSUtil::ResolveRelativePath(program, invocation->workingDirectory))) {
                path = program;
            }
        } else {
            path = filesystem->findExecutable(program, executablePaths);
        }
        if (!path) {
            fputs(ProgramNotFoundMessage(program).c_str(), stderr);
            return failed;
        }

        Formatter::Print(_formatter->beginInvocation(*invocation, *path, createProductStructure));
        std::unordered_map<std::string, std::string> environment = invocation->environment;
        for (auto const &variable : processContext->environmentVariables()) {
            // insert does not replace a key that is already there, so the invocation's own values
            // win. If it sets PATH to /a and the process has /b, the program sees /a.
            environment.insert(variable);
        }
        process::MemoryContext context(*path, invocation->workingDirectory, invocation->arguments, environment);
        /* The program writes to the same streams: our log goes first. */
        fflush(stdout);
        fflush(stderr);
        // No value means there is no exit status to go by. Statuses 126 and 127 are what shells
        // return for a command that cannot be run or is not found, so for a script phase they
        // prompt a look at its shell; ShellStartFailureMessage gives an empty text when that shell
        // has no start problem, and nothing is added.
        ext::optional<int> status = processLauncher->launch(filesystem, &context);
        if (!status) {
            /* The program may never have started: say why. */
            std::vector<std::string> arguments = { *path };
            // The program's path counts as the first argument, so it is put in front before the
            // length is judged. Excess length is tested first and its message replaces the start
            // reason.
            arguments.insert(arguments.end(), invocation->arguments.begin(), invocation->arguments.end());
            std::string reason = processLauncher->startFailure();
            if (ArgumentListTooLong(arguments, environment)) {
                fputs(ArgumentListTooLongMessage(invocation->logMessage).c_str(), stderr);
            } else if (!reason.empty()) {
                // StartFailureMessage looks at the file on disk, so a path relative to the
                // command's folder has to be resolved first, or it would be sought from our own
                // current directory.
                std::string program = libutil::FSUtil::ResolveRelativePath(*path, invocation->workingDirectory);
                fputs(StartFailureMessage(filesystem, program, reason, invocation->workingDirectory).c_str(), stderr);
            }
        } else if ((*status == 126 || *status == 127) && invocation->scriptPhase) {
            /* The shell runs the script, which the system did not start
             * when its own shell cannot; a script that ran and failed so
             * has a shell that starts. */
            fputs(ShellStartFailureMessage(filesystem, *invocation->scriptPhase, targetName, invocation->workingDirectory).c_str(), stderr);
        }
        Formatter::Print(_formatter->finishInvocation(*invocation, *path, createProductStructure));
        // A missing status is tested first, as reading its value would not be allowed. Any status
        // other than 0 ends the pass.
        if (!status || *status != 0) {
            return failed;
        }
    }
    return TargetResult(true, {});
}

}

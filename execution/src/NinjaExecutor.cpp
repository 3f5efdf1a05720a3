#include <xcexecution/NinjaExecutor.h>
#include <xcexecution/TargetPlan.h>

#include "BuildFolderLock.h"
#include "NinjaGraph.h"
#include "NinjaNames.h"
#include "NinjaProgress.h"
#include "NinjaScriptMarks.h"
#include "NinjaScriptReaders.h"
#include "NinjaWrittenFiles.h"

#include <ninja/Writer.h>
#include <pbxbuild/DerivedDataHash.h>
#include <libutil/Escape.h>
#include <libutil/Filesystem.h>
#include <process/Context.h>
#include <process/Launcher.h>
#include <process/MemoryContext.h>
#include <process/User.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include <sys/stat.h>

namespace xcexecution {

using pbxbuild::Tool::Invocation;

NinjaExecutor::NinjaExecutor(std::shared_ptr<xcformatter::Formatter> const &formatter, bool dryRun, bool generate) :
    Executor(formatter, dryRun, generate),
    _scriptReaders(new ScriptMarkReaders()),
    _graph(new NinjaGraph()),
    _written(new NinjaWrittenFiles())
{
}

NinjaExecutor::~NinjaExecutor()
{
}

std::unique_ptr<NinjaExecutor> NinjaExecutor::
Create(std::shared_ptr<xcformatter::Formatter> const &formatter, bool dryRun, bool generate)
{
    return std::unique_ptr<NinjaExecutor>(new NinjaExecutor(formatter, dryRun, generate));
}

namespace {

/* The intermediates folder of the request: its workspace or project path,
 * made canonical, gives the derived-data folder. A request naming neither
 * builds the lone project of the working folder, whose path gives the
 * same folder as naming that project. */
ext::optional<std::string> IntermediatesDirectory(
    process::Context const *processContext,
    libutil::Filesystem const *filesystem,
    pbxbuild::Build::Environment const &buildEnvironment,
    Parameters const &buildParameters)
{
    std::string path;
    if (buildParameters.workspace()) {
        path = *buildParameters.workspace();
    } else if (buildParameters.project()) {
        path = *buildParameters.project();
    } else {
        bool ambiguous = false;
        filesystem->readDirectory(processContext->currentDirectory(), false, [&](std::string const &name) {
            if (name.size() > 10 && name.compare(name.size() - 10, 10, ".xcodeproj") == 0) {
                ambiguous = ambiguous || !path.empty();
                path = processContext->currentDirectory() + "/" + name;
            }
        });
        if (path.empty() || ambiguous) {
            return ext::nullopt;
        }
    }
    std::string canonical = filesystem->resolvePath(path);
    if (canonical.empty()) {
        return ext::nullopt;
    }

    return IntermediatesFolder(buildEnvironment, pbxbuild::DerivedDataHash::Create(canonical));
}

/* Whether the files are those of the request's hash, and every one the
 * last generation wrote is as it wrote it: one missing, emptied or damaged
 * (a build folder outside the derived data deleted, a write cut short)
 * is written again rather than fail every later build. */
bool FilesAreCurrent(libutil::Filesystem const *filesystem, std::string const &intermediates, std::string const &hashPath, std::string const &hash)
{
    std::vector<uint8_t> contents;
    return filesystem->read(&contents, hashPath) && std::string(contents.begin(), contents.end()) == hash &&
           NinjaWrittenFilesIntact(filesystem, intermediates + "/" + NinjaWrittenRecordName());
}

/* The lines of the list of stages: a stage's node, a blank, the hash of
 * what it builds. None when the list cannot be read. */
std::vector<std::string> ReadStages(libutil::Filesystem const *filesystem, std::string const &path)
{
    std::vector<uint8_t> contents;
    std::vector<std::string> stages;
    if (!filesystem->read(&contents, path)) {
        return stages;
    }
    std::string text(contents.begin(), contents.end());
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        stages.push_back(text.substr(start, end - start));
    }
    return stages;
}

/* Prints `text` on standard output at once. */
void Print(std::string const &text)
{
    fwrite(text.data(), 1, text.size(), stdout);
    fflush(stdout);
}

/* The modification time of `path` in nanoseconds, or -1. */
long long ModificationTime(std::string const &path)
{
    struct stat status;
    if (::stat(path.c_str(), &status) != 0) {
        return -1;
    }
#if defined(__APPLE__)
    return static_cast<long long>(status.st_mtimespec.tv_sec) * 1000000000LL + status.st_mtimespec.tv_nsec;
#else
    return static_cast<long long>(status.st_mtim.tv_sec) * 1000000000LL + status.st_mtim.tv_nsec;
#endif
}

/*
 * Writes the file that marks the start of a build. Ninja keeps, for each
 * command that runs once a build, the time it last started: the time of a
 * file it writes at each start (".ninja_lock"). The mark must be newer
 * than any of those, or the command would look current; the clock of the
 * file system moves in ticks, so it is written again until it is.
 */
bool MarkBuildStart(libutil::Filesystem *filesystem, std::string const &intermediates)
{
    std::string path = intermediates + "/" + NinjaBuildStartName();
    long long lastStart = ModificationTime(intermediates + "/.ninja_lock");
    for (int attempt = 0; attempt < 1000; ++attempt) {
        if (!filesystem->write(std::vector<uint8_t>(), path)) {
            fprintf(stderr, "error: unable to write %s\n", path.c_str());
            return false;
        }
        long long start = ModificationTime(path);
        if (start < 0 || lastStart < 0 || start > lastStart) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}

bool NinjaExecutor::
build(
    process::User const *user,
    process::Context const *processContext,
    process::Launcher *processLauncher,
    libutil::Filesystem *filesystem,
    pbxbuild::Build::Environment const &buildEnvironment,
    Parameters const &buildParameters)
{
    ext::optional<std::string> intermediates = IntermediatesDirectory(processContext, filesystem, buildEnvironment, buildParameters);
    if (!intermediates) {
        /* Loading says why: no project, several, or one that won't open. */
        ext::optional<pbxbuild::WorkspaceContext> workspaceContext =
            buildParameters.loadWorkspace(filesystem, user->userName(), buildEnvironment, processContext->currentDirectory());
        if (workspaceContext) {
            fprintf(stderr, "error: unable to determine the intermediates folder\n");
        } else {
            fprintf(stderr, "error: unable to load workspace\n");
        }
        return false;
    }
    std::string ninjaPath = *intermediates + "/build.ninja";
    std::string dryRunPath = *intermediates + "/" + NinjaDryRunName();
    std::string hashPath = *intermediates + "/.ninja-configuration";
    ext::optional<std::string> converterPath = NinjaBuiltinExecutablePath(processContext, filesystem, "prereqconv");

    BuildFolderLock lock;
    if (!LockBuildFolder(&lock, filesystem, *intermediates, _generate)) {
        return false;
    }

    bool regenerated = _generate || !FilesAreCurrent(filesystem, *intermediates, hashPath, NinjaConfigurationHash(processContext, buildParameters));
    if (regenerated) {
        ext::optional<pbxbuild::WorkspaceContext> workspaceContext =
            buildParameters.loadWorkspace(filesystem, user->userName(), buildEnvironment, processContext->currentDirectory());
        if (!workspaceContext) {
            fprintf(stderr, "error: unable to load workspace\n");
            return false;
        }
        fprintf(stderr, "Generating Ninja files...\n");
        ext::optional<pbxbuild::Build::Context> buildContext = buildParameters.createBuildContext(*workspaceContext);
        if (!buildContext) {
            fprintf(stderr, "error: unable to create build context\n");
            return false;
        }
        ext::optional<pbxbuild::DirectedGraph<pbxproj::PBX::Target::shared_ptr>> graph = buildParameters.resolveDependencies(buildEnvironment, *buildContext);
        if (!graph) {
            fprintf(stderr, "error: unable to resolve dependencies\n");
            return false;
        }
        _configurationHashFailed = false;
        if (!buildAction(processContext, filesystem, buildParameters, buildEnvironment, *buildContext, *graph, converterPath, ninjaPath, hashPath, *intermediates)) {
            /* A hash file that cannot be written has said so in its own line. */
            if (!_configurationHashFailed) {
                fprintf(stderr, "error: failed to generate build.ninja\n");
            }
            return false;
        }
    }

    if (_generate) {
        return true;
    }

    std::vector<std::string> searchPaths = processContext->executableSearchPaths();
    std::vector<std::string> arguments;
    ext::optional<std::string> program = filesystem->findExecutable("ninja", searchPaths);
    if (program) {
        arguments = { "-f", _dryRun ? dryRunPath : ninjaPath };
    } else if ((program = filesystem->findExecutable("llbuild", searchPaths))) {
        arguments = { "ninja", "build", "-f", ninjaPath };
    } else {
        fprintf(stderr, "error: could not find ninja or llbuild in PATH\n");
        return false;
    }
    /* A dry run shows each command it would run: Ninja's own "-n" shows
     * only the descriptions unless "-v" asks for the commands. */
    if (_dryRun) {
        arguments.push_back("-n");
        if (arguments.front() == "-f") {
            arguments.push_back("-v");
        }
    }

    /* Before any Ninja of this build starts, a dry run's too: it shows the
     * commands that run once a build, and the scripts that run again as
     * an output they declare is missing. */
    if (!RemoveRunStampsOfMissingOutputs(filesystem, *intermediates + "/" + NinjaScriptMarkListName()) || !MarkBuildStart(filesystem, *intermediates)) {
        return false;
    }

    /* Ninja's log remembers when it last made the top-level file itself;
     * a hash file newer than that time would make it regenerate once more.
     * Tell it the files it is about to read are current. */
    if (regenerated && arguments.front() == "-f" && filesystem->exists(*intermediates + "/.ninja_log")) {
        process::MemoryContext restat(*program, *intermediates, { "-f", ninjaPath, "-t", "restat", ninjaPath, dryRunPath }, processContext->environmentVariables());
        processLauncher->launch(filesystem, &restat);
    }

    /* A dry run decides nothing, and llbuild is given the build whole. */
    if (_dryRun || arguments.front() != "-f") {
        process::MemoryContext context(*program, *intermediates, arguments, processContext->environmentVariables());
        ext::optional<int> status = processLauncher->launch(filesystem, &context);
        return status && *status == 0;
    }
    return runStages(processContext, processLauncher, filesystem, *program, arguments, *intermediates);
}

void NinjaExecutor::
UserEnvironment(std::unordered_map<std::string, std::string> *environment)
{
    NinjaProgress::Unmark(environment);
}

/*
 * Runs Ninja once for each stage, then on the whole build: a step that
 * runs after a script or an external build tool is decided by a Ninja that
 * started after they ran. A build without stages runs Ninja once, its
 * output going straight to the user; with stages, what the Ninjas print is
 * read and made to read as one build.
 *
 * Ninja regenerates its files when the project changed, which may give
 * other stages: once the list of stages changes, the build starts over
 * with the new list, at most twice.
 */
bool NinjaExecutor::
runStages(
    process::Context const *processContext,
    process::Launcher *processLauncher,
    libutil::Filesystem *filesystem,
    std::string const &program,
    std::vector<std::string> const &arguments,
    std::string const &intermediates)
{
    std::string stageListPath = intermediates + "/" + NinjaStageListName();
    std::vector<std::string> stages = ReadStages(filesystem, stageListPath);
    NinjaProgress progress(processContext->environmentVariable("NINJA_STATUS"));
    std::unordered_map<std::string, std::string> environment = processContext->environmentVariables();
    progress.mark(&environment);
    /* On a terminal, each Ninja is given one of its own, so that it shows
     * what a single Ninja shows there: one status line rewritten in
     * place, and the commands' colours. */
    ext::optional<process::Launcher::TerminalSize> terminal = processLauncher->outputTerminal();
    bool read = false;
    bool direct = false;
    size_t next = 0;
    for (int restarts = 0;;) {
        bool last = next >= stages.size();
        std::vector<std::string> stageArguments = arguments;
        if (!last) {
            stageArguments.push_back(stages[next].substr(0, stages[next].find(' ')));
        }
        ext::optional<int> status;
        if (stages.empty()) {
            direct = true;
            Print(progress.release());
            process::MemoryContext context(program, intermediates, stageArguments, processContext->environmentVariables());
            status = processLauncher->launch(filesystem, &context);
        } else {
            read = true;
            ext::optional<process::Launcher::TerminalSize> window = terminal;
            if (window) {
                window->columns = progress.columns(window->columns);
            }
            process::MemoryContext context(program, intermediates, stageArguments, environment);
            status = processLauncher->launchReading(filesystem, &context, [&](char const *bytes, size_t size) {
                Print(progress.take(bytes, size));
            }, window);
            Print(progress.finish());
        }
        /* A Ninja that regenerated the files may have been asked for a
         * stage they no longer have. */
        bool succeeded = status && *status == 0;
        std::vector<std::string> current = ReadStages(filesystem, stageListPath);
        if (!succeeded && (current == stages || restarts >= 2)) {
            Print(progress.release());
            return false;
        }
        if (current != stages && restarts < 2) {
            ++restarts;
            stages = std::move(current);
            next = 0;
            continue;
        }
        if (last) {
            break;
        }
        ++next;
    }
    if (read && !direct) {
        Print(progress.end());
    }
    return true;
}

}

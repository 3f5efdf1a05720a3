#include <xcexecution/NinjaExecutor.h>
#include <xcexecution/TargetPlan.h>

#include "BuildFolderLock.h"
#include "NinjaNames.h"

#include <ninja/Writer.h>
#include <pbxbuild/DerivedDataHash.h>
#include <libutil/Escape.h>
#include <libutil/Filesystem.h>
#include <process/Context.h>
#include <process/Launcher.h>
#include <process/MemoryContext.h>
#include <process/User.h>

#include <cstdio>
#include <unordered_set>

namespace xcexecution {

using pbxbuild::Tool::Invocation;

NinjaExecutor::NinjaExecutor(std::shared_ptr<xcformatter::Formatter> const &formatter, bool dryRun, bool generate) :
    Executor(formatter, dryRun, generate)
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

/* Whether every target file that the top-level file at `ninjaPath` loads
 * ("subninja" lines, whose paths escape '$', ' ' and ':' with '$') is
 * there. Ninja stops at a missing one before it could regenerate, as when
 * a build folder outside the derived data was deleted. */
bool SubFilesExist(libutil::Filesystem const *filesystem, std::string const &ninjaPath)
{
    std::vector<uint8_t> contents;
    if (!filesystem->read(&contents, ninjaPath)) {
        return false;
    }
    std::string const prefix = "subninja ";
    std::string text(contents.begin(), contents.end());
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        if (text.compare(start, prefix.size(), prefix) == 0) {
            std::string path;
            for (size_t i = start + prefix.size(); i < end; ++i) {
                if (text[i] == '$' && i + 1 < end) {
                    ++i;
                }
                path += text[i];
            }
            if (!filesystem->exists(path)) {
                return false;
            }
        }
        start = end + 1;
    }
    return true;
}

bool HashIsCurrent(libutil::Filesystem const *filesystem, std::string const &ninjaPath, std::string const &hashPath, std::string const &hash)
{
    std::vector<uint8_t> contents;
    return filesystem->exists(ninjaPath) && filesystem->exists(hashPath) && filesystem->read(&contents, hashPath) &&
           std::string(contents.begin(), contents.end()) == hash && SubFilesExist(filesystem, ninjaPath);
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
    std::string hashPath = *intermediates + "/.ninja-configuration";
    ext::optional<std::string> converterPath = NinjaBuiltinExecutablePath(processContext, filesystem, "prereqconv");

    BuildFolderLock lock;
    if (!LockBuildFolder(&lock, filesystem, *intermediates, _generate)) {
        return false;
    }

    bool regenerated = _generate || !HashIsCurrent(filesystem, ninjaPath, hashPath, NinjaConfigurationHash(processContext, buildParameters));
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
        arguments = { "-f", ninjaPath };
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

    /* Ninja's log remembers when it last made the top-level file itself;
     * a hash file newer than that time would make it regenerate once more.
     * Tell it the files it is about to read are current. */
    if (regenerated && arguments.front() == "-f" && filesystem->exists(*intermediates + "/.ninja_log")) {
        process::MemoryContext restat(*program, *intermediates, { "-f", ninjaPath, "-t", "restat", ninjaPath }, processContext->environmentVariables());
        processLauncher->launch(filesystem, &restat);
    }

    process::MemoryContext context(*program, *intermediates, arguments, processContext->environmentVariables());
    ext::optional<int> status = processLauncher->launch(filesystem, &context);
    return status && *status == 0;
}

}

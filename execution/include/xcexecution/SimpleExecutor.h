#ifndef xcexecution_SimpleExecutor_h
#define xcexecution_SimpleExecutor_h

#include <xcexecution/Executor.h>
#include <builtin/Registry.h>
#include <pbxbuild/Target/Environment.h>
#include <pbxbuild/Tool/AuxiliaryFile.h>
#include <pbxbuild/Tool/Invocation.h>
#include <pbxproj/PBX/Target.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace xcexecution {

/// Plans every target and runs every planned command itself, one after the
/// other: built-in tools in process through the registry, other programs
/// through the launcher, in the order the paths they produce and consume
/// and their phase priorities require.
class SimpleExecutor : public Executor {
public:
    /// Success, and the one invocation that failed when a command did.
    using TargetResult = std::pair<bool, std::vector<pbxbuild::Tool::Invocation>>;

private:
    builtin::Registry _registry;

public:
    SimpleExecutor(std::shared_ptr<xcformatter::Formatter> const &formatter, bool dryRun, builtin::Registry const &registry);
    ~SimpleExecutor() override;

public:
    bool build(
        process::User const *user,
        process::Context const *processContext,
        process::Launcher *processLauncher,
        libutil::Filesystem *filesystem,
        pbxbuild::Build::Environment const &buildEnvironment,
        Parameters const &buildParameters) override;

public:
    /// Writes the target's auxiliary files, then runs its product-structure
    /// commands, then the others, in dependency and priority order.
    TargetResult buildTarget(
        process::Context const *processContext,
        process::Launcher *processLauncher,
        libutil::Filesystem *filesystem,
        pbxproj::PBX::Target::shared_ptr const &target,
        pbxbuild::Target::Environment const &targetEnvironment,
        std::vector<pbxbuild::Tool::AuxiliaryFile> const &auxiliaryFiles,
        std::vector<pbxbuild::Tool::Invocation> const &invocations);

    /// Every invocation after those whose outputs it reads or waits for and
    /// after every invocation of the priority below its own. Nothing, after
    /// an "error: " line, when they form a cycle.
    static ext::optional<std::vector<pbxbuild::Tool::Invocation const *>>
    OrderInvocations(std::vector<pbxbuild::Tool::Invocation> const &invocations);

private:
    /* False, with `failed` set to the file it stopped at, when a file or its folder cannot be made. */
    bool writeAuxiliaryFiles(libutil::Filesystem *filesystem, std::vector<pbxbuild::Tool::AuxiliaryFile> const &auxiliaryFiles, std::string *failed);
    TargetResult performInvocations(
        process::Context const *processContext,
        process::Launcher *processLauncher,
        libutil::Filesystem *filesystem,
        std::string const &targetName,
        std::vector<std::string> const &executablePaths,
        std::vector<pbxbuild::Tool::Invocation const *> const &orderedInvocations,
        bool createProductStructure);
    /* What a dry run shows of an invocation instead of running it. */
    void showInvocation(
        libutil::Filesystem const *filesystem,
        std::vector<std::string> const &executablePaths,
        pbxbuild::Tool::Invocation const &invocation,
        bool createProductStructure);

public:
    static std::unique_ptr<SimpleExecutor>
    Create(std::shared_ptr<xcformatter::Formatter> const &formatter, bool dryRun, builtin::Registry const &registry);
};

}

#endif

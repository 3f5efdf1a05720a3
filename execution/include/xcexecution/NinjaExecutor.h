#ifndef xcexecution_NinjaExecutor_h
#define xcexecution_NinjaExecutor_h

#include <xcexecution/Executor.h>
#include <xcexecution/TargetPlan.h>
#include <pbxbuild/Build/Context.h>
#include <pbxbuild/DirectedGraph.h>
#include <pbxbuild/Target/Environment.h>
#include <pbxbuild/Tool/AuxiliaryFile.h>
#include <pbxbuild/Tool/Invocation.h>
#include <pbxproj/PBX/Target.h>
#include <ext/optional.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace ninja { class Writer; }

namespace xcexecution {

class NinjaGraph;
struct ScriptMarkReaders;
class NinjaWrittenFiles;

/// Writes the plan as Ninja files below the build's intermediates folder,
/// keeps them current through a hash of the request, and runs Ninja on
/// them. The target files come first, then the hash file, then the
/// top-level file, so the top-level file is never older than what Ninja
/// regenerates it from; a record of every file written comes last, and a
/// build that finds one of them damaged writes them again.
class NinjaExecutor : public Executor {
public:
    /// A file written beside a target file and named by the hash of its
    /// bytes, which stay owned elsewhere: a literal chunk of an auxiliary
    /// file, or a command's script or list. A later build checks a chunk
    /// of an auxiliary file by its size alone (`sizeOnly`): the header map
    /// of every header of a large project comes to megabytes in each
    /// target's folder.
    struct Chunk {
        std::vector<uint8_t> const *bytes;
        bool sizeOnly;
    };
    /// The files written beside a target file, by their paths.
    using ChunkMap = std::map<std::string, Chunk>;

private:
    /* The hash of each distinct literal chunk met so far: targets of one
     * project share large chunks (the header map of all its headers). */
    std::unordered_map<size_t, std::vector<std::pair<std::string, std::string>>> _chunkHashes;
    /* The environment Ninja passes to the commands, while a target file is
     * written. */
    std::unordered_map<std::string, std::string> const *_inheritedEnvironment = nullptr;
    size_t _inheritedLength = 0;
    /* The script files of commands that span several lines or are long,
     * and the lists of files that later steps make in a copied folder. */
    std::deque<std::vector<uint8_t>> _commandScripts;
    /* For each step whose report lists what a folder holds, the files
     * that later steps make there, which the report names through links. */
    std::unordered_map<pbxbuild::Tool::Invocation const *, std::vector<std::string>> _lateFiles;
    /* The steps whose report Ninja reads each build, as later steps
     * write into their output folders. */
    std::unordered_set<pbxbuild::Tool::Invocation const *> _outputsWrittenInto;
    /* In a build in stages, the script phases whose statements make a
     * mark of their own, and the steps that follow those marks. */
    std::unique_ptr<ScriptMarkReaders> _scriptReaders;
    /* What the statements written wait for. */
    std::unique_ptr<NinjaGraph> _graph;
    /* What the generation under way has written, for its record. */
    std::unique_ptr<NinjaWrittenFiles> _written;
    /* Set when the last generation failed at the configuration hash file,
     * whose message then stands alone. */
    bool _configurationHashFailed = false;

public:
    NinjaExecutor(std::shared_ptr<xcformatter::Formatter> const &formatter, bool dryRun, bool generate);
    ~NinjaExecutor() override;

public:
    bool build(
        process::User const *user,
        process::Context const *processContext,
        process::Launcher *processLauncher,
        libutil::Filesystem *filesystem,
        pbxbuild::Build::Environment const &buildEnvironment,
        Parameters const &buildParameters) override;

public:
    /// Plans every target and writes the target files, the hash file (the
    /// request's hash, after removing the old one) and the top-level file.
    /// False, after its messages, when any of them cannot be written.
    bool buildAction(
        process::Context const *processContext,
        libutil::Filesystem *filesystem,
        Parameters const &buildParameters,
        pbxbuild::Build::Environment const &buildEnvironment,
        pbxbuild::Build::Context const &buildContext,
        pbxbuild::DirectedGraph<pbxproj::PBX::Target::shared_ptr> const &targetGraph,
        ext::optional<std::string> const &converterPath,
        std::string const &ninjaPath,
        std::string const &configurationHashPath,
        std::string const &intermediatesDirectory);

    /// The Ninja files of targets already planned, in the order given:
    /// the target files, the hash file (after removing the old one) and
    /// the top-level file last. False, after its messages, when any of
    /// them cannot be written.
    bool writeNinjaFiles(
        process::Context const *processContext,
        libutil::Filesystem *filesystem,
        Parameters const &buildParameters,
        pbxbuild::Build::Context const &buildContext,
        pbxbuild::DirectedGraph<pbxproj::PBX::Target::shared_ptr> const &targetGraph,
        std::vector<PlannedTarget> const &planned,
        ext::optional<std::string> const &converterPath,
        std::string const &ninjaPath,
        std::string const &configurationHashPath,
        std::string const &intermediatesDirectory);

    /// Writes the target's own Ninja file and its chunk files. False, after
    /// its messages, when a program cannot be found or a file written.
    bool buildTargetInvocations(
        process::Context const *processContext,
        libutil::Filesystem *filesystem,
        ext::optional<std::string> const &converterPath,
        pbxproj::PBX::Target::shared_ptr const &target,
        pbxbuild::Target::Environment const &targetEnvironment,
        std::vector<pbxbuild::Tool::AuxiliaryFile> const &auxiliaryFiles,
        std::vector<pbxbuild::Tool::Invocation> const &invocations);

    /// The "dir" and "env" that most statements of a target file share:
    /// bound once at the top of the file, and by a statement only where its
    /// own differ, which keeps the files Ninja reads on every build small.
    struct SharedBindings {
        std::string dir;
        std::string env;
    };

    /// The statement that puts an auxiliary file together from its chunks;
    /// `auxiliaryFile` must outlive `chunks`.
    void buildAuxiliaryFile(
        ninja::Writer *writer,
        pbxbuild::Tool::AuxiliaryFile const &auxiliaryFile,
        std::string const &targetBegin,
        std::string const &temporaryDirectory,
        SharedBindings const &shared,
        ChunkMap *chunks);

    /// The statement of one invocation; `startCheck` follows its program
    /// (shell text that says why a program failing to start did not). A
    /// command of several lines, or longer than a shell command line may
    /// safely be, goes into a script file of `chunks`; one the system would
    /// refuse to start becomes a script that says so and fails. False,
    /// after its message, when its dependency information cannot be
    /// converted.
    bool buildInvocation(
        ninja::Writer *writer,
        pbxbuild::Tool::Invocation const &invocation,
        std::string const &executablePath,
        ext::optional<std::string> const &converterPath,
        std::string const &temporaryDirectory,
        SharedBindings const &shared,
        std::string const &phaseBegin,
        std::string const &startCheck,
        ChunkMap *chunks);

private:
    /* A file of `text` beside the target file, named by `stem`, the hash
     * of `text` and `extension`, written with the chunks: its path. */
    std::string writtenFile(std::string const &temporaryDirectory, std::string const &stem, std::string const &text, std::string const &extension, ChunkMap *chunks);

    bool runStages(
        process::Context const *processContext,
        process::Launcher *processLauncher,
        libutil::Filesystem *filesystem,
        std::string const &program,
        std::vector<std::string> const &arguments,
        std::string const &intermediates);

public:
    static std::unique_ptr<NinjaExecutor>
    Create(std::shared_ptr<xcformatter::Formatter> const &formatter, bool dryRun, bool generate);

    /// The environment the user gave the build that `environment` comes
    /// from: a build in stages marks its Ninjas' NINJA_STATUS, which what
    /// they run inherits, this build command among them.
    static void UserEnvironment(std::unordered_map<std::string, std::string> *environment);
};

}

#endif

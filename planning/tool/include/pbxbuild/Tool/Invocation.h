#ifndef pbxbuild_Tool_Invocation_h
#define pbxbuild_Tool_Invocation_h

#include <dependency/DependencyInfoFormat.h>
#include <ext/optional.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace pbxbuild {
namespace Tool {

/// One planned command: what it runs, with which arguments, environment and
/// folder, the files it reads, writes and waits for, the dependency
/// information it writes, and how the log reports it. A plain value; nothing
/// here checks the contents.
class Invocation {
public:
    /// What a command runs: an outside program (a path, or a name the
    /// executors search for) or a built-in tool ("builtin-copy").
    class Executable {
    public:
        ext::optional<std::string> path;
        ext::optional<std::string> builtin;

    public:
        Executable(ext::optional<std::string> const &path, ext::optional<std::string> const &builtin);

    public:
        bool operator==(Executable const &other) const;
        bool operator!=(Executable const &other) const { return !(*this == other); }

    public:
        /// An outside program at `path`.
        static Executable External(std::string const &path);
        /// The built-in tool `name`.
        static Executable Builtin(std::string const &name);
        /// The executable a command-line word names: nothing for the empty
        /// word, a built-in tool for a word beginning "builtin-" (the whole
        /// word is its name), an outside program of that word otherwise.
        static ext::optional<Executable> Determine(std::string const &name);
    };

    /// A dependency-information file (or folder) the command writes.
    class DependencyInfo {
    public:
        dependency::DependencyInfoFormat format;
        std::string path;
        /// For a folder (`Directory`) report: the path may turn out to be
        /// a file when the command runs (a copy's input whose type does
        /// not say it is a folder), and then reports nothing, quietly.
        bool mayBeFile;

    public:
        DependencyInfo(dependency::DependencyInfoFormat format, std::string const &path, bool mayBeFile = false);

    public:
        bool operator==(DependencyInfo const &other) const;
        bool operator!=(DependencyInfo const &other) const { return !(*this == other); }
    };

    /// The phase a script phase's command runs for: the shell the "#!"
    /// line of its script names, as the project gives it, and the phase's
    /// name ("Run Script" when it has none). A shell that cannot start is
    /// reported with them.
    class ScriptPhase {
    public:
        std::string shell;
        std::string name;
    };

    /// What a command does to the paths it lists as outputs. A file that
    /// two commands of a build make is refused before anything runs; these
    /// say which commands do not count as making one.
    enum class OutputWrite {
        /// It makes them (the usual case).
        Creates,
        /// It only creates them as folders, which other commands may
        /// create too or fill (the product's folders).
        FolderOnly,
        /// It changes in place what an earlier command of its own target
        /// made (touching the product's wrapper). Where none did, or where
        /// one made the path as `Creates` does (a copy onto the wrapper),
        /// it counts as making the path too.
        InPlace,
    };

public:
    ext::optional<Executable> executable;
    std::vector<std::string> arguments;
    std::unordered_map<std::string, std::string> environment;
    std::string workingDirectory;
    std::vector<std::string> inputs;
    std::vector<std::string> outputs;
    /// Paths the command depends on that no step needs to produce.
    std::vector<std::string> phonyInputs;
    /// Paths produced before the command runs but not passed to it.
    std::vector<std::string> inputDependencies;
    std::vector<std::string> orderDependencies;
    std::vector<DependencyInfo> dependencyInfo;
    std::string logMessage;
    bool showEnvironmentInLog;
    /// Folder and link steps that lay out the product.
    bool createsProductStructure;
    /// C-family compiles, which wait for the target's Swift modules.
    bool waitsForSwiftModules;
    /// Runs on every build, whatever its inputs and outputs say (a script
    /// phase that asks for it, or one that declares no outputs).
    bool alwaysOutOfDate;
    /// Its dependency information reports files read beside its inputs (a
    /// link's libraries) and only decides when it runs again: where Ninja
    /// could not read a path of it back, the step goes without it rather
    /// than the target failing.
    bool dependencyInfoOnlyTracks;
    /// The ordering tier of the build phase that planned the command.
    int priority;
    /// Set for a script phase's command.
    ext::optional<ScriptPhase> scriptPhase;
    /// What it does to its outputs.
    OutputWrite outputWrite;

public:
    /// An empty command: no executable, shown with its environment, priority
    /// 0, making its outputs.
    Invocation();
    Invocation(Invocation const &) = default;
    Invocation(Invocation &&) = default;
    Invocation &operator=(Invocation const &) = default;
    Invocation &operator=(Invocation &&) = default;
};

}
}

#endif

#ifndef pbxbuild_Tool_OptionsResult_h
#define pbxbuild_Tool_OptionsResult_h

#include <pbxsetting/Environment.h>
#include <pbxspec/PBX/FileType.h>
#include <pbxspec/PBX/PropertyOption.h>

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace pbxbuild {
namespace Tool {

class Environment;

/// What a tool's options contribute to one run: command-line arguments,
/// environment variables and extra link arguments.
class OptionsResult {
private:
    std::vector<std::string> _arguments;
    std::unordered_map<std::string, std::string> _environment;
    std::vector<std::string> _linkerArgs;

public:
    OptionsResult(
        std::vector<std::string> arguments,
        std::unordered_map<std::string, std::string> environment,
        std::vector<std::string> linkerArgs);

public:
    std::vector<std::string> const &arguments() const & { return _arguments; }
    std::unordered_map<std::string, std::string> const &environment() const & { return _environment; }
    std::vector<std::string> const &linkerArgs() const & { return _linkerArgs; }
    /// The parts taken out of a result that is no longer needed.
    std::vector<std::string> arguments() && { return std::move(_arguments); }
    std::unordered_map<std::string, std::string> environment() && { return std::move(_environment); }
    std::vector<std::string> linkerArgs() && { return std::move(_linkerArgs); }

public:
    /// The options of the environment's tool in its settings, for an input of
    /// `fileType` (may be null), with the tool's environment variables and
    /// `PATH` and `DEVELOPER_DIR` from the settings. What does not depend on
    /// the run's own input and output is worked out once per tool and set of
    /// caller's settings and reused.
    static OptionsResult Create(Environment const &toolEnvironment, std::string const &workingDirectory, pbxspec::PBX::FileType::shared_ptr const &fileType);

    /// The walk over `options` in `settings`, in order, leaving out those
    /// named in `deletedOptionNames`.
    static OptionsResult Create(
        pbxsetting::Environment const &settings,
        std::string const &workingDirectory,
        pbxspec::PBX::PropertyOption::vector const &options,
        pbxspec::PBX::FileType::shared_ptr const &fileType,
        std::unordered_set<std::string> const &deletedOptionNames);
};

}
}

#endif

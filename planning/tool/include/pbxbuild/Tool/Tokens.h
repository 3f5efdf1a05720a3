#ifndef pbxbuild_Tool_Tokens_h
#define pbxbuild_Tool_Tokens_h

#include <string>
#include <utility>
#include <vector>

namespace pbxbuild {
namespace Tool {

class Environment;
class OptionsResult;

/// Command-line and log templates: words, some of them "[key]" placeholders
/// for the run's inputs, outputs, options, program and special arguments.
class Tokens {
public:
    /// A command line and log line made from a tool's templates.
    class ToolExpansions {
    private:
        std::string _executable;
        std::vector<std::string> _arguments;
        std::string _logMessage;

    public:
        ToolExpansions(std::string executable, std::vector<std::string> arguments, std::string logMessage);

    public:
        /// The first word of the command line; empty when there is none.
        std::string const &executable() const & { return _executable; }
        std::vector<std::string> const &arguments() const & { return _arguments; }
        std::string const &logMessage() const & { return _logMessage; }
        /// The parts taken out of expansions that are no longer needed.
        std::string executable() && { return std::move(_executable); }
        std::vector<std::string> arguments() && { return std::move(_arguments); }
        std::string logMessage() && { return std::move(_logMessage); }
    };

public:
    /// The words of `templateText` (split at white space, no quoting) with
    /// "[input]", "[output]", "[inputs]", "[outputs]", "[options]",
    /// "[exec-path]" and "[special-args]" replaced by their words; every
    /// other word is kept as it is.
    static std::vector<std::string> Expand(
        std::string const &templateText,
        std::string const &execPath,
        std::vector<std::string> const &options,
        std::vector<std::string> const &specialArgs,
        std::vector<std::string> const &inputs,
        std::vector<std::string> const &outputs);

    /// The command line of the environment's tool ("CommandLine", by default
    /// "[exec-path] [options] [special-args]") and its log line ("RuleName",
    /// else "RuleFormat"). The template's own words are expanded as setting
    /// text; what the placeholders put in (paths, option arguments) is kept
    /// literally. A non-empty `executable` replaces the tool's "ExecPath".
    static ToolExpansions ExpandTool(
        Environment const &toolEnvironment,
        OptionsResult const &options,
        std::string const &executable,
        std::vector<std::string> const &specialArgs);

    /// The same, moving the option arguments into the command line instead
    /// of copying them: for callers that need nothing more of `options`.
    static ToolExpansions ExpandTool(
        Environment const &toolEnvironment,
        OptionsResult &&options,
        std::string const &executable,
        std::vector<std::string> const &specialArgs);
};

}
}

#endif

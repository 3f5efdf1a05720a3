#ifndef pbxbuild_Tool_OptionsCache_h
#define pbxbuild_Tool_OptionsCache_h

#include "LevelIdentity.h"
#include "OptionEvaluation.h"

#include <pbxbuild/Tool/Environment.h>

#include <ext/optional.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pbxbuild {
namespace Tool {
namespace Options {

class Analysis;

/// A tool's options and templates worked out for one set of caller's
/// settings: everything that reads nothing a run defines for itself is
/// expanded once; the rest is left to be expanded per run.
class ToolPlan {
public:
    struct Slot {
        ParsedOption const *parsed;
        /// Set when the option gives the same in every run.
        ext::optional<Contribution> contribution;
        /// Whether a run may put each item in place of "$(value)".
        bool substituteValue;
    };

    /// An environment variable the tool sets after its options: its own
    /// ("EnvironmentVariables", kept when an option set it) or `PATH` and
    /// `DEVELOPER_DIR` (always replaced).
    struct Variable {
        std::string name;
        pbxsetting::Value const *value;
        ext::optional<std::string> expansion;
        bool replaces;
    };

    /// One word of the tool's command-line template: its text, parsed, and
    /// its expansion when that is the same in every run.
    struct Word {
        std::string text;
        pbxsetting::Value value;
        ext::optional<std::string> expansion;
    };

private:
    std::shared_ptr<Analysis> _analysis;
    struct Slots {
        std::string workingDirectory;
        std::vector<Slot> slots;
        size_t fixedArguments;
    };
    std::vector<Slots> _slots;
    std::vector<Variable> _variables;
    std::vector<Word> _words;
    ext::optional<std::string> _execPath;

public:
    /// The options not deleted by the tool, in order, for runs in
    /// `workingDirectory`.
    std::vector<Slot> const &slots(Environment const &toolEnvironment, std::string const &workingDirectory);
    /// How many arguments the options that give the same in every run give
    /// together, once `slots` was asked for `workingDirectory`.
    size_t fixedArguments(std::string const &workingDirectory) const;
    std::vector<Variable> const &variables() const { return _variables; }
    /// The command-line template's words, in order.
    std::vector<Word> const &words() const { return _words; }
    /// The expanded "ExecPath" when it is the same in every run.
    ext::optional<std::string> const &execPath() const { return _execPath; }

public:
    ToolPlan(std::shared_ptr<Analysis> const &analysis, std::vector<Variable> const &variables, std::vector<Word> const &words, ext::optional<std::string> const &execPath);

public:
    /// The plan for the tool and caller's settings of `toolEnvironment`,
    /// made on first use; a later run whose settings share every level
    /// behind its own run levels gets the same plan.
    static ToolPlan &Get(Environment const &toolEnvironment);
};

}
}
}

#endif

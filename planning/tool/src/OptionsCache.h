#ifndef pbxbuild_Tool_OptionsCache_h
#define pbxbuild_Tool_OptionsCache_h

#include "OptionEvaluation.h"

#include <pbxbuild/Tool/Environment.h>

#include <ext/optional.h>

#include <string>
#include <vector>

namespace pbxbuild {
namespace Tool {
namespace Options {

/// A tool's options worked out for one set of caller's settings: the
/// contribution of every option that reads nothing a run defines for
/// itself, made once, and the rest left to be evaluated per run.
class ToolPlan {
public:
    struct Slot {
        ParsedOption const *parsed;
        /// Set when the option gives the same in every run.
        ext::optional<Contribution> contribution;
    };

    /// An environment variable the tool sets after its options: its own
    /// ("EnvironmentVariables", kept when an option set it) or `PATH` and
    /// `DEVELOPER_DIR` (always replaced).
    struct Variable {
        std::string name;
        pbxsetting::Value const *template_;
        ext::optional<std::string> value;
        bool replaces;
    };

private:
    std::vector<Slot> _slots;
    std::vector<Variable> _variables;

public:
    /// Options not deleted by the tool, in order.
    std::vector<Slot> const &slots() const { return _slots; }
    std::vector<Variable> const &variables() const { return _variables; }

public:
    /// The plan for the tool and caller's settings of `toolEnvironment`,
    /// made on first use; a later run whose settings share every level
    /// behind its own run levels gets the same plan.
    static ToolPlan const &Get(Environment const &toolEnvironment, std::string const &workingDirectory);

private:
    friend class PlanMaker;
};

}
}
}

#endif

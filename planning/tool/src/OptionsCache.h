#ifndef pbxbuild_Tool_OptionsCache_h
#define pbxbuild_Tool_OptionsCache_h

#include "LevelIdentity.h"
#include "OptionEvaluation.h"

#include <pbxbuild/Tool/Environment.h>

#include <ext/optional.h>

#include <memory>
#include <string>
#include <unordered_map>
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

    /// A stretch of the options for inputs of one file type: either the
    /// joined contributions of consecutive options that give the same in
    /// every run, or one option to evaluate per run.
    struct Segment {
        std::vector<std::string> arguments;
        std::vector<std::string> linkerArgs;
        std::vector<std::pair<std::string, std::string>> environment;
        Slot const *slot;
    };

private:
    struct Segments {
        pbxspec::PBX::FileType::shared_ptr fileType;
        std::vector<Segment> segments;
        size_t arguments;
    };
    struct Slots {
        std::string workingDirectory;
        std::vector<Slot> slots;
        std::vector<Segments> segments;
    };
    std::shared_ptr<Analysis> _analysis;
    std::vector<Slots> _slots;
    std::vector<Variable> _variables;
    std::vector<Word> _words;
    ext::optional<std::string> _execPath;
    std::unordered_map<std::string, ext::optional<std::string>> _settings;
    struct Piece {
        ext::optional<std::string> text;
        pbxsetting::Value value;
    };
    std::unordered_map<pbxsetting::Value const *, std::vector<Piece>> _expansions;

public:
    /// The options not deleted by the tool, in order, for runs in
    /// `workingDirectory`.
    std::vector<Slot> const &slots(Environment const &toolEnvironment, std::string const &workingDirectory);

private:
    Slots &slotsEntry(Environment const &toolEnvironment, std::string const &workingDirectory);

public:
    /// The options as segments for inputs of `fileType` (may be null), and
    /// how many arguments the fixed segments give together.
    std::pair<std::vector<Segment> const *, size_t> segments(Environment const &toolEnvironment, std::string const &workingDirectory, pbxspec::PBX::FileType::shared_ptr const &fileType);
    /// The resolved text of the setting `name` when it is the same in every
    /// run of the plan (worked out once); null when a run may change it.
    std::string const *fixedSetting(Environment const &toolEnvironment, std::string const &name);
    /// `value` expanded in `toolEnvironment`, the pieces that are the same in
    /// every run expanded only once. `value` belongs to the tool's
    /// specification: it is known by its address.
    std::string expand(Environment const &toolEnvironment, pbxsetting::Value const &value);
    std::vector<Variable> const &variables() const { return _variables; }
    /// The command-line template's words, in order.
    std::vector<Word> const &words() const { return _words; }
    /// The expanded "ExecPath" when it is the same in every run.
    ext::optional<std::string> const &execPath() const { return _execPath; }

public:
    ToolPlan(std::shared_ptr<Analysis> const &analysis, std::vector<Variable> const &variables, std::vector<Word> const &words, ext::optional<std::string> const &execPath);

public:
    /// Whether sharing pays for `tool`: only a tool with many options costs
    /// more to walk per run than to work out once for each new set of
    /// settings (a caller that makes a fresh level per run makes one).
    static bool Worthwhile(pbxspec::PBX::Tool const &tool);

    /// The plan for the tool and caller's settings of `toolEnvironment`,
    /// made on first use; a later run whose settings share every level
    /// behind its own run levels gets the same plan.
    static ToolPlan &Get(Environment const &toolEnvironment);
};

}
}
}

#endif

#ifndef pbxbuild_Tool_OptionEvaluation_h
#define pbxbuild_Tool_OptionEvaluation_h

#include <pbxsetting/Environment.h>
#include <pbxsetting/Value.h>
#include <pbxspec/PBX/FileType.h>
#include <pbxspec/PBX/PropertyOption.h>

#include <ext/optional.h>

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pbxbuild {
namespace Tool {
namespace Options {

/// A "CommandLineArgs" or "AdditionalLinkerArgs" object with its strings
/// parsed: an array of templates, or a map from option value to templates.
struct ArgumentsShape {
    enum class Kind { None, Array, Map };
    Kind kind = Kind::None;
    std::vector<pbxsetting::Value> array;
    std::unordered_map<std::string, std::vector<pbxsetting::Value>> map;

    /// The templates that apply for the option value `value`; null for none.
    std::vector<pbxsetting::Value> const *select(std::string const &value) const;
};

/// One element of a "Values" or "AllowedValues" table that names templates.
struct ValueEntry {
    std::string value;
    std::vector<pbxsetting::Value> templates;
};

/// An option with every text it may expand parsed once.
struct ParsedOption {
    pbxspec::PBX::PropertyOption::shared_ptr option;
    bool isBoolean = false;
    bool isList = false;
    ext::optional<pbxsetting::Value> condition;
    ext::optional<pbxsetting::Value> commandLineCondition;
    /// "CommandLineFlag" then "$(value)"; "CommandLinePrefixFlag$(value)".
    std::vector<pbxsetting::Value> flagTemplates;
    std::vector<pbxsetting::Value> prefixTemplates;
    std::vector<ValueEntry> valueEntries;
    ArgumentsShape commandLineArgs;
    ArgumentsShape additionalLinkerArgs;

    /// Every value the option may expand, for working out what it reads.
    std::vector<pbxsetting::Value const *> expandedValues() const;
    /// The templates that see the option's value as "value".
    std::vector<pbxsetting::Value const *> valueTemplates() const;
};

/// The parsed form of `option`, made on first use and kept with it.
ParsedOption const &Parse(pbxspec::PBX::PropertyOption::shared_ptr const &option);

/// What one option gives in one environment.
struct Contribution {
    /// False when a condition or the architecture rules the option out.
    bool applies = false;
    std::vector<std::string> arguments;
    std::vector<std::string> linkerArgs;
    ext::optional<std::pair<std::string, std::string>> environmentVariable;
};

/// Whether the option takes inputs of `fileType`; true without a type.
bool AcceptsFileType(pbxspec::PBX::PropertyOption const &option, pbxspec::PBX::FileType::shared_ptr const &fileType);

/// The option's conditions, architectures, flags, value tables, argument
/// templates and environment variable in `settings`. With
/// `substituteValue`, the caller knows that nothing the templates reach
/// reads "value" except their own plain "$(value)" references, which are
/// then replaced by each item instead of binding "value" in a copy of the
/// settings; the result is the same.
Contribution Evaluate(ParsedOption const &parsed, pbxsetting::Environment const &settings, std::string const &workingDirectory, std::string const &arch, bool substituteValue = false);

/// Whether the reference `entry` is a plain "$(value)", without modifiers.
bool IsPlainValueReference(pbxsetting::Value::Entry const &entry);

}
}
}

#endif

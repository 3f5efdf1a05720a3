#ifndef pbxspec_PBX_PropertyOption_h
#define pbxspec_PBX_PropertyOption_h

#include <pbxsetting/Setting.h>
#include <pbxsetting/Value.h>
#include <plist/Object.h>
#include <ext/optional.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace plist { class Array; class Dictionary; }

namespace pbxspec {
namespace PBX {

/// One entry of a specification's "Options" (or "Properties") array: a build
/// setting the specification defines, with its type word, default value and
/// what it adds to command lines. Values are kept as written; templates
/// become unexpanded setting values.
class PropertyOption {
public:
    typedef std::shared_ptr<PropertyOption> shared_ptr;
    typedef std::vector<shared_ptr> vector;
    /// Position of each option in its list, by name.
    typedef std::unordered_map<std::string, size_t> index;

private:
    std::string _name;
    ext::optional<std::string> _displayName;
    std::unique_ptr<plist::Object> _displayValues;
    std::string _type;
    ext::optional<std::string> _uiType;
    ext::optional<std::string> _category;
    ext::optional<std::string> _description;
    ext::optional<std::string> _condition;
    ext::optional<std::string> _appearsAfter;
    ext::optional<std::string> _inputInclusions;
    ext::optional<std::string> _outputDependencies;
    ext::optional<bool> _basic;
    ext::optional<bool> _commonOption;
    ext::optional<bool> _avoidEmptyValue;
    ext::optional<std::string> _commandLineCondition;
    ext::optional<pbxsetting::Value> _commandLineFlag;
    ext::optional<pbxsetting::Value> _commandLineFlagIfFalse;
    ext::optional<pbxsetting::Value> _commandLinePrefixFlag;
    std::unique_ptr<plist::Object> _commandLineArgs;
    std::unique_ptr<plist::Object> _additionalLinkerArgs;
    ext::optional<pbxsetting::Value> _defaultValue;
    std::unique_ptr<plist::Object> _allowedValues;
    std::unique_ptr<plist::Object> _values;
    ext::optional<std::vector<std::string>> _architectures;
    ext::optional<std::vector<std::string>> _fileTypes;
    ext::optional<std::vector<std::string>> _conditionFlavors;
    ext::optional<std::vector<std::string>> _supportedVersionRanges;
    ext::optional<bool> _isInputDependency;
    ext::optional<bool> _isCommandInput;
    ext::optional<bool> _isCommandOutput;
    ext::optional<bool> _outputsAreSourceFiles;
    ext::optional<bool> _avoidMacroDefinition;
    ext::optional<bool> _flattenRecursiveSearchPathsInValue;
    ext::optional<pbxsetting::Value> _setValueInEnvironmentVariable;

public:
    PropertyOption();
    ~PropertyOption();
    PropertyOption(PropertyOption const &) = delete;
    PropertyOption &operator=(PropertyOption const &) = delete;

public:
    std::string const &name() const { return _name; }
    ext::optional<std::string> const &displayName() const { return _displayName; }
    plist::Object const *displayValues() const { return _displayValues.get(); }
    std::string const &type() const { return _type; }
    ext::optional<std::string> const &uiType() const { return _uiType; }
    ext::optional<std::string> const &category() const { return _category; }
    ext::optional<std::string> const &description() const { return _description; }
    ext::optional<std::string> const &condition() const { return _condition; }
    ext::optional<std::string> const &appearsAfter() const { return _appearsAfter; }
    ext::optional<std::string> const &inputInclusions() const { return _inputInclusions; }
    ext::optional<std::string> const &outputDependencies() const { return _outputDependencies; }
    ext::optional<bool> const &basic() const { return _basic; }
    ext::optional<bool> const &commonOption() const { return _commonOption; }
    ext::optional<bool> const &avoidEmptyValue() const { return _avoidEmptyValue; }
    ext::optional<std::string> const &commandLineCondition() const { return _commandLineCondition; }
    ext::optional<pbxsetting::Value> const &commandLineFlag() const { return _commandLineFlag; }
    ext::optional<pbxsetting::Value> const &commandLineFlagIfFalse() const { return _commandLineFlagIfFalse; }
    ext::optional<pbxsetting::Value> const &commandLinePrefixFlag() const { return _commandLinePrefixFlag; }
    plist::Object const *commandLineArgs() const { return _commandLineArgs.get(); }
    plist::Object const *additionalLinkerArgs() const { return _additionalLinkerArgs.get(); }
    ext::optional<pbxsetting::Value> const &defaultValue() const { return _defaultValue; }
    plist::Object const *allowedValues() const { return _allowedValues.get(); }
    plist::Object const *values() const { return _values.get(); }
    ext::optional<std::vector<std::string>> const &architectures() const { return _architectures; }
    ext::optional<std::vector<std::string>> const &fileTypes() const { return _fileTypes; }
    ext::optional<std::vector<std::string>> const &conditionFlavors() const { return _conditionFlavors; }
    ext::optional<std::vector<std::string>> const &supportedVersionRanges() const { return _supportedVersionRanges; }
    ext::optional<bool> const &isInputDependency() const { return _isInputDependency; }
    ext::optional<bool> const &isCommandInput() const { return _isCommandInput; }
    ext::optional<bool> const &isCommandOutput() const { return _isCommandOutput; }
    ext::optional<bool> const &outputsAreSourceFiles() const { return _outputsAreSourceFiles; }
    ext::optional<bool> const &avoidMacroDefinition() const { return _avoidMacroDefinition; }
    ext::optional<bool> const &flattenRecursiveSearchPathsInValue() const { return _flattenRecursiveSearchPathsInValue; }
    ext::optional<pbxsetting::Value> const &setValueInEnvironmentVariable() const { return _setValueInEnvironmentVariable; }

public:
    /// The unconditional setting of `name` with the default value, still
    /// unexpanded; nothing without a default value.
    ext::optional<pbxsetting::Setting> defaultSetting() const;

public:
    /// Reads one option dictionary, reporting its problems under
    /// "Property/Option". False when it lacks a "Name" or a "Type".
    bool parse(plist::Dictionary const *dictionary);

    /// A new option read with `parse`; empty when that gives false.
    static shared_ptr Create(plist::Dictionary const *dictionary);

    /// Adds `option` to a list and its name index: an option of a name
    /// already listed takes that one's place, a new name goes at the end.
    static void Insert(vector *options, index *optionIndex, shared_ptr const &option);
};

}

namespace Inherit {

/// An option list: the base's options with each own option laid over them by
/// name (in place of a base option of its name, else appended). `ownIndex`
/// ends as the index of the result; unset when both lists are.
ext::optional<PBX::PropertyOption::vector> Combine(ext::optional<PBX::PropertyOption::vector> const &own, ext::optional<PBX::PropertyOption::vector> const &base, PBX::PropertyOption::index *ownIndex, PBX::PropertyOption::index const &baseIndex);

}

}

#endif

/*
 * Describes a program that a build runs, as a set of mostly optional fields that are filled in two
 * steps and then only read. First parse reads a dictionary into a new object, the keys shared by
 * all specifications before the tool's own; then inherit takes from a base tool what the
 * dictionary left unset. A narrower kind such as Compiler hooks into both steps by overriding them
 * and calling the versions here first. The accessors hand out references into the object, so a
 * caller must keep the tool alive while it uses them.
 */
#ifndef pbxspec_PBX_Tool_h
#define pbxspec_PBX_Tool_h

#include <pbxspec/PBX/Specification.h>
#include <pbxspec/PBX/PropertyOption.h>
#include <pbxsetting/Level.h>
#include <pbxsetting/Value.h>
#include <plist/Object.h>

#include <cstdint>
#include <unordered_map>

namespace pbxspec {
namespace PBX {

/// A tool that builds run: the program, its command-line template, the texts
/// describing a run, the file types it takes, its outputs, environment and
/// options. Texts that may refer to build settings stay unexpanded values.
/// Compilers and linkers are tools too.
class Tool : public Specification {
public:
    // Hides the typedef of the same name in Specification. Inside this class a plain shared_ptr
    // means a tool, which is why the override of inherit below spells out
    // Specification::shared_ptr.
    typedef std::shared_ptr<Tool> shared_ptr;
    typedef std::vector<shared_ptr> vector;

protected:
    // An empty optional means the key was not given, which differs from a key given with an empty
    // text or a false flag. Inheritance depends on that difference: if a tool sets
    // _shouldRerunOnError to false and its base has true, false stays; if the tool leaves it
    // unset, it becomes true.
    ext::optional<pbxsetting::Value> _execPath;
    ext::optional<pbxsetting::Value> _execDescription;
    ext::optional<pbxsetting::Value> _execDescriptionForPrecompile;
    ext::optional<pbxsetting::Value> _execDescriptionForCompile;
    ext::optional<pbxsetting::Value> _execDescriptionForCreateBitcode;
    ext::optional<pbxsetting::Value> _progressDescription;
    ext::optional<pbxsetting::Value> _progressDescriptionForPrecompile;
    ext::optional<pbxsetting::Value> _progressDescriptionForCompile;
    ext::optional<pbxsetting::Value> _progressDescriptionForCreateBitcode;
    ext::optional<pbxsetting::Value> _commandLine;
    ext::optional<std::string> _commandInvocationClass;
    ext::optional<pbxsetting::Value> _commandIdentifier;
    ext::optional<pbxsetting::Value> _ruleName;
    ext::optional<pbxsetting::Value> _ruleFormat;
    ext::optional<pbxsetting::Value> _additionalInputFiles;
    ext::optional<std::string> _builtinJambaseRuleName;
    ext::optional<std::vector<std::string>> _fileTypes;
    ext::optional<std::vector<std::string>> _inputFileTypes;
    ext::optional<std::vector<std::string>> _inputTypes;
    ext::optional<std::vector<std::string>> _architectures;
    ext::optional<std::vector<pbxsetting::Value>> _outputs;
    ext::optional<pbxsetting::Value> _outputPath;
    // A set, so repeated names collapse into one and the order they had in the file is lost.
    ext::optional<std::unordered_set<std::string>> _deletedProperties;
    // Keyed by variable name, so a name has at most one value; the map keeps no order.
    ext::optional<std::unordered_map<std::string, pbxsetting::Value>> _environmentVariables;
    ext::optional<std::vector<int32_t>> _successExitCodes;
    // Held by pointer because the object may be of any property-list type. A unique_ptr has one
    // owner, so taking the parser over from a base needs a copy of the object, not of the pointer.
    std::unique_ptr<plist::Object> _commandOutputParser;
    ext::optional<bool> _isAbstract;
    ext::optional<bool> _isArchitectureNeutral;
    ext::optional<bool> _caresAboutInclusionDependencies;
    ext::optional<bool> _synthesizeBuildRule;
    ext::optional<bool> _shouldRerunOnError;
    ext::optional<bool> _deeplyStatInputDirectories;
    ext::optional<bool> _isUnsafeToInterrupt;
    ext::optional<int32_t> _messageLimit;
    ext::optional<PropertyOption::vector> _options;
    // Belongs to _options: whatever changes the list must update the index in the same step. It is
    // not optional itself, so it is simply empty while there are no options.
    PropertyOption::index _optionIndex;

public:
    // Public because ParseAs, a member of the parent class, creates the object with new T().
    Tool();

public:
    // Static, so that ParseAs can check the kind before an object exists; type() gives the same
    // answer through a pointer to the parent class.
    static SpecificationType Type() { return SpecificationType::Tool; }
    SpecificationType type() const override { return Type(); }
    // A derived class calls this with checking off, so that keys only the derived class knows are
    // not reported at the tool level.
    bool parse(Context const *context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check) override;
    // Both forms of inherit have to be declared here, since declaring either one alone would hide
    // the inherited name.
    bool inherit(Specification::shared_ptr const &base) override;
    ~Tool() override;
    // Virtual so that a caller holding tool pointers still reaches the most derived class: on a
    // compiler this call lands in Compiler::inherit, which checks the kind of the base itself.
    virtual bool inherit(shared_ptr const &base);

public:
    ext::optional<pbxsetting::Value> const &execPath() const { return _execPath; }
    ext::optional<pbxsetting::Value> const &execDescription() const { return _execDescription; }
    ext::optional<pbxsetting::Value> const &execDescriptionForPrecompile() const { return _execDescriptionForPrecompile; }
    ext::optional<pbxsetting::Value> const &execDescriptionForCompile() const { return _execDescriptionForCompile; }
    ext::optional<pbxsetting::Value> const &execDescriptionForCreateBitcode() const { return _execDescriptionForCreateBitcode; }
    ext::optional<pbxsetting::Value> const &progressDescription() const { return _progressDescription; }
    ext::optional<pbxsetting::Value> const &progressDescriptionForPrecompile() const { return _progressDescriptionForPrecompile; }
    ext::optional<pbxsetting::Value> const &progressDescriptionForCompile() const { return _progressDescriptionForCompile; }
    ext::optional<pbxsetting::Value> const &progressDescriptionForCreateBitcode() const { return _progressDescriptionForCreateBitcode; }
    ext::optional<pbxsetting::Value> const &commandLine() const { return _commandLine; }
    ext::optional<std::string> const &commandInvocationClass() const { return _commandInvocationClass; }
    ext::optional<pbxsetting::Value> const &commandIdentifier() const { return _commandIdentifier; }
    ext::optional<pbxsetting::Value> const &ruleName() const { return _ruleName; }
    ext::optional<pbxsetting::Value> const &ruleFormat() const { return _ruleFormat; }
    ext::optional<pbxsetting::Value> const &additionalInputFiles() const { return _additionalInputFiles; }
    ext::optional<std::string> const &builtinJambaseRuleName() const { return _builtinJambaseRuleName; }
    ext::optional<std::vector<std::string>> const &fileTypes() const { return _fileTypes; }
    ext::optional<std::vector<std::string>> const &inputFileTypes() const { return _inputFileTypes; }
    ext::optional<std::vector<std::string>> const &inputTypes() const { return _inputTypes; }
    ext::optional<std::vector<std::string>> const &architectures() const { return _architectures; }
    ext::optional<std::vector<pbxsetting::Value>> const &outputs() const { return _outputs; }
    ext::optional<pbxsetting::Value> const &outputPath() const { return _outputPath; }
    ext::optional<std::unordered_set<std::string>> const &deletedProperties() const { return _deletedProperties; }
    ext::optional<std::unordered_map<std::string, pbxsetting::Value>> const &environmentVariables() const { return _environmentVariables; }
    ext::optional<std::vector<int32_t>> const &successExitCodes() const { return _successExitCodes; }
    /// The tool's own copy of "CommandOutputParser", of any type; null when unset.
    plist::Object const *commandOutputParser() const { return _commandOutputParser.get(); }
    ext::optional<bool> const &isAbstract() const { return _isAbstract; }
    ext::optional<bool> const &isArchitectureNeutral() const { return _isArchitectureNeutral; }
    ext::optional<bool> const &caresAboutInclusionDependencies() const { return _caresAboutInclusionDependencies; }
    ext::optional<bool> const &synthesizeBuildRule() const { return _synthesizeBuildRule; }
    ext::optional<bool> const &shouldRerunOnError() const { return _shouldRerunOnError; }
    ext::optional<bool> const &deeplyStatInputDirectories() const { return _deeplyStatInputDirectories; }
    ext::optional<bool> const &isUnsafeToInterrupt() const { return _isUnsafeToInterrupt; }
    ext::optional<int32_t> const &messageLimit() const { return _messageLimit; }
    ext::optional<PropertyOption::vector> const &options() const { return _options; }
    PropertyOption::index const &optionIndex() const { return _optionIndex; }

public:
    /// A new level of the options' default values, in option order; empty
    /// when no option has one.
    pbxsetting::Level defaultSettings() const;

public:
    /// A tool read from `dictionary`; empty when it names another kind.
    static shared_ptr Parse(Context const *context, plist::Dictionary const *dictionary);
};

}
}

#endif

/*
 * Holds what a specification says about a compiler, on top of what it shares with other tools.
 * Data arrives in two steps: parse reads the specification's own keys, then the manager resolves
 * its base and inherit merges the base's fields in, so the getters give the complete picture only
 * after both. Each field declared here is optional, which keeps "not stated" apart from false or
 * an empty list and lets the merge see what the base may still supply.
 */
#ifndef pbxspec_PBX_Compiler_h
#define pbxspec_PBX_Compiler_h

#include <pbxspec/PBX/Tool.h>

namespace pbxspec {
namespace PBX {

/// A tool that turns input files of given types into outputs: where its
/// outputs go, how it is told its source file, its dependency information,
/// the languages it serves, the properties it imposes and what it supports.
class Compiler : public Tool {
public:
    // Hides the typedef of the same name in Tool. Without it, the last inherit overload below
    // would have the same parameter type as the one for Tool and the class would not compile.
    typedef std::shared_ptr<Compiler> shared_ptr;
    typedef std::vector<shared_ptr> vector;

protected:
    ext::optional<std::string> _execCPlusPlusLinkerPath;
    ext::optional<std::string> _executionDescription;
    ext::optional<std::string> _sourceFileOption;
    // Kept as a setting value, unlike the plain string fields around it, so it cannot be used
    // directly as finished text.
    ext::optional<pbxsetting::Value> _outputDir;
    ext::optional<std::string> _outputFileExtension;
    ext::optional<std::string> _commandResultsPostprocessor;
    ext::optional<std::string> _genericCommandFailedErrorString;
    ext::optional<pbxsetting::Value> _generatedInfoPlistContentFilePath;
    ext::optional<pbxsetting::Value> _dependencyInfoFile;
    ext::optional<std::vector<pbxsetting::Value>> _dependencyInfoArgs;
    // An unset list and an empty one differ. Inherit::Combine puts the base's elements first: base
    // [a] and own [b] give [a, b], and an own empty list leaves [a]. Under Inherit::Override the
    // same empty list would replace [a].
    ext::optional<std::vector<std::string>> _languages;
    ext::optional<std::vector<std::string>> _optionConditionFlavors;
    ext::optional<std::vector<std::string>> _patternsOfFlagsNotAffectingPrecomps;
    ext::optional<std::vector<std::string>> _messageCategoryInfoOptions;
    ext::optional<std::vector<std::string>> _synthesizeBuildRuleForBuildPhases;
    ext::optional<std::vector<std::string>> _inputFileGroupings;
    ext::optional<std::vector<std::string>> _fallbackTools;
    ext::optional<std::vector<pbxsetting::Value>> _additionalDirectoriesToCreate;
    // Order decides here: Inherit::Combine places the base's settings before the own ones, so for
    // a name set in both, the own setting wins.
    ext::optional<pbxsetting::Level> _overridingProperties;
    // The flags from here on have three states: unset, false and true. With Inherit::Override an
    // own false beats a base's true, because the optional is tested for presence and not for its
    // content; only an unset flag takes the base's value.
    ext::optional<bool> _useCPlusPlusCompilerDriverWhenBundlizing;
    ext::optional<bool> _dashIFlagAcceptsHeadermaps;
    ext::optional<bool> _supportsHeadermaps;
    ext::optional<bool> _supportsIsysroot;
    ext::optional<bool> _supportsSeparateUserHeaderPaths;
    ext::optional<bool> _supportsGeneratePreprocessedFile;
    ext::optional<bool> _supportsGenerateAssemblyFile;
    ext::optional<bool> _supportsAnalyzeFile;
    ext::optional<bool> _supportsSerializedDiagnostics;
    ext::optional<bool> _supportsPredictiveCompilation;
    ext::optional<bool> _supportsMacOSXDeploymentTarget;
    ext::optional<bool> _supportsMacOSXMinVersionFlag;
    ext::optional<bool> _prunePrecompiledHeaderCache;
    ext::optional<bool> _outputsAreProducts;
    ext::optional<bool> _outputsAreSourceFiles;
    ext::optional<bool> _softError;
    ext::optional<bool> _deeplyStatInputDirectories;
    ext::optional<bool> _dontProcessOutputs;
    ext::optional<bool> _showInCompilerSelectionPopup;
    ext::optional<bool> _showOnlySelfDefinedProperties;
    ext::optional<bool> _mightNotEmitAllOutputs;
    ext::optional<bool> _includeInUnionedToolDefaults;

public:
    Compiler();

public:
    // Static, so the kind can be named without an object, for example as the type argument of a
    // manager lookup.
    static SpecificationType Type() { return SpecificationType::Compiler; }
    // Has to agree with the real class: the manager files specifications by kind and its typed
    // lookups cast them with static_pointer_cast, which checks nothing at run time.
    SpecificationType type() const override { return Type(); }
    bool parse(Context const *context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check) override;
    // Chosen when the base is held as a Specification::shared_ptr, which is how the manager's
    // registry stores it. The overload is picked by the pointer's static type, not by the object
    // behind it.
    bool inherit(Specification::shared_ptr const &base) override;
    ~Compiler() override;
    // Overridden as well because declaring any inherit in this class hides all those of Tool.
    bool inherit(Tool::shared_ptr const &base) override;
    // Takes a base known to be a compiler, the only overload whose parameter gives access to the
    // fields declared here. A pointer to a class derived from Compiler would convert equally well
    // to all three parameter types, so cast it to this one first to avoid an ambiguous call.
    virtual bool inherit(shared_ptr const &base);

public:
    // The getters return references into this object, so keep a shared pointer to the compiler for
    // as long as a result is in use.
    ext::optional<std::string> const &execCPlusPlusLinkerPath() const { return _execCPlusPlusLinkerPath; }
    ext::optional<std::string> const &executionDescription() const { return _executionDescription; }
    ext::optional<std::string> const &sourceFileOption() const { return _sourceFileOption; }
    ext::optional<pbxsetting::Value> const &outputDir() const { return _outputDir; }
    ext::optional<std::string> const &outputFileExtension() const { return _outputFileExtension; }
    ext::optional<std::string> const &commandResultsPostprocessor() const { return _commandResultsPostprocessor; }
    ext::optional<std::string> const &genericCommandFailedErrorString() const { return _genericCommandFailedErrorString; }
    ext::optional<pbxsetting::Value> const &generatedInfoPlistContentFilePath() const { return _generatedInfoPlistContentFilePath; }
    ext::optional<pbxsetting::Value> const &dependencyInfoFile() const { return _dependencyInfoFile; }
    ext::optional<std::vector<pbxsetting::Value>> const &dependencyInfoArgs() const { return _dependencyInfoArgs; }
    ext::optional<std::vector<std::string>> const &languages() const { return _languages; }
    ext::optional<std::vector<std::string>> const &optionConditionFlavors() const { return _optionConditionFlavors; }
    ext::optional<std::vector<std::string>> const &patternsOfFlagsNotAffectingPrecomps() const { return _patternsOfFlagsNotAffectingPrecomps; }
    ext::optional<std::vector<std::string>> const &messageCategoryInfoOptions() const { return _messageCategoryInfoOptions; }
    ext::optional<std::vector<std::string>> const &synthesizeBuildRuleForBuildPhases() const { return _synthesizeBuildRuleForBuildPhases; }
    ext::optional<std::vector<std::string>> const &inputFileGroupings() const { return _inputFileGroupings; }
    ext::optional<std::vector<std::string>> const &fallbackTools() const { return _fallbackTools; }
    ext::optional<std::vector<pbxsetting::Value>> const &additionalDirectoriesToCreate() const { return _additionalDirectoriesToCreate; }
    ext::optional<pbxsetting::Level> const &overridingProperties() const { return _overridingProperties; }
    // Testing one of these flags directly in a condition asks whether it is set, not whether it is
    // true: a flag explicitly set to false passes. Check for presence, then dereference, and
    // choose the default for the unset case at the call.
    ext::optional<bool> const &useCPlusPlusCompilerDriverWhenBundlizing() const { return _useCPlusPlusCompilerDriverWhenBundlizing; }
    ext::optional<bool> const &dashIFlagAcceptsHeadermaps() const { return _dashIFlagAcceptsHeadermaps; }
    ext::optional<bool> const &supportsHeadermaps() const { return _supportsHeadermaps; }
    ext::optional<bool> const &supportsIsysroot() const { return _supportsIsysroot; }
    ext::optional<bool> const &supportsSeparateUserHeaderPaths() const { return _supportsSeparateUserHeaderPaths; }
    ext::optional<bool> const &supportsGeneratePreprocessedFile() const { return _supportsGeneratePreprocessedFile; }
    ext::optional<bool> const &supportsGenerateAssemblyFile() const { return _supportsGenerateAssemblyFile; }
    ext::optional<bool> const &supportsAnalyzeFile() const { return _supportsAnalyzeFile; }
    ext::optional<bool> const &supportsSerializedDiagnostics() const { return _supportsSerializedDiagnostics; }
    ext::optional<bool> const &supportsPredictiveCompilation() const { return _supportsPredictiveCompilation; }
    ext::optional<bool> const &supportsMacOSXDeploymentTarget() const { return _supportsMacOSXDeploymentTarget; }
    ext::optional<bool> const &supportsMacOSXMinVersionFlag() const { return _supportsMacOSXMinVersionFlag; }
    ext::optional<bool> const &prunePrecompiledHeaderCache() const { return _prunePrecompiledHeaderCache; }
    ext::optional<bool> const &outputsAreProducts() const { return _outputsAreProducts; }
    ext::optional<bool> const &outputsAreSourceFiles() const { return _outputsAreSourceFiles; }
    ext::optional<bool> const &softError() const { return _softError; }
    ext::optional<bool> const &deeplyStatInputDirectories() const { return _deeplyStatInputDirectories; }
    ext::optional<bool> const &dontProcessOutputs() const { return _dontProcessOutputs; }
    ext::optional<bool> const &showInCompilerSelectionPopup() const { return _showInCompilerSelectionPopup; }
    ext::optional<bool> const &showOnlySelfDefinedProperties() const { return _showOnlySelfDefinedProperties; }
    ext::optional<bool> const &mightNotEmitAllOutputs() const { return _mightNotEmitAllOutputs; }
    ext::optional<bool> const &includeInUnionedToolDefaults() const { return _includeInUnionedToolDefaults; }

public:
    /// A compiler read from `dictionary`; empty when it names another kind.
    static shared_ptr Parse(Context const *context, plist::Dictionary const *dictionary);
};

}
}

#endif

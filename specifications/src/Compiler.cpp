/*
 * Extends a tool specification with what compilers add, such as languages, header map support and
 * dependency files. parse lets the tool level read first, then looks up the compiler's keys,
 * reports unread ones when asked and copies what it found into the fields. inherit has three
 * overloads: two check the kind of the base and cast it, and the third merges field by field after
 * the tool level has done its part. A key added here has to appear in three places: the lookup,
 * the assignment and the merge.
 */
#include <pbxspec/PBX/Compiler.h>
#include <pbxspec/Inherit.h>

#include "Read.h"

using pbxspec::PBX::Compiler;
using pbxspec::PBX::Tool;

Compiler::Compiler()
{
}

Compiler::~Compiler()
{
}

// ParseAs turns checking on, so for a compiler this class is the level that reports keys nobody
// read. A dictionary whose "Type" names another kind gives null.
Compiler::shared_ptr Compiler::Parse(Context const *context, plist::Dictionary const *dictionary)
{
    return ParseAs<Compiler>(context, dictionary);
}

bool Compiler::parse(Context const *context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check)
{
    // The tool level must run with checking off. Its report would come before any compiler key has
    // been looked up, and a key such as "Languages" would be named as unread although it is read
    // below. The shared set carries the tool's keys over to this level's report.
    if (!Tool::parse(context, dictionary, seen, false)) {
        return false;
    }

    /* "DeeplyStatInputDirectories" is read again here for the compiler's own
     * copy of the flag; the tool level has read it already. */
    plist::Keys::Unpack unpack("Compiler", dictionary, seen);

    // Each lookup fetches a value and also marks its key as consumed in seen. The results are
    // pointers that are null for a missing key, so below they are tested or handed to a Read
    // helper before use.
    auto k_executionDescription = unpack.cast<plist::String>("ExecutionDescription");
    auto k_execCPlusPlusLinkerPath = unpack.cast<plist::String>("ExecCPlusPlusLinkerPath");
    auto k_sourceFileOption = unpack.cast<plist::String>("SourceFileOption");
    auto k_outputDir = unpack.cast<plist::String>("OutputDir");
    auto k_outputFileExtension = unpack.cast<plist::String>("OutputFileExtension");
    auto k_commandResultsPostprocessor = unpack.cast<plist::String>("CommandResultsPostprocessor");
    auto k_genericCommandFailedErrorString = unpack.cast<plist::String>("GenericCommandFailedErrorString");
    auto k_generatedInfoPlistContentFilePath = unpack.cast<plist::String>("GeneratedInfoPlistContentFilePath");
    auto k_dependencyInfoFile = unpack.cast<plist::String>("DependencyInfoFile");
    auto k_dependencyInfoArgs = unpack.cast<plist::Array>("DependencyInfoArgs");
    auto k_languages = unpack.cast<plist::Array>("Languages");
    auto k_optionConditionFlavors = unpack.cast<plist::Array>("OptionConditionFlavors");
    auto k_patternsOfFlagsNotAffectingPrecomps = unpack.cast<plist::Array>("PatternsOfFlagsNotAffectingPrecomps");
    auto k_messageCategoryInfoOptions = unpack.cast<plist::Array>("MessageCategoryInfoOptions");
    auto k_synthesizeBuildRuleForBuildPhases = unpack.cast<plist::Array>("SynthesizeBuildRuleForBuildPhases");
    auto k_inputFileGroupings = unpack.cast<plist::Array>("InputFileGroupings");
    auto k_fallbackTools = unpack.cast<plist::Array>("FallbackTools");
    auto k_additionalDirectoriesToCreate = unpack.cast<plist::Array>("AdditionalDirectoriesToCreate");
    auto k_overridingProperties = unpack.cast<plist::Dictionary>("OverridingProperties");
    auto k_useCPlusPlusCompilerDriverWhenBundlizing = unpack.coerce<plist::Boolean>("UseCPlusPlusCompilerDriverWhenBundlizing");
    auto k_dashIFlagAcceptsHeadermaps = unpack.coerce<plist::Boolean>("DashIFlagAcceptsHeadermaps");
    auto k_supportsHeadermaps = unpack.coerce<plist::Boolean>("SupportsHeadermaps");
    auto k_supportsIsysroot = unpack.coerce<plist::Boolean>("SupportsIsysroot");
    auto k_supportsSeparateUserHeaderPaths = unpack.coerce<plist::Boolean>("SupportsSeparateUserHeaderPaths");
    auto k_supportsGeneratePreprocessedFile = unpack.coerce<plist::Boolean>("SupportsGeneratePreprocessedFile");
    auto k_supportsGenerateAssemblyFile = unpack.coerce<plist::Boolean>("SupportsGenerateAssemblyFile");
    auto k_supportsAnalyzeFile = unpack.coerce<plist::Boolean>("SupportsAnalyzeFile");
    auto k_supportsSerializedDiagnostics = unpack.coerce<plist::Boolean>("SupportsSerializedDiagnostics");
    auto k_supportsPredictiveCompilation = unpack.coerce<plist::Boolean>("SupportsPredictiveCompilation");
    auto k_supportsMacOSXDeploymentTarget = unpack.coerce<plist::Boolean>("SupportsMacOSXDeploymentTarget");
    auto k_supportsMacOSXMinVersionFlag = unpack.coerce<plist::Boolean>("SupportsMacOSXMinVersionFlag");
    auto k_prunePrecompiledHeaderCache = unpack.coerce<plist::Boolean>("PrunePrecompiledHeaderCache");
    auto k_outputsAreProducts = unpack.coerce<plist::Boolean>("OutputsAreProducts");
    auto k_outputsAreSourceFiles = unpack.coerce<plist::Boolean>("OutputsAreSourceFiles");
    auto k_softError = unpack.coerce<plist::Boolean>("SoftError");
    auto k_deeplyStatInputDirectories = unpack.coerce<plist::Boolean>("DeeplyStatInputDirectories");
    auto k_dontProcessOutputs = unpack.coerce<plist::Boolean>("DontProcessOutputs");
    auto k_showInCompilerSelectionPopup = unpack.coerce<plist::Boolean>("ShowInCompilerSelectionPopup");
    auto k_showOnlySelfDefinedProperties = unpack.coerce<plist::Boolean>("ShowOnlySelfDefinedProperties");
    auto k_mightNotEmitAllOutputs = unpack.coerce<plist::Boolean>("MightNotEmitAllOutputs");
    auto k_includeInUnionedToolDefaults = unpack.coerce<plist::Boolean>("IncludeInUnionedToolDefaults");

    // Placed after the last lookup, because a key looked up later than this would be reported as
    // unread. The outcome is not tested, so unknown keys do not stop the compiler from being read.
    Read::Report(&unpack, check);

    Read::AssignText(&_executionDescription, k_executionDescription);
    Read::AssignText(&_execCPlusPlusLinkerPath, k_execCPlusPlusLinkerPath);
    Read::AssignText(&_sourceFileOption, k_sourceFileOption);
    // The directory may refer to build settings, so it is stored as an unexpanded value. The two
    // file paths below are treated the same way, while the extension is assigned as text.
    Read::AssignValue(&_outputDir, k_outputDir);
    Read::AssignText(&_outputFileExtension, k_outputFileExtension);
    Read::AssignText(&_commandResultsPostprocessor, k_commandResultsPostprocessor);
    Read::AssignText(&_genericCommandFailedErrorString, k_genericCommandFailedErrorString);
    Read::AssignValue(&_generatedInfoPlistContentFilePath, k_generatedInfoPlistContentFilePath);
    Read::AssignValue(&_dependencyInfoFile, k_dependencyInfoFile);
    // Read::Values returns a list instead of filling a field, so the test for null is made here.
    // It keeps a missing key, which leaves the field unset for inherit, apart from an empty array,
    // which sets it.
    if (k_dependencyInfoArgs != nullptr) {
        _dependencyInfoArgs = Read::Values(k_dependencyInfoArgs);
    }
    Read::AssignStrings(&_languages, k_languages);
    Read::AssignStrings(&_optionConditionFlavors, k_optionConditionFlavors);
    Read::AssignStrings(&_patternsOfFlagsNotAffectingPrecomps, k_patternsOfFlagsNotAffectingPrecomps);
    Read::AssignStrings(&_messageCategoryInfoOptions, k_messageCategoryInfoOptions);
    Read::AssignStrings(&_synthesizeBuildRuleForBuildPhases, k_synthesizeBuildRuleForBuildPhases);
    Read::AssignStrings(&_inputFileGroupings, k_inputFileGroupings);
    Read::AssignStrings(&_fallbackTools, k_fallbackTools);
    if (k_additionalDirectoriesToCreate != nullptr) {
        _additionalDirectoriesToCreate = Read::Values(k_additionalDirectoriesToCreate);
    }
    // Each entry of this dictionary names a setting and gives its value, so it is read as settings
    // and not as strings.
    if (k_overridingProperties != nullptr) {
        _overridingProperties = Read::Settings(k_overridingProperties);
    }
    // A flag has three states: true, false and unset. Only an unset flag takes the base's value in
    // inherit, so an explicit false in the file counts as an answer.
    Read::AssignFlag(&_useCPlusPlusCompilerDriverWhenBundlizing, k_useCPlusPlusCompilerDriverWhenBundlizing);
    Read::AssignFlag(&_dashIFlagAcceptsHeadermaps, k_dashIFlagAcceptsHeadermaps);
    Read::AssignFlag(&_supportsHeadermaps, k_supportsHeadermaps);
    Read::AssignFlag(&_supportsIsysroot, k_supportsIsysroot);
    Read::AssignFlag(&_supportsSeparateUserHeaderPaths, k_supportsSeparateUserHeaderPaths);
    Read::AssignFlag(&_supportsGeneratePreprocessedFile, k_supportsGeneratePreprocessedFile);
    Read::AssignFlag(&_supportsGenerateAssemblyFile, k_supportsGenerateAssemblyFile);
    Read::AssignFlag(&_supportsAnalyzeFile, k_supportsAnalyzeFile);
    Read::AssignFlag(&_supportsSerializedDiagnostics, k_supportsSerializedDiagnostics);
    Read::AssignFlag(&_supportsPredictiveCompilation, k_supportsPredictiveCompilation);
    Read::AssignFlag(&_supportsMacOSXDeploymentTarget, k_supportsMacOSXDeploymentTarget);
    Read::AssignFlag(&_supportsMacOSXMinVersionFlag, k_supportsMacOSXMinVersionFlag);
    Read::AssignFlag(&_prunePrecompiledHeaderCache, k_prunePrecompiledHeaderCache);
    Read::AssignFlag(&_outputsAreProducts, k_outputsAreProducts);
    Read::AssignFlag(&_outputsAreSourceFiles, k_outputsAreSourceFiles);
    Read::AssignFlag(&_softError, k_softError);
    // Sets only the compiler's copy. Code that goes through the accessor in Tool sees the tool's
    // copy, so a change to how one is read has to be made for the other too.
    Read::AssignFlag(&_deeplyStatInputDirectories, k_deeplyStatInputDirectories);
    Read::AssignFlag(&_dontProcessOutputs, k_dontProcessOutputs);
    Read::AssignFlag(&_showInCompilerSelectionPopup, k_showInCompilerSelectionPopup);
    Read::AssignFlag(&_showOnlySelfDefinedProperties, k_showOnlySelfDefinedProperties);
    Read::AssignFlag(&_mightNotEmitAllOutputs, k_mightNotEmitAllOutputs);
    Read::AssignFlag(&_includeInUnionedToolDefaults, k_includeInUnionedToolDefaults);

    return true;
}

// Entry for callers that know the base only as a specification. The kind must match exactly: a
// plain tool is refused although a compiler is a tool, because it lacks the fields merged below
// and the cast would be wrong.
bool Compiler::inherit(Specification::shared_ptr const &base)
{
    if (base == nullptr || base->type() != Type()) {
        return false;
    }
    // The argument type decides which overload runs. With the cast it is the field-by-field merge;
    // with base as passed in, the function would call itself forever.
    return inherit(std::static_pointer_cast<Compiler>(base));
}

// Overrides the typed version declared by Tool. Without it, a call through a tool pointer would
// run only Tool's merge, and unset compiler fields would stay unset.
bool Compiler::inherit(Tool::shared_ptr const &base)
{
    // Has to come before the cast, since static_pointer_cast makes no check at run time. The null
    // test comes first in turn, as the kind is read through the pointer.
    if (base == nullptr || base->type() != Type()) {
        return false;
    }
    return inherit(std::static_pointer_cast<Compiler>(base));
}

bool Compiler::inherit(shared_ptr const &base)
{
    // Two details matter in this call. Naming Tool:: turns off virtual dispatch, which would
    // otherwise lead back through the override above to this function. The cast to a tool pointer
    // is needed because a compiler pointer converts equally well to the parameters of both
    // overloads in Tool, and the call would be ambiguous.
    if (!Tool::inherit(std::static_pointer_cast<Tool>(base))) {
        return false;
    }

    // Single values go through Override: the compiler's own value stays, and the base's is used
    // only where there is none. With "o" as the own output extension and "obj" in the base, the
    // result is "o".
    _execCPlusPlusLinkerPath = Inherit::Override(_execCPlusPlusLinkerPath, base->_execCPlusPlusLinkerPath);
    _executionDescription = Inherit::Override(_executionDescription, base->_executionDescription);
    _sourceFileOption = Inherit::Override(_sourceFileOption, base->_sourceFileOption);
    _outputDir = Inherit::Override(_outputDir, base->_outputDir);
    _outputFileExtension = Inherit::Override(_outputFileExtension, base->_outputFileExtension);
    _commandResultsPostprocessor = Inherit::Override(_commandResultsPostprocessor, base->_commandResultsPostprocessor);
    _genericCommandFailedErrorString = Inherit::Override(_genericCommandFailedErrorString, base->_genericCommandFailedErrorString);
    _generatedInfoPlistContentFilePath = Inherit::Override(_generatedInfoPlistContentFilePath, base->_generatedInfoPlistContentFilePath);
    _dependencyInfoFile = Inherit::Override(_dependencyInfoFile, base->_dependencyInfoFile);
    // Lists go through Combine, which works on the entries of both sides, instead of Override,
    // which picks one side.
    _dependencyInfoArgs = Inherit::Combine(_dependencyInfoArgs, base->_dependencyInfoArgs);
    _languages = Inherit::Combine(_languages, base->_languages);
    _optionConditionFlavors = Inherit::Combine(_optionConditionFlavors, base->_optionConditionFlavors);
    _patternsOfFlagsNotAffectingPrecomps = Inherit::Combine(_patternsOfFlagsNotAffectingPrecomps, base->_patternsOfFlagsNotAffectingPrecomps);
    _messageCategoryInfoOptions = Inherit::Combine(_messageCategoryInfoOptions, base->_messageCategoryInfoOptions);
    _synthesizeBuildRuleForBuildPhases = Inherit::Combine(_synthesizeBuildRuleForBuildPhases, base->_synthesizeBuildRuleForBuildPhases);
    _inputFileGroupings = Inherit::Combine(_inputFileGroupings, base->_inputFileGroupings);
    _fallbackTools = Inherit::Combine(_fallbackTools, base->_fallbackTools);
    _additionalDirectoriesToCreate = Inherit::Combine(_additionalDirectoriesToCreate, base->_additionalDirectoriesToCreate);
    _overridingProperties = Inherit::Combine(_overridingProperties, base->_overridingProperties);
    _useCPlusPlusCompilerDriverWhenBundlizing = Inherit::Override(_useCPlusPlusCompilerDriverWhenBundlizing, base->_useCPlusPlusCompilerDriverWhenBundlizing);
    _dashIFlagAcceptsHeadermaps = Inherit::Override(_dashIFlagAcceptsHeadermaps, base->_dashIFlagAcceptsHeadermaps);
    _supportsHeadermaps = Inherit::Override(_supportsHeadermaps, base->_supportsHeadermaps);
    _supportsIsysroot = Inherit::Override(_supportsIsysroot, base->_supportsIsysroot);
    _supportsSeparateUserHeaderPaths = Inherit::Override(_supportsSeparateUserHeaderPaths, base->_supportsSeparateUserHeaderPaths);
    _supportsGeneratePreprocessedFile = Inherit::Override(_supportsGeneratePreprocessedFile, base->_supportsGeneratePreprocessedFile);
    _supportsGenerateAssemblyFile = Inherit::Override(_supportsGenerateAssemblyFile, base->_supportsGenerateAssemblyFile);
    _supportsAnalyzeFile = Inherit::Override(_supportsAnalyzeFile, base->_supportsAnalyzeFile);
    _supportsSerializedDiagnostics = Inherit::Override(_supportsSerializedDiagnostics, base->_supportsSerializedDiagnostics);
    _supportsPredictiveCompilation = Inherit::Override(_supportsPredictiveCompilation, base->_supportsPredictiveCompilation);
    _supportsMacOSXDeploymentTarget = Inherit::Override(_supportsMacOSXDeploymentTarget, base->_supportsMacOSXDeploymentTarget);
    _supportsMacOSXMinVersionFlag = Inherit::Override(_supportsMacOSXMinVersionFlag, base->_supportsMacOSXMinVersionFlag);
    _prunePrecompiledHeaderCache = Inherit::Override(_prunePrecompiledHeaderCache, base->_prunePrecompiledHeaderCache);
    _outputsAreProducts = Inherit::Override(_outputsAreProducts, base->_outputsAreProducts);
    _outputsAreSourceFiles = Inherit::Override(_outputsAreSourceFiles, base->_outputsAreSourceFiles);
    _softError = Inherit::Override(_softError, base->_softError);
    // Fills the compiler's copy of the flag; the tool's copy belongs to the merge of the tool
    // level above.
    _deeplyStatInputDirectories = Inherit::Override(_deeplyStatInputDirectories, base->_deeplyStatInputDirectories);
    _dontProcessOutputs = Inherit::Override(_dontProcessOutputs, base->_dontProcessOutputs);
    _showInCompilerSelectionPopup = Inherit::Override(_showInCompilerSelectionPopup, base->_showInCompilerSelectionPopup);
    _showOnlySelfDefinedProperties = Inherit::Override(_showOnlySelfDefinedProperties, base->_showOnlySelfDefinedProperties);
    _mightNotEmitAllOutputs = Inherit::Override(_mightNotEmitAllOutputs, base->_mightNotEmitAllOutputs);
    _includeInUnionedToolDefaults = Inherit::Override(_includeInUnionedToolDefaults, base->_includeInUnionedToolDefaults);
    return true;
}

/*
 * Registers a directory of existing specification files with a manager and checks that the readers
 * understand them. Everything printed during registration is captured, split into lines and sorted
 * into reports of unread keys and all other messages. An unread key passes only if the table of
 * keys for its reader lacks it, and the other messages must equal a fixed list. Lookups of single
 * specifications follow, to show that values, bases and synthesized rules came through as well.
 */
#include <pbxspec/Manager.h>
#include <libutil/DefaultFilesystem.h>
#include <testsupport/Paths.h>

#include "SpecTestSupport.h"

#include <map>
#include <regex>
#include <set>

using pbxspec::Manager;

namespace {

/* The keys each reader knows, by the name it reports under; a reader's
 * report of unread keys covers the keys of every level below it too. */
std::set<std::string> const &CommonKeys()
{
    static std::set<std::string> const keys = { "Type", "Class", "Identifier", "BasedOn", "Domain", "IsGlobalDomainInUI", "Name", "Description", "Vendor", "Version" };
    return keys;
}

std::set<std::string> const &ToolKeys()
{
    // DefinedKeys merges this set into the Tool, Compiler and Linker entries, so a key added to
    // the shared tool level belongs here rather than in three separate lists.
    static std::set<std::string> const keys = {
        "ExecPath", "ExecDescription", "ExecDescriptionForPrecompile", "ExecDescriptionForCompile", "ExecDescriptionForCreateBitcode",
        "ProgressDescription", "ProgressDescriptionForPrecompile", "ProgressDescriptionForCompile", "ProgressDescriptionForCreateBitcode",
        "CommandLine", "CommandInvocationClass", "CommandIdentifier", "RuleName", "RuleFormat", "AdditionalInputFiles",
        "BuiltinJambaseRuleName", "FileTypes", "InputFileTypes", "InputTypes", "Outputs", "OutputPath", "Architectures",
        "EnvironmentVariables", "SuccessExitCodes", "CommandOutputParser", "IsAbstract", "IsArchitectureNeutral",
        "CaresAboutInclusionDependencies", "SynthesizeBuildRule", "ShouldRerunOnError", "DeeplyStatInputDirectories",
        "IsUnsafeToInterrupt", "MessageLimit", "Options", "DeletedProperties",
    };
    return keys;
}

// Returns, for each reader name as it appears in a warning, the full set of keys that reader
// should consume. The map starts with each kind's own keys and the loop then adds the shared ones.
// It is returned by value, so the caller may index and alter its copy.
std::map<std::string, std::set<std::string>> DefinedKeys()
{
    // An empty entry such as BuildPhase or Tool still matters: the test requires the reader's name
    // to be present in the map, and the loop fills in the shared keys.
    std::map<std::string, std::set<std::string>> own = {
        { "Architecture", { "RealArchitectures", "ArchitectureSetting", "PerArchBuildSettingName", "ByteOrder", "ListInEnum", "SortNumber" } },
        { "BuildPhase", {} },
        { "BuildStep", { "BuildStepType" } },
        { "BuildSettings", { "Options" } },
        { "BuildSystem", { "Options", "Properties", "DeletedProperties" } },
        { "Tool", {} },
        { "Linker", { "BinaryFormats", "DependencyInfoFile", "SupportsInputFileList" } },
        { "Compiler", { "ExecutionDescription", "ExecCPlusPlusLinkerPath", "SourceFileOption", "OutputDir", "OutputFileExtension",
            "CommandResultsPostprocessor", "GenericCommandFailedErrorString", "GeneratedInfoPlistContentFilePath",
            "DependencyInfoFile", "DependencyInfoArgs", "Languages", "OptionConditionFlavors", "PatternsOfFlagsNotAffectingPrecomps",
            "MessageCategoryInfoOptions", "SynthesizeBuildRuleForBuildPhases", "InputFileGroupings", "FallbackTools",
            "AdditionalDirectoriesToCreate", "OverridingProperties", "UseCPlusPlusCompilerDriverWhenBundlizing",
            "DashIFlagAcceptsHeadermaps", "SupportsHeadermaps", "SupportsIsysroot", "SupportsSeparateUserHeaderPaths",
            "SupportsGeneratePreprocessedFile", "SupportsGenerateAssemblyFile", "SupportsAnalyzeFile", "SupportsSerializedDiagnostics",
            "SupportsPredictiveCompilation", "SupportsMacOSXDeploymentTarget", "SupportsMacOSXMinVersionFlag",
            "PrunePrecompiledHeaderCache", "OutputsAreProducts", "OutputsAreSourceFiles", "SoftError", "DeeplyStatInputDirectories",
            "DontProcessOutputs", "ShowInCompilerSelectionPopup", "ShowOnlySelfDefinedProperties", "MightNotEmitAllOutputs",
            "IncludeInUnionedToolDefaults" } },
        { "FileType", { "MIMETypes", "UTI", "Extensions", "TypeCodes", "FilenamePatterns", "MagicWord", "Language", "ComputerLanguage",
            "GccDialectName", "Prefix", "Permissions", "BuildPhaseInjectionsWhenEmbedding", "AppliesToBuildRules", "IsTextFile",
            "IsBuildPropertiesFile", "IsSourceCode", "IsSwiftSourceCode", "IsPreprocessed", "IsTransparent", "IsDocumentation",
            "IsEmbeddable", "IsExecutable", "IsExecutableWithGUI", "IsApplication", "IsBundle", "IsLibrary", "IsDynamicLibrary",
            "IsStaticLibrary", "IsFolder", "IsWrapperFolder", "IsScannedForIncludes", "IsFrameworkWrapper", "IsStaticFrameworkWrapper",
            "IsProjectWrapper", "IsTargetWrapper", "ExtraPropertyNames", "ComponentParts", "IncludeInIndex", "CanSetIncludeInIndex",
            "RequiresHardTabs", "ContainsNativeCode", "PlistStructureDefinition", "ChangesCauseDependencyGraphInvalidation",
            "FallbackAutoroutingBuildPhase", "CodeSignOnCopy", "RemoveHeadersOnCopy", "ValidateOnCopy" } },
        { "PackageType", { "ProductReference", "DefaultBuildSettings" } },
        { "ProductType", { "DefaultTargetName", "DefaultBuildProperties", "Validation", "PackageTypes", "IconNamePrefix", "HasInfoPlist",
            "HasInfoPlistStrings", "IsWrapper", "IsJava", "SupportsZeroLink", "AlwaysPerformSeparateStrip", "WantsSimpleTargetEditing",
            "WantsSimpleTargetEditingWithoutCapabilities", "AddWatchCompanionRequirement", "RunsOnProxy", "DisableSchemeAutocreation",
            "ValidateEmbeddedBinaries", "SupportsOnDemandResources", "CanEmbedAddressSanitizerLibraries",
            "CanEmbedCompilerSanitizerLibraries", "ProvisioningProfileRequired", "ProvisioningProfileSupported",
            "RunpathSearchPathForEmbeddedFrameworks", "IsEmbeddable", "BuildPhaseInjectionsWhenEmbedding", "RequiredBuiltProductsDir",
            "AllowedBuildPhases", "AllowedFileTypes", "BuildPhaseFileRefAdditions", "InfoPlistAdditions" } },
        /* Records nested in specifications. */
        { "Property/Option", { "Name", "DisplayName", "DisplayValues", "Type", "UIType", "Category", "Description", "Condition",
            "AppearsAfter", "Basic", "CommonOption", "AvoidEmptyValue", "CommandLineCondition", "CommandLineArgs", "CommandLineFlag",
            "CommandLineFlagIfFalse", "CommandLinePrefixFlag", "DefaultValue", "AllowedValues", "Values", "FileTypes",
            "ConditionFlavors", "SupportedVersionRanges", "IsInputDependency", "IsCommandInput", "IsCommandOutput",
            "AvoidMacroDefinition", "FlattenRecursiveSearchPathsInValue", "SetValueInEnvironmentVariable", "InputInclusions",
            "OutputDependencies", "OutputsAreSourceFiles", "AdditionalLinkerArgs", "Architectures" } },
        { "ProductReference", { "Name", "FileType", "IsLaunchable", "ENABLE_BITCODE" } },
        { "Validation", { "ValidationToolSpec", "Checks" } },
        { "FileReference", { "RegionVariantName", "Path" } },
        { "BuildPhaseInjection", { "BuildPhase", "Name", "RunOnlyForDeploymentPostprocessing", "NeedsRunpathSearchPathForFrameworks",
            "DstSubFolderSpec", "DstPath" } },
        { "BuildRule", { "Name", "FileType", "CompilerSpec" } },
    };
    // These are nested records, not specifications, so they do not take the common keys. Without
    // this list BuildRule, for example, would gain BasedOn, and a report of BasedOn as unread
    // there would wrongly fail the test.
    std::set<std::string> const records = { "Property/Option", "ProductReference", "Validation", "FileReference", "BuildPhaseInjection", "BuildRule" };
    for (auto &entry : own) {
        if (records.count(entry.first) != 0) {
            continue;
        }
        entry.second.insert(CommonKeys().begin(), CommonKeys().end());
        // Compiler, for example, ends up with its own keys, the ten common ones and the tool's. A
        // key listed twice, such as DeeplyStatInputDirectories, is stored once by the set.
        if (entry.first == "Tool" || entry.first == "Compiler" || entry.first == "Linker") {
            entry.second.insert(ToolKeys().begin(), ToolKeys().end());
        }
    }
    return own;
}

}

/*
 * Registering real specification files written elsewhere: every file
 * imports, every kind's keys are read (an unread-key report may only name a
 * key that no reader of that kind knows), and the only errors are the ones
 * these files earn: bases that live outside the corpus and one package type
 * that two files define.
 */
TEST(SpecCorpus, RegistersEverySpecificationFile)
{
    ZENDREL_REQUIRE_CORPUS();
    libutil::DefaultFilesystem filesystem;
    Manager::shared_ptr manager = Manager::Create();
    // Registration reports problems as printed text, so the whole run is captured and examined
    // afterwards. The lambda fills the manager by reference, which keeps it ready for the lookups
    // below.
    std::string errors = spectest::Stderr([&] {
        manager->registerDomains(&filesystem, { { "default", testsupport::CorpusDir() + "/xcspec" } });
    });

    std::map<std::string, std::set<std::string>> defined = DefinedKeys();
    // The groups are the reader's name and the key: the line warning: Linker key "Extra" was not
    // read gives Linker and Extra. A warning about a wrong type does not match and goes to the
    // other messages.
    std::regex unread("warning: (.*) key \"(.*)\" was not read");
    std::vector<std::string> others;
    std::set<std::string> unreadKeys;
    for (std::string const &line : spectest::Lines(errors)) {
        std::smatch match;
        if (std::regex_match(line, match, unread)) {
            std::string reader = match[1];
            std::string key = match[2];
            // An unknown reader name has to stop the test here, because indexing the map below
            // would insert an empty set and the key check would then pass for no reason.
            ASSERT_EQ(1u, defined.count(reader)) << line;
            EXPECT_EQ(0u, defined[reader].count(key)) << "a key the reader knows was reported: " << line;
            unreadKeys.insert(key);
        } else {
            others.push_back(line);
        }
    }

    // The comparison is exact and ordered: the duplicate registration is reported before the bases
    // that cannot be found. A wrong-type warning would also land in this list and fail the test.
    EXPECT_EQ(std::vector<std::string>({
        "error: registering PackageType specification 'com.apple.package-type.wrapper.framework.static' in domain default twice",
        "error: cannot find base FileType specification 'default:sourcecode'",
        "error: cannot find base ProductType specification 'default:com.apple.product-type.bundle'",
        "error: cannot find base BuildSystem specification 'default:com.apple.build-system.core'",
    }), others);
    // Pins the unread keys from the other side: teaching a reader one of these names, or adding a
    // file with a new one, changes this set. None of the six is in the tables above, so each
    // passed the check in the loop.
    EXPECT_EQ(std::set<std::string>({ "_Domain", "DeprecatedError", "IncludeAsSwiftModuleOnlyArch", "DeploymentTargetRange",
        "CompatibilityArchitectures", "CohortArchitecture" }), unreadKeys);

    std::vector<std::string> domains = { "default" };
    // Exact counts catch a file that is skipped or an entry that is dropped without a message,
    // which the checks on the output cannot see.
    EXPECT_EQ(10u, manager->architectures(domains).size());
    EXPECT_EQ(1u, manager->buildSystems(domains).size());
    EXPECT_EQ(1u, manager->linkers(domains).size());
    EXPECT_EQ(1u, manager->tools(domains).size());
    EXPECT_EQ(1u, manager->fileTypes(domains).size());
    EXPECT_EQ(1u, manager->productTypes(domains).size());
    EXPECT_EQ(9u, manager->packageTypes(domains).size());

    auto libtool = manager->linker("com.apple.pbx.linkers.libtool", domains);
    ASSERT_NE(nullptr, libtool);
    EXPECT_EQ(std::vector<std::string>({ "mach-o" }), libtool->binaryFormats());
    EXPECT_EQ(true, libtool->isAbstract());
    ASSERT_TRUE(libtool->options());
    EXPECT_EQ(11u, libtool->options()->size());
    ASSERT_NE(nullptr, libtool->commandOutputParser());

    auto yacc = manager->tool("com.apple.compilers.yacc", domains);
    ASSERT_NE(nullptr, yacc);
    // at() throws when the name is missing, so a lost variable cannot pass as an empty value.
    // raw() shows that the reference is kept unexpanded.
    EXPECT_EQ("$(DEVELOPER_DIR)", yacc->environmentVariables()->at("DEVELOPER_DIR").raw());
    // No rule file is registered in this test, so the one rule is made from a specification that
    // asks for it. It points back to that specification by identifier and carries the file type it
    // handles.
    pbxspec::PBX::BuildRule::vector rules = manager->synthesizedBuildRules(domains);
    ASSERT_EQ(1u, rules.size());
    EXPECT_EQ("com.apple.compilers.yacc", rules[0]->compilerSpec());
    EXPECT_EQ(std::vector<std::string>({ "sourcecode.yacc" }), rules[0]->fileTypes());

    /* "_Domain" is no key of ours: the architectures stay in the pair's domain. */
    auto standard = manager->architecture("Standard", domains);
    ASSERT_NE(nullptr, standard);
    EXPECT_EQ(std::vector<std::string>({ "arm64", "x86_64" }), standard->realArchitectures());

    auto framework = manager->packageType("com.apple.package-type.wrapper.framework", domains);
    ASSERT_NE(nullptr, framework);
    // Unlike the bases reported above, this one lies inside the corpus and has to be linked.
    EXPECT_NE(nullptr, framework->base());
    ASSERT_TRUE(framework->defaultBuildSettings());

    auto fluid = manager->fileType("sourcecode.fluid", domains);
    ASSERT_NE(nullptr, fluid);
    EXPECT_EQ(std::vector<std::string>({ "fl" }), fluid->extensions());
    EXPECT_EQ(true, fluid->appliesToBuildRules());
}

/*
 * Checks how compiler and linker specifications are read from property list text and how one
 * inherits from another. Read parses a literal into a typed specification and, when given a
 * string, hands back the messages printed meanwhile, which the tests compare whole. The reading
 * tests cover absent, filled, mistyped and empty keys; the inheritance tests merge specifications
 * that were read separately. Compilers and linkers are both tools too, so several checks look at
 * the tool level beneath them.
 */
#include <pbxspec/PBX/Compiler.h>
#include <pbxspec/PBX/Linker.h>
#include <pbxsetting/Condition.h>

#include "KindTestSupport.h"

using pbxspec::PBX::Compiler;
using pbxspec::PBX::Linker;
using pbxspec::PBX::Specification;
using pbxspec::PBX::Tool;
using spectest::Read;

TEST(SpecCompiler, OnlyTypeAndIdentifier)
{
    auto compiler = Read<Compiler>("{ Type = Compiler; Identifier = c; }");
    ASSERT_NE(nullptr, compiler);
    // An absent key must leave its optional unset rather than at a default, because inherit needs
    // to tell a missing value from one that was given, such as NO.
    EXPECT_FALSE(compiler->outputDir());
    EXPECT_FALSE(compiler->languages());
    EXPECT_FALSE(compiler->overridingProperties());
    EXPECT_FALSE(compiler->supportsHeadermaps());
    EXPECT_FALSE(compiler->execPath());
    EXPECT_EQ(pbxspec::SpecificationType::Compiler, compiler->type());
}

TEST(SpecCompiler, ReadsToolAndCompilerKeys)
{
    std::string errors;
    auto compiler = Read<Compiler>(R"--({
        Type = Compiler; Identifier = com.example.cc; ExecPath = clang; InputFileTypes = ( sourcecode.c.c );
        Options = ( { Name = CC_FLAGS; Type = StringList; DefaultValue = "-O0"; } );
        ExecutionDescription = "Compile"; ExecCPlusPlusLinkerPath = "clang++"; SourceFileOption = "-c";
        OutputDir = "$(OBJECT_FILE_DIR)/$(arch)"; OutputFileExtension = o; CommandResultsPostprocessor = post;
        GenericCommandFailedErrorString = failed; GeneratedInfoPlistContentFilePath = "$(DERIVED)/Info.plist";
        DependencyInfoFile = "$(OutputPath).d"; DependencyInfoArgs = ( "-MMD", { }, "-MF" );
        Languages = ( c, objc ); OptionConditionFlavors = ( arch ); PatternsOfFlagsNotAffectingPrecomps = ( "-W*" );
        MessageCategoryInfoOptions = ( a ); SynthesizeBuildRuleForBuildPhases = ( Sources ); InputFileGroupings = ( tool );
        FallbackTools = ( cc ); AdditionalDirectoriesToCreate = ( "$(DIR)" );
        OverridingProperties = { A = 1; B = "$(A)"; C = ( no ); D = 4; };
        UseCPlusPlusCompilerDriverWhenBundlizing = YES; DashIFlagAcceptsHeadermaps = YES; SupportsHeadermaps = YES;
        SupportsIsysroot = YES; SupportsSeparateUserHeaderPaths = YES; SupportsGeneratePreprocessedFile = YES;
        SupportsGenerateAssemblyFile = YES; SupportsAnalyzeFile = YES; SupportsSerializedDiagnostics = YES;
        SupportsPredictiveCompilation = NO; SupportsMacOSXDeploymentTarget = YES; SupportsMacOSXMinVersionFlag = YES;
        PrunePrecompiledHeaderCache = YES; OutputsAreProducts = NO; OutputsAreSourceFiles = NO; SoftError = NO;
        DeeplyStatInputDirectories = YES; DontProcessOutputs = NO; ShowInCompilerSelectionPopup = YES;
        ShowOnlySelfDefinedProperties = NO; MightNotEmitAllOutputs = YES; IncludeInUnionedToolDefaults = YES;
        Unknown = 1;
    })--", &errors);
    ASSERT_NE(nullptr, compiler);
    // Comparing the whole text shows that the other keys in the literal were consumed at some
    // level without complaint; a key that a reader stopped asking for would add a line here.
    EXPECT_EQ("warning: Compiler key \"Unknown\" was not read\n", errors);
    EXPECT_EQ("clang", compiler->execPath()->raw());
    EXPECT_EQ(std::vector<std::string>({ "sourcecode.c.c" }), compiler->inputFileTypes());
    EXPECT_EQ(1u, compiler->options()->size());
    EXPECT_EQ("Compile", compiler->executionDescription());
    EXPECT_FALSE(compiler->execDescription());
    EXPECT_EQ("clang++", compiler->execCPlusPlusLinkerPath());
    EXPECT_EQ("-c", compiler->sourceFileOption());
    // raw() returns the unexpanded text, so the comparison shows that the references survive
    // reading and are left to be resolved later.
    EXPECT_EQ("$(OBJECT_FILE_DIR)/$(arch)", compiler->outputDir()->raw());
    EXPECT_EQ("o", compiler->outputFileExtension());
    EXPECT_EQ("post", compiler->commandResultsPostprocessor());
    EXPECT_EQ("failed", compiler->genericCommandFailedErrorString());
    EXPECT_EQ("$(DERIVED)/Info.plist", compiler->generatedInfoPlistContentFilePath()->raw());
    EXPECT_EQ("$(OutputPath).d", compiler->dependencyInfoFile()->raw());
    // The literal lists "-MMD", { }, "-MF". The dictionary is no string, so it is dropped without
    // a message and the strings around it keep their order.
    EXPECT_EQ(std::vector<std::string>({ "-MMD", "-MF" }), spectest::Raw(compiler->dependencyInfoArgs()));
    EXPECT_EQ(std::vector<std::string>({ "c", "objc" }), compiler->languages());
    EXPECT_EQ(std::vector<std::string>({ "arch" }), compiler->optionConditionFlavors());
    EXPECT_EQ(std::vector<std::string>({ "-W*" }), compiler->patternsOfFlagsNotAffectingPrecomps());
    EXPECT_EQ(std::vector<std::string>({ "a" }), compiler->messageCategoryInfoOptions());
    EXPECT_EQ(std::vector<std::string>({ "Sources" }), compiler->synthesizeBuildRuleForBuildPhases());
    EXPECT_EQ(std::vector<std::string>({ "tool" }), compiler->inputFileGroupings());
    EXPECT_EQ(std::vector<std::string>({ "cc" }), compiler->fallbackTools());
    EXPECT_EQ(std::vector<std::string>({ "$(DIR)" }), spectest::Raw(compiler->additionalDirectoriesToCreate()));
    ASSERT_TRUE(compiler->overridingProperties());
    std::vector<std::string> overriding;
    for (pbxsetting::Setting const &setting : compiler->overridingProperties()->settings()) {
        overriding.push_back(setting.name() + "=" + setting.value().raw());
    }
    // C held an array and is left out silently: four entries go in and three come out, as A=1,
    // B=$(A) and D=4.
    EXPECT_EQ(std::vector<std::string>({ "A=1", "B=$(A)", "D=4" }), overriding);
    // These compare an optional with a bool, so an unset field fails against true and false alike;
    // the NO keys are therefore shown to have been read.
    EXPECT_EQ(true, compiler->useCPlusPlusCompilerDriverWhenBundlizing());
    EXPECT_EQ(true, compiler->dashIFlagAcceptsHeadermaps());
    EXPECT_EQ(true, compiler->supportsHeadermaps());
    EXPECT_EQ(true, compiler->supportsIsysroot());
    EXPECT_EQ(true, compiler->supportsSeparateUserHeaderPaths());
    EXPECT_EQ(true, compiler->supportsGeneratePreprocessedFile());
    EXPECT_EQ(true, compiler->supportsGenerateAssemblyFile());
    EXPECT_EQ(true, compiler->supportsAnalyzeFile());
    EXPECT_EQ(true, compiler->supportsSerializedDiagnostics());
    EXPECT_EQ(false, compiler->supportsPredictiveCompilation());
    EXPECT_EQ(true, compiler->supportsMacOSXDeploymentTarget());
    EXPECT_EQ(true, compiler->supportsMacOSXMinVersionFlag());
    EXPECT_EQ(true, compiler->prunePrecompiledHeaderCache());
    EXPECT_EQ(false, compiler->outputsAreProducts());
    EXPECT_EQ(false, compiler->outputsAreSourceFiles());
    EXPECT_EQ(false, compiler->softError());
    EXPECT_EQ(true, compiler->deeplyStatInputDirectories());
    // The tool level and the compiler level both read DeeplyStatInputDirectories, so the value is
    // checked through each of the two types.
    EXPECT_EQ(true, static_cast<Tool const &>(*compiler).deeplyStatInputDirectories());
    EXPECT_EQ(false, compiler->dontProcessOutputs());
    EXPECT_EQ(true, compiler->showInCompilerSelectionPopup());
    EXPECT_EQ(false, compiler->showOnlySelfDefinedProperties());
    EXPECT_EQ(true, compiler->mightNotEmitAllOutputs());
    EXPECT_EQ(true, compiler->includeInUnionedToolDefaults());
}

TEST(SpecCompiler, ReportsInLevelOrder)
{
    std::string errors;
    auto compiler = Read<Compiler>(R"--({ Type = Compiler; Identifier = c; Name = ( x ); ExecPath = ( y );
        Options = ( { Name = O; Type = String; Odd = 1; } ); OverridingProperties = ( z ); DeeplyStatInputDirectories = ( w ); })--", &errors);
    ASSERT_NE(nullptr, compiler);
    EXPECT_FALSE(compiler->overridingProperties());
    // Messages follow the order of the readers, not of the text: general specification, then tool,
    // then compiler. Inside the tool level DeeplyStatInputDirectories is reported before the
    // unread key of an option, though Options comes first in the literal.
    // DeeplyStatInputDirectories appears twice because both levels try to read it.
    EXPECT_EQ(
        "warning: Specification key Name was type array; expected string\n"
        "warning: Tool key ExecPath was type array; expected string\n"
        "warning: Tool key DeeplyStatInputDirectories was type array; could not coerce to boolean\n"
        "warning: Property/Option key \"Odd\" was not read\n"
        "warning: Compiler key OverridingProperties was type array; expected dictionary\n"
        "warning: Compiler key DeeplyStatInputDirectories was type array; could not coerce to boolean\n",
        errors);
}

TEST(SpecCompiler, EmptyContainersAreSet)
{
    auto compiler = Read<Compiler>("{ Type = Compiler; Identifier = c; Languages = ( ); OverridingProperties = { }; }");
    // An empty list or dictionary is a value that was given, so the optional is set and its
    // content is empty. The ASSERT comes first because the next line dereferences it.
    ASSERT_TRUE(compiler->languages());
    EXPECT_TRUE(compiler->languages()->empty());
    ASSERT_TRUE(compiler->overridingProperties());
    EXPECT_TRUE(compiler->overridingProperties()->settings().empty());
}

TEST(SpecCompiler, Inherit)
{
    auto base = Read<Compiler>(R"--({ Type = Compiler; Identifier = base; ExecPath = base-cc; Languages = ( c );
        OutputDir = base; DashIFlagAcceptsHeadermaps = YES; SupportsHeadermaps = YES; DeeplyStatInputDirectories = YES;
        OverridingProperties = { A = base; B = b; }; SynthesizeBuildRule = YES; InputFileTypes = ( sourcecode.c.c ); })--");
    auto own = Read<Compiler>(R"--({ Type = Compiler; Identifier = own; Languages = ( objc ); OutputDir = own;
        SupportsHeadermaps = NO; OverridingProperties = { A = own; }; })--");
    // The cast hides the static type, so inherit has to recognise the base as a compiler from the
    // object itself.
    ASSERT_TRUE(own->inherit(Specification::shared_ptr(base)));
    EXPECT_EQ("base-cc", own->execPath()->raw());
    // Lists are joined with the base's entries first: ( c ) and ( objc ) give c, objc. Single
    // values such as OutputDir keep own's value and fall back to the base only when unset.
    EXPECT_EQ(std::vector<std::string>({ "c", "objc" }), own->languages());
    EXPECT_EQ("own", own->outputDir()->raw());
    EXPECT_EQ(true, own->dashIFlagAcceptsHeadermaps());
    // An explicit NO counts as set, so the base's YES does not replace it.
    EXPECT_EQ(false, own->supportsHeadermaps());
    EXPECT_EQ(true, own->deeplyStatInputDirectories());
    EXPECT_EQ(true, static_cast<Tool const &>(*own).deeplyStatInputDirectories());
    auto found = own->overridingProperties()->get("A", pbxsetting::Condition::Empty());
    EXPECT_EQ("own", found.second.raw());
    // Settings are added, not replaced: two from the base plus one from own make three, with A
    // present twice. The lookup above still has to return own's A.
    EXPECT_EQ(3u, own->overridingProperties()->settings().size());
    EXPECT_EQ(true, own->synthesizeBuildRule());
}

TEST(SpecCompiler, RefusesToolsAndLinkersAsBase)
{
    auto compiler = Read<Compiler>("{ Type = Compiler; Identifier = c; }");
    auto tool = Read<Tool>("{ Type = Tool; Identifier = t; ExecPath = t; }");
    auto linker = Read<Linker>("{ Type = Linker; Identifier = l; ExecPath = l; }");
    // Neither a plain tool nor a linker can be a compiler's base, even though all three share the
    // tool level; the call reports this by returning false.
    EXPECT_FALSE(compiler->inherit(Tool::shared_ptr(tool)));
    EXPECT_FALSE(compiler->inherit(Tool::shared_ptr(linker)));
    // The same tool passed as a general specification must be refused as well.
    EXPECT_FALSE(compiler->inherit(Specification::shared_ptr(tool)));
    // A refused base leaves the target untouched. The tool's ExecPath would show up here if the
    // tool level had been merged before the type was checked.
    EXPECT_FALSE(compiler->execPath());
    EXPECT_EQ(nullptr, compiler->base());
    EXPECT_FALSE(linker->inherit(Tool::shared_ptr(tool)));
    EXPECT_FALSE(linker->inherit(Tool::shared_ptr(compiler)));
    EXPECT_EQ("l", linker->execPath()->raw());
}

TEST(SpecLinker, KeysAndInherit)
{
    std::string errors;
    auto base = Read<Linker>(R"--({ Type = Linker; Identifier = base; ExecPath = ld; BinaryFormats = ( mach-o );
        DependencyInfoFile = "$(LD_DEPENDENCY_INFO_FILE)"; SupportsInputFileList = YES;
        Options = ( { Name = LD_FLAGS; Type = StringList; } ); Extra = 1; })--", &errors);
    ASSERT_NE(nullptr, base);
    EXPECT_EQ("warning: Linker key \"Extra\" was not read\n", errors);
    EXPECT_EQ(std::vector<std::string>({ "mach-o" }), base->binaryFormats());
    EXPECT_EQ("$(LD_DEPENDENCY_INFO_FILE)", base->dependencyInfoFile()->raw());
    EXPECT_EQ(true, base->supportsInputFileList());
    EXPECT_EQ(1u, base->options()->size());

    auto own = Read<Linker>("{ Type = Linker; Identifier = own; BinaryFormats = ( elf ); DependencyInfoFile = own.dat; }");
    EXPECT_FALSE(own->supportsInputFileList());
    ASSERT_TRUE(own->inherit(Specification::shared_ptr(base)));
    EXPECT_EQ(std::vector<std::string>({ "mach-o", "elf" }), own->binaryFormats());
    EXPECT_EQ("own.dat", own->dependencyInfoFile()->raw());
    EXPECT_EQ(true, own->supportsInputFileList());
    // ExecPath belongs to the tool level, so this shows that a linker's merge also covers the
    // level beneath it.
    EXPECT_EQ("ld", own->execPath()->raw());

    auto plain = Read<Linker>("{ Type = Linker; Identifier = plain; }");
    auto unsetBase = Read<Linker>("{ Type = Linker; Identifier = unset; }");
    // When neither side sets a key, the merge leaves it unset instead of turning it into false.
    ASSERT_TRUE(plain->inherit(unsetBase));
    EXPECT_FALSE(plain->supportsInputFileList());
}

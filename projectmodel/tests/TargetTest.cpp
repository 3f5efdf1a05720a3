/*
 * Checks how targets are read from small inline projects: their fields, phases, build rules,
 * dependencies and the settings they give to a build. Each test writes its objects as text, loads
 * them through OpenObjects and looks at both the targets and the captured warnings. The fixtures
 * mix good entries with ones of the wrong class or type, since what is dropped, and whether that
 * is reported, is part of what is checked. Targets are picked by their place in the fixture's
 * "targets" list.
 */
#include "ProjectTestSupport.h"

#include <pbxproj/pbxproj.h>

using namespace pbxproj;
using projtest::Object;
using projtest::OpenObjects;
using projtest::ProjectObjects;

namespace {

// Flattens a level into name and value pairs in the level's own order, so comparing the result
// also checks the order of the settings.
std::vector<std::pair<std::string, std::string>> Settings(pbxsetting::Level const &level)
{
    std::vector<std::pair<std::string, std::string>> settings;
    for (pbxsetting::Setting const &setting : level.settings()) {
        EXPECT_TRUE(setting.condition().empty());
        /* Literal text only: nothing in a name is a reference. */
        for (auto const &entry : setting.value().entries()) {
            // raw() gives "$(FOO)" for a literal and for a reference alike, so the text alone
            // could not tell them apart; the kind of each entry has to be checked here.
            EXPECT_EQ(entry.kind(), pbxsetting::Value::Entry::Kind::Literal);
        }
        settings.emplace_back(setting.name(), setting.value().raw());
    }
    return settings;
}

}

// Reads a target with its fields filled in, plus three oddities that must pass without a warning:
// phase S listed twice, file reference F among the build rules, and a dictionary among R1's output
// files.
TEST(PbxprojTarget, NativeTargetFields)
{
    auto load = OpenObjects(ProjectObjects("targets = (T);", "P") +
        "T = {isa = PBXNativeTarget; name = App; productName = AppProduct; productType = \"com.apple.product-type.tool\"; "
        "  productReference = P; productInstallPath = /usr/local/bin; buildConfigurationList = L; buildPhases = (S, S); "
        "  buildRules = (R1, F, R2); dependencies = (); };\n"
        "P = {isa = PBXFileReference; path = App; sourceTree = BUILT_PRODUCTS_DIR; };\n"
        "F = {isa = PBXFileReference; path = f; sourceTree = BUILT_PRODUCTS_DIR; };\n"
        "L = {isa = XCConfigurationList; buildConfigurations = (); };\n"
        "S = {isa = PBXSourcesBuildPhase; files = (); };\n"
        "R1 = {isa = PBXBuildRule; compilerSpec = com.apple.compilers.proxy.script; filePatterns = \"*.y\"; fileType = pattern.proxy; "
        "  isEditable = 1; outputFiles = (\"$(DERIVED_FILE_DIR)/$(INPUT_FILE_BASE).c\", {a = b;}); script = \"yacc $INPUT_FILE_PATH\"; };\n"
        "R2 = {isa = PBXBuildRule; compilerSpec = com.apple.compilers.gcc; fileType = sourcecode.c; };\n");
    ASSERT_NE(load.project, nullptr) << load.errors;
    EXPECT_EQ(load.errors, "");

    auto target = std::dynamic_pointer_cast<PBX::NativeTarget>(load.project->targets()[0]);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->type(), PBX::Target::Type::Native);
    // The target leads back to the project that holds it.
    EXPECT_EQ(target->project(), load.project);
    EXPECT_EQ(target->identifier(), "T");
    EXPECT_EQ(target->name(), "App");
    EXPECT_EQ(target->productName(), "AppProduct");
    EXPECT_EQ(target->productType(), "com.apple.product-type.tool");
    EXPECT_EQ(target->productReference(), Object<PBX::FileReference>(load.project, "P"));
    EXPECT_EQ(target->productInstallPath(), "/usr/local/bin");
    EXPECT_EQ(target->buildConfigurationList(), Object<XC::ConfigurationList>(load.project, "L"));
    ASSERT_EQ(target->buildPhases().size(), 2u);
    // A phase named twice is kept twice, and both entries are the one object.
    EXPECT_EQ(target->buildPhases()[0], target->buildPhases()[1]);

    // Three names were listed, but F is a file reference, so R1 and R2 close up to indexes 0 and
    // 1.
    ASSERT_EQ(target->buildRules().size(), 2u);
    auto rule = target->buildRules()[0];
    EXPECT_EQ(rule->compilerSpec(), "com.apple.compilers.proxy.script");
    EXPECT_EQ(rule->filePatterns(), "*.y");
    EXPECT_EQ(rule->fileType(), "pattern.proxy");
    EXPECT_TRUE(rule->isEditable());
    // The dictionary entry is dropped and the string beside it stays, with its references
    // unexpanded.
    EXPECT_EQ(rule->outputFiles(), std::vector<std::string>({ "$(DERIVED_FILE_DIR)/$(INPUT_FILE_BASE).c" }));
    EXPECT_EQ(rule->script(), "yacc $INPUT_FILE_PATH");
    // R2 gives neither key: a rule is then not editable and has no output files.
    EXPECT_FALSE(target->buildRules()[1]->isEditable());
    EXPECT_TRUE(target->buildRules()[1]->outputFiles().empty());
}

// Five entries give two phases. B exists but is a build file and NOWHERE names no object, so each
// is reported by name; (3) is not a string and goes without a word. The load succeeds all the
// same.
TEST(PbxprojTarget, UnsupportedPhaseReferencesWarnAndAreLeftOut)
{
    auto load = OpenObjects(ProjectObjects("targets = (T);", "") +
        "T = {isa = PBXNativeTarget; name = App; buildPhases = (S1, B, NOWHERE, (3), S2); };\n"
        "S1 = {isa = PBXSourcesBuildPhase; };\n"
        "S2 = {isa = PBXFrameworksBuildPhase; };\n"
        "B = {isa = PBXBuildFile; };\n");
    ASSERT_NE(load.project, nullptr);
    EXPECT_EQ(projtest::Lines(load.errors), std::vector<std::string>({
        "warning: target 'App' contains unsupported build phase reference to 'B'",
        "warning: target 'App' contains unsupported build phase reference to 'NOWHERE'",
    }));
    auto const &phases = load.project->targets()[0]->buildPhases();
    ASSERT_EQ(phases.size(), 2u);
    // The phases that remain keep their listed order, though three entries between them were
    // dropped.
    EXPECT_EQ(phases[0]->identifier(), "S1");
    EXPECT_EQ(phases[1]->identifier(), "S2");
}

// Seven dependencies are listed. DN, DL and DA reach a native, a legacy and an aggregate target;
// DP names the project, DX names nothing and DNUM holds an array, so these stay as dependencies
// without a target. DUNUSED is a build file and is left out silently, which makes six.
TEST(PbxprojTarget, DependenciesNameTargetsOfEveryKind)
{
    auto load = OpenObjects(ProjectObjects("targets = (ALL, N, L, A);", "") +
        "ALL = {isa = PBXAggregateTarget; name = All; productName = Everything; dependencies = (DN, DL, DA, DP, DX, DNUM, DUNUSED); };\n"
        "N = {isa = PBXNativeTarget; name = N; };\n"
        "L = {isa = PBXLegacyTarget; name = L; };\n"
        "A = {isa = PBXAggregateTarget; name = A; };\n"
        "DN = {isa = PBXTargetDependency; target = N; };\n"
        "DL = {isa = PBXTargetDependency; target = L; name = Legacy; };\n"
        "DA = {isa = PBXTargetDependency; target = A; };\n"
        "DP = {isa = PBXTargetDependency; target = ROOT; };\n"
        "DX = {isa = PBXTargetDependency; };\n"
        "DNUM = {isa = PBXTargetDependency; target = (7); };\n"
        "DUNUSED = {isa = PBXBuildFile; };\n");
    ASSERT_NE(load.project, nullptr);
    /* Tried once per kind of target; said once. */
    EXPECT_EQ(projtest::Lines(load.errors), std::vector<std::string>({
        "warning: TargetDependency key target was type array; expected string",
    }));

    auto const &targets = load.project->targets();
    ASSERT_EQ(targets.size(), 4u);
    auto all = targets[0];
    EXPECT_EQ(all->type(), PBX::Target::Type::Aggregate);
    EXPECT_EQ(all->productName(), "Everything");
    auto const &dependencies = all->dependencies();
    ASSERT_EQ(dependencies.size(), 6u);
    // ALL comes first in the target list, so it names targets listed after it; each must still be
    // the same object that the list holds.
    EXPECT_EQ(dependencies[0]->target(), targets[1]);
    EXPECT_EQ(dependencies[1]->target(), targets[2]);
    EXPECT_EQ(dependencies[1]->name(), "Legacy");
    EXPECT_EQ(dependencies[2]->target(), targets[3]);
    // A dependency whose target cannot be found is kept with a null target, so code that walks
    // dependencies has to check for null.
    EXPECT_EQ(dependencies[3]->target(), nullptr);
    EXPECT_EQ(dependencies[4]->target(), nullptr);
    EXPECT_EQ(dependencies[5]->target(), nullptr);
    EXPECT_EQ(targets[2]->type(), PBX::Target::Type::Legacy);
}

// The flag is tried as 1, as 0 and left out, which reads as false; the other fields must come out
// the same in each case.
TEST(PbxprojTarget, LegacyTargetFields)
{
    struct Case {
        char const *entry;
        bool pass;
    } cases[] = {
        { "passBuildSettingsInEnvironment = 1;", true },
        { "passBuildSettingsInEnvironment = 0;", false },
        { "", false },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.entry);
        auto load = OpenObjects(ProjectObjects("targets = (L);", "") +
            "L = {isa = PBXLegacyTarget; name = Make; buildToolPath = /usr/bin/make; buildWorkingDirectory = \"$(PROJECT_DIR)/lib\"; "
            "  buildArgumentsString = \"-j $(NUM_JOBS) $(ACTION)\"; " + c.entry + " };\n");
        ASSERT_NE(load.project, nullptr) << load.errors;
        auto target = std::dynamic_pointer_cast<PBX::LegacyTarget>(load.project->targets()[0]);
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->passBuildSettingsInEnvironment(), c.pass);
        EXPECT_EQ(target->buildToolPath(), "/usr/bin/make");
        EXPECT_EQ(target->buildWorkingDirectory(), "$(PROJECT_DIR)/lib");
        EXPECT_EQ(target->buildArgumentsString().raw(), "-j $(NUM_JOBS) $(ACTION)");
        // The arguments are split into literals and references: "-j " is entry 0, "$(NUM_JOBS)"
        // entry 1, a space entry 2 and "$(ACTION)" entry 3.
        EXPECT_EQ(target->buildArgumentsString().entries()[1].kind(), pbxsetting::Value::Entry::Kind::Reference);
    }
}

// The settings a target gives are its two name settings, the product name and, with a product
// reference, the full product name. APP and DEMO differ only in that reference: P1 has just a path
// and gives "App.app", while P2 has a name too, which wins over its path and gives "Demo.app".
TEST(PbxprojTarget, SettingsAreLiteralAndNameTheProduct)
{
    auto load = OpenObjects(ProjectObjects("targets = (APP, DEMO, BARE, AGG, LEG, ODD);", "") +
        "APP = {isa = PBXNativeTarget; name = App; productName = App; productReference = P1; };\n"
        "DEMO = {isa = PBXNativeTarget; name = App; productName = App; productReference = P2; };\n"
        "BARE = {isa = PBXNativeTarget; name = Bare; };\n"
        "AGG = {isa = PBXAggregateTarget; name = All; productName = All; };\n"
        "LEG = {isa = PBXLegacyTarget; name = Make; productName = Make; };\n"
        "ODD = {isa = PBXNativeTarget; name = \"$(FOO)\"; productName = \"$(BAR)\"; };\n"
        "P1 = {isa = PBXFileReference; path = App.app; sourceTree = BUILT_PRODUCTS_DIR; };\n"
        "P2 = {isa = PBXFileReference; name = Demo.app; path = App.app; sourceTree = BUILT_PRODUCTS_DIR; };\n");
    ASSERT_NE(load.project, nullptr) << load.errors;

    using Settings_ = std::vector<std::pair<std::string, std::string>>;
    // The index follows the fixture's target list. Case 2 has no product name, yet PRODUCT_NAME is
    // still set, to an empty text, while FULL_PRODUCT_NAME is absent without a product reference.
    // Case 5 has names that look like references and must come through as they are.
    struct Case {
        size_t target;
        Settings_ settings;
    } cases[] = {
        { 0, { { "TARGETNAME", "App" }, { "TARGET_NAME", "App" }, { "PRODUCT_NAME", "App" }, { "FULL_PRODUCT_NAME", "App.app" } } },
        { 1, { { "TARGETNAME", "App" }, { "TARGET_NAME", "App" }, { "PRODUCT_NAME", "App" }, { "FULL_PRODUCT_NAME", "Demo.app" } } },
        { 2, { { "TARGETNAME", "Bare" }, { "TARGET_NAME", "Bare" }, { "PRODUCT_NAME", "" } } },
        { 3, { { "TARGETNAME", "All" }, { "TARGET_NAME", "All" }, { "PRODUCT_NAME", "All" } } },
        { 4, { { "TARGETNAME", "Make" }, { "TARGET_NAME", "Make" }, { "PRODUCT_NAME", "Make" } } },
        { 5, { { "TARGETNAME", "$(FOO)" }, { "TARGET_NAME", "$(FOO)" }, { "PRODUCT_NAME", "$(BAR)" } } },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.target);
        // The helper also checks that each setting is unconditional and literal, so a failure
        // inside it is reported under this case's index.
        EXPECT_EQ(Settings(load.project->targets()[c.target]->settings()), c.settings);
    }
}

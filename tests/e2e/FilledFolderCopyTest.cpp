/*
 * A Copy Files phase that copies a folder of the products folder (a folder
 * reference with the source tree BUILT_PRODUCTS_DIR) which a Run Script
 * phase fills, declaring the file it writes there: the script of a target
 * the copying target depends on (writing into the folder, or making it
 * afresh), or an earlier phase of the copying target itself. With each executor, dry run, built, built again and built after
 * the script's input changed: the first build copies what the script made,
 * a build with nothing changed has nothing to do under Ninja, and a build
 * after the change copies the new contents.
 */

#include "EndToEndSupport.h"

#include <filesystem>
#include <fstream>

using e2e::Log;
using testsupport::ProgramResult;

namespace {

/* The script that fills `folder`: counts its runs in gen.log and copies
 * a.in to <folder>/man1/a.1 in the products folder; with `afresh`, it
 * removes the folder first, so the folder is new each time. */
std::string FillScript(std::string const &folder, bool afresh)
{
    std::string remove = afresh ? "rm -rf \\\"$BUILT_PRODUCTS_DIR/" + folder + "\\\"; " : std::string();
    return "echo run >> \\\"$SRCROOT/gen.log\\\"; " + remove + "mkdir -p \\\"$BUILT_PRODUCTS_DIR/" + folder + "/man1\\\"; "
        "cp \\\"$SRCROOT/a.in\\\" \\\"$BUILT_PRODUCTS_DIR/" + folder + "/man1/a.1\\\"";
}

void AddConfigurations(std::string *objects, std::string const &list, std::string const &settings)
{
    for (char const *name : { "Debug", "Release" }) {
        *objects += list + "_" + name + " = {isa = XCBuildConfiguration; name = " + name + "; buildSettings = {" + settings + "}; };\n";
    }
    *objects += list + " = {isa = XCConfigurationList; buildConfigurations = (" + list + "_Debug, " + list + "_Release, ); defaultConfigurationName = Release; };\n";
}

/* A tool `Use` whose last phase copies the folder `folder` of the products
 * folder to its "out" folder (destination code 16). With `ownScript`, a
 * script phase of its own, first, fills the folder; otherwise the
 * aggregate target `Gen` that it depends on does. */
std::string ProjectText(std::string const &folder, bool ownScript, bool afresh)
{
    std::string script = "RS = {isa = PBXShellScriptBuildPhase; files = (); name = Fill; inputPaths = (\"$(SRCROOT)/a.in\", ); "
        "outputPaths = (\"$(BUILT_PRODUCTS_DIR)/" + folder + "/man1/a.1\", ); shellPath = /bin/sh; shellScript = \"" + FillScript(folder, afresh) + "\"; };\n";
    std::string objects = script +
        "F_main = {isa = PBXFileReference; path = main.c; sourceTree = \"<group>\"; };\n"
        "B_main = {isa = PBXBuildFile; fileRef = F_main; };\n"
        "S = {isa = PBXSourcesBuildPhase; files = (B_main, ); };\n"
        "F_folder = {isa = PBXFileReference; lastKnownFileType = folder; path = " + folder + "; sourceTree = BUILT_PRODUCTS_DIR; };\n"
        "B_folder = {isa = PBXBuildFile; fileRef = F_folder; };\n"
        "CF = {isa = PBXCopyFilesBuildPhase; dstPath = out; dstSubfolderSpec = 16; files = (B_folder, ); runOnlyForDeploymentPostprocessing = 0; };\n"
        "P_Use = {isa = PBXFileReference; includeInIndex = 0; path = Use; sourceTree = BUILT_PRODUCTS_DIR; };\n";
    AddConfigurations(&objects, "C_Use", "PRODUCT_NAME = \"$(TARGET_NAME)\";");
    AddConfigurations(&objects, "C_PROJECT", "SDKROOT = macosx; GCC_OPTIMIZATION_LEVEL = 0;");
    std::string targets = "T_Use, ";
    if (ownScript) {
        objects += "T_Use = {isa = PBXNativeTarget; name = Use; productName = Use; productType = \"com.apple.product-type.tool\"; productReference = P_Use; "
            "buildConfigurationList = C_Use; buildPhases = (RS, S, CF, ); dependencies = (); buildRules = (); };\n";
    } else {
        AddConfigurations(&objects, "C_Gen", "PRODUCT_NAME = \"$(TARGET_NAME)\";");
        objects +=
            "T_Gen = {isa = PBXAggregateTarget; name = Gen; productName = Gen; buildConfigurationList = C_Gen; buildPhases = (RS, ); dependencies = (); };\n"
            "D_Use_Gen = {isa = PBXTargetDependency; target = T_Gen; };\n"
            "T_Use = {isa = PBXNativeTarget; name = Use; productName = Use; productType = \"com.apple.product-type.tool\"; productReference = P_Use; "
            "buildConfigurationList = C_Use; buildPhases = (S, CF, ); dependencies = (D_Use_Gen, ); buildRules = (); };\n";
        targets = "T_Gen, T_Use, ";
    }
    objects +=
        "MAIN = {isa = PBXGroup; children = (F_main, F_folder, ); sourceTree = \"<group>\"; };\n"
        "ROOT = {isa = PBXProject; buildConfigurationList = C_PROJECT; mainGroup = MAIN; projectDirPath = \"\"; projectRoot = \"\"; "
        "projectReferences = (); targets = (" + targets + "); };\n";
    return "// !$*UTF8*$!\n{ archiveVersion = 1; classes = {}; objectVersion = 46; objects = {\n" + objects + "}; rootObject = ROOT; }\n";
}

class FilledFolderCopy : public ::testing::TestWithParam<std::string> {
protected:
    e2e::Sandbox sandbox;
    std::string project;

    void SetUp() override
    {
        ZENDREL_REQUIRE_BUILD_PROGRAMS(GetParam());
        project = sandbox.root() + "/Fill";
    }

    ProgramResult build(std::vector<std::string> const &extra = {}) const
    {
        std::vector<std::string> arguments = { "-target", "Use", "-configuration", "Debug", "-sdk", e2e::BuildSDK, "-executor", GetParam() };
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return sandbox.zendrel(arguments, "../Fill");
    }

    void write(std::string const &relative, std::string const &contents) const
    {
        std::filesystem::path path = std::filesystem::path(project) / relative;
        std::error_code error;
        std::filesystem::create_directories(path.parent_path(), error);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << contents;
        ASSERT_EQ(contents, e2e::ReadFile(path.string())) << path;
    }

    /* The build succeeded, the script has run `runs` times in all, the
     * copy holds `contents` and the tool runs. */
    void expectBuilt(ProgramResult const &result, std::string const &folder, std::string const &runs, std::string const &contents) const
    {
        ASSERT_EQ(0, result.status) << Log(result);
        EXPECT_EQ(runs, e2e::ReadFile(project + "/gen.log"));
        EXPECT_EQ(contents, e2e::ReadFile(sandbox.product("Debug", "out/" + folder + "/man1/a.1"))) << Log(result);
        ProgramResult ran = testsupport::RunProgram("/usr/bin/env", { "-i", sandbox.product("Debug", "Use") });
        EXPECT_EQ(0, ran.status) << ran.err;
        EXPECT_EQ("runs\n", ran.out);
    }
};

}

TEST_P(FilledFolderCopy, CopiesWhatTheScriptMadeAndCopiesAgainWhenItChanges)
{
    struct Case {
        char const *label;
        std::string folder;
        bool ownScript;
        bool afresh;
    };
    Case const cases[] = {
        { "a dependency's script fills it", "man", false, false },
        { "an earlier phase of the target fills it", "doc", true, false },
        { "a dependency's script makes it afresh", "man", false, true },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.label);
        sandbox.removeDerivedData();
        ASSERT_EQ(0, testsupport::RunProgram("/bin/rm", { "-rf", project }).status);
        write("main.c", "#include <stdio.h>\nint main(void) { puts(\"runs\"); return 0; }\n");
        write("a.in", "one\n");
        write("Fill.xcodeproj/project.pbxproj", ProjectText(c.folder, c.ownScript, c.afresh));

        ProgramResult dry = build({ "-dryrun" });
        ASSERT_EQ(0, dry.status) << Log(dry);
        EXPECT_NE(std::string::npos, (dry.out + dry.err).find("/" + c.folder + "/man1/a.1")) << Log(dry);
        EXPECT_EQ("", e2e::ReadFile(project + "/gen.log"));
        EXPECT_TRUE(sandbox.products("Debug", "out/" + c.folder + "/man1/a.1").empty());

        expectBuilt(build(), c.folder, "run\n", "one\n");

        ProgramResult again = build();
        bool ninja = GetParam() == "ninja";
        if (ninja) {
            EXPECT_NE(std::string::npos, again.out.find("ninja: no work to do.")) << Log(again);
        }
        expectBuilt(again, c.folder, ninja ? "run\n" : "run\nrun\n", "one\n");

        /* The script's input changes, so the script writes the file anew. */
        std::string made = sandbox.product("Debug", c.folder + "/man1/a.1");
        write("a.in", "two\n");
        ASSERT_GT(e2e::ModificationTime(project + "/a.in"), e2e::ModificationTime(made));
        expectBuilt(build(), c.folder, ninja ? "run\nrun\n" : "run\nrun\nrun\n", "two\n");

        if (ninja) {
            ProgramResult after = build();
            EXPECT_NE(std::string::npos, after.out.find("ninja: no work to do.")) << Log(after);
            expectBuilt(after, c.folder, "run\nrun\n", "two\n");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Executors, FilledFolderCopy, ::testing::Values("simple", "ninja"),
    [](::testing::TestParamInfo<std::string> const &info) { return info.param; });

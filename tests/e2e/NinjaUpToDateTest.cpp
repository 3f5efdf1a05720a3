/*
 * Ninja builds that come up to date: a second build with nothing changed
 * has no work to do, also for a target that links libraries of the SDK,
 * and a project file touched without a change reruns no script, whatever
 * folder the shell that started the build was in, and no compile, even
 * where a script writes a header into a folder the header map takes. A
 * source path that a depfile cannot carry is refused before Ninja starts.
 */

#include "EndToEndSupport.h"

#include <fstream>
#include <iterator>

using e2e::Log;
using testsupport::ProgramResult;

namespace {

char const ProjectFile[] = "../Stamp/Stamp.xcodeproj/project.pbxproj";

class NinjaUpToDate : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZENDREL_REQUIRE_PROGRAMS("clang", "ninja");
    }

    ProgramResult build(e2e::Sandbox const &sandbox, std::string const &executor = "ninja", std::vector<std::string> const &environment = {}) const
    {
        return sandbox.zendrel({ "-target", "stamp", "-configuration", "Release", "-sdk", e2e::BuildSDK, "-executor", executor }, "../Stamp",
            e2e::DeveloperDir(), environment);
    }

    /* Adds a Frameworks phase to the stamp target holding `files`, each a
     * file reference's attributes (path and source tree). */
    void addFrameworks(e2e::Sandbox const &sandbox, std::vector<std::string> const &files) const
    {
        std::string buildFiles;
        std::string references;
        std::string entries;
        for (size_t i = 0; i < files.size(); ++i) {
            std::string reference = "DE00000000000000000009" + std::to_string(10 + i);
            std::string buildFile = "DE00000000000000000008" + std::to_string(10 + i);
            buildFiles += "\t\t" + buildFile + " = {isa = PBXBuildFile; fileRef = " + reference + "; };\n";
            references += "\t\t" + reference + " = {isa = PBXFileReference; " + files[i] + " };\n";
            entries += "\t\t\t\t" + buildFile + ",\n";
        }
        sandbox.replace(ProjectFile, "/* End PBXBuildFile section */", buildFiles + "/* End PBXBuildFile section */");
        sandbox.replace(ProjectFile, "/* End PBXFileReference section */", references + "/* End PBXFileReference section */");
        sandbox.replace(ProjectFile, "\t\t\t\tDE0000000000000000000051 /* Sources */,\n\t\t\t);",
            "\t\t\t\tDE0000000000000000000051 /* Sources */,\n\t\t\t\tDE0000000000000000000052,\n\t\t\t);");
        sandbox.replace(ProjectFile, "/* Begin PBXNativeTarget section */",
            "\t\tDE0000000000000000000052 = {\n\t\t\tisa = PBXFrameworksBuildPhase;\n\t\t\tbuildActionMask = 2147483647;\n"
            "\t\t\tfiles = (\n" + entries + "\t\t\t);\n\t\t\trunOnlyForDeploymentPostprocessing = 0;\n\t\t};\n"
            "/* Begin PBXNativeTarget section */");
    }
};

}

/* The libraries of the SDK that the link names with -l have no file at the
 * path the project gives; the link depends on the file it uses. */
TEST_F(NinjaUpToDate, TargetLinkingSDKLibrariesComesUpToDate)
{
    e2e::Sandbox sandbox;
    sandbox.copy("Stamp");
    addFrameworks(sandbox, {
        "lastKnownFileType = \"sourcecode.text-based-dylib-definition\"; name = libz.tbd; path = usr/lib/libz.tbd; sourceTree = SDKROOT;",
        "lastKnownFileType = \"compiled.mach-o.dylib\"; name = libm.dylib; path = /usr/lib/libm.dylib; sourceTree = \"<absolute>\";",
    });

    ProgramResult first = build(sandbox);
    ASSERT_EQ(0, first.status) << Log(first);
    ProgramResult second = build(sandbox);
    ASSERT_EQ(0, second.status) << Log(second);
    EXPECT_NE(std::string::npos, second.out.find("ninja: no work to do")) << Log(second);
    EXPECT_EQ(std::string::npos, second.out.find("Ld ")) << Log(second);
}

/* A shell keeps the folder it is in (and was in, and its depth) in its
 * environment; Ninja regenerates from another folder than the one the
 * build was started from. Neither reaches the commands. */
TEST_F(NinjaUpToDate, TouchedProjectFileRerunsNoScript)
{
    e2e::Sandbox sandbox;
    sandbox.copy("Stamp");
    std::string folder = sandbox.root() + "/Stamp";
    std::vector<std::string> shell = { "PWD=" + folder, "OLDPWD=" + sandbox.root(), "SHLVL=2", "_=/usr/bin/zendrel" };

    ProgramResult first = build(sandbox, "ninja", shell);
    ASSERT_EQ(0, first.status) << Log(first);
    ASSERT_NE(std::string::npos, first.out.find("PhaseScriptExecution")) << Log(first);

    ProgramResult touch = testsupport::RunProgram("/usr/bin/touch", { folder + "/Stamp.xcodeproj/project.pbxproj" });
    ASSERT_EQ(0, touch.status) << touch.err;

    ProgramResult second = build(sandbox, "ninja", { "PWD=" + folder, "OLDPWD=/tmp", "SHLVL=3", "_=/usr/bin/env" });
    ASSERT_EQ(0, second.status) << Log(second);
    EXPECT_NE(std::string::npos, second.out.find("Regenerating Ninja files")) << Log(second);
    EXPECT_EQ(std::string::npos, second.out.find("PhaseScriptExecution")) << Log(second);
    EXPECT_EQ(std::string::npos, second.out.find("CompileC")) << Log(second);

    ProgramResult third = build(sandbox, "ninja", shell);
    ASSERT_EQ(0, third.status) << Log(third);
    EXPECT_NE(std::string::npos, third.out.find("ninja: no work to do")) << Log(third);
}

/* The script writes version.h into DERIVED_FILE_DIR, made a header search
 * path here: the header map names it from the first generation on, so it
 * is the same after the build, and regenerating changes nothing. */
TEST_F(NinjaUpToDate, TouchedProjectFileKeepsTheHeaderMapOfAGeneratedHeader)
{
    e2e::Sandbox sandbox;
    sandbox.copy("Stamp");
    sandbox.replace(ProjectFile, "PRODUCT_NAME = \"$(TARGET_NAME)\";\n\t\t\t};\n\t\t\tname = Release;",
        "PRODUCT_NAME = \"$(TARGET_NAME)\";\n\t\t\t\tHEADER_SEARCH_PATHS = \"$(DERIVED_FILE_DIR)\";\n\t\t\t};\n\t\t\tname = Release;");
    auto headerMap = [&] {
        std::vector<std::string> found = testsupport::FilesBelow(sandbox.home() + "/Library/Developer/Xcode/DerivedData", { "/stamp.hmap" });
        EXPECT_EQ(1u, found.size()) << ::testing::PrintToString(found);
        std::ifstream stream(found.empty() ? std::string() : found.front(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    };

    for (std::string executor : { "simple", "ninja" }) {
        SCOPED_TRACE(executor);
        sandbox.removeDerivedData();
        ProgramResult first = build(sandbox, executor);
        ASSERT_EQ(0, first.status) << Log(first);
        std::string map = headerMap();
        EXPECT_NE(std::string::npos, map.find("version.h")) << map;

        ProgramResult touch = testsupport::RunProgram("/usr/bin/touch", { sandbox.root() + "/Stamp/Stamp.xcodeproj/project.pbxproj" });
        ASSERT_EQ(0, touch.status) << touch.err;

        ProgramResult second = build(sandbox, executor);
        ASSERT_EQ(0, second.status) << Log(second);
        EXPECT_EQ(map, headerMap());
        if (executor == "ninja") {
            EXPECT_NE(std::string::npos, second.out.find("Regenerating Ninja files")) << Log(second);
            EXPECT_EQ(std::string::npos, second.out.find("stamp.hmap")) << Log(second);
            EXPECT_EQ(std::string::npos, second.out.find("CompileC")) << Log(second);
            EXPECT_EQ(std::string::npos, second.out.find("Ld ")) << Log(second);
        }
    }
}

/* Ninja would stop half-way at the first compile of such a source; the
 * simple executor builds it. */
TEST_F(NinjaUpToDate, ColonInSourcePathIsRefusedAtGeneration)
{
    e2e::Sandbox sandbox;
    sandbox.copy("Stamp");
    sandbox.write("../Stamp/Sources/a:b.c", "int stamp_colon(void) { return 1; }\n");
    sandbox.replace(ProjectFile, "/* End PBXBuildFile section */",
        "\t\tDE0000000000000000000029 = {isa = PBXBuildFile; fileRef = DE0000000000000000000019; };\n/* End PBXBuildFile section */");
    sandbox.replace(ProjectFile, "/* End PBXFileReference section */",
        "\t\tDE0000000000000000000019 = {isa = PBXFileReference; lastKnownFileType = sourcecode.c.c; path = \"a:b.c\"; sourceTree = \"<group>\"; };\n"
        "/* End PBXFileReference section */");
    sandbox.replace(ProjectFile, "\t\t\t\tDE0000000000000000000011 /* main.c */,\n", "\t\t\t\tDE0000000000000000000011 /* main.c */,\n\t\t\t\tDE0000000000000000000019,\n");
    sandbox.replace(ProjectFile, "\t\t\t\tDE0000000000000000000021 /* main.c in Sources */,\n",
        "\t\t\t\tDE0000000000000000000021 /* main.c in Sources */,\n\t\t\t\tDE0000000000000000000029,\n");

    ProgramResult ninja = build(sandbox);
    EXPECT_NE(0, ninja.status) << Log(ninja);
    std::vector<std::string> errors = e2e::ErrorLines(ninja.err);
    /* The path's line, then the line that ends generation. */
    ASSERT_EQ(2u, errors.size()) << Log(ninja);
    EXPECT_NE(std::string::npos, errors.front().find("'" + sandbox.root() + "/Stamp/Sources/a:b.c'")) << errors.front();
    EXPECT_NE(std::string::npos, errors.front().find("build target 'stamp' with -executor simple")) << errors.front();
    EXPECT_EQ("error: failed to generate build.ninja", errors.back());
    EXPECT_EQ(std::string::npos, ninja.out.find("CompileC")) << Log(ninja);

    ProgramResult simple = build(sandbox, "simple");
    EXPECT_EQ(0, simple.status) << Log(simple);
}

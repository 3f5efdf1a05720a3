/*
 * zendrel on the Faults fixture projects, with each executor: a target
 * that cannot be built as its project describes fails the build with one
 * line saying why and an entry in the summary, never with a success; and
 * a product of another target is linked under the name that target gives
 * it in the configuration being built.
 */

#include "EndToEndSupport.h"

#include <cstdio>
#include <sys/stat.h>

using testsupport::ProgramResult;
using e2e::ErrorLines;
using e2e::Log;

namespace {

class Faults : public ::testing::TestWithParam<std::string> {
protected:
    e2e::Sandbox sandbox;

    void SetUp() override
    {
        ZENDREL_REQUIRE_BUILD_PROGRAMS(GetParam());
        sandbox.copy("Faults");
    }

    ProgramResult build(std::string const &target, std::string const &configuration = "Release") const
    {
        return sandbox.zendrel({ "-target", target, "-configuration", configuration, "-sdk", e2e::BuildSDK, "-executor", GetParam() }, "../Faults");
    }
};

}

/* Each target fails with its one line and its entry in the summary, and
 * makes no product. */
TEST_P(Faults, TargetsThatCannotBeBuiltFailTheBuild)
{
    struct Case {
        char const *target;
        char const *error;
        char const *summary;
    };
    Case const cases[] = {
        {
            "oldarch",
            "error: no architectures to compile for (ARCHS=ppc, VALID_ARCHS=x86_64)",
            "    Plan architectures (in target 'oldarch' from project 'Faults')\n",
        },
        {
            "synced",
            "error: unable to build target 'synced': it takes files from the folder 'Synced' synchronized with the file system, which is not supported",
            "    Plan synchronized folders (in target 'synced' from project 'Faults')\n",
        },
        {
            "expr",
            "error: nothing to link for target 'expr': no source could be compiled (no build rule for file (expr.f90))",
            "    Plan link (in target 'expr' from project 'Faults')\n",
        },
    };
    for (Case const &item : cases) {
        SCOPED_TRACE(item.target);
        ProgramResult result = build(item.target);
        EXPECT_EQ(1, result.status) << Log(result);
        std::vector<std::string> errors = ErrorLines(result.err);
        ASSERT_FALSE(errors.empty()) << Log(result);
        EXPECT_EQ(item.error, errors.front()) << Log(result);
        /* The project's keys are read without a word, and the folder
         * synchronized with the file system is named by the error alone. */
        EXPECT_EQ(std::string::npos, result.err.find("was not read")) << Log(result);
        EXPECT_EQ(std::string::npos, result.err.find("unsupported child reference")) << Log(result);
        EXPECT_NE(std::string::npos, result.out.find(std::string("The following build commands failed:\n") + item.summary + "(1 failure)\n")) << Log(result);
        EXPECT_EQ(std::string::npos, result.out.find("SUCCEEDED")) << Log(result);
        EXPECT_EQ(std::vector<std::string>(), sandbox.products("Release", item.target));
    }
}

/* The libraries are called wren_d and remote_d in Debug, though the
 * project file stores libwren.a and libremote.a: the tools link the
 * libraries that were built, on a clean tree, in their own project and
 * through a reference proxy into another. */
TEST_P(Faults, LinkedProductsTakeTheirNamesFromTheirConfiguration)
{
    ZENDREL_REQUIRE_PROGRAMS("objcopy");
    struct Case {
        char const *target;
        char const *tool;
        char const *library;
        char const *output;
    };
    Case const cases[] = {
        { "cli", "cli_d", "libwren_d.a", "wren 42\n" },
        { "remotecli", "remotecli", "libremote_d.a", "remote 7\n" },
    };
    for (Case const &item : cases) {
        SCOPED_TRACE(item.target);
        ProgramResult result = build(item.target, "Debug");
        ASSERT_EQ(0, result.status) << Log(result);
        EXPECT_FALSE(sandbox.product("Debug", item.library).empty());
        std::string tool = sandbox.product("Debug", item.tool);
        ASSERT_FALSE(tool.empty());
        ProgramResult run = testsupport::RunProgram(tool, {});
        EXPECT_EQ(0, run.status) << run.err;
        EXPECT_EQ(item.output, run.out);
    }
    EXPECT_EQ(std::vector<std::string>(), sandbox.products("Debug", "libwren.a"));
    EXPECT_EQ(std::vector<std::string>(), sandbox.products("Debug", "libremote.a"));

    /* Debug symbols take the product's name of the configuration too. */
    EXPECT_FALSE(sandbox.product("Debug", "cli_d.dSYM").empty());
    EXPECT_EQ(std::vector<std::string>(), sandbox.products("Debug", "cli.dSYM"));
}

/* A legacy target's build tool that the system cannot start (a script
 * whose interpreter is missing, a file it may not run, a folder) fails the
 * build with one line naming the tool, or the interpreter, and the
 * system's reason; one that is not there says so. A tool named by a path
 * from its folder runs whichever folder the build is started from. */
TEST_P(Faults, ABuildToolThatCannotStartSaysWhy)
{
    std::string folder = sandbox.root() + "/Legacy";
    ASSERT_EQ(0, testsupport::RunProgram("/bin/mkdir", { "-p", folder + "/Legacy.xcodeproj", folder + "/folder.sh" }).status);
    auto writeFile = [](std::string const &path, std::string const &contents, mode_t mode) {
        FILE *file = fopen(path.c_str(), "wb");
        ASSERT_NE(nullptr, file) << path;
        fwrite(contents.data(), 1, contents.size(), file);
        fclose(file);
        ASSERT_EQ(0, chmod(path.c_str(), mode)) << path;
    };
    writeFile(folder + "/make-zsh.sh", "#!/nonexistent/zsh\necho built\n", 0755);
    writeFile(folder + "/plain.sh", "#!/bin/sh\necho built\n", 0644);
    writeFile(folder + "/make.sh", "#!/bin/sh\necho \"built $1\" > made.txt\n", 0755);
    auto writeProject = [&](std::string const &tool) {
        std::string configuration = "{isa = XCBuildConfiguration; buildSettings = { SDKROOT = linux; }; name = Release; }";
        writeFile(folder + "/Legacy.xcodeproj/project.pbxproj",
            "// !$*UTF8*$!\n{\narchiveVersion = 1;\nclasses = {};\nobjectVersion = 46;\nobjects = {\n"
            "ROOT = {isa = PBXProject; attributes = { }; buildConfigurationList = LROOT; compatibilityVersion = \"Xcode 3.2\"; mainGroup = MAIN; "
            "projectDirPath = \"\"; projectRoot = \"\"; targets = (TMAKE); };\n"
            "MAIN = {isa = PBXGroup; children = (); sourceTree = \"<group>\"; };\n"
            "LROOT = {isa = XCConfigurationList; buildConfigurations = (CROOT); defaultConfigurationName = Release; };\n"
            "CROOT = " + configuration + ";\n"
            "LTMAKE = {isa = XCConfigurationList; buildConfigurations = (CTMAKE); defaultConfigurationName = Release; };\n"
            "CTMAKE = " + configuration + ";\n"
            "TMAKE = {isa = PBXLegacyTarget; buildArgumentsString = \"$(ACTION)\"; buildConfigurationList = LTMAKE; buildPhases = (); "
            "buildToolPath = \"" + tool + "\"; buildWorkingDirectory = \"$(PROJECT_DIR)\"; dependencies = (); name = Make; "
            "passBuildSettingsInEnvironment = 1; productName = Make; };\n"
            "};\nrootObject = ROOT;\n}\n", 0644);
    };

    struct Case {
        std::string tool;
        std::string error;
    };
    Case const cases[] = {
        { "./make-zsh.sh", "error: unable to start " + folder + "/make-zsh.sh: its interpreter /nonexistent/zsh cannot be started: No such file or directory" },
        { "./plain.sh", "error: unable to start " + folder + "/plain.sh: Permission denied" },
        { "$(PROJECT_DIR)/plain.sh", "error: unable to start " + folder + "/plain.sh: Permission denied" },
        { "./folder.sh", "error: unable to start " + folder + "/folder.sh: Is a directory" },
        { "./missing.sh", "error: unable to find executable: ./missing.sh" },
    };
    for (Case const &item : cases) {
        SCOPED_TRACE(item.tool);
        writeProject(item.tool);
        ProgramResult result = sandbox.zendrel({ "-configuration", "Release", "-executor", GetParam() }, "../Legacy");
        EXPECT_EQ(1, result.status) << Log(result);
        EXPECT_EQ(std::string::npos, result.out.find("SUCCEEDED")) << Log(result);
        /* Ninja shows what a command prints on its standard output. */
        EXPECT_EQ(std::vector<std::string>({ item.error }), ErrorLines(result.out + result.err)) << Log(result);
    }

    writeProject("./make.sh");
    ProgramResult result = sandbox.zendrel({ "-project", "../Legacy/Legacy.xcodeproj", "-configuration", "Release", "-executor", GetParam() });
    ASSERT_EQ(0, result.status) << Log(result);
    EXPECT_EQ("built build\n", sandbox.read("../Legacy/made.txt"));
}

INSTANTIATE_TEST_SUITE_P(Executors, Faults, ::testing::Values("simple", "ninja"),
    [](::testing::TestParamInfo<std::string> const &info) { return info.param; });

/* Through a pipe, what planning says of a target comes after the target's
 * heading, not before it. */
TEST(OneStream, PlanningMessagesFollowTheirTargetsHeading)
{
    ZENDREL_REQUIRE_PROGRAMS("clang", "ar");
    e2e::Sandbox sandbox;
    sandbox.copy("Faults");
    ProgramResult result = sandbox.zendrelOneStream({ "-target", "expr", "-sdk", e2e::BuildSDK }, "../Faults");
    EXPECT_EQ(1, result.status) << result.out;
    size_t heading = result.out.find("=== BUILD TARGET expr OF PROJECT Faults ");
    size_t warning = result.out.find("warning: no matching build rule for ");
    size_t error = result.out.find("error: nothing to link for target 'expr'");
    size_t summary = result.out.find("** BUILD FAILED **");
    ASSERT_NE(std::string::npos, heading) << result.out;
    ASSERT_NE(std::string::npos, warning) << result.out;
    ASSERT_NE(std::string::npos, error) << result.out;
    ASSERT_NE(std::string::npos, summary) << result.out;
    EXPECT_LT(heading, warning) << result.out;
    EXPECT_LT(warning, error) << result.out;
    EXPECT_LT(error, summary) << result.out;
}

/*
 * Files the settings were read from that go away between builds: the base
 * configuration file of a target removed with its reference, a file that
 * another one includes, a scheme. Every later build goes on, with each
 * executor; only a file the project still names fails the build, and
 * only until it is back.
 */

#include "EndToEndSupport.h"

#include <string>
#include <vector>

using e2e::Log;
using testsupport::ProgramResult;

namespace {

std::string const ProjectFile = "CalcTool/CalcTool.xcodeproj/project.pbxproj";
std::string const ConfigFile = "CalcTool/Config/CalcTool.xcconfig";

class ConfigurationFileRemoval : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        ZENDREL_REQUIRE_BUILD_PROGRAMS(GetParam());
    }

    /* The define main.c needs is given on the command line, so the build
     * does not depend on the base configuration file for it. */
    ProgramResult build(e2e::Sandbox const &sandbox) const
    {
        return sandbox.zendrel({ "-project", "CalcTool/CalcTool.xcodeproj", "-target", "calc", "-configuration", "Release", "-sdk",
            e2e::BuildSDK, "-executor", GetParam(), "GCC_PREPROCESSOR_DEFINITIONS=CALC_FACTOR=5" });
    }

    void remove(e2e::Sandbox const &sandbox, std::string const &relative) const
    {
        ProgramResult removed = testsupport::RunProgram("/bin/rm", { sandbox.calc() + "/" + relative });
        ASSERT_EQ(0, removed.status) << removed.err;
    }
};

}

/* What removing the file in Xcode does: the file and every reference to
 * it go. */
TEST_P(ConfigurationFileRemoval, BaseFileRemovedWithItsReference)
{
    e2e::Sandbox sandbox;
    ProgramResult first = build(sandbox);
    ASSERT_EQ(0, first.status) << Log(first);

    remove(sandbox, ConfigFile);
    sandbox.replace(ProjectFile, "\t\tCB0000000000000000000014 /* CalcTool.xcconfig */ = {isa = PBXFileReference; lastKnownFileType = text.xcconfig; path = CalcTool.xcconfig; sourceTree = \"<group>\"; };\n", "");
    sandbox.replace(ProjectFile, "\t\t\t\tCB0000000000000000000014 /* CalcTool.xcconfig */,\n", "");
    for (int i = 0; i < 2; ++i) {
        sandbox.replace(ProjectFile, "\t\t\tbaseConfigurationReference = CB0000000000000000000014 /* CalcTool.xcconfig */;\n", "");
    }

    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ProgramResult again = build(sandbox);
        ASSERT_EQ(0, again.status) << Log(again);
        EXPECT_EQ(std::string::npos, again.err.find("error: ")) << Log(again);
        ProgramResult run = testsupport::RunProgram(sandbox.product("Release", "calc"), { "2" });
        EXPECT_NE(std::string::npos, run.out.find("scaled 50\n")) << run.out;
    }
}

/* A missing included file is a warning; so it stays after the include
 * line is removed too. */
TEST_P(ConfigurationFileRemoval, IncludedFileRemoved)
{
    e2e::Sandbox sandbox;
    sandbox.write(ConfigFile, "#include \"Extra.xcconfig\"\nGCC_C_LANGUAGE_STANDARD = c99\n");
    sandbox.write("CalcTool/Config/Extra.xcconfig", "GCC_WARN_UNUSED_VARIABLE = YES\n");
    ProgramResult first = build(sandbox);
    ASSERT_EQ(0, first.status) << Log(first);

    remove(sandbox, "CalcTool/Config/Extra.xcconfig");
    ProgramResult missing = build(sandbox);
    ASSERT_EQ(0, missing.status) << Log(missing);
    EXPECT_NE(std::string::npos, missing.err.find("/Config/Extra.xcconfig' does not exist; going on without it\n")) << Log(missing);

    sandbox.write(ConfigFile, "GCC_C_LANGUAGE_STANDARD = c99\n");
    ProgramResult unnamed = build(sandbox);
    ASSERT_EQ(0, unnamed.status) << Log(unnamed);
    EXPECT_EQ(std::string::npos, unnamed.err.find("Extra.xcconfig")) << Log(unnamed);
}

/* A file the project still names fails the build each time it is asked
 * for, and once it is back the build goes on. */
TEST_P(ConfigurationFileRemoval, BaseFileStillNamedFailsUntilItIsBack)
{
    e2e::Sandbox sandbox;
    ProgramResult first = build(sandbox);
    ASSERT_EQ(0, first.status) << Log(first);

    std::string contents = sandbox.read(ConfigFile);
    remove(sandbox, ConfigFile);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ProgramResult failed = build(sandbox);
        EXPECT_NE(0, failed.status) << Log(failed);
        EXPECT_NE(std::string::npos, failed.err.find("unable to read xcconfig file '" + sandbox.calc() + "/" + ConfigFile + "'")) << Log(failed);
        EXPECT_EQ(std::string::npos, failed.err.find("missing and no known rule")) << Log(failed);
    }

    sandbox.write(ConfigFile, contents);
    ProgramResult back = build(sandbox);
    EXPECT_EQ(0, back.status) << Log(back);
}

/* A scheme of the project is read by every build, and so is watched. */
TEST_P(ConfigurationFileRemoval, SchemeRemoved)
{
    e2e::Sandbox sandbox;
    std::string scheme = "CalcTool/CalcTool.xcodeproj/xcshareddata/xcschemes/Calc.xcscheme";
    ProgramResult folder = testsupport::RunProgram("/bin/mkdir", { "-p", sandbox.calc() + "/CalcTool/CalcTool.xcodeproj/xcshareddata/xcschemes" });
    ASSERT_EQ(0, folder.status) << folder.err;
    sandbox.write(scheme, sandbox.read("Calc.xcworkspace/xcshareddata/xcschemes/Calc.xcscheme"));
    ProgramResult first = build(sandbox);
    ASSERT_EQ(0, first.status) << Log(first);

    remove(sandbox, scheme);
    ProgramResult again = build(sandbox);
    EXPECT_EQ(0, again.status) << Log(again);
}

INSTANTIATE_TEST_SUITE_P(Executors, ConfigurationFileRemoval, ::testing::Values("simple", "ninja"));

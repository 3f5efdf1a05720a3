/*
 * zendrel on configuration files that are odd or hostile: settings that
 * grow without bound, an include of a file that is not there, a file that
 * does not parse and one that is not text, through -showBuildSettings and
 * builds with each executor.
 */

#include "EndToEndSupport.h"

#include <string>
#include <vector>

using testsupport::ProgramResult;

namespace {

std::string const ConfigFile = "CalcTool/Config/CalcTool.xcconfig";

/* How many lines of `text` begin with `prefix`. */
size_t LinesStartingWith(std::string const &text, std::string const &prefix)
{
    size_t count = 0;
    for (size_t start = 0; start < text.size();) {
        if (text.compare(start, prefix.size(), prefix) == 0) {
            count++;
        }
        size_t end = text.find('\n', start);
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return count;
}

/* Forty settings, each the one before twice over: the last would be 2^39
 * bytes long. Each name may carry a condition ("[arch=*]"). */
std::string DoublingSettings(std::string const &condition = "")
{
    std::string text = "A0" + condition + " = x\n";
    for (int i = 1; i < 40; ++i) {
        std::string previous = "$(A" + std::to_string(i - 1) + ")";
        text += "A" + std::to_string(i) + condition + " = " + previous + previous + "\n";
    }
    return text + "OTHER_CFLAGS = $(A39)\n";
}

std::vector<std::string> BuildCalc(std::string const &executor)
{
    return { "-project", "CalcTool/CalcTool.xcodeproj", "-target", "calc", "-configuration", "Release", "-sdk", e2e::BuildSDK, "-executor", executor };
}

std::string const Overlong = "error: build setting 'A25' resolves to more than 16777216 bytes\n";

class ConfigurationFileBuild : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        ZENDREL_REQUIRE_BUILD_PROGRAMS(GetParam());
    }
};

}

TEST(ConfigurationFile, GrowingSettingsFailShowBuildSettings)
{
    e2e::Sandbox sandbox;
    sandbox.write("grow.xcconfig", DoublingSettings());
    std::vector<std::string> show = { "-showBuildSettings", "-project", "CalcTool/CalcTool.xcodeproj", "-target", "calc" };

    std::vector<std::string> option = show;
    option.insert(option.end(), { "-xcconfig", "grow.xcconfig" });
    ProgramResult fromOption = sandbox.zendrel(option);
    EXPECT_NE(0, fromOption.status);
    EXPECT_EQ(1u, LinesStartingWith(fromOption.err, Overlong)) << fromOption.err;

    ProgramResult fromEnvironment = sandbox.zendrel(show, "", e2e::DeveloperDir(), { "XCODE_XCCONFIG_FILE=" + sandbox.calc() + "/grow.xcconfig" });
    EXPECT_NE(0, fromEnvironment.status);
    EXPECT_EQ(1u, LinesStartingWith(fromEnvironment.err, Overlong)) << fromEnvironment.err;
}

/* The target whose settings cannot be worked out is named in the summary
 * of what failed. */
TEST_P(ConfigurationFileBuild, GrowingSettingsInTheBaseConfigurationFailTheBuild)
{
    e2e::Sandbox sandbox;
    sandbox.write(ConfigFile, DoublingSettings());
    ProgramResult build = sandbox.zendrel(BuildCalc(GetParam()));
    EXPECT_NE(0, build.status) << build.err;
    EXPECT_EQ(1u, LinesStartingWith(build.err, Overlong)) << build.err;
    EXPECT_NE(std::string::npos,
        build.out.find("The following build commands failed:\n    Create target environment (in target 'calc' from project 'CalcTool')\n(1 failure)\n"))
        << build.out;
}

/* Settings that apply only under the target's architecture are held to the
 * same limit. */
TEST_P(ConfigurationFileBuild, GrowingConditionalSettingsFailTheBuild)
{
    e2e::Sandbox sandbox;
    sandbox.write(ConfigFile, DoublingSettings("[arch=*]"));
    ProgramResult build = sandbox.zendrel(BuildCalc(GetParam()));
    EXPECT_NE(0, build.status) << build.err;
    EXPECT_EQ(1u, LinesStartingWith(build.err, Overlong)) << build.err;
}

TEST_P(ConfigurationFileBuild, MissingIncludeWarnsAndTheRestApplies)
{
    e2e::Sandbox sandbox;
    sandbox.write(ConfigFile, "GCC_C_LANGUAGE_STANDARD = c99\n#include \"missing.xcconfig\"\nGCC_PREPROCESSOR_DEFINITIONS = CALC_FACTOR=7\n");
    ProgramResult build = sandbox.zendrel(BuildCalc(GetParam()));
    ASSERT_EQ(0, build.status) << build.err;
    EXPECT_EQ(1u, LinesStartingWith(build.err, "warning: ")) << build.err;
    EXPECT_NE(std::string::npos, build.err.find("/Config/missing.xcconfig' does not exist; going on without it\n")) << build.err;
    EXPECT_NE(std::string::npos, build.err.find(ConfigFile + ":2: included file '")) << build.err;

    ProgramResult run = testsupport::RunProgram(sandbox.product("Release", "calc"), { "2" });
    EXPECT_NE(std::string::npos, run.out.find("scaled 70\n")) << run.out;
}

/* The line that does not parse is passed over; the rest of the file applies. */
TEST_P(ConfigurationFileBuild, BrokenLineOfBaseConfigurationWarns)
{
    e2e::Sandbox sandbox;
    sandbox.write(ConfigFile, "GCC_C_LANGUAGE_STANDARD = c99\nnot a setting\nGCC_PREPROCESSOR_DEFINITIONS = CALC_FACTOR=7\n");
    ProgramResult build = sandbox.zendrel(BuildCalc(GetParam()));
    ASSERT_EQ(0, build.status) << build.err;
    EXPECT_EQ(1u, LinesStartingWith(build.err, "warning: ")) << build.err;
    EXPECT_NE(std::string::npos, build.err.find(ConfigFile + ":2: expected a setting assignment (NAME = value), found 'not a setting'; ignoring the line\n")) << build.err;

    ProgramResult run = testsupport::RunProgram(sandbox.product("Release", "calc"), { "2" });
    EXPECT_NE(std::string::npos, run.out.find("scaled 70\n")) << run.out;
}

TEST_P(ConfigurationFileBuild, BaseConfigurationThatIsNotTextFailsTheBuild)
{
    e2e::Sandbox sandbox;
    sandbox.write(ConfigFile, std::string(65536, '\0'));
    ProgramResult build = sandbox.zendrel(BuildCalc(GetParam()));
    EXPECT_NE(0, build.status) << build.err;
    EXPECT_EQ(1u, LinesStartingWith(build.err, "error: " + sandbox.calc() + "/" + ConfigFile + ":1: not a text file: it holds a NUL byte\n")) << build.err;
}

TEST(ConfigurationFile, OptionFileThatIsNotTextIsRefused)
{
    e2e::Sandbox sandbox;
    sandbox.write("binary.xcconfig", std::string("A = 1\n") + '\0');
    ProgramResult show = sandbox.zendrel({ "-showBuildSettings", "-project", "CalcTool/CalcTool.xcodeproj", "-xcconfig", "binary.xcconfig" });
    EXPECT_NE(0, show.status);
    EXPECT_EQ("error: " + sandbox.calc() + "/binary.xcconfig:2: not a text file: it holds a NUL byte\n", show.err);
}

INSTANTIATE_TEST_SUITE_P(Executors, ConfigurationFileBuild, ::testing::Values("simple", "ninja"));

/*
 * Lines of a base configuration file as editors and generators write
 * them, built with each executor: a byte-order mark, hundreds of lines
 * adding to one setting, lines that cannot be read, a chain of settings
 * too deep to resolve. Also a header whose path Ninja cannot read back
 * from a depfile, an empty XCODE_XCCONFIG_FILE, and the settings of a
 * file of 100,000 lines adding to one setting.
 */

#include "EndToEndSupport.h"

#include <string>
#include <vector>

using e2e::Log;
using testsupport::ProgramResult;

namespace {

std::string const ConfigFile = "CalcTool/Config/CalcTool.xcconfig";

/* 600 lines each adding to OTHER_CFLAGS, the first one the define that
 * main.c cannot do without. */
std::string ChainedLines()
{
    std::string text = "GCC_C_LANGUAGE_STANDARD = c99\nOTHER_CFLAGS = $(inherited) -DCALC_FACTOR=7\n";
    for (int i = 1; i < 600; ++i) {
        text += "OTHER_CFLAGS = $(inherited) -DX" + std::to_string(i) + "\n";
    }
    return text;
}

/* 600 settings each naming the next, the deepest written first. */
std::string DeepSettings()
{
    std::string text = "GCC_C_LANGUAGE_STANDARD = c99\nGCC_PREPROCESSOR_DEFINITIONS = CALC_FACTOR=7\n";
    for (int i = 600; i > 0; --i) {
        text += "S" + std::to_string(i) + " = $(S" + std::to_string(i - 1) + ")\n";
    }
    return text + "S0 = -DDEEP\nOTHER_CFLAGS = $(S600)\n";
}

class ConfigurationFileLines : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        ZENDREL_REQUIRE_BUILD_PROGRAMS(GetParam());
    }

    ProgramResult build(e2e::Sandbox const &sandbox, std::vector<std::string> const &more = {}) const
    {
        std::vector<std::string> arguments = { "-configuration", "Release", "-sdk", e2e::BuildSDK, "-executor", GetParam() };
        if (more.empty()) {
            arguments.insert(arguments.end(), { "-project", "CalcTool/CalcTool.xcodeproj", "-target", "calc" });
        }
        arguments.insert(arguments.end(), more.begin(), more.end());
        return sandbox.zendrel(arguments);
    }
};

}

/* Each file builds the tool with CALC_FACTOR=7 and passes over the lines
 * named, with one warning each. */
TEST_P(ConfigurationFileLines, FilesThatBuild)
{
    struct Case {
        char const *description;
        std::string contents;
        std::vector<std::string> warnings;
    };
    Case const cases[] = {
        { "byte-order mark", "\xEF\xBB\xBFGCC_PREPROCESSOR_DEFINITIONS = CALC_FACTOR=7\nGCC_C_LANGUAGE_STANDARD = c99\n", {} },
        { "600 lines adding to one setting", ChainedLines(), {} },
        { "lines that cannot be read",
          "GCC_PREPROCESSOR_DEFINITIONS = CALC_FACTOR=7\n"
          "GCC_PREPROCESSOR_DEFINITIONS[sdk=linux* = CALC_FACTOR=9\n"
          "= CALC_FACTOR=9\n"
          "GCC_PREPROCESSOR-DEFINITIONS = CALC_FACTOR=9\n"
          "GCC_C_LANGUAGE_STANDARD = c99\n",
          {
              ":2: the condition '[sdk=linux* = CALC_FACTOR=9' is not closed with ']' in 'GCC_PREPROCESSOR_DEFINITIONS[sdk=linux* = CALC_FACTOR=9'; ignoring the line",
              ":3: the setting has no name in '= CALC_FACTOR=9'; ignoring the line",
              ":4: a setting name cannot hold the character '-' in 'GCC_PREPROCESSOR-DEFINITIONS = CALC_FACTOR=9'; ignoring the line",
          } },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.description);
        e2e::Sandbox sandbox;
        sandbox.write(ConfigFile, c.contents);
        ProgramResult result = build(sandbox);
        ASSERT_EQ(0, result.status) << Log(result);
        std::vector<std::string> warnings;
        for (size_t start = result.err.find("warning: "); start != std::string::npos; start = result.err.find("warning: ", start + 1)) {
            warnings.push_back(result.err.substr(start, result.err.find('\n', start) - start));
        }
        ASSERT_EQ(c.warnings.size(), warnings.size()) << Log(result);
        for (size_t i = 0; i < warnings.size(); ++i) {
            EXPECT_EQ("warning: " + sandbox.calc() + "/" + ConfigFile + c.warnings[i], warnings[i]);
        }
        ProgramResult run = testsupport::RunProgram(sandbox.product("Release", "calc"), { "2" });
        EXPECT_NE(std::string::npos, run.out.find("scaled 70\n")) << run.out;
    }
}

/* The chain cannot be resolved in full: the target fails, naming the
 * line where it stopped, instead of building without the value. */
TEST_P(ConfigurationFileLines, TooDeepChainFailsTheTarget)
{
    e2e::Sandbox sandbox;
    sandbox.write(ConfigFile, DeepSettings());
    ProgramResult result = build(sandbox);
    EXPECT_NE(0, result.status) << Log(result);
    /* S600 is on line 3, S<i> on line 603 - i; the limit stops at S88. */
    std::string expected = "error: build setting 'S88' (" + sandbox.calc() + "/" + ConfigFile + ":515) nests references more than 512 deep\n";
    EXPECT_NE(std::string::npos, result.err.find(expected)) << Log(result);
    EXPECT_EQ(std::string::npos, result.out.find("BUILD SUCCEEDED")) << Log(result);
    EXPECT_EQ(std::string::npos, result.out.find("CompileC")) << Log(result);
}

/* A header with an apostrophe, included by the library's source, once in
 * its Headers phase and once only in the project (reached through the
 * project's header map): Ninja could never find the compile current. A
 * file of such a name beside the sources, which the project does not list
 * and no source includes, stops neither executor. */
TEST_P(ConfigurationFileLines, HeaderPathNinjaCannotReadBack)
{
    enum class Header { InPhase, InProject, Stray };
    for (Header header : { Header::InPhase, Header::InProject, Header::Stray }) {
        SCOPED_TRACE(static_cast<int>(header));
        e2e::Sandbox sandbox;
        std::string const project = "CalcKit/CalcKit.xcodeproj/project.pbxproj";
        if (header == Header::Stray) {
            /* The combined header map, which takes the headers beside the
             * sources, is the one the compile reads. */
            for (char const *configuration : { "Debug", "Release" }) {
                SCOPED_TRACE(configuration);
                sandbox.replace(project, "ALWAYS_SEARCH_USER_PATHS = NO;", "ALWAYS_SEARCH_USER_PATHS = YES;");
            }
            sandbox.write("CalcKit/src/h;1.h", "#error never included\n");
            ProgramResult result = build(sandbox, { "-project", "CalcKit/CalcKit.xcodeproj", "-target", "CalcKit" });
            EXPECT_EQ(0, result.status) << Log(result);
            EXPECT_EQ(std::string::npos, result.err.find("error: ")) << Log(result);
            continue;
        }
        sandbox.write("CalcKit/include/it's.h", "#define CALC_QUOTED 1\n");
        sandbox.write("CalcKit/src/sum.c", "#include \"it's.h\"\n" + sandbox.read("CalcKit/src/sum.c"));
        sandbox.replace(project, "/* End PBXFileReference section */",
            "\t\tCA0000000000000000000090 = {isa = PBXFileReference; lastKnownFileType = sourcecode.c.h; path = \"it's.h\"; sourceTree = \"<group>\"; };\n"
            "/* End PBXFileReference section */");
        sandbox.replace(project, "\t\t\t\tCA0000000000000000000016 /* calc_version.h */,\n",
            "\t\t\t\tCA0000000000000000000016 /* calc_version.h */,\n\t\t\t\tCA0000000000000000000090,\n");
        if (header == Header::InPhase) {
            sandbox.replace(project, "/* End PBXBuildFile section */",
                "\t\tCA0000000000000000000091 = {isa = PBXBuildFile; fileRef = CA0000000000000000000090; };\n/* End PBXBuildFile section */");
            sandbox.replace(project, "\t\t\t\tCA0000000000000000000021 /* calc.h in Headers */,\n",
                "\t\t\t\tCA0000000000000000000021 /* calc.h in Headers */,\n\t\t\t\tCA0000000000000000000091,\n");
        }

        ProgramResult result = build(sandbox, { "-project", "CalcKit/CalcKit.xcodeproj", "-target", "CalcKit" });
        if (GetParam() == "simple") {
            EXPECT_EQ(0, result.status) << Log(result);
            continue;
        }
        EXPECT_NE(0, result.status) << Log(result);
        std::vector<std::string> errors = e2e::ErrorLines(result.err);
        ASSERT_EQ(2u, errors.size()) << Log(result);
        EXPECT_NE(std::string::npos, errors.front().find("cannot read the character ''' of the path '" + sandbox.calc() + "/CalcKit/include/it's.h'"))
            << errors.front();
        EXPECT_NE(std::string::npos, errors.front().find("build target 'CalcKit' with -executor simple")) << errors.front();
        EXPECT_EQ(std::string::npos, result.out.find("CompileC")) << Log(result);
    }
}

INSTANTIATE_TEST_SUITE_P(Executors, ConfigurationFileLines, ::testing::Values("simple", "ninja"));

/* Set but empty, the variable names no file. */
TEST(ConfigurationFileVariable, EmptyVariableIsUnset)
{
    e2e::Sandbox sandbox;
    ProgramResult show = sandbox.zendrel({ "-showBuildSettings", "-project", "CalcTool/CalcTool.xcodeproj", "-target", "calc" }, "", e2e::DeveloperDir(),
        { "XCODE_XCCONFIG_FILE=" });
    EXPECT_EQ(0, show.status) << Log(show);
    EXPECT_EQ("", show.err);
    EXPECT_NE(std::string::npos, show.out.find(" CALC_FACTOR=3\n")) << show.out;
}

/* A generated file of 100,000 lines each adding to one setting (3.7 MB,
 * a value of 0.9 MB): its settings show, that setting with the word of
 * every line in order. */
TEST(ConfigurationFileChain, OneHundredThousandLinesShowTheirSettings)
{
    int const count = 100000;
    e2e::Sandbox sandbox;
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "OTHER_CFLAGS = $(inherited) -DX" + std::to_string(i) + "\n";
    }
    sandbox.write(ConfigFile, text);
    ProgramResult show = sandbox.zendrel(
        { "-showBuildSettings", "-project", "CalcTool/CalcTool.xcodeproj", "-target", "calc", "-configuration", "Release", "-sdk", e2e::BuildSDK });
    ASSERT_EQ(0, show.status) << show.err;
    EXPECT_EQ("", show.err);

    std::string const prefix = "\n    OTHER_CFLAGS = ";
    size_t start = show.out.find(prefix);
    ASSERT_NE(std::string::npos, start);
    start += prefix.size();
    std::string value = show.out.substr(start, show.out.find('\n', start) - start);
    /* The first line inherits the empty text. */
    EXPECT_EQ(0u, value.find(" -DX0 -DX1 ")) << value.substr(0, 100);
    std::string const last = " -DX" + std::to_string(count - 1);
    EXPECT_EQ(value.size() - last.size(), value.rfind(last));
    size_t words = 0;
    for (size_t found = value.find(" -DX"); found != std::string::npos; found = value.find(" -DX", found + 1)) {
        words++;
    }
    EXPECT_EQ(size_t(count), words);
}

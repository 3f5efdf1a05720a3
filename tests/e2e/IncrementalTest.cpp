/*
 * Incremental builds against clean ones: after a change, a build of the
 * same request must give what a build from nothing gives, with either
 * executor, and a failure must never end with status 0.
 */

#include "EndToEndSupport.h"

#include <algorithm>
#include <fstream>

using e2e::ErrorLines;
using e2e::Log;
using testsupport::ProgramResult;

namespace {

std::vector<std::string> BuildTool(std::string const &executor)
{
    return { "-project", "CalcTool/CalcTool.xcodeproj", "-target", "calc", "-configuration", "Release", "-sdk", e2e::BuildSDK, "-executor", executor };
}

/* What `calc 2` prints, empty when there is no product. */
std::string RunCalc(e2e::Sandbox const &sandbox)
{
    std::vector<std::string> products = sandbox.products("Release", "calc");
    if (products.size() != 1) {
        return std::string();
    }
    return testsupport::RunProgram(products.front(), { "2" }).out;
}

/* The object files in a static library. */
std::string ArchiveMembers(std::string const &path)
{
    ProgramResult list = testsupport::RunProgram(testsupport::FindProgram("ar"), { "t", path });
    return list.status == 0 ? list.out : "(unreadable archive)";
}

class Incremental : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        ZENDREL_REQUIRE_BUILD_PROGRAMS(GetParam());
    }

    bool ninja() const { return GetParam() == "ninja"; }
};

}

/* A source taken out of a library's sources phase leaves its archive, so
 * the tool that needs it fails to link, as it does from nothing; taken out
 * of the tool, the tool fails to link too. */
TEST_P(Incremental, RemovedSourceLeavesTheProduct)
{
    struct Case {
        char const *project;
        char const *line;
    };
    Case const cases[] = {
        { "CalcKit/CalcKit.xcodeproj/project.pbxproj", "\t\t\t\tCA0000000000000000000023 /* scale.c in Sources */,\n" },
        { "CalcTool/CalcTool.xcodeproj/project.pbxproj", "\t\t\t\tCB0000000000000000000022 /* geometry.c in Sources */,\n" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.line);
        e2e::Sandbox sandbox;
        ProgramResult first = sandbox.zendrel(BuildTool(GetParam()));
        ASSERT_EQ(0, first.status) << Log(first);

        sandbox.replace(c.project, c.line, "");
        ProgramResult incremental = sandbox.zendrel(BuildTool(GetParam()));
        EXPECT_NE(0, incremental.status) << Log(incremental);
        std::string library = sandbox.product("Release", "libCalcKit.a");
        std::string members = ArchiveMembers(library);

        sandbox.removeDerivedData();
        ProgramResult clean = sandbox.zendrel(BuildTool(GetParam()));
        EXPECT_NE(0, clean.status) << Log(clean);
        EXPECT_EQ(ArchiveMembers(sandbox.product("Release", "libCalcKit.a")), members);
        EXPECT_NE(std::string::npos, members.find("sum.o")) << members;
    }
}

/* Settings from files that the base configuration file includes, and from
 * an optional include that is missing at first and then made. */
TEST_P(Incremental, IncludedConfigurationFiles)
{
    e2e::Sandbox sandbox;
    std::string const base = "CalcTool/Config/CalcTool.xcconfig";
    sandbox.replace(base, "GCC_PREPROCESSOR_DEFINITIONS = CALC_FACTOR=3\n",
        "#include \"Factor.xcconfig\"\n#include? \"Local/Override.xcconfig\"\n");
    sandbox.write("CalcTool/Config/Factor.xcconfig", "#include \"Nested.xcconfig\"\n");
    sandbox.write("CalcTool/Config/Nested.xcconfig", "GCC_PREPROCESSOR_DEFINITIONS = CALC_FACTOR=5\n");
    ProgramResult first = sandbox.zendrel(BuildTool(GetParam()));
    ASSERT_EQ(0, first.status) << Log(first);
    EXPECT_NE(std::string::npos, RunCalc(sandbox).find("scaled 50\n")) << RunCalc(sandbox);

    sandbox.write("CalcTool/Config/Nested.xcconfig", "GCC_PREPROCESSOR_DEFINITIONS = CALC_FACTOR=7\n");
    ProgramResult nested = sandbox.zendrel(BuildTool(GetParam()));
    ASSERT_EQ(0, nested.status) << Log(nested);
    EXPECT_NE(std::string::npos, RunCalc(sandbox).find("scaled 70\n")) << RunCalc(sandbox);

    ProgramResult created = testsupport::RunProgram("/bin/mkdir", { sandbox.calc() + "/CalcTool/Config/Local" });
    ASSERT_EQ(0, created.status) << created.err;
    sandbox.write("CalcTool/Config/Local/Override.xcconfig", "GCC_PREPROCESSOR_DEFINITIONS = CALC_FACTOR=9\n");
    ProgramResult optional = sandbox.zendrel(BuildTool(GetParam()));
    ASSERT_EQ(0, optional.status) << Log(optional);
    std::string incremental = RunCalc(sandbox);
    EXPECT_NE(std::string::npos, incremental.find("scaled 90\n")) << incremental;

    sandbox.removeDerivedData();
    ProgramResult clean = sandbox.zendrel(BuildTool(GetParam()));
    ASSERT_EQ(0, clean.status) << Log(clean);
    EXPECT_EQ(RunCalc(sandbox), incremental);
}

/* XCODE_XCCONFIG_FILE naming one file, then another, then a file that is
 * not there yet, then made; then unset. */
TEST_P(Incremental, EnvironmentConfigurationFile)
{
    e2e::Sandbox sandbox;
    std::string five = sandbox.root() + "/five.xcconfig";
    std::string seven = sandbox.root() + "/seven.xcconfig";
    std::string later = sandbox.root() + "/later.xcconfig";
    std::ofstream(five) << "GCC_PREPROCESSOR_DEFINITIONS = CALC_FACTOR=5 NDEBUG=1\n";
    std::ofstream(seven) << "GCC_PREPROCESSOR_DEFINITIONS = CALC_FACTOR=7 NDEBUG=1\n";

    /* A file named that is not there fails the build (`scaled` null). */
    struct Step {
        std::string file;
        char const *make;
        char const *scaled;
    };
    Step const steps[] = {
        { five, nullptr, "scaled 50\n" },
        { seven, nullptr, "scaled 70\n" },
        { later, nullptr, nullptr },
        { later, "GCC_PREPROCESSOR_DEFINITIONS = CALC_FACTOR=9 NDEBUG=1\n", "scaled 90\n" },
        { "", nullptr, "scaled 30\n" },
    };
    std::string incremental;
    std::vector<std::string> environment;
    for (Step const &step : steps) {
        SCOPED_TRACE(step.file);
        if (step.make != nullptr) {
            std::ofstream(step.file) << step.make;
        }
        environment = step.file.empty() ? std::vector<std::string>() : std::vector<std::string>({ "XCODE_XCCONFIG_FILE=" + step.file });
        ProgramResult build = sandbox.zendrel(BuildTool(GetParam()), "", e2e::DeveloperDir(), environment);
        if (step.scaled == nullptr) {
            EXPECT_NE(0, build.status) << Log(build);
            EXPECT_EQ(std::vector<std::string> { "error: unable to read xcconfig file '" + step.file + "'" }, e2e::ErrorLines(build.err)) << Log(build);
            continue;
        }
        ASSERT_EQ(0, build.status) << Log(build);
        incremental = RunCalc(sandbox);
        EXPECT_NE(std::string::npos, incremental.find(step.scaled)) << incremental;
    }

    sandbox.removeDerivedData();
    ProgramResult clean = sandbox.zendrel(BuildTool(GetParam()), "", e2e::DeveloperDir(), environment);
    ASSERT_EQ(0, clean.status) << Log(clean);
    EXPECT_EQ(RunCalc(sandbox), incremental);
}

/* Targets that depend on each other fail before anything is built or,
 * with Ninja, written. */
TEST_P(Incremental, TargetCycleFails)
{
    e2e::Sandbox sandbox;
    std::string const project = "CalcTool/CalcTool.xcodeproj/project.pbxproj";
    sandbox.replace(project, "\t\t\t\tCB0000000000000000000041 /* PBXTargetDependency */,\n",
        "\t\t\t\tCB0000000000000000000041 /* PBXTargetDependency */,\n\t\t\t\tCB0000000000000000000044 /* PBXTargetDependency */,\n");
    sandbox.replace(project, "/* End PBXTargetDependency section */",
        "\t\tCB0000000000000000000044 /* PBXTargetDependency */ = {\n\t\t\tisa = PBXTargetDependency;\n"
        "\t\t\ttarget = CB0000000000000000000062 /* All */;\n\t\t\ttargetProxy = CB0000000000000000000039 /* PBXContainerItemProxy */;\n\t\t};\n"
        "/* End PBXTargetDependency section */");
    sandbox.replace(project, "/* Begin PBXContainerItemProxy section */\n",
        "/* Begin PBXContainerItemProxy section */\n\t\tCB0000000000000000000039 /* PBXContainerItemProxy */ = {\n\t\t\tisa = PBXContainerItemProxy;\n"
        "\t\t\tcontainerPortal = CB0000000000000000000001 /* Project object */;\n\t\t\tproxyType = 1;\n"
        "\t\t\tremoteGlobalIDString = CB0000000000000000000062;\n\t\t\tremoteInfo = All;\n\t\t};\n");

    std::vector<std::string> arguments = BuildTool(GetParam());
    arguments[3] = "All";
    ProgramResult build = sandbox.zendrel(arguments);
    EXPECT_EQ(1, build.status) << Log(build);
    std::vector<std::string> errors = ErrorLines(build.err);
    ASSERT_FALSE(errors.empty()) << Log(build);
    EXPECT_EQ("error: cycle detected in target dependencies", errors.front());
    EXPECT_EQ(std::vector<std::string>(), testsupport::FilesBelow(sandbox.home(), { ".o", ".ninja", ".ninja-configuration" }));
}

/* A folder name with a character that Ninja ends a depfile path at: Ninja
 * could never find the build current, so it refuses the target in one
 * line and writes nothing; the simple executor builds it. */
TEST_P(Incremental, PathsNinjaCannotReadBack)
{
    e2e::Sandbox sandbox("My Mac's ");
    ProgramResult build = sandbox.zendrel(BuildTool(GetParam()));
    if (!ninja()) {
        ASSERT_EQ(0, build.status) << Log(build);
        EXPECT_NE(std::string::npos, RunCalc(sandbox).find("scaled 30\n"));
        return;
    }
    EXPECT_EQ(1, build.status) << Log(build);
    /* One line for each target: the library the tool needs, and the tool;
     * each names a source of the project's folder. */
    std::vector<std::string> errors = ErrorLines(build.err);
    ASSERT_EQ(3u, errors.size()) << Log(build);
    for (size_t index = 0; index < 2; ++index) {
        std::string const &line = errors[index];
        EXPECT_EQ(0u, line.find("error: ninja ")) << line;
        EXPECT_NE(std::string::npos, line.find("cannot read the character ''' of the path '" + sandbox.calc() + "/")) << line;
        EXPECT_NE(std::string::npos, line.find(".c' back from a depfile; build target '")) << line;
        EXPECT_NE(std::string::npos, line.find(index == 0 ? "target 'CalcKit' with -executor simple" : "target 'calc' with -executor simple")) << line;
    }
    EXPECT_EQ("error: failed to generate build.ninja", errors.back());
    EXPECT_EQ(std::vector<std::string>(), testsupport::FilesBelow(sandbox.home(), { ".o", ".ninja", ".ninja-configuration" }));
}

/* Folder names with blanks, "#", "$" and brackets, which Ninja reads back:
 * the second build has nothing to do. */
TEST(IncrementalNinja, PathsNinjaReadsBackComeUpToDate)
{
    ZENDREL_REQUIRE_PROGRAMS("clang", "ar", "ninja");
    e2e::Sandbox sandbox("a #b $c (d) ");
    std::vector<std::string> arguments = BuildTool("ninja");
    ProgramResult first = sandbox.zendrel(arguments);
    ASSERT_EQ(0, first.status) << Log(first);
    ProgramResult second = sandbox.zendrel(arguments);
    ASSERT_EQ(0, second.status) << Log(second);
    EXPECT_NE(std::string::npos, second.out.find("ninja: no work to do.")) << Log(second);
}

/* A build folder with such a character is no hindrance where no depfile
 * names a file in it: the sources lie elsewhere. */
TEST(IncrementalNinja, BuildFolderNinjaCannotReadBackComesUpToDate)
{
    ZENDREL_REQUIRE_PROGRAMS("clang", "ar", "ninja");
    e2e::Sandbox sandbox("it's ");
    sandbox.copy("Calc");
    std::vector<std::string> arguments = BuildTool("ninja");
    ProgramResult first = sandbox.zendrel(arguments, "../Calc");
    ASSERT_EQ(0, first.status) << Log(first);
    EXPECT_NE(std::string::npos, RunCalc(sandbox).find("scaled 30\n"));
    ProgramResult second = sandbox.zendrel(arguments, "../Calc");
    ASSERT_EQ(0, second.status) << Log(second);
    EXPECT_NE(std::string::npos, second.out.find("ninja: no work to do.")) << Log(second);
}

/* A build rule whose script spans several lines counts the lines of a
 * text file of the tool's sources; the tool still builds. */
TEST_P(Incremental, BuildRuleScriptOfSeveralLines)
{
    ZENDREL_REQUIRE_PROGRAMS("clang++");
    e2e::Sandbox sandbox;
    sandbox.copy("Mixed");
    std::string const project = "../Mixed/Mixed.xcodeproj/project.pbxproj";
    sandbox.replace(project, "\t\t\tcompilerSpec = com.apple.compilers.gcc;\n\t\t\tfileType = text;\n\t\t\tisEditable = 1;\n\t\t\toutputFiles = (\n\t\t\t);\n",
        R"PBX(			compilerSpec = com.apple.compilers.proxy.script;
			filePatterns = "*.txt";
			fileType = pattern.proxy;
			isEditable = 1;
			outputFiles = (
				"$(DERIVED_FILE_DIR)/$(INPUT_FILE_BASE).count",
			);
			script = "set -e\nout=\"$DERIVED_FILE_DIR/$INPUT_FILE_BASE.count\"\n# \"lines\" and the count\nprintf 'lines %s\\n' \"$(wc -l < \"$INPUT_FILE_PATH\")\" > \"$out\"\n";
)PBX");
    sandbox.replace(project, "\t\t\tbuildRules = (\n\t\t\t);\n\t\t\tdependencies = (\n\t\t\t);\n\t\t\tname = mixed;",
        "\t\t\tbuildRules = (\n\t\t\t\tCC0000000000000000000031 /* PBXBuildRule */,\n\t\t\t);\n\t\t\tdependencies = (\n\t\t\t);\n\t\t\tname = mixed;");
    sandbox.replace(project, "\t\t\t\tCC0000000000000000000021 /* main.cpp in Sources */,\n",
        "\t\t\t\tCC0000000000000000000021 /* main.cpp in Sources */,\n\t\t\t\tCC0000000000000000000023 /* notes.txt in Sources */,\n");
    std::vector<std::string> arguments = { "-target", "mixed", "-sdk", e2e::BuildSDK, "-executor", GetParam() };
    auto count = [&]() {
        std::vector<std::string> counts = testsupport::FilesBelow(sandbox.home(), { "/DerivedSources/notes.count" });
        std::ifstream stream(counts.size() == 1 ? counts.front() : std::string());
        std::string line;
        std::getline(stream, line);
        return line;
    };

    ProgramResult first = sandbox.zendrel(arguments, "../Mixed");
    ASSERT_EQ(0, first.status) << Log(first);
    EXPECT_EQ("lines 2", count());
    EXPECT_EQ("3 words, 6 letters\n", testsupport::RunProgram(sandbox.product("Release", "mixed"), { "a", "bc", "def" }).out);

    sandbox.write("../Mixed/Sources/notes.txt", "one\ntwo\nthree\n");
    ProgramResult incremental = sandbox.zendrel(arguments, "../Mixed");
    ASSERT_EQ(0, incremental.status) << Log(incremental);
    EXPECT_EQ("lines 3", count());

    sandbox.removeDerivedData();
    ProgramResult clean = sandbox.zendrel(arguments, "../Mixed");
    ASSERT_EQ(0, clean.status) << Log(clean);
    EXPECT_EQ("lines 3", count());
}

INSTANTIATE_TEST_SUITE_P(Executors, Incremental, ::testing::Values("simple", "ninja"),
    [](::testing::TestParamInfo<std::string> const &info) { return info.param; });

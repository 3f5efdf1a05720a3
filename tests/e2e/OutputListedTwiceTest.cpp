/*
 * A Run Script phase that lists one output twice, in the forms projects
 * write: as written, once with a "." folder ("$(DERIVED_FILE_DIR)/./g.txt"),
 * and a folder with and without its trailing slash; or a phase that also
 * reads what it writes, spelt either way. A later phase names
 * that output as its input in the other form. With each executor, dry run,
 * built and built again: the build succeeds, the phase runs once a build
 * (Ninja has nothing to do the second time), and the later phase copies
 * what the first made into the products folder.
 */

#include "EndToEndSupport.h"

#include <filesystem>
#include <fstream>
#include <sstream>

using e2e::Log;
using testsupport::ProgramResult;

namespace {

std::string Quote(std::string const &text)
{
    return "\"" + text + "\"";
}

/* A tool whose first script phase makes g.txt, and gen/g.txt in a folder,
 * in DERIVED_FILE_DIR, declaring `outputs`; its second phase declares
 * `input` and copies g.txt to used.txt in the products folder. Each
 * phase adds a line to a file of the project folder each time it runs. */
std::string ProjectText(std::vector<std::string> const &outputs, std::string const &input, std::vector<std::string> const &reads)
{
    std::string declared;
    for (std::string const &output : outputs) {
        declared += Quote(output) + ", ";
    }
    std::string read = Quote("$(SRCROOT)/in.txt") + ", ";
    for (std::string const &path : reads) {
        read += Quote(path) + ", ";
    }
    std::string generate = "echo run >> \\\"$SRCROOT/generated.txt\\\"; mkdir -p \\\"$DERIVED_FILE_DIR/gen\\\"; "
        "cp \\\"$SRCROOT/in.txt\\\" \\\"$DERIVED_FILE_DIR/g.txt\\\"; cp \\\"$SRCROOT/in.txt\\\" \\\"$DERIVED_FILE_DIR/gen/g.txt\\\"";
    std::string use = "echo run >> \\\"$SRCROOT/used.txt\\\"; cp \\\"$DERIVED_FILE_DIR/g.txt\\\" \\\"$BUILT_PRODUCTS_DIR/used.txt\\\"";

    std::string objects =
        "F_main = {isa = PBXFileReference; path = main.c; sourceTree = \"<group>\"; };\n"
        "B_main = {isa = PBXBuildFile; fileRef = F_main; };\n"
        "S = {isa = PBXSourcesBuildPhase; files = (B_main, ); };\n"
        "RS_Gen = {isa = PBXShellScriptBuildPhase; files = (); name = Generate; inputPaths = (" + read + "); outputPaths = (" + declared +
        "); shellPath = /bin/sh; shellScript = \"" + generate + "\"; };\n"
        "RS_Use = {isa = PBXShellScriptBuildPhase; files = (); name = Use; inputPaths = (" + Quote(input) +
        ", ); outputPaths = (\"$(BUILT_PRODUCTS_DIR)/used.txt\", ); shellPath = /bin/sh; shellScript = \"" + use + "\"; };\n"
        "P_tool = {isa = PBXFileReference; includeInIndex = 0; path = tool; sourceTree = BUILT_PRODUCTS_DIR; };\n";
    for (char const *list : { "C_tool", "C_PROJECT" }) {
        std::string settings = std::string(list) == "C_tool" ? "PRODUCT_NAME = \"$(TARGET_NAME)\";" : "SDKROOT = macosx; GCC_OPTIMIZATION_LEVEL = 0;";
        for (char const *name : { "Debug", "Release" }) {
            objects += std::string(list) + "_" + name + " = {isa = XCBuildConfiguration; name = " + name + "; buildSettings = {" + settings + "}; };\n";
        }
        objects += std::string(list) + " = {isa = XCConfigurationList; buildConfigurations = (" + list + "_Debug, " + list + "_Release, ); "
            "defaultConfigurationName = Release; };\n";
    }
    objects +=
        "T_tool = {isa = PBXNativeTarget; name = tool; productName = tool; productType = \"com.apple.product-type.tool\"; productReference = P_tool; "
        "buildConfigurationList = C_tool; buildPhases = (RS_Gen, RS_Use, S, ); dependencies = (); buildRules = (); };\n"
        "MAIN = {isa = PBXGroup; children = (F_main, ); sourceTree = \"<group>\"; };\n"
        "ROOT = {isa = PBXProject; buildConfigurationList = C_PROJECT; mainGroup = MAIN; projectDirPath = \"\"; projectRoot = \"\"; "
        "projectReferences = (); targets = (T_tool, ); };\n";
    return "// !$*UTF8*$!\n{ archiveVersion = 1; classes = {}; objectVersion = 46; objects = {\n" + objects + "}; rootObject = ROOT; }\n";
}

/* The lines of `text` that run the generating phase's script. */
size_t GenerateRuns(std::string const &text)
{
    size_t count = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        size_t shell = line.find("/bin/sh -c ");
        if (shell != std::string::npos && line.find("/Script-RS_Gen.sh", shell) != std::string::npos) {
            count++;
        }
    }
    return count;
}

class OutputListedTwice : public ::testing::TestWithParam<std::string> {
protected:
    e2e::Sandbox sandbox;
    std::string project;

    void SetUp() override
    {
        ZENDREL_REQUIRE_BUILD_PROGRAMS(GetParam());
        project = sandbox.root() + "/Twice";
    }

    ProgramResult build(std::vector<std::string> const &extra = {}) const
    {
        std::vector<std::string> arguments = { "-target", "tool", "-sdk", e2e::BuildSDK, "-executor", GetParam() };
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return sandbox.zendrel(arguments, "../Twice");
    }

    void expectBuilt(ProgramResult const &result, std::string const &runs) const
    {
        ASSERT_EQ(0, result.status) << Log(result);
        EXPECT_EQ(std::string::npos, (result.out + result.err).find("multiple rules generate")) << Log(result);
        EXPECT_EQ(runs, e2e::ReadFile(project + "/generated.txt"));
        EXPECT_EQ(runs, e2e::ReadFile(project + "/used.txt"));
        EXPECT_EQ("made\n", e2e::ReadFile(sandbox.product("Release", "used.txt")));
        ProgramResult ran = testsupport::RunProgram("/usr/bin/env", { "-i", sandbox.product("Release", "tool") });
        EXPECT_EQ(0, ran.status) << ran.err;
        EXPECT_EQ("runs\n", ran.out);
    }
};

}

TEST_P(OutputListedTwice, PhaseRunsOnceAndTheLaterPhaseWaitsForIt)
{
    struct Case {
        char const *label;
        std::vector<std::string> outputs;
        std::string input;
        /* What the generating phase also declares it reads. */
        std::vector<std::string> reads;
    };
    std::string const dir = "$(DERIVED_FILE_DIR)";
    Case const cases[] = {
        { "as written", { dir + "/g.txt", dir + "/g.txt" }, dir + "/g.txt", {} },
        { "with a dot folder", { dir + "/g.txt", dir + "/./g.txt" }, dir + "/./g.txt", {} },
        { "dot folder first", { dir + "/./g.txt", dir + "/g.txt" }, dir + "/g.txt", {} },
        { "folder with and without its slash", { dir + "/gen/", dir + "/gen", dir + "/g.txt" }, dir + "/gen/", {} },
        /* A phase that reads what it writes does not wait for itself. */
        { "reads its own output spelt otherwise", { dir + "/g.txt" }, dir + "/g.txt", { dir + "/./g.txt" } },
        { "reads its own output spelt as written", { dir + "/g.txt" }, dir + "/g.txt", { dir + "/g.txt" } },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.label);
        sandbox.removeDerivedData();
        ASSERT_EQ(0, testsupport::RunProgram("/bin/rm", { "-rf", project }).status);
        for (auto const &file : std::vector<std::pair<std::string, std::string>>{
                 { "main.c", "#include <stdio.h>\nint main(void) { puts(\"runs\"); return 0; }\n" },
                 { "in.txt", "made\n" },
                 { "Twice.xcodeproj/project.pbxproj", ProjectText(c.outputs, c.input, c.reads) },
             }) {
            std::filesystem::path path = std::filesystem::path(project) / file.first;
            std::error_code error;
            std::filesystem::create_directories(path.parent_path(), error);
            std::ofstream(path, std::ios::binary) << file.second;
            ASSERT_EQ(file.second, e2e::ReadFile(path.string())) << path;
        }

        ProgramResult dry = build({ "-dryrun" });
        ASSERT_EQ(0, dry.status) << Log(dry);
        EXPECT_EQ(1u, GenerateRuns(dry.out + dry.err)) << Log(dry);
        EXPECT_EQ("", e2e::ReadFile(project + "/generated.txt"));

        expectBuilt(build(), "run\n");

        ProgramResult again = build();
        if (GetParam() == "ninja") {
            EXPECT_NE(std::string::npos, again.out.find("ninja: no work to do.")) << Log(again);
            expectBuilt(again, "run\n");
        } else {
            expectBuilt(again, "run\nrun\n");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Executors, OutputListedTwice, ::testing::Values("simple", "ninja"),
    [](::testing::TestParamInfo<std::string> const &info) { return info.param; });

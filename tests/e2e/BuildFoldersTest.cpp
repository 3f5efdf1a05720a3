/*
 * Where a build writes, with either executor: a build folder set relative
 * is in the project's folder wherever zendrel is started, for the build's
 * own files as for the tools; a build folder that comes out empty takes its
 * default instead of the root of the file system; and no resolved setting
 * keeps a reference, in -showBuildSettings or in a script's environment.
 */

#include "EndToEndSupport.h"
#include "FixtureProject.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

using e2e::Log;
using testsupport::ProgramResult;

namespace {

namespace fs = std::filesystem;

/* The project App beside the copy of Calc, one tool App of main.c, with
 * `settings` in its target's configurations. */
void WriteApp(e2e::Sandbox const &sandbox, std::string const &settings)
{
    e2e::FixtureProject project;
    project.settings = "SDKROOT = macosx;";
    e2e::FixtureTarget app;
    app.name = "App";
    app.product = "App";
    app.sources = { "main.c" };
    app.settings = "PRODUCT_NAME = \"$(TARGET_NAME)\"; " + settings;
    project.targets.push_back(app);
    e2e::WriteFixture(sandbox.root() + "/App", "App", project, {
        { "main.c", "#include <stdio.h>\nint main(void) { puts(\"built\"); return 0; }\n" },
    });
}

/* What the Release product prints, empty when there is not exactly one. */
std::string RunApp(e2e::Sandbox const &sandbox)
{
    std::vector<std::string> products = sandbox.products("Release", "App");
    return products.size() == 1 ? testsupport::RunProgram(products.front(), {}).out : std::string();
}

/* The settings -showBuildSettings prints, by name. */
std::map<std::string, std::string> ShownSettings(std::string const &out)
{
    std::map<std::string, std::string> settings;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        size_t equals = line.find(" = ");
        if (line.compare(0, 4, "    ") == 0 && equals != std::string::npos) {
            settings[line.substr(4, equals - 4)] = line.substr(equals + 3);
        }
    }
    return settings;
}

class BuildFolders : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        ZENDREL_REQUIRE_BUILD_PROGRAMS(GetParam());
    }

    std::vector<std::string> arguments(std::vector<std::string> const &more = {}) const
    {
        std::vector<std::string> all = { "-target", "App", "-sdk", e2e::BuildSDK, "-executor", GetParam() };
        all.insert(all.end(), more.begin(), more.end());
        return all;
    }
};

}

/* Started in a folder of its own, the build writes nothing there: the
 * relative folder is the project's, for the header maps, link file list and
 * Ninja files as for the compiler. */
TEST_P(BuildFolders, RelativeTemporaryFolderIsTheProjectsWhereverTheBuildStarts)
{
    for (std::string const name : { "CONFIGURATION_TEMP_DIR", "PROJECT_TEMP_ROOT" }) {
        SCOPED_TRACE(name);
        e2e::Sandbox sandbox;
        WriteApp(sandbox, name + std::string(" = build/tmp;"));
        std::string elsewhere = sandbox.calc() + "/elsewhere";
        fs::create_directories(elsewhere);

        ProgramResult result = sandbox.zendrel(arguments({ "-project", "../../App/App.xcodeproj", "-configuration", "Release" }), "elsewhere");
        ASSERT_EQ(0, result.status) << Log(result);
        EXPECT_EQ("built\n", RunApp(sandbox));
        EXPECT_TRUE(fs::is_empty(elsewhere)) << "the build wrote in the folder it was started in";
        EXPECT_EQ(1u, testsupport::FilesBelow(sandbox.root() + "/App/build/tmp", { "/main.o" }).size());

        /* And from the project's own folder, to the same files. */
        ProgramResult again = sandbox.zendrel(arguments({ "-configuration", "Release" }), "../App");
        ASSERT_EQ(0, again.status) << Log(again);
        ProgramResult third = sandbox.zendrel(arguments({ "-configuration", "Release" }), "../App");
        ASSERT_EQ(0, third.status) << Log(third);
        if (GetParam() == "ninja") {
            EXPECT_NE(std::string::npos, third.out.find("ninja: no work to do.")) << Log(third);
        }
        EXPECT_EQ("built\n", RunApp(sandbox));
        EXPECT_EQ(1u, testsupport::FilesBelow(sandbox.root() + "/App/build/tmp", { "/main.o" }).size());
    }
}

/* A build folder that comes out empty gives the build its default folder,
 * with a warning naming it. The folders are checked with -showBuildSettings
 * before anything is built, so that a build that would write at the root
 * of the file system never runs. */
TEST_P(BuildFolders, EmptyBuildFolderTakesItsDefault)
{
    std::vector<std::string> const folders = {
        "TEMP_ROOT", "PROJECT_TEMP_ROOT", "PROJECT_TEMP_DIR", "CONFIGURATION_TEMP_DIR", "TARGET_TEMP_DIR", "TEMP_DIR",
        "OBJECT_FILE_DIR", "CPP_HEADERMAP_FILE", "LINK_FILE_LIST_normal_x86_64", "UNINSTALLED_PRODUCTS_DIR",
        "CONFIGURATION_BUILD_DIR", "BUILT_PRODUCTS_DIR", "TARGET_BUILD_DIR",
    };
    for (std::string const name : { "CONFIGURATION_TEMP_DIR", "TEMP_ROOT", "PROJECT_TEMP_ROOT", "PROJECT_TEMP_DIR",
             "TARGET_TEMP_DIR", "CONFIGURATION_BUILD_DIR", "BUILT_PRODUCTS_DIR" }) {
        SCOPED_TRACE(name);
        e2e::Sandbox sandbox;
        WriteApp(sandbox, name + std::string(" = \"$(A_NAME_NOBODY_SET)\";"));

        ProgramResult show = sandbox.zendrel(arguments({ "-configuration", "Release", "-showBuildSettings" }), "../App");
        ASSERT_EQ(0, show.status) << Log(show);
        std::map<std::string, std::string> settings = ShownSettings(show.out);
        for (std::string const &folder : folders) {
            ASSERT_EQ(0u, settings[folder].compare(0, sandbox.home().size() + 1, sandbox.home() + "/")) << folder << " = " << settings[folder];
        }

        ProgramResult result = sandbox.zendrel(arguments({ "-configuration", "Release" }), "../App");
        ASSERT_EQ(0, result.status) << Log(result);
        EXPECT_NE(std::string::npos, result.err.find("warning: " + name + " of target App names no folder; using " + sandbox.home() + "/")) << Log(result);
        EXPECT_EQ("built\n", RunApp(sandbox));
    }
}

/* A script finds every setting resolved: none of its environment's values
 * holds a reference. */
TEST_P(BuildFolders, ScriptEnvironmentHoldsNoReference)
{
    e2e::Sandbox sandbox;
    sandbox.copy("Stamp");
    sandbox.replace("../Stamp/Stamp.xcodeproj/project.pbxproj", "shellScript = \"echo",
        "shellScript = \"env > \\\"$DERIVED_FILE_DIR/environment.txt\\\"\\necho");
    ProgramResult result = sandbox.zendrel({ "-target", "stamp", "-configuration", "Release", "-sdk", e2e::BuildSDK, "-executor", GetParam() }, "../Stamp");
    ASSERT_EQ(0, result.status) << Log(result);

    std::vector<std::string> written = testsupport::FilesBelow(sandbox.home(), { "/environment.txt" });
    ASSERT_EQ(1u, written.size());
    std::ifstream stream(written.front());
    std::string line;
    size_t lines = 0;
    while (std::getline(stream, line)) {
        ++lines;
        EXPECT_EQ(std::string::npos, line.find("$(")) << line;
    }
    EXPECT_GT(lines, 100u);
}

INSTANTIATE_TEST_SUITE_P(Executors, BuildFolders, ::testing::Values("simple", "ninja"),
    [](::testing::TestParamInfo<std::string> const &info) { return info.param; });

/* Every setting -showBuildSettings prints is resolved, for the Linux
 * platform and for the Mac one of the developer directory. */
TEST(ShowBuildSettings, NoValueHoldsAReference)
{
    e2e::Sandbox sandbox;
    WriteApp(sandbox, "");
    for (std::string const sdk : { e2e::BuildSDK, "macosx" }) {
        SCOPED_TRACE(sdk);
        ProgramResult show = sandbox.zendrel({ "-target", "App", "-sdk", sdk, "-showBuildSettings" }, "../App");
        ASSERT_EQ(0, show.status) << Log(show);
        std::map<std::string, std::string> settings = ShownSettings(show.out);
        EXPECT_GT(settings.size(), 100u);
        for (auto const &setting : settings) {
            EXPECT_EQ(std::string::npos, setting.second.find("$(")) << setting.first << " = " << setting.second;
        }
        EXPECT_NE(std::string::npos, settings["CACHE_ROOT"].find("/com.apple.DeveloperTools/")) << settings["CACHE_ROOT"];
    }
}

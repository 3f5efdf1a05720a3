/*
 * The Ninja files of one request are the same bytes on every generation:
 * a project whose three targets and the project itself take their
 * settings from configuration files that include others, generated from
 * scratch several times in the same place. The files the settings were
 * read from are listed in the order they were read, not in an order
 * that follows the addresses of the loaded configurations.
 */

#include "EndToEndSupport.h"
#include "FixtureProject.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

using e2e::Log;
using testsupport::ProgramResult;

namespace {

/* Every Ninja file below `folder`, by its path. */
std::map<std::string, std::string> NinjaFiles(std::string const &folder)
{
    std::map<std::string, std::string> files;
    for (auto const &entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == ".ninja") {
            files.emplace(entry.path().string(), e2e::ReadFile(entry.path().string()));
        }
    }
    return files;
}

}

TEST(NinjaFilesStable, SameFilesOnEveryGeneration)
{
    ZENDREL_REQUIRE_PROGRAMS("clang", "ar", "ninja");
    e2e::Sandbox sandbox;
    std::string const project = sandbox.root() + "/Stable";

    e2e::FixtureProject fixture;
    fixture.settings = "SDKROOT = macosx;";
    fixture.configFile = "Config/Project.xcconfig";
    e2e::FixtureTarget core = e2e::NamedTarget("core", "com.apple.product-type.library.static", "libcore.a", { "core.c" });
    core.configFile = "Config/Core.xcconfig";
    e2e::FixtureTarget tool = e2e::ToolTarget("tool", { "main.c" });
    tool.configFile = "Config/Tool.xcconfig";
    tool.libraries = { "core" };
    e2e::FixtureTarget other = e2e::ToolTarget("other", { "main.c" });
    other.configFile = "Config/Other.xcconfig";
    other.libraries = { "core" };
    fixture.targets = { core, tool, other };

    std::vector<std::pair<std::string, std::string>> const configs = {
        { "Config/Project.xcconfig", "#include \"Shared/Common.xcconfig\"\nGCC_OPTIMIZATION_LEVEL = 0\n" },
        { "Config/Shared/Common.xcconfig", "#include \"Warnings.xcconfig\"\nGCC_C_LANGUAGE_STANDARD = c99\n" },
        { "Config/Shared/Warnings.xcconfig", "GCC_WARN_UNUSED_VARIABLE = YES\n" },
        { "Config/Core.xcconfig", "#include \"Shared/Common.xcconfig\"\n#include \"Core/Defines.xcconfig\"\n" },
        { "Config/Core/Defines.xcconfig", "GCC_PREPROCESSOR_DEFINITIONS = CORE=1\n" },
        { "Config/Tool.xcconfig", "#include \"Tool/Paths.xcconfig\"\n" },
        { "Config/Tool/Paths.xcconfig", "#include \"Search.xcconfig\"\nHEADER_SEARCH_PATHS = $(SRCROOT)\n" },
        { "Config/Tool/Search.xcconfig", "LIBRARY_SEARCH_PATHS = $(BUILT_PRODUCTS_DIR)\n" },
        { "Config/Other.xcconfig", "#include \"Shared/Warnings.xcconfig\"\n#include \"Other/Extra.xcconfig\"\n" },
        { "Config/Other/Extra.xcconfig", "OTHER_CFLAGS = -DOTHER=1\n" },
    };
    std::vector<std::pair<std::string, std::string>> files = configs;
    files.emplace_back("core.c", "int core(void) { return 4; }\n");
    files.emplace_back("main.c", "int core(void);\nint main(void) { return core() - 4; }\n");
    e2e::WriteFixture(project, "Stable", fixture, files);

    std::vector<std::string> const arguments = { "-alltargets", "-sdk", e2e::BuildSDK, "-executor", "ninja", "-generate" };
    std::map<std::string, std::string> first;
    /* Addresses can change from one process to the next: several runs
     * from scratch. */
    for (int run = 0; run < 8; ++run) {
        SCOPED_TRACE("generation " + std::to_string(run + 1));
        sandbox.removeDerivedData();
        ProgramResult generate = sandbox.zendrel(arguments, "../Stable");
        ASSERT_EQ(0, generate.status) << Log(generate);
        std::map<std::string, std::string> written = NinjaFiles(sandbox.home());
        if (run == 0) {
            first = written;
            std::vector<std::string> top = e2e::FilesNamed(sandbox.home(), "build.ninja");
            ASSERT_EQ(4u, top.size());
            std::string topLevel;
            for (std::string const &path : top) {
                if (path.find("/Build/Intermediates/build.ninja") != std::string::npos) {
                    topLevel = e2e::ReadFile(path);
                }
            }
            /* Each file once, in the order read: the project's file with
             * what it includes, then each target's, leaving out what was
             * read already. */
            std::string phony;
            std::string inputs;
            for (auto const &config : configs) {
                phony += "build " + project + "/" + config.first + ": phony\n";
                inputs += " " + project + "/" + config.first;
            }
            EXPECT_NE(std::string::npos, topLevel.find("build " + project + "/Stable.xcodeproj/project.pbxproj: phony\n" + phony)) << topLevel;
            EXPECT_NE(std::string::npos, topLevel.find(" " + project + "/Stable.xcodeproj/project.pbxproj" + inputs + " ")) << topLevel;
            continue;
        }
        ASSERT_EQ(first.size(), written.size());
        for (auto const &file : first) {
            EXPECT_EQ(file.second, written[file.first]) << file.first;
        }
    }

    /* What was generated builds. */
    ProgramResult build = sandbox.zendrel({ "-alltargets", "-sdk", e2e::BuildSDK, "-executor", "ninja" }, "../Stable");
    ASSERT_EQ(0, build.status) << Log(build);
    ProgramResult ran = testsupport::RunProgram(sandbox.product("Release", "tool"), {});
    EXPECT_EQ(0, ran.status) << ran.err;
}

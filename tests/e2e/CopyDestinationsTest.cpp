/*
 * Copy Files phases with an empty destination path, as Xcode writes them
 * for its Executables and Products Directory choices: a tool copies to
 * its Executables folder (the products folder, as it has no bundle) and to
 * the products folder, an application to the Executables folder of its
 * bundle and to the products folder. With each executor, dry run, built
 * and built again: the log (and the Ninja files) name each destination
 * without doubled slashes, and each file lands where it belongs.
 */

#include "EndToEndSupport.h"
#include "FixtureProject.h"

#include <sstream>

using e2e::Log;
using testsupport::ProgramResult;

namespace {

/* The copied files, below the products folder. */
std::vector<std::pair<std::string, std::string>> const Copied = {
    { "cli-executables.txt", "cli-executables.txt" },
    { "cli-products.txt", "cli-products.txt" },
    { "viewer-executables.txt", "Viewer.app/Contents/Executables/viewer-executables.txt" },
    { "viewer-products.txt", "viewer-products.txt" },
};

e2e::CopyFilesPhase EmptyPath(int code, std::string const &file)
{
    e2e::CopyFilesPhase copy;
    copy.destination = code;
    copy.files = { file };
    return copy;
}

/* The lines of `text` that name a copied file and hold a doubled slash. */
std::vector<std::string> DoubledSlashLines(std::string const &text)
{
    std::vector<std::string> found;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        for (auto const &file : Copied) {
            if (line.find(file.first) != std::string::npos && line.find("//") != std::string::npos) {
                found.push_back(line);
                break;
            }
        }
    }
    return found;
}

class CopyDestinations : public ::testing::TestWithParam<std::string> {
protected:
    e2e::Sandbox sandbox;

    void SetUp() override
    {
        ZENDREL_REQUIRE_BUILD_PROGRAMS(GetParam());
        e2e::FixtureProject project;
        project.settings = "SDKROOT = macosx; GCC_OPTIMIZATION_LEVEL = 0;";
        e2e::FixtureTarget tool = e2e::ToolTarget("cli", { "main.c" });
        tool.copyFiles = { EmptyPath(6, "cli-executables.txt"), EmptyPath(16, "cli-products.txt") };
        e2e::FixtureTarget app = e2e::NamedTarget("Viewer", "com.apple.product-type.application", "Viewer.app", { "main.c" });
        app.copyFiles = { EmptyPath(6, "viewer-executables.txt"), EmptyPath(16, "viewer-products.txt") };
        project.targets = { tool, app };

        std::vector<std::pair<std::string, std::string>> files = { { "main.c", "#include <stdio.h>\nint main(void) { puts(\"runs\"); return 0; }\n" } };
        for (auto const &file : Copied) {
            files.emplace_back(file.first, "the file " + file.first + "\n");
        }
        e2e::WriteFixture(sandbox.root() + "/Destinations", "Destinations", project, files);
    }

    ProgramResult build(std::vector<std::string> const &extra = {}) const
    {
        std::vector<std::string> arguments = { "-alltargets", "-sdk", e2e::BuildSDK, "-executor", GetParam() };
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return sandbox.zendrel(arguments, "../Destinations");
    }

    /* What the log shows of each copy, and the commands of the Ninja files. */
    void expectNoDoubledSlash(ProgramResult const &result) const
    {
        std::string shown = result.out + result.err;
        for (auto const &file : Copied) {
            EXPECT_NE(std::string::npos, shown.find(file.first)) << file.first << "\n" << Log(result);
        }
        EXPECT_EQ(std::vector<std::string>(), DoubledSlashLines(shown));
        if (GetParam() == "ninja") {
            for (std::string const &path : testsupport::FilesBelow(sandbox.home(), { "/build.ninja" })) {
                EXPECT_EQ(std::vector<std::string>(), DoubledSlashLines(e2e::ReadFile(path))) << path;
            }
        }
    }

    void expectCopies() const
    {
        std::string tool = sandbox.product("Release", "cli");
        ASSERT_FALSE(tool.empty());
        std::string products = tool.substr(0, tool.rfind('/'));
        for (auto const &file : Copied) {
            EXPECT_EQ("the file " + file.first + "\n", e2e::ReadFile(products + "/" + file.second)) << file.second;
        }
        /* The application's Executables copy is in its bundle alone. */
        EXPECT_EQ(std::vector<std::string>(), sandbox.products("Release", "viewer-executables.txt"));
        for (char const *program : { "cli", "Viewer.app/Contents/MacOS/Viewer" }) {
            ProgramResult ran = testsupport::RunProgram("/usr/bin/env", { "-i", products + "/" + program });
            EXPECT_EQ(0, ran.status) << program << ": " << ran.err;
            EXPECT_EQ("runs\n", ran.out) << program;
        }
    }
};

}

TEST_P(CopyDestinations, EmptyPathsNameTheFolderWithoutDoubledSlashes)
{
    ProgramResult dry = build({ "-dryrun" });
    ASSERT_EQ(0, dry.status) << Log(dry);
    expectNoDoubledSlash(dry);
    EXPECT_EQ(std::vector<std::string>(), sandbox.products("Release", "cli-products.txt"));

    ProgramResult first = build();
    ASSERT_EQ(0, first.status) << Log(first);
    expectNoDoubledSlash(first);
    expectCopies();

    ProgramResult again = build();
    ASSERT_EQ(0, again.status) << Log(again);
    if (GetParam() == "ninja") {
        EXPECT_NE(std::string::npos, again.out.find("ninja: no work to do.")) << Log(again);
    } else {
        expectNoDoubledSlash(again);
    }
    expectCopies();
}

INSTANTIATE_TEST_SUITE_P(Executors, CopyDestinations, ::testing::Values("simple", "ninja"),
    [](::testing::TestParamInfo<std::string> const &info) { return info.param; });

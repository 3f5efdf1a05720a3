/*
 * A file that two steps of a build would write stops the build before
 * anything runs, with each executor, built and dry run: two tools whose
 * Copy Files phases copy different files of one name into the products
 * folder, and one tool with two such phases. The error names the file and
 * both steps; so does an application whose own phase copies a folder
 * onto its bundle. Copies of different names into one folder, and an
 * application whose product folders and wrapper are made and touched,
 * still build.
 */

#include "EndToEndSupport.h"
#include "FixtureProject.h"

#include <filesystem>
#include <fstream>
#include <sstream>

using e2e::Log;
using e2e::Count;
using e2e::FilesNamed;
using testsupport::ProgramResult;

namespace {

e2e::CopyFilesPhase ToProducts(std::string const &file)
{
    e2e::CopyFilesPhase copy;
    copy.destination = 16;
    copy.files = { file };
    return copy;
}

class MultipleProducers : public ::testing::TestWithParam<std::string> {
protected:
    e2e::Sandbox sandbox;
    std::string project;

    void SetUp() override
    {
        ZENDREL_REQUIRE_BUILD_PROGRAMS(GetParam());
        project = sandbox.root() + "/Dup";
    }

    void write(e2e::FixtureProject const &fixture, std::vector<std::pair<std::string, std::string>> files) const
    {
        files.emplace_back("main.c", "#include <stdio.h>\nint main(void) { puts(\"runs\"); return 0; }\n");
        files.emplace_back("one/x.txt", "one\n");
        files.emplace_back("two/x.txt", "two\n");
        e2e::WriteFixture(project, "Dup", fixture, files);
    }

    ProgramResult build(std::vector<std::string> const &extra = {}) const
    {
        std::vector<std::string> arguments = { "-alltargets", "-sdk", e2e::BuildSDK, "-executor", GetParam() };
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return sandbox.zendrel(arguments, "../Dup");
    }

    /* The build failed before anything ran, with one error for the file
     * naming both copies, from the targets `first` and `second`; `alone`
     * when no error comes before it. */
    void expectRefused(ProgramResult const &result, std::string const &first, std::string const &second, bool alone = true) const
    {
        EXPECT_NE(0, result.status) << Log(result);
        EXPECT_EQ(std::string::npos, result.out.find("** BUILD SUCCEEDED **")) << Log(result);
        EXPECT_NE(std::string::npos, result.out.find("** BUILD FAILED **")) << Log(result);

        std::string const start = "error: Multiple commands produce '";
        ASSERT_EQ(1u, Count(result.err, start)) << Log(result);
        size_t at = result.err.find(start) + start.size();
        std::string path = result.err.substr(at, result.err.find('\'', at) - at);
        EXPECT_EQ(0u, path.find(sandbox.home() + "/")) << path;
        EXPECT_NE(std::string::npos, path.find("/Build/Products/Release")) << path;
        EXPECT_EQ("x.txt", path.substr(path.rfind('/') + 1)) << path;
        std::string expected = start + path + "': " +
            "1) Target '" + first + "' (project 'Dup') has copy command from '" + project + "/one/x.txt' to '" + path + "'; " +
            "2) Target '" + second + "' (project 'Dup') has copy command from '" + project + "/two/x.txt' to '" + path + "'\n";
        EXPECT_NE(std::string::npos, result.err.find(expected)) << expected << Log(result);
        if (alone) {
            EXPECT_EQ(std::vector<std::string>(), e2e::ErrorLines(result.err.substr(0, result.err.find(start)))) << Log(result);
        }

        /* Nothing ran: no product, no copy, no Ninja statement. */
        for (char const *name : { "x.txt", "one", "two", "tool", ".ninja_log" }) {
            EXPECT_EQ(std::vector<std::string>(), FilesNamed(sandbox.home(), name)) << name;
        }
        EXPECT_EQ(std::string::npos, (result.out + result.err).find("multiple rules generate")) << Log(result);
    }
};

TEST_P(MultipleProducers, TwoTargetsCopyingOneNameToOneFolder)
{
    e2e::FixtureProject fixture;
    fixture.settings = "SDKROOT = macosx; GCC_OPTIMIZATION_LEVEL = 0;";
    e2e::FixtureTarget one = e2e::ToolTarget("one", { "main.c" });
    one.copyFiles = { ToProducts("one/x.txt") };
    e2e::FixtureTarget two = e2e::ToolTarget("two", { "main.c" });
    two.copyFiles = { ToProducts("two/x.txt") };
    fixture.targets = { one, two };
    write(fixture, {});

    for (std::vector<std::string> const &extra : std::vector<std::vector<std::string>>{ {}, { "-dryrun" } }) {
        SCOPED_TRACE(extra.empty() ? "build" : "dry run");
        expectRefused(build(extra), "one", "two");
    }
}

TEST_P(MultipleProducers, TwoPhasesOfOneTargetCopyingOneNameToOneFolder)
{
    e2e::FixtureProject fixture;
    fixture.settings = "SDKROOT = macosx; GCC_OPTIMIZATION_LEVEL = 0;";
    e2e::FixtureTarget tool = e2e::ToolTarget("tool", { "main.c" });
    tool.copyFiles = { ToProducts("one/x.txt"), ToProducts("two/x.txt") };
    fixture.targets = { tool };
    write(fixture, {});

    for (std::vector<std::string> const &extra : std::vector<std::vector<std::string>>{ {}, { "-dryrun" } }) {
        SCOPED_TRACE(extra.empty() ? "build" : "dry run");
        expectRefused(build(extra), "tool", "tool");
    }
}

/* An application whose own Copy Files phase copies a folder called as its
 * product into the products folder: the copy would replace the bundle the
 * link just filled, and the wrapper's touch writes the same path. Refused
 * before anything runs, naming the copy and the touch. */
TEST_P(MultipleProducers, CopyOntoTheTargetsOwnBundle)
{
    e2e::FixtureProject fixture;
    fixture.settings = "SDKROOT = macosx; GCC_OPTIMIZATION_LEVEL = 0;";
    e2e::FixtureTarget app = e2e::NamedTarget("ap", "com.apple.product-type.application", "ap.app", { "main.c" });
    app.copyFiles = { ToProducts("copy/ap.app") };
    fixture.targets = { app };
    write(fixture, { { "copy/ap.app/Contents/MacOS/ap", "not a program\n" } });

    for (std::vector<std::string> const &extra : std::vector<std::vector<std::string>>{ {}, { "-dryrun" } }) {
        SCOPED_TRACE(extra.empty() ? "build" : "dry run");
        ProgramResult result = build(extra);
        EXPECT_NE(0, result.status) << Log(result);
        EXPECT_EQ(std::string::npos, result.out.find("** BUILD SUCCEEDED **")) << Log(result);
        EXPECT_NE(std::string::npos, result.out.find("** BUILD FAILED **")) << Log(result);

        std::string const start = "error: Multiple commands produce '";
        ASSERT_EQ(1u, Count(result.err, start)) << Log(result);
        EXPECT_EQ(std::vector<std::string>(), e2e::ErrorLines(result.err.substr(0, result.err.find(start)))) << Log(result);
        size_t at = result.err.find(start) + start.size();
        std::string path = result.err.substr(at, result.err.find('\'', at) - at);
        EXPECT_EQ(0u, path.find(sandbox.home() + "/")) << path;
        EXPECT_NE(std::string::npos, path.find("/Build/Products/Release")) << path;
        EXPECT_EQ("ap.app", path.substr(path.rfind('/') + 1)) << path;
        std::string expected = start + path + "': " +
            "1) Target 'ap' (project 'Dup') has copy command from '" + project + "/copy/ap.app' to '" + path + "'; " +
            "2) Target 'ap' (project 'Dup') has command with output '" + path + "'\n";
        EXPECT_NE(std::string::npos, result.err.find(expected)) << expected << Log(result);

        /* Nothing ran: no bundle, so no program replaced by the copied
         * text file, and Ninja never read its files. */
        for (char const *name : { "ap.app", "main.o", ".ninja_log" }) {
            EXPECT_EQ(std::vector<std::string>(), FilesNamed(sandbox.home(), name)) << name;
        }
        EXPECT_EQ(std::string::npos, (result.out + result.err).find("multiple rules generate")) << Log(result);
    }
}

/* A target whose plan fails stops planning. Files written twice by the
 * targets before it stop the build before anything runs, and the summary
 * names both; without them, the simple executor builds those targets and
 * then fails at it, as Ninja fails before building any. */
TEST_P(MultipleProducers, TargetWhosePlanFails)
{
    e2e::FixtureTarget noted = e2e::ToolTarget("noted", { "main.c", "notes.txt" });
    noted.lastKnownFileTypes = { { "notes.txt", "text" } };
    noted.buildRules = { "compilerSpec = com.apple.compilers.gcc; fileType = text; isEditable = 1; outputFiles = ( );" };
    std::string const planFailure = "    Plan Sources phase (in target 'noted' from project 'Dup')\n";

    for (bool twice : { true, false }) {
        SCOPED_TRACE(twice ? "one file written twice" : "no file written twice");
        sandbox.removeDerivedData();
        e2e::FixtureProject fixture;
        fixture.settings = "SDKROOT = macosx; GCC_OPTIMIZATION_LEVEL = 0;";
        e2e::FixtureTarget one = e2e::ToolTarget("one", { "main.c" });
        one.copyFiles = { ToProducts("one/x.txt") };
        e2e::FixtureTarget two = e2e::ToolTarget("two", { "main.c" });
        two.copyFiles = { ToProducts(twice ? "two/x.txt" : "two/y.txt") };
        fixture.targets = { one, two, noted };
        write(fixture, { { "notes.txt", "notes\n" }, { "two/y.txt", "why\n" } });

        ProgramResult result = build();
        EXPECT_EQ(1, result.status) << Log(result);
        EXPECT_NE(std::string::npos, result.err.find("error: unable to resolve sources\n")) << Log(result);
        if (twice) {
            expectRefused(result, "one", "two", false);
            std::string summary = "The following build commands failed:\n" + planFailure + "    Multiple commands produce '";
            EXPECT_NE(std::string::npos, result.out.find(summary)) << Log(result);
            EXPECT_NE(std::string::npos, result.out.find("/x.txt'\n(2 failures)\n")) << Log(result);
            continue;
        }
        EXPECT_EQ(std::string::npos, result.err.find("Multiple commands produce")) << Log(result);
        EXPECT_NE(std::string::npos, result.out.find("The following build commands failed:\n" + planFailure + "(1 failure)\n")) << Log(result);
        size_t built = GetParam() == "simple" ? 1 : 0;
        EXPECT_EQ(built, sandbox.products("Release", "one").size());
        EXPECT_EQ(built, sandbox.products("Release", "y.txt").size());
        EXPECT_EQ(0u, sandbox.products("Release", "noted").size());
    }
}

/* Two phases copying different names into one folder, and an application
 * whose folders are made and whose wrapper is touched, each writing files
 * there too: nothing is written twice. */
TEST_P(MultipleProducers, DifferentNamesAndTheWrapperStillBuild)
{
    e2e::FixtureProject fixture;
    fixture.settings = "SDKROOT = macosx; GCC_OPTIMIZATION_LEVEL = 0;";
    e2e::FixtureTarget tool = e2e::ToolTarget("tool", { "main.c" });
    tool.copyFiles = { ToProducts("one/x.txt"), ToProducts("two/y.txt") };
    e2e::FixtureTarget app = e2e::NamedTarget("App", "com.apple.product-type.application", "App.app", { "main.c" });
    e2e::CopyFilesPhase resources;
    resources.destination = 7;
    resources.files = { "one/x.txt" };
    e2e::CopyFilesPhase more = resources;
    more.files = { "two/y.txt" };
    app.copyFiles = { resources, more };
    fixture.targets = { tool, app };
    write(fixture, { { "two/y.txt", "why\n" } });

    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first build" : "second build");
        ProgramResult result = build();
        ASSERT_EQ(0, result.status) << Log(result);
        EXPECT_EQ(std::string::npos, result.err.find("Multiple commands produce")) << Log(result);
        if (run == 1 && GetParam() == "ninja") {
            EXPECT_NE(std::string::npos, result.out.find("ninja: no work to do.")) << Log(result);
        }

        EXPECT_EQ("one\n", e2e::ReadFile(sandbox.product("Release", "x.txt")));
        EXPECT_EQ("why\n", e2e::ReadFile(sandbox.product("Release", "y.txt")));
        EXPECT_EQ("one\n", e2e::ReadFile(sandbox.product("Release", "App.app/Contents/Resources/x.txt")));
        EXPECT_EQ("why\n", e2e::ReadFile(sandbox.product("Release", "App.app/Contents/Resources/y.txt")));
        for (char const *product : { "tool", "App.app/Contents/MacOS/App" }) {
            ProgramResult ran = testsupport::RunProgram("/usr/bin/env", { "-i", sandbox.product("Release", product) });
            EXPECT_EQ(0, ran.status) << product << ": " << ran.err;
            EXPECT_EQ("runs\n", ran.out) << product;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Executors, MultipleProducers, ::testing::Values("simple", "ninja"),
    [](::testing::TestParamInfo<std::string> const &info) { return info.param; });

}

/*
 * A Copy Files phase to Executables: an application puts a helper tool
 * that another target builds, and a file of the project, into the
 * Executables folder of its bundle (beside MacOS, the folder of its own
 * program); a tool, which has no bundle, copies into the products folder.
 * With each executor, built and built again (Ninja with nothing to do).
 */

#include "EndToEndSupport.h"
#include "FixtureProject.h"

#include <fstream>
#include <sstream>

using e2e::Log;
using testsupport::ProgramResult;

namespace {

// `words` goes into the C string literal unescaped, so it must hold no quote, backslash or line
// break. puts adds the newline that expectRuns looks for.
std::string Program(std::string const &words)
{
    return "#include <stdio.h>\nint main(void) { puts(\"" + words + "\"); return 0; }\n";
}

class CopyFilesExecutables : public ::testing::TestWithParam<std::string> {
protected:
    e2e::Sandbox sandbox;

    void SetUp() override
    {
        ZENDREL_REQUIRE_BUILD_PROGRAMS(GetParam());
        e2e::FixtureProject project;
        project.settings = "SDKROOT = macosx; GCC_OPTIMIZATION_LEVEL = 0;";

        e2e::FixtureTarget helper = e2e::ToolTarget("helper", { "helper.c" });

        e2e::FixtureTarget viewer = e2e::NamedTarget("Viewer", "com.apple.product-type.application", "Viewer.app", { "viewer.c" });
        // Makes the helper a dependency of the application, since its built program has to exist
        // before the phase can copy it.
        viewer.dependencies = { "helper" };
        e2e::CopyFilesPhase executables;
        // The cli tool below uses the same code, 6; only the kind of target decides whether the
        // copy lands in a bundle or in the products folder.
        executables.destination = 6;
        executables.files = { "viewer-notes.txt" };
        // Names the target whose product is copied, where `files` names a file of the project.
        executables.products = { "helper" };
        viewer.copyFiles = { executables };

        e2e::FixtureTarget tool = e2e::ToolTarget("cli", { "cli.c" });
        e2e::CopyFilesPhase beside;
        beside.destination = 6;
        beside.files = { "cli-notes.txt" };
        tool.copyFiles = { beside };

        project.targets = { helper, viewer, tool };
        e2e::WriteFixture(sandbox.root() + "/Executables", "Executables", project, {
            { "helper.c", Program("helper runs") },
            { "viewer.c", Program("viewer runs") },
            { "cli.c", Program("cli runs") },
            { "viewer-notes.txt", "notes of the viewer\n" },
            { "cli-notes.txt", "notes of the tool\n" },
        });
    }

    // Takes no options, so a second call repeats the first exactly and finds the build folder it
    // left.
    ProgramResult build() const
    {
        return sandbox.zendrel({ "-alltargets", "-sdk", e2e::BuildSDK, "-executor", GetParam() }, "../Executables");
    }

    // env -i starts the program with an empty environment, so it has to run without any variable
    // of the test's own.
    void expectRuns(std::string const &path, std::string const &words) const
    {
        ProgramResult run = testsupport::RunProgram("/usr/bin/env", { "-i", path });
        EXPECT_EQ(0, run.status) << path << ": " << run.err;
        EXPECT_EQ(words + "\n", run.out) << path;
    }

    /* Where each copy is, and that each program runs. */
    void expectCopies() const
    {
        std::string viewer = sandbox.product("Release", "Viewer.app/Contents/MacOS/Viewer");
        ASSERT_FALSE(viewer.empty());
        // Cuts the known ending off the path: "/x/Release/Viewer.app/Contents/MacOS/Viewer" gives
        // "/x/Release". The assertion before it matters, as the subtraction would wrap around for
        // an empty path.
        std::string products = viewer.substr(0, viewer.size() - std::string("/Viewer.app/Contents/MacOS/Viewer").size());
        std::string executables = products + "/Viewer.app/Contents/Executables";
        EXPECT_EQ("notes of the viewer\n", e2e::ReadFile(executables + "/viewer-notes.txt"));
        // No copy may lie directly in the products folder as well.
        EXPECT_EQ(std::vector<std::string>(), sandbox.products("Release", "viewer-notes.txt"));
        expectRuns(executables + "/helper", "helper runs");
        expectRuns(viewer, "viewer runs");
        /* The helper's own product stays where it is built. */
        expectRuns(products + "/helper", "helper runs");

        // Comparing the whole list also fails on a second copy elsewhere, not just on a missing
        // one.
        EXPECT_EQ(std::vector<std::string>({ products + "/cli-notes.txt" }), sandbox.products("Release", "cli-notes.txt"));
        EXPECT_EQ("notes of the tool\n", e2e::ReadFile(products + "/cli-notes.txt"));
        expectRuns(products + "/cli", "cli runs");
    }
};

}

TEST_P(CopyFilesExecutables, ApplicationCopiesIntoItsExecutablesFolder)
{
    ProgramResult first = build();
    ASSERT_EQ(0, first.status) << Log(first);
    expectCopies();
    std::string copied = sandbox.product("Release", "Viewer.app/Contents/Executables/helper");
    // Taken before the second build, to tell afterwards whether the helper was copied again.
    long long time = e2e::ModificationTime(copied);

    ProgramResult again = build();
    ASSERT_EQ(0, again.status) << Log(again);
    // The simple executor may repeat its work; it is held only to a successful build and the same
    // copies.
    if (GetParam() == "ninja") {
        EXPECT_NE(std::string::npos, again.out.find("ninja: no work to do.")) << Log(again);
        EXPECT_EQ(time, e2e::ModificationTime(copied));
    }
    expectCopies();
}

// The last argument names each instance after its executor, so a failure shows "simple" or "ninja"
// instead of an index.
INSTANTIATE_TEST_SUITE_P(Executors, CopyFilesExecutables, ::testing::Values("simple", "ninja"),
    [](::testing::TestParamInfo<std::string> const &info) { return info.param; });

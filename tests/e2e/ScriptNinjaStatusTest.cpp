/*
 * A Run Script phase that runs a Ninja of its own, in the second stage of
 * a Ninja build: that Ninja prints as it would alone, with the user's
 * NINJA_STATUS or none, never the one the build's own Ninjas print with,
 * and what it prints passes to the build's output as it was. A build with
 * NINJA_STATUS set, after one without, compiles nothing and writes no
 * Ninja file again.
 */

#include "EndToEndSupport.h"
#include "FixtureProject.h"

#include <filesystem>
#include <map>

using e2e::Log;
using testsupport::ProgramResult;

namespace {

/* The modification time of every Ninja file below `folder`. */
std::map<std::string, long long> NinjaFileTimes(std::string const &folder)
{
    std::map<std::string, long long> times;
    for (auto const &entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == ".ninja") {
            times.emplace(entry.path().string(), e2e::ModificationTime(entry.path().string()));
        }
    }
    return times;
}

}

TEST(ScriptNinjaStatus, ScriptsOwnNinjaPrintsAsItWouldAlone)
{
    ZENDREL_REQUIRE_BUILD_PROGRAMS("ninja");
    e2e::Sandbox sandbox;
    std::string const folder = sandbox.root() + "/P";

    /* A declares an output, so S, which declares none and so runs in every
     * build, runs in a Ninja of its own after A's. */
    e2e::FixtureTarget tool = e2e::ToolTarget("p", { "main.c" });
    tool.dependencies = { "S" };
    e2e::FixtureProject project;
    project.targets = {
        e2e::ScriptTarget("A", "cp $SCRIPT_INPUT_FILE_0 $SCRIPT_OUTPUT_FILE_0", { "$(SRCROOT)/value.txt" }, { "$(DERIVED_FILE_DIR)/A.txt" }),
        e2e::ScriptTarget("S", "sh $SRCROOT/s.sh", {}, {}, { "A" }),
        tool,
    };
    e2e::WriteFixture(folder, "P", project, {
        { "value.txt", "1\n" },
        { "s.sh", "set -e\nrm -f \"$SRCROOT/sub/out\"\nninja -C \"$SRCROOT/sub\" > \"$SRCROOT/ninja.log\"\ncat \"$SRCROOT/ninja.log\"\n" },
        { "sub/build.ninja", "rule make\n  command = echo made > $out\n  description = MAKE $out\nbuild out: make\n" },
        { "main.c", "int main(void) { return 0; }\n" },
    });
    auto build = [&](std::vector<std::string> const &environment) {
        return sandbox.zendrel({ "-target", "p", "-configuration", "Debug", "-sdk", e2e::BuildSDK, "-executor", "ninja" }, "../P", e2e::DeveloperDir(),
            environment);
    };

    ProgramResult first = build({});
    ASSERT_EQ(0, first.status) << Log(first);
    std::string log = e2e::ReadFile(folder + "/ninja.log");
    EXPECT_NE(std::string::npos, log.find("\n[1/1] MAKE out\n")) << log;
    EXPECT_EQ(std::string::npos, log.find_first_of("\x1d\x1e\x1f")) << log;
    EXPECT_NE(std::string::npos, first.out.find(log)) << Log(first);

    std::map<std::string, long long> const written = NinjaFileTimes(sandbox.home());
    ASSERT_FALSE(written.empty());
    ProgramResult second = build({ "NINJA_STATUS=<%f of %t> " });
    ASSERT_EQ(0, second.status) << Log(second);
    log = e2e::ReadFile(folder + "/ninja.log");
    EXPECT_NE(std::string::npos, log.find("\n<1 of 1> MAKE out\n")) << log;
    EXPECT_NE(std::string::npos, second.out.find(log)) << Log(second);
    EXPECT_EQ(std::vector<std::string>(), e2e::ReadingSteps(second.out)) << Log(second);
    EXPECT_EQ(written, NinjaFileTimes(sandbox.home())) << Log(second);
}

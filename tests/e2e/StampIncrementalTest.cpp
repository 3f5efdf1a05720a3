/*
 * Incremental builds of the Stamp project against clean ones, with either
 * executor: a shell-script phase that names its input files runs again
 * when one of them changes, and a build setting that comes from the
 * environment reaches the build that follows its change.
 */

#include "EndToEndSupport.h"

using e2e::Log;
using testsupport::ProgramResult;

namespace {

class StampIncremental : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        ZENDREL_REQUIRE_PROGRAMS("clang");
        if (GetParam() == "ninja") {
            ZENDREL_REQUIRE_PROGRAMS("ninja");
        }
    }

    ProgramResult build(e2e::Sandbox const &sandbox, std::vector<std::string> const &environment = {}) const
    {
        return sandbox.zendrel({ "-target", "stamp", "-configuration", "Release", "-sdk", e2e::BuildSDK, "-executor", GetParam() }, "../Stamp",
            e2e::DeveloperDir(), environment);
    }

    /* What the built tool prints, empty when there is none. */
    std::string run(e2e::Sandbox const &sandbox) const
    {
        std::vector<std::string> products = sandbox.products("Release", "stamp");
        return products.size() == 1 ? testsupport::RunProgram(products.front(), {}).out : std::string();
    }
};

}

TEST_P(StampIncremental, ChangedScriptInputRunsTheScriptAgain)
{
    e2e::Sandbox sandbox;
    sandbox.copy("Stamp");
    ProgramResult first = build(sandbox);
    ASSERT_EQ(0, first.status) << Log(first);
    EXPECT_EQ("version 7 edition 0\n", run(sandbox));

    /* Several changes in a row: each build after a change must see it. */
    for (char const *version : { "8", "9", "10" }) {
        SCOPED_TRACE(version);
        sandbox.write("../Stamp/Sources/version.txt", std::string(version) + "\n");
        ProgramResult incremental = build(sandbox);
        ASSERT_EQ(0, incremental.status) << Log(incremental);
        EXPECT_EQ("version " + std::string(version) + " edition 0\n", run(sandbox)) << Log(incremental);
    }

    ProgramResult nothing = build(sandbox);
    ASSERT_EQ(0, nothing.status) << Log(nothing);
    EXPECT_EQ("version 10 edition 0\n", run(sandbox));

    sandbox.removeDerivedData();
    ProgramResult clean = build(sandbox);
    ASSERT_EQ(0, clean.status) << Log(clean);
    EXPECT_EQ("version 10 edition 0\n", run(sandbox));
}

/* Every environment variable is a build setting of the lowest level: set,
 * changed or unset, the next build compiles with what it says now. */
TEST_P(StampIncremental, ChangedEnvironmentSettingRebuilds)
{
    struct Step {
        std::vector<std::string> environment;
        char const *output;
    };
    Step const steps[] = {
        { { "OTHER_CFLAGS=-DSTAMP_EDITION=2" }, "version 7 edition 2\n" },
        { { "OTHER_CFLAGS=-DSTAMP_EDITION=3" }, "version 7 edition 3\n" },
        { {}, "version 7 edition 0\n" },
        { { "OTHER_CFLAGS=-DSTAMP_EDITION=2" }, "version 7 edition 2\n" },
    };
    e2e::Sandbox sandbox;
    sandbox.copy("Stamp");
    for (Step const &step : steps) {
        SCOPED_TRACE(::testing::PrintToString(step.environment));
        ProgramResult incremental = build(sandbox, step.environment);
        ASSERT_EQ(0, incremental.status) << Log(incremental);
        EXPECT_EQ(step.output, run(sandbox)) << Log(incremental);
    }

    /* The same environment again: nothing to generate or build. */
    ProgramResult again = build(sandbox, steps[3].environment);
    ASSERT_EQ(0, again.status) << Log(again);
    if (GetParam() == "ninja") {
        EXPECT_EQ(std::string::npos, again.out.find("Generating Ninja files")) << Log(again);
        EXPECT_NE(std::string::npos, again.out.find("no work to do")) << Log(again);
    }

    sandbox.removeDerivedData();
    ProgramResult clean = build(sandbox, steps[3].environment);
    ASSERT_EQ(0, clean.status) << Log(clean);
    EXPECT_EQ(steps[3].output, run(sandbox));
}

INSTANTIATE_TEST_SUITE_P(Executors, StampIncremental, ::testing::Values("simple", "ninja"),
    [](::testing::TestParamInfo<std::string> const &info) { return info.param; });

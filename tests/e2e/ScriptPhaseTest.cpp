/*
 * A shell-script phase that names its input and output files runs again
 * when one of its inputs changes, so what it writes (here a header the
 * tool includes) is never stale: an incremental build gives what a build
 * from nothing gives, with either executor.
 */

#include "EndToEndSupport.h"

using e2e::Log;
using testsupport::ProgramResult;

namespace {

class ScriptPhase : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        ZENDREL_REQUIRE_PROGRAMS("clang");
        if (GetParam() == "ninja") {
            ZENDREL_REQUIRE_PROGRAMS("ninja");
        }
    }

    ProgramResult build(e2e::Sandbox const &sandbox) const
    {
        return sandbox.zendrel({ "-target", "stamp", "-configuration", "Release", "-sdk", e2e::BuildSDK, "-executor", GetParam() }, "../Stamp");
    }

    /* What the built tool prints, empty when there is none. */
    std::string run(e2e::Sandbox const &sandbox) const
    {
        std::vector<std::string> products = sandbox.products("Release", "stamp");
        return products.size() == 1 ? testsupport::RunProgram(products.front(), {}).out : std::string();
    }
};

}

TEST_P(ScriptPhase, ChangedInputRunsTheScriptAgain)
{
    e2e::Sandbox sandbox;
    sandbox.copy("Stamp");
    ProgramResult first = build(sandbox);
    ASSERT_EQ(0, first.status) << Log(first);
    EXPECT_EQ("version 7\n", run(sandbox));

    /* Several changes in a row: each build after a change must see it. */
    for (char const *version : { "8", "9", "10" }) {
        SCOPED_TRACE(version);
        sandbox.write("../Stamp/Sources/version.txt", std::string(version) + "\n");
        ProgramResult incremental = build(sandbox);
        ASSERT_EQ(0, incremental.status) << Log(incremental);
        EXPECT_EQ("version " + std::string(version) + "\n", run(sandbox)) << Log(incremental);
    }

    ProgramResult nothing = build(sandbox);
    ASSERT_EQ(0, nothing.status) << Log(nothing);
    EXPECT_EQ("version 10\n", run(sandbox));

    ProgramResult remove = testsupport::RunProgram("/bin/rm", { "-rf", sandbox.home() + "/Library/Developer/Xcode/DerivedData" });
    ASSERT_EQ(0, remove.status) << remove.err;
    ProgramResult clean = build(sandbox);
    ASSERT_EQ(0, clean.status) << Log(clean);
    EXPECT_EQ("version 10\n", run(sandbox));
}

INSTANTIATE_TEST_SUITE_P(Executors, ScriptPhase, ::testing::Values("simple", "ninja"),
    [](::testing::TestParamInfo<std::string> const &info) { return info.param; });

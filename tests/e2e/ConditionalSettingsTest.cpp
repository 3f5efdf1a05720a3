/*
 * Settings written under a condition ("NAME[arch=*]", "NAME[sdk=linux*]",
 * "NAME[config=Release]", "NAME[variant=normal]"), in a project file and in
 * a base configuration file, reach the compiler with each executor, and
 * -showBuildSettings lists their resolved values under the plain names.
 */

#include "EndToEndSupport.h"

using testsupport::ProgramResult;

namespace {

std::string Log(ProgramResult const &result)
{
    return "status " + std::to_string(result.status) + "\n--- out\n" + result.out + "--- err\n" + result.err;
}

// Runs the test once for each executor. Ninja is required only for the round that uses it, so the
// simple one can run without it.
class ConditionalSettings : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        ZENDREL_REQUIRE_PROGRAMS("clang");
        if (GetParam() == "ninja") {
            ZENDREL_REQUIRE_PROGRAMS("ninja");
        }
    }
};

}

TEST_P(ConditionalSettings, DefinesFollowTheConditions)
{
    struct Case {
        char const *configuration;
        char const *output;
    };
    // The output is compared as a whole, so a condition that wrongly applies shows up as an extra
    // line. Only Release has the "release configuration" line.
    Case const cases[] = {
        { "Debug", "debug\nbase\nsdk linux\nvariant normal\n" },
        { "Release", "release\nrelease configuration\nbase\nsdk linux\nvariant normal\n" },
    };
    // Both configurations are built in one sandbox, so the Release round also shows that nothing
    // is reused from the Debug one.
    e2e::Sandbox sandbox;
    sandbox.copy("Conditions");
    for (Case const &c : cases) {
        SCOPED_TRACE(c.configuration);
        ProgramResult result = sandbox.zendrel({ "-target", "flags", "-configuration", c.configuration, "-sdk", e2e::BuildSDK, "-executor", GetParam() }, "../Conditions");
        ASSERT_EQ(0, result.status) << Log(result);
        ProgramResult run = testsupport::RunProgram(sandbox.product(c.configuration, "flags"), {});
        EXPECT_EQ(0, run.status) << run.err;
        EXPECT_EQ(c.output, run.out);
    }
}

INSTANTIATE_TEST_SUITE_P(Executors, ConditionalSettings, ::testing::Values("simple", "ninja"),
    [](::testing::TestParamInfo<std::string> const &info) { return info.param; });

TEST(ConditionalSettingsShown, ResolvedUnderThePlainName)
{
    e2e::Sandbox sandbox;
    sandbox.copy("Conditions");
    ProgramResult result = sandbox.zendrel({ "-target", "flags", "-configuration", "Debug", "-sdk", e2e::BuildSDK, "-showBuildSettings" }, "../Conditions");
    ASSERT_EQ(0, result.status) << Log(result);
    // The newlines at both ends pin the whole line, so an additional define would fail the check.
    EXPECT_NE(std::string::npos, result.out.find("\n    GCC_PREPROCESSOR_DEFINITIONS = DEBUG=1 BASE=1\n")) << result.out;
    // The second blank after the equals sign belongs to the value and has to be kept.
    EXPECT_NE(std::string::npos, result.out.find("\n    OTHER_CFLAGS =  -DVARIANT_NORMAL=1 -DLINUX_SDK=1\n")) << result.out;
    // A bracket anywhere would mean that a name was listed with its condition still attached.
    EXPECT_EQ(std::string::npos, result.out.find('[')) << result.out;
    EXPECT_EQ(std::string::npos, result.out.find("IOS")) << result.out;
}

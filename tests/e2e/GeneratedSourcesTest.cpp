/*
 * Sources that the build makes, with either executor: the C source and
 * header a project's build rule writes, and the parser and scanner that
 * bison and flex make of a grammar and a lex file, are compiled and linked
 * into a program that says what the made code says, on a clean build and
 * again after the rule's input changes.
 */

#include "EndToEndSupport.h"

using e2e::Log;
using testsupport::ProgramResult;

namespace {

class GeneratedSources : public ::testing::TestWithParam<std::string> {
protected:
    e2e::Sandbox sandbox;

    void SetUp() override
    {
        ZENDREL_REQUIRE_PROGRAMS("clang");
        if (GetParam() == "ninja") {
            ZENDREL_REQUIRE_PROGRAMS("ninja");
        }
        sandbox.copy("Generated");
    }

    ProgramResult build(std::string const &target) const
    {
        return sandbox.zendrel({ "-target", target, "-sdk", e2e::BuildSDK, "-executor", GetParam() }, "../Generated");
    }

    /* What the product prints, with a line saying so when there is none. */
    std::string run(std::string const &target, std::vector<std::string> const &arguments = {}) const
    {
        std::vector<std::string> products = sandbox.products("Release", target);
        if (products.size() != 1) {
            return "(" + std::to_string(products.size()) + " products)";
        }
        return testsupport::RunProgram(products.front(), arguments).out;
    }
};

}

/* value.num becomes value_impl.c and value.h; main.c includes the header
 * and calls what the C source defines. */
TEST_P(GeneratedSources, RuleOutputsAreCompiledAndLinked)
{
    ProgramResult first = build("numbers");
    ASSERT_EQ(0, first.status) << Log(first);
    EXPECT_EQ("rule made 42\n", run("numbers"));

    sandbox.write("../Generated/Sources/value.num", "7\n");
    ProgramResult incremental = build("numbers");
    ASSERT_EQ(0, incremental.status) << Log(incremental);
    EXPECT_EQ("rule made 7\n", run("numbers"));
    if (GetParam() == "ninja") {
        ProgramResult again = build("numbers");
        ASSERT_EQ(0, again.status) << Log(again);
        EXPECT_NE(std::string::npos, again.out.find("ninja: no work to do.")) << Log(again);
    }

    sandbox.removeDerivedData();
    ProgramResult clean = build("numbers");
    ASSERT_EQ(0, clean.status) << Log(clean);
    EXPECT_EQ("rule made 7\n", run("numbers"));
}

/* calc.y through bison, scan.l (which includes the grammar's header)
 * through flex, both C sources compiled and linked with calc.c. */
TEST_P(GeneratedSources, GrammarAndScannerBuild)
{
    ZENDREL_REQUIRE_PROGRAMS("bison", "flex");
    ProgramResult first = build("calc");
    ASSERT_EQ(0, first.status) << Log(first);
    EXPECT_EQ(std::vector<std::string>(), e2e::ErrorLines(first.err)) << first.err;
    EXPECT_EQ("sum 14\n", run("calc"));
    EXPECT_EQ("sum 11\n", run("calc", { "1 + 2 * 5" }));

    sandbox.replace("../Generated/Sources/calc.y", "printf(\"sum %d\\n\", $1);", "printf(\"total %d\\n\", $1);");
    ProgramResult incremental = build("calc");
    ASSERT_EQ(0, incremental.status) << Log(incremental);
    EXPECT_EQ("total 14\n", run("calc"));

    sandbox.removeDerivedData();
    ProgramResult clean = build("calc");
    ASSERT_EQ(0, clean.status) << Log(clean);
    EXPECT_EQ("total 14\n", run("calc"));
}

INSTANTIATE_TEST_SUITE_P(Executors, GeneratedSources, ::testing::Values("simple", "ninja"),
    [](::testing::TestParamInfo<std::string> const &info) { return info.param; });

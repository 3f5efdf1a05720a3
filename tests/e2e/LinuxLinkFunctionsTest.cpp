/*
 * Link settings whose effect a program shows when it runs, built for Linux
 * with each executor: its entry point and init routine named as a Mac
 * names C functions, its global symbols exported or none at all, and a
 * program linked without shared libraries.
 */

#include "EndToEndSupport.h"
#include "FixtureProject.h"

using testsupport::ProgramResult;

namespace {

e2e::FixtureProject FunctionsProject()
{
    e2e::FixtureTarget tool;
    tool.name = "lookup";
    tool.product = "lookup";
    tool.sources = { "main.c" };
    return { "", { tool } };
}

/* The program looks itself up: dlsym finds its function only when the
 * program exports it. */
char const *const FunctionsMain =
    "#define _GNU_SOURCE\n"
    "#include <dlfcn.h>\n"
    "#include <stdio.h>\n"
    "#include <unistd.h>\n"
    "int exported_answer(void) { return 42; }\n"
    "static int loaded;\n"
    "void on_load(void) { loaded = 1; }\n"
    "void other_start(void) { write(1, \"other start\\n\", 12); _exit(0); }\n"
    "int main(void)\n"
    "{\n"
    "    int (*answer)(void) = (int (*)(void))dlsym(RTLD_DEFAULT, \"exported_answer\");\n"
    "    printf(\"loaded %d found %d\\n\", loaded, answer != NULL ? answer() : 0);\n"
    "    return 0;\n"
    "}\n";

class LinuxLinkFunctions : public ::testing::TestWithParam<std::string> {
protected:
    e2e::Sandbox sandbox;

    void SetUp() override
    {
        ZENDREL_REQUIRE_PROGRAMS("clang", "readelf");
        if (GetParam() == "ninja") {
            ZENDREL_REQUIRE_PROGRAMS("ninja");
        }
        e2e::WriteFixture(sandbox.root() + "/Functions", "Functions", FunctionsProject(), { { "main.c", FunctionsMain } });
    }
};

}

TEST_P(LinuxLinkFunctions, ProgramsShowTheirLinkSettings)
{
    struct Case {
        std::vector<std::string> settings;
        std::string out;
    };
    std::vector<Case> const cases = {
        { {}, "loaded 0 found 0\n" },
        { { "LD_EXPORT_GLOBAL_SYMBOLS=YES", "INIT_ROUTINE=_on_load" }, "loaded 1 found 42\n" },
        { { "LD_ENTRY_POINT=_other_start" }, "other start\n" },
        /* Exporting nothing wins over exporting every global symbol. */
        { { "LD_EXPORT_GLOBAL_SYMBOLS=YES", "LD_EXPORT_SYMBOLS=NO" }, "loaded 0 found 0\n" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.settings));
        ProgramResult run = e2e::BuildAndRunFixture(sandbox, "Functions", "lookup", GetParam(), c.settings);
        EXPECT_EQ(0, run.status) << run.err;
        EXPECT_EQ(c.out, run.out);
    }
}

TEST_P(LinuxLinkFunctions, ProgramWithoutSharedLibraries)
{
    std::string const interpreter = "Requesting program interpreter";
    ProgramResult run = e2e::BuildAndRunFixture(sandbox, "Functions", "lookup", GetParam());
    ASSERT_EQ("loaded 0 found 0\n", run.out) << run.err;
    ProgramResult program = testsupport::RunProgram(testsupport::FindProgram("readelf"), { "-l", sandbox.product("Release", "lookup") });
    EXPECT_NE(std::string::npos, program.out.find(interpreter)) << program.out;

    run = e2e::BuildAndRunFixture(sandbox, "Functions", "lookup", GetParam(), { "GCC_LINK_WITH_DYNAMIC_LIBRARIES=NO" });
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_EQ("loaded 0 found 0\n", run.out);
    program = testsupport::RunProgram(testsupport::FindProgram("readelf"), { "-l", sandbox.product("Release", "lookup") });
    EXPECT_EQ(0, program.status) << program.err;
    EXPECT_EQ(std::string::npos, program.out.find(interpreter)) << program.out;
}

INSTANTIATE_TEST_SUITE_P(Executors, LinuxLinkFunctions, ::testing::Values("simple", "ninja"),
    [](::testing::TestParamInfo<std::string> const &info) { return info.param; });

/*
 * Compiles on Linux as Xcode makes them, with each executor: warnings a
 * project leaves unset are Xcode's defaults and a general switch does not
 * undo a specific one, user header search paths serve #include <...>
 * unless a project turns that off, a recursive header search path leaves
 * out version-control folders and bundles, a prefix header is precompiled
 * for the C family only, and dead-code stripping removes what nothing uses.
 */

#include "EndToEndSupport.h"
#include "FixtureProject.h"

using testsupport::ProgramResult;

namespace {

// Each target carries one behaviour under test, and the tests build them by name. The source names
// must match paths in CompilesSources.
e2e::FixtureProject CompilesProject()
{
    e2e::FixtureProject project;
    project.settings = "SDKROOT = macosx;";
    /* Treated as errors, clang's own defaults would stop these. */
    project.targets.push_back(e2e::ToolTarget("defaults", { "defaults.c", "defaults.cpp", "defaults.S" }, "GCC_TREAT_WARNINGS_AS_ERRORS = YES;"));
    // In C, clang's -Wconversion also turns on -Wsign-conversion, and the later flag on the line
    // wins. With warnings as errors, conversions.c compiles only if the specific NO still holds
    // after the general YES.
    project.targets.push_back(e2e::ToolTarget("conversions", { "conversions.c" },
        "GCC_TREAT_WARNINGS_AS_ERRORS = YES; CLANG_WARN_IMPLICIT_SIGN_CONVERSION = NO; CLANG_WARN_SUSPICIOUS_IMPLICIT_CONVERSION = YES;"));
    project.targets.push_back(e2e::ToolTarget("quoted", { "quoted.c" }, "USER_HEADER_SEARCH_PATHS = \"$(SRCROOT)/uinc\";"));
    // The pattern takes in the whole project folder, so inc and every folder with a stale conf.h
    // are candidates.
    project.targets.push_back(e2e::ToolTarget("recursive", { "recursive.c" }, "HEADER_SEARCH_PATHS = \"$(SRCROOT)/**\";"));
    // Neither source includes prefix.h: the C file gets its declaration and ANSWER from the prefix
    // header, and the assembly its ANSWER. The assembly can't use a header precompiled for C, so
    // it needs the text itself.
    project.targets.push_back(e2e::ToolTarget("prefixed", { "prefixed.c", "answer.S" }, "GCC_PREFIX_HEADER = prefix.h; GCC_PRECOMPILE_PREFIX_HEADER = YES;"));
    project.targets.push_back(e2e::ToolTarget("stripped", { "stripped.c" }, "DEAD_CODE_STRIPPING = YES;"));
    return project;
}

// x86 code returning ANSWER in eax. The macro is left to the preprocessor, which runs on .S files:
// defaults.S puts a #define in front, while answer.S depends on the prefix header. The last
// section tells the linker that no executable stack is needed.
char const AssemblyFunction[] =
    "    .text\n"
    "    .globl asm_answer\n"
    "    .type asm_answer, @function\n"
    "asm_answer:\n"
    "    movl $ANSWER, %eax\n"
    "    ret\n"
    "    .section .note.GNU-stack,\"\",@progbits\n";

// Pairs of a path within the project and the file's text. In defaults.c the missing return and the
// integer made a pointer are there to draw warnings; positive(3) takes the branch that returns, so
// the output stays well defined.
std::vector<std::pair<std::string, std::string>> const CompilesSources = {
    { "defaults.c",
      "#include <stdio.h>\n"
      "int twice(int x);\n"
      "int asm_answer(void);\n"
      "static int positive(int x) { if (x > 0) return x; }\n"
      "int main(void) {\n"
      "    int *pointer = 1234;\n"
      "    printf(\"positive %d\\npointer %d\\ntwice %d\\nanswer %d\\n\", positive(3), pointer != 0, twice(4), asm_answer());\n"
      "    return 0;\n"
      "}\n" },
    { "defaults.cpp", "extern \"C\" int twice(int x) { return 2 * x; }\n" },
    { "defaults.S", std::string("#define ANSWER 42\n") + AssemblyFunction },
    { "conversions.c",
      "#include <stdio.h>\n"
      "int main(void) {\n"
      "    int negative = -5;\n"
      "    unsigned int wrapped = negative;\n"
      "    printf(\"wrapped %u\\n\", wrapped + 5u);\n"
      "    return 0;\n"
      "}\n" },
    { "quoted.c",
      "#include <stdio.h>\n"
      "#include <assert.h>\n"
      "#include \"answer.h\"\n"
      "int main(void) {\n"
      "#ifdef PROJECT_ASSERT\n"
      "    printf(\"assert project\\n\");\n"
      "#else\n"
      "    printf(\"assert system\\n\");\n"
      "#endif\n"
      "    printf(\"answer %d\\n\", ANSWER);\n"
      "    return 0;\n"
      "}\n" },
    { "uinc/assert.h", "#define PROJECT_ASSERT 1\n" },
    { "uinc/answer.h", "#define ANSWER 42\n" },
    /* Each folder holding a stale conf.h is listed before inc. */
    { "recursive.c", "#include <stdio.h>\n#include <conf.h>\nint main(void) { printf(\"conf %s\\n\", CONF); return 0; }\n" },
    { "inc/conf.h", "#define CONF \"inc\"\n" },
    { "CVS/Base/conf.h", "#define CONF \"CVS\"\n" },
    { ".git/objects/ab/conf.h", "#define CONF \"git\"\n" },
    { "Kit.framework/Headers/conf.h", "#define CONF \"framework\"\n" },
    { "prefix.h", "#define ANSWER 42\n#ifndef __ASSEMBLER__\nint asm_answer(void);\n#endif\n" },
    { "prefixed.c", "#include <stdio.h>\nint main(void) { printf(\"answer %d %d\\n\", asm_answer(), ANSWER); return 0; }\n" },
    { "answer.S", AssemblyFunction },
    { "stripped.c",
      "#include <stdio.h>\n"
      "int stripped_unused_helper(int x) { return 3 * x; }\n"
      "int main(void) { printf(\"kept\\n\"); return 0; }\n" },
};

// The parameter is the executor's name. GoogleTest makes a new fixture object for each test, so no
// test sees another's sandbox.
class LinuxCompiles : public ::testing::TestWithParam<std::string> {
protected:
    e2e::Sandbox sandbox;

    void SetUp() override
    {
        ZENDREL_REQUIRE_PROGRAMS("clang", "clang++");
        // Only the runs that use Ninja ask for it, so the simple executor is tested on hosts
        // without it.
        if (GetParam() == "ninja") {
            ZENDREL_REQUIRE_PROGRAMS("ninja");
        }
        e2e::WriteFixture(sandbox.root() + "/Compiles", "Compiles", CompilesProject(), CompilesSources);
    }

    /* Builds `target` with the settings of `overrides` and runs it. */
    ProgramResult buildAndRun(std::string const &target, std::vector<std::string> const &overrides = {})
    {
        return e2e::BuildAndRunFixture(sandbox, "Compiles", target, GetParam(), overrides);
    }
};

}

TEST_P(LinuxCompiles, UnsetWarningsTakeXcodesDefaults)
{
    ProgramResult run = buildAndRun("defaults");
    EXPECT_EQ(0, run.status) << run.err;
    // The last two values come from the C++ and the assembly source, so the line shows that all
    // three languages were compiled and linked together.
    EXPECT_EQ("positive 3\npointer 1\ntwice 8\nanswer 42\n", run.out);
}

TEST_P(LinuxCompiles, GeneralWarningComesBeforeSpecificOnes)
{
    ProgramResult run = buildAndRun("conversions");
    EXPECT_EQ(0, run.status) << run.err;
    // -5 becomes 4294967291 as a 32-bit unsigned value, and adding 5 wraps it to 0.
    EXPECT_EQ("wrapped 0\n", run.out);
}

/* Xcode's build system searches user header search paths for
 * #include <...> too unless a project sets ALWAYS_SEARCH_USER_PATHS = NO,
 * as its new projects do. */
TEST_P(LinuxCompiles, UserHeaderSearchPathsServeAngleIncludesUnlessTurnedOff)
{
    struct Case {
        std::vector<std::string> overrides;
        char const *output;
    };
    // Only the <assert.h> line changes between cases. The quoted answer.h must be found in uinc
    // even with the setting at NO.
    Case const cases[] = {
        { {}, "assert project\nanswer 42\n" },
        { { "ALWAYS_SEARCH_USER_PATHS=YES" }, "assert project\nanswer 42\n" },
        { { "ALWAYS_SEARCH_USER_PATHS=NO" }, "assert system\nanswer 42\n" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.overrides));
        // Each case starts without the previous one's build results, so its output can only come
        // from its own overrides.
        sandbox.removeDerivedData();
        ProgramResult run = buildAndRun("quoted", c.overrides);
        EXPECT_EQ(0, run.status) << run.err;
        EXPECT_EQ(c.output, run.out);
    }
}

TEST_P(LinuxCompiles, RecursiveSearchPathLeavesOutExcludedFolders)
{
    ProgramResult run = buildAndRun("recursive");
    EXPECT_EQ(0, run.status) << run.err;
    // Each conf.h names its own folder, so a wrong pick shows in the output, as "conf CVS" would.
    EXPECT_EQ("conf inc\n", run.out);
}

TEST_P(LinuxCompiles, PrefixHeaderPrecompiledForTheCFamilyOnly)
{
    ProgramResult run = buildAndRun("prefixed");
    EXPECT_EQ(0, run.status) << run.err;
    // The first 42 is returned by the assembly, the second is the macro as the C file sees it.
    EXPECT_EQ("answer 42 42\n", run.out);
}

TEST_P(LinuxCompiles, DeadCodeStrippingRemovesUnusedFunctions)
{
    ZENDREL_REQUIRE_PROGRAMS("nm");
    ProgramResult run = buildAndRun("stripped");
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_EQ("kept\n", run.out);
    std::string product = sandbox.product("Release", "stripped");
    ASSERT_FALSE(product.empty());
    ProgramResult symbols = testsupport::RunProgram(testsupport::FindProgram("nm"), { product });
    ASSERT_EQ(0, symbols.status) << symbols.err;
    // Finding main proves that the symbol table is there; without one, the next check would pass
    // whatever was linked. The space and newline keep longer names ending in main from matching.
    EXPECT_NE(std::string::npos, symbols.out.find(" main\n")) << symbols.out;
    // The helper isn't static, so the compiler has to emit it and only the link can drop it.
    EXPECT_EQ(std::string::npos, symbols.out.find("stripped_unused_helper")) << symbols.out;
}

// The executor's name becomes the end of each test's name, where GoogleTest accepts only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Executors, LinuxCompiles, ::testing::Values("simple", "ninja"),
    [](::testing::TestParamInfo<std::string> const &info) { return info.param; });

/*
 * Programs built on Linux with settings whose values give what Xcode gives
 * for them, under its conditions, with each executor: the integer and
 * nullability checks only with the undefined-behaviour sanitizer on, that
 * sanitizer without the checks Xcode leaves out, the address sanitizer
 * with its run-time library on the link, AVX-512 as the processors that
 * brought it, a profile left unused while instrumenting, warnings that
 * Xcode's YES leaves at clang's own default, and clang's coverage, which
 * the build's coverage switch only permits.
 */

#include "EndToEndSupport.h"
#include "FixtureProject.h"

#include <fstream>
#include <sstream>

using testsupport::ProgramResult;

namespace {

e2e::FixtureTarget Target(std::string const &name, std::string const &product, std::vector<std::string> const &sources, std::string const &settings)
{
    return e2e::NamedTarget(name, "com.apple.product-type.tool", product, sources, settings);
}

// The program of address.c serves four targets (address, profiled, covered and mapped), so what
// sets those builds apart is their settings alone. A change to that source reaches the tests of
// all four.
e2e::FixtureProject ValuesProject()
{
    e2e::FixtureProject project;
    project.settings = "SDKROOT = macosx;";
    /* Set, as projects set them, without the sanitizer. */
    e2e::FixtureTarget checks = Target("checks", "libchecks.a", { "checks.c" },
        "CLANG_UNDEFINED_BEHAVIOR_SANITIZER_INTEGER = YES; CLANG_UNDEFINED_BEHAVIOR_SANITIZER_NULLABILITY = YES;");
    // Target() makes every target a command-line tool, so the type has to be replaced before the
    // copy goes into the project.
    checks.productType = "com.apple.product-type.library.static";
    project.targets.push_back(checks);
    e2e::FixtureTarget overflow = Target("overflow", "overflow", { "overflow.c" }, "");
    overflow.libraries = { "checks" };
    overflow.dependencies = { "checks" };
    project.targets.push_back(overflow);
    project.targets.push_back(Target("falls", "falls", { "falls.cpp" }, "CLANG_UNDEFINED_BEHAVIOR_SANITIZER = YES;"));
    project.targets.push_back(Target("address", "address", { "address.c" }, "CLANG_ADDRESS_SANITIZER = YES;"));
    project.targets.push_back(Target("wide", "wide", { "wide.c" }, "CLANG_X86_VECTOR_INSTRUCTIONS = avx512;"));
    // ValuesSources holds no none.profdata, so a compile told to read that profile would fail; the
    // missing file is what makes the build a test.
    project.targets.push_back(Target("profiled", "profiled", { "address.c" },
        "CLANG_INSTRUMENT_FOR_OPTIMIZATION_PROFILING = YES; CLANG_USE_OPTIMIZATION_PROFILE = YES; "
        "CLANG_OPTIMIZATION_PROFILE_FILE = \"$(SRCROOT)/none.profdata\";"));
    // With warnings as errors, one warning beyond clang's defaults fails the build, so a plain
    // success proves that none was added.
    project.targets.push_back(Target("strict", "strict", { "strict.cpp" }, "GCC_TREAT_WARNINGS_AS_ERRORS = YES;"));
    project.targets.push_back(Target("covered", "covered", { "address.c" }, "CLANG_ENABLE_CODE_COVERAGE = YES;"));
    project.targets.push_back(Target("mapped", "mapped", { "address.c" }, "CLANG_ENABLE_CODE_COVERAGE = YES; CLANG_COVERAGE_MAPPING = YES;"));
    return project;
}

std::vector<std::pair<std::string, std::string>> const ValuesSources = {
    { "checks.c",
      "unsigned checks_wrap(unsigned x) { return x * 4000000000u; }\n"
      "int checks_first(int *_Nonnull p) { return *p; }\n" },
    { "overflow.c",
      "#include <stdio.h>\n"
      "unsigned checks_wrap(unsigned x);\n"
      "int checks_first(int *_Nonnull p);\n"
      "int main(void) { int one = 1; printf(\"wrapped %u first %d\\n\", checks_wrap(3), checks_first(&one)); return 0; }\n" },
    /* Falls off the end of a value-returning function for 0; Xcode's
     * sanitizer does not check that. */
    { "falls.cpp",
      "#include <cstdio>\n"
      "int sign(int x) { if (x > 0) return 1; if (x < 0) return -1; }\n"
      "int main(int argc, char **) { int s = sign(argc - 1); std::printf(\"ran\\n\"); return s > 1; }\n" },
    { "address.c",
      "#include <stdio.h>\n"
      "#include <stdlib.h>\n"
      "int main(void) { int *cells = malloc(4 * sizeof(int)); cells[3] = 3; printf(\"cells %d\\n\", cells[3]); free(cells); return 0; }\n" },
    { "wide.c",
      "#include <immintrin.h>\n"
      "#include <stdio.h>\n"
      "int main(void) {\n"
      "    __m512i sum = _mm512_add_epi32(_mm512_set1_epi32(2), _mm512_set1_epi32(3));\n"
      "    int lanes[16];\n"
      "    _mm512_storeu_si512(lanes, sum);\n"
      "    printf(\"wide %d\\n\", lanes[0] + lanes[15]);\n"
      "    return 0;\n"
      "}\n" },
    /* Only the sub-warnings that -Wdelete-non-virtual-dtor and
     * -Wpragma-pack add to clang's defaults see anything here. */
    { "strict.cpp",
      "#pragma pack(push, 1)\n"
      "#include \"packed.h\"\n"
      "#pragma pack(pop)\n"
      "#include <cstdio>\n"
      "struct Base { virtual int f() { return 1; } ~Base() {} };\n"
      "static int drop(Base *b) { int n = b->f(); delete b; return n; }\n"
      "int main() { std::printf(\"strict %d %d\\n\", drop(new Base), static_cast<int>(sizeof(Packed))); return 0; }\n" },
    { "packed.h", "struct Packed { char c; int i; };\n" },
};

class LinuxSettingValues : public ::testing::TestWithParam<std::string> {
protected:
    // GoogleTest makes a new fixture object for each test and parameter, so every run has its own
    // sandbox member and SetUp writes the project into it again.
    e2e::Sandbox sandbox;

    void SetUp() override
    {
        ZENDREL_REQUIRE_PROGRAMS("clang", "clang++", "nm");
        if (GetParam() == "ninja") {
            ZENDREL_REQUIRE_PROGRAMS("ninja");
        }
        e2e::WriteFixture(sandbox.root() + "/Values", "Values", ValuesProject(), ValuesSources);
    }

    ProgramResult buildAndRun(std::string const &target)
    {
        return e2e::BuildAndRunFixture(sandbox, "Values", target, GetParam(), {});
    }

    // Builds without running, for tests where the build is the whole check or where the run needs
    // conditions of its own. The folder is the one SetUp wrote, named relative to where the build
    // runs.
    ProgramResult build(std::string const &target)
    {
        return sandbox.zendrel({ "-target", target, "-sdk", e2e::BuildSDK, "-executor", GetParam() }, "../Values");
    }
};

// Looks for the foundation flag of AVX-512 in the kernel's list of processor features. The blank
// before the name makes it match only at the start of a word. If the file cannot be opened the
// text stays empty and the answer is false, so the program is built but not run.
bool HasAVX512()
{
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::ostringstream text;
    text << cpuinfo.rdbuf();
    return text.str().find(" avx512f") != std::string::npos;
}

}

TEST_P(LinuxSettingValues, IntegerAndNullabilityChecksOnlyWithTheSanitizer)
{
    ProgramResult run = buildAndRun("overflow");
    EXPECT_EQ(0, run.status) << run.err;
    // 3 * 4000000000 is 12000000000, which less twice 4294967296 leaves 3410065408. Unsigned
    // wrapping is defined in C, so the number is the same with or without the check.
    EXPECT_EQ("wrapped 3410065408 first 1\n", run.out);
    // The sanitizer reports on standard error and by default lets the program go on, so the status
    // and the output alone would not show an integer check that had slipped in.
    EXPECT_EQ("", run.err);
    std::string library = sandbox.product("Release", "libchecks.a");
    ASSERT_FALSE(library.empty());
    // Instrumented objects refer to handlers whose names begin with __ubsan, and nm lists such
    // undefined symbols for each member of the archive.
    ProgramResult symbols = testsupport::RunProgram(testsupport::FindProgram("nm"), { library });
    ASSERT_EQ(0, symbols.status) << symbols.err;
    EXPECT_EQ(std::string::npos, symbols.out.find("__ubsan")) << symbols.out;
}

TEST_P(LinuxSettingValues, UndefinedBehaviorSanitizerLeavesOutWhatXcodeLeavesOut)
{
    // Run without arguments, argc is 1 and sign gets 0, the value neither of its returns covers.
    // Clang's check for a missing return would report that and end the program before it prints.
    ProgramResult run = buildAndRun("falls");
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_EQ("ran\n", run.out);
}

TEST_P(LinuxSettingValues, AddressSanitizerByTheCompilerSettingLinks)
{
    // The program stays within its four cells, so the sanitizer has nothing to report. What is
    // tried is the link, which fails on undefined symbols if the run-time library is left out.
    ProgramResult run = buildAndRun("address");
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_EQ("cells 3\n", run.out);
}

TEST_P(LinuxSettingValues, AVX512)
{
    ProgramResult result = build("wide");
    ASSERT_EQ(0, result.status) << e2e::Log(result);
    if (!HasAVX512()) {
        return; /* built; this processor cannot run it */
    }
    ProgramResult run = testsupport::RunProgram(sandbox.product("Release", "wide"), {});
    EXPECT_EQ(0, run.status) << run.err;
    // Each of the 16 lanes holds 2 + 3 = 5; adding the first and the last gives 10 and shows that
    // both ends of the vector were stored.
    EXPECT_EQ("wide 10\n", run.out);
}

TEST_P(LinuxSettingValues, InstrumentingLeavesTheProfileUnused)
{
    ProgramResult result = build("profiled");
    EXPECT_EQ(0, result.status) << e2e::Log(result);
}

TEST_P(LinuxSettingValues, WarningsOnByDefaultAddNothingToClangs)
{
    ProgramResult run = buildAndRun("strict");
    EXPECT_EQ(0, run.status) << run.err;
    // Packed is 1 + 4 = 5 bytes under the pack of 1 in force at its include, where the usual
    // alignment of int would make it 8.
    EXPECT_EQ("strict 1 5\n", run.out);
}

TEST_P(LinuxSettingValues, CoverageOnlyWhereTheSwitchPermitsAndTheMappingAsks)
{
    struct Case {
        std::string target;
        bool profile;
    };
    // The two targets differ only in CLANG_COVERAGE_MAPPING, so the profile can be put down to
    // that setting.
    Case const cases[] = { { "covered", false }, { "mapped", true } };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.target);
        ProgramResult result = build(c.target);
        ASSERT_EQ(0, result.status) << e2e::Log(result);
        std::string product = sandbox.product("Release", c.target);
        ASSERT_FALSE(product.empty());
        /* The program writes its profile where it runs. */
        std::string folder = sandbox.root() + "/run-" + c.target;
        // The word sh becomes $0, the folder $1 and the product $2. The empty environment keeps an
        // inherited LLVM_PROFILE_FILE from sending the profile elsewhere, and exec makes the
        // status that of the program. A folder that already exists fails mkdir, and then nothing
        // runs.
        ProgramResult run = testsupport::RunProgram("/bin/sh", { "-c", "mkdir \"$1\" && cd \"$1\" && exec /usr/bin/env -i \"$2\"", "sh", folder, product });
        EXPECT_EQ(0, run.status) << run.err;
        EXPECT_EQ("cells 3\n", run.out);
        // The stream is good only if the file could be opened, so this compares whether a profile
        // exists with whether one is expected.
        EXPECT_EQ(c.profile, std::ifstream(folder + "/default.profraw").good());
    }
}

// The executor's name becomes the suffix of the test's name, where GoogleTest takes only letters,
// digits and underscores; a new executor with a hyphen would need another name here.
INSTANTIATE_TEST_SUITE_P(Executors, LinuxSettingValues, ::testing::Values("simple", "ninja"),
    [](::testing::TestParamInfo<std::string> const &info) { return info.param; });

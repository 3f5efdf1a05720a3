/*
 * Compiles on Linux that need a setting of Xcode's that projects often
 * leave at its default or set without thinking of Linux, with each
 * executor: Pascal strings and CodeWarrior-style assembly blocks on by
 * default, C files compiled as C++ by "Compile Sources As" (a file's own
 * type still winning) and linked as C++, AVX2 intrinsics by the vector
 * instruction setting, and a C++23 standard that the host's clang may know
 * by its working name only.
 */

#include "EndToEndSupport.h"
#include "FixtureProject.h"

using testsupport::ProgramResult;

namespace {

e2e::FixtureProject DefaultsProject()
{
    e2e::FixtureProject project;
    project.settings = "SDKROOT = macosx;";
    project.targets.push_back(e2e::ToolTarget("pascal", { "pascal.c" }, ""));
    e2e::FixtureTarget cplusplus = e2e::ToolTarget("cplusplus", { "main.c", "helper.c", "plain.c" }, "GCC_INPUT_FILETYPE = sourcecode.cpp.cpp;");
    cplusplus.explicitFileTypes["plain.c"] = "sourcecode.c.c";
    project.targets.push_back(cplusplus);
    project.targets.push_back(e2e::ToolTarget("vector", { "vector.c" }, "CLANG_X86_VECTOR_INSTRUCTIONS = avx2;"));
    project.targets.push_back(e2e::ToolTarget("latest", { "latest.cpp" }, "CLANG_CXX_LANGUAGE_STANDARD = \"c++23\";"));
    return project;
}

std::vector<std::pair<std::string, std::string>> const DefaultsSources = {
    { "pascal.c",
      "#include <stdio.h>\n"
      "int main(void) {\n"
      "    unsigned char const *greeting = (unsigned char const *)\"\\pHello\";\n"
      "    __asm { nop }\n"
      "    printf(\"pascal %d\\n\", greeting[0]);\n"
      "    return 0;\n"
      "}\n" },
    /* Without extern "C", these link only when both sides are C++. */
    { "main.c",
      "#include <cstdio>\n"
      "int helper(int x);\n"
      "extern \"C\" int plain(void);\n"
      "int main() { std::printf(\"helper %d plain %d\\n\", helper(20), plain()); return 0; }\n" },
    { "helper.c",
      "#include <string>\n"
      "int helper(int x) { return static_cast<int>(std::to_string(x).size()) + x; }\n" },
    /* Valid C only: "new" is a name here. */
    { "plain.c", "int plain(void) { int new = 7; return new; }\n" },
    { "vector.c",
      "#include <immintrin.h>\n"
      "#include <stdio.h>\n"
      "static int sum(void) {\n"
      "    __m256i a = _mm256_set1_epi32(2), b = _mm256_set1_epi32(3);\n"
      "    int lanes[8];\n"
      "    _mm256_storeu_si256((__m256i *)lanes, _mm256_add_epi32(a, b));\n"
      "    return lanes[0] + lanes[7];\n"
      "}\n"
      "int main(void) {\n"
      "    printf(\"vector %d\\n\", __builtin_cpu_supports(\"avx2\") ? sum() : 10);\n"
      "    return 0;\n"
      "}\n" },
    { "latest.cpp",
      "#include <cstdio>\n"
      "int main() { std::printf(\"%s\\n\", __cplusplus > 202002L ? \"after c++20\" : \"c++20 or before\"); return 0; }\n" },
};

class LinuxXcodeDefaults : public ::testing::TestWithParam<std::string> {
protected:
    e2e::Sandbox sandbox;

    void SetUp() override
    {
        ZENDREL_REQUIRE_PROGRAMS("clang", "clang++");
        if (GetParam() == "ninja") {
            ZENDREL_REQUIRE_PROGRAMS("ninja");
        }
        e2e::WriteFixture(sandbox.root() + "/Defaults", "Defaults", DefaultsProject(), DefaultsSources);
    }

    ProgramResult buildAndRun(std::string const &target, std::vector<std::string> const &overrides = {})
    {
        return e2e::BuildAndRunFixture(sandbox, "Defaults", target, GetParam(), overrides);
    }
};

}

TEST_P(LinuxXcodeDefaults, PascalStringsAndAssemblyBlocksByDefault)
{
    ProgramResult run = buildAndRun("pascal");
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_EQ("pascal 5\n", run.out);
}

TEST_P(LinuxXcodeDefaults, CompileSourcesAsCPlusPlus)
{
    ProgramResult run = buildAndRun("cplusplus");
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_EQ("helper 22 plain 7\n", run.out);
}

TEST_P(LinuxXcodeDefaults, CompileSourcesAsATypeThatDoesNotExist)
{
    ProgramResult result = sandbox.zendrel({ "-target", "cplusplus", "-sdk", e2e::BuildSDK, "-executor", GetParam(), "GCC_INPUT_FILETYPE=sourcecode.fortran" }, "../Defaults");
    EXPECT_NE(0, result.status);
    EXPECT_NE(std::string::npos, result.err.find("error: GCC_INPUT_FILETYPE names no file type: sourcecode.fortran\n")) << e2e::Log(result);
}

TEST_P(LinuxXcodeDefaults, VectorInstructions)
{
    ProgramResult run = buildAndRun("vector");
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_EQ("vector 10\n", run.out);
}

TEST_P(LinuxXcodeDefaults, NewestStandardByTheNameTheHostTakes)
{
    ProgramResult run = buildAndRun("latest");
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_EQ("after c++20\n", run.out);
}

INSTANTIATE_TEST_SUITE_P(Executors, LinuxXcodeDefaults, ::testing::Values("simple", "ninja"),
    [](::testing::TestParamInfo<std::string> const &info) { return info.param; });

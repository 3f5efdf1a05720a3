/*
 * Flags a project wrote for a Mac's compiler driver and for Apple's
 * libtool, built on Linux with each executor: a C++ tool whose compiler
 * flags ask for libc++, a macOS deployment target and an architecture
 * builds and runs, linking only a static library that takes in, through
 * OTHER_LIBTOOLFLAGS, an archive named by path and one named by "-l" (the
 * operand of a flag, a symbol list, is none). An archive named there is an
 * input of the archive step under Ninja. A flag that lacks its operand at
 * the end of the flags ("-l" too) fails its target, naming both.
 */

#include "EndToEndSupport.h"
#include "FixtureProject.h"

using e2e::Log;
using testsupport::ProgramResult;

namespace {

e2e::FixtureTarget StaticLibrary(std::string const &name, std::vector<std::string> const &sources, std::string const &settings)
{
    return e2e::NamedTarget(name, "com.apple.product-type.library.static", "lib" + name + ".a", sources, settings);
}

e2e::FixtureProject FlagsProject()
{
    e2e::FixtureProject project;
    project.settings = "SDKROOT = macosx; GCC_OPTIMIZATION_LEVEL = 0; OTHER_CFLAGS = \"-mmacosx-version-min=10.9 -arch x86_64\";";

    project.targets.push_back(StaticLibrary("inner", { "inner.c" }, ""));
    project.targets.push_back(StaticLibrary("second", { "second.c" }, ""));
    e2e::FixtureTarget outer = StaticLibrary("outer", { "outer.c" },
        "LIBRARY_SEARCH_PATHS = \"$(BUILT_PRODUCTS_DIR)\"; "
        "OTHER_LIBTOOLFLAGS = \"-no_warning_for_no_symbols $(BUILT_PRODUCTS_DIR)/libinner.a -lsecond -arch_only x86_64 -exported_symbols_list exports.txt\";");
    outer.dependencies = { "inner", "second" };
    project.targets.push_back(outer);

    e2e::FixtureTarget tool;
    tool.name = "flags";
    tool.product = "flags";
    tool.sources = { "main.cpp" };
    tool.libraries = { "outer" };
    tool.dependencies = { "outer" };
    tool.settings = "PRODUCT_NAME = \"$(TARGET_NAME)\"; OTHER_CPLUSPLUSFLAGS = \"$(OTHER_CFLAGS) -stdlib=libc++\";";
    project.targets.push_back(tool);

    /* Flags whose last word wants an operand the project does not give. */
    e2e::FixtureTarget compileFlag = tool;
    compileFlag.name = "arch_last";
    compileFlag.product = "arch_last";
    compileFlag.libraries = {};
    compileFlag.dependencies = {};
    compileFlag.settings = "PRODUCT_NAME = \"$(TARGET_NAME)\"; OTHER_CPLUSPLUSFLAGS = \"-O2 -arch\";";
    project.targets.push_back(compileFlag);
    project.targets.push_back(StaticLibrary("arch_only_last", { "second.c" }, "OTHER_LIBTOOLFLAGS = \"-arch_only\";"));
    project.targets.push_back(StaticLibrary("library_last", { "second.c" }, "OTHER_LIBTOOLFLAGS = \"-lsecond -l\";"));
    return project;
}

std::vector<std::pair<std::string, std::string>> const FlagsSources = {
    { "inner.c", "int inner_value(void) { return 30; }\n" },
    { "second.c", "int second_value(void) { return 4; }\n" },
    { "outer.c", "int inner_value(void);\nint second_value(void);\nint outer_value(void) { return inner_value() + second_value() + 8; }\n" },
    { "exports.txt", "_outer_value\n" },
    { "main.cpp", "#include <iostream>\nextern \"C\" int outer_value(void);\nint main() { std::cout << \"flags \" << outer_value() << std::endl; return 0; }\n" },
};

class LinuxAppleFlags : public ::testing::TestWithParam<std::string> {
protected:
    e2e::Sandbox sandbox;

    void SetUp() override
    {
        ZENDREL_REQUIRE_BUILD_PROGRAMS(GetParam());
        e2e::WriteFixture(sandbox.root() + "/Flags", "Flags", FlagsProject(), FlagsSources);
    }

    ProgramResult build(std::string const &target) const
    {
        return sandbox.zendrel({ "-target", target, "-sdk", e2e::BuildSDK, "-executor", GetParam() }, "../Flags");
    }

    std::string run() const
    {
        std::string product = sandbox.product("Release", "flags");
        if (product.empty()) {
            return std::string();
        }
        ProgramResult result = testsupport::RunProgram("/usr/bin/env", { "-i", product });
        EXPECT_EQ(0, result.status) << result.err;
        return result.out;
    }
};

size_t Count(std::string const &text, std::string const &part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

}

TEST_P(LinuxAppleFlags, ToolBuiltWithMacFlagsRuns)
{
    ProgramResult first = build("flags");
    ASSERT_EQ(0, first.status) << Log(first);
    EXPECT_EQ("flags 42\n", run());

    /* What is left out is said once for each target. */
    std::string log = first.out + first.err;
    EXPECT_EQ(1u, Count(log, "warning: -mmacosx-version-min=10.9 is left out of the compiles of target 'flags': ")) << Log(first);
    EXPECT_EQ(1u, Count(log, "warning: -arch x86_64 is left out of the compiles of target 'outer': ")) << Log(first);
    EXPECT_EQ(1u, Count(log, "warning: -arch_only x86_64 is left out of the archive of target 'outer': ")) << Log(first);
    /* An operand is no archive to take in. */
    EXPECT_EQ(1u, Count(log, "warning: -exported_symbols_list exports.txt is left out of the archive of target 'outer': ")) << Log(first);
    EXPECT_EQ(std::string::npos, log.find("-stdlib")) << Log(first);
    EXPECT_EQ(std::string::npos, log.find("-no_warning_for_no_symbols")) << Log(first);

    if (GetParam() == "ninja") {
        ProgramResult second = build("flags");
        ASSERT_EQ(0, second.status) << Log(second);
        EXPECT_NE(std::string::npos, second.out.find("ninja: no work to do")) << Log(second);

        /* The archive named by path is an input of the outer archive. */
        sandbox.write("../Flags/inner.c", "int inner_value(void) { return 130; }\n");
        ProgramResult changed = build("flags");
        ASSERT_EQ(0, changed.status) << Log(changed);
        EXPECT_EQ("flags 142\n", run());
    }
}

TEST_P(LinuxAppleFlags, FlagWithoutItsOperandFailsTheTarget)
{
    ProgramResult compile = build("arch_last");
    EXPECT_NE(0, compile.status);
    EXPECT_NE(std::string::npos, compile.err.find("error: argument to '-arch' is missing at the end of the compiler flags of target 'arch_last'\n")) << Log(compile);

    ProgramResult archive = build("arch_only_last");
    EXPECT_NE(0, archive.status);
    EXPECT_NE(std::string::npos, archive.err.find("error: argument to '-arch_only' is missing at the end of the archiver flags of target 'arch_only_last'\n"))
        << Log(archive);

    /* "-l" with no name is no flag to leave out with a warning. */
    ProgramResult library = build("library_last");
    EXPECT_NE(0, library.status);
    std::vector<std::string> errors = e2e::ErrorLines(library.out + library.err);
    ASSERT_FALSE(errors.empty()) << Log(library);
    EXPECT_EQ("error: argument to '-l' is missing at the end of the archiver flags of target 'library_last'", errors[0]) << Log(library);
    EXPECT_EQ(1u, Count(library.err, "'-l'")) << Log(library);
    EXPECT_EQ(std::string::npos, library.err.find("warning: -l ")) << Log(library);
}

INSTANTIATE_TEST_SUITE_P(Executors, LinuxAppleFlags, ::testing::Values("simple", "ninja"),
    [](::testing::TestParamInfo<std::string> const &info) { return info.param; });

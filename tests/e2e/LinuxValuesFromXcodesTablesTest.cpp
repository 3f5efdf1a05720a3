/*
 * Programs built on Linux with values whose words come from Xcode's own
 * tables, with each executor: -g for the two DWARF debug formats alone,
 * clang's missing-noescape warning made an error or turned off, the entry
 * point of a program alone (a library that sets one keeps its own), and
 * link warnings silenced by the driver's -w, which every linker takes.
 */

#include "EndToEndSupport.h"
#include "FixtureProject.h"

using testsupport::ProgramResult;

namespace {

e2e::FixtureProject TablesProject()
{
    e2e::FixtureProject project;
    project.settings = "SDKROOT = macosx;";
    project.targets.push_back(e2e::ToolTarget("dwarf", { "main.c" }, "GCC_DEBUG_INFORMATION_FORMAT = dwarf;"));
    project.targets.push_back(e2e::ToolTarget("stabs", { "main.c" }, "GCC_DEBUG_INFORMATION_FORMAT = stabs;"));
    project.targets.push_back(e2e::ToolTarget("unformatted", { "main.c" }, "GCC_DEBUG_INFORMATION_FORMAT = \"\";"));
    project.targets.push_back(e2e::ToolTarget("noescapeError", { "override.cpp" }, "CLANG_WARN_MISSING_NOESCAPE = YES_ERROR;"));
    project.targets.push_back(e2e::ToolTarget("noescapeOff", { "override.cpp" }, "CLANG_WARN_MISSING_NOESCAPE = NO;"));
    project.targets.push_back(e2e::ToolTarget("noescapeDefault", { "override.cpp" }, ""));

    e2e::FixtureTarget library = e2e::ToolTarget("entry", { "entry.c" }, "EXECUTABLE_PREFIX = lib; DYLIB_INSTALL_NAME_BASE = \"@rpath\"; LD_ENTRY_POINT = _entry_start;");
    library.productType = "com.apple.product-type.library.dynamic";
    library.product = "libentry.so";
    project.targets.push_back(library);
    e2e::FixtureTarget user = e2e::ToolTarget("entryUser", { "user.c" }, "LD_RUNPATH_SEARCH_PATHS = \"@executable_path\";");
    user.libraries = { "entry" };
    user.dependencies = { "entry" };
    project.targets.push_back(user);

    /* -nostdinc on a link is a word the driver warns about. */
    std::string const unused = "OTHER_LDFLAGS = \"-nostdinc\";";
    project.targets.push_back(e2e::ToolTarget("gold", { "main.c" }, "SUPPRESS_WARNINGS = YES; ALTERNATE_LINKER = gold; " + unused));
    project.targets.push_back(e2e::ToolTarget("lld", { "main.c" }, "LD_SUPPRESS_WARNINGS = YES; ALTERNATE_LINKER = lld; " + unused));
    project.targets.push_back(e2e::ToolTarget("quiet", { "main.c" }, "CLANG_LD_SUPPRESS_WARNINGS = YES; " + unused));
    project.targets.push_back(e2e::ToolTarget("loud", { "main.c" }, unused));
    return project;
}

std::vector<std::pair<std::string, std::string>> const TablesSources = {
    { "main.c", "#include <stdio.h>\nint main(void) { printf(\"main\\n\"); return 0; }\n" },
    /* Plain C++, no blocks: the override drops the noescape of the
     * function it overrides. */
    { "override.cpp",
      "#include <cstdio>\n"
      "struct Base { virtual int first(__attribute__((noescape)) int *p) { return *p; } virtual ~Base() {} };\n"
      "struct Derived : Base { int first(int *p) override { return *p + 1; } };\n"
      "int main() { int one = 1; Derived d; Base &b = d; std::printf(\"override %d\\n\", b.first(&one)); return 0; }\n" },
    { "entry.c", "int entry_start(void) { return 7; }\nint entry_value(void) { return 42; }\n" },
    { "user.c", "#include <stdio.h>\nint entry_value(void);\nint main(void) { printf(\"entry %d\\n\", entry_value()); return 0; }\n" },
};

class LinuxValuesFromXcodesTables : public ::testing::TestWithParam<std::string> {
protected:
    e2e::Sandbox sandbox;

    void SetUp() override
    {
        ZENDREL_REQUIRE_PROGRAMS("clang", "clang++", "readelf");
        if (GetParam() == "ninja") {
            ZENDREL_REQUIRE_PROGRAMS("ninja");
        }
        e2e::WriteFixture(sandbox.root() + "/Tables", "Tables", TablesProject(), TablesSources);
    }

    ProgramResult build(std::string const &target)
    {
        return sandbox.zendrel({ "-target", target, "-sdk", e2e::BuildSDK, "-executor", GetParam() }, "../Tables");
    }

    /* Builds `target` and runs its product. */
    ProgramResult buildAndRun(std::string const &target, ProgramResult *built)
    {
        *built = build(target);
        if (built->status != 0) {
            return *built;
        }
        return testsupport::RunProgram(sandbox.product("Release", target), {});
    }

    std::string readelf(std::string const &option, std::string const &product)
    {
        ProgramResult result = testsupport::RunProgram(testsupport::FindProgram("readelf"), { option, sandbox.product("Release", product) });
        EXPECT_EQ(0, result.status) << result.err;
        return result.out;
    }
};

}

TEST_P(LinuxValuesFromXcodesTables, DebugInformationOnlyForTheDWARFFormats)
{
    struct Case {
        std::string target;
        bool debugInfo;
    };
    Case const cases[] = { { "dwarf", true }, { "stabs", false }, { "unformatted", false } };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.target);
        ProgramResult built;
        ProgramResult run = buildAndRun(c.target, &built);
        ASSERT_EQ(0, built.status) << e2e::Log(built);
        EXPECT_EQ(0, run.status) << run.err;
        EXPECT_EQ("main\n", run.out);
        EXPECT_EQ(c.debugInfo, readelf("-S", c.target).find(".debug_info") != std::string::npos);
    }
}

TEST_P(LinuxValuesFromXcodesTables, MissingNoescapeAnErrorOrOff)
{
    ProgramResult failed = build("noescapeError");
    EXPECT_NE(0, failed.status) << e2e::Log(failed);
    EXPECT_NE(std::string::npos, e2e::Log(failed).find("-Werror,-Wmissing-noescape")) << e2e::Log(failed);

    ProgramResult built;
    ProgramResult run = buildAndRun("noescapeOff", &built);
    ASSERT_EQ(0, built.status) << e2e::Log(built);
    EXPECT_EQ(std::string::npos, e2e::Log(built).find("should be annotated")) << e2e::Log(built);
    EXPECT_EQ("override 2\n", run.out);

    /* YES is clang's own default, the warning on. */
    run = buildAndRun("noescapeDefault", &built);
    ASSERT_EQ(0, built.status) << e2e::Log(built);
    EXPECT_NE(std::string::npos, e2e::Log(built).find("should be annotated")) << e2e::Log(built);
    EXPECT_EQ("override 2\n", run.out);
}

TEST_P(LinuxValuesFromXcodesTables, EntryPointOfAProgramAlone)
{
    ProgramResult built;
    ProgramResult run = buildAndRun("entryUser", &built);
    ASSERT_EQ(0, built.status) << e2e::Log(built);
    EXPECT_EQ(std::string::npos, e2e::Log(built).find("entry function")) << e2e::Log(built);
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_EQ("entry 42\n", run.out);
    /* The library's ELF entry is its own, not entry_start. */
    std::string symbols = readelf("-Ws", "libentry.so");
    std::string header = readelf("-h", "libentry.so");
    size_t at = header.find("Entry point address:");
    ASSERT_NE(std::string::npos, at) << header;
    std::string entry = header.substr(at + 20, header.find('\n', at) - at - 20);
    entry = entry.substr(entry.find_first_not_of(' '));
    ASSERT_EQ(0u, entry.compare(0, 2, "0x")) << entry;
    std::string address = entry.substr(2);
    address = std::string(16 - std::min<size_t>(16, address.size()), '0') + address;
    size_t line = symbols.find(" entry_start\n");
    ASSERT_NE(std::string::npos, line) << symbols;
    size_t start = symbols.rfind('\n', line);
    EXPECT_EQ(std::string::npos, symbols.substr(start, line - start).find(address)) << entry << "\n" << symbols.substr(start, line - start);
}

TEST_P(LinuxValuesFromXcodesTables, SuppressedWarningsLinkWithEveryLinker)
{
    struct Case {
        std::string target;
        bool quiet;
    };
    Case const cases[] = { { "gold", true }, { "lld", true }, { "quiet", true }, { "loud", false } };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.target);
        ProgramResult built;
        ProgramResult run = buildAndRun(c.target, &built);
        ASSERT_EQ(0, built.status) << e2e::Log(built);
        EXPECT_EQ(0, run.status) << run.err;
        EXPECT_EQ("main\n", run.out);
        EXPECT_EQ(!c.quiet, e2e::Log(built).find("argument unused during compilation") != std::string::npos) << e2e::Log(built);
    }
}

INSTANTIATE_TEST_SUITE_P(Executors, LinuxValuesFromXcodesTables, ::testing::Values("simple", "ninja"),
    [](::testing::TestParamInfo<std::string> const &info) { return info.param; });

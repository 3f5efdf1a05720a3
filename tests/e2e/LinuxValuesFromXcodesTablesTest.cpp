/*
 * Programs built on Linux with values whose words come from Xcode's own
 * tables, with each executor: -g for the two DWARF debug formats alone,
 * clang's missing-noescape warning made an error or turned off, the entry
 * point of a program alone (a library that sets one keeps its own), link
 * warnings silenced by the driver's -w, which every linker takes, no
 * implicit floating point (-msoft-float), the checks of security issues
 * that trap with no run-time library, the link's folder of clang's own
 * run-times (-resource-dir), C++ exceptions that GCC_ENABLE_EXCEPTIONS
 * turns back on, and the warnings about framework headers, found through
 * -F and -iframework.
 */

#include "EndToEndSupport.h"
#include "FixtureProject.h"

#include <fstream>
#include <sstream>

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

    project.targets.push_back(e2e::ToolTarget("softFloat", { "float.c" }, "GCC_ENABLE_FLOATING_POINT_LIBRARY_CALLS = YES;"));
    std::string const traps = "CLANG_UNDEFINED_BEHAVIOR_SANITIZER_TRAP_ON_SECURITY_ISSUES = YES; ";
    project.targets.push_back(e2e::ToolTarget("trapUnoptimised", { "overflow.c" }, traps + "GCC_OPTIMIZATION_LEVEL = 0;"));
    project.targets.push_back(e2e::ToolTarget("trapOptimised", { "overflow.c" }, traps + "GCC_OPTIMIZATION_LEVEL = 2;"));
    project.targets.push_back(e2e::ToolTarget("trapOptimisedAlone", { "overflow.c" },
        traps + "CLANG_UNDEFINED_BEHAVIOR_SANITIZER_TRAP_ON_SECURITY_ISSUES_OPT = NO; GCC_OPTIMIZATION_LEVEL = 2;"));
    project.targets.push_back(e2e::ToolTarget("noTrap", { "overflow.c" }, "GCC_OPTIMIZATION_LEVEL = 0;"));
    /* A folder without clang's run-times: the link of the undefined-
     * behaviour sanitizer cannot find its library there. */
    project.targets.push_back(
        e2e::ToolTarget("resources", { "main.c" }, "ENABLE_UNDEFINED_BEHAVIOR_SANITIZER = YES; CLANG_RESOURCE_DIR = \"$(SRCROOT)/noResources\";"));

    std::string const noCppExceptions = "GCC_ENABLE_CPP_EXCEPTIONS = NO; ";
    project.targets.push_back(e2e::ToolTarget("exceptions", { "throw.cpp" }, noCppExceptions + "GCC_ENABLE_EXCEPTIONS = YES;"));
    project.targets.push_back(e2e::ToolTarget("noExceptions", { "throw.cpp" }, noCppExceptions));
    project.targets.push_back(e2e::ToolTarget("cExceptions", { "cleanup.c" }, "GCC_ENABLE_EXCEPTIONS = YES;"));

    std::string const frameworks = "FRAMEWORK_SEARCH_PATHS = \"$(SRCROOT)/Frameworks\"; ";
    std::string const quoted = "CLANG_WARN_QUOTED_INCLUDE_IN_FRAMEWORK_HEADER = ";
    project.targets.push_back(e2e::ToolTarget("quotedError", { "framework.c" }, frameworks + quoted + "YES_ERROR;"));
    project.targets.push_back(e2e::ToolTarget("quotedWarning", { "framework.cpp" }, frameworks + quoted + "YES;"));
    project.targets.push_back(e2e::ToolTarget("quotedDefault", { "framework.c" }, frameworks));
    project.targets.push_back(e2e::ToolTarget("privateFromPublic", { "private.c" }, frameworks + "CLANG_WARN_FRAMEWORK_INCLUDE_PRIVATE_FROM_PUBLIC = YES;"));
    project.targets.push_back(e2e::ToolTarget("privateDefault", { "private.c" }, frameworks));
    /* A system framework's headers are found, and clang keeps quiet about
     * them as about every system header. */
    project.targets.push_back(
        e2e::ToolTarget("systemFramework", { "framework.c" }, "SYSTEM_FRAMEWORK_SEARCH_PATHS = \"$(SRCROOT)/Frameworks\"; " + quoted + "YES_ERROR;"));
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
    /* A structure copied, which clang does through vector registers unless
     * told otherwise, and arithmetic of the program's own. */
    { "float.c",
      "#include <stdio.h>\n"
      "struct Four { long a, b, c, d; };\n"
      "int main(int argc, char **argv) { (void)argv; struct Four one = { 1, 2, 3, 4 }, two = one; float half = argc * 1.5f;\n"
      "  printf(\"soft %ld %d\\n\", two.d, (int)(half * 2)); return 0; }\n" },
    /* A signed overflow when run without arguments. */
    { "overflow.c",
      "#include <limits.h>\n#include <stdio.h>\n"
      "int main(int argc, char **argv) { (void)argv; int value = INT_MAX; value += argc; printf(\"%d\\n\", value); return 0; }\n" },
    { "noResources/README", "Not clang's resource folder.\n" },
    { "throw.cpp",
      "#include <cstdio>\n"
      "static int thrower(int value) { if (value > 0) throw value; return 0; }\n"
      "int main(int argc, char **) { try { thrower(argc + 6); } catch (int caught) { std::printf(\"caught %d\\n\", caught); } return 0; }\n" },
    /* C takes -fexceptions too. */
    { "cleanup.c", "#include <stdio.h>\nint main(void) { printf(\"main\\n\"); return 0; }\n" },
    { "Frameworks/Foo.framework/Headers/Foo.h", "#include \"Bar.h\"\n#define FOO_VALUE (BAR_VALUE + 1)\n" },
    { "Frameworks/Foo.framework/Headers/Bar.h", "#define BAR_VALUE 41\n" },
    { "Frameworks/Foo.framework/Headers/Public.h", "#include <Foo/Private.h>\n#define PUBLIC_VALUE (PRIVATE_VALUE * 2)\n" },
    { "Frameworks/Foo.framework/PrivateHeaders/Private.h", "#define PRIVATE_VALUE 21\n" },
    { "framework.c", "#include <Foo/Foo.h>\n#include <stdio.h>\nint main(void) { printf(\"foo %d\\n\", FOO_VALUE); return 0; }\n" },
    { "framework.cpp", "#include <Foo/Foo.h>\n#include <cstdio>\nint main() { std::printf(\"foo %d\\n\", FOO_VALUE); return 0; }\n" },
    { "private.c", "#include <Foo/Public.h>\n#include <stdio.h>\nint main(void) { printf(\"public %d\\n\", PUBLIC_VALUE); return 0; }\n" },
};

std::string const SecurityChecks = "signed-integer-overflow,unsigned-integer-overflow,implicit-conversion,bounds,pointer-overflow";
std::string const SecurityWords = "-fsanitize=" + SecurityChecks + " -fsanitize-trap=" + SecurityChecks;
std::string const ObjectSizeWords = "-fsanitize=object-size -fsanitize-trap=object-size";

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

    ProgramResult build(std::string const &target, std::vector<std::string> const &settings = {})
    {
        std::vector<std::string> arguments = { "-target", target, "-sdk", e2e::BuildSDK, "-executor", GetParam() };
        arguments.insert(arguments.end(), settings.begin(), settings.end());
        return sandbox.zendrel(arguments, "../Tables");
    }

    /* Builds `target` and runs its product. */
    ProgramResult buildAndRun(std::string const &target, ProgramResult *built, std::vector<std::string> const &settings = {})
    {
        *built = build(target, settings);
        if (built->status != 0) {
            return *built;
        }
        return testsupport::RunProgram(sandbox.product("Release", target), {});
    }

    /* The command lines of the compiles and the link of `target`, one a
     * line, each with a blank before and after it: as the simple executor
     * printed them in `built`, or as the Ninja files hold them. */
    std::string commands(std::string const &target, ProgramResult const &built)
    {
        return e2e::TargetCommands(GetParam(), built.out, sandbox.home(), target, e2e::Commands::Both);
    }

    /* Runs the product of `target` through the shell, which prints how it
     * ended: its exit status, or 128 and the number of the signal that
     * ended it. */
    std::string ending(std::string const &target)
    {
        ProgramResult run = testsupport::RunProgram("/bin/sh", { "-c", "\"$0\" >/dev/null 2>&1; echo $?", sandbox.product("Release", target) });
        EXPECT_EQ(0, run.status) << run.err;
        return run.out;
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

TEST_P(LinuxValuesFromXcodesTables, SoftFloatReachesTheCompileAndTheProgramRuns)
{
    ProgramResult built;
    ProgramResult run = buildAndRun("softFloat", &built);
    ASSERT_EQ(0, built.status) << e2e::Log(built);
    std::string lines = commands("softFloat", built);
    EXPECT_NE(std::string::npos, lines.find(" -c ")) << lines;
    EXPECT_NE(std::string::npos, lines.find(" -msoft-float ")) << lines;
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_EQ("soft 4 3\n", run.out);

    /* Without the setting, no such word. */
    ProgramResult plain = build("dwarf");
    ASSERT_EQ(0, plain.status) << e2e::Log(plain);
    lines = commands("dwarf", plain);
    EXPECT_NE(std::string::npos, lines.find(" -c ")) << lines;
    EXPECT_EQ(std::string::npos, lines.find("-msoft-float")) << lines;
}

/* Xcode's words on the compile: the checks of security issues, and those
 * of object sizes only when optimising. A signed overflow stops the
 * program with SIGILL (the illegal instruction of a trap, 128 + 4 in the
 * shell), where without them it runs to its end. */
TEST_P(LinuxValuesFromXcodesTables, SecurityChecksTrapWithoutARunTime)
{
    struct Case {
        std::string target;
        bool checks;
        bool objectSize;
    };
    Case const cases[] = {
        { "trapUnoptimised", true, false },
        { "trapOptimised", true, true },
        { "trapOptimisedAlone", true, false },
        { "noTrap", false, false },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.target);
        ProgramResult built = build(c.target);
        ASSERT_EQ(0, built.status) << e2e::Log(built);
        std::string lines = commands(c.target, built);
        EXPECT_NE(std::string::npos, lines.find("/link-objects ")) << lines;
        EXPECT_EQ(c.checks, lines.find(" " + SecurityWords + " ") != std::string::npos) << lines;
        EXPECT_EQ(c.objectSize, lines.find(" " + ObjectSizeWords + " ") != std::string::npos) << lines;
        /* Trapping needs no run-time library: the link takes none of
         * the sanitizers' words. */
        std::string link = lines.substr(lines.find("/link-objects "));
        EXPECT_EQ(std::string::npos, link.find("-fsanitize")) << link;
        EXPECT_EQ(c.checks ? "132\n" : "0\n", ending(c.target));
    }
}

/* CLANG_RESOURCE_DIR reaches the link's driver as -resource-dir: a folder
 * without clang's run-times fails the link of the undefined-behaviour
 * sanitizer, which looks for its library there; clang's own folder, given
 * on the command line, links and runs. */
TEST_P(LinuxValuesFromXcodesTables, ResourceFolderReachesTheLink)
{
    ProgramResult resources = testsupport::RunProgram(testsupport::FindProgram("clang"), { "-print-resource-dir" });
    ASSERT_EQ(0, resources.status) << resources.err;
    std::string folder = resources.out.substr(0, resources.out.find('\n'));

    ProgramResult failed = build("resources");
    EXPECT_NE(0, failed.status) << e2e::Log(failed);
    std::string empty = sandbox.root() + "/Tables/noResources";
    std::string lines = commands("resources", failed);
    EXPECT_NE(std::string::npos, lines.find(" -resource-dir " + empty + " ")) << lines;
    EXPECT_NE(std::string::npos, e2e::Log(failed).find(empty + "/lib/linux/libclang_rt.ubsan")) << e2e::Log(failed);

    ProgramResult built;
    ProgramResult run = buildAndRun("resources", &built, { "CLANG_RESOURCE_DIR=" + folder });
    ASSERT_EQ(0, built.status) << e2e::Log(built);
    lines = commands("resources", built);
    size_t link = lines.find("/link-objects ");
    ASSERT_NE(std::string::npos, link) << lines;
    EXPECT_NE(std::string::npos, lines.find(" -resource-dir " + folder + " ", link)) << lines;
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_EQ("main\n", run.out);
    /* The compile gets no such word, as in Xcode. */
    size_t compile = lines.find(" -c ");
    ASSERT_NE(std::string::npos, compile) << lines;
    std::string compileLine = lines.substr(lines.rfind('\n', compile) + 1, lines.find('\n', compile) - lines.rfind('\n', compile));
    EXPECT_EQ(std::string::npos, compileLine.find("-resource-dir")) << compileLine;
}

/* GCC_ENABLE_EXCEPTIONS reaches every C-family compile, after the
 * -fno-exceptions of GCC_ENABLE_CPP_EXCEPTIONS, so that a C++ throw
 * compiles with both, as in Xcode. */
TEST_P(LinuxValuesFromXcodesTables, ExceptionsTurnedBackOnForCPlusPlus)
{
    ProgramResult built;
    ProgramResult run = buildAndRun("exceptions", &built);
    ASSERT_EQ(0, built.status) << e2e::Log(built);
    std::string lines = commands("exceptions", built);
    size_t off = lines.find(" -fno-exceptions ");
    ASSERT_NE(std::string::npos, off) << lines;
    EXPECT_NE(std::string::npos, lines.find(" -fexceptions ", off)) << lines;
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_EQ("caught 7\n", run.out);

    ProgramResult failed = build("noExceptions");
    EXPECT_NE(0, failed.status) << e2e::Log(failed);
    EXPECT_NE(std::string::npos, e2e::Log(failed).find("exceptions disabled")) << e2e::Log(failed);

    run = buildAndRun("cExceptions", &built);
    ASSERT_EQ(0, built.status) << e2e::Log(built);
    EXPECT_NE(std::string::npos, commands("cExceptions", built).find(" -fexceptions ")) << commands("cExceptions", built);
    EXPECT_EQ("main\n", run.out);
}

/* The warnings about framework headers: a framework's headers are found
 * through -F (and -iframework for a system one), and clang warns about
 * how they include each other when told to. */
TEST_P(LinuxValuesFromXcodesTables, FrameworkHeaderWarnings)
{
    ProgramResult failed = build("quotedError");
    EXPECT_NE(0, failed.status) << e2e::Log(failed);
    EXPECT_NE(std::string::npos, e2e::Log(failed).find("-Werror,-Wquoted-include-in-framework-header")) << e2e::Log(failed);
    EXPECT_EQ(std::string::npos, e2e::Log(failed).find("BUILD SUCCEEDED")) << e2e::Log(failed);

    struct Case {
        std::string target;
        std::string output;
        std::string warning;
    };
    Case const cases[] = {
        { "quotedWarning", "foo 42\n", "[-Wquoted-include-in-framework-header]" },
        { "quotedDefault", "foo 42\n", "" },
        { "privateFromPublic", "public 42\n", "[-Wframework-include-private-from-public]" },
        /* Clang has this one on anyway, and Xcode's NO gives nothing. */
        { "privateDefault", "public 42\n", "[-Wframework-include-private-from-public]" },
        { "systemFramework", "foo 42\n", "" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.target);
        ProgramResult built;
        ProgramResult run = buildAndRun(c.target, &built);
        ASSERT_EQ(0, built.status) << e2e::Log(built);
        if (c.warning.empty()) {
            EXPECT_EQ(std::string::npos, e2e::Log(built).find("framework header")) << e2e::Log(built);
        } else {
            EXPECT_NE(std::string::npos, e2e::Log(built).find(c.warning)) << e2e::Log(built);
        }
        if (c.target == "systemFramework") {
            std::string lines = commands(c.target, built);
            EXPECT_NE(std::string::npos, lines.find(" -iframework " + sandbox.root() + "/Tables/Frameworks ")) << lines;
        }
        EXPECT_EQ(0, run.status) << run.err;
        EXPECT_EQ(c.output, run.out);
    }
}

INSTANTIATE_TEST_SUITE_P(Executors, LinuxValuesFromXcodesTables, ::testing::Values("simple", "ninja"),
    [](::testing::TestParamInfo<std::string> const &info) { return info.param; });

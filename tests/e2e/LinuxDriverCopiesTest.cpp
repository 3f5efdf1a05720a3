/*
 * Xcode's copies of a setting for the clang driver of the link, and the
 * compile's toolchain flags, set by a project itself: each copy gives what
 * the setting it copies gives, that setting alone still gives it, and the
 * copy set apart from it wins. With each executor, every product built and
 * looked at (the programs run, a bundle is loaded), then built again: Ninja
 * has nothing to do and the products are what they were.
 */

#include "EndToEndSupport.h"
#include "FixtureProject.h"

#include <fstream>
#include <map>
#include <sstream>

using e2e::Log;
using e2e::Count;
using testsupport::ProgramResult;

namespace {

/* A program that says whether the toolchain's flag reached it, and a
 * value that a shared object made of it gives through a global datum
 * (which only code compiled -fPIC may reach there), and an entry point of
 * its own. */
std::string const Source =
    "#include <stdio.h>\n#include <unistd.h>\n"
    "#ifndef TOOLCHAIN_FLAG\n#define TOOLCHAIN_FLAG 0\n#endif\n"
    "int shared_value = 7;\n"
    "int calc_version_number(void) { return shared_value; }\n"
    "void other_start(void) { write(1, \"other start\\n\", 12); _exit(0); }\n"
    "int main(void) { printf(\"toolchain %d value %d\\n\", TOOLCHAIN_FLAG, calc_version_number()); return 0; }\n";

std::string const Plain = "toolchain 0 value 7\n";

/* One target and what its product must be. */
struct Case {
    std::string target;
    std::string settings;
    /* A program's output; empty for a shared object, which is loaded. */
    std::string output;
    /* Counted on the target's link line and on its compile. */
    std::string word;
    int linkCount = 0;
    int compileCount = 0;
};

/* Whether the host's clang links a program with the Scudo allocator. */
bool ClangLinksScudo()
{
    testsupport::TemporaryDirectory scratch;
    std::ofstream(scratch.path() + "/scudo.c") << "int main(void) { return 0; }\n";
    ProgramResult linked = testsupport::RunProgram(testsupport::FindProgram("clang"),
        { "-fsanitize=scudo", scratch.path() + "/scudo.c", "-o", scratch.path() + "/scudo" });
    return linked.status == 0 && testsupport::RunProgram(scratch.path() + "/scudo", {}).status == 0;
}

class LinuxDriverCopies : public ::testing::TestWithParam<std::string> {
protected:
    e2e::Sandbox sandbox;
    ProgramResult built;

    void SetUp() override
    {
        ZENDREL_REQUIRE_BUILD_PROGRAMS(GetParam());
        ZENDREL_REQUIRE_PROGRAMS("readelf");
    }

    std::vector<std::string> arguments(std::vector<std::string> const &more = {}) const
    {
        std::vector<std::string> words = { "-alltargets", "-sdk", e2e::BuildSDK, "-executor", GetParam() };
        words.insert(words.end(), more.begin(), more.end());
        return words;
    }

    /* Writes a project of a tool target for each case and builds them
     * all; false, with a test failure, when the build fails. */
    bool build(std::vector<Case> const &cases)
    {
        e2e::FixtureProject project;
        project.settings = "SDKROOT = macosx;";
        for (Case const &c : cases) {
            project.targets.push_back(e2e::ToolTarget(c.target, { "main.c" }, c.settings));
        }
        e2e::WriteFixture(sandbox.root() + "/Copies", "Copies", project, { { "main.c", Source } });
        built = sandbox.zendrel(arguments(), "../Copies");
        EXPECT_EQ(0, built.status) << Log(built);
        return built.status == 0;
    }

    /* The command lines of the compiles, or of the link, of `target`: as
     * the simple executor printed them, or as the Ninja files hold them. */
    std::string commands(std::string const &target, bool link) const
    {
        return e2e::TargetCommands(GetParam(), built.out, sandbox.home(), target, link ? e2e::Commands::Link : e2e::Commands::Compiles);
    }

    std::string readelf(std::vector<std::string> const &options, std::string const &target) const
    {
        std::vector<std::string> words = options;
        words.push_back(sandbox.product("Release", target));
        ProgramResult result = testsupport::RunProgram(testsupport::FindProgram("readelf"), words);
        EXPECT_EQ(0, result.status) << result.err;
        return result.out;
    }

    /* Which linker wrote the product: gold and lld leave their marks. */
    std::string linker(std::string const &target) const
    {
        if (readelf({ "-S", "-W" }, target).find(".note.gnu.gold-version") != std::string::npos) {
            return "gold";
        }
        /* "Linker: LLD 14.0.6", or with the vendor's name before it. */
        std::string comment = readelf({ "-p", ".comment" }, target);
        size_t named = comment.find("Linker: ");
        return named != std::string::npos && comment.find("LLD ", named) < comment.find('\n', named) ? "lld" : "bfd";
    }

    /* The product of each case is what it says: a program that runs and
     * prints its output, or a shared object (no interpreter) that loads;
     * the case's word as often on its link and compile lines as it says. */
    void expectProducts(std::vector<Case> const &cases) const
    {
        for (Case const &c : cases) {
            SCOPED_TRACE(c.target);
            std::string product = sandbox.product("Release", c.target);
            ASSERT_FALSE(product.empty());
            std::string header = readelf({ "-h" }, c.target);
            bool interpreter = readelf({ "-l" }, c.target).find("INTERP") != std::string::npos;
            if (c.output.empty()) {
                EXPECT_NE(std::string::npos, header.find("DYN (Shared object file)")) << header;
                EXPECT_FALSE(interpreter);
                EXPECT_EQ(7, e2e::LibraryVersionNumber(product));
            } else {
                EXPECT_TRUE(interpreter);
                ProgramResult run = testsupport::RunProgram("/usr/bin/env", { "-i", product });
                EXPECT_EQ(0, run.status) << run.err;
                EXPECT_EQ(c.output, run.out);
            }
            if (!c.word.empty()) {
                std::string link = commands(c.target, true);
                std::string compile = commands(c.target, false);
                ASSERT_NE("", link);
                ASSERT_NE("", compile);
                EXPECT_EQ(static_cast<size_t>(c.linkCount), Count(link, " " + c.word + " ")) << link;
                EXPECT_EQ(static_cast<size_t>(c.compileCount), Count(compile, " " + c.word + " ")) << compile;
            }
        }
    }

    /* Builds again: Ninja has nothing to do, and each product is the same
     * file as before. */
    void expectUpToDate(std::vector<Case> const &cases) const
    {
        std::map<std::string, std::string> before;
        for (Case const &c : cases) {
            before[c.target] = e2e::ReadFile(sandbox.product("Release", c.target));
        }
        ProgramResult again = sandbox.zendrel(arguments(), "../Copies");
        ASSERT_EQ(0, again.status) << Log(again);
        if (GetParam() == "ninja") {
            EXPECT_NE(std::string::npos, again.out.find("ninja: no work to do.")) << Log(again);
        }
        for (Case const &c : cases) {
            EXPECT_EQ(before[c.target], e2e::ReadFile(sandbox.product("Release", c.target))) << c.target;
        }
    }

    void buildAndCheck(std::vector<Case> const &cases)
    {
        if (!build(cases)) {
            return;
        }
        expectProducts(cases);
        expectUpToDate(cases);
    }
};

}

/* CLANG_TOOLCHAIN_FLAGS reaches every compile, as Xcode gives it. */
TEST_P(LinuxDriverCopies, ToolchainFlagsReachTheCompile)
{
    buildAndCheck({
        { "toolchain", "CLANG_TOOLCHAIN_FLAGS = \"-DTOOLCHAIN_FLAG=1\";", "toolchain 1 value 7\n", "-DTOOLCHAIN_FLAG=1", 0, 1 },
        { "plain", "", Plain, "-DTOOLCHAIN_FLAG=1", 0, 0 },
    });
    for (char const *target : { "toolchain", "plain" }) {
        SCOPED_TRACE(target);
        EXPECT_EQ("bfd", linker(target));
    }
}

/* The linker that links: CLANG_ALTERNATE_LINKER and its path, by default
 * the settings they copy, each of which alone still gives it. */
TEST_P(LinuxDriverCopies, AlternateLinkerByTheDriversCopy)
{
    ZENDREL_REQUIRE_PROGRAMS("ld.gold", "ld.lld");
    std::string gold = testsupport::FindProgram("ld.gold");
    std::string lld = testsupport::FindProgram("ld.lld");
    struct Linked {
        Case build;
        std::string linker;
    };
    std::vector<Linked> const cases = {
        { { "copy", "CLANG_ALTERNATE_LINKER = gold;", Plain, "-fuse-ld=gold", 1, 0 }, "gold" },
        { { "source", "ALTERNATE_LINKER = gold;", Plain, "-fuse-ld=gold", 1, 0 }, "gold" },
        { { "copyWins", "ALTERNATE_LINKER = lld; CLANG_ALTERNATE_LINKER = gold;", Plain, "-fuse-ld=lld", 0, 0 }, "gold" },
        { { "copyEmpty", "ALTERNATE_LINKER = lld; CLANG_ALTERNATE_LINKER = \"\";", Plain, "-fuse-ld=lld", 0, 0 }, "bfd" },
        { { "pathCopy", "CLANG_ALTERNATE_LINKER_PATH = \"" + gold + "\";", Plain, "--ld-path=" + gold, 1, 0 }, "gold" },
        { { "pathSource", "ALTERNATE_LINKER_PATH = \"" + lld + "\";", Plain, "--ld-path=" + lld, 1, 0 }, "lld" },
        { { "pathCopyWins", "ALTERNATE_LINKER_PATH = \"" + gold + "\"; CLANG_ALTERNATE_LINKER_PATH = \"" + lld + "\";", Plain, "--ld-path=" + gold, 0, 0 },
          "lld" },
    };
    std::vector<Case> builds;
    for (Linked const &c : cases) {
        builds.push_back(c.build);
    }
    buildAndCheck(builds);
    for (Linked const &c : cases) {
        SCOPED_TRACE(c.build.target);
        EXPECT_EQ(c.linker, linker(c.build.target));
    }
}

/* CLANG_MACH_O_TYPE, by default MACH_O_TYPE, chooses what the link
 * makes, and its sources are compiled for it: a bundle set in a tool
 * target is a shared object that loads and refuses undefined symbols,
 * which never gets a Mac's -bundle; a program set apart from a bundle's
 * type is a program. */
TEST_P(LinuxDriverCopies, KindOfObjectByTheDriversCopy)
{
    std::vector<Case> const cases = {
        { "bundleCopy", "CLANG_MACH_O_TYPE = mh_bundle;", "", "-shared", 1, 0 },
        { "bundleSource", "MACH_O_TYPE = mh_bundle;", "", "-shared", 1, 0 },
        { "dylibCopy", "CLANG_MACH_O_TYPE = mh_dylib;", "", "-fPIC", 0, 1 },
        { "programCopyWins", "MACH_O_TYPE = mh_bundle; CLANG_MACH_O_TYPE = mh_execute;", Plain, "-shared", 0, 0 },
    };
    buildAndCheck(cases);
    for (Case const &c : cases) {
        SCOPED_TRACE(c.target);
        /* A shared object refuses undefined symbols, as a dynamic
         * library does. */
        std::string link = commands(c.target, true);
        EXPECT_EQ(c.output.empty(), link.find(" -Wl,-z,defs ") != std::string::npos) << link;
        std::string lines = link + commands(c.target, false);
        for (char const *darwin : { " -bundle ", " -dynamiclib " }) {
            EXPECT_EQ(std::string::npos, lines.find(darwin)) << lines;
        }
    }
}

/* The Scudo allocator: the link's -fsanitize=scudo comes, once, from the
 * linker's copy for the driver, CLANG_LD_SCUDO_SANITIZER, by default
 * LD_SCUDO_SANITIZER, by default ENABLE_SCUDO_SANITIZER, which alone also
 * gives the compile its word; NO on the copy leaves the link without it. */
TEST_P(LinuxDriverCopies, ScudoSanitizerOnTheLinkOnce)
{
    if (!ClangLinksScudo()) {
        GTEST_SKIP() << "the host's clang does not link a program with -fsanitize=scudo (no Scudo run-time)";
    }
    std::vector<Case> const cases = {
        { "copy", "CLANG_LD_SCUDO_SANITIZER = YES;", Plain, "-fsanitize=scudo", 1, 0 },
        { "linker", "LD_SCUDO_SANITIZER = YES;", Plain, "-fsanitize=scudo", 1, 0 },
        { "source", "ENABLE_SCUDO_SANITIZER = YES;", Plain, "-fsanitize=scudo", 1, 1 },
        { "copyOff", "ENABLE_SCUDO_SANITIZER = YES; CLANG_LD_SCUDO_SANITIZER = NO;", Plain, "-fsanitize=scudo", 0, 1 },
        { "none", "", Plain, "-fsanitize=scudo", 0, 0 },
    };
    buildAndCheck(cases);
    /* The allocator is in the program when the link asked for it. */
    for (Case const &c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(c.linkCount != 0, readelf({ "-Ws" }, c.target).find("scudo") != std::string::npos);
    }
}

/* The other copies for the clang driver of the link that have a Linux
 * meaning, each set by itself: the thread sanitizer's run-time, a
 * program's symbols exported, its entry point, the profile run-time of
 * clang's coverage. */
TEST_P(LinuxDriverCopies, OtherCopiesOfTheLink)
{
    std::vector<Case> const cases = {
        { "threadCopy", "CLANG_LD_THREAD_SANITIZER = YES;", "", "-fsanitize=thread", 1, 0 },
        { "threadLinker", "LD_THREAD_SANITIZER = YES;", "", "-fsanitize=thread", 1, 0 },
        { "exportCopy", "CLANG_LD_EXPORT_GLOBAL_SYMBOLS = YES;", Plain, "-rdynamic", 1, 0 },
        { "exportSource", "LD_EXPORT_GLOBAL_SYMBOLS = YES;", Plain, "-rdynamic", 1, 0 },
        { "exportCopyOff", "LD_EXPORT_GLOBAL_SYMBOLS = YES; CLANG_LD_EXPORT_GLOBAL_SYMBOLS = NO;", Plain, "-rdynamic", 0, 0 },
        { "entryCopy", "LD_ENTRY_POINT_clang = _other_start;", "other start\n", "other_start", 1, 0 },
        { "entrySource", "LD_ENTRY_POINT = _other_start;", "other start\n", "other_start", 1, 0 },
        { "entryCopyEmpty", "LD_ENTRY_POINT = _other_start; LD_ENTRY_POINT_clang = \"\";", Plain, "other_start", 0, 0 },
        { "coverageCopy", "CLANG_CLANG_COVERAGE_MAPPING_LINKER_ARGS = YES;", "", "-fprofile-instr-generate", 1, 0 },
        { "coverageHelper", "CLANG_COVERAGE_MAPPING_LINKER_ARGS = YES;", "", "-fprofile-instr-generate", 1, 0 },
    };
    /* The programs with a run-time (no output above) are not run: the
     * thread sanitizer's depends on the kernel's address layout, and the
     * profile run-time writes its file where it runs; their symbols show
     * the run-time is in. */
    if (!build(cases)) {
        return;
    }
    for (Case const &c : cases) {
        SCOPED_TRACE(c.target);
        std::string link = commands(c.target, true);
        std::string compile = commands(c.target, false);
        EXPECT_EQ(static_cast<size_t>(c.linkCount), Count(link, " " + c.word + " ")) << link;
        EXPECT_EQ(static_cast<size_t>(c.compileCount), Count(compile, " " + c.word + " ")) << compile;
        std::string symbols = readelf({ "-Ws" }, c.target);
        std::string dynamic = readelf({ "--dyn-syms", "-W" }, c.target);
        if (c.target.compare(0, 6, "thread") == 0) {
            EXPECT_NE(std::string::npos, symbols.find("__tsan_")) << c.target;
        } else if (c.target.compare(0, 8, "coverage") == 0) {
            EXPECT_NE(std::string::npos, symbols.find("__llvm_profile_runtime")) << c.target;
        } else {
            ProgramResult run = testsupport::RunProgram("/usr/bin/env", { "-i", sandbox.product("Release", c.target) });
            EXPECT_EQ(0, run.status) << run.err;
            EXPECT_EQ(c.output, run.out);
        }
        if (c.target.compare(0, 6, "export") == 0) {
            EXPECT_EQ(c.linkCount != 0, dynamic.find(" calc_version_number") != std::string::npos) << dynamic;
        }
    }
    expectUpToDate(cases);
}

/* A copy for the driver whose link cannot make a program of a C source,
 * planned: CLANG_LINK_WITH_STANDARD_LIBRARIES = NO links without the
 * system's libraries and start-up files, the platform's default ones
 * included, as LINK_WITH_STANDARD_LIBRARIES = NO does. */
TEST_P(LinuxDriverCopies, StandardLibrariesByTheDriversCopy)
{
    struct Planned {
        std::string target;
        std::string settings;
        bool standard;
    };
    std::vector<Planned> const cases = {
        { "copy", "CLANG_LINK_WITH_STANDARD_LIBRARIES = NO;", false },
        { "source", "LINK_WITH_STANDARD_LIBRARIES = NO;", false },
        { "copyWins", "LINK_WITH_STANDARD_LIBRARIES = NO; CLANG_LINK_WITH_STANDARD_LIBRARIES = YES;", true },
        { "relocatable", "CLANG_MACH_O_TYPE = mh_object;", false },
        { "plain", "", true },
    };
    e2e::FixtureProject project;
    project.settings = "SDKROOT = macosx;";
    for (Planned const &c : cases) {
        project.targets.push_back(e2e::ToolTarget(c.target, { "main.c" }, c.settings));
    }
    e2e::WriteFixture(sandbox.root() + "/Copies", "Copies", project, { { "main.c", Source } });
    built = sandbox.zendrel(arguments({ "-dryrun" }), "../Copies");
    ASSERT_EQ(0, built.status) << Log(built);
    for (Planned const &c : cases) {
        SCOPED_TRACE(c.target);
        std::string link = commands(c.target, true);
        ASSERT_NE("", link) << Log(built);
        EXPECT_EQ(c.standard, link.find(" -nostdlib ") == std::string::npos) << link;
        EXPECT_EQ(c.standard, link.find(" -lm ") != std::string::npos) << link;
    }
}

INSTANTIATE_TEST_SUITE_P(Executors, LinuxDriverCopies, ::testing::Values("simple", "ninja"),
    [](::testing::TestParamInfo<std::string> const &info) { return info.param; });

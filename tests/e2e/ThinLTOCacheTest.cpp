/*
 * A ThinLTO program (LLVM_LTO = YES_THIN) keeps the results of its
 * link-time optimisation in the cache folder $(OBJROOT)/LTOCache, through
 * the option of the linker the link runs: the default one, gold or lld
 * chosen by ALTERNATE_LINKER, and lld chosen by the project's own
 * OTHER_LDFLAGS. With each executor: the program runs, a second build is
 * up to date with the product unchanged, and a link made again finds its
 * results in the cache.
 */

#include "EndToEndSupport.h"
#include "FixtureProject.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

using e2e::Log;
using testsupport::ProgramResult;

namespace {

/* The names of the cache's entries in `folder`, sorted. */
std::vector<std::string> CacheEntries(std::string const &folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (auto const &entry : std::filesystem::directory_iterator(folder, error)) {
        std::string name = entry.path().filename().string();
        if (name.compare(0, 10, "llvmcache-") == 0 && name != "llvmcache.timestamp") {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

/* Every folder called LTOCache below `folder`. */
std::vector<std::string> CacheFolders(std::string const &folder)
{
    std::vector<std::string> found;
    std::error_code error;
    for (auto const &entry : std::filesystem::recursive_directory_iterator(folder, error)) {
        if (entry.is_directory() && entry.path().filename() == "LTOCache") {
            found.push_back(entry.path().string());
        }
    }
    return found;
}

class ThinLTOCache : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        ZENDREL_REQUIRE_BUILD_PROGRAMS(GetParam());
    }
};

}

TEST_P(ThinLTOCache, EachLinkerFillsTheCacheBelowObjectRoot)
{
    struct Case {
        std::string name;
        std::string settings;
        std::vector<char const *> programs;
    };
    for (Case const &c : std::vector<Case>{
        { "default linker", "", {} },
        { "gold", "ALTERNATE_LINKER = gold;", { "ld.gold" } },
        { "lld", "ALTERNATE_LINKER = lld;", { "ld.lld" } },
        { "lld by the project's flags", "OTHER_LDFLAGS = \"-fuse-ld=lld\";", { "ld.lld" } },
    }) {
        SCOPED_TRACE(c.name);
        bool missing = false;
        for (char const *program : c.programs) {
            missing = missing || testsupport::FindProgram(program).empty();
        }
        if (missing) {
            /* Only this linker's case: the others still run. */
            std::cout << "[  SKIPPED ] " << c.name << ": the linker is not installed\n";
            continue;
        }

        e2e::Sandbox sandbox;
        e2e::FixtureProject project;
        project.settings = "SDKROOT = macosx; LLVM_LTO = YES_THIN; GCC_OPTIMIZATION_LEVEL = 2;";
        project.targets = { e2e::ToolTarget("sum", { "main.c", "parts.c" }, c.settings) };
        e2e::WriteFixture(sandbox.root() + "/Thin", "Thin", project, {
            { "main.c", "#include <stdio.h>\nint part(int value);\nint main(void) { printf(\"sum %d\\n\", part(20) + part(1)); return 0; }\n" },
            { "parts.c", "int part(int value) { return value * 2; }\n" },
        });
        std::vector<std::string> const arguments = { "-alltargets", "-sdk", e2e::BuildSDK, "-executor", GetParam() };

        ProgramResult first = sandbox.zendrel(arguments, "../Thin");
        ASSERT_EQ(0, first.status) << Log(first);
        std::string product = sandbox.product("Release", "sum");
        ASSERT_FALSE(product.empty());
        ProgramResult run = testsupport::RunProgram("/usr/bin/env", { "-i", product });
        EXPECT_EQ(0, run.status) << run.err;
        EXPECT_EQ("sum 42\n", run.out);

        /* The cache is $(OBJROOT)/LTOCache, the intermediates folder
         * beside the products'. */
        std::string cache = product.substr(0, product.rfind("/Products/")) + "/Intermediates/LTOCache";
        EXPECT_EQ(std::vector<std::string>({ cache }), CacheFolders(sandbox.home()));
        std::vector<std::string> entries = CacheEntries(cache);
        EXPECT_LE(2u, entries.size()) << ::testing::PrintToString(entries);

        /* Again: nothing to do, the same product. */
        std::string linked = e2e::ReadFile(product);
        long long time = e2e::ModificationTime(product);
        ProgramResult again = sandbox.zendrel(arguments, "../Thin");
        ASSERT_EQ(0, again.status) << Log(again);
        if (GetParam() == "ninja") {
            EXPECT_NE(std::string::npos, again.out.find("ninja: no work to do.")) << Log(again);
            EXPECT_EQ(time, e2e::ModificationTime(product));
        }
        EXPECT_EQ(linked, e2e::ReadFile(product));

        /* Linked again, the program comes from the results in the cache:
         * the same entries, the same program. */
        std::filesystem::remove(product);
        ProgramResult relinked = sandbox.zendrel(arguments, "../Thin");
        ASSERT_EQ(0, relinked.status) << Log(relinked);
        EXPECT_EQ(entries, CacheEntries(cache));
        EXPECT_EQ(linked, e2e::ReadFile(product));
        run = testsupport::RunProgram("/usr/bin/env", { "-i", product });
        EXPECT_EQ("sum 42\n", run.out);
    }
}

INSTANTIATE_TEST_SUITE_P(Executors, ThinLTOCache, ::testing::Values("simple", "ninja"),
    [](::testing::TestParamInfo<std::string> const &info) { return info.param; });

/*
 * A Copy Files phase that copies a folder typed as a file ("text") whose
 * name no Ninja depfile line can carry as it is: "col:on", which the
 * script of the aggregate target gen fills, and "f\" of the project's
 * folder. A file deep below it edited in place reaches the copy by the
 * next build; under Ninja, the build after that copies nothing.
 */

#include "EndToEndSupport.h"
#include "FixtureProject.h"

using e2e::Log;
using testsupport::ProgramResult;

namespace {

struct Case {
    char const *label;
    /* The reference's path as the project file writes it, and its source
     * tree. */
    std::string reference;
    std::string sourceTree;
    /* The folder on disk, relative to the project's folder; empty when gen
     * makes it. */
    std::string source;
    /* The copied file, relative to the products folder. */
    std::string copy;
};

class UnusualFolderNameCopy : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override { ZENDREL_REQUIRE_BUILD_PROGRAMS(GetParam()); }

    void check(Case const &c) const
    {
        e2e::Sandbox sandbox;
        std::string const folder = sandbox.root() + "/P";
        e2e::FixtureProject project;
        e2e::FixtureTarget use = e2e::ToolTarget("use", { "main.c" });
        if (c.source.empty()) {
            /* Rewrites the page in place when page.txt differs from it. */
            project.targets.push_back(e2e::ScriptTarget("gen", "sh $SRCROOT/gen.sh", { "$(SRCROOT)/page.txt" }, { "$(DERIVED_FILE_DIR)/gen.stamp" }));
            use.dependencies = { "gen" };
        }
        e2e::PhaseFile copied(c.reference, {}, c.sourceTree);
        copied.lastKnownFileType = "text";
        use.copyFiles = { e2e::CopyFiles(16, "share", { copied }) };
        project.targets.push_back(use);
        std::string const page = c.source.empty() ? "page.txt" : c.source + "/sub/a.1";
        e2e::WriteFixture(folder, "P", project, {
            { "main.c", "int main(void) { return 0; }\n" },
            { page, ".TH A 1\n" },
            { "gen.sh",
                "set -e\nd=\"$BUILT_PRODUCTS_DIR/col:on/sub\"\nmkdir -p \"$d\" \"$DERIVED_FILE_DIR\"\n"
                "cmp -s \"$SRCROOT/page.txt\" \"$d/a.1\" || cat \"$SRCROOT/page.txt\" > \"$d/a.1\"\n"
                "touch \"$DERIVED_FILE_DIR/gen.stamp\"\n" },
        });
        auto build = [&]() {
            return sandbox.zendrel({ "-target", "use", "-configuration", "Debug", "-sdk", e2e::BuildSDK, "-executor", GetParam() }, "../P");
        };
        auto expectCopied = [&](ProgramResult const &result, std::string const &contents) {
            ASSERT_EQ(0, result.status) << Log(result);
            EXPECT_EQ(std::vector<std::string>(), e2e::ErrorLines(result.out + result.err)) << Log(result);
            EXPECT_EQ(contents, e2e::ReadFile(sandbox.product("Debug", c.copy))) << Log(result);
        };

        ASSERT_NO_FATAL_FAILURE(expectCopied(build(), ".TH A 1\n"));

        e2e::WriteNewer(folder + "/" + page, ".TH A 2\n", sandbox.product("Debug", c.copy));
        ASSERT_NO_FATAL_FAILURE(expectCopied(build(), ".TH A 2\n"));

        ProgramResult again = build();
        ASSERT_NO_FATAL_FAILURE(expectCopied(again, ".TH A 2\n"));
        if (GetParam() == "ninja") {
            EXPECT_EQ(std::vector<std::string>(), e2e::ReadingSteps(again.out)) << Log(again);
        }
    }
};

}

TEST_P(UnusualFolderNameCopy, DeepEditReachesTheCopy)
{
    Case const cases[] = {
        { "a folder with a colon in its name, which a script fills", "col:on", "BUILT_PRODUCTS_DIR", "", "share/col:on/sub/a.1" },
        /* The project file writes the backslash escaped. */
        { "a folder of the project whose name ends in a backslash", "f\\\\", "<group>", "f\\", "share/f\\/sub/a.1" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.label);
        check(c);
    }
}

INSTANTIATE_TEST_SUITE_P(Executors, UnusualFolderNameCopy, ::testing::Values("simple", "ninja"),
    [](::testing::TestParamInfo<std::string> const &info) { return info.param; });

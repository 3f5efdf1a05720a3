/*
 * A Copy Files phase that copies a reference typed as a file ("text"), as
 * Xcode saves a path that is not there when it is added: the folder man of
 * the products folder, which the script of the aggregate target gen fills
 * (declaring page.txt as its input and a stamp file as its output), or an
 * ordinary file of the project. What the copy finds is what it follows:
 * an edit of page.txt reaches the copy in the build that follows it, and
 * under Ninja the build after that copies nothing; a file is copied
 * without a word about folders.
 */

#include "EndToEndSupport.h"
#include "FixtureProject.h"

using e2e::Log;
using testsupport::ProgramResult;

namespace {

/* gen's script: writes man/man1/a.1 from page.txt only when they differ,
 * as generators do, rewriting the file in place, so that the folders
 * above it keep their times. */
std::string const RewritesWhenChanged =
    "set -e\n"
    "mkdir -p \"$BUILT_PRODUCTS_DIR/man/man1\" \"$DERIVED_FILE_DIR\"\n"
    "if ! cmp -s \"$SRCROOT/page.txt\" \"$BUILT_PRODUCTS_DIR/man/man1/a.1\"; then\n"
    "    cat \"$SRCROOT/page.txt\" > \"$BUILT_PRODUCTS_DIR/man/man1/a.1\"\n"
    "fi\n"
    "touch \"$DERIVED_FILE_DIR/gen.stamp\"\n";

/* gen's script: removes its pages, then writes them again. */
std::string const RemovesAndWrites =
    "set -e\n"
    "mkdir -p \"$BUILT_PRODUCTS_DIR/man/man1\" \"$DERIVED_FILE_DIR\"\n"
    "rm -f \"$BUILT_PRODUCTS_DIR\"/man/man1/*.1\n"
    "cp \"$SRCROOT/page.txt\" \"$BUILT_PRODUCTS_DIR/man/man1/a.1\"\n"
    "touch \"$DERIVED_FILE_DIR/gen.stamp\"\n";

struct Case {
    char const *label;
    /* gen's script; none when empty: use copies the project's page.txt
     * itself. */
    std::string script;
    /* Begins the names of the sandbox's folders, and so of the build's. */
    std::string sandboxPrefix;
    /* Whether use is a tool, or an aggregate target that compiles nothing
     * (a compile's depfile in such a build folder is refused). */
    bool tool;
    /* The copy, relative to the products folder. */
    std::string product;
};

class TypedAsFileFolderCopy : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override { ZENDREL_REQUIRE_BUILD_PROGRAMS(GetParam()); }

    ProgramResult build(e2e::Sandbox const &sandbox) const
    {
        return sandbox.zendrel({ "-target", "use", "-configuration", "Debug", "-sdk", e2e::BuildSDK, "-executor", GetParam() }, "../P");
    }

    /* The build succeeded, said nothing about folders and copied
     * `contents`. */
    void expectCopied(e2e::Sandbox const &sandbox, Case const &c, ProgramResult const &result, std::string const &contents) const
    {
        ASSERT_EQ(0, result.status) << Log(result);
        EXPECT_EQ(std::vector<std::string>(), e2e::LinesStarting(result.out + result.err, "warning: ")) << Log(result);
        EXPECT_EQ(contents, e2e::ReadFile(sandbox.product("Debug", c.product))) << Log(result);
    }

    void check(Case const &c) const
    {
        e2e::Sandbox sandbox(c.sandboxPrefix);
        std::string folder = sandbox.root() + "/P";

        e2e::FixtureProject project;
        e2e::FixtureTarget use = e2e::ToolTarget("use", { "main.c" });
        if (!c.tool) {
            use = e2e::FixtureTarget();
            use.name = "use";
            use.productType = "";
        }
        e2e::PhaseFile copied("page.txt");
        if (!c.script.empty()) {
            e2e::FixtureTarget gen;
            gen.name = "gen";
            gen.productType = "";
            gen.script = "sh $SRCROOT/gen.sh";
            gen.scriptInputs = { "$(SRCROOT)/page.txt" };
            gen.scriptOutputs = { "$(DERIVED_FILE_DIR)/gen.stamp" };
            project.targets.push_back(gen);
            use.dependencies = { "gen" };
            copied = e2e::PhaseFile("man", {}, "BUILT_PRODUCTS_DIR");
        }
        copied.lastKnownFileType = "text";
        use.copyFiles = { e2e::CopyFiles(16, "share", { copied }) };
        project.targets.push_back(use);
        e2e::WriteFixture(folder, "P", project, {
            { "main.c", "int main(void) { return 0; }\n" },
            { "page.txt", ".TH A 1\n" },
            { "gen.sh", c.script },
        });

        ASSERT_NO_FATAL_FAILURE(expectCopied(sandbox, c, build(sandbox), ".TH A 1\n"));

        e2e::WriteNewer(folder + "/page.txt", ".TH A 2\n", sandbox.product("Debug", c.product));
        ASSERT_NO_FATAL_FAILURE(expectCopied(sandbox, c, build(sandbox), ".TH A 2\n"));

        /* Nothing changed: under Ninja, nothing is copied. */
        ProgramResult again = build(sandbox);
        ASSERT_NO_FATAL_FAILURE(expectCopied(sandbox, c, again, ".TH A 2\n"));
        if (GetParam() == "ninja") {
            EXPECT_EQ(std::vector<std::string>(), e2e::ReadingSteps(again.out)) << Log(again);
        }
    }
};

}

TEST_P(TypedAsFileFolderCopy, CopyFollowsWhatItFindsWhateverTheType)
{
    Case const cases[] = {
        { "a folder the script rewrites a page of", RewritesWhenChanged, "", true, "share/man/man1/a.1" },
        { "a folder the script empties and fills", RemovesAndWrites, "", true, "share/man/man1/a.1" },
        { "an ordinary file", "", "", true, "share/page.txt" },
        /* Its depfile could not be read back: the copy goes without it,
         * and does not run on every build. */
        { "an ordinary file in a build folder Ninja cannot read", "", "Ship's ", false, "share/page.txt" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.label);
        check(c);
    }
}

INSTANTIATE_TEST_SUITE_P(Executors, TypedAsFileFolderCopy, ::testing::Values("simple", "ninja"),
    [](::testing::TestParamInfo<std::string> const &info) { return info.param; });

/*
 * Copied folders that other steps write into. A later phase of the copying
 * target writes into the copy's destination (a Run Script phase declaring
 * a file there, a Copy Files phase putting a header there): the build
 * after the first has nothing to do under Ninja, and an edit in the source
 * folder is still copied. A dependency's script makes the copied folder
 * without declaring it: the build from a fresh build folder goes through
 * with both executors, and a change the script makes reaches the copy in
 * the same build.
 */

#include "EndToEndSupport.h"
#include "FixtureProject.h"


using e2e::Log;
using testsupport::ProgramResult;

namespace {

class CopiedFolderWriters : public ::testing::TestWithParam<std::string> {
protected:
    e2e::Sandbox sandbox;

    void SetUp() override { ZENDREL_REQUIRE_BUILD_PROGRAMS(GetParam()); }

    ProgramResult build(std::string const &name, std::string const &target) const
    {
        return sandbox.zendrel({ "-target", target, "-configuration", "Debug", "-sdk", e2e::BuildSDK, "-executor", GetParam() }, "../" + name);
    }

};

/* Copies the folder reference "data" to "share" in the products folder. */
e2e::CopyFilesPhase CopyDataToShare()
{
    e2e::CopyFilesPhase copy;
    copy.destination = 16;
    copy.path = "share";
    e2e::PhaseFile data("data");
    data.lastKnownFileType = "folder";
    copy.files = { data };
    return copy;
}

}

TEST_P(CopiedFolderWriters, ALaterStepWritingIntoTheCopyKeepsTheNoOp)
{
    e2e::CopyFilesPhase header;
    header.destination = 16;
    header.path = "share/data";
    header.files = { e2e::PhaseFile("extra.h") };

    struct Case {
        char const *label;
        std::vector<e2e::CopyFilesPhase> copies;
        std::string script;
        /* What the later step puts into the copied folder, and its text. */
        std::string written;
        std::string text;
    };
    Case const cases[] = {
        { "a later Run Script phase", { CopyDataToShare() }, "cp $SRCROOT/later.in $BUILT_PRODUCTS_DIR/share/data/later.txt", "later.txt", "later\n" },
        { "a later Copy Files phase", { CopyDataToShare(), header }, "", "extra.h", "int extra;\n" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.label);
        sandbox.removeDerivedData();
        e2e::FixtureProject fixture;
        e2e::FixtureTarget target;
        target.name = "Share";
        target.productType = "";
        target.copyFiles = c.copies;
        target.script = c.script;
        if (!c.script.empty()) {
            target.scriptInputs = { "$(SRCROOT)/later.in" };
            target.scriptOutputs = { "$(BUILT_PRODUCTS_DIR)/share/data/later.txt" };
        }
        fixture.targets = { target };
        std::string project = sandbox.root() + "/Share";
        ASSERT_EQ(0, testsupport::RunProgram("/bin/rm", { "-rf", project }).status);
        e2e::WriteFixture(project, "Share", fixture, {
            { "data/top.txt", "v1\n" },
            { "data/sub/deep.txt", "v1\n" },
            { "later.in", "later\n" },
            { "extra.h", "int extra;\n" },
        });

        ProgramResult first = build("Share", "Share");
        ASSERT_EQ(0, first.status) << Log(first);
        EXPECT_EQ(std::vector<std::string>(), e2e::ErrorLines(first.out + first.err)) << Log(first);
        std::string copied = sandbox.product("Debug", "share/data/top.txt");
        EXPECT_EQ("v1\n", e2e::ReadFile(copied)) << Log(first);
        EXPECT_EQ(c.text, e2e::ReadFile(sandbox.product("Debug", "share/data/" + c.written))) << Log(first);

        e2e::ExpectNoWorkUnder(GetParam(), build("Share", "Share"));

        /* An edit in the source folder, below its top, is copied. */
        e2e::WriteNewer(project + "/data/sub/deep.txt", "v2\n", copied);
        ProgramResult edited = build("Share", "Share");
        ASSERT_EQ(0, edited.status) << Log(edited);
        EXPECT_EQ("v2\n", e2e::ReadFile(sandbox.product("Debug", "share/data/sub/deep.txt"))) << Log(edited);
        EXPECT_EQ(c.text, e2e::ReadFile(sandbox.product("Debug", "share/data/" + c.written))) << Log(edited);

        e2e::ExpectNoWorkUnder(GetParam(), build("Share", "Share"));
    }
}

/* The aggregate Gen's script, which declares no outputs, makes
 * man/man1/a.1 in the products folder from page.txt; Use depends on Gen
 * and copies the folder reference "man" of the products folder to "out". */
TEST_P(CopiedFolderWriters, AFolderADependencysScriptMakesWithoutDeclaringIsCopied)
{
    e2e::FixtureProject fixture;
    e2e::FixtureTarget gen;
    gen.name = "Gen";
    gen.productType = "";
    gen.script = "mkdir -p $BUILT_PRODUCTS_DIR/man/man1; cp $SRCROOT/page.txt $BUILT_PRODUCTS_DIR/man/man1/a.1";

    e2e::FixtureTarget use;
    use.name = "Use";
    use.productType = "";
    use.dependencies = { "Gen" };
    e2e::CopyFilesPhase copy;
    copy.destination = 16;
    copy.path = "out";
    e2e::PhaseFile man("man", {}, "BUILT_PRODUCTS_DIR");
    man.lastKnownFileType = "folder";
    copy.files = { man };
    use.copyFiles = { copy };

    fixture.targets = { gen, use };
    std::string project = sandbox.root() + "/Man";
    e2e::WriteFixture(project, "Man", fixture, { { "page.txt", "one\n" } });

    ProgramResult dry = sandbox.zendrel({ "-target", "Use", "-configuration", "Debug", "-sdk", e2e::BuildSDK, "-executor", GetParam(), "-dryrun" }, "../Man");
    ASSERT_EQ(0, dry.status) << Log(dry);
    EXPECT_TRUE(sandbox.products("Debug", "out/man/man1/a.1").empty());

    ProgramResult first = build("Man", "Use");
    ASSERT_EQ(0, first.status) << Log(first);
    EXPECT_EQ(std::vector<std::string>(), e2e::ErrorLines(first.out + first.err)) << Log(first);
    std::string copied = sandbox.product("Debug", "out/man/man1/a.1");
    EXPECT_EQ("one\n", e2e::ReadFile(copied)) << Log(first);

    /* The script runs on every build and writes the page anew: the copy
     * takes it in that same build. */
    e2e::WriteNewer(project + "/page.txt", "two\n", copied);
    ProgramResult second = build("Man", "Use");
    ASSERT_EQ(0, second.status) << Log(second);
    EXPECT_EQ("two\n", e2e::ReadFile(sandbox.product("Debug", "out/man/man1/a.1"))) << Log(second);
}

INSTANTIATE_TEST_SUITE_P(Executors, CopiedFolderWriters, ::testing::Values("simple", "ninja"),
    [](::testing::TestParamInfo<std::string> const &info) { return info.param; });

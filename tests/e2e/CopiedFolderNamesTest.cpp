/*
 * A copied folder whose paths hold names Ninja cannot read back from a
 * depfile ("R&D", "Q&A", "l'été", "it's"), or into which a later step
 * writes: every change reaches the copy in the next build, with both
 * executors, and under Ninja the build after it has nothing to do. Where
 * the build folder itself has such a name, the copy runs on every build
 * and so is never stale.
 */

#include "EndToEndSupport.h"
#include "FixtureProject.h"

#include <filesystem>

using e2e::Log;
using testsupport::ProgramResult;

namespace {

/* A Copy Files phase copying the folder reference `folder` to "out". */
e2e::CopyFilesPhase CopyToOut(std::string const &folder)
{
    e2e::CopyFilesPhase copy;
    copy.destination = 16;
    copy.path = "out";
    e2e::PhaseFile reference(folder);
    reference.lastKnownFileType = "folder";
    copy.files = { reference };
    return copy;
}

/* One copied folder and the changes made to it in turn. */
struct Change {
    /* Below the copied folder. */
    std::string file;
    std::string contents;
};

struct Row {
    char const *label;
    /* The prefix of the sandbox's folders, the build folder's among them. */
    std::string sandboxPrefix;
    /* The folder holding the project. */
    std::string project;
    /* The folder reference the tool copies, below the project's folder. */
    std::string folder;
    std::vector<Change> changes;
    /* Whether Ninja can follow the folder: otherwise the copy runs on
     * every build. Ninja refuses a compile there (a source it cannot read
     * back), so the copying target is then an aggregate. */
    bool followed;
};

class CopiedFolderNames : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override { ZENDREL_REQUIRE_BUILD_PROGRAMS(GetParam()); }

    ProgramResult build(e2e::Sandbox const &sandbox, std::string const &project) const
    {
        return sandbox.zendrel({ "-configuration", "Debug", "-sdk", e2e::BuildSDK, "-executor", GetParam() }, "../" + project);
    }

    /* The build succeeded, without errors, and said nothing of paths it
     * cannot follow. */
    static void ExpectBuilt(ProgramResult const &result)
    {
        ASSERT_EQ(0, result.status) << Log(result);
        EXPECT_EQ(std::vector<std::string>(), e2e::ErrorLines(result.out + result.err)) << Log(result);
        EXPECT_EQ(std::string::npos, (result.out + result.err).find("back from a depfile")) << Log(result);
    }

    void expectNoWork(e2e::Sandbox const &sandbox, std::string const &project) const
    {
        if (GetParam() == "ninja") {
            e2e::ExpectNinjaNoWork(build(sandbox, project));
        }
    }
};

}

TEST_P(CopiedFolderNames, EveryChangeIsCopiedAndThenNothingIsLeftToDo)
{
    Row const rows[] = {
        { "the copied folder's own path", "", "Names", "R&D/assets", { { "top.txt", "v2\n" }, { "new.txt", "new\n" } }, true },
        { "a subfolder", "", "Names", "assets", { { "Q&A/a.txt", "v2\n" }, { "Q&A/new.txt", "new\n" } }, true },
        { "an accented subfolder", "", "Names", "assets", { { "l'été/b.txt", "v2\n" } }, true },
        { "a file", "", "Names", "assets", { { "it's.txt", "v2\n" } }, true },
        { "a project in a folder Ninja cannot read", "Ship's ", "Ship's", "assets", { { "top.txt", "v2\n" }, { "sub/new.txt", "new\n" } }, false },
    };
    for (Row const &row : rows) {
        SCOPED_TRACE(row.label);
        e2e::Sandbox sandbox(row.sandboxPrefix);
        std::string project = sandbox.root() + "/" + row.project;
        e2e::FixtureProject fixture;
        e2e::FixtureTarget target = e2e::ToolTarget("tl", { "main.c" });
        if (!row.followed) {
            target = e2e::FixtureTarget();
            target.name = "ag";
            target.productType = "";
        }
        target.copyFiles = { CopyToOut(row.folder) };
        fixture.targets = { target };
        e2e::WriteFixture(project, "Names", fixture, {
            { "main.c", "int main(void) { return 0; }\n" },
            { row.folder + "/top.txt", "v1\n" },
            { row.folder + "/Q&A/a.txt", "v1\n" },
            { row.folder + "/l'été/b.txt", "v1\n" },
            { row.folder + "/it's.txt", "v1\n" },
        });

        ProgramResult first = build(sandbox, row.project);
        ExpectBuilt(first);
        std::string copy = sandbox.product("Debug", "out/assets/top.txt");
        ASSERT_FALSE(copy.empty()) << Log(first);
        std::string copied = std::filesystem::path(copy).parent_path().string();
        EXPECT_EQ("v1\n", e2e::ReadFile(copied + "/l'été/b.txt"));
        if (row.followed) {
            expectNoWork(sandbox, row.project);
        }

        for (Change const &change : row.changes) {
            SCOPED_TRACE(change.file);
            e2e::WriteNewer(project + "/" + row.folder + "/" + change.file, change.contents, copied);
            ProgramResult built = build(sandbox, row.project);
            ExpectBuilt(built);
            EXPECT_EQ(change.contents, e2e::ReadFile(copied + "/" + change.file)) << Log(built);
            if (row.followed) {
                expectNoWork(sandbox, row.project);
            } else {
                ProgramResult again = build(sandbox, row.project);
                ExpectBuilt(again);
                EXPECT_EQ(change.contents, e2e::ReadFile(copied + "/" + change.file)) << Log(again);
            }
        }
    }
}

/* A Run Script phase after the copy writes into the copied folder: a new
 * made.txt reaches the copy in the build after the script wrote it, and
 * Ninja finds no cycle. With 600 such files (more than a command line
 * would carry), an edit of another file of the folder is still copied. */
TEST_P(CopiedFolderNames, WhatALaterStepWritesIntoTheFolderIsCopied)
{
    struct Case {
        char const *label;
        std::string script;
        std::vector<std::string> outputs;
        /* Changed, below the project's folder, and where the change shows
         * in the copied folder. */
        std::string changed;
        std::string copied;
    };
    std::vector<std::string> generated;
    for (int n = 0; n < 600; ++n) {
        generated.push_back("$(SRCROOT)/assets/generated/g" + std::to_string(1000 + n).substr(1) + ".txt");
    }
    Case const cases[] = {
        { "a file the script rewrites", "sleep 0.05; cp $SRCROOT/late.in $SRCROOT/assets/made.txt", { "$(SRCROOT)/assets/made.txt" },
            "late.in", "made.txt" },
        { "600 files the script makes", "mkdir -p $SRCROOT/assets/generated; for i in $(seq -w 0 599); do echo $i > $SRCROOT/assets/generated/g$i.txt; done",
            generated, "assets/top.txt", "top.txt" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.label);
        e2e::Sandbox sandbox;
        e2e::FixtureProject fixture;
        e2e::FixtureTarget tool = e2e::ToolTarget("tl", { "main.c" });
        tool.copyFiles = { CopyToOut("assets") };
        tool.script = c.script;
        tool.scriptInputs = { "$(SRCROOT)/late.in" };
        tool.scriptOutputs = c.outputs;
        fixture.targets = { tool };
        std::string project = sandbox.root() + "/Late";
        e2e::WriteFixture(project, "Late", fixture, {
            { "main.c", "int main(void) { return 0; }\n" },
            { "late.in", "v1\n" },
            { "assets/top.txt", "v1\n" },
        });

        ExpectBuilt(build(sandbox, "Late"));
        ExpectBuilt(build(sandbox, "Late"));
        std::string copied = std::filesystem::path(sandbox.product("Debug", "out/assets/top.txt")).parent_path().string();
        expectNoWork(sandbox, "Late");

        /* Newer than what the script last wrote, so the script runs. */
        e2e::WriteNewer(project + "/" + c.changed, "v2\n", project + "/assets");
        ExpectBuilt(build(sandbox, "Late"));
        ProgramResult next = build(sandbox, "Late");
        ExpectBuilt(next);
        EXPECT_EQ("v2\n", e2e::ReadFile(copied + "/" + c.copied)) << Log(next);
        EXPECT_EQ(c.outputs.size() == 1 ? "v2\n" : "599\n", e2e::ReadFile(copied + "/" + (c.outputs.size() == 1 ? "made.txt" : "generated/g599.txt")));
        expectNoWork(sandbox, "Late");
    }
}

/* 300 files whose names Ninja cannot read back: at most one line warns. */
TEST_P(CopiedFolderNames, ManySuchNamesWarnInOneLineAtMost)
{
    e2e::Sandbox sandbox;
    e2e::FixtureProject fixture;
    e2e::FixtureTarget tool = e2e::ToolTarget("tl", { "main.c" });
    tool.copyFiles = { CopyToOut("assets") };
    fixture.targets = { tool };
    std::vector<std::pair<std::string, std::string>> files = { { "main.c", "int main(void) { return 0; }\n" } };
    for (int n = 0; n < 300; ++n) {
        files.push_back({ "assets/l'image" + std::to_string(1000 + n).substr(1) + ".png", "v1\n" });
    }
    e2e::WriteFixture(sandbox.root() + "/Many", "Many", fixture, files);

    ProgramResult first = build(sandbox, "Many");
    ASSERT_EQ(0, first.status) << Log(first);
    EXPECT_LE(e2e::LinesStarting(first.out + first.err, "warning: ").size(), 1u) << Log(first);
    std::string copied = std::filesystem::path(sandbox.product("Debug", "out/assets/l'image299.png")).parent_path().string();

    e2e::WriteNewer(sandbox.root() + "/Many/assets/l'image150.png", "v2\n", copied);
    ProgramResult second = build(sandbox, "Many");
    ASSERT_EQ(0, second.status) << Log(second);
    EXPECT_LE(e2e::LinesStarting(second.out + second.err, "warning: ").size(), 1u) << Log(second);
    EXPECT_EQ("v2\n", e2e::ReadFile(copied + "/l'image150.png")) << Log(second);
    expectNoWork(sandbox, "Many");
}

INSTANTIATE_TEST_SUITE_P(Executors, CopiedFolderNames, ::testing::Values("simple", "ninja"),
    [](::testing::TestParamInfo<std::string> const &info) { return info.param; });

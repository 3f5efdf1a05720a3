/*
 * A copied folder is copied again when anything below it changes. A tool
 * copies the folder reference "assets" (typed "folder", as Xcode saves a
 * folder reference) to "out" with a Copy Files phase; an application lists
 * "media", a reference that names no type and is a folder on disk, in its
 * Copy Bundle Resources phase. Each change (an edit at the folder's top,
 * an edit in a subfolder, a new file in a subfolder) reaches both copies,
 * and under Ninja the build after it has nothing to do.
 */

#include "EndToEndSupport.h"
#include "FixtureProject.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

using e2e::Log;
using testsupport::ProgramResult;

namespace {

/* Each copied folder: where it is, and where its copy lands below the
 * products folder. */
struct Copied {
    std::string source;
    std::string copy;
};

Copied const Folders[] = {
    { "assets", "out/assets" },
    { "media", "ap.app/Contents/Resources/media" },
};

/* A Copy Files phase that copies the folder "assets" to "out" in the
 * products folder, its reference typed `type` (none when empty). */
e2e::CopyFilesPhase CopyToOut(std::string const &type)
{
    e2e::CopyFilesPhase copy;
    copy.destination = 16;
    copy.path = "out";
    e2e::PhaseFile assets("assets");
    assets.lastKnownFileType = type;
    copy.files = { assets };
    return copy;
}

class CopiedFolder : public ::testing::TestWithParam<std::string> {
protected:
    e2e::Sandbox sandbox;
    std::string project;

    void SetUp() override
    {
        ZENDREL_REQUIRE_BUILD_PROGRAMS(GetParam());
        project = sandbox.root() + "/Copies";

        e2e::FixtureProject fixture;
        fixture.settings = "SDKROOT = macosx; GCC_OPTIMIZATION_LEVEL = 0;";

        e2e::FixtureTarget tool = e2e::ToolTarget("tl", { "main.c" });
        tool.copyFiles = { CopyToOut("folder") };

        e2e::FixtureTarget app = e2e::NamedTarget("ap", "com.apple.product-type.application", "ap.app", { "main.c" });
        app.resources = { e2e::PhaseFile("media") };

        fixture.targets = { tool, app };
        std::vector<std::pair<std::string, std::string>> files = {
            { "main.c", "int main(void) { return 0; }\n" },
        };
        for (Copied const &folder : Folders) {
            files.push_back({ folder.source + "/top.txt", "v1\n" });
            files.push_back({ folder.source + "/sub/deep.txt", "v1\n" });
            /* A name Ninja cannot read back from a depfile. */
            files.push_back({ folder.source + "/sub/it's.txt", "v1\n" });
        }
        e2e::WriteFixture(project, "Copies", fixture, files);
    }

    ProgramResult build() const
    {
        return sandbox.zendrel({ "-alltargets", "-configuration", "Debug", "-sdk", e2e::BuildSDK, "-executor", GetParam() }, "../Copies");
    }

    /* Writes `contents` to `relative` in each copied folder, so that it is
     * newer than the copy: a change within the copy's own tick of the
     * clock would look older to anything that goes by time. */
    void change(std::string const &relative, std::string const &contents) const
    {
        for (Copied const &folder : Folders) {
            std::string path = project + "/" + folder.source + "/" + relative;
            std::string top = sandbox.product("Debug", folder.copy + "/top.txt");
            long long copied = e2e::ModificationTime(std::filesystem::path(top).parent_path().string());
            do {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                std::ofstream(path, std::ios::binary | std::ios::trunc) << contents;
            } while (e2e::ModificationTime(path) <= copied);
        }
    }

    /* Both copies hold `contents` at `relative`. */
    void expectCopies(ProgramResult const &result, std::string const &relative, std::string const &contents) const
    {
        ASSERT_EQ(0, result.status) << Log(result);
        EXPECT_EQ(std::vector<std::string>(), e2e::ErrorLines(result.out + result.err)) << Log(result);
        for (Copied const &folder : Folders) {
            EXPECT_EQ(contents, e2e::ReadFile(sandbox.product("Debug", folder.copy + "/" + relative))) << folder.copy << "\n" << Log(result);
        }
    }

    void expectNoWork() const
    {
        if (GetParam() == "ninja") {
            e2e::ExpectNinjaNoWork(build());
        }
    }
};

}

TEST_P(CopiedFolder, AChangeAnywhereBelowTheFolderIsCopied)
{
    ProgramResult first = build();
    expectCopies(first, "top.txt", "v1\n");
    expectCopies(first, "sub/deep.txt", "v1\n");
    expectCopies(first, "sub/it's.txt", "v1\n");
    expectNoWork();

    struct Case {
        char const *label;
        std::string file;
    };
    Case const cases[] = {
        { "an edit at the folder's top", "top.txt" },
        { "an edit in a subfolder", "sub/deep.txt" },
        { "a new file in a subfolder", "sub/new.txt" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.label);
        change(c.file, std::string(c.label) + "\n");
        expectCopies(build(), c.file, std::string(c.label) + "\n");
        expectNoWork();
    }
}

/* A later phase of the copying target writes into the folder it copied:
 * the copy takes the new file in the next build and is then current, and
 * Ninja finds no cycle although the script's output lies in the folder.
 * The script waits a moment, so that its file is newer than the copy. */
TEST_P(CopiedFolder, AFolderALaterPhaseWritesIntoIsCopiedAgain)
{
    e2e::FixtureProject fixture;
    e2e::FixtureTarget tool = e2e::ToolTarget("tl", { "main.c" });
    tool.copyFiles = { CopyToOut("folder") };
    tool.script = "sleep 0.05; cp $SRCROOT/late.in $SRCROOT/assets/made.txt";
    tool.scriptInputs = { "$(SRCROOT)/late.in" };
    tool.scriptOutputs = { "$(SRCROOT)/assets/made.txt" };
    fixture.targets = { tool };
    std::string folder = sandbox.root() + "/Late";
    e2e::WriteFixture(folder, "Late", fixture, {
        { "main.c", "int main(void) { return 0; }\n" },
        { "late.in", "made\n" },
        { "assets/top.txt", "v1\n" },
    });
    auto build = [&] { return sandbox.zendrel({ "-configuration", "Debug", "-sdk", e2e::BuildSDK, "-executor", GetParam() }, "../Late"); };

    ProgramResult first = build();
    ASSERT_EQ(0, first.status) << Log(first);
    ProgramResult second = build();
    ASSERT_EQ(0, second.status) << Log(second);
    EXPECT_EQ("made\n", e2e::ReadFile(sandbox.product("Debug", "out/assets/made.txt"))) << Log(second);
    if (GetParam() == "ninja") {
        ProgramResult third = build();
        ASSERT_EQ(0, third.status) << Log(third);
        EXPECT_NE(std::string::npos, third.out.find("ninja: no work to do.")) << Log(third);
    }
}

/* Where Ninja cannot read the folder's own path back from a depfile, the
 * copy goes without following what the folder holds, as before, rather
 * than the target failing. */
TEST_P(CopiedFolder, AFolderWhosePathNinjaCannotReadStillCopies)
{
    e2e::FixtureProject fixture;
    e2e::FixtureTarget aggregate;
    aggregate.name = "Ship";
    aggregate.productType = "";
    aggregate.copyFiles = { CopyToOut("") };
    fixture.targets = { aggregate };
    e2e::WriteFixture(sandbox.root() + "/Ship's", "Ship", fixture, { { "assets/top.txt", "v1\n" } });

    ProgramResult built = sandbox.zendrel({ "-configuration", "Debug", "-sdk", e2e::BuildSDK, "-executor", GetParam() }, "../Ship's");
    ASSERT_EQ(0, built.status) << Log(built);
    EXPECT_EQ("v1\n", e2e::ReadFile(sandbox.product("Debug", "out/assets/top.txt"))) << Log(built);
}

INSTANTIATE_TEST_SUITE_P(Executors, CopiedFolder, ::testing::Values("simple", "ninja"),
    [](::testing::TestParamInfo<std::string> const &info) { return info.param; });

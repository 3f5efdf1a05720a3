/*
 * What a copy puts into the product, as Xcode's copies do: a resource the
 * project names through a symbolic link arrives as the folder the link
 * names, under the project's name for it; the folders of version control
 * are left out of a copied folder at any depth; an entry of a copied
 * folder that changes kind (a file become a folder, and back) replaces
 * the earlier copy instead of failing every later build; a copy that
 * fails names the file and the system's reason. With both executors;
 * under Ninja a build after nothing changed has nothing to do.
 */

#include "EndToEndSupport.h"
#include "FixtureProject.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

using e2e::Log;
using testsupport::ProgramResult;

namespace {

class CopyContents : public ::testing::TestWithParam<std::string> {
protected:
    e2e::Sandbox sandbox;
    std::string project;

    void SetUp() override
    {
        ZENDREL_REQUIRE_BUILD_PROGRAMS(GetParam());
        project = sandbox.root() + "/Contents";
    }

    ProgramResult build() const
    {
        return sandbox.zendrel({ "-configuration", "Debug", "-sdk", e2e::BuildSDK, "-executor", GetParam() }, "../Contents");
    }

    void expectBuilt(ProgramResult const &result) const
    {
        ASSERT_EQ(0, result.status) << Log(result);
        EXPECT_EQ(std::vector<std::string>(), e2e::ErrorLines(result.out + result.err)) << Log(result);
    }

    void expectNoWork() const
    {
        if (GetParam() == "ninja") {
            e2e::ExpectNinjaNoWork(build());
        }
    }

    /* Runs `change` until the entry at `relative` (below the project) is
     * newer than `copy`: a change within the copy's own tick of the clock
     * would look older to anything that goes by time. */
    template <typename Change>
    void changeAfter(std::string const &copy, std::string const &relative, Change change) const
    {
        long long copied = e2e::ModificationTime(copy);
        do {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            change();
        } while (e2e::ModificationTime(project + "/" + relative) <= copied);
    }

    void write(std::string const &relative, std::string const &contents) const
    {
        std::filesystem::create_directories(std::filesystem::path(project + "/" + relative).parent_path());
        std::ofstream(project + "/" + relative, std::ios::binary | std::ios::trunc) << contents;
    }
};

e2e::PhaseFile Folder(std::string const &path)
{
    e2e::PhaseFile file(path);
    file.lastKnownFileType = "folder";
    return file;
}

/* A tool tl, built from main.c, with a Copy Files phase copying `files`
 * to "out" in the products folder. */
e2e::FixtureProject ToolCopyingToOut(std::vector<e2e::PhaseFile> const &files)
{
    e2e::FixtureProject fixture;
    fixture.settings = "SDKROOT = macosx; GCC_OPTIMIZATION_LEVEL = 0;";
    e2e::FixtureTarget tool = e2e::ToolTarget("tl", { "main.c" });
    e2e::CopyFilesPhase copy;
    copy.destination = 16;
    copy.path = "out";
    copy.files = files;
    tool.copyFiles = { copy };
    fixture.targets = { tool };
    return fixture;
}

}

TEST_P(CopyContents, AResourceFolderNamedThroughALinkIsCopiedAsTheFolder)
{
    e2e::FixtureProject fixture;
    fixture.settings = "SDKROOT = macosx; GCC_OPTIMIZATION_LEVEL = 0;";
    e2e::FixtureTarget app = e2e::NamedTarget("ap", "com.apple.product-type.application", "ap.app", { "main.c" });
    app.resources = { Folder("assets4"), Folder("assets5") };
    fixture.targets = { app };
    e2e::WriteFixture(project, "Contents", fixture, {
        { "main.c", "int main(void) { return 0; }\n" },
        { "elsewhere/a4/top.txt", "v1\n" },
        { "elsewhere/a4/sub/deep.txt", "v1\n" },
        { "elsewhere/a5/top.txt", "v1\n" },
    });
    std::filesystem::create_symlink("top.txt", project + "/elsewhere/a4/inner");
    std::filesystem::create_symlink("elsewhere/a4", project + "/assets4");
    std::filesystem::create_symlink(project + "/elsewhere/a5", project + "/assets5");

    ProgramResult first = build();
    expectBuilt(first);
    std::string resources = std::filesystem::path(sandbox.product("Debug", "ap.app/Contents/Resources/assets5/top.txt")).parent_path().parent_path().string();
    ASSERT_FALSE(resources.empty()) << Log(first);
    for (char const *name : { "assets4", "assets5" }) {
        EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::symlink_status(resources + "/" + name))) << name << "\n" << Log(first);
        EXPECT_EQ("v1\n", e2e::ReadFile(resources + "/" + name + "/top.txt")) << name;
    }
    EXPECT_EQ("v1\n", e2e::ReadFile(resources + "/assets4/sub/deep.txt"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(resources + "/a4")));
    EXPECT_TRUE(std::filesystem::is_symlink(resources + "/assets4/inner")) << "a link inside the folder stays a link";
    expectNoWork();

    struct Case {
        char const *label;
        std::string file;
    };
    Case const cases[] = {
        { "an edit below the relatively linked folder", "elsewhere/a4/sub/deep.txt" },
        { "an edit in the absolutely linked folder", "elsewhere/a5/top.txt" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.label);
        changeAfter(resources, c.file, [&] { write(c.file, std::string(c.label) + "\n"); });
        ProgramResult changed = build();
        expectBuilt(changed);
        std::string copied = c.file.substr(std::string("elsewhere/a4/").size());
        std::string folder = c.file.compare(0, 12, "elsewhere/a4") == 0 ? "assets4" : "assets5";
        EXPECT_EQ(std::string(c.label) + "\n", e2e::ReadFile(resources + "/" + folder + "/" + copied)) << Log(changed);
        expectNoWork();
    }
}

TEST_P(CopyContents, ACopiedFolderLeavesOutVersionControlAndTakesEntriesThatChangeKind)
{
    e2e::FixtureProject fixture = ToolCopyingToOut({ Folder("assets") });
    std::vector<std::pair<std::string, std::string>> files = { { "main.c", "int main(void) { return 0; }\n" }, { "assets/top.txt", "v1\n" }, { "assets/x", "file\n" } };
    char const *const versionControl[] = { ".svn/entries", ".hg/store/data", "sub/.svn/entries", "CVS/Root", ".git/HEAD", ".DS_Store" };
    for (char const *file : versionControl) {
        files.push_back({ "assets/" + std::string(file), "kept out\n" });
    }
    files.push_back({ "assets/sub/kept.txt", "v1\n" });
    e2e::WriteFixture(project, "Contents", fixture, files);

    ProgramResult first = build();
    expectBuilt(first);
    std::string out = std::filesystem::path(sandbox.product("Debug", "out/assets/top.txt")).parent_path().string();
    ASSERT_FALSE(out.empty()) << Log(first);
    EXPECT_EQ("v1\n", e2e::ReadFile(out + "/top.txt"));
    EXPECT_EQ("v1\n", e2e::ReadFile(out + "/sub/kept.txt"));
    for (char const *top : { ".svn", ".hg", "sub/.svn", "CVS", ".git", ".DS_Store" }) {
        EXPECT_FALSE(std::filesystem::exists(out + "/" + top)) << top << " reached the product";
    }
    expectNoWork();

    /* x: a file, then a folder, then a file again. */
    struct Case {
        char const *label;
        bool folder;
    };
    Case const cases[] = {
        { "a file become a folder", true },
        { "a folder become a file", false },
    };
    std::string x = project + "/assets/x";
    for (Case const &c : cases) {
        SCOPED_TRACE(c.label);
        changeAfter(out, c.folder ? "assets/x/inner.txt" : "assets/x", [&] {
            std::filesystem::remove_all(x);
            write(c.folder ? "assets/x/inner.txt" : "assets/x", std::string(c.label) + "\n");
        });
        ProgramResult changed = build();
        expectBuilt(changed);
        EXPECT_EQ(c.folder, std::filesystem::is_directory(out + "/x")) << Log(changed);
        EXPECT_EQ(std::string(c.label) + "\n", e2e::ReadFile(out + (c.folder ? "/x/inner.txt" : "/x"))) << Log(changed);
        expectNoWork();
    }
}

/* A copy that fails names the file and gives the system's reason: an
 * output folder that a file stands in for, and a linked source that
 * loops. */
TEST_P(CopyContents, ACopyThatFailsSaysWhy)
{
    e2e::FixtureProject fixture = ToolCopyingToOut({ "single.txt" });
    std::vector<std::pair<std::string, std::string>> files = { { "main.c", "int main(void) { return 0; }\n" }, { "single.txt", "v1\n" } };
    e2e::WriteFixture(project, "Contents", fixture, files);

    ProgramResult first = build();
    expectBuilt(first);
    std::string out = std::filesystem::path(sandbox.product("Debug", "out/single.txt")).parent_path().string();
    ASSERT_FALSE(out.empty()) << Log(first);

    auto expectFailure = [&](ProgramResult const &result, std::string const &line) {
        EXPECT_NE(0, result.status) << Log(result);
        EXPECT_EQ(std::string::npos, result.out.find("** BUILD SUCCEEDED **")) << Log(result);
        std::vector<std::string> lines = e2e::LinesStarting(result.out + result.err, "");
        EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), line)) << Log(result);
    };

    /* The output folder replaced by a file. */
    std::filesystem::remove_all(out);
    std::ofstream(out) << "a file where the folder was\n";
    ProgramResult blocked = build();
    std::string made = GetParam() == "ninja" ? "error: unable to create output directory " : "error: unable to create directory ";
    expectFailure(blocked, made + out + ": File exists");
    std::filesystem::remove(out);

    /* A source that is a link to a link back to itself. */
    std::filesystem::create_symlink("loop2", project + "/loop1");
    std::filesystem::create_symlink("loop1", project + "/loop2");
    fixture.targets.front().copyFiles.front().files.push_back("loop1");
    e2e::WriteFixture(project, "Contents", fixture, files);
    ProgramResult looped = build();
    if (GetParam() == "ninja") {
        /* Ninja looks at its inputs itself before it runs anything. */
        expectFailure(looped, "ninja: error: stat(" + project + "/loop1): Too many levels of symbolic links");
    } else {
        expectFailure(looped, "error: unable to copy " + project + "/loop1 to " + out + "/loop1: Too many levels of symbolic links");
    }
}

INSTANTIATE_TEST_SUITE_P(Executors, CopyContents, ::testing::Values("simple", "ninja"), [](::testing::TestParamInfo<std::string> const &info) {
    return info.param;
});

/*
 * A file the Ninja executor wrote for later builds and found emptied (a
 * write cut short, a full disk, a hand) is written again by the next
 * build, which then builds as it would have. The aggregate target gen puts
 * one of two headers in place of its output with cp -p, as value.txt
 * chooses, each older than anything the build made; the tool p prints the
 * value of the header, so a product left stale shows.
 */

#include "ScriptProjectTest.h"

#include <testsupport/Paths.h>

#include <filesystem>
#include <fstream>
#include <functional>

using e2e::Log;
using testsupport::ProgramResult;

namespace {

class DamagedBuildFiles : public e2e::ScriptProjectTest {
protected:
    /* Writes the project afresh, with a fresh build folder. */
    void writeProject() const
    {
        e2e::FixtureTarget tool = e2e::ToolTarget("p", { "main.c" }, "HEADER_SEARCH_PATHS = \"$(BUILT_PRODUCTS_DIR)/include\";");
        tool.dependencies = { "gen" };
        e2e::FixtureTarget gen = e2e::ScriptTarget("gen", "sh $SRCROOT/gen.sh", { "$(SRCROOT)/value.txt" }, { "$(BUILT_PRODUCTS_DIR)/include/gen.h" });
        /* A setting of two lines: gen's command runs from a script file. */
        gen.settings = "NOTE = \"two\\nlines\";";
        e2e::FixtureProject project;
        project.targets = { gen, tool };
        ASSERT_NO_FATAL_FAILURE(write(project, {
            { "value.txt", "1\n" },
            { "gen.sh", "set -e\nv=$(cat \"$SRCROOT/value.txt\")\nmkdir -p \"$BUILT_PRODUCTS_DIR/include\"\n"
                        "cp -p \"$SRCROOT/headers/$v.h\" \"$SCRIPT_OUTPUT_FILE_0\"\n" },
            { "main.c", "#include <stdio.h>\n#include \"gen.h\"\nint main(void) { printf(\"%d\\n\", VALUE); return 0; }\n" },
            { "headers/1.h", "#define VALUE 1\n" },
            { "headers/2.h", "#define VALUE 2\n" },
        }));
        ProgramResult result = testsupport::RunProgram("/bin/sh", { "-c", "touch -d 2021-01-01 \"$0/headers/1.h\" && touch -d 2020-01-01 \"$0/headers/2.h\"", folder });
        ASSERT_EQ(0, result.status) << Log(result);
    }

    std::string value() const
    {
        return testsupport::RunProgram(sandbox.product("Debug", "p"), {}).out;
    }

    /* Makes value.txt hold `text`, newer than the product, so gen runs. */
    void choose(std::string const &text) const
    {
        e2e::WriteNewer(folder + "/value.txt", text, sandbox.product("Debug", "p"));
    }

    /* The files below the sandbox's home whose paths `matches` takes. */
    std::vector<std::string> buildFiles(std::function<bool(std::filesystem::path const &)> const &matches) const
    {
        std::vector<std::string> found;
        for (std::string const &path : testsupport::FilesBelow(sandbox.home(), {})) {
            if (matches(std::filesystem::path(path))) {
                found.push_back(path);
            }
        }
        return found;
    }
};

bool StartsAndEnds(std::string const &name, std::string const &start, std::string const &end)
{
    return name.size() >= start.size() + end.size() && name.compare(0, start.size(), start) == 0 &&
        name.compare(name.size() - end.size(), end.size(), end) == 0;
}

void Empty(std::string const &path)
{
    std::ofstream(path, std::ios::trunc);
}

}

/* With the lists of marks emptied, a script that runs finds its mark
 * listed, and what reads its outputs still follows them. */
TEST_P(DamagedBuildFiles, EmptiedListsOfMarksAreWrittenAgain)
{
    ASSERT_NO_FATAL_FAILURE(writeProject());
    ProgramResult first = build();
    ASSERT_EQ(0, first.status) << Log(first);
    ASSERT_EQ("1\n", value()) << Log(first);

    /* The script's own list, and the compile's of the marks it follows. */
    std::vector<std::string> lists = buildFiles([](std::filesystem::path const &path) {
        return StartsAndEnds(path.filename().string(), ".ninja-script-mark", ".list");
    });
    ASSERT_EQ(2u, lists.size());
    for (std::string const &list : lists) {
        Empty(list);
    }

    /* The script runs and leaves its output as it was. */
    choose("1\n");
    ProgramResult same = build();
    ASSERT_EQ(0, same.status) << Log(same);
    EXPECT_EQ("1\n", value()) << Log(same);
    EXPECT_EQ(std::vector<std::string>(), e2e::ReadingSteps(same.out)) << Log(same);

    /* It puts the older header in place: the tool follows in that build. */
    choose("2\n");
    ProgramResult changed = build();
    ASSERT_EQ(0, changed.status) << Log(changed);
    EXPECT_EQ("2\n", value()) << Log(changed);

    e2e::ExpectNinjaNoWork(build());
}

/* Any other file written for later builds, emptied: the next build writes
 * it again and makes the product a clean build makes. Where gen's output
 * is removed, gen runs again as it would have, and puts the same header
 * back. */
TEST_P(DamagedBuildFiles, OtherEmptiedFilesAreWrittenAgain)
{
    struct Case {
        char const *label;
        std::function<bool(std::filesystem::path const &)> matches;
        /* Removes gen's output rather than choose the other value. */
        bool removeOutput;
    };
    std::vector<Case> const cases = {
        { "a command's script", [](std::filesystem::path const &path) { return StartsAndEnds(path.filename().string(), ".ninja-command-", ".sh"); }, false },
        { "the list of stages", [](std::filesystem::path const &path) { return path.filename() == ".ninja-stages"; }, false },
        /* Read as a build starts, for the scripts whose outputs are missing. */
        { "the list of script marks", [](std::filesystem::path const &path) { return path.filename() == ".ninja-script-marks"; }, true },
        { "the tool's Ninja file", [](std::filesystem::path const &path) {
              return path.filename() == "build.ninja" && path.parent_path().filename() == "p.build";
          }, false },
        { "the tool's pieces of auxiliary files", [](std::filesystem::path const &path) {
              return StartsAndEnds(path.filename().string(), ".ninja-auxiliary-file-", ".chunk") && path.parent_path().filename() == "p.build";
          }, false },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_NO_FATAL_FAILURE(writeProject());
        ProgramResult first = build();
        ASSERT_EQ(0, first.status) << Log(first);
        ASSERT_EQ("1\n", value()) << Log(first);

        std::vector<std::string> damaged = buildFiles(c.matches);
        ASSERT_FALSE(damaged.empty());
        for (std::string const &path : damaged) {
            Empty(path);
        }
        std::vector<std::string> headers = e2e::FilesNamed(sandbox.home(), "gen.h");
        ASSERT_EQ(1u, headers.size());
        if (c.removeOutput) {
            std::filesystem::remove(headers.front());
        } else {
            choose("2\n");
        }

        ProgramResult next = build();
        ASSERT_EQ(0, next.status) << Log(next);
        EXPECT_EQ(c.removeOutput ? "1\n" : "2\n", value()) << Log(next);
        EXPECT_EQ(c.removeOutput ? "#define VALUE 1\n" : "#define VALUE 2\n", e2e::ReadFile(headers.front())) << Log(next);
        for (std::string const &path : damaged) {
            EXPECT_NE("", e2e::ReadFile(path)) << path;
        }

        e2e::ExpectNinjaNoWork(build());
    }
}

INSTANTIATE_TEST_SUITE_P(Executors, DamagedBuildFiles, ::testing::Values("ninja"),
    [](::testing::TestParamInfo<std::string> const &info) { return info.param; });

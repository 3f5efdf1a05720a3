#include "NinjaScriptMarks.h"

#include <libutil/MemoryFilesystem.h>
#include <testsupport/Paths.h>
#include <testsupport/RunProgram.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>

#include <sys/stat.h>

using xcexecution::ScriptMark;

TEST(NinjaScriptMarks, RemovesTheMarksOfScriptsWithAnOutputMissing)
{
    libutil::MemoryFilesystem filesystem;
    filesystem.addFile("/t/a.mark", "");
    filesystem.addFile("/t/b.mark", "");
    filesystem.addFile("/o/a1", "");
    filesystem.addFile("/o/b", "");
    /* a lacks its second output, b has its one, c lacks its output and has
     * not run yet. */
    std::string list = xcexecution::NinjaScriptMarkList({
        { "/t/a.mark", { "/o/a1", "/o/a2" } },
        { "/t/b.mark", { "/o/b" } },
        { "/t/c.mark", { "/o/c" } },
    });
    filesystem.addFile("/t/marks", std::vector<uint8_t>(list.begin(), list.end()));

    EXPECT_TRUE(xcexecution::RemoveMarksOfMissingOutputs(&filesystem, "/t/marks"));
    EXPECT_EQ(std::vector<std::string>({ "/t/a.mark" }), filesystem.removals());
    EXPECT_TRUE(filesystem.exists("/t/b.mark"));

    /* A build folder written before marks were listed has none. */
    EXPECT_TRUE(xcexecution::RemoveMarksOfMissingOutputs(&filesystem, "/t/none"));
}

namespace {

/* The modification time of `path` in nanoseconds, or -1. */
long long Modified(std::string const &path)
{
    struct stat status;
    if (::stat(path.c_str(), &status) != 0) {
        return -1;
    }
    return static_cast<long long>(status.st_mtim.tv_sec) * 1000000000LL + status.st_mtim.tv_nsec;
}

/* Writes `contents` to `path` with a time newer than `than`'s. */
void WriteNewer(std::string const &path, std::string const &contents, std::string const &than)
{
    do {
        std::ofstream(path, std::ios::trunc) << contents;
    } while (Modified(path) <= Modified(than));
}

}

/* The mark moves when a declared output came, went or changed since it
 * last moved, and only then: what reads the outputs runs again exactly
 * when the script changed them. */
TEST(NinjaScriptMarks, MarkMovesOnlyWhenAnOutputChanged)
{
    testsupport::TemporaryDirectory temporary;
    std::string folder = temporary.path() + "/out put";
    ASSERT_EQ(0, ::mkdir(folder.c_str(), 0755));
    std::string kept = folder + "/kept.h";
    std::string later = folder + "/later.h";
    std::ofstream(kept) << "1\n";
    ScriptMark mark = { temporary.path() + "/mark", { kept, later } };
    std::string writer = temporary.path() + "/writer.sh";
    std::ofstream(writer) << xcexecution::NinjaScriptMarkWriter(mark);

    auto run = [&]() {
        testsupport::ProgramResult result = testsupport::RunProgram("/bin/sh", { writer });
        EXPECT_EQ(0, result.status) << result.err;
        return Modified(mark.mark);
    };

    long long first = run();
    ASSERT_GT(first, 0);
    struct Step {
        char const *name;
        std::function<void()> change;
        bool moves;
    };
    Step const steps[] = {
        { "nothing changed", [] {}, false },
        { "an output was rewritten", [&] { WriteNewer(kept, "2\n", mark.mark); }, true },
        { "nothing changed again", [] {}, false },
        { "an output came", [&] { std::ofstream(later) << "x\n"; }, true },
        { "an output went", [&] { std::remove(later.c_str()); }, true },
        { "the mark went", [&] { std::remove(mark.mark.c_str()); }, true },
    };
    long long last = first;
    for (Step const &step : steps) {
        SCOPED_TRACE(step.name);
        /* A move must show on the file system's clock. */
        WriteNewer(temporary.path() + "/tick", "", mark.mark);
        step.change();
        long long now = run();
        EXPECT_EQ(step.moves, now != last);
        last = now;
    }
}

TEST(NinjaScriptMarks, MakesTheFoldersOfTheOutputs)
{
    testsupport::TemporaryDirectory temporary;
    std::string base = temporary.path() + "/a b";
    std::string command = xcexecution::NinjaScriptFolders({ base + "/x/1.h", base + "/x/2.h", base + "/-y/3.h" });
    EXPECT_EQ(0, testsupport::RunProgram("/bin/sh", { "-c", command }).status) << command;
    struct stat status;
    EXPECT_EQ(0, ::stat((base + "/x").c_str(), &status));
    EXPECT_EQ(0, ::stat((base + "/-y").c_str(), &status));
}

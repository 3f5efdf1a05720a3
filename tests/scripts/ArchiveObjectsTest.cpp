/*
 * The archive script of our developer directory: a static library takes in
 * the members of the static libraries it links, whatever their names, and
 * keeps every object; a library it cannot read fails it with one error
 * line, leaving no archive, old or half-written, behind.
 */

#include <gtest/gtest.h>

#include <testsupport/Paths.h>
#include <testsupport/RunProgram.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using testsupport::ProgramResult;

namespace {

std::string const Script = std::string(ZENDREL_SOURCE_DIR) + "/tests/fixtures/developer/Platforms/Linux.platform/Developer/usr/bin/archive-objects";

/* Writes `contents` to `path`; members need not be objects for ar. */
void Write(std::string const &path, std::string const &contents)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << contents;
}

/* Makes the archive `path` of `members`, in order, with ar. */
void Archive(std::string const &path, std::vector<std::string> const &members)
{
    std::vector<std::string> arguments = { "qc", path };
    arguments.insert(arguments.end(), members.begin(), members.end());
    ProgramResult result = testsupport::RunProgram(testsupport::FindProgram("ar"), arguments);
    ASSERT_EQ(0, result.status) << result.err;
}

std::string Entries(std::string const &folder)
{
    std::string names;
    for (fs::directory_entry const &entry : fs::directory_iterator(folder)) {
        names += entry.path().filename().string() + " ";
    }
    return names;
}

}

TEST(ArchiveObjects, TakesInEveryMemberOfEachLibrary)
{
    if (testsupport::FindProgram("ar").empty()) {
        GTEST_SKIP() << "ar is not installed";
    }
    testsupport::TemporaryDirectory temporary;
    std::string const t = temporary.path();
    std::string const ar = testsupport::FindProgram("ar");

    /* Member names that a shell or a response file would split or quote
     * (GNU ar reads a backslash of a long name back as a slash). */
    std::string const odd = "odd 'nm\" \\x.o";
    Write(t + "/obj/one two.o", "own\n");
    Write(t + "/a/part.o", "a part\n");
    Write(t + "/a/" + odd, "odd\n");
    Write(t + "/a/-dash.o", "dash\n");
    Write(t + "/a/same.o", "same\n");
    Write(t + "/first/twice.o", "first twice\n");
    Write(t + "/second/twice.o", "second twice\n");
    Write(t + "/b/part.o", "b part\n");
    Write(t + "/b/same.o", "same\n");
    Write(t + "/b/only.o", "only b\n");
    /* libA holds two members named twice.o; libB one part.o of other bytes
     * and one same.o of the same bytes as libA's. */
    Archive(t + "/lib A.a", { t + "/a/part.o", t + "/a/" + odd, t + "/first/twice.o", t + "/a/-dash.o", t + "/second/twice.o", t + "/a/same.o" });
    Archive(t + "/libB.a", { t + "/b/part.o", t + "/b/same.o", t + "/b/only.o" });
    Write(t + "/list", t + "/obj/one two.o\n");
    std::string output = t + "/out/libmerged.a";
    fs::create_directories(t + "/out");
    fs::create_directories(t + "/tmp");

    ProgramResult result = testsupport::RunProgram("/usr/bin/env", { "TMPDIR=" + t + "/tmp", "/bin/sh", Script, ar, output, t + "/list", t + "/lib A.a", t + "/libB.a" });
    ASSERT_EQ(0, result.status) << result.err;

    /* The object files first, then each library's members in its order;
     * libB's same.o is libA's again and goes in once. */
    EXPECT_EQ("one two.o\npart.o\n" + odd + "\ntwice.o\n-dash.o\ntwice.o\nsame.o\npart.o\nonly.o\n", testsupport::RunProgram(ar, { "t", output }).out);
    EXPECT_EQ("own\na part\nodd\nfirst twice\ndash\nsecond twice\nsame\nb part\nonly b\n", testsupport::RunProgram(ar, { "p", output }).out);
    EXPECT_EQ(
        "warning: duplicate member name twice.o in " + t + "/lib A.a and " + t + "/lib A.a: different objects, both kept\n"
        "warning: duplicate member name part.o in " + t + "/lib A.a and " + t + "/libB.a: different objects, both kept\n"
        "warning: duplicate member name same.o in " + t + "/lib A.a and " + t + "/libB.a: the same object, kept once\n",
        result.err);

    /* Nothing is left of the work: the temporary folder is empty and the
     * archive alone is in its folder, readable as an archive ar makes. */
    EXPECT_TRUE(fs::is_empty(t + "/tmp")) << Entries(t + "/tmp");
    EXPECT_EQ("libmerged.a ", Entries(t + "/out"));
    struct stat status;
    ASSERT_EQ(0, stat(output.c_str(), &status));
    mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(0666 & ~mask, status.st_mode & 0777);
}

TEST(ArchiveObjects, LibraryItCannotTakeInFailsWithoutAnArchive)
{
    if (testsupport::FindProgram("ar").empty()) {
        GTEST_SKIP() << "ar is not installed";
    }
    testsupport::TemporaryDirectory temporary;
    std::string const t = temporary.path();
    std::string const ar = testsupport::FindProgram("ar");
    Write(t + "/obj/a.o", "own\n");
    Write(t + "/list", t + "/obj/a.o\n");
    Write(t + "/text.a", "not an archive\n");
    ASSERT_EQ(0, mkfifo((t + "/fifo.a").c_str(), 0644));
    fs::create_directories(t + "/folder.a");
    Archive(t + "/libgood.a", { t + "/obj/a.o" });
    ASSERT_EQ(0, testsupport::RunProgram(ar, { "qcT", t + "/thin.a", t + "/obj/a.o" }).status);

    /* An ar that fails after writing the members, before the index. */
    std::string failing = t + "/failing-ar";
    Write(failing, "#!/bin/sh\nif [ \"$1\" = s ]; then exit 1; fi\nexec '" + ar + "' \"$@\"\n");
    fs::permissions(failing, fs::perms::owner_all);

    std::string const output = t + "/out/libmerged.a";
    struct Case {
        std::string ar;
        std::string library;
        std::string error; /* empty: whatever ar says */
    };
    std::vector<Case> const cases = {
        { ar, t + "/text.a", "error: not an archive: " + t + "/text.a\n" },
        /* Never read, so it cannot block. */
        { ar, t + "/fifo.a", "error: not a regular file: " + t + "/fifo.a\n" },
        { ar, t + "/folder.a", "error: not a regular file: " + t + "/folder.a\n" },
        { ar, t + "/missing.a", "error: no such static library: " + t + "/missing.a\n" },
        { ar, t + "/thin.a", "error: a thin archive holds no members to take in: " + t + "/thin.a\n" },
        { ar, output, "error: the static library " + output + " cannot take in itself\n" },
        { failing, t + "/libgood.a", "" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.library);
        fs::remove_all(t + "/out");
        fs::remove_all(t + "/tmp");
        fs::create_directories(t + "/out");
        fs::create_directories(t + "/tmp");
        /* An archive of an earlier build. */
        Archive(output, { t + "/obj/a.o" });

        ProgramResult result = testsupport::RunProgram("/usr/bin/env", { "TMPDIR=" + t + "/tmp", "/bin/sh", Script, c.ar, output, t + "/list", t + "/libgood.a", c.library });
        EXPECT_EQ(1, result.status);
        if (!c.error.empty()) {
            EXPECT_EQ(c.error, result.err);
        }
        EXPECT_TRUE(fs::is_empty(t + "/out")) << Entries(t + "/out");
        EXPECT_TRUE(fs::is_empty(t + "/tmp")) << Entries(t + "/tmp");
    }
}

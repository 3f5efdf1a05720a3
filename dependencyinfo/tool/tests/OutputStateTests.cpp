/*
 * Checks when two readings of a set of declared outputs count as the same. Each test lays out
 * files in a temporary folder, reads their state, changes something and reads again, handing in
 * the earlier state, then compares the two. Modification times are set by hand so that a change
 * can be hidden from size and time, which leaves only the contents to tell it.
 */
#include <gtest/gtest.h>
#include "OutputState.h"

#include <testsupport/Paths.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>

namespace fs = std::filesystem;
using prereqconv::OutputState;

namespace {

// Missing parent folders are made, and an existing file is emptied and rewritten in place. The
// file gets the current time, so a test that wants the old one must date it again afterwards.
void Write(std::string const &path, std::string const &contents)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << contents;
}

/* Dates the file (not a link's target) to a moment of 2020. */
void Date2020(std::string const &path)
{
    struct timespec times[2] = { { 1577836800, 0 }, { 1577836800, 0 } };
    ASSERT_EQ(0, ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW));
}

// The change is given the root folder of its run; "same" tells whether the state read after it
// must equal the one read before.
struct Case {
    std::string name;
    std::function<void(std::string const &)> change;
    bool same;
};

}

/* The declared outputs are "inc/v.h", a link "link.h" to a.h, and the
 * folder "gen"; each case changes them as a script may between two runs. */
TEST(OutputState, TellsWhatAReaderWouldFindChanged)
{
    std::vector<Case> cases = {
        { "left alone", [](std::string const &) {}, true },
        { "rewritten with the same bytes and time", [](std::string const &root) {
             Write(root + "/inc/v.h", "#define V 10\n");
             Date2020(root + "/inc/v.h");
         }, true },
        { "an older file of the same size put in place", [](std::string const &root) {
             // "#define V 10" and "#define V 20" have the same length and get the same date, so
             // only the contents differ.
             Write(root + "/inc/v.h", "#define V 20\n");
             Date2020(root + "/inc/v.h");
         }, false },
        { "the same bytes, newer", [](std::string const &root) { Write(root + "/inc/v.h", "#define V 10\n"); }, false },
        { "a link repointed", [](std::string const &root) {
             // Neither header changes; only the file that the link leads to does.
             fs::remove(root + "/link.h");
             fs::create_symlink(root + "/b.h", root + "/link.h");
         }, false },
        { "the file a link names put back older", [](std::string const &root) {
             // The link itself stays as it was, so the change shows only if the file behind it is
             // read as well.
             Write(root + "/a.h", "#define A 2\n");
             Date2020(root + "/a.h");
         }, false },
        { "a file deep in a folder changed in place", [](std::string const &root) {
             // "old" and "new" are both three bytes and carry the same date, two levels below the
             // declared folder.
             Write(root + "/gen/deep/x.txt", "new");
             Date2020(root + "/gen/deep/x.txt");
         }, false },
        { "a file added to a folder", [](std::string const &root) { Write(root + "/gen/y.txt", ""); }, false },
        { "an output gone", [](std::string const &root) { fs::remove(root + "/inc/v.h"); }, false },
        { "a file swapped for a folder", [](std::string const &root) {
             fs::remove(root + "/inc/v.h");
             fs::create_directories(root + "/inc/v.h");
         }, false },
    };
    for (Case const &test : cases) {
        // A new folder for each case, so that no change reaches the next one.
        testsupport::TemporaryDirectory directory;
        std::string const &root = directory.path();
        Write(root + "/inc/v.h", "#define V 10\n");
        // A fixed date lets a case restore the exact time after rewriting the file.
        Date2020(root + "/inc/v.h");
        Write(root + "/a.h", "#define A 1\n");
        Date2020(root + "/a.h");
        Write(root + "/b.h", "#define B 1\n");
        fs::create_symlink(root + "/a.h", root + "/link.h");
        Write(root + "/gen/deep/x.txt", "old");
        Date2020(root + "/gen/deep/x.txt");

        std::vector<std::string> outputs = { root + "/inc/v.h", root + "/link.h", root + "/gen" };
        // The second argument is an earlier state whose digests may be reused; an empty one offers
        // none, so this reading starts from nothing.
        OutputState before = OutputState::Read(outputs, OutputState());
        test.change(root);
        OutputState after = OutputState::Read(outputs, before);
        // This reading had the earlier digests at hand and must still notice a change that keeps
        // size and time.
        EXPECT_EQ(test.same, after.same(before)) << test.name;
        /* Read afresh, without the digests kept, it agrees. */
        EXPECT_EQ(test.same, OutputState::Read(outputs, OutputState()).same(before)) << test.name;
    }
}

TEST(OutputState, MissingOutputsAreAStateOfTheirOwn)
{
    testsupport::TemporaryDirectory directory;
    std::vector<std::string> outputs = { directory.path() + "/never" };
    OutputState missing = OutputState::Read(outputs, OutputState());
    EXPECT_TRUE(OutputState::Read(outputs, missing).same(missing));
    // Having looked for an output and found nothing differs from having no outputs at all.
    EXPECT_FALSE(missing.same(OutputState()));
    // The new file is empty, so its existence alone must make the difference.
    Write(outputs.front(), "");
    EXPECT_FALSE(OutputState::Read(outputs, missing).same(missing));
}

TEST(OutputState, FollowsALinkToAFolder)
{
    testsupport::TemporaryDirectory directory;
    std::string const &root = directory.path();
    Write(root + "/real/x.txt", "one");
    Date2020(root + "/real/x.txt");
    fs::create_symlink(root + "/real", root + "/gen");
    std::vector<std::string> outputs = { root + "/gen" };
    OutputState before = OutputState::Read(outputs, OutputState());
    // Only the link is declared, and "two" has the length and, once dated, the time of "one". The
    // change is found only by going through the link and reading the file's contents.
    Write(root + "/real/x.txt", "two");
    Date2020(root + "/real/x.txt");
    EXPECT_FALSE(OutputState::Read(outputs, before).same(before));
}

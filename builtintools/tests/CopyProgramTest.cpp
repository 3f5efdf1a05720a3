/*
 * builtin-copy run as a program on real files in a temporary folder.
 */

#include "ProgramFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include <unistd.h>
#include <sys/stat.h>

using builtintest::ModeOf;
using builtintest::ReadFile;
using builtintest::RunBuiltin;
using builtintest::WriteFile;

namespace {

// googletest builds a new fixture for each test, so each one starts in its own temporary folder
// and can reuse names such as "in" and "out".
class CopyProgram : public ::testing::Test {
protected:
    testsupport::TemporaryDirectory _temporary;

    std::string path(std::string const &relative) const { return _temporary.path() + "/" + relative; }

    // The target is stored exactly as given, and a relative one is later resolved from the folder
    // that holds the link, not from the temporary folder. A failed assertion here leaves only this
    // helper; the calling test goes on.
    void link(std::string const &target, std::string const &relative)
    {
        ASSERT_EQ(0, ::symlink(target.c_str(), path(relative).c_str())) << relative;
    }

    // With an empty base, path("in") would be "/in" and the tests would write at the root of the
    // real disk. A fatal failure in SetUp keeps the test body from running.
    void SetUp() override { ASSERT_FALSE(_temporary.path().empty()); }
};

}

TEST_F(CopyProgram, CopiesFilesFoldersAndLinksWritable)
{
    WriteFile(path("in/a.txt"), "alpha");
    // The sources are read-only so that the test can see owner write being added to the copies:
    // 0444 with 0200 gives the 0644 expected below.
    ASSERT_EQ(0, ::chmod(path("in/a.txt").c_str(), 0444));
    WriteFile(path("in/Folder/sub/b.txt"), "beta");
    ASSERT_EQ(0, ::chmod(path("in/Folder/sub/b.txt").c_str(), 0444));
    link("sub/b.txt", "in/Folder/inner");
    // Done last for this folder, since an ordinary user cannot add entries once write permission
    // is gone. The copier meets the same problem: it must be able to fill its own copy of a 0555
    // folder. Write permission is put back right after the run.
    ASSERT_EQ(0, ::chmod(path("in/Folder/sub").c_str(), 0555));
    link("a.txt", "in/l");

    testsupport::ProgramResult result = RunBuiltin("builtin-copy", { "-V", path("in/a.txt"), path("in/Folder"), path("in/l"), path("out/deep") });
    ::chmod(path("in/Folder/sub").c_str(), 0755);
    EXPECT_EQ(0, result.status) << result.err;
    EXPECT_EQ("", result.err);
    std::string out = path("out/deep");
    // Each message names the output folder, not the final path of the copy, and the messages
    // follow the order of the inputs.
    EXPECT_EQ(
        "verbose: copying " + path("in/a.txt") + " -> " + out + "\n"
        "verbose: copying " + path("in/Folder") + " -> " + out + "\n"
        "verbose: copying " + path("in/l") + " -> " + out + "\n",
        result.out);

    EXPECT_EQ(ext::optional<std::string>("alpha"), ReadFile(out + "/a.txt"));
    EXPECT_EQ(0644, ModeOf(out + "/a.txt"));
    EXPECT_EQ(ext::optional<std::string>("beta"), ReadFile(out + "/Folder/sub/b.txt"));
    EXPECT_EQ(0644, ModeOf(out + "/Folder/sub/b.txt"));
    EXPECT_NE(0, ModeOf(out + "/Folder/sub") & 0200);
    // readlink does not terminate what it writes. Zeroing the buffer and offering one byte less
    // than its size keep a null at the end for the string comparison.
    char target[64] = {};
    // readlink fails with -1 on anything but a link, so a positive length proves that the link was
    // copied as a link and not as the file it names.
    ASSERT_GT(::readlink((out + "/l").c_str(), target, sizeof(target) - 1), 0);
    EXPECT_STREQ("a.txt", target);
    ASSERT_GT(::readlink((out + "/Folder/inner").c_str(), target, sizeof(target) - 1), 0);
}

TEST_F(CopyProgram, MissingAndDanglingInputs)
{
    WriteFile(path("a.txt"), "alpha");
    // The link itself exists but its target does not. The copier is expected to count that as a
    // missing input even when it is not asked to resolve links.
    link(path("nowhere"), "dangling");

    testsupport::ProgramResult result = RunBuiltin("builtin-copy", { path("a.txt"), path("dangling"), path("out") });
    EXPECT_EQ(1, result.status);
    EXPECT_EQ("error: missing input '" + path("dangling") + "'\n", result.err);
    EXPECT_EQ(ext::optional<std::string>("alpha"), ReadFile(path("out/a.txt"))) << "inputs before the failure stay copied";

    // One input is a link to nothing and the other does not exist at all; the flag must skip both
    // without a message.
    result = RunBuiltin("builtin-copy", { "-ignore-missing-inputs", path("dangling"), path("missing"), path("quiet") });
    EXPECT_EQ(0, result.status);
    EXPECT_EQ("", result.err);
    // ModeOf gives -1 for a path that is not there, which is how these tests check for absence.
    EXPECT_EQ(-1, ModeOf(path("quiet/dangling")));
    EXPECT_NE(-1, ModeOf(path("quiet"))) << "the output folder is created even with nothing to copy";

    // Resolving links changes nothing in the report: the error still names the link as it was
    // given, not the target it failed to reach.
    result = RunBuiltin("builtin-copy", { "-resolve-src-symlinks", path("dangling"), path("out") });
    EXPECT_EQ(1, result.status);
    EXPECT_EQ("error: missing input '" + path("dangling") + "'\n", result.err);
}

TEST_F(CopyProgram, ResolvedLinksCopyWhatTheyNameUnderTheirOwnName)
{
    WriteFile(path("real/target.txt"), "real");
    link(path("real/target.txt"), "alias");
    WriteFile(path("elsewhere/a4/file.txt"), "inside");
    link("file.txt", "elsewhere/a4/inner");
    // A relative and an absolute link to the same folder. The relative target must be resolved
    // from the link's own folder, whatever folder the program runs in.
    link("elsewhere/a4", "assets4");
    link(path("elsewhere/a4"), "absolute");

    testsupport::ProgramResult result = RunBuiltin("builtin-copy", { "-V", "-resolve-src-symlinks", path("alias"), path("assets4"), path("absolute"), path("out") });
    EXPECT_EQ(0, result.status) << result.err;
    // The source shown is the resolved one, so the last two inputs print the same line although
    // their copies get different names.
    EXPECT_EQ(
        "verbose: copying " + path("real/target.txt") + " -> " + path("out") + "\n"
        "verbose: copying " + path("elsewhere/a4") + " -> " + path("out") + "\n"
        "verbose: copying " + path("elsewhere/a4") + " -> " + path("out") + "\n",
        result.out);
    // The copies must take the links' names, so nothing may appear under the names of the targets.
    EXPECT_EQ(-1, ModeOf(path("out/target.txt")));
    EXPECT_EQ(-1, ModeOf(path("out/a4")));
    for (char const *copied : { "out/alias", "out/assets4", "out/absolute" }) {
        struct stat status;
        // lstat looks at the entry itself. stat would follow a link and hide the fact that one had
        // been copied.
        ASSERT_EQ(0, ::lstat(path(copied).c_str(), &status)) << copied;
        EXPECT_FALSE(S_ISLNK(status.st_mode)) << copied;
    }
    EXPECT_EQ(ext::optional<std::string>("real"), ReadFile(path("out/alias")));
    EXPECT_EQ(ext::optional<std::string>("inside"), ReadFile(path("out/assets4/file.txt")));
    EXPECT_EQ(ext::optional<std::string>("inside"), ReadFile(path("out/absolute/file.txt")));
    /* Only the input itself is resolved: a link inside it stays a link. */
    char target[64] = {};
    ASSERT_GT(::readlink(path("out/assets4/inner").c_str(), target, sizeof(target) - 1), 0);
    EXPECT_STREQ("file.txt", target);

    /* Copied again, the earlier copies are replaced in place. */
    WriteFile(path("elsewhere/a4/file.txt"), "edited");
    // The output now holds a real folder named assets4, so this run has to update the file inside
    // an existing copy.
    result = RunBuiltin("builtin-copy", { "-resolve-src-symlinks", path("assets4"), path("out") });
    EXPECT_EQ(0, result.status) << result.err;
    EXPECT_EQ(ext::optional<std::string>("edited"), ReadFile(path("out/assets4/file.txt")));
}

TEST_F(CopyProgram, ExcludedNamesAreLeftOutAtAnyDepth)
{
    // Each file holds its own relative name as its text, which lets the loop over kept files
    // compare contents with names. The excluded names cover folders, plain files (.git and
    // .DS_Store) and a nested .svn.
    for (char const *file : { ".svn/entries", ".hg/store/data", "sub/.svn/entries", "CVS/Root", ".git", ".DS_Store", "keep.txt", "sub/keep.txt", "sub/CVS.txt" }) {
        WriteFile(path("in/Folder/" + std::string(file)), file);
    }
    ASSERT_EQ(0, ::mkdir(path("in/.svn").c_str(), 0755));

    // Exclusion goes by the whole name of an entry: "CVS" drops the CVS folder but leaves
    // sub/CVS.txt. The flag is repeated once per name, and the status stays 0 although in/.svn, an
    // input itself, is skipped.
    testsupport::ProgramResult result = RunBuiltin("builtin-copy", {
        "-exclude", ".DS_Store", "-exclude", "CVS", "-exclude", ".svn", "-exclude", ".git", "-exclude", ".hg",
        path("in/Folder"), path("in/.svn"), path("out") });
    EXPECT_EQ(0, result.status) << result.err;
    for (char const *absent : { ".svn", ".hg", "sub/.svn", "CVS", ".git", ".DS_Store" }) {
        EXPECT_EQ(-1, ModeOf(path("out/Folder/" + std::string(absent)))) << absent;
    }
    for (char const *kept : { "keep.txt", "sub/keep.txt", "sub/CVS.txt" }) {
        EXPECT_EQ(ext::optional<std::string>(kept), ReadFile(path("out/Folder/" + std::string(kept)))) << kept;
    }
    EXPECT_EQ(-1, ModeOf(path("out/.svn"))) << "an input of an excluded name is not copied";
}

TEST_F(CopyProgram, AnEntryThatChangedKindIsReplaced)
{
    /* Inside a copied folder, and the copied input itself. */
    WriteFile(path("in/Folder/x"), "file");
    WriteFile(path("in/item"), "file");
    // This first run leaves plain files at out/Folder/x and out/item, the entries that the next
    // run finds in its way.
    ASSERT_EQ(0, RunBuiltin("builtin-copy", { path("in/Folder"), path("in/item"), path("out") }).status);

    ASSERT_EQ(0, ::unlink(path("in/Folder/x").c_str()));
    WriteFile(path("in/Folder/x/inner.txt"), "folder");
    ASSERT_EQ(0, ::unlink(path("in/item").c_str()));
    WriteFile(path("in/item/inner.txt"), "folder");
    // Both sources are folders now. A folder cannot be made where a file stands, so the copier has
    // to remove the old file first, at the top level as well as inside a folder.
    testsupport::ProgramResult result = RunBuiltin("builtin-copy", { path("in/Folder"), path("in/item"), path("out") });
    EXPECT_EQ(0, result.status) << result.err;
    EXPECT_EQ(ext::optional<std::string>("folder"), ReadFile(path("out/Folder/x/inner.txt")));
    EXPECT_EQ(ext::optional<std::string>("folder"), ReadFile(path("out/item/inner.txt")));

    /* And back: a file where the earlier copy made a folder. */
    ASSERT_EQ(0, ::unlink(path("in/item/inner.txt").c_str()));
    // rmdir takes only an empty folder, which is why inner.txt is unlinked before it.
    ASSERT_EQ(0, ::rmdir(path("in/item").c_str()));
    WriteFile(path("in/item"), "file again");
    result = RunBuiltin("builtin-copy", { path("in/item"), path("out") });
    EXPECT_EQ(0, result.status) << result.err;
    EXPECT_EQ(ext::optional<std::string>("file again"), ReadFile(path("out/item")));
}

TEST_F(CopyProgram, ReplacesALinkLeftByAnEarlierCopy)
{
    WriteFile(path("src/data.txt"), "source");
    // symlink does not create parent folders, so "links" has to exist before the link is made in
    // it.
    ASSERT_EQ(0, ::mkdir(path("links").c_str(), 0755));
    link(path("src/data.txt"), "links/data.txt");
    WriteFile(path("other/data.txt"), "replacement");

    // Without -resolve-src-symlinks the link is copied as a link, so out/data.txt now points at
    // src/data.txt.
    ASSERT_EQ(0, RunBuiltin("builtin-copy", { path("links/data.txt"), path("out") }).status);
    testsupport::ProgramResult result = RunBuiltin("builtin-copy", { path("other/data.txt"), path("out") });
    EXPECT_EQ(0, result.status) << result.err;
    // Opening out/data.txt for writing would follow the link and overwrite the source. The
    // unchanged text shows that the link was removed rather than written through.
    EXPECT_EQ(ext::optional<std::string>("source"), ReadFile(path("src/data.txt")));
    EXPECT_EQ(ext::optional<std::string>("replacement"), ReadFile(path("out/data.txt")));

    /* A folder copied where a link to a folder stands replaces the link too. */
    WriteFile(path("keep/existing.txt"), "kept");
    link(path("keep"), "out/Tree");
    WriteFile(path("in/Tree/new.txt"), "new");
    result = RunBuiltin("builtin-copy", { path("in/Tree"), path("out") });
    EXPECT_EQ(0, result.status) << result.err;
    // Had the copier treated the link as an existing output folder, new.txt would have landed in
    // "keep".
    EXPECT_EQ(-1, ModeOf(path("keep/new.txt")));
    EXPECT_EQ(ext::optional<std::string>("new"), ReadFile(path("out/Tree/new.txt")));
}

TEST_F(CopyProgram, FailuresNameThePath)
{
    WriteFile(path("blocker"), "a file where a folder should be");
    WriteFile(path("a.txt"), "alpha");
    // Each link names the other, so following either one never reaches a file and the system gives
    // up with its "too many levels" error.
    link("loop2", "loop1");
    link("loop1", "loop2");

    /* A blocked output folder and an input that is there but cannot be
     * followed say why; an input that is not there stays missing. */
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    // The first two rows differ in where the file stands: at the output path itself it gives "File
    // exists", and as a parent of that path "Not a directory". The fourth row shows that
    // -ignore-missing-inputs does not silence a link loop, since the entry is there; the last
    // gives the plain "missing input" text without a system reason.
    Case const cases[] = {
        { { path("a.txt"), path("blocker") }, "error: unable to create output directory " + path("blocker") + ": File exists\n" },
        { { path("a.txt"), path("blocker/out") }, "error: unable to create output directory " + path("blocker/out") + ": Not a directory\n" },
        { { path("loop1"), path("out") }, "error: unable to copy " + path("loop1") + " to " + path("out/loop1") + ": Too many levels of symbolic links\n" },
        { { "-ignore-missing-inputs", "-resolve-src-symlinks", path("loop1"), path("out") }, "error: unable to copy " + path("loop1") + " to " + path("out/loop1") + ": Too many levels of symbolic links\n" },
        { { path("gone.txt"), path("out") }, "error: missing input '" + path("gone.txt") + "'\n" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.error);
        testsupport::ProgramResult result = RunBuiltin("builtin-copy", c.arguments);
        EXPECT_EQ(1, result.status);
        EXPECT_EQ(c.error, result.err);
    }
    EXPECT_EQ(-1, ModeOf(path("out/loop1")));

    /* A folder copy that fails names the entry it failed on and why: here
     * a subfolder whose copy would have a path longer than the system takes. */
    std::string name(250, 'd');
    // The leading "in" is cut off with substr(2) wherever the matching output path is built, so
    // "in/Folder/ddd" becomes the output folder followed by "/Folder/ddd".
    std::string deep = "in/Folder";
    std::string failed;
    std::string longOutput = "long/" + std::string(200, 'o');
    for (int level = 0; level < 16; ++level) {
        deep += "/" + name;
        // Records the first level whose copy is too long; PATH_MAX counts the final null, so a
        // length equal to it already fails. With a PATH_MAX of 4096 and a temporary path of 20
        // characters, a copy at level n has 233 + 251n characters: 3998 at level 15, which fits,
        // and 4249 at level 16, which does not.
        if (failed.empty() && (path(longOutput) + deep.substr(2)).size() >= PATH_MAX) {
            failed = deep;
        }
    }
    ASSERT_FALSE(failed.empty());
    // The source itself must stay within the limit, or the test could not create it. In the same
    // example it has 4048 characters; the 200 letters in the output folder's name make the
    // difference.
    ASSERT_LT(path(deep + "/f").size(), static_cast<size_t>(PATH_MAX));
    WriteFile(path(deep + "/f"), "deep");
    testsupport::ProgramResult result = RunBuiltin("builtin-copy", { path("in/Folder"), path(longOutput) });
    EXPECT_EQ(1, result.status);
    // The error must name the folder at the recorded level, where copying first fails, and neither
    // the input folder nor the file below it.
    EXPECT_EQ("error: unable to copy " + path(failed) + " to " + path(longOutput) + failed.substr(2) + ": " + std::strerror(ENAMETOOLONG) + "\n", result.err);
}

TEST_F(CopyProgram, NamedPipesAreNeverRead)
{
    /* Inside a folder a pipe is made anew; named itself it is refused. */
    WriteFile(path("in/Folder/a.txt"), "alpha");
    // Opening a pipe for reading normally blocks until something opens it for writing, so a copier
    // that treated it as a file would hang here.
    ASSERT_EQ(0, ::mkfifo(path("in/Folder/pipe").c_str(), 0440));
    ASSERT_EQ(0, ::mkfifo(path("in/pipe").c_str(), 0600));

    testsupport::ProgramResult result = RunBuiltin("builtin-copy", { path("in/Folder"), path("out") });
    EXPECT_EQ(0, result.status) << result.err;
    EXPECT_EQ("", result.err);
    struct stat status;
    // lstat examines the entry without opening it, so the check cannot block either.
    ASSERT_EQ(0, ::lstat(path("out/Folder/pipe").c_str(), &status));
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    // 0440 with owner write, 0200, gives 0640.
    EXPECT_EQ(0640, ModeOf(path("out/Folder/pipe"))) << "the pipe keeps its bits, with owner write";
    EXPECT_EQ(ext::optional<std::string>("alpha"), ReadFile(path("out/Folder/a.txt")));

    result = RunBuiltin("builtin-copy", { path("in/pipe"), path("out") });
    EXPECT_EQ(1, result.status);
    // This message ends after the two paths: no system call failed, so no reason is added.
    EXPECT_EQ("error: unable to copy " + path("in/pipe") + " to " + path("out/pipe") + "\n", result.err);
}

TEST_F(CopyProgram, CopiesAFolderHundredsOfLevelsDeep)
{
    /* Each level used to resolve both whole paths again, so the work grew
     * with the cube of the depth. */
    std::string relative = "in/Deep";
    // 800 levels of "/d" add 1600 characters, deep enough to strain work done once per level.
    for (int level = 0; level < 800; ++level) {
        relative += "/d";
    }
    WriteFile(path(relative + "/last.txt"), "bottom");

    testsupport::ProgramResult result = RunBuiltin("builtin-copy", { path("in/Deep"), path("out") });
    EXPECT_EQ(0, result.status) << result.err;
    EXPECT_EQ("", result.err);
    // substr(2) drops "in", so the file is looked for at the same depth below out/Deep.
    EXPECT_EQ(ext::optional<std::string>("bottom"), ReadFile(path("out" + relative.substr(2) + "/last.txt")));
}

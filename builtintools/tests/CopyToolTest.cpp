/*
 * builtin-copy in process against the in-memory filesystem: paths taken
 * against the context's current folder, and the failures a real disk
 * rarely gives.
 */

#include "ToolRun.h"

#include <builtin/copy/Driver.h>
#include <libutil/MemoryFilesystem.h>

#include <gtest/gtest.h>

namespace {

/// A filesystem on which permission changes of files fail.
class ReadOnlyModesFilesystem : public libutil::MemoryFilesystem {
public:
    // Changes nothing and reports failure whatever it is given. The rest of the filesystem works
    // as usual, so a copy gets as far as its permission step before it fails.
    bool writeFileMode(std::string const &, libutil::Permissions::Operation, libutil::Permissions) override { return false; }
};

}

TEST(CopyTool, RelativePathsAndRepeatedInputs)
{
    libutil::MemoryFilesystem filesystem;
    // Owner read only, so a writable copy at the end shows that the tool added the permission.
    ASSERT_TRUE(filesystem.addFile("/work/in/a", "alpha", libutil::Permissions(0400)));
    builtin::copy::Driver driver;

    // Both spellings come down to /work/in/a, as the two equal messages show. The second copy
    // therefore has to replace the first one without an error.
    builtintest::ToolRun run = builtintest::RunTool(&driver, &filesystem, { "-V", "in/a", "./in/../in/a", "out" });
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_EQ("verbose: copying /work/in/a -> /work/out\nverbose: copying /work/in/a -> /work/out\n", run.out);
    EXPECT_EQ(ext::optional<std::string>("alpha"), filesystem.contents("/work/out/a"));
    EXPECT_TRUE(filesystem.isWritable("/work/out/a"));
}

TEST(CopyTool, InputsEndingInDotsStayInsideTheOutputFolder)
{
    libutil::MemoryFilesystem filesystem;
    ASSERT_TRUE(filesystem.addFile("/work/in/Res/a", "alpha"));
    builtin::copy::Driver driver;

    // The last part of the input is ".", which cannot name a copy. The name has to come from the
    // folder it stands for, "Res"; joining "." to the output would spill the contents straight
    // into /work/out, which the last check rules out.
    builtintest::ToolRun run = builtintest::RunTool(&driver, &filesystem, { "/work/in/Res/.", "/work/out" });
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_EQ(ext::optional<std::string>("alpha"), filesystem.contents("/work/out/Res/a"));
    EXPECT_EQ(ext::nullopt, filesystem.contents("/work/out/a"));
}

TEST(CopyTool, PermissionFailureNamesTheCopy)
{
    ReadOnlyModesFilesystem filesystem;
    ASSERT_TRUE(filesystem.addFile("/work/a", "alpha"));
    builtin::copy::Driver driver;

    builtintest::ToolRun run = builtintest::RunTool(&driver, &filesystem, { "a", "out" });
    EXPECT_EQ(1, run.status);
    // The path is that of the copy, since the source's own permissions are not what the tool tries
    // to change.
    EXPECT_EQ("error: unable to make /work/out/a writable\n", run.err);
}

TEST(CopyTool, AFailedFolderCopyNamesTheEntryAndTheReason)
{
    libutil::MemoryFilesystem filesystem;
    ASSERT_TRUE(filesystem.addFile("/work/in/F/a", "alpha"));
    // 0200 leaves the owner write but no read permission, so the copy fails two levels below the
    // input folder.
    ASSERT_TRUE(filesystem.addFile("/work/in/F/sub/locked", "secret", libutil::Permissions(0200)));
    builtin::copy::Driver driver;

    builtintest::ToolRun run = builtintest::RunTool(&driver, &filesystem, { "in/F", "out" });
    EXPECT_EQ(1, run.status);
    // Both paths lead to the locked file, so the message shows which entry stopped the copy rather
    // than just the folder that was asked for.
    EXPECT_EQ("error: unable to copy /work/in/F/sub/locked to /work/out/F/sub/locked: Permission denied\n", run.err);
}

TEST(CopyTool, ExcludedNamesAndResolvedLinks)
{
    libutil::MemoryFilesystem filesystem;
    ASSERT_TRUE(filesystem.addFile("/work/elsewhere/a4/file", "inside"));
    ASSERT_TRUE(filesystem.addFile("/work/elsewhere/a4/.hg/store", "history"));
    // The relative target is taken from /work, the folder holding the link.
    ASSERT_TRUE(filesystem.addSymbolicLink("/work/assets4", "elsewhere/a4"));
    ASSERT_TRUE(filesystem.addFile("/work/CVS/Root", "server"));
    builtin::copy::Driver driver;

    // "CVS" is given both as an excluded name and as an input. Such an input is skipped without an
    // error, so the status stays 0. The .hg folder is reached only through the resolved link,
    // which shows that exclusion still applies there.
    builtintest::ToolRun run = builtintest::RunTool(&driver, &filesystem, { "-exclude", "CVS", "-exclude", ".hg", "-resolve-src-symlinks", "assets4", "CVS", "out" });
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_EQ(ext::optional<libutil::FilesystemEntryType>(libutil::FilesystemEntryType::Directory), filesystem.type("/work/out/assets4"));
    EXPECT_EQ(ext::optional<std::string>("inside"), filesystem.contents("/work/out/assets4/file"));
    EXPECT_FALSE(filesystem.exists("/work/out/assets4/.hg"));
    EXPECT_FALSE(filesystem.exists("/work/out/a4"));
    EXPECT_FALSE(filesystem.exists("/work/out/CVS"));
}

/* An input that is there but cannot be read is not missing: the copy says
 * why, with or without -ignore-missing-inputs. One that is not there stays
 * missing, and is skipped on request. */
TEST(CopyTool, AnUnreadableInputSaysWhyAndAMissingOneStaysMissing)
{
    struct Case {
        char const *label;
        std::vector<std::string> arguments;
        int status;
        std::string error;
    };
    // The second row shows that ignoring missing inputs does not hide a permission error. Through
    // a link, the message names alias.txt as given, not the file behind it. "plain.txt/x" counts
    // as an error rather than as missing, because a file stands where a folder is needed. In the
    // last row the missing input is skipped and the one after it is still copied.
    Case const cases[] = {
        { "unreadable", { "single.txt", "out" }, 1, "error: unable to copy /work/single.txt to /work/out/single.txt: Permission denied\n" },
        { "unreadable, missing ones ignored", { "-ignore-missing-inputs", "single.txt", "out" }, 1, "error: unable to copy /work/single.txt to /work/out/single.txt: Permission denied\n" },
        { "unreadable through a link", { "alias.txt", "out" }, 1, "error: unable to copy /work/alias.txt to /work/out/alias.txt: Permission denied\n" },
        { "missing", { "gone.txt", "out" }, 1, "error: missing input '/work/gone.txt'\n" },
        { "below a file", { "plain.txt/x", "out" }, 1, "error: unable to copy /work/plain.txt/x to /work/out/x: Not a directory\n" },
        { "missing, ignored", { "-ignore-missing-inputs", "gone.txt", "plain.txt", "out" }, 0, "" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.label);
        // Built again for each row, so the checks on /work/out see only what that row's command
        // wrote.
        libutil::MemoryFilesystem filesystem;
        ASSERT_TRUE(filesystem.addFile("/work/single.txt", "secret", libutil::Permissions(0200)));
        ASSERT_TRUE(filesystem.addSymbolicLink("/work/alias.txt", "single.txt"));
        ASSERT_TRUE(filesystem.addFile("/work/plain.txt", "plain"));
        builtin::copy::Driver driver;

        builtintest::ToolRun run = builtintest::RunTool(&driver, &filesystem, c.arguments);
        EXPECT_EQ(c.status, run.status);
        EXPECT_EQ(c.error, run.err);
        EXPECT_FALSE(filesystem.exists("/work/out/single.txt"));
        // Only the last row names plain.txt itself as an input and succeeds; in the others the
        // copy must be absent.
        EXPECT_EQ(c.status == 0 ? ext::optional<std::string>("plain") : ext::nullopt, filesystem.contents("/work/out/plain.txt"));
    }
}

TEST(CopyTool, AnOutputFolderThatCannotBeMadeSaysWhy)
{
    struct Case {
        char const *output;
        std::string error;
    };
    // In the first row the file stands at the output path itself, in the second it is the parent
    // of the folder to be made, and each gives its own reason.
    Case const cases[] = {
        { "blocker", "error: unable to create output directory /work/blocker: File exists\n" },
        { "blocker/out", "error: unable to create output directory /work/blocker/out: Not a directory\n" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.output);
        libutil::MemoryFilesystem filesystem;
        ASSERT_TRUE(filesystem.addFile("/work/blocker", "a file where a folder should be"));
        ASSERT_TRUE(filesystem.addFile("/work/a.txt", "alpha"));
        builtin::copy::Driver driver;

        // The input is readable, so the only thing that can fail is making the output folder.
        builtintest::ToolRun run = builtintest::RunTool(&driver, &filesystem, { "a.txt", c.output });
        EXPECT_EQ(1, run.status);
        EXPECT_EQ(c.error, run.err);
    }
}

/*
 * Exercises an in-memory filesystem that logs the paths it reads, writes and removes. Each test
 * builds its own instance, seeds it through the add helpers, then runs the ordinary operations and
 * compares their results with the stored contents or the logs. Seeding leaves the read and write
 * logs empty, so what appears there comes from the operations under test. Setup steps mostly use
 * ASSERT, which ends the test at once, because later checks mean nothing without the seeded
 * entries.
 */
#include <libutil/MemoryFilesystem.h>

#include <gtest/gtest.h>

using libutil::FilesystemEntryType;
using libutil::MemoryFilesystem;
using libutil::Permissions;

namespace {

std::vector<uint8_t> Bytes(std::string const &text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

}

TEST(MemoryFilesystem, RecordsReadsWritesAndRemovals)
{
    MemoryFilesystem fs;
    ASSERT_TRUE(fs.addFile("/p/in.txt", "input"));
    ASSERT_TRUE(fs.addDirectory("/p/old"));
    EXPECT_TRUE(fs.reads().empty());
    EXPECT_TRUE(fs.writes().empty());

    std::vector<uint8_t> contents;
    // The doubled slash is dropped before logging, so the record reads /p/in.txt. The failed read
    // on the next line must leave no record.
    EXPECT_TRUE(fs.read(&contents, "/p//in.txt"));
    EXPECT_FALSE(fs.read(&contents, "/p/missing"));
    // The recursive form logs every directory it had to create, parent first: /p/out, then
    // /p/out/sub. /p already exists and is not logged.
    EXPECT_TRUE(fs.createDirectory("/p/out/sub", true));
    EXPECT_TRUE(fs.write(Bytes("x"), "p/out/./result"));
    // A copy logs its destination as a write. The source does not add a second entry to the reads,
    // which hold /p/in.txt once at the end.
    EXPECT_TRUE(fs.copyFile("/p/in.txt", "/p/copy.txt"));
    EXPECT_TRUE(fs.writeSymbolicLink("in.txt", "/p/link"));
    EXPECT_TRUE(fs.removeSymbolicLink("/p/link"));
    EXPECT_TRUE(fs.removeDirectory("/p/old", false));

    EXPECT_EQ((std::vector<std::string>{"/p/in.txt"}), fs.reads());
    // Order matters here: the log follows the order of operations, and /p/link stays listed
    // although the link has since been removed.
    EXPECT_EQ((std::vector<std::string>{"/p/out", "/p/out/sub", "/p/out/result", "/p/copy.txt", "/p/link"}), fs.writes());
    EXPECT_EQ((std::vector<std::string>{"/p/link", "/p/old"}), fs.removals());

    fs.clearRecords();
    EXPECT_TRUE(fs.reads().empty());
    EXPECT_TRUE(fs.writes().empty());
    EXPECT_TRUE(fs.removals().empty());
}

TEST(MemoryFilesystem, RenameRecordsAWriteOfTheNewPathAndARemovalOfTheOld)
{
    MemoryFilesystem fs;
    ASSERT_TRUE(fs.addFile("/p/.out.tmp", "new"));
    ASSERT_TRUE(fs.addFile("/p/out", "old"));
    EXPECT_TRUE(fs.rename("/p/.out.tmp", "p/./out"));
    // The first rename replaced the existing /p/out and consumed the source, so repeating it
    // fails. The single-entry logs below also show that a failed rename records nothing.
    EXPECT_FALSE(fs.rename("/p/.out.tmp", "/p/out"));
    EXPECT_EQ(ext::optional<std::string>("new"), fs.contents("/p/out"));
    EXPECT_EQ((std::vector<std::string>{"/p/out"}), fs.writes());
    EXPECT_EQ((std::vector<std::string>{"/p/.out.tmp"}), fs.removals());
}

TEST(MemoryFilesystem, RelativePathsStartAtRoot)
{
    MemoryFilesystem fs;
    ASSERT_TRUE(fs.addFile("a/b.txt", "x"));
    EXPECT_EQ(ext::optional<std::string>("x"), fs.contents("/a/b.txt"));
    EXPECT_EQ("/a/b.txt", fs.resolvePath("a/b.txt"));
    EXPECT_EQ("/", fs.resolvePath("/"));
    // The second ".." would climb above the root, and resolution stops at "/" instead of failing.
    EXPECT_EQ("/", fs.resolvePath("/a/../.."));
}

TEST(MemoryFilesystem, AddHelpers)
{
    MemoryFilesystem fs;
    ASSERT_TRUE(fs.addFile("/a/file", "x", Permissions(0755)));
    EXPECT_TRUE(fs.isExecutable("/a/file"));
    // A regular file cannot act as a parent directory, nor be turned into one by the next call.
    EXPECT_FALSE(fs.addFile("/a/file/below", "x"));
    EXPECT_FALSE(fs.addDirectory("/a/file"));
    // Adding over an existing file replaces its contents, whereas adding a file over the directory
    // /a is refused below.
    EXPECT_TRUE(fs.addFile("/a/file", "replaced"));
    EXPECT_EQ(ext::optional<std::string>("replaced"), fs.contents("/a/file"));
    EXPECT_FALSE(fs.addFile("/a", "x"));

    // A relative target is resolved from the directory holding the link: /links plus ../a/file
    // gives /a/file.
    ASSERT_TRUE(fs.addSymbolicLink("/links/to-file", "../a/file"));
    EXPECT_EQ(ext::optional<std::string>("replaced"), fs.contents("/links/to-file"));
    EXPECT_EQ(ext::nullopt, fs.contents("/a"));
    EXPECT_EQ(ext::nullopt, fs.contents("/missing"));
}

TEST(MemoryFilesystem, PermissionsAreHonoured)
{
    MemoryFilesystem fs;
    // Mode 0200 grants the owner write but not read, so seeding works while reading is denied.
    ASSERT_TRUE(fs.addFile("/locked", "secret", Permissions(0200)));
    std::vector<uint8_t> contents;
    EXPECT_FALSE(fs.isReadable("/locked"));
    EXPECT_FALSE(fs.read(&contents, "/locked"));

    ASSERT_TRUE(fs.addFile("/readonly", "x", Permissions(0444)));
    EXPECT_FALSE(fs.isWritable("/readonly"));
    EXPECT_FALSE(fs.write(Bytes("y"), "/readonly"));
    EXPECT_EQ(ext::optional<std::string>("x"), fs.contents("/readonly"));
}

TEST(MemoryFilesystem, LongLinkChainsWithinTheBoundResolve)
{
    MemoryFilesystem fs;
    ASSERT_TRUE(fs.addFile("/target", "end"));
    std::string previous = "/target";
    // Each link points at the one before it, with /l0 pointing at /target. After the loop previous
    // is /l29, so resolving it takes 30 hops.
    for (int i = 0; i < 30; ++i) {
        std::string link = "/l" + std::to_string(i);
        ASSERT_TRUE(fs.addSymbolicLink(link, previous));
        previous = link;
    }
    EXPECT_EQ(ext::optional<std::string>("end"), fs.contents(previous));
    EXPECT_EQ("/target", fs.resolvePath(previous));
}

TEST(MemoryFilesystem, WriteThroughDanglingLinkCreatesTarget)
{
    MemoryFilesystem fs;
    ASSERT_TRUE(fs.addDirectory("/d"));
    ASSERT_TRUE(fs.addSymbolicLink("/link", "/d/new"));
    EXPECT_TRUE(fs.write(Bytes("made"), "/link"));
    EXPECT_EQ(ext::optional<std::string>("made"), fs.contents("/d/new"));
    // The write went through to /d/new, and the link itself must survive rather than be replaced
    // by a regular file.
    EXPECT_EQ(ext::optional<FilesystemEntryType>(FilesystemEntryType::SymbolicLink), fs.type("/link"));
}

TEST(MemoryFilesystem, AFailedFolderCopyNamesTheEntryAndTheReason)
{
    MemoryFilesystem fs;
    ASSERT_TRUE(fs.addFile("/src/a", "a"));
    // Without a read bit this nested file makes the recursive copy fail below the top level, so
    // the reported paths must include the sub directory on both sides.
    ASSERT_TRUE(fs.addFile("/src/sub/locked", "l", Permissions(0200)));

    libutil::CopyFailure failure;
    EXPECT_FALSE(fs.copyDirectory("/src", "/dst", true, {}, &failure));
    EXPECT_EQ("/src/sub/locked", failure.from);
    EXPECT_EQ("/dst/sub/locked", failure.to);
    EXPECT_EQ("Permission denied", failure.reason);
    // A failed copy is not rolled back: what was copied before the failure stays in the
    // destination.
    EXPECT_EQ(ext::optional<std::string>("a"), fs.contents("/dst/a"));
}

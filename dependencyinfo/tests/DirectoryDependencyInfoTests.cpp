/*
 * Checks how a folder's contents become the inputs of a dependency report, using an in-memory
 * filesystem. The tests cover which entries are listed and how their paths are spelled, then the
 * paths that yield no report: files, missing paths and links leading to either. The last test uses
 * a filesystem that fails part of a listing, to show that a partial result is not passed off as a
 * full one.
 */
#include <gtest/gtest.h>
#include <dependency/DirectoryDependencyInfo.h>
#include <libutil/MemoryFilesystem.h>

using dependency::DirectoryDependencyInfo;

TEST(DirectoryDependencyInfo, ListsEveryEntryBelowTheFolder)
{
    libutil::MemoryFilesystem filesystem;
    ASSERT_TRUE(filesystem.addFile("/res/a.png", "a"));
    ASSERT_TRUE(filesystem.addFile("/res/sub/b.png", "b"));
    ASSERT_TRUE(filesystem.addFile("/other/c.png", "c"));

    ext::optional<DirectoryDependencyInfo> info = DirectoryDependencyInfo::Deserialize(&filesystem, "/res");
    ASSERT_TRUE(info);
    EXPECT_EQ("/res", info->directory());
    // The subfolder "/res/sub" is an input of its own beside the file in it, and "/other" stays
    // out.
    EXPECT_EQ(std::vector<std::string>({ "/res/a.png", "/res/sub", "/res/sub/b.png" }), info->dependencyInfo().inputs());
    EXPECT_TRUE(info->dependencyInfo().outputs().empty());
}

TEST(DirectoryDependencyInfo, JoinsTheFolderAsGiven)
{
    libutil::MemoryFilesystem filesystem;
    ASSERT_TRUE(filesystem.addFile("/res/a", "a"));

    ext::optional<DirectoryDependencyInfo> info = DirectoryDependencyInfo::Deserialize(&filesystem, "/res/");
    ASSERT_TRUE(info);
    // The folder, a slash and the entry's name are put together without tidying, so "/res/" and
    // "a" give a double slash.
    EXPECT_EQ(std::vector<std::string>({ "/res//a" }), info->dependencyInfo().inputs());
}

TEST(DirectoryDependencyInfo, EmptyFolderHasNoInputs)
{
    libutil::MemoryFilesystem filesystem;
    ASSERT_TRUE(filesystem.addDirectory("/empty"));

    ext::optional<DirectoryDependencyInfo> info = DirectoryDependencyInfo::Deserialize(&filesystem, "/empty");
    // An empty folder is a valid report without inputs, unlike a missing folder, which gives no
    // report.
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->dependencyInfo().inputs().empty());
}

TEST(DirectoryDependencyInfo, FileOrMissingPathGivesNothing)
{
    libutil::MemoryFilesystem filesystem;
    ASSERT_TRUE(filesystem.addFile("/file", "x"));
    // One link ends at a file and the other at nothing; following them must not turn either into a
    // folder.
    ASSERT_TRUE(filesystem.addSymbolicLink("/file-link", "/file"));
    ASSERT_TRUE(filesystem.addSymbolicLink("/dangling", "/missing"));

    for (char const *path : { "/file", "/missing", "/file-link", "/dangling" }) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(DirectoryDependencyInfo::Deserialize(&filesystem, path));
    }
}

TEST(DirectoryDependencyInfo, FolderThroughSymbolicLinksIsListed)
{
    libutil::MemoryFilesystem filesystem;
    ASSERT_TRUE(filesystem.addFile("/dir/a", "x"));
    ASSERT_TRUE(filesystem.addSymbolicLink("/link", "/dir"));
    ASSERT_TRUE(filesystem.addSymbolicLink("/link2", "/link"));

    ext::optional<DirectoryDependencyInfo> info = DirectoryDependencyInfo::Deserialize(&filesystem, "/link2");
    ASSERT_TRUE(info);
    // Two links lead to "/dir", yet the report and its inputs keep the spelling asked for, not the
    // folder behind it.
    EXPECT_EQ("/link2", info->directory());
    EXPECT_EQ(std::vector<std::string>({ "/link2/a" }), info->dependencyInfo().inputs());
}

namespace {

/* A filesystem whose folder "/dir/locked" cannot be listed. */
class LockedFolderFilesystem : public libutil::MemoryFilesystem {
public:
    bool
    readDirectory(std::string const &path, bool recursive, std::function<void(std::string const &)> const &cb) const override
    {
        // Names arrive relative to `path`, so the seven characters of "locked/" single out what
        // lies inside that folder. The entry "locked" itself still gets through, as when a folder
        // can be seen but not opened.
        bool listed = libutil::MemoryFilesystem::readDirectory(path, recursive, [&](std::string const &name) {
            if (name.compare(0, 7, "locked/") != 0) {
                cb(name);
            }
        });
        // Only a recursive listing fails, as only that one has to enter the locked folder.
        return listed && !(recursive && exists(path + "/locked"));
    }
};

}

TEST(DirectoryDependencyInfo, FolderThatCannotBeListedInFullGivesNothing)
{
    LockedFolderFilesystem filesystem;
    ASSERT_TRUE(filesystem.addFile("/dir/a", "x"));
    ASSERT_TRUE(filesystem.addFile("/dir/locked/b", "x"));
    // "/dir/a" has been handed to the callback by the time the listing reports failure, and must
    // be given up with the rest.
    EXPECT_FALSE(DirectoryDependencyInfo::Deserialize(&filesystem, "/dir"));
}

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
    EXPECT_EQ(std::vector<std::string>({ "/res/a.png", "/res/sub", "/res/sub/b.png" }), info->dependencyInfo().inputs());
    EXPECT_TRUE(info->dependencyInfo().outputs().empty());
}

TEST(DirectoryDependencyInfo, JoinsTheFolderAsGiven)
{
    libutil::MemoryFilesystem filesystem;
    ASSERT_TRUE(filesystem.addFile("/res/a", "a"));

    ext::optional<DirectoryDependencyInfo> info = DirectoryDependencyInfo::Deserialize(&filesystem, "/res/");
    ASSERT_TRUE(info);
    EXPECT_EQ(std::vector<std::string>({ "/res//a" }), info->dependencyInfo().inputs());
}

TEST(DirectoryDependencyInfo, EmptyFolderHasNoInputs)
{
    libutil::MemoryFilesystem filesystem;
    ASSERT_TRUE(filesystem.addDirectory("/empty"));

    ext::optional<DirectoryDependencyInfo> info = DirectoryDependencyInfo::Deserialize(&filesystem, "/empty");
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->dependencyInfo().inputs().empty());
}

TEST(DirectoryDependencyInfo, FileOrMissingPathGivesNothing)
{
    libutil::MemoryFilesystem filesystem;
    ASSERT_TRUE(filesystem.addFile("/file", "x"));
    ASSERT_TRUE(filesystem.addSymbolicLink("/link", "/dir"));
    ASSERT_TRUE(filesystem.addDirectory("/dir"));

    for (char const *path : { "/file", "/missing", "/link" }) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(DirectoryDependencyInfo::Deserialize(&filesystem, path));
    }
}

#include <libutil/DefaultFilesystem.h>
#include <testsupport/Paths.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

using libutil::DefaultFilesystem;
using libutil::Filesystem;
using libutil::Permissions;

namespace {

uint32_t ModeOf(std::string const &path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0xffffffff;
}

}

TEST(DefaultFilesystem, ModeOperations)
{
    testsupport::TemporaryDirectory temporary;
    DefaultFilesystem fs;
    std::string file = temporary.path() + "/f";
    ASSERT_TRUE(fs.write({}, file));

    struct Case {
        Permissions::Operation operation;
        uint32_t change;
        uint32_t expected;
    };
    std::vector<Case> cases = {
        {Permissions::Operation::Set, 0644, 0644},
        {Permissions::Operation::Add, 0111, 0755},
        {Permissions::Operation::Remove, 0022, 0755},
        {Permissions::Operation::Remove, 0055, 0700},
        {Permissions::Operation::Add, 04000, 04700},
        {Permissions::Operation::Set, 0600, 0600},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.operation)) + " " + std::to_string(c.change));
        EXPECT_TRUE(fs.writeFileMode(file, c.operation, Permissions(c.change)));
        EXPECT_EQ(c.expected, ModeOf(file));
    }

    std::string folder = temporary.path() + "/d";
    ASSERT_TRUE(fs.createDirectory(folder + "/sub", true));
    ASSERT_TRUE(fs.write({}, folder + "/sub/g"));
    ASSERT_TRUE(fs.writeFileMode(folder + "/sub/g", Permissions::Operation::Set, Permissions(0444)));
    EXPECT_TRUE(fs.writeDirectoryMode(folder, Permissions::Operation::Add, Permissions(0200), true));
    EXPECT_EQ(0644u, ModeOf(folder + "/sub/g"));
}

TEST(DefaultFilesystem, CopyFileKeepsExactMode)
{
    testsupport::TemporaryDirectory temporary;
    DefaultFilesystem fs;
    ASSERT_TRUE(fs.write({'a'}, temporary.path() + "/src"));
    ASSERT_TRUE(fs.writeFileMode(temporary.path() + "/src", Permissions::Operation::Set, Permissions(0751)));
    EXPECT_TRUE(fs.copyFile(temporary.path() + "/src", temporary.path() + "/dst"));
    EXPECT_EQ(0751u, ModeOf(temporary.path() + "/dst"));
}

TEST(DefaultFilesystem, ReadsFilesWithoutKnownSize)
{
    DefaultFilesystem fs;
    std::vector<uint8_t> contents;
    ASSERT_TRUE(fs.read(&contents, "/proc/self/status"));
    std::string text(contents.begin(), contents.end());
    EXPECT_NE(std::string::npos, text.find("Name:"));
    EXPECT_TRUE(fs.read(&contents, "/proc/self/status", size_t(0), size_t(5)));
    EXPECT_EQ("Name:", std::string(contents.begin(), contents.end()));
}

TEST(DefaultFilesystem, ReadRefusesWhatIsNotARegularFile)
{
    testsupport::TemporaryDirectory temporary;
    DefaultFilesystem fs;
    std::string fifo = temporary.path() + "/fifo";
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    ASSERT_EQ(0, ::symlink("/dev/zero", (temporary.path() + "/zero").c_str()));
    ASSERT_TRUE(fs.write({'x'}, temporary.path() + "/file"));
    ASSERT_EQ(0, ::symlink("file", (temporary.path() + "/link").c_str()));

    /* A FIFO without a writer must not block; a device never ends. */
    for (std::string const &path : { fifo, temporary.path() + "/zero", std::string("/dev/zero"), std::string("/dev/null"), temporary.path() }) {
        SCOPED_TRACE(path);
        std::vector<uint8_t> contents = { 'o', 'l', 'd' };
        EXPECT_FALSE(fs.read(&contents, path));
        EXPECT_TRUE(contents.empty());
    }
    std::vector<uint8_t> contents;
    ASSERT_TRUE(fs.read(&contents, temporary.path() + "/link"));
    EXPECT_EQ(std::vector<uint8_t>({ 'x' }), contents);
}

TEST(DefaultFilesystem, RelativePathsUseTheCurrentFolder)
{
    DefaultFilesystem fs;
    char *cwd = ::getcwd(nullptr, 0);
    ASSERT_NE(nullptr, cwd);
    std::string current = cwd;
    ::free(cwd);
    EXPECT_EQ(fs.resolvePath(current), fs.resolvePath("."));
    EXPECT_EQ("", fs.resolvePath(""));
}

TEST(DefaultFilesystem, DefaultIsOneSharedInstance)
{
    Filesystem *first = Filesystem::GetDefaultUNSAFE();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, Filesystem::GetDefaultUNSAFE());
    EXPECT_NE(nullptr, dynamic_cast<DefaultFilesystem *>(first));
    EXPECT_TRUE(first->exists("/"));
}

/*
 * Checks DefaultFilesystem against the real disk: modes, reads, path resolution and folder copies,
 * with files made in a temporary folder per test where they are needed. Results are read back with
 * lstat rather than through the class under test, so a wrong mode or time cannot hide behind it.
 * Two subclasses override copyFile to step into a running copyDirectory, one to edit a source file
 * midway and one to make a single entry fail.
 */
#include <libutil/DefaultFilesystem.h>
#include <testsupport/Paths.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

#include <sys/stat.h>
#include <time.h>

using libutil::DefaultFilesystem;
using libutil::Filesystem;
using libutil::Permissions;

namespace {

// Prefers the coarse clock, which moves only at kernel ticks, because Linux commonly stamps files
// from it; the precise clock can already read later than a stamp given just afterwards.
struct timespec CoarseNow()
{
    struct timespec now;
#ifdef CLOCK_REALTIME_COARSE
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
#else
    ::clock_gettime(CLOCK_REALTIME, &now);
#endif
    return now;
}

// Strict, so equal times are not later. Nanoseconds count only within the same second: 6 s 100 ns
// is later than 5 s 900 ns.
bool Later(struct timespec const &a, struct timespec const &b)
{
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

// Takes the time of a link itself, not of its target. If lstat fails, the zeroed struct makes the
// result the epoch.
struct timespec ModificationTime(std::string const &path)
{
    struct stat st = {};
    ::lstat(path.c_str(), &st);
    return st.st_mtim;
}

/// Edits a file the copy has already copied, once the copy has copied it
/// and the clock files are stamped by has moved on: an edit made while a
/// long copy runs.
class EditWhileCopying : public DefaultFilesystem {
public:
    // Must be set before the copy starts, to a file that is copied first.
    std::string edited;
    int copies = 0;

    bool copyFile(std::string const &from, std::string const &to) override
    {
        // The second call means one file is done and the folder copy is still running.
        if (++copies == 2) {
            struct timespec copied = CoarseNow();
            // Without this wait the edit could get the same stamp as the moment of copying, and a
            // strict comparison could not tell them apart.
            while (!Later(CoarseNow(), copied)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            EXPECT_TRUE(write({ 'v', '2' }, edited));
        }
        return DefaultFilesystem::copyFile(from, to);
    }
};

/// Refuses to copy any file named "locked", as a disk would an unreadable one.
class RefusingFilesystem : public DefaultFilesystem {
public:
    bool copyFile(std::string const &from, std::string const &to) override
    {
        // The slash counts among the 7 characters, so "/unlocked" does not match. The size check
        // comes first because a shorter path would make the subtraction wrap around.
        if (from.size() >= 7 && from.compare(from.size() - 7, 7, "/locked") == 0) {
            // The caller learns the reason through errno; the failure test expects its text.
            errno = EACCES;
            return false;
        }
        return DefaultFilesystem::copyFile(from, to);
    }
};

// Keeps the setuid, setgid and sticky bits along with the permissions. The failure value lies
// outside the 07777 mask, so it can never equal an expected mode.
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
    // The cases share one file and build on each other, so their order matters: 0755 without 0022
    // is still 0755? No bits 0022 are set there, then removing 0055 leaves 0700, and adding 04000
    // gives 04700. The last Set replaces everything, setuid included.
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
    // The file lies two levels down, so 0444 becomes 0644 only if the change goes through the
    // whole tree.
    EXPECT_TRUE(fs.writeDirectoryMode(folder, Permissions::Operation::Add, Permissions(0200), true));
    EXPECT_EQ(0644u, ModeOf(folder + "/sub/g"));
}

TEST(DefaultFilesystem, CopyFileKeepsExactMode)
{
    testsupport::TemporaryDirectory temporary;
    DefaultFilesystem fs;
    ASSERT_TRUE(fs.write({'a'}, temporary.path() + "/src"));
    // An unusual mode, so that a copy created with default permissions would not match by chance.
    ASSERT_TRUE(fs.writeFileMode(temporary.path() + "/src", Permissions::Operation::Set, Permissions(0751)));
    EXPECT_TRUE(fs.copyFile(temporary.path() + "/src", temporary.path() + "/dst"));
    EXPECT_EQ(0751u, ModeOf(temporary.path() + "/dst"));
}

TEST(DefaultFilesystem, ReadsFilesWithoutKnownSize)
{
    DefaultFilesystem fs;
    std::vector<uint8_t> contents;
    // Files in /proc report a size of 0, so the reader has to go on until the end of the data
    // instead of relying on stat.
    ASSERT_TRUE(fs.read(&contents, "/proc/self/status"));
    std::string text(contents.begin(), contents.end());
    EXPECT_NE(std::string::npos, text.find("Name:"));
    // Offset 0 and length 5 cover exactly "Name:", and the earlier, longer contents must be
    // replaced.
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
        // Starts filled, so the check below proves that a refused read also empties the buffer.
        std::vector<uint8_t> contents = { 'o', 'l', 'd' };
        EXPECT_FALSE(fs.read(&contents, path));
        EXPECT_TRUE(contents.empty());
    }
    std::vector<uint8_t> contents;
    // A link to a regular file is followed; what counts is the target, as the refused link to
    // /dev/zero shows.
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
    // An empty path stays empty and is not taken for the current folder.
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

TEST(DefaultFilesystem, ACopiedFolderIsOlderThanAnEditMadeWhileItWasCopied)
{
    testsupport::TemporaryDirectory temporary;
    EditWhileCopying fs;
    std::string source = temporary.path() + "/src";
    ASSERT_TRUE(fs.createDirectory(source, false));
    ASSERT_TRUE(fs.write({ 'v', '1' }, source + "/a"));
    ASSERT_TRUE(fs.write({ 'v', '1' }, source + "/b"));
    fs.edited = source + "/a";

    ASSERT_TRUE(fs.copyDirectory(source, temporary.path() + "/dst", true));
    // Proves that the edit really ran, since it happens on the second copy only.
    ASSERT_EQ(2, fs.copies);
    EXPECT_TRUE(Later(ModificationTime(source + "/a"), ModificationTime(temporary.path() + "/dst")))
        << "the copy holds the old a, so it must look older than the edit";
}

/* A file made just before the copy (by the step before it) must not look
 * newer than the copy, or Ninja would copy it again on the next build. The
 * file system may stamp it finer than the clocks a program reads, once
 * something has looked at it; each round looks, then writes again. */
TEST(DefaultFilesystem, AFileWrittenJustBeforeACopyIsNoNewerThanTheCopy)
{
    testsupport::TemporaryDirectory temporary;
    DefaultFilesystem fs;
    std::string source = temporary.path() + "/src";
    ASSERT_TRUE(fs.createDirectory(source, false));
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(fs.write({ 'v', '1' }, source + "/a"));
        // The result is dropped on purpose: the lstat itself is the look that may lead to a finer
        // stamp on the next write.
        ModificationTime(source + "/a");
        ASSERT_TRUE(fs.write({ 'v', '2' }, source + "/a"));
        std::string destination = temporary.path() + "/dst" + std::to_string(round);
        ASSERT_TRUE(fs.copyDirectory(source, destination, true));
        // Equal times pass; only a source newer than the copy fails.
        EXPECT_FALSE(Later(ModificationTime(source + "/a"), ModificationTime(destination)));
    }
}

TEST(DefaultFilesystem, AFailedFolderCopyNamesTheEntryAndTheReason)
{
    testsupport::TemporaryDirectory temporary;
    RefusingFilesystem fs;
    std::string source = temporary.path() + "/src";
    ASSERT_TRUE(fs.createDirectory(source + "/sub", true));
    ASSERT_TRUE(fs.write({ 'a' }, source + "/a"));
    // Placed in a subfolder, so the reported paths must name the nested entry and not just the
    // folder being copied.
    ASSERT_TRUE(fs.write({ 'l' }, source + "/sub/locked"));
    ASSERT_TRUE(fs.write({ 'z' }, source + "/z"));

    libutil::CopyFailure failure;
    std::string destination = temporary.path() + "/dst";
    EXPECT_FALSE(fs.copyDirectory(source, destination, true, {}, &failure));
    EXPECT_EQ(source + "/sub/locked", failure.from);
    EXPECT_EQ(destination + "/sub/locked", failure.to);
    EXPECT_EQ("Permission denied", failure.reason);
    EXPECT_TRUE(fs.exists(destination + "/z")) << "the rest of the folder is still copied";
}

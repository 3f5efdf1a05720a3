/*
 * Exercises replacing a file's contents in one step, so that a reader finds either the old file or
 * the new one. Tests that depend on permission bits, symbolic links or special files use the real
 * filesystem inside a temporary folder; the memory filesystem serves where the recorded writes
 * matter or a write has to fail half-way. Many tests finish by listing the folder, since a
 * forgotten temporary file would show up there as an extra name. Failures are checked by their
 * full message, which names the path the caller passed in.
 */
#include <gtest/gtest.h>
#include <libutil/FileReplacer.h>

#include <libutil/DefaultFilesystem.h>
#include <libutil/MemoryFilesystem.h>

#include <testsupport/Paths.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t>
Bytes(std::string const &text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::string
Contents(std::string const &path)
{
    // Binary mode keeps the bytes as they are. A file that cannot be opened also yields an empty
    // string, so a comparison with "" needs a separate check that the file exists.
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream contents;
    contents << stream.rdbuf();
    return contents.str();
}

// The iterator gives entries in no particular order, hence the sort. It does report names that
// start with a dot, so a leftover hidden temporary file is caught.
std::vector<std::string>
Names(std::string const &folder)
{
    std::vector<std::string> names;
    for (fs::directory_entry const &entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}

TEST(DefaultFileReplacer, ReplacesTheFileAndLeavesNoTemporaryFile)
{
    testsupport::TemporaryDirectory temporary;
    std::string path = temporary.path() + "/out.d";
    libutil::DefaultFilesystem filesystem;
    libutil::DefaultFileReplacer replacer(&filesystem);
    std::string error;

    // One replacer is used three times on the same path: first to create the file, then with
    // longer contents, then with none. The last call shows that empty contents are a valid
    // replacement and that nothing of the longer text remains.
    ASSERT_TRUE(replacer.replace(Bytes("first"), path, &error)) << error;
    EXPECT_EQ("first", Contents(path));
    ASSERT_TRUE(replacer.replace(Bytes("second, longer"), path, &error)) << error;
    EXPECT_EQ("second, longer", Contents(path));
    ASSERT_TRUE(replacer.replace(Bytes(""), path, &error)) << error;
    EXPECT_EQ("", Contents(path));

    EXPECT_EQ(std::vector<std::string>({ "out.d" }), Names(temporary.path()));
}

TEST(DefaultFileReplacer, NewFileGetsTheUsualMode)
{
    testsupport::TemporaryDirectory temporary;
    std::string path = temporary.path() + "/out.d";
    std::string error;
    libutil::DefaultFilesystem filesystem;
    ASSERT_TRUE(libutil::DefaultFileReplacer(&filesystem).replace(Bytes("x"), path, &error)) << error;

    // The mask can be read only by setting it, so it is set to 0 and put back at once. It belongs
    // to the whole process, and files made in between would get wider permissions.
    mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat status;
    ASSERT_EQ(0, ::stat(path.c_str(), &status));
    // With a mask of 022 this expects 0644. A temporary file created with a private mode such as
    // 0600 and then renamed would fail here.
    EXPECT_EQ(0666 & ~mask, status.st_mode & 0777);
}

TEST(DefaultFileReplacer, FailureNamesThePathAndLeavesNothingBehind)
{
    testsupport::TemporaryDirectory temporary;
    std::string folder = temporary.path() + "/taken";
    ASSERT_TRUE(fs::create_directory(folder));
    ASSERT_TRUE(std::ofstream(folder + "/keep").good());

    struct Case {
        std::string path;
        std::string message;
    };
    // The first path fails because its parent folder is missing, and the message carries the
    // system's reason. The second path is itself a folder, which is refused with a message of its
    // own.
    Case const cases[] = {
        { temporary.path() + "/missing/out.d", "failed to write " + temporary.path() + "/missing/out.d: No such file or directory" },
        { folder, "refusing to replace " + folder + ": not a readable regular file" },
    };
    libutil::DefaultFilesystem filesystem;
    for (Case const &c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        EXPECT_FALSE(libutil::DefaultFileReplacer(&filesystem).replace(Bytes("x"), c.path, &error));
        EXPECT_EQ(c.message, error);
        // Both the parent and the folder are listed, since a temporary file could have been left
        // in either place.
        EXPECT_EQ(std::vector<std::string>({ "taken" }), Names(temporary.path()));
        EXPECT_EQ(std::vector<std::string>({ "keep" }), Names(folder));
    }
}

TEST(DefaultFileReplacer, WritesATemporaryFileBesideTheOutputAndRenamesIt)
{
    libutil::MemoryFilesystem filesystem;
    ASSERT_TRUE(filesystem.addFile("/out/deps.d", "old"));
    /* A name an earlier run left behind is passed over. */
    std::string const stale = "/out/.deps.d.tmp." + std::to_string(::getpid()) + ".0";
    ASSERT_TRUE(filesystem.addFile(stale, "stale"));
    // The name is made of a dot, the output's name, ".tmp.", the process id and a counter. The
    // stale file holds counter 0, so this run has to use 1.
    std::string const temporary = "/out/.deps.d.tmp." + std::to_string(::getpid()) + ".1";

    libutil::DefaultFileReplacer replacer(&filesystem);
    std::string error;
    ASSERT_TRUE(replacer.replace(Bytes("new"), "/out/deps.d", &error)) << error;
    EXPECT_EQ(ext::optional<std::string>("new"), filesystem.contents("/out/deps.d"));
    EXPECT_EQ(ext::optional<std::string>("stale"), filesystem.contents(stale));
    /* The temporary file starts as a copy, for the permission bits. */
    EXPECT_EQ(std::vector<std::string>({ temporary, temporary, "/out/deps.d" }), filesystem.writes());
    // The output path appears once among the writes, after both writes to the temporary path, and
    // the temporary path is the one name removed.
    EXPECT_EQ(std::vector<std::string>({ temporary }), filesystem.removals());

    // Without this the records of the successful call would still be there and the check for no
    // writes would fail.
    filesystem.clearRecords();
    EXPECT_FALSE(replacer.replace(Bytes("x"), "/missing/deps.d", &error));
    /* The memory filesystem gives no system reason. */
    EXPECT_EQ("failed to write /missing/deps.d", error);
    EXPECT_TRUE(filesystem.writes().empty());
    EXPECT_EQ(ext::optional<std::string>("new"), filesystem.contents("/out/deps.d"));
}

namespace {

/* A memory filesystem whose disk fills half-way through each write. */
class FullDiskFilesystem : public libutil::MemoryFilesystem {
public:
    bool
    write(std::vector<uint8_t> const &contents, std::string const &path) override
    {
        // The call is qualified because a plain one would call this override again without end.
        // For "new contents", 12 bytes, the first 6 are stored as "new co" before failure is
        // reported.
        libutil::MemoryFilesystem::write(std::vector<uint8_t>(contents.begin(), contents.begin() + contents.size() / 2), path);
        return false;
    }
};

}

TEST(DefaultFileReplacer, AWriteCutShortLeavesTheOldFileWhole)
{
    FullDiskFilesystem filesystem;
    ASSERT_TRUE(filesystem.addFile("/out/deps.d", "old contents"));
    std::string error;
    EXPECT_FALSE(libutil::DefaultFileReplacer(&filesystem).replace(Bytes("new contents"), "/out/deps.d", &error));
    EXPECT_EQ("failed to write /out/deps.d", error);
    // The six bytes that did get written must have gone to the temporary file. Had the output been
    // written directly, it would now read "new co".
    EXPECT_EQ(ext::optional<std::string>("old contents"), filesystem.contents("/out/deps.d"));
    std::vector<std::string> names;
    // The temporary file has to be removed on failure as well, so "deps.d" is the one name left.
    filesystem.readDirectory("/out", false, [&](std::string const &name) { names.push_back(name); });
    EXPECT_EQ(std::vector<std::string>({ "deps.d" }), names);
}

namespace {

// Uses lstat so that a link is reported as a link and not as what it points at. A failed call
// gives 0, which matches no file type, so the S_ISLNK and S_ISFIFO checks then fail.
mode_t
ModeOf(std::string const &path)
{
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0 ? status.st_mode : 0;
}

}

TEST(DefaultFileReplacer, KeepsTheModeOfTheFileItReplaces)
{
    testsupport::TemporaryDirectory temporary;
    libutil::DefaultFilesystem filesystem;
    // 0400 is the telling case: the owner may not write the old file, yet a rename over it needs
    // write permission on the folder alone.
    for (mode_t mode : { mode_t(0600), mode_t(0640), mode_t(0755), mode_t(0400) }) {
        SCOPED_TRACE(mode);
        std::string path = temporary.path() + "/out.d";
        ASSERT_TRUE(std::ofstream(path).good());
        // The mode is set explicitly because the one a new file gets depends on the process's
        // mask.
        ASSERT_EQ(0, ::chmod(path.c_str(), mode));
        std::string error;
        ASSERT_TRUE(libutil::DefaultFileReplacer(&filesystem).replace(Bytes("new"), path, &error)) << error;
        EXPECT_EQ("new", Contents(path));
        EXPECT_EQ(mode, ModeOf(path) & 07777);
        EXPECT_EQ(std::vector<std::string>({ "out.d" }), Names(temporary.path()));
        ::unlink(path.c_str());
    }
}

TEST(DefaultFileReplacer, WritesThroughSymbolicLinks)
{
    testsupport::TemporaryDirectory temporary;
    std::string folder = temporary.path() + "/real";
    ASSERT_TRUE(fs::create_directory(folder));
    ASSERT_TRUE(std::ofstream(folder + "/deps.d").good());
    ASSERT_EQ(0, ::chmod((folder + "/deps.d").c_str(), 0600));
    /* A link to a link to the file, and a link to a file not made yet. */
    ASSERT_EQ(0, ::symlink("real/deps.d", (temporary.path() + "/first").c_str()));
    ASSERT_EQ(0, ::symlink(("first"), (temporary.path() + "/second").c_str()));
    ASSERT_EQ(0, ::symlink((folder + "/new.d").c_str(), (temporary.path() + "/dangling").c_str()));

    libutil::DefaultFilesystem filesystem;
    libutil::DefaultFileReplacer replacer(&filesystem);
    std::string error;
    // "second" leads to "first", which leads to "real/deps.d". Renaming onto the path as given
    // would turn "second" into a regular file and leave the real one with its old contents.
    ASSERT_TRUE(replacer.replace(Bytes("through"), temporary.path() + "/second", &error)) << error;
    EXPECT_TRUE(S_ISLNK(ModeOf(temporary.path() + "/second")));
    EXPECT_TRUE(S_ISLNK(ModeOf(temporary.path() + "/first")));
    EXPECT_EQ("through", Contents(folder + "/deps.d"));
    EXPECT_EQ(mode_t(0600), ModeOf(folder + "/deps.d") & 07777);

    ASSERT_TRUE(replacer.replace(Bytes("created"), temporary.path() + "/dangling", &error)) << error;
    EXPECT_TRUE(S_ISLNK(ModeOf(temporary.path() + "/dangling")));
    EXPECT_EQ("created", Contents(folder + "/new.d"));

    // Listing both folders shows that no temporary file stays beside the links or beside the files
    // they lead to.
    EXPECT_EQ(std::vector<std::string>({ "dangling", "first", "real", "second" }), Names(temporary.path()));
    EXPECT_EQ(std::vector<std::string>({ "deps.d", "new.d" }), Names(folder));
}

TEST(DefaultFileReplacer, FollowsARelativeLinkFromTheLinksOwnFolder)
{
    testsupport::TemporaryDirectory temporary;
    ASSERT_TRUE(fs::create_directory(temporary.path() + "/out"));
    // Both folders hold a "real.d", so a wrong lookup still finds a file: if "out/link.d" were
    // followed from the current folder, "below" would land in the outer "real.d".
    ASSERT_TRUE(std::ofstream(temporary.path() + "/real.d").good());
    ASSERT_TRUE(std::ofstream(temporary.path() + "/out/real.d").good());
    ASSERT_EQ(0, ::symlink("real.d", (temporary.path() + "/link.d").c_str()));
    ASSERT_EQ(0, ::symlink("real.d", (temporary.path() + "/out/link.d").c_str()));

    /* Output paths relative to the current folder, as prereqconv is given them. */
    std::string here = fs::current_path().string();
    // The current folder is shared by the whole process. The results are therefore kept in
    // variables and checked after changing back, because a failed assertion in between would leave
    // later tests running inside the temporary folder.
    ASSERT_EQ(0, ::chdir(temporary.path().c_str()));
    libutil::DefaultFilesystem filesystem;
    libutil::DefaultFileReplacer replacer(&filesystem);
    std::string error;
    bool bare = replacer.replace(Bytes("bare"), "link.d", &error);
    // The second call reuses the same string, so the first message is saved here.
    std::string bareError = error;
    bool below = replacer.replace(Bytes("below"), "out/link.d", &error);
    ASSERT_EQ(0, ::chdir(here.c_str()));

    EXPECT_TRUE(bare) << bareError;
    EXPECT_TRUE(below) << error;
    EXPECT_EQ("bare", Contents(temporary.path() + "/real.d"));
    EXPECT_EQ("below", Contents(temporary.path() + "/out/real.d"));
    EXPECT_TRUE(S_ISLNK(ModeOf(temporary.path() + "/link.d")));
    EXPECT_TRUE(S_ISLNK(ModeOf(temporary.path() + "/out/link.d")));
    EXPECT_EQ(std::vector<std::string>({ "link.d", "out", "real.d" }), Names(temporary.path()));
}

TEST(DefaultFileReplacer, RefusesWhatIsNotARegularFile)
{
    testsupport::TemporaryDirectory temporary;
    std::string fifo = temporary.path() + "/fifo";
    // Opening a fifo for reading normally blocks until a writer turns up, so a replacer that
    // opened it without looking at its type could hang this test.
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    ASSERT_EQ(0, ::symlink("fifo", (temporary.path() + "/to-fifo").c_str()));
    // A link that names itself can never be resolved, and it gets the "failed to write" message,
    // not the refusal the fifo gets.
    ASSERT_EQ(0, ::symlink("loop", (temporary.path() + "/loop").c_str()));
    struct Case {
        std::string path;
        std::string message;
    };
    Case const cases[] = {
        { fifo, "refusing to replace " + fifo + ": not a readable regular file" },
        { temporary.path() + "/to-fifo", "refusing to replace " + temporary.path() + "/to-fifo: not a readable regular file" },
        { temporary.path() + "/loop", "failed to write " + temporary.path() + "/loop: cannot follow its symbolic links" },
    };
    libutil::DefaultFilesystem filesystem;
    for (Case const &c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        EXPECT_FALSE(libutil::DefaultFileReplacer(&filesystem).replace(Bytes("x"), c.path, &error));
        EXPECT_EQ(c.message, error);
    }
    EXPECT_TRUE(S_ISFIFO(ModeOf(fifo)));
    EXPECT_EQ(std::vector<std::string>({ "fifo", "loop", "to-fifo" }), Names(temporary.path()));
}

TEST(DefaultFileReplacer, ReplacesAFileWithoutWritePermissionAndKeepsItSo)
{
    libutil::MemoryFilesystem filesystem;
    ASSERT_TRUE(filesystem.addFile("/out/deps.d", "old", libutil::Permissions(0444)));
    std::string error;
    // The temporary file begins as a copy with mode 0444, so the new contents must get in despite
    // the missing write bits and the result must still report itself as not writable.
    ASSERT_TRUE(libutil::DefaultFileReplacer(&filesystem).replace(Bytes("new"), "/out/deps.d", &error)) << error;
    EXPECT_EQ(ext::optional<std::string>("new"), filesystem.contents("/out/deps.d"));
    EXPECT_FALSE(filesystem.isWritable("/out/deps.d"));
    EXPECT_TRUE(filesystem.isReadable("/out/deps.d"));
}

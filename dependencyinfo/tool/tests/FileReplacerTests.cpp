/*
 * Checks how a file is replaced as a whole, on a real temporary folder for contents, mode and
 * error texts, and on an in-memory filesystem for the exact writes and removals. The helpers turn
 * text into bytes, read a file back and list a folder by name, so a test can show both that the
 * output is right and that no temporary file stays beside it. Each test makes its own filesystem
 * object and reads the results through a separate route, not through the replacer.
 */
#include <gtest/gtest.h>
#include "FileReplacer.h"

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
    // A file that cannot be opened reads as "", the same as an empty one, so a caller that expects
    // "" needs another check that the file exists.
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream contents;
    contents << stream.rdbuf();
    return contents.str();
}

std::vector<std::string>
Names(std::string const &folder)
{
    std::vector<std::string> names;
    for (fs::directory_entry const &entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no fixed order; sorting lets callers compare with a literal list.
    std::sort(names.begin(), names.end());
    return names;
}

}

TEST(DefaultFileReplacer, ReplacesTheFileAndLeavesNoTemporaryFile)
{
    testsupport::TemporaryDirectory temporary;
    std::string path = temporary.path() + "/out.d";
    libutil::DefaultFilesystem filesystem;
    prereqconv::DefaultFileReplacer replacer(&filesystem);
    std::string error;

    ASSERT_TRUE(replacer.replace(Bytes("first"), path, &error)) << error;
    EXPECT_EQ("first", Contents(path));
    // The second text is longer than the first and the third is empty, so a replacement that kept
    // a tail of the old contents would show.
    ASSERT_TRUE(replacer.replace(Bytes("second, longer"), path, &error)) << error;
    EXPECT_EQ("second, longer", Contents(path));
    ASSERT_TRUE(replacer.replace(Bytes(""), path, &error)) << error;
    EXPECT_EQ("", Contents(path));

    // Also proves that the emptied file still exists, which the comparison with "" alone would
    // not.
    EXPECT_EQ(std::vector<std::string>({ "out.d" }), Names(temporary.path()));
}

TEST(DefaultFileReplacer, NewFileGetsTheUsualMode)
{
    testsupport::TemporaryDirectory temporary;
    std::string path = temporary.path() + "/out.d";
    std::string error;
    libutil::DefaultFilesystem filesystem;
    ASSERT_TRUE(prereqconv::DefaultFileReplacer(&filesystem).replace(Bytes("x"), path, &error)) << error;

    // The mask can only be read by setting another one, so it is set to 0 and put back at once.
    mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat status;
    ASSERT_EQ(0, ::stat(path.c_str(), &status));
    // With a mask of 022 this expects 0644. A temporary file created as 0600 and renamed without a
    // change of mode would fail here.
    EXPECT_EQ(0666 & ~mask, status.st_mode & 0777);
}

TEST(DefaultFileReplacer, FailureNamesThePathAndLeavesNothingBehind)
{
    testsupport::TemporaryDirectory temporary;
    std::string folder = temporary.path() + "/taken";
    ASSERT_TRUE(fs::create_directory(folder));
    // Gives the folder an entry, so the listing below can show that the failed rename left its
    // contents alone.
    ASSERT_TRUE(std::ofstream(folder + "/keep").good());

    struct Case {
        std::string path;
        std::string message;
    };
    Case const cases[] = {
        { temporary.path() + "/missing/out.d", "failed to write " + temporary.path() + "/missing/out.d: No such file or directory" },
        /* Renaming a file over a folder fails after the temporary file was written. */
        { folder, "failed to write " + folder + ": Is a directory" },
    };
    libutil::DefaultFilesystem filesystem;
    for (Case const &c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        EXPECT_FALSE(prereqconv::DefaultFileReplacer(&filesystem).replace(Bytes("x"), c.path, &error));
        EXPECT_EQ(c.message, error);
        // The first case must not create "missing", and the second must remove the temporary file
        // it wrote beside "taken".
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
    // The number at the end counts up past names in use: ".0" is taken by the stale file, so ".1"
    // is expected.
    std::string const temporary = "/out/.deps.d.tmp." + std::to_string(::getpid()) + ".1";

    prereqconv::DefaultFileReplacer replacer(&filesystem);
    std::string error;
    ASSERT_TRUE(replacer.replace(Bytes("new"), "/out/deps.d", &error)) << error;
    EXPECT_EQ(ext::optional<std::string>("new"), filesystem.contents("/out/deps.d"));
    EXPECT_EQ(ext::optional<std::string>("stale"), filesystem.contents(stale));
    // The rename is recorded as a write of the destination and a removal of the temporary name, so
    // "/out/deps.d" is listed second and was not written directly.
    EXPECT_EQ(std::vector<std::string>({ temporary, "/out/deps.d" }), filesystem.writes());
    EXPECT_EQ(std::vector<std::string>({ temporary }), filesystem.removals());

    // Without this the records of the successful call would still be there, and the check for no
    // writes would fail.
    filesystem.clearRecords();
    EXPECT_FALSE(replacer.replace(Bytes("x"), "/missing/deps.d", &error));
    /* The memory filesystem gives no system reason. */
    EXPECT_EQ("failed to write /missing/deps.d", error);
    EXPECT_TRUE(filesystem.writes().empty());
    EXPECT_EQ(ext::optional<std::string>("new"), filesystem.contents("/out/deps.d"));
}

/*
 * Runs the imageflags command line in process and checks its exit status, its exact output and the
 * bytes left on disk. Most tests build an image in memory, write it to a temporary directory, run
 * the tool on that path and read the file back. Keeping the original bytes in memory lets a test
 * prove both that the wanted word changed and that nothing else did. Errors share the output
 * stream with normal results, so their relative order is checked too.
 */
#include "MachOBuilder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <imageflags/Tool.h>
#include <testsupport/Paths.h>

#include <fstream>
#include <iterator>
#include <sstream>

using namespace imageflags;
using namespace imageflagstest;

namespace {

// Compared character for character, including the space before the last newline. The flags stand
// in ascending bit order: 0x2, 0x4, 0x40.
std::string const Usage = "usage: imageflags [+FLAG|-FLAG ...] file ...\n"
                          "Use +FLAG to set and -FLAG to clear.\n"
                          "Known flags: supports-gc requires-gc has-category-class-properties \n";

struct Outcome {
    int status;
    std::string out;
};

Outcome RunTool(std::vector<std::string> arguments)
{
    // Run expects the program name at index 0, so tests pass only what follows it. The vector is a
    // by-value copy, which leaves the caller's list as it was.
    arguments.insert(arguments.begin(), "imageflags");
    std::ostringstream out;
    int status = Run(arguments, out);
    return Outcome{ status, out.str() };
}

Bytes ReadFile(std::string const &path)
{
    std::ifstream in(path, std::ios::binary);
    // Stream-buffer iterators copy raw bytes without skipping whitespace. A file that cannot be
    // opened reads as empty.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string WriteFile(testsupport::TemporaryDirectory const &directory, std::string const &name, Bytes const &bytes)
{
    std::string path = directory.path() + "/" + name;
    // Opening truncates an existing file, so loops can reuse one name. The stream closes on
    // return, before the tool opens the path.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<char const *>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

}

TEST(ImageflagsToolTest, CommandLineErrorsAreFollowedByTheUsage)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // The file f.o is never created: these errors must come before any file is opened. A conflict
    // is shown as a mask of the flags both set and cleared, 0x2 | 0x4 = 0x6 in the last case, with
    // names in bit order rather than argument order.
    std::vector<Case> cases = {
        { {}, "error: no files specified\n" },
        { { "+supports-gc" }, "error: no files specified\n" },
        { { "+gc", "f.o" }, "error: unrecognized ObjC flag '+gc'\n" },
        { { "-", "f.o" }, "error: unrecognized ObjC flag '-'\n" },
        { { "+", "f.o" }, "error: unrecognized ObjC flag '+'\n" },
        { { "+supports-gc", "-supports-gc", "f.o" }, "error: conflicting changes specified: 0x2 supports-gc\n" },
        { { "+requires-gc", "+supports-gc", "-requires-gc", "-supports-gc", "f.o" }, "error: conflicting changes specified: 0x6 supports-gc requires-gc\n" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.message);
        Outcome outcome = RunTool(c.arguments);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.out, c.message + Usage);
    }
}

TEST(ImageflagsToolTest, AnArgumentListWithoutEvenTheProgramNameHasNoFiles)
{
    // Calls Run directly because RunTool would add the program name, and the list must be
    // completely empty here.
    std::ostringstream out;
    EXPECT_EQ(imageflags::Run({}, out), 1);
    EXPECT_EQ(out.str(), "error: no files specified\n" + Usage);
}

TEST(ImageflagsToolTest, FlagsAreShownWithoutChangingTheFile)
{
    testsupport::TemporaryDirectory directory;
    struct Case {
        uint32_t flags;
        std::string line;
    };
    // Covers a named flag, the version field and a bit without a name. The version is the byte
    // above the low eight bits: 0x700 >> 8 = 7.
    for (Case const &c : std::vector<Case>{ { 0x40, "0x40 has-category-class-properties" }, { 0x700, "0x700 swift-version=7" }, { 0x1, "0x1 unknown-1" } }) {
        SCOPED_TRACE(c.line);
        Bytes bytes = BuildImage(c.flags).bytes;
        std::string path = WriteFile(directory, "image.o", bytes);
        Outcome outcome = RunTool({ path });
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.out, path + ": " + c.line + "\n");
        EXPECT_EQ(ReadFile(path), bytes);
    }
}

TEST(ImageflagsToolTest, ChangesAreWrittenToTheFlagsWordOnly)
{
    testsupport::TemporaryDirectory directory;
    for (bool bigEndian : { false, true }) {
        SCOPED_TRACE(bigEndian);
        // Starting from 0x44, setting 0x2 and clearing 0x4 gives 0x42; 0x40 was already set and
        // stays. Both byte orders must print the same value.
        Image image = BuildImage(false, bigEndian, { { "__OBJC", "__image_info" } }, 0x44);
        std::string path = WriteFile(directory, "image.o", image.bytes);
        Outcome outcome = RunTool({ "+supports-gc", "-requires-gc", "+has-category-class-properties", path });
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.out, path + ": 0x42 supports-gc has-category-class-properties\n");
        Image expected = image;
        // Patching only the flags word of a copy and comparing whole files shows that no other
        // byte moved.
        expected.put32(image.flagsOffsets[0], 0x42);
        EXPECT_EQ(ReadFile(path), expected.bytes);
    }
}

TEST(ImageflagsToolTest, SettingAFlagAlreadySetChangesNothingButIsShown)
{
    testsupport::TemporaryDirectory directory;
    Bytes bytes = BuildImage(0x42).bytes;
    std::string path = WriteFile(directory, "image.o", bytes);
    Outcome outcome = RunTool({ "+supports-gc", path });
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, path + ": 0x42 supports-gc has-category-class-properties\n");
    EXPECT_EQ(ReadFile(path), bytes);
}

TEST(ImageflagsToolTest, EverySliceOfAFatFileIsChanged)
{
    testsupport::TemporaryDirectory directory;
    Image little = BuildImage(0x40);
    Image big = BuildImage(true, true, { { "__DATA_CONST", "__objc_imageinfo" } }, 0x40);
    // A slice without an image-info section is skipped silently, so three slices give two output
    // lines.
    Image none = BuildImage(false, false, {}, 0);
    Bytes fat = BuildFat({ little.bytes, none.bytes, big.bytes });
    std::string path = WriteFile(directory, "fat.o", fat);
    Outcome outcome = RunTool({ "-has-category-class-properties", "+requires-gc", path });
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, path + ": 0x4 requires-gc\n" + path + ": 0x4 requires-gc\n");

    Bytes changed = ReadFile(path);
    // Fatal on a mismatch, because the iterator arithmetic below relies on both buffers having the
    // same length.
    ASSERT_EQ(changed.size(), fat.size());
    // The offset field lies 8 bytes into a fat entry, after the CPU type and subtype, and is
    // big-endian whatever the slice's own order. Adding the flags offset within the slice gives
    // the position in the whole file.
    size_t firstWord = GetBig32(fat, FatEntry(0) + 8) + little.flagsOffsets[0];
    size_t thirdWord = GetBig32(fat, FatEntry(2) + 8) + big.flagsOffsets[0];
    // Clearing 0x40 and setting 0x4 leaves 4, stored in each slice's own byte order: low byte
    // first here, last in the third slice.
    EXPECT_EQ(Bytes(changed.begin() + long(firstWord), changed.begin() + long(firstWord) + 4), (Bytes{ 4, 0, 0, 0 }));
    EXPECT_EQ(Bytes(changed.begin() + long(thirdWord), changed.begin() + long(thirdWord) + 4), (Bytes{ 0, 0, 0, 4 }));
    // Puts the two original words back, so the comparison that follows covers every remaining
    // byte, including the slice without flags.
    for (size_t i : { firstWord, thirdWord }) {
        std::copy(fat.begin() + long(i), fat.begin() + long(i) + 4, changed.begin() + long(i));
    }
    EXPECT_EQ(changed, fat);
}

TEST(ImageflagsToolTest, AMalformedFileIsReportedAndLeftUntouched)
{
    testsupport::TemporaryDirectory directory;
    Image good = BuildImage(0x40);
    Image bad = BuildImage(0x40);
    // The second word of a load command is its size; 4 is less than the 8 bytes that the type and
    // size fields take by themselves.
    bad.put32(bad.commandOffset + 4, 4);
    Bytes fat = BuildFat({ good.bytes, bad.bytes });
    std::string path = WriteFile(directory, "fat.o", fat);

    // The first slice is sound, but nothing is written until the whole file is.
    Outcome outcome = RunTool({ "+supports-gc", path });
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "error: file '" + path + "' is badly formed: load command 0 has size 4\n");
    EXPECT_EQ(ReadFile(path), fat);
}

TEST(ImageflagsToolTest, FilesBeforeAnErrorKeepTheirChangesAndFilesAfterItAreNotTouched)
{
    testsupport::TemporaryDirectory directory;
    Image image = BuildImage(0x40);
    std::string first = WriteFile(directory, "first.o", image.bytes);
    // Long enough to get past the size check and fail on the magic. Read as a little-endian word,
    // 'n' 'o' 'p' 'e' (6e 6f 70 65) becomes 65706f6e, the value in the message.
    std::string broken = WriteFile(directory, "broken.o", Bytes{ 'n', 'o', 'p', 'e', 0, 0, 0, 0 });
    std::string last = WriteFile(directory, "last.o", image.bytes);

    Outcome outcome = RunTool({ "+supports-gc", first, broken, last });
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, first + ": 0x42 supports-gc has-category-class-properties\n"
                           "error: file '" + broken + "' is not mach-o (magic 65706f6e)\n");
    Image changed = image;
    changed.put32(image.flagsOffsets[0], 0x42);
    EXPECT_EQ(ReadFile(first), changed.bytes);
    // The last file has the same contents as the first, so it would have changed too had the tool
    // gone on after the error.
    EXPECT_EQ(ReadFile(last), image.bytes);
}

TEST(ImageflagsToolTest, FilesThatCannotBeMappedAreReported)
{
    testsupport::TemporaryDirectory directory;
    std::string missing = directory.path() + "/missing.o";
    std::string empty = WriteFile(directory, "empty.o", Bytes());
    // Three bytes of a valid little-endian 64-bit magic, one short of the full word, so length
    // alone decides the result.
    std::string tiny = WriteFile(directory, "tiny.o", Bytes{ 0xCF, 0xFA, 0xED });
    /* A FIFO without a writer must be refused, not waited on. */
    std::string fifo = directory.path() + "/fifo.o";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::string out;
    };
    // The endings of the first two messages are the system's own error texts. An empty file opens
    // normally but fails at mmap, which refuses a zero length.
    std::vector<Case> cases = {
        { missing, "error: open " + missing + ": No such file or directory\n" },
        { empty, "error: mmap " + empty + ": Invalid argument\n" },
        { tiny, "error: file '" + tiny + "' is too small\n" },
        { fifo, "error: " + fifo + ": not a regular file\n" },
        { "/dev/zero", "error: /dev/zero: not a regular file\n" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.path);
        Outcome outcome = RunTool({ c.path });
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.out, c.out);
    }
}

TEST(ImageflagsToolTest, AnArgumentAfterTheFirstFileIsAFile)
{
    testsupport::TemporaryDirectory directory;
    std::string path = WriteFile(directory, "image.o", BuildImage(0x40).bytes);
    // Flag parsing stops at the first file, so the image is shown with its old 0x40 and
    // "+supports-gc" is opened as a relative path. The expected error relies on no such file being
    // in the working directory.
    Outcome outcome = RunTool({ path, "+supports-gc" });
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, path + ": 0x40 has-category-class-properties\nerror: open +supports-gc: No such file or directory\n");
}

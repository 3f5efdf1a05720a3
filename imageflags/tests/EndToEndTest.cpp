/*
 * Runs the built program on object files and checks its exit status, output and effect on the
 * files. Each test builds its objects in a temporary directory of its own, so changes made by one
 * do not reach another. Changed words are read back through ObjdumpFlags by segment and section,
 * and whole files are compared as bytes.
 */
#include "RealObjects.h"

#include <gtest/gtest.h>
#include <testsupport/Paths.h>
#include <testsupport/RunProgram.h>

#include <fstream>
#include <iterator>

using namespace imageflagstest;
using testsupport::ProgramResult;
using testsupport::RunProgram;

namespace {

std::string const Data = "__DATA,__objc_imageinfo";
std::string const Legacy = "__OBJC,__image_info";

ProgramResult Imageflags(std::vector<std::string> const &arguments)
{
    return RunProgram(testsupport::BinDir() + "/imageflags", arguments);
}

std::vector<uint8_t> ReadFile(std::string const &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}

TEST(ImageflagsEndToEndTest, TheFlagsOfRealObjectsAreShown)
{
    testsupport::TemporaryDirectory directory;
    RealObjects objects = BuildRealObjects(directory.path());
    IMAGEFLAGS_REQUIRE_OBJECTS(objects);

    ProgramResult result = Imageflags({ objects.x86_64, objects.arm64, objects.i386, objects.fat });
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    std::string line = ": 0x40 has-category-class-properties\n";
    // The fat file gives three lines, one for each slice.
    EXPECT_EQ(result.out, objects.x86_64 + line + objects.arm64 + line + objects.i386 + line + objects.fat + line + objects.fat + line + objects.fat + line);
}

TEST(ImageflagsEndToEndTest, ChangesAreSeenByAnIndependentReader)
{
    testsupport::TemporaryDirectory directory;
    RealObjects objects = BuildRealObjects(directory.path());
    IMAGEFLAGS_REQUIRE_OBJECTS(objects);
    // The starting value is asserted first, since the changed and restored values expected below
    // rest on it.
    ASSERT_EQ(ObjdumpFlags(objects.x86_64, Data), std::vector<uint32_t>{ 0x40 });

    std::vector<std::string> files = { objects.x86_64, objects.arm64, objects.i386, objects.fat };
    std::vector<std::vector<uint8_t>> originals;
    for (std::string const &file : files) {
        originals.push_back(ReadFile(file));
    }

    std::vector<std::string> arguments = { "+supports-gc", "-has-category-class-properties", "+requires-gc" };
    arguments.insert(arguments.end(), files.begin(), files.end());
    ProgramResult changed = Imageflags(arguments);
    ASSERT_EQ(changed.status, 0) << changed.out;
    // Setting 0x2 and 0x4 in 0x40 gives 0x46, and clearing 0x40 leaves 0x6.
    EXPECT_EQ(ObjdumpFlags(objects.x86_64, Data), std::vector<uint32_t>{ 0x6 });
    EXPECT_EQ(ObjdumpFlags(objects.arm64, Data), std::vector<uint32_t>{ 0x6 });
    // The i386 object keeps its record under the legacy section name. The fat file has two slices
    // with the newer name and one with the legacy name, so it is read twice.
    EXPECT_EQ(ObjdumpFlags(objects.i386, Legacy), std::vector<uint32_t>{ 0x6 });
    EXPECT_EQ(ObjdumpFlags(objects.fat, Data), (std::vector<uint32_t>{ 0x6, 0x6 }));
    EXPECT_EQ(ObjdumpFlags(objects.fat, Legacy), std::vector<uint32_t>{ 0x6 });

    // Changing them back restores every file byte for byte.
    arguments = { "-supports-gc", "+has-category-class-properties", "-requires-gc" };
    arguments.insert(arguments.end(), files.begin(), files.end());
    ProgramResult restored = Imageflags(arguments);
    ASSERT_EQ(restored.status, 0) << restored.out;
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i]);
        EXPECT_EQ(ReadFile(files[i]), originals[i]);
    }
    EXPECT_EQ(ObjdumpFlags(objects.fat, Data), (std::vector<uint32_t>{ 0x40, 0x40 }));
}

TEST(ImageflagsEndToEndTest, ARealFatFileWithOneBrokenSliceIsLeftUntouched)
{
    testsupport::TemporaryDirectory directory;
    RealObjects objects = BuildRealObjects(directory.path());
    IMAGEFLAGS_REQUIRE_OBJECTS(objects);

    // Break the first load command of the last slice: its size becomes 4.
    std::vector<uint8_t> bytes = ReadFile(objects.fat);
    // A header of 8 bytes and two entries of 20 put the third entry at 48; its big-endian slice
    // offset is 8 bytes further in.
    size_t last = 8 + 20 * 2;
    size_t slice = (size_t(bytes[last + 8]) << 24) | (size_t(bytes[last + 9]) << 16) | (size_t(bytes[last + 10]) << 8) | bytes[last + 11];
    // 0xCF as the first byte marks the little-endian 64-bit magic; otherwise the 32-bit header
    // size is taken.
    size_t headerSize = bytes[slice] == 0xCF ? 32 : 28;
    // The size field follows the command's type word and is written low byte first.
    bytes[slice + headerSize + 4] = 4;
    bytes[slice + headerSize + 5] = bytes[slice + headerSize + 6] = bytes[slice + headerSize + 7] = 0;
    std::string path = directory.path() + "/broken-fat.o";
    // The temporary stream is destroyed at the end of the statement, so the file is flushed and
    // closed before the program runs.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<char const *>(bytes.data()), std::streamsize(bytes.size()));

    ProgramResult result = Imageflags({ "+supports-gc", path });
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "error: file '" + path + "' is badly formed: load command 0 has size 4\n");
    // The broken slice comes last, so writing each slice as it is read would already have put 0x42
    // in the first one.
    EXPECT_EQ(ReadFile(path), bytes);
    std::vector<uint32_t> readable = ObjdumpFlags(path, Data);
    ASSERT_FALSE(readable.empty());
    EXPECT_EQ(readable.front(), 0x40u);
}

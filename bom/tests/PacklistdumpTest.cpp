/*
 * Runs the packlistdump program on archive files and checks its exit status, its output and its
 * error text. The archives are built through the library, patched by hand at byte level, taken
 * from CorruptArchives or read from the corpus and fixture folders. Most tests write a file into a
 * temporary directory, run the program on it and compare the text, with addresses masked because
 * they change between runs. Damage that stops the load gives status 1 and one error line, while a
 * bad data block gives only a warning in the listing.
 */
#include "ArchiveBytes.h"
#include "CorruptArchives.h"

#include <bom/bom.h>
#include <gtest/gtest.h>
#include <testsupport/Paths.h>
#include <testsupport/RunProgram.h>

#include <cstring>
#include <fstream>
#include <regex>
#include <sys/stat.h>

using namespace bomtest;
using testsupport::ProgramResult;
using testsupport::RunProgram;

namespace {

std::string Packlistdump()
{
    return testsupport::BinDir() + "/packlistdump";
}

void WriteFile(std::string const &path, Bytes const &bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<char const *>(bytes.data()), std::streamsize(bytes.size()));
}

/// Addresses differ from run to run; only their place in the text is compared.
std::string WithoutAddresses(std::string const &text)
{
    // The 0x prefix is required, so the sizes, printed in hex without one, are still compared:
    // "0x7f10 (c bytes)" becomes "ADDR (c bytes)".
    return std::regex_replace(text, std::regex("0x[0-9a-f]+"), "ADDR");
}

// Takes over the archive and frees it, so callers must not use it afterwards. The file name is
// fixed, so a second call with the same directory would replace the first file.
ProgramResult DumpArchive(testsupport::TemporaryDirectory const &directory, bom_context *archive)
{
    std::string path = directory.path() + "/archive.bom";
    WriteFile(path, ArchiveBytes(archive));
    bom_free(archive);
    return RunProgram(Packlistdump(), { path });
}

bom_context *NewArchive()
{
    return bom_alloc_empty(bom_context_memory(nullptr, 0));
}

size_t Count(std::string const &text, std::string const &part)
{
    size_t count = 0;
    // Moving on by one character also counts overlapping matches: "aa" is found twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

}

TEST(PacklistdumpTest, AnEmptyArchiveShowsItsRegionsAndNothingElse)
{
    testsupport::TemporaryDirectory directory;
    ProgramResult result = DumpArchive(directory, NewArchive());
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(WithoutAddresses(result.out),
              "Start of memory: ADDR\n"
              "Start of index header: ADDR - 24 bytes\n"
              "Start of variable header: ADDR - 4 bytes\n"
              "\n"
              "variables:\n"
              "\n"
              "Number of useful index blocks: 0\n"
              "\n"
              "index:\n");

    // The masked text says nothing about where the regions start, so the real addresses are
    // compared too. A dot does not match a line break in this regex, which keeps each part on its
    // own line.
    std::smatch match;
    ASSERT_TRUE(std::regex_search(result.out, match, std::regex("memory: (0x[0-9a-f]+)\n.*header: (0x[0-9a-f]+) .*\n.*header: (0x[0-9a-f]+) ")));
    uintptr_t start = std::stoull(match[1].str(), nullptr, 16);
    // The index follows the 32-byte header, and the variables follow the 24 bytes of the empty
    // index, at 32 + 24 = 56.
    EXPECT_EQ(std::stoull(match[2].str(), nullptr, 16) - start, 32u);
    EXPECT_EQ(std::stoull(match[3].str(), nullptr, 16) - start, 56u);
}

TEST(PacklistdumpTest, AnEmptyTreeShowsItsVariableAndTwoBlocks)
{
    testsupport::TemporaryDirectory directory;
    bom_context *archive = NewArchive();
    bom_tree_free(bom_tree_alloc_empty(archive, "RENDITIONS"));
    ProgramResult result = DumpArchive(directory, archive);
    EXPECT_EQ(result.status, 0);
    // Two index entries of 8 bytes take the index from 24 to 40 bytes. Block sizes are in hex: c
    // is the 12-byte empty root leaf and 15 the 21-byte tree block.
    EXPECT_EQ(WithoutAddresses(result.out),
              "Start of memory: ADDR\n"
              "Start of index header: ADDR - 40 bytes\n"
              "Start of variable header: ADDR - 20 bytes\n"
              "\n"
              "variables:\n"
              "\tRENDITIONS: index 1\n"
              "\tFound BOM Tree:\n"
              "\n"
              "Number of useful index blocks: 2\n"
              "\n"
              "index:\n"
              "\t0: data at ADDR (c bytes)\n"
              "\t1: data at ADDR (15 bytes)\n");
}

TEST(PacklistdumpTest, TreeEntriesAndPlainVariablesAreShown)
{
    testsupport::TemporaryDirectory directory;
    bom_context *archive = NewArchive();
    // Takes index 0 with an empty block, which moves the tree's root leaf to 1 and its tree block
    // to 2.
    bom_free_indices_add(archive, 1);
    bom_tree *tree = bom_tree_alloc_empty(archive, "KEYS");
    // Each add stores the key and then the value as blocks of their own, here 3 and 4 and then 5
    // and 6. An empty value still gets a block.
    bom_tree_add(tree, "key", 3, "a longer value", 14);
    bom_tree_add(tree, "k", 1, "", 0);
    bom_tree_free(tree);
    bom_variable_add(archive, "HEADER", bom_index_add(archive, "0123456789abcdefghij", 20));
    ProgramResult result = DumpArchive(directory, archive);
    EXPECT_EQ(result.status, 0);
    // The cut drops the region lines. The entry for "k" comes first although it was added last,
    // because entries are in key order. Block 1 has 1c, or 28, bytes: the 12 of an empty leaf and
    // two entries of 8.
    EXPECT_EQ(WithoutAddresses(result.out.substr(result.out.find("variables:"))),
              "variables:\n"
              "\tKEYS: index 2\n"
              "\tFound BOM Tree:\n"
              "\t\tEntry with key of size 1 and value of size 0\n"
              "\t\tEntry with key of size 3 and value of size 14\n"
              "\tHEADER: index 7\n"
              "\n"
              "Number of useful index blocks: 8\n"
              "\n"
              "index:\n"
              "\t0: data at ADDR (0 bytes)\n"
              "\t1: data at ADDR (1c bytes)\n"
              "\t2: data at ADDR (15 bytes)\n"
              "\t3: data at ADDR (3 bytes)\n"
              "\t4: data at ADDR (e bytes)\n"
              "\t5: data at ADDR (1 bytes)\n"
              "\t6: data at ADDR (0 bytes)\n"
              "\t7: data at ADDR (14 bytes)\n");
}

TEST(PacklistdumpTest, ManyVariablesAreShownEachWithTheTreeOfTheFirstOfItsName)
{
    /* A tree with one entry, then a variables region of its own, laid out by
     * hand after it: 100,000 variables naming the tree, one naming its root
     * node (not a tree) and last a second "v0" naming that node too. */
    bom_context *archive = NewArchive();
    bom_tree *tree = bom_tree_alloc_empty(archive, "T");
    bom_tree_add(tree, "k", 1, "v", 1);
    bom_tree_free(tree);
    uint32_t treeBlock = bom_variable_get(archive, "T");
    // The rest of the test relies on this numbering: the root leaf is block 0, which "root" and
    // the second "v0" name, and the tree block is 1.
    ASSERT_EQ(treeBlock, 1u);
    Bytes bytes = ArchiveBytes(archive);
    bom_free(archive);

    size_t const count = 100000;
    Bytes region = Big32(uint32_t(count + 2));
    // A variable is a big-endian block index, one byte for the name's length, and the name without
    // a terminator. The single byte limits names to 255 characters; the longest here has 6.
    auto add = [&](std::string const &name, uint32_t index) {
        Bytes number = Big32(index);
        region.insert(region.end(), number.begin(), number.end());
        region.push_back(uint8_t(name.size()));
        region.insert(region.end(), name.begin(), name.end());
    };
    for (size_t i = 0; i < count; ++i) {
        add("v" + std::to_string(i), treeBlock);
    }
    add("root", 0);
    add("v0", 0);
    // Has to be read before the region is appended, while the size of the bytes is still the
    // offset where the region will start. The header then points there, and the region written by
    // the library is no longer used.
    Write32(&bytes, 24, uint32_t(bytes.size()));
    Write32(&bytes, 28, uint32_t(region.size()));
    bytes.insert(bytes.end(), region.begin(), region.end());

    testsupport::TemporaryDirectory directory;
    std::string path = directory.path() + "/many.bom";
    WriteFile(path, bytes);
    ProgramResult result = RunProgram(Packlistdump(), { path });
    EXPECT_EQ(result.status, 0);
    // The 100,000 variables give one tree each. The second "v0" adds one more, since the tree is
    // looked up by name and the first "v0" is found, while "root" shows none.
    EXPECT_EQ(Count(result.out, "\tFound BOM Tree:\n\t\tEntry with key of size 1 and value of size 1\n"), count + 1);
    EXPECT_NE(result.out.find("\tv99999: index 1\n\tFound BOM Tree:\n"), std::string::npos);
    EXPECT_NE(result.out.find("\troot: index 0\n\tv0: index 0\n\tFound BOM Tree:\n"), std::string::npos);
}

TEST(PacklistdumpTest, ABlockOutsideTheArchiveGetsTheWarningLine)
{
    testsupport::TemporaryDirectory directory;
    bom_context *archive = NewArchive();
    bom_index_add(archive, "abc", 3);
    Bytes bytes = ArchiveBytes(archive);
    bom_free(archive);
    // Changes only the length in the index entry. No tree uses the block, so the archive still
    // loads and the fault shows up in the listing.
    Write32(&bytes, EntryOffset(bytes, 0) + 4, 1000);
    std::string path = directory.path() + "/outside.bom";
    WriteFile(path, bytes);

    ProgramResult result = RunProgram(Packlistdump(), { path });
    EXPECT_EQ(result.status, 0);
    char expected[128];
    // The warning prints the offset and length in decimal but the buffer size in hex.
    snprintf(expected, sizeof(expected), "\nindex:\nwarning: 0 index length (%u, 1000) extends outside buffer (%zx).\n", BlockOffset(bytes, 0), bytes.size());
    // Keeps the subtraction below from wrapping when the output is shorter than expected. Only the
    // end is compared, as the lines before it contain addresses.
    ASSERT_GE(result.out.size(), strlen(expected));
    EXPECT_EQ(result.out.substr(result.out.size() - strlen(expected)), expected);
}

TEST(PacklistdumpTest, ACorruptArchiveFailsToLoad)
{
    testsupport::TemporaryDirectory directory;
    std::vector<Corruption> corruptions = CorruptArchives();
    corruptions.push_back({ "empty file", Bytes() });
    corruptions.push_back({ "not an archive", Bytes(100, 'x') });
    for (Corruption const &corruption : corruptions) {
        SCOPED_TRACE(corruption.name);
        std::string path = directory.path() + "/corrupt.bom";
        WriteFile(path, corruption.bytes);
        ProgramResult result = RunProgram(Packlistdump(), { path });
        EXPECT_EQ(result.status, 1);
        // Nothing may be printed before the whole archive has been accepted.
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "error: failed to load BOM\n");
    }
}

TEST(PacklistdumpTest, AMissingFileIsNotCreated)
{
    testsupport::TemporaryDirectory directory;
    std::string path = directory.path() + "/missing.bom";
    ProgramResult result = RunProgram(Packlistdump(), { path });
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "error: failed to load BOM\n");
    // The program opens its file for reading only, so a wrong path must not leave an empty file
    // behind.
    struct stat info;
    EXPECT_NE(stat(path.c_str(), &info), 0);
}

TEST(PacklistdumpTest, WhatIsNotARegularFileFailsToLoadWithoutWaiting)
{
    testsupport::TemporaryDirectory directory;
    std::string fifo = directory.path() + "/fifo.bom";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opening a pipe for reading normally blocks until a writer comes, and /dev/zero never ends,
    // so the kind of file must be checked before anything waits or reads.
    for (std::string const &path : { fifo, std::string("/dev/zero"), directory.path() }) {
        SCOPED_TRACE(path);
        ProgramResult result = RunProgram(Packlistdump(), { path });
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "error: failed to load BOM\n");
    }
}

TEST(PacklistdumpTest, ExactlyOnePathIsTaken)
{
    // No argument and too many are refused with the same message, before any file is opened.
    for (std::vector<std::string> const &arguments : std::vector<std::vector<std::string>>{ {}, { "a", "b" } }) {
        SCOPED_TRACE(arguments.size());
        ProgramResult result = RunProgram(Packlistdump(), arguments);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "error: missing argument\n");
    }
}

TEST(PacklistdumpTest, RealArchivesDump)
{
    ZENDREL_REQUIRE_CORPUS();
    std::string corpus = testsupport::CorpusDir();
    struct Case {
        std::string path;
        size_t variables;
        size_t trees;
        size_t entries;
        std::string blockCount;
    };
    std::vector<Case> cases = {
        { "/bom/ExifTool-OSX/ExifTool-9.47.pkg/Contents/Archive.bom", 5, 3, 200, "610" },
        { "/car/SwiftGen@6beea59/SwiftGen.playground/Resources/Assets.car", 4, 2, 4, "14" },
        { "/car/sudoku@ea933ce/Resources/Assets.car", 7, 4, 35, "72" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.path);
        ProgramResult result = RunProgram(Packlistdump(), { corpus + c.path });
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "");
        // Variable lines are the ones that contain ": index " with a space after it; the headings
        // have no such text.
        EXPECT_EQ(Count(result.out, ": index "), c.variables);
        EXPECT_EQ(Count(result.out, "\tFound BOM Tree:\n"), c.trees);
        EXPECT_EQ(Count(result.out, "\t\tEntry with key"), c.entries);
        // The line break ends the number, so that 14 does not also match 140.
        EXPECT_NE(result.out.find("Number of useful index blocks: " + c.blockCount + "\n"), std::string::npos);
        // Counts the lines from the "index:" heading on, less the heading itself. Equality means
        // that each of them describes a block and none is a warning.
        EXPECT_EQ(Count(result.out, ": data at "), Count(result.out.substr(result.out.find("index:")), "\n") - 1);
    }
}

TEST(PacklistdumpTest, FixtureArchivesDumpOrFail)
{
    std::string folder = testsupport::FixturesDir() + "/bom";
    ProgramResult sound = RunProgram(Packlistdump(), { folder + "/branched-tree.bom" });
    EXPECT_EQ(sound.status, 0);
    // Only the part before the block count is compared. Indices are in hex, so T is block 10 and E
    // is block 12. The 128 index bytes are the 24 of an empty index and 13 entries of 8.
    EXPECT_EQ(WithoutAddresses(sound.out.substr(0, sound.out.find("\nNumber"))),
              "Start of memory: ADDR\n"
              "Start of index header: ADDR - 128 bytes\n"
              "Start of variable header: ADDR - 32 bytes\n"
              "\n"
              "variables:\n"
              "\tDATA: index 0\n"
              "\tT: index a\n"
              "\tFound BOM Tree:\n"
              "\t\tEntry with key of size 1 and value of size 1\n"
              "\t\tEntry with key of size 1 and value of size 1\n"
              "\t\tEntry with key of size 1 and value of size 1\n"
              "\tE: index c\n"
              "\tFound BOM Tree:\n");

    for (char const *name : { "leaf-chain-loop.bom", "index-region-wraps.bom" }) {
        SCOPED_TRACE(name);
        ProgramResult result = RunProgram(Packlistdump(), { folder + "/" + name });
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "error: failed to load BOM\n");
    }
}

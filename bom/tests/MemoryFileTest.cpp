/*
 * Tests the memory that bom_context_memory_file puts behind an archive: when the file is created,
 * extended or left alone, and what the data, size, resize and free members hold in each case. Some
 * tests call resize and free directly, others work through a bom_context that owns the memory.
 * Files are read back only after the memory or its context has been freed, so that the comparison
 * sees the finished file.
 */
#include "ArchiveBytes.h"

#include <bom/bom.h>
#include <gtest/gtest.h>
#include <testsupport/Paths.h>

#include <fstream>
#include <iterator>
#include <sys/stat.h>

using namespace bomtest;

namespace {

// A file that cannot be opened gives empty bytes, the same as an empty file.
Bytes ReadFile(std::string const &path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces what the file held. The stream closes on return, so the bytes can be read or mapped
// straight afterwards.
void WriteFile(std::string const &path, Bytes const &bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<char const *>(bytes.data()), std::streamsize(bytes.size()));
}

bool Exists(std::string const &path)
{
    // Any failure of stat counts as absent, not only a missing file.
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// Adds b before a, so that the order in the finished tree comes from sorting. The archive stays
// with the caller, who frees it.
void BuildSample(bom_context *archive)
{
    bom_variable_add(archive, "DATA", bom_index_add(archive, "payload", 7));
    bom_tree *tree = bom_tree_alloc_empty(archive, "KEYS");
    bom_tree_add(tree, "b", 1, "2", 1);
    bom_tree_add(tree, "a", 1, "1", 1);
    bom_tree_free(tree);
}

}

TEST(BomMemoryFileTest, AMissingFileOpenedForReadingIsTheEmptyMemoryAndStaysMissing)
{
    testsupport::TemporaryDirectory directory;
    std::string path = directory.path() + "/missing.bom";
    // With no file there is nothing to hold, so all members are null or zero and the test has no
    // free to call.
    bom_memory_context memory = bom_context_memory_file(path.c_str(), false, 0);
    EXPECT_EQ(memory.data, nullptr);
    EXPECT_EQ(memory.size, 0u);
    EXPECT_EQ(memory.resize, nullptr);
    EXPECT_EQ(memory.free, nullptr);
    EXPECT_FALSE(Exists(path));
}

TEST(BomMemoryFileTest, AWritableMissingFileIsCreatedEmptyAndMappedOnFirstGrowth)
{
    testsupport::TemporaryDirectory directory;
    std::string path = directory.path() + "/new.bom";
    bom_memory_context memory = bom_context_memory_file(path.c_str(), true, 0);
    ASSERT_NE(memory.resize, nullptr);
    // The new file has no bytes and a mapping cannot have length zero, so data stays null until
    // the first resize.
    EXPECT_EQ(memory.data, nullptr);
    EXPECT_EQ(memory.size, 0u);
    EXPECT_TRUE(Exists(path));

    // resize takes the context itself because it updates both data and size. A data pointer read
    // earlier must not be used afterwards.
    memory.resize(&memory, 100);
    ASSERT_NE(memory.data, nullptr);
    EXPECT_EQ(memory.size, 100u);
    memory.free(&memory);
    EXPECT_EQ(ReadFile(path).size(), 100u);
}

TEST(BomMemoryFileTest, AnArchiveBuiltInAFileMatchesOneBuiltOnTheHeap)
{
    testsupport::TemporaryDirectory directory;
    std::string path = directory.path() + "/Assets.car";
    bom_context *file = bom_alloc_empty(bom_context_memory_file(path.c_str(), true, 0));
    ASSERT_NE(file, nullptr);
    BuildSample(file);
    // Freed before the file is read and compared below.
    bom_free(file);

    bom_context *heap = bom_alloc_empty(bom_context_memory(nullptr, 0));
    BuildSample(heap);
    // The bytes must match exactly, so the result may not depend on how the memory grows.
    EXPECT_EQ(ReadFile(path), ArchiveBytes(heap));
    bom_free(heap);

    bom_context *loaded = bom_alloc_load(bom_context_memory_file(path.c_str(), false, 0));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(TreeEntries(loaded, "KEYS"), (std::vector<std::string>{ "a=1", "b=2" }));
    bom_free(loaded);
}

TEST(BomMemoryFileTest, AMinimumSizeExtendsTheFile)
{
    testsupport::TemporaryDirectory directory;
    std::string path = directory.path() + "/small";
    WriteFile(path, Bytes{ 1, 2, 3 });
    // The minimum size of 64 lengthens the 3-byte file and keeps its first bytes.
    bom_memory_context memory = bom_context_memory_file(path.c_str(), true, 64);
    ASSERT_NE(memory.data, nullptr);
    EXPECT_EQ(memory.size, 64u);
    EXPECT_EQ(static_cast<uint8_t *>(memory.data)[2], 3);
    memory.free(&memory);
    EXPECT_EQ(ReadFile(path).size(), 64u);
}

TEST(BomMemoryFileTest, ShrinkingLeavesTheFileAtItsLength)
{
    testsupport::TemporaryDirectory directory;
    std::string path = directory.path() + "/shrink";
    WriteFile(path, Bytes(200, 7));
    bom_memory_context memory = bom_context_memory_file(path.c_str(), true, 0);
    memory.resize(&memory, 50);
    EXPECT_EQ(memory.size, 50u);
    EXPECT_EQ(static_cast<uint8_t *>(memory.data)[49], 7);
    // Shrinking changes only what the context shows, even down to zero, where data becomes null.
    // The file keeps its 200 bytes.
    memory.resize(&memory, 0);
    EXPECT_EQ(memory.data, nullptr);
    memory.free(&memory);
    EXPECT_EQ(ReadFile(path), Bytes(200, 7));
}

TEST(BomMemoryFileTest, AnArchiveOpenedForReadingNeverChangesItsFile)
{
    testsupport::TemporaryDirectory directory;
    std::string path = directory.path() + "/read.bom";
    bom_context *heap = bom_alloc_empty(bom_context_memory(nullptr, 0));
    BuildSample(heap);
    // Must come before the bytes are taken: the spare index entries are what lets
    // bom_free_indices_add succeed below without growing the memory.
    bom_index_reserve(heap, 4);
    Bytes original = ArchiveBytes(heap);
    bom_free(heap);
    WriteFile(path, original);

    bom_context *archive = bom_alloc_load(bom_context_memory_file(path.c_str(), false, 0));
    ASSERT_NE(archive, nullptr);
    // A new block or variable needs more bytes, and memory opened for reading cannot grow, so both
    // calls report failure.
    EXPECT_EQ(bom_index_add(archive, "x", 1), BOM_INDEX_NONE);
    EXPECT_FALSE(bom_variable_add(archive, "X", 0));
    // Room already in the index needs no growth: the change stays in memory.
    EXPECT_NE(bom_free_indices_add(archive, 1), BOM_INDEX_NONE);
    bom_free(archive);
    // Although the free entry was written to memory, nothing of it may reach the file.
    EXPECT_EQ(ReadFile(path), original);
}

TEST(BomMemoryFileTest, ADirectoryIsNotAMemory)
{
    testsupport::TemporaryDirectory directory;
    // Opening a directory for reading can succeed on POSIX, so the kind of file has to be checked
    // as well. The result is the same empty memory as for a missing file.
    bom_memory_context memory = bom_context_memory_file(directory.path().c_str(), false, 0);
    EXPECT_EQ(memory.resize, nullptr);
    EXPECT_EQ(memory.size, 0u);
}

/*
 * Checks the archive calls against exact byte layouts and against what must survive when regions
 * grow. A typical test starts from an empty archive, adds blocks, variables or free entries, and
 * then compares a snapshot or looks the data up again. Much of the arithmetic rests on the 60-byte
 * empty archive, where an index entry costs 8 bytes and whatever lies behind a grown region moves.
 * Refused operations are held to leaving the bytes unchanged, and the loading tests count releases
 * to settle who owns the memory.
 */
#include "ArchiveBytes.h"

#include <bom/bom.h>
#include <gtest/gtest.h>

#include <cstring>

using namespace bomtest;

namespace {

// Frees the context when a test ends, including when a failed ASSERT returns early.
struct ArchiveDeleter {
    void operator()(bom_context *archive) const { bom_free(archive); }
};
using Archive = std::unique_ptr<bom_context, ArchiveDeleter>;

Archive NewArchive()
{
    return Archive(bom_alloc_empty(bom_context_memory(nullptr, 0)));
}

// Passes the length without a terminator, so an empty string makes a block of length zero. The
// result is the new block's index.
uint32_t AddText(bom_context *archive, std::string const &text)
{
    return bom_index_add(archive, text.data(), text.size());
}

}

TEST(BomArchiveTest, NewArchiveIsTheSixtyByteEmptyArchive)
{
    Archive archive = NewArchive();
    ASSERT_NE(archive, nullptr);
    // The 32 header bytes: magic, version 1, no blocks, the index region at 32 with 24 bytes, and
    // the variables region at 56 with 4.
    Bytes expected = { 'B', 'O', 'M', 'S', 't', 'o', 'r', 'e', 0, 0, 0, 1, 0, 0, 0, 0,
                       0, 0, 0, 0x20, 0, 0, 0, 0x18, 0, 0, 0, 0x38, 0, 0, 0, 4 };
    // Fills the remaining 28 bytes with zeros: the index region's 24 and the variable count's 4.
    expected.resize(60, 0);
    EXPECT_EQ(ArchiveBytes(archive.get()), expected);
}

TEST(BomArchiveTest, AddingABlockGrowsTheIndexAndAppendsTheBytes)
{
    Archive archive = NewArchive();
    EXPECT_EQ(AddText(archive.get(), "hello"), 0u);

    Bytes bytes = ArchiveBytes(archive.get());
    // 60 bytes, plus 8 for the index entry, plus the 5 of the text. Stopping here on a mismatch
    // keeps the fixed offsets below within the snapshot.
    ASSERT_EQ(bytes.size(), 73u);
    EXPECT_EQ(Read32(bytes, 12), 1u);
    EXPECT_EQ(Read32(bytes, 16), 32u);
    EXPECT_EQ(Read32(bytes, 20), 32u);
    // The index region grew from 24 to 32 bytes, which pushes the variables region from 56 to 64.
    // Its 4-byte count ends at 68, where the block begins.
    EXPECT_EQ(Read32(bytes, 24), 64u);
    EXPECT_EQ(Read32(bytes, 28), 4u);
    EXPECT_EQ(Read32(bytes, 32), 1u);
    EXPECT_EQ(BlockOffset(bytes, 0), 68u);
    EXPECT_EQ(BlockLength(bytes, 0), 5u);
    EXPECT_EQ(std::string(bytes.begin() + 68, bytes.end()), "hello");

    size_t length = 0;
    void *block = bom_index_get(archive.get(), 0, &length);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::string(static_cast<char *>(block), length), "hello");
}

TEST(BomArchiveTest, AddingAVariableMovesTheBlocksBehindIt)
{
    Archive archive = NewArchive();
    AddText(archive.get(), "hello");
    ASSERT_TRUE(bom_variable_add(archive.get(), "NAMES", 0));

    Bytes bytes = ArchiveBytes(archive.get());
    // A name of 5 characters takes ((5 + 5) & ~3) + 4 = 12 bytes, so 73 becomes 85 and the block
    // moves from 68 to 80.
    ASSERT_EQ(bytes.size(), 85u);
    EXPECT_EQ(BlockOffset(bytes, 0), 80u);
    EXPECT_EQ(Read32(bytes, 24), 64u);
    EXPECT_EQ(Read32(bytes, 28), 16u);
    EXPECT_EQ(Read32(bytes, 64), 1u);
    // The entry starts behind the 4-byte count at 64 and uses 10 of its 12 bytes: the index, the
    // length and the name. The other two are padding.
    Bytes entry(bytes.begin() + 68, bytes.begin() + 78);
    EXPECT_EQ(entry, (Bytes{ 0, 0, 0, 0, 5, 'N', 'A', 'M', 'E', 'S' }));
    EXPECT_EQ(std::string(bytes.begin() + 80, bytes.end()), "hello");
    EXPECT_EQ(bom_variable_get(archive.get(), "NAMES"), 0u);
}

// Adding a name twice keeps both entries. Lookup scans from the front and returns the first, while
// iteration shows the two of them.
TEST(BomArchiveTest, VariablesKeepTheirOrderAndTheFirstOfANameWins)
{
    Archive archive = NewArchive();
    for (uint32_t i = 0; i < 3; ++i) {
        AddText(archive.get(), "block" + std::to_string(i));
    }
    EXPECT_TRUE(bom_variable_add(archive.get(), "B", 2));
    EXPECT_TRUE(bom_variable_add(archive.get(), "A", 0));
    EXPECT_TRUE(bom_variable_add(archive.get(), "B", 1));
    EXPECT_TRUE(bom_variable_add(archive.get(), "", 1));

    EXPECT_EQ(Variables(archive.get()), (std::vector<std::string>{ "B=2", "A=0", "B=1", "=1" }));
    EXPECT_EQ(bom_variable_get(archive.get(), "B"), 2u);
    EXPECT_EQ(bom_variable_get(archive.get(), "b"), BOM_INDEX_NONE);
    // Lengths are compared before the characters, so neither "A" nor "B" matches this longer name.
    EXPECT_EQ(bom_variable_get(archive.get(), "AB"), BOM_INDEX_NONE);
    // An empty name is an ordinary entry with length zero, and it is found like the others.
    EXPECT_EQ(bom_variable_get(archive.get(), ""), 1u);

    // Every block still holds its own bytes after the variables moved them.
    for (uint32_t i = 0; i < 3; ++i) {
        size_t length = 0;
        char const *block = static_cast<char const *>(bom_index_get(archive.get(), i, &length));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(std::string(block, length), "block" + std::to_string(i));
    }
}

TEST(BomArchiveTest, VariableIterationStopsWhenTheCallbackSaysSo)
{
    Archive archive = NewArchive();
    // The index is stored without being looked up, so a variable can be added although the archive
    // has no blocks.
    bom_variable_add(archive.get(), "one", 0);
    bom_variable_add(archive.get(), "two", 0);
    int calls = 0;
    // The first call raises the counter to 1, and 1 < 1 is false, which ends the walk before
    // "two".
    bom_variable_iterate(
        archive.get(), [](bom_context *, char const *, uint32_t, void *user) { return ++*static_cast<int *>(user) < 1; }, &calls);
    EXPECT_EQ(calls, 1);
}

TEST(BomArchiveTest, ANameLongerThanItsLengthByteIsRefused)
{
    Archive archive = NewArchive();
    AddText(archive.get(), "x");
    Bytes before = ArchiveBytes(archive.get());

    // An entry stores its name length in one byte, so 255 is the longest that fits and 256 is
    // refused.
    std::string tooLong(256, 'n');
    EXPECT_FALSE(bom_variable_add(archive.get(), tooLong.c_str(), 0));
    EXPECT_EQ(ArchiveBytes(archive.get()), before);
    // The refusal must also leave behind no blocks made for the tree, which the byte comparison
    // below would reveal.
    EXPECT_EQ(bom_tree_alloc_empty(archive.get(), tooLong.c_str()), nullptr);
    EXPECT_EQ(ArchiveBytes(archive.get()), before);

    std::string longest(255, 'n');
    EXPECT_TRUE(bom_variable_add(archive.get(), longest.c_str(), 0));
    EXPECT_EQ(bom_variable_get(archive.get(), longest.c_str()), 0u);
    EXPECT_EQ(Variables(archive.get()), (std::vector<std::string>{ longest + "=0" }));
}

TEST(BomArchiveTest, FreeIndicesAreEmptyEntriesOutsideTheBlockCount)
{
    Archive archive = NewArchive();
    AddText(archive.get(), "a");
    AddText(archive.get(), "b");
    // The result is the last index after the call. With two blocks and nothing added that is 1;
    // three more entries make it 4.
    EXPECT_EQ(bom_free_indices_add(archive.get(), 0), 1u);
    EXPECT_EQ(bom_free_indices_add(archive.get(), 3), 4u);

    Bytes bytes = ArchiveBytes(archive.get());
    // The header's block count stays at 2, while the count at the start of the index region
    // includes the free entries and reaches 5.
    EXPECT_EQ(Read32(bytes, 12), 2u);
    EXPECT_EQ(Read32(bytes, Read32(bytes, 16)), 5u);
    // Starts at a value other than zero, to show that the lookup writes the length.
    size_t length = 99;
    // A free entry gives the start of the buffer with length zero, unlike an index past the last
    // entry, which gives null.
    EXPECT_EQ(bom_index_get(archive.get(), 3, &length), bom_memory(archive.get())->data);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(bom_index_get(archive.get(), 5, &length), nullptr);

    // The next block follows the free entries.
    EXPECT_EQ(AddText(archive.get(), "c"), 5u);
    // Adding a block brings the header count up to 6, so it now covers the free entries before the
    // new block as well.
    EXPECT_EQ(Read32(ArchiveBytes(archive.get()), 12), 6u);
}

TEST(BomArchiveTest, FreeIndicesOnAnEmptyArchiveWithNoneAddedGiveNoIndex)
{
    Archive archive = NewArchive();
    // With no entries there is no last index to return.
    EXPECT_EQ(bom_free_indices_add(archive.get(), 0), BOM_INDEX_NONE);
}

TEST(BomArchiveTest, ReservingIndexRoomSparesLaterInsertions)
{
    Archive archive = NewArchive();
    ASSERT_TRUE(bom_index_reserve(archive.get(), 10));
    Bytes reserved = ArchiveBytes(archive.get());
    // Ten entries of 8 bytes add 80 to the 60. The index region grows from 24 to 104 and the
    // variables region moves to 136, but the entry count stays zero.
    EXPECT_EQ(reserved.size(), 140u);
    EXPECT_EQ(Read32(reserved, 20), 104u);
    EXPECT_EQ(Read32(reserved, 24), 136u);
    EXPECT_EQ(Read32(reserved, 32), 0u);

    for (int i = 0; i < 8; ++i) {
        AddText(archive.get(), "z");
    }
    Bytes bytes = ArchiveBytes(archive.get());
    EXPECT_EQ(Read32(bytes, 20), 104u);
    // The eight blocks use reserved entries, so the archive grows only by their one byte each,
    // from 140 to 148.
    EXPECT_EQ(bytes.size(), 148u);
}

TEST(BomArchiveTest, AppendingToABlockMovesTheBlocksAfterIt)
{
    Archive archive = NewArchive();
    AddText(archive.get(), "abc");
    AddText(archive.get(), "def");
    ASSERT_TRUE(bom_index_append(archive.get(), 0, 2));

    size_t length = 0;
    // Both pointers are taken after the append and nothing grows the archive between them, so they
    // can be compared below.
    uint8_t *first = static_cast<uint8_t *>(bom_index_get(archive.get(), 0, &length));
    ASSERT_EQ(length, 5u);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(first), 3), "abc");
    char const *second = static_cast<char const *>(bom_index_get(archive.get(), 1, &length));
    EXPECT_EQ(std::string(second, length), "def");
    // Block 0 went from 3 to 5 bytes, so the second block now starts 5 bytes after the first.
    EXPECT_EQ(second, reinterpret_cast<char *>(first) + 5);
}

TEST(BomArchiveTest, AppendingToABlockThatIsNotThereIsRefused)
{
    Archive archive = NewArchive();
    AddText(archive.get(), "abc");
    bom_free_indices_add(archive.get(), 1);
    Bytes before = ArchiveBytes(archive.get());
    // Index 7 is past the last entry, and index 1 is a free entry with no block to extend.
    EXPECT_FALSE(bom_index_append(archive.get(), 7, 4));
    EXPECT_FALSE(bom_index_append(archive.get(), 1, 4));
    EXPECT_EQ(ArchiveBytes(archive.get()), before);
}

TEST(BomArchiveTest, AppendingToAnEmptyBlockKeepsItsPlace)
{
    Archive archive = NewArchive();
    AddText(archive.get(), "head");
    AddText(archive.get(), "");
    ASSERT_TRUE(bom_index_append(archive.get(), 1, 3));
    Bytes bytes = ArchiveBytes(archive.get());
    EXPECT_EQ(BlockLength(bytes, 1), 3u);
    // The empty block sits at the end of the archive, so its 3 new bytes are the last ones. The 4
    // bytes of "head" come just before, at size - 7.
    EXPECT_EQ(BlockOffset(bytes, 1), bytes.size() - 3);
    EXPECT_EQ(BlockOffset(bytes, 0), bytes.size() - 7);
    size_t length = 0;
    char const *head = static_cast<char const *>(bom_index_get(archive.get(), 0, &length));
    EXPECT_EQ(std::string(head, length), "head");
}

TEST(BomArchiveTest, BlocksCopiedFromTheArchiveItselfSurviveItsGrowth)
{
    Archive archive = NewArchive();
    AddText(archive.get(), std::string(4096, 'q'));
    size_t length = 0;
    // The source lies in the buffer that the add must enlarge, so the bytes have to be copied
    // correctly even if the buffer moves.
    void *block = bom_index_get(archive.get(), 0, &length);
    ASSERT_EQ(bom_index_add(archive.get(), block, length), 1u);
    char const *copy = static_cast<char const *>(bom_index_get(archive.get(), 1, &length));
    EXPECT_EQ(std::string(copy, length), std::string(4096, 'q'));
}

// Offsets and lengths are 32-bit fields. A block of 0xFFFFFFFF bytes on top of the existing 60
// goes past that, and 2^31 index entries would need 2^34 bytes.
TEST(BomArchiveTest, AnArchiveCannotReachFourGibibytes)
{
    Archive archive = NewArchive();
    Bytes before = ArchiveBytes(archive.get());
    // The data pointer is null, so the size has to be refused before a byte is copied from it.
    EXPECT_EQ(bom_index_add(archive.get(), nullptr, size_t(0xFFFFFFFFu)), BOM_INDEX_NONE);
    EXPECT_FALSE(bom_index_reserve(archive.get(), size_t(1) << 31));
    EXPECT_EQ(bom_free_indices_add(archive.get(), size_t(1) << 31), BOM_INDEX_NONE);
    EXPECT_EQ(ArchiveBytes(archive.get()), before);
}

TEST(BomArchiveTest, IndexIterationVisitsEveryEntryInOrder)
{
    Archive archive = NewArchive();
    AddText(archive.get(), "one");
    bom_free_indices_add(archive.get(), 1);
    AddText(archive.get(), "three");
    std::vector<std::string> seen;
    bom_index_iterate(
        archive.get(),
        [](bom_context *, uint32_t index, void *data, size_t length, void *user) {
            static_cast<std::vector<std::string> *>(user)->push_back(std::to_string(index) + ":" + std::string(static_cast<char *>(data), length));
            return true;
        },
        &seen);
    // The free entry is visited too, with length zero, and shows up as "1:".
    EXPECT_EQ(seen, (std::vector<std::string>{ "0:one", "1:", "2:three" }));
}

TEST(BomArchiveTest, ABlockOutsideTheBufferIsWarnedAboutAndSkipped)
{
    Archive archive = NewArchive();
    AddText(archive.get(), "one");
    AddText(archive.get(), "two");
    Bytes bytes = ArchiveBytes(archive.get());
    // Sets the length field of block 0 to 256, far more than the 82 bytes of the whole archive.
    // Loading still succeeds; the bad range shows only when the block is asked for.
    Write32(&bytes, EntryOffset(bytes, 0) + 4, 0x100);
    Archive loaded(bom_alloc_load(bom_context_memory(bytes.data(), bytes.size())));
    ASSERT_NE(loaded, nullptr);

    testing::internal::CaptureStdout();
    EXPECT_EQ(bom_index_get(loaded.get(), 0, nullptr), nullptr);
    char expected[128];
    // The message prints the buffer size in hexadecimal but the offset and length in decimal:
    // block 0 at 76 in 82 bytes gives (76, 256) and 52.
    snprintf(expected, sizeof(expected), "warning: 0 index length (%u, 256) extends outside buffer (%zx).\n", BlockOffset(bytes, 0), bytes.size());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);

    testing::internal::CaptureStdout();
    // An index past the last entry also gives null, but without a warning.
    EXPECT_EQ(bom_index_get(loaded.get(), 2, nullptr), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    int calls = 0;
    testing::internal::CaptureStdout();
    bom_index_iterate(
        loaded.get(), [](bom_context *, uint32_t index, void *, size_t, void *user) { ++*static_cast<int *>(user); return index == 1; }, &calls);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(calls, 1);
}

TEST(BomArchiveTest, AWrittenArchiveLoadsBackUnchanged)
{
    Archive archive = NewArchive();
    AddText(archive.get(), "payload");
    bom_variable_add(archive.get(), "DATA", 0);
    bom_tree *tree = bom_tree_alloc_empty(archive.get(), "KEYS");
    ASSERT_NE(tree, nullptr);
    bom_tree_add(tree, "k", 1, "v", 1);
    bom_tree_free(tree);
    Bytes bytes = ArchiveBytes(archive.get());

    // Declared before the archive, so the counter still exists when the archive releases its
    // memory, even after an early return.
    int frees = 0;
    Archive loaded(bom_alloc_load(CountedMemory(bytes, &frees)));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(ArchiveBytes(loaded.get()), bytes);
    // The payload is block 0. The variable KEYS names block 2, so creating the tree used index 1
    // first.
    EXPECT_EQ(Variables(loaded.get()), (std::vector<std::string>{ "DATA=0", "KEYS=2" }));
    EXPECT_EQ(TreeEntries(loaded.get(), "KEYS"), (std::vector<std::string>{ "k=v" }));
    loaded.reset();
    // The loaded archive owned the memory, and freeing the archive released it once.
    EXPECT_EQ(frees, 1);
}

// A load that fails still takes the memory over: it is released exactly once, and the caller must
// not free it again.
TEST(BomArchiveTest, LoadingSomethingElseReleasesTheMemory)
{
    Archive archive = NewArchive();
    Bytes good = ArchiveBytes(archive.get());
    struct Case {
        char const *name;
        Bytes bytes;
    };
    Bytes otherMagic = good;
    otherMagic[0] = 'X';
    Bytes version2 = good;
    Write32(&version2, 8, 2);
    std::vector<Case> cases = {
        { "31 bytes", Bytes(good.begin(), good.begin() + 31) },
        { "empty", Bytes() },
        { "other magic", otherMagic },
        { "version 2", version2 },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        int frees = 0;
        EXPECT_EQ(bom_alloc_load(CountedMemory(c.bytes, &frees)), nullptr);
        EXPECT_EQ(frees, 1);
    }
}

TEST(BomArchiveTest, AnEmptyArchiveNeedsAMemoryThatCanGrow)
{
    int frees = 0;
    bom_memory_context memory = CountedMemory(Bytes(8, 0), &frees);
    // The copy shares its data and counter with the original, so only one of the two may be freed.
    bom_memory_context fixed = memory;
    fixed.resize = nullptr;
    EXPECT_EQ(bom_alloc_empty(fixed), nullptr);
    // Here a refusal leaves the memory with the caller, unlike a failed load, so the test frees it
    // itself.
    EXPECT_EQ(frees, 0);
    memory.free(&memory);
    EXPECT_EQ(frees, 1);
}

TEST(BomArchiveTest, FreeingNothingIsHarmless)
{
    bom_free(nullptr);
    bom_tree_free(nullptr);
    bom_memory_context empty = bom_context_memory(nullptr, 0);
    // Loading from a memory without bytes fails in the ordinary way and returns null.
    EXPECT_EQ(bom_alloc_load(empty), nullptr);
}

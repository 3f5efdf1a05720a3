/*
 * Tests how the library meets damaged archives. Damage to the header, the regions or the links
 * between tree nodes must make bom_alloc_load return null, while a block that proves bad only when
 * its data is wanted must leave the rest usable. Most tests start from the bytes of
 * MakeSampleArchive, broken either here or by CorruptArchives. The last two build archives of
 * their own, to check nodes that are reached from more than one tree.
 */
#include "CorruptArchives.h"

#include <bom/bom.h>
#include <gtest/gtest.h>

using namespace bomtest;

TEST(BomCorruptArchiveTest, TheSampleArchiveLoads)
{
    SampleArchive sample = MakeSampleArchive();
    int frees = 0;
    bom_context *archive = bom_alloc_load(CountedMemory(sample.bytes, &frees));
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(TreeEntries(archive, "T"), (std::vector<std::string>{ "a=1", "b=2", "c=3" }));
    bom_free(archive);
    // The context owns its memory, so bom_free must release it, and once only.
    EXPECT_EQ(frees, 1);
}

TEST(BomCorruptArchiveTest, ACorruptArchiveDoesNotLoad)
{
    for (Corruption const &corruption : CorruptArchives()) {
        SCOPED_TRACE(corruption.name);
        int frees = 0;
        // A failed load returns no context to free, so it must release the memory itself before it
        // returns null.
        EXPECT_EQ(bom_alloc_load(CountedMemory(corruption.bytes, &frees)), nullptr);
        EXPECT_EQ(frees, 1);
    }
}

TEST(BomCorruptArchiveTest, EveryOperationOnAnUncheckedCorruptArchiveStaysInBounds)
{
    // _bom_alloc takes the bytes without looking, so each operation must
    // check for itself; the sanitizer build turns any stray access into a failure.
    for (Corruption const &corruption : CorruptArchives()) {
        SCOPED_TRACE(corruption.name);
        bom_context *archive = _bom_alloc(bom_context_memory(corruption.bytes.data(), corruption.bytes.size()));
        // Asserted before stdout is captured: a failed ASSERT leaves the test at once and would
        // leave the capture open.
        ASSERT_NE(archive, nullptr);
        testing::internal::CaptureStdout();
        // The results are ignored, as only the memory accesses matter here. The calls share one
        // archive, so later ones also work on what earlier ones changed.
        TreeEntries(archive, "T");
        TreeEntries(archive, "E");
        Variables(archive);
        bom_index_iterate(archive, [](bom_context *, uint32_t, void *, size_t, void *) { return true; }, nullptr);
        for (uint32_t i = 0; i < 20; ++i) {
            bom_index_get(archive, i, nullptr);
            bom_index_append(archive, i, 1);
        }
        bom_index_add(archive, "more", 4);
        bom_index_reserve(archive, 2);
        bom_free_indices_add(archive, 2);
        bom_variable_add(archive, "NEW", 0);
        // In the sound sample T has a branch root, which takes no new entries, and E an empty leaf
        // root, which does. Either may fail to load once the archive is broken.
        if (bom_tree *tree = bom_tree_alloc_load(archive, "T")) {
            bom_tree_add(tree, "d", 1, "4", 1);
            bom_tree_reserve(tree, 2);
            bom_tree_free(tree);
        }
        if (bom_tree *tree = bom_tree_alloc_load(archive, "E")) {
            bom_tree_add(tree, "d", 1, "4", 1);
            bom_tree_free(tree);
        }
        bom_tree_free(bom_tree_alloc_empty(archive, "NEWTREE"));
        testing::internal::GetCapturedStdout();
        bom_free(archive);
    }
}

TEST(BomCorruptArchiveTest, FaultsFoundOnlyOnAccessDoNotStopLoading)
{
    SampleArchive sample = MakeSampleArchive();
    struct Case {
        char const *name;
        size_t offset;
        uint32_t value;
    };
    Bytes const &good = sample.bytes;
    // Block 0 is DATA, the first one added, and its length lies 4 bytes into its index entry. The
    // variables region starts with a 4-byte count, so offset 4 there is the block index of the
    // first variable. None of the three faults touches a node, so the tree can still be walked.
    std::vector<Case> cases = {
        { "a block past the end", EntryOffset(good, 0) + 4, 0x7FFFFFFF },
        { "a variable naming no block", Read32(good, 24) + 4, 4000 },
        { "a key block past the end", EntryOffset(good, 1), 0xFFFFFFFF },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = good;
        Write32(&bytes, c.offset, c.value);
        bom_context *archive = bom_alloc_load(bom_context_memory(bytes.data(), bytes.size()));
        ASSERT_NE(archive, nullptr);
        // Three entries even where a key block is bad: the walk passes the key as null and still
        // counts the entry.
        EXPECT_EQ(TreeEntries(archive, "T").size(), 3u);
        bom_free(archive);
    }
}

TEST(BomCorruptArchiveTest, ACutLastBlockIsOnlyMissing)
{
    SampleArchive sample = MakeSampleArchive();
    // The last block is the tree block of E, which is added last. The cut leaves 20 of its 21
    // bytes, so E cannot be opened while T, stored before it, is whole.
    Bytes cut(sample.bytes.begin(), sample.bytes.end() - 1);
    bom_context *archive = bom_alloc_load(bom_context_memory(cut.data(), cut.size()));
    ASSERT_NE(archive, nullptr);
    testing::internal::CaptureStdout();
    EXPECT_EQ(bom_tree_alloc_load(archive, "E"), nullptr);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(TreeEntries(archive, "T").size(), 3u);
    bom_free(archive);
}

TEST(BomCorruptArchiveTest, TreesMayShareTheirLeaves)
{
    bom_context *archive = bom_alloc_empty(bom_context_memory(nullptr, 0));
    BranchedTree shared = AddBranchedTree(archive, "T");
    // Together with T, these trees reach the same leaves several times. Meeting a node again from
    // another tree is not a loop and must not stop the load.
    for (uint32_t root : { shared.secondLeaf, shared.firstLeaf, shared.root }) {
        // The entry count of 0 is wrong for each of these trees, and loading accepts it.
        Bytes block = TreeBlock(root, 0);
        bom_variable_add(archive, ("FROM" + std::to_string(root)).c_str(), bom_index_add(archive, block.data(), block.size()));
    }
    Bytes bytes = ArchiveBytes(archive);
    bom_free(archive);

    bom_context *loaded = bom_alloc_load(bom_context_memory(bytes.data(), bytes.size()));
    ASSERT_NE(loaded, nullptr);
    // A tree rooted at a leaf starts there and follows the chain: the second leaf gives only c,
    // the first gives a and b and then goes on to c.
    EXPECT_EQ(TreeEntries(loaded, ("FROM" + std::to_string(shared.secondLeaf)).c_str()), (std::vector<std::string>{ "c=3" }));
    EXPECT_EQ(TreeEntries(loaded, ("FROM" + std::to_string(shared.firstLeaf)).c_str()), (std::vector<std::string>{ "a=1", "b=2", "c=3" }));
    bom_free(loaded);
}

TEST(BomCorruptArchiveTest, ALeafChainIntoAnotherTreesBranchDoesNotLoad)
{
    // Either tree may be checked first.
    for (bool branchedFirst : { true, false }) {
        SCOPED_TRACE(branchedFirst);
        bom_context *archive = bom_alloc_empty(bom_context_memory(nullptr, 0));
        // The tree gets its variable further down, so that each pass can choose which of the two
        // trees is named first.
        BranchedTree branched = AddBranchedTree(archive, nullptr);
        uint32_t key = bom_index_add(archive, "k", 1);
        // The leaf is sound by itself, but its next link leads to a branch node. That must be
        // refused even if the branch was already accepted as the root of the other tree.
        Bytes leaf = Node(true, branched.root, 0, { { key, key } });
        Bytes block = TreeBlock(bom_index_add(archive, leaf.data(), leaf.size()), 1);
        uint32_t stray = bom_index_add(archive, block.data(), block.size());
        bom_variable_add(archive, branchedFirst ? "T" : "STRAY", branchedFirst ? branched.tree : stray);
        bom_variable_add(archive, branchedFirst ? "STRAY" : "T", branchedFirst ? stray : branched.tree);
        Bytes bytes = ArchiveBytes(archive);
        bom_free(archive);
        EXPECT_EQ(bom_alloc_load(bom_context_memory(bytes.data(), bytes.size())), nullptr);
    }
}

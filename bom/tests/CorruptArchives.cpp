/*
 * Builds one small sound archive and derives the broken ones from it. MakeSampleArchive returns
 * the bytes together with the block indices of the tree's nodes, and CorruptArchives turns those
 * indices into byte offsets to know where to write. Apart from the two shortened archives, each
 * result differs from the sample in a single field, so a load that succeeds points to the check
 * that failed to catch it.
 */
#include "CorruptArchives.h"

namespace bomtest {

SampleArchive MakeSampleArchive()
{
    SampleArchive sample;
    bom_context *archive = bom_alloc_empty(bom_context_memory(nullptr, 0));
    // The order of the additions matters to the tests: DATA must be block 0, and the tree block of
    // E must be the last block in the bytes.
    bom_variable_add(archive, "DATA", bom_index_add(archive, "payload", 7));
    sample.tree = AddBranchedTree(archive, "T");
    // Freeing the handle leaves the tree in the archive.
    bom_tree_free(bom_tree_alloc_empty(archive, "E"));
    sample.bytes = ArchiveBytes(archive);
    bom_free(archive);
    return sample;
}

std::vector<Corruption> CorruptArchives()
{
    SampleArchive sample = MakeSampleArchive();
    Bytes const &good = sample.bytes;
    uint32_t size = uint32_t(good.size());
    uint32_t indexOffset = Read32(good, 16);
    uint32_t indexLength = Read32(good, 20);
    uint32_t variablesOffset = Read32(good, 24);
    uint32_t root = BlockOffset(good, sample.tree.root);
    uint32_t first = BlockOffset(good, sample.tree.firstLeaf);
    uint32_t second = BlockOffset(good, sample.tree.secondLeaf);
    uint32_t treeBlock = BlockOffset(good, sample.tree.tree);

    struct Change {
        char const *name;
        size_t offset;
        uint32_t value;
        // Set for the 16-bit fields, a node's kind and its entry count. A 32-bit write there would
        // also change the field that follows.
        bool half;
    };
    // Values are chosen to miss narrowly or to wrap. An index region of 128 bytes gets the count
    // 16, and 4 + 16 * 8 = 132 bytes do not fit. Offset 0xFFFFFFF0 plus that length wraps to 112
    // in 32 bits, which would pass a plain comparison with the size. The first leaf holds two
    // entries, so a count of 3 is one too many.
    std::vector<Change> changes = {
        { "index count beyond its region", indexOffset, indexLength / 8, false },
        { "index region past the end", 16, size - indexLength + 1, false },
        { "index region wrapping around 32 bits", 16, 0xFFFFFFF0u, false },
        { "index region length wrapping around 32 bits", 20, 0xFFFFFFF0u, false },
        { "index region inside the header", 16, 8, false },
        { "variables region past the end", 28, size, false },
        { "variables region wrapping around 32 bits", 24, 0xFFFFFFFCu, false },
        { "variable count beyond its region", variablesOffset, 1000, false },
        { "regions overlapping", 24, indexOffset, false },
        { "tree root beyond the block count", treeBlock + 8, 1000, false },
        { "root node count beyond its block", root + 2, 200, true },
        { "root node block outside the buffer", EntryOffset(good, sample.tree.root) + 4, size, false },
        { "root node block offset wrapping around 32 bits", EntryOffset(good, sample.tree.root), 0xFFFFFFF8u, false },
        { "leaf count beyond its block", first + 2, 3, true },
        { "leaf chain looping to itself", second + 4, sample.tree.secondLeaf, false },
        { "leaf chain looping back", second + 4, sample.tree.firstLeaf, false },
        { "leaf chain leading to the branch", second + 4, sample.tree.root, false },
        { "next leaf beyond the block count", second + 4, 5000, false },
        { "next leaf a free entry past the count", second + 4, 0xFFFFFFFEu, false },
        { "branch without entries", root + 2, 0, true },
        { "branch whose first child is itself", root + 12, sample.tree.root, false },
        { "node of an unknown kind", first, 7, true },
    };

    std::vector<Corruption> corruptions;
    for (Change const &change : changes) {
        Bytes bytes = good;
        if (change.half) {
            Write16(&bytes, change.offset, uint16_t(change.value));
        } else {
            Write32(&bytes, change.offset, change.value);
        }
        corruptions.push_back({ change.name, bytes });
    }

    Bytes longName = good;
    // After the 4-byte variable count and the first variable's 4-byte index comes the length of
    // its name, here raised to 255.
    longName.at(variablesOffset + 8) = 0xFF;
    corruptions.push_back({ "variable name past its region", longName });
    // The 32 header bytes stay intact, but the regions they describe now lie past the end.
    corruptions.push_back({ "header only", Bytes(good.begin(), good.begin() + 32) });
    corruptions.push_back({ "cut in half", Bytes(good.begin(), good.begin() + good.size() / 2) });
    return corruptions;
}

}

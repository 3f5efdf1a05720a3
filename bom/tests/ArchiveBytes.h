#ifndef bom_tests_ArchiveBytes_h
#define bom_tests_ArchiveBytes_h

#include <bom/bom.h>

#include <cstdint>
#include <string>
#include <vector>

namespace bomtest {

using Bytes = std::vector<uint8_t>;

/// The archive's current bytes.
Bytes ArchiveBytes(bom_context *archive);
uint32_t Read32(Bytes const &bytes, size_t offset);
uint16_t Read16(Bytes const &bytes, size_t offset);
void Write32(Bytes *bytes, size_t offset, uint32_t value);
void Write16(Bytes *bytes, size_t offset, uint16_t value);
Bytes Big32(uint32_t value);

/// Where block `index` lies, read from the archive's index region.
uint32_t BlockOffset(Bytes const &bytes, uint32_t index);
uint32_t BlockLength(Bytes const &bytes, uint32_t index);
/// The offset of the index entry of block `index`.
size_t EntryOffset(Bytes const &bytes, uint32_t index);

/// A tree node block: leaf or branch, next and previous leaf, then (value, key) pairs.
Bytes Node(bool leaf, uint32_t next, uint32_t previous, std::vector<std::pair<uint32_t, uint32_t>> const &entries);
/// A tree block naming `root`, with `count` entries.
Bytes TreeBlock(uint32_t root, uint32_t count);

/// The block indices of a tree laid out by hand as a branch root over two
/// chained leaves, as trees written elsewhere can be.
struct BranchedTree {
    uint32_t root;
    uint32_t firstLeaf;
    uint32_t secondLeaf;
    uint32_t tree;
};
/// Adds a tree named `name` holding keys "a" and "b" in one leaf and "c" in
/// a second, under a branch root; no variable names it when `name` is null.
BranchedTree AddBranchedTree(bom_context *archive, char const *name);

/// A heap memory whose release is counted, for checking who frees it.
bom_memory_context CountedMemory(Bytes const &bytes, int *frees);

/// The keys and values of a tree, in walk order, as text.
std::vector<std::string> TreeEntries(bom_context *archive, char const *name);
/// The variables as "name=index".
std::vector<std::string> Variables(bom_context *archive);

}

#endif

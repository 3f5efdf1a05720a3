/*
 * Builds, reads and patches archive images byte by byte, so that tests can check the stored layout
 * without relying on the library's own reading of it. Snapshots are plain byte vectors; the
 * fixed-width helpers read and write big-endian fields in them, and the block lookups go through
 * the index region to reach a block. Hand-made tree blocks are then added through the library's
 * calls, which give out the indices the blocks use to refer to each other. The memory with a
 * counted release shows who owns a buffer, and the two listing helpers turn trees and variables
 * into strings that compare easily.
 */
#include "ArchiveBytes.h"

#include <cstdlib>
#include <cstring>

namespace bomtest {

Bytes ArchiveBytes(bom_context *archive)
{
    // The bytes are copied out, so a snapshot taken before a change can be compared with one taken
    // after it.
    bom_memory_context *memory = bom_memory(archive);
    uint8_t const *data = static_cast<uint8_t const *>(memory->data);
    return Bytes(data, data + memory->size);
}

// Reads through at(), so an offset past the end throws instead of reading stray memory. Bytes 0,
// 0, 1, 0 give 256.
uint32_t Read32(Bytes const &bytes, size_t offset)
{
    // Each byte is widened before its shift, because a plain byte would become a signed int and a
    // top byte of 0x80 or more would not fit after moving 24 bits.
    return (uint32_t(bytes.at(offset)) << 24) | (uint32_t(bytes.at(offset + 1)) << 16) |
           (uint32_t(bytes.at(offset + 2)) << 8) | uint32_t(bytes.at(offset + 3));
}

uint16_t Read16(Bytes const &bytes, size_t offset)
{
    return uint16_t((bytes.at(offset) << 8) | bytes.at(offset + 1));
}

// Overwrites four bytes that must already exist: the copy neither grows the vector nor checks the
// offset.
void Write32(Bytes *bytes, size_t offset, uint32_t value)
{
    Bytes big = Big32(value);
    std::copy(big.begin(), big.end(), bytes->begin() + long(offset));
}

void Write16(Bytes *bytes, size_t offset, uint16_t value)
{
    bytes->at(offset) = uint8_t(value >> 8);
    bytes->at(offset + 1) = uint8_t(value);
}

Bytes Big32(uint32_t value)
{
    return Bytes{ uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value) };
}

// The header field at 16 says where the index region starts. A 4-byte count comes first, then 8
// bytes per entry, so with the region at 32, entry 1 lies at 32 + 4 + 8 = 44.
size_t EntryOffset(Bytes const &bytes, uint32_t index)
{
    return Read32(bytes, 16) + 4 + 8 * size_t(index);
}

uint32_t BlockOffset(Bytes const &bytes, uint32_t index)
{
    return Read32(bytes, EntryOffset(bytes, index));
}

uint32_t BlockLength(Bytes const &bytes, uint32_t index)
{
    // An entry holds the block's offset in its first four bytes and the length in the next four.
    return Read32(bytes, EntryOffset(bytes, index) + 4);
}

// Lays out a 12-byte header followed by 8 bytes per pair, so two pairs make 28 bytes. The pair
// count is stored in 16 bits.
Bytes Node(bool leaf, uint32_t next, uint32_t previous, std::vector<std::pair<uint32_t, uint32_t>> const &entries)
{
    Bytes node(12 + 8 * entries.size(), 0);
    Write16(&node, 0, leaf ? 1 : 0);
    Write16(&node, 2, uint16_t(entries.size()));
    Write32(&node, 4, next);
    Write32(&node, 8, previous);
    for (size_t i = 0; i < entries.size(); ++i) {
        Write32(&node, 12 + 8 * i, entries[i].first);
        Write32(&node, 16 + 8 * i, entries[i].second);
    }
    return node;
}

Bytes TreeBlock(uint32_t root, uint32_t count)
{
    Bytes block(21, 0);
    // Four bytes leave out the string's terminator, and the next field starts right at 4.
    std::memcpy(block.data(), "tree", 4);
    Write32(&block, 4, 1);
    Write32(&block, 8, root);
    Write32(&block, 12, 4096);
    Write32(&block, 16, count);
    return block;
}

// In an archive without blocks the six texts take indices 0 to 5, the leaves 6 and 7, the root 8
// and the tree block 9.
BranchedTree AddBranchedTree(bom_context *archive, char const *name)
{
    auto add = [&](std::string const &text) { return bom_index_add(archive, text.data(), text.size()); };
    uint32_t keyA = add("a"), valueA = add("1");
    uint32_t keyB = add("b"), valueB = add("2");
    uint32_t keyC = add("c"), valueC = add("3");

    // Leaves first with room for their links, then the root over them.
    BranchedTree tree;
    // Each leaf stores the other's index, which is known only once both have been added. Two empty
    // pairs reserve 28 bytes, enough for the fuller leaf.
    Bytes placeholder = Node(true, 0, 0, { { 0, 0 }, { 0, 0 } });
    tree.firstLeaf = bom_index_add(archive, placeholder.data(), placeholder.size());
    tree.secondLeaf = bom_index_add(archive, placeholder.data(), placeholder.size());
    Bytes first = Node(true, tree.secondLeaf, 0, { { valueA, keyA }, { valueB, keyB } });
    Bytes second = Node(true, 0, tree.firstLeaf, { { valueC, keyC } });
    size_t length = 0;
    // The block is looked up again here because adding the second leaf may have moved the buffer.
    std::memcpy(bom_index_get(archive, tree.firstLeaf, &length), first.data(), first.size());
    std::memcpy(bom_index_get(archive, tree.secondLeaf, &length), second.data(), second.size());
    // The second leaf needs only 20 of its 28 bytes, so the last 8 are cleared. The length is
    // already 28 from the line above, whichever argument is evaluated first.
    std::memset(static_cast<uint8_t *>(bom_index_get(archive, tree.secondLeaf, &length)) + second.size(), 0, length - second.size());

    // A branch pairs each child with a key, here the last key of that leaf: "b" for the first and
    // "c" for the second.
    Bytes root = Node(false, 0, 0, { { tree.firstLeaf, keyB }, { tree.secondLeaf, keyC } });
    tree.root = bom_index_add(archive, root.data(), root.size());
    Bytes block = TreeBlock(tree.root, 3);
    tree.tree = bom_index_add(archive, block.data(), block.size());
    if (name != nullptr) {
        bom_variable_add(archive, name, tree.tree);
    }
    return tree;
}

namespace {

struct Counted {
    int *frees;
};

// A failed resize leaves both pointer and size as they were, so the old bytes remain owned by the
// memory.
void CountedResize(bom_memory_context *memory, size_t size)
{
    // Asking for at least one byte avoids realloc with size zero, which may free the block and
    // return null.
    void *data = std::realloc(memory->data, size == 0 ? 1 : size);
    if (data != nullptr) {
        memory->data = data;
        memory->size = size;
    }
}

// Must run once per memory, since it also deletes the holder of the counter.
void CountedFree(bom_memory_context *memory)
{
    Counted *counted = static_cast<Counted *>(memory->ctx);
    ++*counted->frees;
    std::free(memory->data);
    delete counted;
    memory->data = nullptr;
    memory->size = 0;
}

}

// The counter is kept by address and has to outlive the memory.
bom_memory_context CountedMemory(Bytes const &bytes, int *frees)
{
    void *data = std::malloc(bytes.empty() ? 1 : bytes.size());
    if (!bytes.empty()) {
        std::memcpy(data, bytes.data(), bytes.size());
    }
    return bom_memory_context{ data, bytes.size(), CountedResize, CountedFree, new Counted{ frees } };
}

// Gives an empty list both for a tree without entries and for one that cannot be loaded. The text
// is copied during the walk, so the result does not depend on the archive afterwards.
std::vector<std::string> TreeEntries(bom_context *archive, char const *name)
{
    std::vector<std::string> entries;
    bom_tree *tree = bom_tree_alloc_load(archive, name);
    if (tree == nullptr) {
        return entries;
    }
    bom_tree_iterate(
        tree,
        [](bom_tree *, void *key, size_t keyLength, void *value, size_t valueLength, void *user) {
            std::string text = key != nullptr ? std::string(static_cast<char *>(key), keyLength) : "<null>";
            text += "=";
            text += value != nullptr ? std::string(static_cast<char *>(value), valueLength) : "<null>";
            static_cast<std::vector<std::string> *>(user)->push_back(text);
        },
        &entries);
    bom_tree_free(tree);
    return entries;
}

std::vector<std::string> Variables(bom_context *archive)
{
    std::vector<std::string> variables;
    bom_variable_iterate(
        archive,
        [](bom_context *, char const *name, uint32_t index, void *user) {
            static_cast<std::vector<std::string> *>(user)->push_back(std::string(name) + "=" + std::to_string(index));
            // Returning false would end the walk after this variable.
            return true;
        },
        &variables);
    return variables;
}

}

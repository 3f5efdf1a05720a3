/*
 * Trees as this library writes them keep every entry in one leaf, the root,
 * sorted by key; adding an entry is a binary search and a shift. Trees from
 * elsewhere may have branches: they are read from the leftmost leaf along
 * the chain of leaves, but never added to.
 */
#include "bom_private.h"

#include <stdlib.h>

using namespace bom_detail;

namespace {

/* The tree's blocks: its tree block and its root node's block. */
struct TreeBlocks {
    uint32_t tree;
    uint32_t root;
};

// Reads the root's number from the tree block on each call, and leaves a fresh layout for the
// caller to use with it.
bool findTree(bom_tree *tree, Layout *layout, TreeBlocks *blocks)
{
    if (tree == nullptr || !readLayout(tree->context, layout)) {
        return false;
    }
    uint32_t index = tree->index;
    uint32_t root;
    if (index == BOM_INDEX_NONE || !treeRoot(tree->context, *layout, index, &root)) {
        return false;
    }
    blocks->tree = index;
    blocks->root = root;
    return true;
}

/* The root node, when it is a leaf that this library can add to. */
bool rootLeaf(bom_tree *tree, Layout *layout, TreeBlocks *blocks, Node *node)
{
    // The layout and node hold only until the next insertion, so bom_tree_add calls this again
    // after each step that may move the buffer.
    return findTree(tree, layout, blocks) && readNode(tree->context, *layout, blocks->root, node) && node->leaf;
}

/* Bytes compared over the shorter length; a prefix is less than what it begins. */
int compareKeys(uint8_t const *left, uint64_t leftLength, uint8_t const *right, uint64_t rightLength)
{
    // For "ab" and "abc" the first two bytes are equal, so the lengths decide and "ab" comes
    // first.
    uint64_t shorter = leftLength < rightLength ? leftLength : rightLength;
    int result = shorter > 0 ? memcmp(left, right, size_t(shorter)) : 0;
    if (result != 0) {
        return result;
    }
    return leftLength < rightLength ? -1 : (leftLength > rightLength ? 1 : 0);
}

/* The first entry whose key is not less than `key`; an entry whose key cannot be had counts as greater. */
uint64_t insertPosition(bom_context *context, Layout const &layout, Node const &node, uint8_t const *key, uint64_t keyLength)
{
    // Entries before low are less than the key and those from high on are not, which relies on the
    // leaf being sorted. Adding "c" to "a", "c", "e" tries entry 1, then entry 0, and returns 1,
    // so a new entry goes in front of those with an equal key.
    uint64_t low = 0;
    uint64_t high = node.count;
    while (low < high) {
        uint64_t middle = low + (high - low) / 2;
        // An entry holds the value's block number first and the key's 4 bytes after it.
        uint32_t keyIndex = read32(node.data + NodeHeaderSize + EntrySize * middle + 4);
        uint64_t offset;
        uint64_t length;
        bool less = blockRange(context, layout, keyIndex, &offset, &length) &&
                    compareKeys(bytes(context) + offset, length, key, keyLength) < 0;
        if (less) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

// A number that names no block in the buffer gives null and length 0, which bom_tree_iterate hands
// to its callback as they are.
void *blockOrNull(bom_context *context, Layout const &layout, uint32_t index, size_t *length)
{
    uint64_t offset;
    uint64_t blockLength;
    if (!blockRange(context, layout, index, &offset, &blockLength)) {
        *length = 0;
        return nullptr;
    }
    *length = size_t(blockLength);
    return bytes(context) + offset;
}

// The handle owns its copy of the name but only refers to the context, which must outlive it.
bom_tree *allocTree(bom_context *context, char const *name, uint32_t index)
{
    size_t length = strlen(name);
    bom_tree *tree = static_cast<bom_tree *>(malloc(sizeof(bom_tree)));
    char *copy = static_cast<char *>(malloc(length + 1));
    // Either allocation may have failed alone; freeing null does nothing, so both are released
    // together.
    if (tree == nullptr || copy == nullptr) {
        free(tree);
        free(copy);
        return nullptr;
    }
    memcpy(copy, name, length + 1);
    tree->context = context;
    tree->name = copy;
    tree->index = index;
    return tree;
}

}

extern "C" {

struct bom_tree *bom_tree_alloc_empty(struct bom_context *context, char const *name)
{
    Layout layout;
    if (name == nullptr || strlen(name) > BOM_NAME_MAX || !readLayout(context, &layout)) {
        return nullptr;
    }
    // The handle is allocated before the archive is touched, so running out of memory here leaves
    // the archive unchanged. Its block number is set at the end.
    bom_tree *tree = allocTree(context, name, BOM_INDEX_NONE);
    if (tree == nullptr) {
        return nullptr;
    }

    uint8_t node[NodeHeaderSize] = {};
    // Kind 1 marks a leaf. The zeros around it mean no entries and no neighbours.
    write16(node, 1);
    // The node goes in first because the tree block has to record its number, and the variable in
    // turn records the tree block's.
    uint32_t root = bom_index_add(context, node, sizeof(node));
    uint8_t block[TreeBlockSize] = {};
    memcpy(block, "tree", 4);
    write32(block + 4, 1);
    write32(block + 8, root);
    write32(block + 12, 4096);
    uint32_t index = root != BOM_INDEX_NONE ? bom_index_add(context, block, sizeof(block)) : BOM_INDEX_NONE;
    if (index == BOM_INDEX_NONE || !bom_variable_add(context, name, index)) {
        bom_tree_free(tree);
        return nullptr;
    }
    /* The handle names the first variable of that name, as a load would. */
    tree->index = bom_variable_get(context, name);
    return tree;
}

struct bom_tree *bom_tree_alloc_load(struct bom_context *context, char const *name)
{
    return bom_tree_alloc_load_index(context, name, bom_variable_get(context, name));
}

// The name is only stored, not compared with any variable. The root is read just to confirm that
// the block is a tree, since findTree reads it anew later.
struct bom_tree *bom_tree_alloc_load_index(struct bom_context *context, char const *name, uint32_t index)
{
    Layout layout;
    uint32_t root;
    if (name == nullptr || index == BOM_INDEX_NONE || !readLayout(context, &layout) || !treeRoot(context, layout, index, &root)) {
        return nullptr;
    }
    return allocTree(context, name, index);
}

// Frees the handle and its name; the context and the tree's blocks in the archive stay.
void bom_tree_free(struct bom_tree *tree)
{
    if (tree == nullptr) {
        return;
    }
    free(tree->name);
    free(tree);
}

struct bom_context *bom_tree_context_get(struct bom_tree *tree)
{
    return tree != nullptr ? tree->context : nullptr;
}

// The string belongs to the handle and lasts until bom_tree_free.
char const *bom_tree_variable_get(struct bom_tree *tree)
{
    return tree != nullptr ? tree->name : nullptr;
}

// Calls back for each entry in stored order, leaf after leaf. The callback cannot end the walk
// early, and a broken chain ends it without a report.
void bom_tree_iterate(struct bom_tree *tree, bom_tree_iterator iterator, void *user)
{
    Layout layout;
    TreeBlocks blocks;
    if (iterator == nullptr || !findTree(tree, &layout, &blocks)) {
        return;
    }
    bom_context *context = tree->context;
    LeafWalk walk(context);
    uint32_t leaf;
    bool more = walk.first(blocks.root, &leaf);
    while (more) {
        // The node is read again before each entry in case a callback moved the buffer.
        for (uint64_t i = 0;; ++i) {
            Node node;
            // Comparing with the count just read keeps the loop within the node even if a callback
            // has changed it.
            if (!readLayout(context, &layout) || !readNode(context, layout, leaf, &node) || i >= node.count) {
                break;
            }
            uint8_t const *entry = node.data + NodeHeaderSize + EntrySize * i;
            size_t valueLength;
            size_t keyLength;
            void *value = blockOrNull(context, layout, read32(entry), &valueLength);
            void *key = blockOrNull(context, layout, read32(entry + 4), &keyLength);
            iterator(tree, key, keyLength, value, valueLength, user);
        }
        // The walk goes on from the leaf's block number, which stays valid when the buffer has
        // moved.
        more = walk.next(leaf, &leaf);
    }
}

// Lengthens the root's block but not its entry count, so later additions use the room without
// shifting the archive. For 10 entries an empty root grows from 12 to 92 bytes. The room is added
// to any slack already there.
bool bom_tree_reserve(struct bom_tree *tree, size_t count)
{
    Layout layout;
    TreeBlocks blocks;
    Node node;
    if (count > BOM_TREE_ENTRIES_MAX || !rootLeaf(tree, &layout, &blocks, &node)) {
        return false;
    }
    return bom_index_append(tree->context, blocks.root, EntrySize * count);
}

// Stores key and value as blocks of their own, then inserts their numbers into the root leaf at
// the key's sorted place. An equal key is not replaced; both entries remain.
bool bom_tree_add(struct bom_tree *tree, void const *key, size_t keyLength, void const *value, size_t valueLength)
{
    Layout layout;
    TreeBlocks blocks;
    Node node;
    if (!rootLeaf(tree, &layout, &blocks, &node) || node.count >= BOM_TREE_ENTRIES_MAX) {
        return false;
    }
    // Besides the two blocks, up to three 8-byte insertions follow: an index entry each for key
    // and value, and one slot in the leaf. Checking the whole sum beforehand keeps the size limit
    // from stopping the work halfway. If a length is so large that the sum wraps, the separate
    // length tests refuse it.
    uint64_t growth = keyLength + valueLength + 4 * EntrySize;
    if (uint64_t(keyLength) > ArchiveMax || uint64_t(valueLength) > ArchiveMax || growth > ArchiveMax - layout.size) {
        return false;
    }
    bom_context *context = tree->context;
    uint32_t keyIndex = bom_index_add(context, key, keyLength);
    uint32_t valueIndex = keyIndex != BOM_INDEX_NONE ? bom_index_add(context, value, valueLength) : BOM_INDEX_NONE;
    if (valueIndex == BOM_INDEX_NONE) {
        return false;
    }
    // Both additions may have moved the buffer, so the layout and node read above are stale.
    if (!rootLeaf(tree, &layout, &blocks, &node)) {
        return false;
    }
    // An empty root of 12 bytes needs 20 for its first entry, so it grows by one slot unless
    // bom_tree_reserve has left room.
    if (node.length < NodeHeaderSize + EntrySize * (uint64_t(node.count) + 1)) {
        if (!bom_index_append(context, blocks.root, EntrySize) || !rootLeaf(tree, &layout, &blocks, &node)) {
            return false;
        }
    }

    uint64_t keyOffset;
    uint64_t keyBlockLength;
    // The search uses the stored copy of the key, since the caller's pointer may have led into the
    // buffer before it moved.
    if (!blockRange(context, layout, keyIndex, &keyOffset, &keyBlockLength)) {
        return false;
    }
    uint64_t position = insertPosition(context, layout, node, bytes(context) + keyOffset, keyBlockLength);
    uint8_t *entries = node.data + NodeHeaderSize;
    // Shifts the later entries up one slot; the ranges overlap, hence memmove. With 3 entries and
    // position 1, 16 bytes move from slot 1 to slot 2.
    memmove(entries + EntrySize * (position + 1), entries + EntrySize * position, size_t(EntrySize * (node.count - position)));
    write32(entries + EntrySize * position, valueIndex);
    write32(entries + EntrySize * position + 4, keyIndex);
    // The count is raised only once the new slot is filled.
    write16(node.data + 2, uint16_t(node.count + 1));

    uint64_t treeOffset;
    uint64_t treeLength;
    if (blockRange(context, layout, blocks.tree, &treeOffset, &treeLength)) {
        // The tree block keeps its own entry count at byte 16, within the 21 bytes that treeRoot
        // has required.
        uint8_t *count = bytes(context) + treeOffset + 16;
        write32(count, read32(count) + 1);
    }
    return true;
}

}

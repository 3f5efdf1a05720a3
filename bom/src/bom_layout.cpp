/*
 * Reading the archive's structure. Every offset, length and count comes from
 * the data, so each one is checked against the buffer in 64-bit arithmetic
 * before anything is read through it; a 32-bit sum could wrap and pass.
 */
#include "bom_private.h"

#include <stdlib.h>

namespace bom_detail {

// Testing the offset first keeps the subtraction from wrapping. For offset 50, length 20 and size
// 60, only 10 bytes remain, so the range is refused.
static bool within(uint64_t offset, uint64_t length, uint64_t size)
{
    return offset <= size && length <= size - offset;
}

// Fills the caller's layout only on success. The result is a snapshot of offsets and must be read
// again after anything that inserts bytes.
bool readLayout(bom_context *context, Layout *layout)
{
    if (context == nullptr || context->memory.data == nullptr) {
        return false;
    }
    uint8_t const *data = bytes(context);
    uint64_t size = context->memory.size;
    // The size is tested first because the signature and the header fields, which end at byte 32,
    // are read without further checks.
    if (size < HeaderSize || memcmp(data, "BOMStore", 8) != 0 || read32(data + 8) != 1) {
        return false;
    }

    Layout l;
    l.size = size;
    l.indexOffset = read32(data + IndexOffsetField);
    l.indexLength = read32(data + IndexLengthField);
    l.variablesOffset = read32(data + VariablesOffsetField);
    l.variablesLength = read32(data + VariablesLengthField);
    // A region of at least 4 bytes is needed for its count to be read below.
    if (l.indexOffset < HeaderSize || l.indexLength < 4 || !within(l.indexOffset, l.indexLength, size)) {
        return false;
    }
    if (l.variablesOffset < HeaderSize || l.variablesLength < 4 || !within(l.variablesOffset, l.variablesLength, size)) {
        return false;
    }
    // The regions may touch: in a new archive the index ends at 56, where the variables begin.
    bool apart = l.indexOffset + l.indexLength <= l.variablesOffset || l.variablesOffset + l.variablesLength <= l.indexOffset;
    if (!apart) {
        return false;
    }

    l.indexCount = read32(data + l.indexOffset);
    // The count is held in 64 bits, so the product cannot wrap. A region of 24 bytes takes two
    // entries (20 bytes) but not three (28).
    if (4 + EntrySize * l.indexCount > l.indexLength) {
        return false;
    }
    l.variablesCount = read32(data + l.variablesOffset);
    // Five bytes is the least a variable takes, a 4-byte block number and a 1-byte name length.
    // The names themselves are checked in readVariable.
    if (4 + 5 * l.variablesCount > l.variablesLength) {
        return false;
    }
    *layout = l;
    return true;
}

// The name points into the archive and is bounded by nameLength alone. The next entry starts 5 +
// nameLength bytes further on.
bool readVariable(bom_context *context, Layout const &layout, uint64_t offset, Variable *variable)
{
    uint64_t end = layout.variablesOffset + layout.variablesLength;
    if (offset < layout.variablesOffset + 4 || offset > end || end - offset < 5) {
        return false;
    }
    uint8_t const *entry = bytes(context) + offset;
    uint8_t length = entry[4];
    // With 12 bytes left, the fixed part leaves 7, so a name length of 8 is refused.
    if (end - offset - 5 < length) {
        return false;
    }
    variable->offset = offset;
    variable->index = read32(entry);
    variable->name = entry + 5;
    variable->nameLength = length;
    return true;
}

// Checks only that the block lies in the buffer, not what it overlaps. A zeroed entry passes as an
// empty block at offset 0.
bool blockRange(bom_context *context, Layout const &layout, uint64_t index, uint64_t *offset, uint64_t *length)
{
    if (index >= layout.indexCount) {
        return false;
    }
    uint8_t const *entry = bytes(context) + layout.indexOffset + 4 + EntrySize * index;
    uint64_t blockOffset = read32(entry);
    uint64_t blockLength = read32(entry + 4);
    if (!within(blockOffset, blockLength, layout.size)) {
        return false;
    }
    *offset = blockOffset;
    *length = blockLength;
    return true;
}

// The node's data pointer leads into the buffer, so the node must be read again once the buffer
// may have moved.
bool readNode(bom_context *context, Layout const &layout, uint64_t index, Node *node)
{
    uint64_t offset;
    uint64_t length;
    if (!blockRange(context, layout, index, &offset, &length) || length < NodeHeaderSize) {
        return false;
    }
    uint8_t *data = bytes(context) + offset;
    uint16_t kind = read16(data);
    if (kind > 1) {
        return false;
    }
    Node n;
    n.data = data;
    n.length = length;
    n.leaf = kind == 1;
    n.count = read16(data + 2);
    n.next = read32(data + 4);
    n.previous = read32(data + 8);
    // The block may be longer than its entries need; that slack is where bom_tree_add puts new
    // ones.
    if (NodeHeaderSize + EntrySize * n.count > length) {
        return false;
    }
    *node = n;
    return true;
}

// The root's number is passed on unchecked; readNode refuses it if it names no usable block.
bool treeRoot(bom_context *context, Layout const &layout, uint64_t index, uint32_t *root)
{
    uint64_t offset;
    uint64_t length;
    if (!blockRange(context, layout, index, &offset, &length) || length < TreeBlockSize) {
        return false;
    }
    uint8_t const *data = bytes(context) + offset;
    if (memcmp(data, "tree", 4) != 0 || read32(data + 4) != 1) {
        return false;
    }
    *root = read32(data + 8);
    return true;
}

// Keeps one bit for each block, so 20 blocks take 20 / 8 + 1 = 3 bytes. If the layout or the
// allocation fails, the count stays 0 and visit refuses every block, which first reports as
// broken.
LeafWalk::LeafWalk(bom_context *context) : _context(context), _visited(nullptr), _visitedCount(0), _broken(false)
{
    Layout layout;
    if (readLayout(context, &layout) && layout.indexCount > 0) {
        _visited = static_cast<uint8_t *>(calloc(layout.indexCount / 8 + 1, 1));
        _visitedCount = _visited != nullptr ? layout.indexCount : 0;
    }
}

LeafWalk::~LeafWalk()
{
    free(_visited);
}

// The bit table keeps the size it had at the start, so a block added during the walk is refused
// rather than looked up past the table's end.
bool LeafWalk::visit(uint64_t index, Node *node)
{
    Layout layout;
    if (index >= _visitedCount || !readLayout(_context, &layout) || !readNode(_context, layout, index, node)) {
        return false;
    }
    // Block 13 is bit 5 of byte 1.
    uint8_t bit = uint8_t(1u << (index % 8));
    if ((_visited[index / 8] & bit) != 0) {
        return false;
    }
    _visited[index / 8] |= bit;
    return true;
}

bool LeafWalk::first(uint32_t root, uint32_t *leaf)
{
    uint64_t index = root;
    Node node;
    for (;;) {
        if (!visit(index, &node)) {
            _broken = true;
            return false;
        }
        if (node.leaf) {
            *leaf = uint32_t(index);
            return true;
        }
        // A branch without entries has no first child to read below.
        if (node.count == 0) {
            _broken = true;
            return false;
        }
        index = read32(node.data + NodeHeaderSize);
    }
}

// Takes a block number, not a node, because the buffer may have moved since the last step. A next
// link of 0 is the regular end and does not set the broken mark.
bool LeafWalk::next(uint32_t current, uint32_t *leaf)
{
    Layout layout;
    Node node;
    if (!readLayout(_context, &layout) || !readNode(_context, layout, current, &node)) {
        _broken = true;
        return false;
    }
    if (node.next == 0) {
        return false;
    }
    Node following;
    if (!visit(node.next, &following) || !following.leaf) {
        _broken = true;
        return false;
    }
    *leaf = node.next;
    return true;
}

}

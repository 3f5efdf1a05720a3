#ifndef bom_private_h
#define bom_private_h

#include <bom/bom.h>

#include <stdint.h>
#include <string.h>

/* The archive handle; its memory comes first, since the memory's operations
 * are called with a pointer to the handle. */
struct bom_context {
    struct bom_memory_context memory;
};

struct bom_tree {
    struct bom_context *context;
    char *name;
    /* The tree block, found once when the handle is made: blocks keep their
     * index and variables are only ever appended. */
    uint32_t index;
};

namespace bom_detail {

/* Fixed sizes of the format. */
constexpr uint64_t HeaderSize = 32;
constexpr uint64_t EntrySize = 8;
constexpr uint64_t NodeHeaderSize = 12;
constexpr uint64_t TreeBlockSize = 21;
/* Every offset and length is 32 bits wide. */
constexpr uint64_t ArchiveMax = 0xFFFFFFFFull;

enum HeaderField : uint64_t {
    BlockCountField = 12,
    IndexOffsetField = 16,
    IndexLengthField = 20,
    VariablesOffsetField = 24,
    VariablesLengthField = 28,
};

inline uint32_t read32(uint8_t const *p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

inline uint16_t read16(uint8_t const *p)
{
    return uint16_t((p[0] << 8) | p[1]);
}

inline void write32(uint8_t *p, uint32_t value)
{
    p[0] = uint8_t(value >> 24);
    p[1] = uint8_t(value >> 16);
    p[2] = uint8_t(value >> 8);
    p[3] = uint8_t(value);
}

inline void write16(uint8_t *p, uint16_t value)
{
    p[0] = uint8_t(value >> 8);
    p[1] = uint8_t(value);
}

inline uint8_t *bytes(bom_context *context)
{
    return static_cast<uint8_t *>(context->memory.data);
}

/*
 * Where the regions lie, read from the header and checked against the
 * buffer: both regions lie past the header, inside the buffer and apart from
 * each other, and the index region holds its count's entries.
 */
struct Layout {
    uint64_t size;
    uint64_t indexOffset;
    uint64_t indexLength;
    uint64_t indexCount;
    uint64_t variablesOffset;
    uint64_t variablesLength;
    uint64_t variablesCount;
};

/* Reads and checks the layout; false when the buffer is not a sound archive header. */
bool readLayout(bom_context *context, Layout *layout);

/* One variable entry: where it starts, its block and its name's bytes. */
struct Variable {
    uint64_t offset;
    uint32_t index;
    uint8_t const *name;
    uint8_t nameLength;
};

/* The entry after `offset` in the variables region; false when it does not lie within the region. */
bool readVariable(bom_context *context, Layout const &layout, uint64_t offset, Variable *variable);

/* The bounds of block `index` when it lies within the buffer. */
bool blockRange(bom_context *context, Layout const &layout, uint64_t index, uint64_t *offset, uint64_t *length);

/*
 * Opens `count` bytes at `position` (Layout's size at most), moving every
 * block and region at or beyond it. False, with the archive unchanged, when
 * the archive would reach 4 GiB or the memory cannot grow.
 */
bool insertBytes(bom_context *context, uint64_t position, uint64_t count);

/* A tree node: its block and its parsed header. */
struct Node {
    uint8_t *data;
    uint64_t length;
    bool leaf;
    uint16_t count;
    uint32_t next;
    uint32_t previous;
};

/* The node in block `index`; false when the block cannot be had or is too short for its entries. */
bool readNode(bom_context *context, Layout const &layout, uint64_t index, Node *node);

/* The root node's block index of the tree whose tree block is `index`; false when that block is not a tree. */
bool treeRoot(bom_context *context, Layout const &layout, uint64_t index, uint32_t *root);

/*
 * Whether everything a reader follows lies within the data: the regions,
 * each variable entry with its name, and every tree that a variable names,
 * from its root down to its first leaf and along its leaf chain, which must
 * end.
 */
bool checkArchive(bom_context *context);

/*
 * The walk from a tree's root down to its first leaf and then along the
 * chain of next-leaf links. Each node may be visited once, so a chain that
 * loops ends; the archive's layout is read again at each step, so the walk
 * stays sound when the buffer moves between steps.
 */
class LeafWalk {
public:
    explicit LeafWalk(bom_context *context);
    ~LeafWalk();
    LeafWalk(LeafWalk const &) = delete;
    LeafWalk &operator=(LeafWalk const &) = delete;

    /* Descends from `root` through first children to a leaf; false when a node cannot be had or repeats. */
    bool first(uint32_t root, uint32_t *leaf);
    /* The leaf after `current`; false at the end of the chain, or when the chain is broken. */
    bool next(uint32_t current, uint32_t *leaf);
    /* Whether the walk stopped at a node that cannot be had, repeats or is not a leaf. */
    bool broken() const { return _broken; }

private:
    bool visit(uint64_t index, Node *node);

    bom_context *_context;
    uint8_t *_visited;
    uint64_t _visitedCount;
    bool _broken;
};

}

#endif

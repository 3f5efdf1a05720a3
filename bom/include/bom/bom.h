#ifndef bom_bom_h
#define bom_bom_h

/*
 * Bill-of-materials ("BOMStore") archives: one contiguous buffer holding
 * numbered data blocks, named variables that point at blocks, and sorted
 * key/value trees built from blocks. Every integer in the archive is
 * big-endian; offsets and lengths are 32 bits wide, so an archive stays below
 * 4 GiB.
 *
 * Failure is shown by a null pointer, by false, or by the index value
 * BOM_INDEX_NONE. Block pointers point into the buffer and stay valid only
 * until the next operation that enlarges the archive.
 */

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/** The index value that stands for "no block" and for failure. */
#define BOM_INDEX_NONE ((uint32_t)0xFFFFFFFFu)
/** The longest variable or tree name: its length is stored in one byte. */
#define BOM_NAME_MAX 255u
/** The most entries a tree can hold: a node's entry count has two bytes. */
#define BOM_TREE_ENTRIES_MAX 65535u

struct bom_memory_context;
/**
 * Enlarges or shrinks the memory to `size` bytes, keeping the old contents up
 * to the smaller size. On failure it leaves `data` and `size` as they were.
 */
typedef void (*bom_memory_resize)(struct bom_memory_context *memory, size_t size);
/** Releases the memory. */
typedef void (*bom_memory_free)(struct bom_memory_context *memory);

/**
 * The memory behind an archive. One whose operations are null and whose size
 * is 0 is the empty memory, which stands for failure.
 */
struct bom_memory_context {
    void *data;
    size_t size;
    bom_memory_resize resize;
    bom_memory_free free;
    void *ctx;
};

/** An open archive; it owns its memory. */
struct bom_context;
/** A handle on one tree of an archive. */
struct bom_tree;

/** A heap memory of `size` bytes copied from `data`, or zeroed when `data` is null; the empty memory on failure. */
struct bom_memory_context bom_context_memory(void const *data, size_t size);
/**
 * A memory mapped from the file at `path`, at least `minimumSize` bytes long.
 * Writable opens (and creates, mode 0755) the file for writing and maps it
 * shared; otherwise the mapping is private, so the file is never changed.
 * The empty memory on failure.
 */
struct bom_memory_context bom_context_memory_file(char const *path, bool writable, size_t minimumSize);

/** A new empty archive written into `memory`; null when the memory cannot be resized or the handle allocated (the memory then stays the caller's). */
struct bom_context *bom_alloc_empty(struct bom_memory_context memory);
/**
 * An archive over the existing contents of `memory`. Null when the contents
 * are not a well-formed archive, in which case the memory is released.
 */
struct bom_context *bom_alloc_load(struct bom_memory_context memory);
/** A handle that holds `memory` without looking at it; null when it cannot be allocated. */
struct bom_context *_bom_alloc(struct bom_memory_context memory);
/** Releases the memory and the handle; null is ignored. */
void bom_free(struct bom_context *context);
/** The archive's memory, through which its current bytes and size are read. */
struct bom_memory_context *bom_memory(struct bom_context *context);

typedef bool (*bom_index_iterator)(struct bom_context *context, uint32_t index, void *data, size_t length, void *user);

/** Appends a block holding a copy of `data`; its index, or BOM_INDEX_NONE when the archive cannot grow. */
uint32_t bom_index_add(struct bom_context *context, void const *data, size_t length);
/** The block `index` and its length; null when there is no such block or it lies outside the buffer. */
void *bom_index_get(struct bom_context *context, uint32_t index, size_t *length);
/** Calls `iterator` for every block entry that lies within the buffer until it returns false. */
void bom_index_iterate(struct bom_context *context, bom_index_iterator iterator, void *user);
/** Enlarges block `index` by `length` bytes at its end; false when there is no such block or the archive cannot grow. */
bool bom_index_append(struct bom_context *context, uint32_t index, size_t length);
/** Makes room in the index region for `count` more entries; false when the archive cannot grow. */
bool bom_index_reserve(struct bom_context *context, size_t count);
/** Appends `count` free entries; the index of the last one, or BOM_INDEX_NONE when the archive cannot grow. */
uint32_t bom_free_indices_add(struct bom_context *context, size_t count);

typedef bool (*bom_variable_iterator)(struct bom_context *context, char const *name, uint32_t index, void *user);

/** Adds a variable; false when the name is longer than BOM_NAME_MAX or the archive cannot grow. */
bool bom_variable_add(struct bom_context *context, char const *name, uint32_t index);
/** The block index of the first variable named `name`, or BOM_INDEX_NONE. */
uint32_t bom_variable_get(struct bom_context *context, char const *name);
/** Calls `iterator` for each variable in stored order until it returns false. */
void bom_variable_iterate(struct bom_context *context, bom_variable_iterator iterator, void *user);

typedef void (*bom_tree_iterator)(struct bom_tree *tree, void *key, size_t keyLength, void *value, size_t valueLength, void *user);

/** Creates an empty tree and the variable `name` naming it; null when the name is too long or the archive cannot grow. */
struct bom_tree *bom_tree_alloc_empty(struct bom_context *context, char const *name);
/** A handle on the tree named `name`; null when there is no such tree. */
struct bom_tree *bom_tree_alloc_load(struct bom_context *context, char const *name);
/** A handle on the tree whose tree block is `index`, known by `name`; null when that block is not a tree. Finds no variable, so walking many variables stays linear. */
struct bom_tree *bom_tree_alloc_load_index(struct bom_context *context, char const *name, uint32_t index);
/** Releases the handle, not the tree; null is ignored. */
void bom_tree_free(struct bom_tree *tree);
struct bom_context *bom_tree_context_get(struct bom_tree *tree);
char const *bom_tree_variable_get(struct bom_tree *tree);
/**
 * Calls `iterator` for every entry, in key order. A key or value whose block
 * cannot be had is passed as null with length 0; a node that cannot be had,
 * or a chain of leaves that loops, ends the walk.
 */
void bom_tree_iterate(struct bom_tree *tree, bom_tree_iterator iterator, void *user);
/** Makes room in the root node for `count` more entries; false when the tree cannot be had or would grow past its limit. */
bool bom_tree_reserve(struct bom_tree *tree, size_t count);
/**
 * Adds one entry in key order; false, with the tree unchanged, when the tree
 * cannot be had, its root is not a leaf, it already holds
 * BOM_TREE_ENTRIES_MAX entries, or the archive cannot grow.
 */
bool bom_tree_add(struct bom_tree *tree, void const *key, size_t keyLength, void const *value, size_t valueLength);

#ifdef __cplusplus
}
#endif

#endif

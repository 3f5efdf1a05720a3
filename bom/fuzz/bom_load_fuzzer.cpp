// Loads arbitrary bytes as an archive; whatever loads is walked and then
// extended, so both the checks and the writers meet hostile layouts.
#include <bom/bom.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// Reads the last byte of each key and value, the one that falls outside the buffer if a length is
// too large. Adding it to the sum makes use of the byte read.
void walkTree(bom_tree *, void *key, size_t keyLength, void *value, size_t valueLength, void *user)
{
    size_t *sum = static_cast<size_t *>(user);
    if (key != nullptr && keyLength > 0) {
        *sum += static_cast<uint8_t *>(key)[keyLength - 1];
    }
    if (value != nullptr && valueLength > 0) {
        *sum += static_cast<uint8_t *>(value)[valueLength - 1];
    }
}

bool walkVariable(bom_context *archive, char const *name, uint32_t, void *user)
{
    // Looks the tree up by name, so a repeated name walks the tree of its first variable again.
    if (bom_tree *tree = bom_tree_alloc_load(archive, name)) {
        bom_tree_iterate(tree, walkTree, user);
        bom_tree_free(tree);
    }
    return true;
}

bool walkBlock(bom_context *, uint32_t, void *data, size_t length, void *user)
{
    // An empty block has no last byte, and length - 1 would wrap around.
    if (length > 0) {
        *static_cast<size_t *>(user) += static_cast<uint8_t *>(data)[length - 1];
    }
    return true;
}

// Copies the name, because the caller goes on to enlarge the archive, and stops after one
// variable.
bool firstName(bom_context *, char const *name, uint32_t, void *user)
{
    *static_cast<std::string *>(user) = name;
    return false;
}

}

// Blocks outside the buffer are warned about on standard output; the
// fuzzer would spend its time printing them.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (freopen("/dev/null", "w", stdout) == nullptr) {
        return 0;
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const *data, size_t size)
{
    // The archive gets its own copy of the input, so the changes below leave the fuzzer's bytes
    // alone.
    bom_context *archive = bom_alloc_load(bom_context_memory(data, size));
    if (archive == nullptr) {
        return 0;
    }
    size_t sum = 0;
    bom_variable_iterate(archive, walkVariable, &sum);
    bom_index_iterate(archive, walkBlock, &sum);

    // Results are ignored from here on: a refused change is a valid outcome. If the block below
    // cannot be added, the variable gets BOM_INDEX_NONE as its index.
    bom_index_append(archive, 0, 3);
    bom_variable_add(archive, "ADDED", bom_index_add(archive, data, size < 16 ? size : 16));
    std::string first;
    // Runs after ADDED is stored, so an input without variables can still supply a name.
    bom_variable_iterate(archive, firstName, &first);
    if (bom_tree *tree = bom_tree_alloc_load(archive, first.c_str())) {
        bom_tree_reserve(tree, 1);
        bom_tree_add(tree, "key", 3, "value", 5);
        bom_tree_iterate(tree, walkTree, &sum);
        bom_tree_free(tree);
    }
    if (bom_tree *tree = bom_tree_alloc_empty(archive, "NEW")) {
        bom_tree_add(tree, "b", 1, "2", 1);
        // Added after "b" but sorted before it, so the entry has to be inserted in front.
        bom_tree_add(tree, "a", 1, "1", 1);
        bom_tree_iterate(tree, walkTree, &sum);
        bom_tree_free(tree);
    }
    bom_free_indices_add(archive, 2);
    // Walks the blocks again to cover the grown index and its free entries.
    bom_index_iterate(archive, walkBlock, &sum);
    bom_free(archive);
    return 0;
}

/* Prints the structure of a bill-of-materials archive: its regions, its
 * variables with the trees they name, and every block. */
#include <bom/bom.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>

namespace {

// Reads four big-endian bytes of the archive header, so 00 00 02 00 gives 512. Each byte is
// widened before the shift, because shifting a promoted int by 24 could run into its sign bit.
uint32_t headerField(bom_memory_context const *memory, size_t offset)
{
    uint8_t const *p = static_cast<uint8_t const *>(memory->data) + offset;
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// The header keeps offsets from the start of the buffer, at 16 and 24, each followed by a length.
// They are printed as addresses, so they differ with where the file is mapped.
void printRegions(bom_context *archive)
{
    bom_memory_context const *memory = bom_memory(archive);
    uint8_t const *start = static_cast<uint8_t const *>(memory->data);
    printf("Start of memory: %p\n", static_cast<void const *>(start));
    printf("Start of index header: %p - %u bytes\n", static_cast<void const *>(start + headerField(memory, 16)), headerField(memory, 20));
    printf("Start of variable header: %p - %u bytes\n", static_cast<void const *>(start + headerField(memory, 24)), headerField(memory, 28));
}

// A key or value that cannot be had arrives with length 0 and is printed like an empty one.
void printTreeEntry(bom_tree *, void *, size_t keyLength, void *, size_t valueLength, void *)
{
    printf("\t\tEntry with key of size %zu and value of size %zu\n", keyLength, valueLength);
}

/* A name's tree is that of its first variable. Remembering each name's first
 * block as the walk meets it spares looking every name up from the start. */
using FirstBlocks = std::unordered_map<std::string, uint32_t>;

bool printVariable(bom_context *archive, char const *name, uint32_t index, void *user)
{
    printf("\t%s: index %x\n", name, index);
    // emplace leaves an existing entry alone. If a name occurs with index 5 and later 9, the line
    // above shows each, but both times the tree of block 5 is printed.
    uint32_t first = static_cast<FirstBlocks *>(user)->emplace(name, index).first->second;
    // Null only means that the block is not a tree; the variable's name and index have been
    // printed already.
    if (bom_tree *tree = bom_tree_alloc_load_index(archive, name, first)) {
        printf("\tFound BOM Tree:\n");
        bom_tree_iterate(tree, printTreeEntry, nullptr);
        bom_tree_free(tree);
    }
    return true;
}

bool printBlock(bom_context *, uint32_t index, void *data, size_t length, void *)
{
    // The index is decimal here but hexadecimal in the variable list: block 16 is 10 there. The
    // length is hexadecimal too.
    printf("\t%d: data at %p (%zx bytes)\n", int(index), data, length);
    return true;
}

void printVariables(bom_context *archive)
{
    printf("\nvariables:\n");
    FirstBlocks firstBlocks;
    bom_variable_iterate(archive, printVariable, &firstBlocks);
}

void printBlocks(bom_context *archive)
{
    // This count is the header's own field and is not derived from the blocks listed below it.
    printf("\nNumber of useful index blocks: %u\n", headerField(bom_memory(archive), 12));
    printf("\nindex:\n");
    bom_index_iterate(archive, printBlock, nullptr);
}

}

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "error: missing argument\n");
        return 1;
    }
    // The file is mapped privately for reading. A failed load has already released the memory, so
    // the error path has nothing to free.
    bom_context *archive = bom_alloc_load(bom_context_memory_file(argv[1], false, 0));
    if (archive == nullptr) {
        fprintf(stderr, "error: failed to load BOM\n");
        return 1;
    }
    printRegions(archive);
    printVariables(archive);
    printBlocks(archive);
    bom_free(archive);
    return 0;
}

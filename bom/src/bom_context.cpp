/*
 * Makes and releases the archive handle. The memory descriptor is copied into the handle, and
 * later growth or release goes through that copy. An archive is either laid out afresh in a
 * resized buffer or accepted as it stands once checkArchive passes. bom_free runs the memory's
 * free callback before it frees the handle that holds it.
 */
#include "bom_private.h"

#include <stdlib.h>

using namespace bom_detail;

namespace {

// The 32-byte header, a 24-byte index region and the 4-byte variable count: 32 + 24 + 4 = 60.
constexpr uint64_t EmptyArchiveSize = 60;

void releaseMemory(bom_memory_context *memory)
{
    if (memory->free != nullptr) {
        memory->free(memory);
    }
}

}

extern "C" {

struct bom_context *_bom_alloc(struct bom_memory_context memory)
{
    bom_context *context = static_cast<bom_context *>(malloc(sizeof(bom_context)));
    if (context != nullptr) {
        context->memory = memory;
    }
    return context;
}

struct bom_context *bom_alloc_empty(struct bom_memory_context memory)
{
    if (memory.resize == nullptr) {
        return nullptr;
    }
    bom_context *context = _bom_alloc(memory);
    if (context == nullptr) {
        return nullptr;
    }
    // Resize reports nothing, so success is judged by the data and size it leaves in the handle's
    // copy.
    context->memory.resize(&context->memory, size_t(EmptyArchiveSize));
    if (context->memory.data == nullptr || context->memory.size != EmptyArchiveSize) {
        free(context);
        return nullptr;
    }

    uint8_t *data = bytes(context);
    memset(data, 0, size_t(EmptyArchiveSize));
    memcpy(data, "BOMStore", 8);
    write32(data + 8, 1);
    write32(data + BlockCountField, 0);
    write32(data + IndexOffsetField, 32);
    write32(data + IndexLengthField, 24);
    write32(data + VariablesOffsetField, 56);
    write32(data + VariablesLengthField, 4);
    return context;
}

struct bom_context *bom_alloc_load(struct bom_memory_context memory)
{
    bom_context *context = _bom_alloc(memory);
    if (context == nullptr) {
        // Without a handle bom_free cannot release the memory, so it is done here.
        releaseMemory(&memory);
        return nullptr;
    }
    if (!checkArchive(context)) {
        bom_free(context);
        return nullptr;
    }
    return context;
}

void bom_free(struct bom_context *context)
{
    if (context == nullptr) {
        return;
    }
    releaseMemory(&context->memory);
    free(context);
}

struct bom_memory_context *bom_memory(struct bom_context *context)
{
    return context != nullptr ? &context->memory : nullptr;
}

}

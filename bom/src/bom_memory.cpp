/*
 * Provides an archive memory on the C heap, holding a copy of the caller's bytes, or zeros when
 * none are given, with callbacks to resize and free it.
 */
#include "bom_private.h"

#include <stdlib.h>

namespace {

void heapResize(bom_memory_context *memory, size_t size)
{
    // Handled apart because realloc with size 0 may return null, which would look like a failure.
    if (size == 0) {
        free(memory->data);
        memory->data = nullptr;
        memory->size = 0;
        return;
    }
    void *data = realloc(memory->data, size);
    if (data == nullptr) {
        // A failed realloc keeps the old block, so data and size stay valid and insertBytes
        // notices the unchanged size.
        return;
    }
    memory->data = data;
    memory->size = size;
}

void heapFree(bom_memory_context *memory)
{
    free(memory->data);
    memory->data = nullptr;
    memory->size = 0;
}

}

extern "C" struct bom_memory_context bom_context_memory(void const *data, size_t size)
{
    bom_memory_context memory = { nullptr, 0, nullptr, nullptr, nullptr };
    void *buffer = nullptr;
    if (size > 0) {
        buffer = malloc(size);
        if (buffer == nullptr) {
            return memory;
        }
        if (data != nullptr) {
            memcpy(buffer, data, size);
        } else {
            memset(buffer, 0, size);
        }
    }
    memory.data = buffer;
    memory.size = size;
    memory.resize = heapResize;
    memory.free = heapFree;
    return memory;
}

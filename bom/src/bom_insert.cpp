/*
 * Opening room inside the archive: the one step behind every operation that
 * enlarges it. The buffer grows first and only then are offsets rewritten, so
 * a memory that cannot grow leaves the archive as it was.
 */
#include "bom_private.h"

namespace bom_detail {

bool insertBytes(bom_context *context, uint64_t position, uint64_t count)
{
    Layout layout;
    if (!readLayout(context, &layout) || position < HeaderSize || position > layout.size) {
        return false;
    }
    // Room opened between two block entries would split the index.
    uint64_t entriesEnd = layout.indexOffset + 4 + EntrySize * layout.indexCount;
    if (position > layout.indexOffset && position < entriesEnd) {
        return false;
    }
    if (count > ArchiveMax - layout.size) {
        return false;
    }
    if (count == 0) {
        return true;
    }

    bom_memory_context *memory = &context->memory;
    if (memory->resize == nullptr) {
        return false;
    }
    uint64_t oldSize = layout.size;
    uint64_t newSize = oldSize + count;
    memory->resize(memory, size_t(newSize));
    if (memory->data == nullptr || memory->size != newSize) {
        return false;
    }

    uint8_t *data = bytes(context);
    memmove(data + position + count, data + position, size_t(oldSize - position));

    uint64_t indexOffset = layout.indexOffset >= position ? layout.indexOffset + count : layout.indexOffset;
    uint64_t variablesOffset = layout.variablesOffset >= position ? layout.variablesOffset + count : layout.variablesOffset;
    for (uint64_t i = 0; i < layout.indexCount; ++i) {
        uint8_t *entry = data + indexOffset + 4 + EntrySize * i;
        uint64_t offset = read32(entry);
        if (offset >= position) {
            uint64_t moved = offset + count;
            write32(entry, uint32_t(moved > ArchiveMax ? ArchiveMax : moved));
        }
    }
    write32(data + IndexOffsetField, uint32_t(indexOffset));
    write32(data + VariablesOffsetField, uint32_t(variablesOffset));
    return true;
}

}

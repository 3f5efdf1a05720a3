/*
 * Keeps the archive's numbered blocks: adding, finding, listing and enlarging them, and setting
 * entries aside. An index entry is a 4-byte offset followed by a 4-byte length, and a block's
 * number is its entry's position, so blocks can move while their numbers stay. Room is opened
 * through insertBytes, which can replace the buffer and shift regions, so the layout is read again
 * after each insertion and earlier pointers are dropped. Entries are filled before the count that
 * makes them visible is raised.
 */
#include "bom_private.h"

#include <stdio.h>
#include <stdlib.h>

using namespace bom_detail;

namespace {

/* The highest block count that keeps every index below BOM_INDEX_NONE. */
constexpr uint64_t IndexCountMax = 0xFFFFFFFFull;

// Does no bounds check. An index equal to the count is used for the entry about to be added, once
// growEntries has made room for it.
uint8_t *entryAt(bom_context *context, Layout const &layout, uint64_t index)
{
    return bytes(context) + layout.indexOffset + 4 + EntrySize * index;
}

void setIndexLength(bom_context *context, uint64_t length)
{
    write32(bytes(context) + IndexLengthField, uint32_t(length));
}

void setIndexCount(bom_context *context, Layout const &layout, uint64_t count)
{
    write32(bytes(context) + layout.indexOffset, uint32_t(count));
}

/* Makes the index region long enough for `count` more entries, inserting room after the entries when it is not. */
bool growEntries(bom_context *context, uint64_t count, uint64_t spare, uint64_t clearAfter)
{
    Layout layout;
    if (!readLayout(context, &layout)) {
        return false;
    }
    // With an empty archive, one new entry and 16 spare bytes, 4 + 8 + 16 = 28 exceeds the
    // region's 24 bytes, so 8 bytes are inserted at offset 36 and the region becomes 32 long.
    uint64_t needed = 4 + EntrySize * (layout.indexCount + count) + spare;
    if (layout.indexLength >= needed) {
        return true;
    }
    uint64_t entriesEnd = layout.indexOffset + 4 + EntrySize * layout.indexCount;
    uint64_t room = EntrySize * count;
    // insertBytes refuses a position among the entries, but their end is allowed. Whatever
    // follows, the variables region included, moves up.
    if (layout.indexLength + room > ArchiveMax || !insertBytes(context, entriesEnd, room)) {
        return false;
    }
    if (!readLayout(context, &layout)) {
        return false;
    }
    // insertBytes rewrites the region offsets but not their lengths, so the length read back is
    // still the old one.
    uint64_t indexLength = layout.indexLength + room;
    setIndexLength(context, indexLength);
    // Keep the spare bytes that follow the new entries clear, never past the region.
    uint64_t clearStart = layout.indexOffset + 4 + EntrySize * layout.indexCount + room;
    uint64_t regionEnd = layout.indexOffset + indexLength;
    uint64_t clearEnd = clearStart + clearAfter < regionEnd ? clearStart + clearAfter : regionEnd;
    if (clearStart < clearEnd) {
        memset(bytes(context) + clearStart, 0, size_t(clearEnd - clearStart));
    }
    return true;
}

}

extern "C" {

// Copies the bytes to the end of the archive and returns the new block's number. Null data gives a
// block of zeros, and a length of 0 gives an empty block at the archive's end.
uint32_t bom_index_add(struct bom_context *context, void const *data, size_t length)
{
    Layout layout;
    if (!readLayout(context, &layout) || layout.indexCount + 1 >= IndexCountMax) {
        return BOM_INDEX_NONE;
    }
    // EntrySize is counted as well, because the index may have to grow by one entry along with the
    // data.
    if (uint64_t(length) > ArchiveMax - layout.size || EntrySize > ArchiveMax - layout.size - length) {
        return BOM_INDEX_NONE;
    }
    // The bytes may lie in the archive itself, which is about to move.
    void *copy = nullptr;
    uint8_t const *source = static_cast<uint8_t const *>(data);
    uintptr_t start = reinterpret_cast<uintptr_t>(bytes(context));
    uintptr_t from = reinterpret_cast<uintptr_t>(data);
    // Two half-open ranges overlap when each starts before the other ends.
    if (source != nullptr && length > 0 && from < start + layout.size && start < from + length) {
        copy = malloc(length);
        if (copy == nullptr) {
            return BOM_INDEX_NONE;
        }
        memcpy(copy, data, length);
        source = static_cast<uint8_t const *>(copy);
    }

    uint32_t index = BOM_INDEX_NONE;
    // The index must grow first: room opened there pushes later bytes up, so only afterwards is
    // the archive's size the right offset for the new block.
    if (growEntries(context, 1, 16, EntrySize) && readLayout(context, &layout)) {
        uint64_t offset = layout.size;
        if (insertBytes(context, offset, length) && readLayout(context, &layout)) {
            if (length > 0) {
                if (source != nullptr) {
                    memcpy(bytes(context) + offset, source, length);
                } else {
                    memset(bytes(context) + offset, 0, length);
                }
            }
            uint64_t count = layout.indexCount;
            uint8_t *entry = entryAt(context, layout, count);
            write32(entry, uint32_t(offset));
            write32(entry + 4, uint32_t(length));
            setIndexCount(context, layout, count + 1);
            write32(bytes(context) + BlockCountField, uint32_t(count + 1));
            index = uint32_t(count);
        }
    }
    free(copy);
    return index;
}

// The pointer leads into the archive itself and holds only until the buffer next moves. The length
// is left untouched on failure.
void *bom_index_get(struct bom_context *context, uint32_t index, size_t *length)
{
    Layout layout;
    if (!readLayout(context, &layout) || index >= layout.indexCount) {
        return nullptr;
    }
    uint64_t offset;
    uint64_t blockLength;
    if (!blockRange(context, layout, index, &offset, &blockLength)) {
        uint8_t const *entry = entryAt(context, layout, index);
        printf("warning: %d index length (%zd, %zd) extends outside buffer (%zx).\n", int(index),
               ssize_t(read32(entry)), ssize_t(read32(entry + 4)), size_t(layout.size));
        return nullptr;
    }
    if (length != nullptr) {
        *length = size_t(blockLength);
    }
    return bytes(context) + offset;
}

void bom_index_iterate(struct bom_context *context, bom_index_iterator iterator, void *user)
{
    // The layout is read on each pass, so the callback may add blocks, and those are visited too.
    // Entries outside the buffer are skipped. A zeroed entry counts as in range and is passed on
    // with length 0 and a pointer to the archive's start.
    for (uint64_t i = 0;; ++i) {
        Layout layout;
        if (iterator == nullptr || !readLayout(context, &layout) || i >= layout.indexCount) {
            return;
        }
        size_t length = 0;
        void *data = bom_index_get(context, uint32_t(i), &length);
        if (data == nullptr) {
            continue;
        }
        if (!iterator(context, uint32_t(i), data, length, user)) {
            return;
        }
    }
}

// Opens room right behind the block and lengthens its entry, keeping its number. The new bytes are
// not cleared; the caller must fill them.
bool bom_index_append(struct bom_context *context, uint32_t index, size_t length)
{
    Layout layout;
    uint64_t offset;
    uint64_t blockLength;
    if (!readLayout(context, &layout) || !blockRange(context, layout, index, &offset, &blockLength)) {
        return false;
    }
    // A free entry has no place in the archive to grow from.
    if (offset == 0) {
        return false;
    }
    if (uint64_t(length) > ArchiveMax - blockLength || !insertBytes(context, offset + blockLength, length)) {
        return false;
    }
    if (!readLayout(context, &layout)) {
        return false;
    }
    // An empty block starts where the room opened and so was moved with it.
    uint8_t *entry = entryAt(context, layout, index);
    write32(entry, uint32_t(offset));
    write32(entry + 4, uint32_t(blockLength + length));
    return true;
}

// Lengthens the index region without changing the count, so later additions find room and need not
// shift the archive. Reserving 10 entries in an empty archive makes the region 24 + 80 = 104
// bytes, enough for ten calls of bom_index_add: the tenth needs 4 + 80 + 16 = 100.
bool bom_index_reserve(struct bom_context *context, size_t count)
{
    Layout layout;
    // Bounding the count first keeps the multiplication below from wrapping.
    if (!readLayout(context, &layout) || uint64_t(count) > ArchiveMax / EntrySize) {
        return false;
    }
    uint64_t room = EntrySize * count;
    uint64_t end = layout.indexOffset + layout.indexLength;
    if (layout.indexLength + room > ArchiveMax || !insertBytes(context, end, room)) {
        return false;
    }
    if (!readLayout(context, &layout)) {
        return false;
    }
    // The old region length still stands in the layout here, so this is where the new room starts.
    memset(bytes(context) + layout.indexOffset + layout.indexLength, 0, size_t(room));
    setIndexLength(context, layout.indexLength + room);
    return true;
}

// Appends zeroed entries and returns the number of the last one, so with 5 blocks a count of 3
// returns 7. A count of 0 changes nothing and returns the present last number.
uint32_t bom_free_indices_add(struct bom_context *context, size_t count)
{
    Layout layout;
    if (!readLayout(context, &layout)) {
        return BOM_INDEX_NONE;
    }
    if (count == 0) {
        return uint32_t(layout.indexCount - 1);
    }
    if (uint64_t(count) >= IndexCountMax - layout.indexCount) {
        return BOM_INDEX_NONE;
    }
    if (!growEntries(context, count, 16, 0) || !readLayout(context, &layout)) {
        return BOM_INDEX_NONE;
    }
    // The room may be old spare space or bytes left behind by the shift, so it is cleared before
    // the count takes it in.
    memset(entryAt(context, layout, layout.indexCount), 0, size_t(EntrySize * count));
    uint64_t total = layout.indexCount + count;
    setIndexCount(context, layout, total);
    return uint32_t(total - 1);
}

}

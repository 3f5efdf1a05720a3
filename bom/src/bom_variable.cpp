#include "bom_private.h"

using namespace bom_detail;

namespace {

/* Where the entry after the last one begins; false when an entry does not lie within the region. */
bool variablesEnd(bom_context *context, Layout const &layout, uint64_t *end)
{
    uint64_t offset = layout.variablesOffset + 4;
    for (uint64_t i = 0; i < layout.variablesCount; ++i) {
        Variable variable;
        if (!readVariable(context, layout, offset, &variable)) {
            return false;
        }
        offset += 5 + variable.nameLength;
    }
    *end = offset;
    return true;
}

}

extern "C" {

bool bom_variable_add(struct bom_context *context, char const *name, uint32_t index)
{
    if (name == nullptr) {
        return false;
    }
    size_t length = strlen(name);
    if (length > BOM_NAME_MAX) {
        return false;
    }
    // The name may lie in the archive itself, which is about to move.
    char copy[BOM_NAME_MAX + 1];
    memcpy(copy, name, length + 1);

    Layout layout;
    uint64_t end;
    if (!readLayout(context, &layout) || !variablesEnd(context, layout, &end)) {
        return false;
    }
    uint64_t room = ((length + 5) & ~uint64_t(3)) + 4;
    if (layout.variablesLength + room > ArchiveMax || !insertBytes(context, end, room)) {
        return false;
    }
    // The room opens inside the variables region, which therefore stays where it was.
    if (!readLayout(context, &layout)) {
        return false;
    }
    uint8_t *entry = bytes(context) + end;
    memset(entry, 0, size_t(room));
    write32(entry, index);
    entry[4] = uint8_t(length);
    memcpy(entry + 5, copy, length);

    uint8_t *data = bytes(context);
    write32(data + layout.variablesOffset, uint32_t(layout.variablesCount + 1));
    write32(data + VariablesLengthField, uint32_t(layout.variablesLength + room));
    return true;
}

uint32_t bom_variable_get(struct bom_context *context, char const *name)
{
    Layout layout;
    if (name == nullptr || !readLayout(context, &layout)) {
        return BOM_INDEX_NONE;
    }
    size_t length = strlen(name);
    uint64_t offset = layout.variablesOffset + 4;
    for (uint64_t i = 0; i < layout.variablesCount; ++i) {
        Variable variable;
        if (!readVariable(context, layout, offset, &variable)) {
            break;
        }
        if (variable.nameLength == length && memcmp(variable.name, name, length) == 0) {
            return variable.index;
        }
        offset += 5 + variable.nameLength;
    }
    return BOM_INDEX_NONE;
}

void bom_variable_iterate(struct bom_context *context, bom_variable_iterator iterator, void *user)
{
    if (iterator == nullptr) {
        return;
    }
    // Entries are found again by their place in the region, so a callback
    // that moves the buffer does not leave the walk behind.
    uint64_t relative = 4;
    for (uint64_t i = 0;; ++i) {
        Layout layout;
        Variable variable;
        if (!readLayout(context, &layout) || i >= layout.variablesCount ||
            !readVariable(context, layout, layout.variablesOffset + relative, &variable)) {
            return;
        }
        relative += 5 + variable.nameLength;
        char name[BOM_NAME_MAX + 1];
        memcpy(name, variable.name, variable.nameLength);
        name[variable.nameLength] = '\0';
        if (!iterator(context, name, variable.index, user)) {
            return;
        }
    }
}

}

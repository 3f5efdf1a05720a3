/*
 * Parses a compiled catalogue out of raw archive bytes so that tests can compare what was written
 * with plain structs. ReadCatalogBytes opens the archive, checks the header, loads the key format
 * and then walks the facet and rendition trees, whose entries are decoded by the Entry callback.
 * The key format must be loaded before the rendition tree, because rendition keys hold bare values
 * whose attribute identifiers come from it. `error` holds the last problem found, and `valid` is
 * set only if it is still empty at the end.
 */
#include "CatalogReader.h"

#include <bom/bom.h>

#include <cstring>
#include <memory>

namespace cartest {

namespace {

// Bounds-checked big-endian reader over borrowed memory, which must outlive it. The first short
// read clears `_ok` for good and later reads return zero or nothing, so callers can decode a whole
// record and check `ok()` once.
class Cursor {
private:
    uint8_t const *_data;
    size_t _size;
    size_t _offset = 0;
    bool _ok = true;

public:
    Cursor(void const *data, size_t size) : _data(static_cast<uint8_t const *>(data)), _size(size) {}

    bool ok() const { return _ok; }
    bool atEnd() const { return _offset == _size; }

    uint64_t read(size_t width)
    {
        // `_offset` never passes `_size`, so the subtraction cannot wrap, whereas `_offset +
        // width` could for a huge length.
        if (!_ok || _size - _offset < width) {
            _ok = false;
            return 0;
        }
        uint64_t value = 0;
        for (size_t i = 0; i < width; ++i) {
            // Earlier bytes move up: 0x01 0x02 gives (0x01 << 8) | 0x02 = 258.
            value = (value << 8) | _data[_offset++];
        }
        return value;
    }

    std::vector<uint8_t> bytes(size_t length)
    {
        if (!_ok || _size - _offset < length) {
            _ok = false;
            return {};
        }
        std::vector<uint8_t> result(_data + _offset, _data + _offset + length);
        _offset += length;
        return result;
    }
};

// Passed through the tree iterator's user pointer; `facets` tells the shared callback which tree
// it is decoding.
struct WalkState {
    ReadCatalog *catalog;
    bool facets;
};

}

// A truncated list ends the loop early and leaves the cursor failed, which Entry reports; a
// repeated identifier keeps its last value.
static std::map<uint16_t, uint16_t>
Attributes(Cursor *cursor)
{
    std::map<uint16_t, uint16_t> result;
    uint64_t count = cursor->read(2);
    for (uint64_t i = 0; i < count && cursor->ok(); ++i) {
        uint16_t identifier = static_cast<uint16_t>(cursor->read(2));
        result[identifier] = static_cast<uint16_t>(cursor->read(2));
    }
    return result;
}

static void
Entry(bom_tree *, void *key, size_t keyLength, void *value, size_t valueLength, void *user)
{
    WalkState *state = static_cast<WalkState *>(user);
    ReadCatalog *catalog = state->catalog;
    if (key == nullptr || value == nullptr) {
        if (keyLength != 0 || valueLength != 0 || !state->facets) {
            catalog->error = "missing tree entry block";
        }
    }

    Cursor cursor(value, valueLength);
    if (state->facets) {
        std::string name(static_cast<char const *>(key), keyLength);
        catalog->facets.emplace_back(name, Attributes(&cursor));
    } else {
        ReadRendition rendition;
        Cursor keyCursor(key, keyLength);
        // Key values follow the order of `keyFormat`: with {12, 15, 17}, the bytes 0, 1, 0, 0, 0,
        // 1 become {12: 1, 15: 0, 17: 1}.
        for (uint16_t identifier : catalog->keyFormat) {
            rendition.key[identifier] = static_cast<uint16_t>(keyCursor.read(2));
        }
        if (!keyCursor.ok() || !keyCursor.atEnd()) {
            catalog->error = "rendition key does not match the key format";
        }
        if (cursor.bytes(4) != std::vector<uint8_t>{'R', 'E', 'N', 'D'}) {
            catalog->error = "bad rendition magic";
        }
        rendition.format = static_cast<uint32_t>(cursor.read(4));
        rendition.width = static_cast<uint32_t>(cursor.read(4));
        rendition.height = static_cast<uint32_t>(cursor.read(4));
        // The double arrives as its big-endian bit pattern, so the bits are copied rather than
        // converted numerically.
        uint64_t scaleBits = cursor.read(8);
        std::memcpy(&rendition.scale, &scaleBits, sizeof(scaleBits));
        rendition.layout = static_cast<uint16_t>(cursor.read(2));
        size_t slices = cursor.read(2);
        size_t nameLength = cursor.read(2);
        cursor.read(2);
        size_t dataLength = cursor.read(4);
        for (size_t i = 0; i < slices; ++i) {
            std::vector<int32_t> slice;
            for (int j = 0; j < 4; ++j) {
                // Going through uint32_t keeps the low 32 bits, so 0xFFFFFFFF reads back as -1.
                slice.push_back(static_cast<int32_t>(static_cast<uint32_t>(cursor.read(4))));
            }
            rendition.slices.push_back(slice);
        }
        std::vector<uint8_t> name = cursor.bytes(nameLength);
        rendition.fileName.assign(name.begin(), name.end());
        rendition.data = cursor.bytes(dataLength);
        catalog->renditions.push_back(rendition);
    }
    // The value must be used up exactly. A rendition has 36 fixed bytes, 16 per slice, then name
    // and data, so two slices, an 11-byte name and 8 data bytes need 87.
    if (!cursor.ok() || !cursor.atEnd()) {
        catalog->error = "malformed tree value";
    }
}

static bool
WalkTree(bom_context *bom, char const *name, WalkState *state)
{
    std::unique_ptr<bom_tree, void (*)(bom_tree *)> tree(bom_tree_alloc_load(bom, name), &bom_tree_free);
    if (tree == nullptr) {
        return false;
    }
    bom_tree_iterate(tree.get(), &Entry, state);
    return true;
}

ReadCatalog
ReadCatalogBytes(std::vector<uint8_t> const &bytes)
{
    ReadCatalog catalog;
    std::unique_ptr<bom_context, void (*)(bom_context *)> bom(bom_alloc_load(bom_context_memory(bytes.data(), bytes.size())), &bom_free);
    if (bom == nullptr) {
        catalog.error = "not an archive";
        return catalog;
    }

    size_t length = 0;
    void *header = bom_index_get(bom.get(), bom_variable_get(bom.get(), "CARHEADER"), &length);
    // A missing block becomes an empty cursor, so the magic comparison below fails instead of
    // reading through null.
    Cursor headerCursor(header, header != nullptr ? length : 0);
    if (headerCursor.bytes(4) != std::vector<uint8_t>{'Z', 'C', 'A', 'R'} || headerCursor.read(4) != 1) {
        catalog.error = "bad header";
        return catalog;
    }
    catalog.facetCount = static_cast<uint32_t>(headerCursor.read(4));
    catalog.renditionCount = static_cast<uint32_t>(headerCursor.read(4));

    void *format = bom_index_get(bom.get(), bom_variable_get(bom.get(), "KEYFORMAT"), &length);
    Cursor formatCursor(format, format != nullptr ? length : 0);
    if (formatCursor.bytes(4) != std::vector<uint8_t>{'k', 'f', 'm', 't'} || formatCursor.read(4) != 1) {
        catalog.error = "bad key format";
        return catalog;
    }
    uint64_t count = formatCursor.read(4);
    for (uint64_t i = 0; i < count && formatCursor.ok(); ++i) {
        catalog.keyFormat.push_back(static_cast<uint16_t>(formatCursor.read(2)));
    }

    WalkState facets = {&catalog, true};
    WalkState renditions = {&catalog, false};
    if (!WalkTree(bom.get(), "FACETKEYS", &facets) || !WalkTree(bom.get(), "RENDITIONS", &renditions)) {
        catalog.error = "missing tree";
        return catalog;
    }
    if (catalog.facets.size() != catalog.facetCount || catalog.renditions.size() != catalog.renditionCount) {
        catalog.error = "counts differ from the header";
    }
    // Entry returns nothing, so errors from inside the walks take effect only here.
    catalog.valid = catalog.error.empty();
    return catalog;
}

}

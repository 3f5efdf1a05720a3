/*
 * Writing binary property lists. A first walk numbers every value (the top
 * value first, then depth first) and records the object references of each
 * container in one flat list; equal strings, dictionary keys included, share
 * one object, as do the two booleans and null. The reference size follows
 * from the object count, the offset size from the last object's position,
 * each the fewest bytes that hold it. The second walk writes the objects in
 * number order, then the offset table and the trailer.
 *
 * A quick count of the references first sizes the lists once. Strings are
 * shared through an open-addressing table of object numbers that holds no
 * copies of the text (the value tree outlives the writer), so numbering
 * costs no allocation per string; the table doubles as distinct strings
 * arrive, staying at most half full, and places its slots by the hash bits
 * it keeps, so growing it touches no text. The first walk also adds up the
 * exact size of every object, so the output is allocated once, at its final
 * size, and the offset table is written in place beside the objects.
 */

#include <plist/Format/Formats.h>
#include <plist/plist.h>

#include "FormatLimits.h"
#include "UTF8Text.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace plist {
namespace Format {

namespace {

unsigned BytesFor(uint64_t value)
{
    if (value <= 0xFF) {
        return 1;
    }
    if (value <= 0xFFFF) {
        return 2;
    }
    if (value <= 0xFFFFFFFF) {
        return 4;
    }
    return 8;
}

/* The bytes of a marker with a length: one byte, or for lengths from 15 on
 * a second marker and the length in 1, 2, 4 or 8 bytes. */
size_t MarkerSize(uint64_t length)
{
    return length < 15 ? 1 : 2 + BytesFor(length);
}

/* A hash of a text for the string table, eight bytes at a time; its upper
 * half places and tags the slots. */
uint64_t TextHash(std::string_view text)
{
    uint64_t const multiplier = 0x9E3779B97F4A7C15ull;
    uint64_t hash = text.size() * multiplier;
    char const *p = text.data();
    size_t left = text.size();
    for (; left >= 8; p += 8, left -= 8) {
        uint64_t chunk;
        std::memcpy(&chunk, p, 8);
        hash = (hash ^ chunk) * multiplier;
        hash ^= hash >> 29;
    }
    if (left != 0) {
        uint64_t chunk = 0;
        std::memcpy(&chunk, p, left);
        hash = (hash ^ chunk) * multiplier;
    }
    hash ^= hash >> 32;
    hash *= 0xD6E8FEB86659FD93ull;
    hash ^= hash >> 32;
    return hash;
}

/* The output: one buffer allocated at the size the first walk computed,
 * written through a cursor; it grows only if that size was short. */
class ByteSink {
private:
    std::vector<uint8_t> _bytes;
    size_t _size = 0;

public:
    void allocate(size_t size) { _bytes.resize(size); }
    size_t size() const { return _size; }
    uint8_t *at(size_t offset) { return _bytes.data() + offset; }

    uint8_t *claim(size_t count)
    {
        if (_bytes.size() - _size < count) {
            _bytes.resize(std::max(_bytes.size() * 2, _size + count));
        }
        uint8_t *at = _bytes.data() + _size;
        _size += count;
        return at;
    }
    void byte(uint8_t value) { *claim(1) = value; }
    void bytes(void const *data, size_t count)
    {
        if (count != 0) {
            std::memcpy(claim(count), data, count);
        }
    }

    std::vector<uint8_t> finish()
    {
        _bytes.resize(_size);
        return std::move(_bytes);
    }
};

class BinaryWriter {
private:
    struct Node {
        /* The value; null for a dictionary key, which has no object of its
         * own (its text is in `_texts`). */
        Object const *item;
        /* Containers: where their references start in `_refs`; strings and
         * keys: their position in `_texts`. */
        uint32_t refs;
        bool key;

        Object const *object() const { return item; }
    };

    /* Object numbers stay below 2^32: `serialize` refuses larger trees. */
    std::vector<Node> _nodes;
    std::vector<uint32_t> _refs;
    size_t _refsUsed = 0;
    /* The distinct strings: their text, their object number, and a table
     * of slots holding the upper half of a string's hash and its position
     * in `_texts` plus one (zero is a free slot). A lookup touches a text
     * only when the hashes agree. */
    std::vector<std::string_view> _texts;
    std::vector<uint32_t> _textNodes;
    /* Per distinct string: its UTF-16 length, or UINT32_MAX when it is
     * ASCII and written as bytes. */
    std::vector<uint32_t> _textUnits;
    std::vector<uint64_t> _slots;
    /* The size of every object written so far, apart from the references
     * of containers, whose size is known only at the end; and the same for
     * the last object, whose offset sizes the offset table. */
    uint64_t _objectBytes = 0;
    uint64_t _lastBytes = 0;
    uint64_t _lastRefs = 0;
    uint64_t _shared[3] = { UINT64_MAX, UINT64_MAX, UINT64_MAX };
    ByteSink _out;
    std::string _error;

public:
    std::string const &error() const { return _error; }

private:
    bool fail(std::string message)
    {
        if (_error.empty()) {
            _error = std::move(message);
        }
        return false;
    }

    /* The number of references inside a value; nothing past the nesting
     * limit, where `add` stops anyway. */
    static uint64_t countReferences(Object const *object, size_t depth)
    {
        if (object == nullptr || depth > kMaxNestingDepth) {
            return 0;
        }
        uint64_t count = 0;
        if (auto array = CastTo<Array>(object)) {
            count += array->count();
            for (auto const &element : *array) {
                count += countReferences(element.get(), depth + 1);
            }
        } else if (auto dictionary = CastTo<Dictionary>(object)) {
            count += 2 * dictionary->count();
            for (size_t i = 0; i < dictionary->count(); ++i) {
                count += countReferences(dictionary->value(i), depth + 1);
            }
        }
        return count;
    }

    /* A slot's place comes from the hash bits it keeps, so the table grows
     * without hashing or touching any text again. */
    void growSlots()
    {
        std::vector<uint64_t> slots(_slots.size() * 2, 0);
        size_t mask = slots.size() - 1;
        for (uint64_t entry : _slots) {
            if (entry != 0) {
                size_t slot = size_t(entry >> 32) & mask;
                while (slots[slot] != 0) {
                    slot = (slot + 1) & mask;
                }
                slots[slot] = entry;
            }
        }
        _slots.swap(slots);
    }

    /* Appends a node of `bytes` bytes and `refs` references. */
    uint64_t push(Node const &node, uint64_t bytes, uint64_t refs)
    {
        _nodes.push_back(node);
        _objectBytes += bytes;
        _lastBytes = bytes;
        _lastRefs = refs;
        return _nodes.size() - 1;
    }

    /* The bytes a string takes, noting how it is written; false when it is
     * not valid UTF-8. */
    bool measure(std::string_view text, uint32_t *units, uint64_t *bytes)
    {
        size_t ascii = 0;
        while (ascii < text.size() && static_cast<uint8_t>(text[ascii]) < 0x80) {
            ++ascii;
        }
        if (ascii == text.size()) {
            *units = UINT32_MAX;
            *bytes = MarkerSize(text.size()) + text.size();
            return true;
        }
        uint64_t count = ascii;
        char const *p = text.data() + ascii;
        char const *end = text.data() + text.size();
        while (p < end) {
            ext::optional<uint32_t> value = UTF8::Next(&p, end);
            if (!value) {
                return fail("string is not valid UTF-8");
            }
            count += *value >= 0x10000 ? 2 : 1;
        }
        /* Fewer units than bytes: a string small enough to be stored. */
        *units = uint32_t(count);
        *bytes = MarkerSize(count) + 2 * count;
        return true;
    }

    /* The object number of a string, numbering it when it is new; false
     * when it cannot be written. */
    bool addString(std::string_view text, Object const *item, bool key, uint64_t *index)
    {
        if (2 * (_texts.size() + 1) > _slots.size()) {
            growSlots();
        }
        std::string_view view = text;
        uint64_t hash = TextHash(view);
        uint64_t tag = hash >> 32;
        size_t mask = _slots.size() - 1;
        size_t slot = size_t(tag) & mask;
        for (;; slot = (slot + 1) & mask) {
            uint64_t entry = _slots[slot];
            if (entry == 0) {
                break;
            }
            uint32_t position = uint32_t(entry) - 1;
            if ((entry >> 32) == tag && _texts[position] == view) {
                *index = _textNodes[position];
                return true;
            }
        }
        uint32_t units;
        uint64_t bytes;
        if (!measure(view, &units, &bytes)) {
            return false;
        }
        uint32_t position = uint32_t(_texts.size());
        *index = push(Node { item, position, key }, bytes, 0);
        _texts.push_back(view);
        _textNodes.push_back(uint32_t(*index));
        _textUnits.push_back(units);
        _slots[slot] = (tag << 32) | uint64_t(position + 1);
        return true;
    }

    /* Numbers a value and, for containers, everything inside it. */
    bool add(Object const *object, size_t depth, uint64_t *index)
    {
        if (object == nullptr) {
            return fail("missing value");
        }
        if (depth > kMaxNestingDepth) {
            return fail("value nested deeper than " + std::to_string(kMaxNestingDepth) + " levels");
        }
        switch (object->type()) {
            case ObjectType::String:
                return addString(static_cast<String const *>(object)->value(), object, false, index);
            case ObjectType::Boolean:
            case ObjectType::Null: {
                size_t slot = object->type() == ObjectType::Null ? 2 : static_cast<Boolean const *>(object)->value() ? 1 : 0;
                if (_shared[slot] == UINT64_MAX) {
                    _shared[slot] = push(Node { object, 0, false }, 1, 0);
                }
                *index = _shared[slot];
                return true;
            }
            case ObjectType::Array: {
                auto array = static_cast<Array const *>(object);
                size_t start = _refsUsed;
                *index = push(Node { object, uint32_t(start), false }, MarkerSize(array->count()), array->count());
                _refsUsed += array->count();
                for (size_t i = 0; i < array->count(); ++i) {
                    uint64_t child;
                    if (!add(array->value(i), depth + 1, &child)) {
                        return false;
                    }
                    _refs[start + i] = uint32_t(child);
                }
                return true;
            }
            case ObjectType::Dictionary: {
                auto dictionary = static_cast<Dictionary const *>(object);
                size_t count = dictionary->count();
                size_t start = _refsUsed;
                *index = push(Node { object, uint32_t(start), false }, MarkerSize(count), 2 * count);
                _refsUsed += 2 * count;
                for (size_t i = 0; i < count; ++i) {
                    uint64_t key;
                    if (!addString(dictionary->key(i), nullptr, true, &key)) {
                        return false;
                    }
                    _refs[start + i] = uint32_t(key);
                    uint64_t child;
                    if (!add(dictionary->value(i), depth + 1, &child)) {
                        return false;
                    }
                    _refs[start + count + i] = uint32_t(child);
                }
                return true;
            }
            case ObjectType::Data: {
                size_t size = static_cast<Data const *>(object)->value().size();
                *index = push(Node { object, 0, false }, MarkerSize(size) + size, 0);
                return true;
            }
            case ObjectType::Integer: {
                int64_t value = static_cast<Integer const *>(object)->value();
                *index = push(Node { object, 0, false }, 1 + (value < 0 ? 8 : BytesFor(uint64_t(value))), 0);
                return true;
            }
            case ObjectType::Real:
            case ObjectType::Date:
                *index = push(Node { object, 0, false }, 9, 0);
                return true;
            case ObjectType::UID:
                *index = push(Node { object, 0, false }, 1 + BytesFor(static_cast<UID const *>(object)->value()), 0);
                return true;
            default:
                return fail("value of unknown type");
        }
    }

    static void store(uint8_t *at, uint64_t value, unsigned bytes)
    {
        switch (bytes) {
            case 1:
                at[0] = uint8_t(value);
                return;
            case 2:
                at[0] = uint8_t(value >> 8);
                at[1] = uint8_t(value);
                return;
            case 4:
                at[0] = uint8_t(value >> 24);
                at[1] = uint8_t(value >> 16);
                at[2] = uint8_t(value >> 8);
                at[3] = uint8_t(value);
                return;
            default:
                for (unsigned i = 0; i < bytes; ++i) {
                    at[i] = uint8_t(value >> (8 * (bytes - 1 - i)));
                }
                return;
        }
    }

    void put(uint64_t value, unsigned bytes)
    {
        store(_out.claim(bytes), value, bytes);
    }

    void marker(uint8_t type, uint64_t length)
    {
        if (length < 15) {
            _out.byte(uint8_t(type | length));
            return;
        }
        _out.byte(uint8_t(type | 0x0F));
        unsigned bytes = BytesFor(length);
        _out.byte(uint8_t(0x10 | (bytes == 1 ? 0 : bytes == 2 ? 1 : bytes == 4 ? 2 : 3)));
        put(length, bytes);
    }

    void putDouble(uint8_t type, double value)
    {
        uint64_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        _out.byte(type);
        put(bits, 8);
    }

    void string(std::string_view text, uint32_t units)
    {
        if (units == UINT32_MAX) {
            marker(0x50, text.size());
            _out.bytes(text.data(), text.size());
            return;
        }

        /* Checked when the string was measured. */
        marker(0x60, units);
        uint8_t *at = _out.claim(2 * size_t(units));
        char const *p = text.data();
        char const *end = p + text.size();
        while (p < end) {
            uint32_t value = UTF8::Next(&p, end).value_or(0xFFFD);
            if (value >= 0x10000) {
                uint32_t v = value - 0x10000;
                store(at, 0xD800 + (v >> 10), 2);
                store(at + 2, 0xDC00 + (v & 0x3FF), 2);
                at += 4;
            } else {
                store(at, value, 2);
                at += 2;
            }
        }
    }

    void references(size_t start, size_t count, unsigned refSize)
    {
        uint8_t *at = _out.claim(count * refSize);
        for (size_t i = 0; i < count; ++i, at += refSize) {
            store(at, _refs[start + i], refSize);
        }
    }

    bool write(Node const &node, unsigned refSize)
    {
        if (node.key) {
            string(_texts[node.refs], _textUnits[node.refs]);
            return true;
        }
        Object const *object = node.object();
        switch (object->type()) {
            case ObjectType::Null:
                _out.byte(0x00);
                return true;
            case ObjectType::Boolean:
                _out.byte(static_cast<Boolean const *>(object)->value() ? 0x09 : 0x08);
                return true;
            case ObjectType::Integer: {
                int64_t value = static_cast<Integer const *>(object)->value();
                unsigned bytes = value < 0 ? 8 : BytesFor(uint64_t(value));
                _out.byte(uint8_t(0x10 | (bytes == 1 ? 0 : bytes == 2 ? 1 : bytes == 4 ? 2 : 3)));
                put(uint64_t(value), bytes);
                return true;
            }
            case ObjectType::Real:
                putDouble(0x23, static_cast<Real const *>(object)->value());
                return true;
            case ObjectType::Date:
                putDouble(0x33, static_cast<Date const *>(object)->value());
                return true;
            case ObjectType::Data: {
                std::vector<uint8_t> const &bytes = static_cast<Data const *>(object)->value();
                marker(0x40, bytes.size());
                _out.bytes(bytes.data(), bytes.size());
                return true;
            }
            case ObjectType::String:
                string(static_cast<String const *>(object)->value(), _textUnits[node.refs]);
                return true;
            case ObjectType::UID: {
                uint32_t value = static_cast<UID const *>(object)->value();
                unsigned bytes = BytesFor(value);
                _out.byte(uint8_t(0x80 | (bytes - 1)));
                put(value, bytes);
                return true;
            }
            case ObjectType::Array: {
                size_t count = static_cast<Array const *>(object)->count();
                marker(0xA0, count);
                references(node.refs, count, refSize);
                return true;
            }
            case ObjectType::Dictionary: {
                size_t count = static_cast<Dictionary const *>(object)->count();
                marker(0xD0, count);
                references(node.refs, 2 * count, refSize);
                return true;
            }
            default:
                return fail("value of unknown type");
        }
    }

public:
    std::unique_ptr<std::vector<uint8_t>> serialize(Object const *root)
    {
        uint64_t objects = countReferences(root, 0) + 1;
        if (objects >= UINT32_MAX) {
            fail("too many objects for one file");
            return nullptr;
        }
        _slots.assign(256, 0);
        _nodes.reserve(size_t(objects));
        _texts.reserve(size_t(objects));
        _textNodes.reserve(size_t(objects));
        _textUnits.reserve(size_t(objects));
        _refs.assign(size_t(objects - 1), 0);

        uint64_t top;
        if (!add(root, 0, &top)) {
            return nullptr;
        }

        unsigned refSize = BytesFor(_nodes.size() - 1);
        uint64_t tableOffset = 8 + _objectBytes + _refsUsed * refSize;
        uint64_t lastOffset = tableOffset - (_lastBytes + _lastRefs * refSize);
        unsigned offsetSize = BytesFor(lastOffset);
        _out.allocate(size_t(tableOffset + _nodes.size() * offsetSize + 32));

        _out.bytes("bplist00", 8);
        for (size_t i = 0; i < _nodes.size(); ++i) {
            store(_out.at(size_t(tableOffset + i * offsetSize)), _out.size(), offsetSize);
            if (!write(_nodes[i], refSize)) {
                return nullptr;
            }
        }
        if (_out.size() != tableOffset) {
            fail("internal error: objects took " + std::to_string(_out.size()) + " bytes, not " + std::to_string(tableOffset));
            return nullptr;
        }

        _out.claim(size_t(_nodes.size() * offsetSize));
        std::memset(_out.claim(6), 0, 6);
        _out.byte(uint8_t(offsetSize));
        _out.byte(uint8_t(refSize));
        put(_nodes.size(), 8);
        put(top, 8);
        put(tableOffset, 8);
        return std::unique_ptr<std::vector<uint8_t>>(new std::vector<uint8_t>(_out.finish()));
    }
};

}

template<>
std::pair<std::unique_ptr<std::vector<uint8_t>>, std::string> Format<Binary>::Serialize(Object const *object, Binary const &)
{
    BinaryWriter writer;
    std::unique_ptr<std::vector<uint8_t>> bytes = writer.serialize(object);
    if (bytes == nullptr) {
        return std::make_pair(nullptr, writer.error());
    }
    return std::make_pair(std::move(bytes), std::string());
}

}
}

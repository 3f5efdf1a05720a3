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
 * arrive, staying at most half full.
 */

#include <plist/Format/Formats.h>
#include <plist/plist.h>

#include "FormatLimits.h"
#include "UTF8Text.h"

#include <algorithm>
#include <cstring>
#include <functional>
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

/* The output: one buffer sized from an estimate up front and grown only
 * when the estimate was short, written through a cursor. */
class ByteSink {
private:
    std::vector<uint8_t> _bytes;
    size_t _size = 0;

public:
    void reserve(size_t size) { _bytes.resize(size); }
    size_t size() const { return _size; }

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
        /* The value, or for a dictionary key, which has no object of its
         * own, the key's text. */
        void const *item;
        /* Containers: where their references start in `_refs`. */
        uint32_t refs;
        bool key;

        Object const *object() const { return static_cast<Object const *>(item); }
        std::string const &keyText() const { return *static_cast<std::string const *>(item); }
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
    std::vector<uint64_t> _slots;
    /* Bytes of string and data contents, to size the output once. */
    size_t _payload = 0;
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

    void growSlots()
    {
        std::vector<uint64_t> slots(_slots.size() * 2, 0);
        size_t mask = slots.size() - 1;
        for (uint64_t entry : _slots) {
            if (entry != 0) {
                size_t slot = std::hash<std::string_view>()(_texts[uint32_t(entry) - 1]) & mask;
                while (slots[slot] != 0) {
                    slot = (slot + 1) & mask;
                }
                slots[slot] = entry;
            }
        }
        _slots.swap(slots);
    }

    uint64_t addString(std::string const &text, void const *item, bool key)
    {
        if (2 * (_texts.size() + 1) > _slots.size()) {
            growSlots();
        }
        std::string_view view(text);
        uint64_t hash = std::hash<std::string_view>()(view);
        uint64_t tag = hash >> 32;
        size_t mask = _slots.size() - 1;
        size_t slot = size_t(hash) & mask;
        for (;; slot = (slot + 1) & mask) {
            uint64_t entry = _slots[slot];
            if (entry == 0) {
                break;
            }
            uint32_t position = uint32_t(entry) - 1;
            if ((entry >> 32) == tag && _texts[position] == view) {
                return _textNodes[position];
            }
        }
        uint64_t index = _nodes.size();
        _nodes.push_back(Node { item, 0, key });
        _texts.push_back(view);
        _textNodes.push_back(uint32_t(index));
        _slots[slot] = (tag << 32) | uint64_t(_texts.size());
        _payload += text.size();
        return index;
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
                *index = addString(static_cast<String const *>(object)->value(), object, false);
                return true;
            case ObjectType::Boolean:
            case ObjectType::Null: {
                size_t slot = object->type() == ObjectType::Null ? 2 : static_cast<Boolean const *>(object)->value() ? 1 : 0;
                if (_shared[slot] == UINT64_MAX) {
                    _shared[slot] = _nodes.size();
                    _nodes.push_back(Node { object, 0, false });
                }
                *index = _shared[slot];
                return true;
            }
            case ObjectType::Array: {
                auto array = static_cast<Array const *>(object);
                *index = _nodes.size();
                size_t start = _refsUsed;
                _nodes.push_back(Node { object, uint32_t(start), false });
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
                *index = _nodes.size();
                size_t start = _refsUsed;
                _nodes.push_back(Node { object, uint32_t(start), false });
                _refsUsed += 2 * count;
                for (size_t i = 0; i < count; ++i) {
                    std::string const &name = dictionary->key(i);
                    _refs[start + i] = uint32_t(addString(name, &name, true));
                    uint64_t child;
                    if (!add(dictionary->value(i), depth + 1, &child)) {
                        return false;
                    }
                    _refs[start + count + i] = uint32_t(child);
                }
                return true;
            }
            case ObjectType::Data:
                _payload += static_cast<Data const *>(object)->value().size();
                *index = _nodes.size();
                _nodes.push_back(Node { object, 0, false });
                return true;
            default:
                *index = _nodes.size();
                _nodes.push_back(Node { object, 0, false });
                return true;
        }
    }

    void put(uint64_t value, unsigned bytes)
    {
        uint8_t *at = _out.claim(bytes);
        for (unsigned i = 0; i < bytes; ++i) {
            at[i] = uint8_t(value >> (8 * (bytes - 1 - i)));
        }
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

    bool string(std::string const &text)
    {
        bool ascii = true;
        for (char c : text) {
            if (static_cast<uint8_t>(c) >= 0x80) {
                ascii = false;
                break;
            }
        }
        if (ascii) {
            marker(0x50, text.size());
            _out.bytes(text.data(), text.size());
            return true;
        }

        std::vector<uint16_t> units;
        units.reserve(text.size());
        char const *p = text.data();
        char const *end = p + text.size();
        while (p < end) {
            ext::optional<uint32_t> value = UTF8::Next(&p, end);
            if (!value) {
                return fail("string is not valid UTF-8");
            }
            if (*value >= 0x10000) {
                uint32_t v = *value - 0x10000;
                units.push_back(uint16_t(0xD800 + (v >> 10)));
                units.push_back(uint16_t(0xDC00 + (v & 0x3FF)));
            } else {
                units.push_back(uint16_t(*value));
            }
        }
        marker(0x60, units.size());
        for (uint16_t unit : units) {
            put(unit, 2);
        }
        return true;
    }

    bool write(Node const &node, unsigned refSize)
    {
        if (node.key) {
            return string(node.keyText());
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
                return string(static_cast<String const *>(object)->value());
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
                for (size_t i = 0; i < count; ++i) {
                    put(_refs[node.refs + i], refSize);
                }
                return true;
            }
            case ObjectType::Dictionary: {
                size_t count = static_cast<Dictionary const *>(object)->count();
                marker(0xD0, count);
                for (size_t i = 0; i < 2 * count; ++i) {
                    put(_refs[node.refs + i], refSize);
                }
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
        _refs.assign(size_t(objects - 1), 0);

        uint64_t top;
        if (!add(root, 0, &top)) {
            return nullptr;
        }

        unsigned refSize = BytesFor(_nodes.size() - 1);
        std::vector<uint64_t> offsets;
        offsets.reserve(_nodes.size());
        /* Most markers with their lengths take a byte or three and most
         * offsets four; a short guess only costs the buffer a doubling. */
        _out.reserve(8 + _nodes.size() * (4 + 4) + _payload + _refs.size() * refSize + 32);
        _out.bytes("bplist00", 8);
        for (Node const &node : _nodes) {
            offsets.push_back(_out.size());
            if (!write(node, refSize)) {
                return nullptr;
            }
        }

        uint64_t tableOffset = _out.size();
        unsigned offsetSize = BytesFor(offsets.back());
        for (uint64_t offset : offsets) {
            put(offset, offsetSize);
        }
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

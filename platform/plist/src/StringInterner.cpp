/*
 * Keeps one shared copy of each longer text, found through a hash table with linear probing.
 * Lookup hashes the text, compares tags before texts, and stores it in the first free slot if no
 * match turns up. Slots, tags and the count must change together.
 */
#include "StringInterner.h"

#include <cstring>

namespace plist {

namespace {

/* A quick hash of texts of a few dozen bytes: eight bytes a step, mixed by
 * multiplication. Only this table uses it, so it need not match others. */
uint64_t Hash(std::string_view text)
{
    uint64_t const k = 0x9E3779B97F4A7C15ull;
    uint64_t hash = text.size() * k;
    char const *p = text.data();
    size_t left = text.size();
    while (left >= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        hash = (hash ^ word) * k;
        hash ^= hash >> 29;
        p += 8;
        left -= 8;
    }
    // The last one to seven bytes are padded with zeros. Seeding the hash with the length lets
    // texts that differ only in trailing zero bytes hash differently.
    if (left > 0) {
        uint64_t word = 0;
        std::memcpy(&word, p, left);
        hash = (hash ^ word) * k;
        hash ^= hash >> 29;
    }
    hash *= k;
    return hash ^ (hash >> 32);
}

}

CompactString StringInterner::get(std::string_view text)
{
    if (text.size() <= CompactString::InlineCapacity) {
        return CompactString(text);
    }
    // Keeps at least a quarter of the slots free, so probing always ends. With 256 slots the limit
    // is 192; an empty table has limit 0 and grows at once.
    if (_count + 1 > _slots.size() - _slots.size() / 4) {
        grow();
    }
    uint64_t hash = Hash(text);
    auto tag = static_cast<uint32_t>(hash >> 32);
    size_t mask = _slots.size() - 1;
    for (size_t slot = static_cast<size_t>(hash) & mask;; slot = (slot + 1) & mask) {
        CompactString &held = _slots[slot];
        if (held.empty()) {
            held = CompactString::Shared(text);
            _tags[slot] = tag;
            _count++;
            return held;
        }
        if (_tags[slot] == tag && held.view() == text) {
            return held;
        }
    }
}

void StringInterner::grow()
{
    // The size must stay a power of two, because the mask replaces a remainder.
    size_t slots = _slots.empty() ? 256 : _slots.size() * 2;
    std::vector<CompactString> previous = std::move(_slots);
    _slots.clear();
    _slots.resize(slots);
    _tags.assign(slots, 0);
    size_t mask = slots - 1;
    for (CompactString &held : previous) {
        if (held.empty()) {
            continue;
        }
        uint64_t hash = Hash(held.view());
        size_t slot = static_cast<size_t>(hash) & mask;
        while (!_slots[slot].empty()) {
            slot = (slot + 1) & mask;
        }
        _tags[slot] = static_cast<uint32_t>(hash >> 32);
        _slots[slot] = std::move(held);
    }
}

}

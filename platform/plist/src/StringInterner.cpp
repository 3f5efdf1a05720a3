#include "StringInterner.h"

#include <functional>

namespace plist {

CompactString StringInterner::get(std::string_view text)
{
    if (text.size() <= CompactString::InlineCapacity) {
        return CompactString(text);
    }
    if (_count + 1 > _slots.size() - _slots.size() / 4) {
        grow();
    }
    uint64_t hash = std::hash<std::string_view>()(text);
    auto tag = static_cast<uint32_t>(hash >> 32);
    size_t mask = _slots.size() - 1;
    for (size_t slot = static_cast<size_t>(hash) & mask;; slot = (slot + 1) & mask) {
        CompactString &held = _slots[slot];
        if (held.empty()) {
            held = CompactString(text);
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
        uint64_t hash = std::hash<std::string_view>()(held.view());
        size_t slot = static_cast<size_t>(hash) & mask;
        while (!_slots[slot].empty()) {
            slot = (slot + 1) & mask;
        }
        _tags[slot] = static_cast<uint32_t>(hash >> 32);
        _slots[slot] = std::move(held);
    }
}

}

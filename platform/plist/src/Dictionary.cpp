/*
 * Entries live in a vector in insertion order. Most dictionaries are small
 * (a project object has a handful of keys) and are searched by scanning;
 * once a dictionary grows past a few entries it gets a hash index: an open
 * addressing table of 64-bit slots, each holding the upper half of the key's
 * hash and the entry's position plus one (zero marks a free slot). The table
 * holds no copies of the keys and costs no allocation per entry, which
 * matters for the objects table of a large project.
 *
 * The table is one allocation behind one pointer, its first word holding the
 * slot count, so the many small dictionaries without one pay a single word.
 *
 * Invariant: `_index` is either null or indexes every entry, and at most
 * three quarters of its slots are used (slots are cheap to compare: a probe
 * reads the key only when the hash tags agree). Removal rebuilds the index;
 * it is rare.
 */
#include <plist/Dictionary.h>

#include <algorithm>
#include <cstring>
#include <functional>

namespace plist {

namespace {

size_t const IndexThreshold = 12;

inline uint64_t Hash(std::string_view key)
{
    return static_cast<uint64_t>(std::hash<std::string_view>()(key));
}

inline uint64_t Tag(uint64_t hash)
{
    return hash >> 32;
}

size_t SlotsFor(size_t count)
{
    size_t slots = 32;
    while (slots * 3 < count * 4) {
        slots *= 2;
    }
    return slots;
}

}

Dictionary::Dictionary() = default;

Dictionary::~Dictionary() = default;

std::unique_ptr<Dictionary> Dictionary::New()
{
    return std::unique_ptr<Dictionary>(new Dictionary());
}

std::unique_ptr<Dictionary> Dictionary::Coerce(Object const *object)
{
    if (object == nullptr || object->type() != ObjectType::Dictionary) {
        return nullptr;
    }
    return std::unique_ptr<Dictionary>(static_cast<Dictionary *>(object->copy().release()));
}

/* The position of `key`, or `count()` when absent. */
size_t Dictionary::find(std::string_view key) const
{
    if (_index == nullptr) {
        for (size_t i = 0; i < _entries.size(); ++i) {
            if (_entries[i].key.view() == key) {
                return i;
            }
        }
        return _entries.size();
    }

    uint64_t hash = Hash(key);
    uint64_t tag = Tag(hash);
    uint64_t const *slots = _index.get() + 1;
    size_t mask = slotCount() - 1;
    for (size_t slot = static_cast<size_t>(hash) & mask;; slot = (slot + 1) & mask) {
        uint64_t entry = slots[slot];
        if (entry == 0) {
            return _entries.size();
        }
        size_t position = static_cast<size_t>(entry & 0xFFFFFFFFu) - 1;
        if ((entry >> 32) == tag && _entries[position].key.view() == key) {
            return position;
        }
    }
}

void Dictionary::indexEntry(size_t position)
{
    uint64_t hash = Hash(_entries[position].key.view());
    uint64_t *slots = _index.get() + 1;
    size_t mask = slotCount() - 1;
    size_t slot = static_cast<size_t>(hash) & mask;
    while (slots[slot] != 0) {
        slot = (slot + 1) & mask;
    }
    slots[slot] = (Tag(hash) << 32) | static_cast<uint64_t>(position + 1);
}

void Dictionary::rebuildIndex(size_t slots)
{
    _index.reset(new uint64_t[slots + 1]());
    _index[0] = static_cast<uint64_t>(slots);
    for (size_t i = 0; i < _entries.size(); ++i) {
        indexEntry(i);
    }
}

Object const *Dictionary::value(std::string_view key) const
{
    size_t position = find(key);
    return position < _entries.size() ? _entries[position].value.get() : nullptr;
}

Object *Dictionary::value(std::string_view key)
{
    size_t position = find(key);
    return position < _entries.size() ? _entries[position].value.get() : nullptr;
}

void Dictionary::set(std::string_view key, std::unique_ptr<Object> value)
{
    insert(key, nullptr, std::move(value));
}

void Dictionary::set(CompactString &&key, std::unique_ptr<Object> value)
{
    insert(key.view(), &key, std::move(value));
}

/* Sets `key`, taking the text from `owned` when given (`key` views it). */
void Dictionary::insert(std::string_view key, CompactString *owned, std::unique_ptr<Object> value)
{
    if (_index != nullptr) {
        /* One probe finds the key or the free slot where it goes. */
        uint64_t hash = Hash(key);
        uint64_t tag = Tag(hash);
        uint64_t *slots = _index.get() + 1;
        size_t count = slotCount();
        size_t mask = count - 1;
        size_t slot = static_cast<size_t>(hash) & mask;
        for (; slots[slot] != 0; slot = (slot + 1) & mask) {
            uint64_t entry = slots[slot];
            size_t position = static_cast<size_t>(entry & 0xFFFFFFFFu) - 1;
            if ((entry >> 32) == tag && _entries[position].key.view() == key) {
                _entries[position].value = std::move(value);
                return;
            }
        }
        _entries.push_back(Entry{ owned != nullptr ? std::move(*owned) : CompactString(key), std::move(value) });
        slots[slot] = (tag << 32) | static_cast<uint64_t>(_entries.size());
        if (_entries.size() * 4 > count * 3) {
            rebuildIndex(count * 2);
        }
        return;
    }

    size_t position = find(key);
    if (position < _entries.size()) {
        _entries[position].value = std::move(value);
        return;
    }

    _entries.push_back(Entry{ owned != nullptr ? std::move(*owned) : CompactString(key), std::move(value) });
    if (_entries.size() > IndexThreshold) {
        rebuildIndex(SlotsFor(std::max(_entries.size(), _entries.capacity())));
    }
}

void Dictionary::remove(std::string_view key)
{
    size_t position = find(key);
    if (position >= _entries.size()) {
        return;
    }

    _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(position));
    if (_index != nullptr) {
        /* Every later entry moved down by one: index them anew. */
        rebuildIndex(slotCount());
    }
}

void Dictionary::clear()
{
    std::vector<Entry>().swap(_entries);
    _index.reset();
}

void Dictionary::retainOnly(std::string_view key)
{
    size_t position = find(key);
    std::vector<Entry> kept;
    if (position < _entries.size()) {
        kept.reserve(1);
        kept.push_back(std::move(_entries[position]));
    }
    _entries.swap(kept);
    _index.reset();
}

void Dictionary::reserve(size_t count)
{
    _entries.reserve(count);
    if (count > IndexThreshold) {
        size_t slots = SlotsFor(count);
        if (slots > slotCount()) {
            if (_index != nullptr || _entries.size() > IndexThreshold) {
                rebuildIndex(slots);
            }
        }
    }
}

void Dictionary::merge(Dictionary const *other, bool replace)
{
    if (other == nullptr || other == this) {
        return;
    }
    for (auto const &entry : other->_entries) {
        if (!replace && find(entry.key.view()) < _entries.size()) {
            continue;
        }
        set(entry.key.view(), entry.value != nullptr ? entry.value->copy() : nullptr);
    }
}

std::unique_ptr<Object> Dictionary::copy() const
{
    std::unique_ptr<Dictionary> result = New();
    result->_entries.reserve(_entries.size());
    for (auto const &entry : _entries) {
        result->_entries.push_back(Entry{ entry.key, entry.value != nullptr ? entry.value->copy() : nullptr });
    }
    if (_index != nullptr) {
        size_t words = slotCount() + 1;
        result->_index.reset(new uint64_t[words]);
        std::memcpy(result->_index.get(), _index.get(), words * sizeof(uint64_t));
    }
    return result;
}

bool Dictionary::equals(Object const *other) const
{
    Dictionary const *dictionary = CastTo<Dictionary>(other);
    if (dictionary == nullptr || dictionary->_entries.size() != _entries.size()) {
        return false;
    }
    for (size_t i = 0; i < _entries.size(); ++i) {
        Entry const &mine = _entries[i];
        Entry const &theirs = dictionary->_entries[i];
        if (mine.key != theirs.key) {
            return false;
        }
        if (mine.value == nullptr || theirs.value == nullptr) {
            if (mine.value != theirs.value) {
                return false;
            }
        } else if (!mine.value->equals(theirs.value.get())) {
            return false;
        }
    }
    return true;
}

}

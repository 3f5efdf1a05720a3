/*
 * Entries live in a vector in insertion order. Most dictionaries are small
 * (a project object has a handful of keys) and are searched by scanning;
 * once a dictionary grows past a few entries it gets a hash index: an open
 * addressing table of 64-bit slots, each holding the upper half of the key's
 * hash and the entry's position plus one (zero marks a free slot). The table
 * holds no copies of the keys and costs no allocation per entry, which
 * matters for the objects table of a large project.
 *
 * Invariant: `_index` is either empty or indexes every entry, with at least
 * twice as many slots as entries. Removal rebuilds the index; it is rare.
 */
#include <plist/Dictionary.h>

#include <algorithm>
#include <functional>

namespace plist {

namespace {

size_t const IndexThreshold = 12;

inline uint64_t Hash(std::string const &key)
{
    return static_cast<uint64_t>(std::hash<std::string>()(key));
}

inline uint64_t Tag(uint64_t hash)
{
    return hash >> 32;
}

size_t SlotsFor(size_t count)
{
    size_t slots = 32;
    while (slots < count * 2) {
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
size_t Dictionary::find(std::string const &key) const
{
    if (_index.empty()) {
        for (size_t i = 0; i < _entries.size(); ++i) {
            if (_entries[i].first == key) {
                return i;
            }
        }
        return _entries.size();
    }

    uint64_t hash = Hash(key);
    uint64_t tag = Tag(hash);
    size_t mask = _index.size() - 1;
    for (size_t slot = static_cast<size_t>(hash) & mask;; slot = (slot + 1) & mask) {
        uint64_t entry = _index[slot];
        if (entry == 0) {
            return _entries.size();
        }
        size_t position = static_cast<size_t>(entry & 0xFFFFFFFFu) - 1;
        if ((entry >> 32) == tag && _entries[position].first == key) {
            return position;
        }
    }
}

void Dictionary::indexEntry(size_t position)
{
    uint64_t hash = Hash(_entries[position].first);
    size_t mask = _index.size() - 1;
    size_t slot = static_cast<size_t>(hash) & mask;
    while (_index[slot] != 0) {
        slot = (slot + 1) & mask;
    }
    _index[slot] = (Tag(hash) << 32) | static_cast<uint64_t>(position + 1);
}

void Dictionary::rebuildIndex(size_t slots)
{
    _index.assign(slots, 0);
    for (size_t i = 0; i < _entries.size(); ++i) {
        indexEntry(i);
    }
}

Object const *Dictionary::value(std::string const &key) const
{
    size_t position = find(key);
    return position < _entries.size() ? _entries[position].second.get() : nullptr;
}

Object *Dictionary::value(std::string const &key)
{
    size_t position = find(key);
    return position < _entries.size() ? _entries[position].second.get() : nullptr;
}

void Dictionary::set(std::string const &key, std::unique_ptr<Object> value)
{
    set(std::string(key), std::move(value));
}

void Dictionary::set(std::string &&key, std::unique_ptr<Object> value)
{
    if (!_index.empty()) {
        /* One probe finds the key or the free slot where it goes. */
        uint64_t hash = Hash(key);
        uint64_t tag = Tag(hash);
        size_t mask = _index.size() - 1;
        size_t slot = static_cast<size_t>(hash) & mask;
        for (; _index[slot] != 0; slot = (slot + 1) & mask) {
            uint64_t entry = _index[slot];
            size_t position = static_cast<size_t>(entry & 0xFFFFFFFFu) - 1;
            if ((entry >> 32) == tag && _entries[position].first == key) {
                _entries[position].second = std::move(value);
                return;
            }
        }
        _entries.emplace_back(std::move(key), std::move(value));
        _index[slot] = (tag << 32) | static_cast<uint64_t>(_entries.size());
        if (_entries.size() * 2 > _index.size()) {
            rebuildIndex(_index.size() * 2);
        }
        return;
    }

    size_t position = find(key);
    if (position < _entries.size()) {
        _entries[position].second = std::move(value);
        return;
    }

    _entries.emplace_back(std::move(key), std::move(value));
    if (_entries.size() > IndexThreshold) {
        rebuildIndex(SlotsFor(std::max(_entries.size(), _entries.capacity())));
    }
}

void Dictionary::remove(std::string const &key)
{
    size_t position = find(key);
    if (position >= _entries.size()) {
        return;
    }

    _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(position));
    if (!_index.empty()) {
        /* Every later entry moved down by one: index them anew. */
        rebuildIndex(_index.size());
    }
}

void Dictionary::clear()
{
    _entries.clear();
    _index.clear();
}

void Dictionary::retainOnly(std::string const &key)
{
    size_t position = find(key);
    std::vector<std::pair<std::string, std::unique_ptr<Object>>> kept;
    if (position < _entries.size()) {
        kept.reserve(1);
        kept.push_back(std::move(_entries[position]));
    }
    _entries.swap(kept);
    std::vector<uint64_t>().swap(_index);
}

void Dictionary::reserve(size_t count)
{
    _entries.reserve(count);
    if (count > IndexThreshold) {
        size_t slots = SlotsFor(count);
        if (slots > _index.size()) {
            if (!_index.empty() || _entries.size() > IndexThreshold) {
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
        if (!replace && find(entry.first) < _entries.size()) {
            continue;
        }
        set(entry.first, entry.second != nullptr ? entry.second->copy() : nullptr);
    }
}

std::unique_ptr<Object> Dictionary::copy() const
{
    std::unique_ptr<Dictionary> result = New();
    result->_entries.reserve(_entries.size());
    for (auto const &entry : _entries) {
        result->_entries.emplace_back(entry.first, entry.second != nullptr ? entry.second->copy() : nullptr);
    }
    result->_index = _index;
    return result;
}

bool Dictionary::equals(Object const *other) const
{
    Dictionary const *dictionary = CastTo<Dictionary>(other);
    if (dictionary == nullptr || dictionary->_entries.size() != _entries.size()) {
        return false;
    }
    for (size_t i = 0; i < _entries.size(); ++i) {
        auto const &mine = _entries[i];
        auto const &theirs = dictionary->_entries[i];
        if (mine.first != theirs.first) {
            return false;
        }
        if (mine.second == nullptr || theirs.second == nullptr) {
            if (mine.second != theirs.second) {
                return false;
            }
        } else if (!mine.second->equals(theirs.second.get())) {
            return false;
        }
    }
    return true;
}

}

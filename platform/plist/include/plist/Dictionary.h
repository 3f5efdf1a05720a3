#ifndef plist_Dictionary_h
#define plist_Dictionary_h

#include <plist/CompactString.h>
#include <plist/Object.h>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace plist {

/// String keys in insertion order, each with one owned value. Lookup by key
/// is constant time (project files hold dictionaries of tens of thousands of
/// objects).
class Dictionary : public Object {
private:
    struct Entry {
        CompactString key;
        std::unique_ptr<Object> value;
    };
    std::vector<Entry> _entries;
    /* Open-addressing hash index over `_entries` (null for small
     * dictionaries): the slot count, then the slots, each holding a key hash
     * tag and a position. */
    std::unique_ptr<uint64_t[]> _index;

public:
    Dictionary();
    ~Dictionary() override;
    static ObjectType Type() { return ObjectType::Dictionary; }
    ObjectType type() const override { return ObjectType::Dictionary; }
    static std::unique_ptr<Dictionary> New();
    /// A copy of a dictionary; anything else gives nothing.
    static std::unique_ptr<Dictionary> Coerce(Object const *object);

public:
    size_t count() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    /// The key and value at a position in insertion order. The key's text
    /// stays valid until the dictionary changes.
    std::string_view key(size_t index) const { return _entries[index].key.view(); }
    /// The key at `index` itself, for a copy that shares its text.
    CompactString const &keyText(size_t index) const { return _entries[index].key; }
    Object const *value(size_t index) const { return index < _entries.size() ? _entries[index].value.get() : nullptr; }
    Object *value(size_t index) { return index < _entries.size() ? _entries[index].value.get() : nullptr; }
    /// The value under `key`, or null.
    Object const *value(std::string_view key) const;
    Object *value(std::string_view key);
    /// The position of `key` in insertion order, or `count()` when absent.
    size_t position(std::string_view key) const { return find(key); }
    /// The value under `key` as a `T`, or null when absent or of another type.
    template<typename T>
    T const *value(std::string_view key) const { return CastTo<T>(value(key)); }

public:
    /// Sets a key: an existing key keeps its position and gets the new value,
    /// a new key goes at the end.
    void set(std::string_view key, std::unique_ptr<Object> value);
    void set(CompactString &&key, std::unique_ptr<Object> value);
    /// Removes a key; later keys keep their order.
    void remove(std::string_view key);
    void clear();
    /// Removes every key but `key` and gives back the memory of what was
    /// removed; the kept value stays where it is, so pointers to it hold.
    void retainOnly(std::string_view key);
    void reserve(size_t count);
    /// Copies every entry of `other` into this dictionary; with `replace`, a
    /// key present in both takes `other`'s value, otherwise it keeps its own.
    void merge(Dictionary const *other, bool replace = true);

private:
    size_t find(std::string_view key) const;
    void insert(std::string_view key, CompactString *owned, std::unique_ptr<Object> value);
    size_t slotCount() const { return _index != nullptr ? static_cast<size_t>(_index[0]) : 0; }
    void rebuildIndex(size_t slots);
    void indexEntry(size_t position);

public:
    std::unique_ptr<Object> copy() const override;
    bool equals(Object const *other) const override;
};

}

#endif

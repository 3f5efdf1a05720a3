#ifndef plist_Dictionary_h
#define plist_Dictionary_h

#include <plist/Object.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace plist {

/// String keys in insertion order, each with one owned value. Lookup by key
/// is constant time (project files hold dictionaries of tens of thousands of
/// objects).
class Dictionary : public Object {
private:
    std::vector<std::pair<std::string, std::unique_ptr<Object>>> _entries;
    /* Open-addressing hash index over `_entries` (empty for small
     * dictionaries); each slot holds a key hash tag and a position. */
    std::vector<uint64_t> _index;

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
    /// The key and value at a position in insertion order.
    std::string const &key(size_t index) const { return _entries[index].first; }
    Object const *value(size_t index) const { return index < _entries.size() ? _entries[index].second.get() : nullptr; }
    Object *value(size_t index) { return index < _entries.size() ? _entries[index].second.get() : nullptr; }
    /// The value under `key`, or null.
    Object const *value(std::string const &key) const;
    Object *value(std::string const &key);
    /// The position of `key` in insertion order, or `count()` when absent.
    size_t position(std::string const &key) const { return find(key); }
    /// The value under `key` as a `T`, or null when absent or of another type.
    template<typename T>
    T const *value(std::string const &key) const { return CastTo<T>(value(key)); }

public:
    /// Sets a key: an existing key keeps its position and gets the new value,
    /// a new key goes at the end.
    void set(std::string const &key, std::unique_ptr<Object> value);
    void set(std::string &&key, std::unique_ptr<Object> value);
    /// Removes a key; later keys keep their order.
    void remove(std::string const &key);
    void clear();
    /// Removes every key but `key` and gives back the memory of what was
    /// removed; the kept value stays where it is, so pointers to it hold.
    void retainOnly(std::string const &key);
    void reserve(size_t count);
    /// Copies every entry of `other` into this dictionary; with `replace`, a
    /// key present in both takes `other`'s value, otherwise it keeps its own.
    void merge(Dictionary const *other, bool replace = true);

private:
    size_t find(std::string const &key) const;
    void rebuildIndex(size_t slots);
    void indexEntry(size_t position);

public:
    std::unique_ptr<Object> copy() const override;
    bool equals(Object const *other) const override;
};

}

#endif

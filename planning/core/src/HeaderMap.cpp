/*
 * A header map is an open-addressing hash table stored as a file image:
 * header, bucket array, string table. Keys hash case-insensitively; a key's
 * home bucket is its hash modulo the bucket count, and collisions probe
 * upward with wrap-around. The table doubles before it is three quarters
 * full, so a probe always finds an empty bucket.
 *
 * Entries are placed as they are added, but before writing they are all
 * re-placed in order of home bucket, so the bytes of a map depend only on
 * its entries and its bucket count, not on the history of growth.
 *
 * The format's hash is a plain sum, so generated names (Module012_File0034.h
 * and the like) pile into long runs of buckets. Building a map therefore
 * never walks those runs: a used bucket links towards the next free one,
 * and keys and strings are found through indexes of their own, with a
 * proper hash, over offsets into the string table.
 *
 * Reading trusts nothing: every count and offset is checked against the
 * data in 64-bit arithmetic before anything is allocated or read. A bucket
 * with an offset outside the string table is kept but never followed (and
 * dropped when entries are re-placed); a string without its NUL ends where
 * the table ends.
 */

#include <pbxbuild/HeaderMap.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

using pbxbuild::HeaderMap;

namespace {

size_t const HeaderSize = 24;
size_t const BucketSize = 12;
uint32_t const InitialBuckets = 8;

char
Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

/* The length of the string at `offset` of a string table (which must hold
 * it): up to its NUL, or to the end of the table. */
size_t
LengthAt(std::vector<uint8_t> const &strings, uint32_t offset)
{
    void const *end = std::memchr(strings.data() + offset, '\0', strings.size() - offset);
    return end != nullptr ? static_cast<size_t>(static_cast<uint8_t const *>(end) - (strings.data() + offset)) : strings.size() - offset;
}

/* FNV-1a, of the lowered bytes when ignoring case. */
size_t
Fingerprint(char const *text, size_t length, bool ignoreCase)
{
    uint64_t hash = 14695981039346656037ull;
    for (size_t i = 0; i < length; ++i) {
        hash ^= static_cast<uint8_t>(ignoreCase ? Lower(text[i]) : text[i]);
        hash *= 1099511628211ull;
    }
    return static_cast<size_t>(hash);
}

bool
Equal(char const *a, char const *b, size_t length, bool ignoreCase)
{
    if (!ignoreCase) {
        return std::memcmp(a, b, length) == 0;
    }
    for (size_t i = 0; i < length; ++i) {
        if (Lower(a[i]) != Lower(b[i])) {
            return false;
        }
    }
    return true;
}

/* The format's hash: 13 times each lowered byte, taken as signed. */
uint32_t
Hash(char const *begin, char const *end)
{
    uint32_t hash = 0;
    for (char const *c = begin; c != end; ++c) {
        int32_t code = static_cast<int8_t>(Lower(*c));
        hash += static_cast<uint32_t>(code * 13);
    }
    return hash;
}

uint32_t
Hash(std::string const &key)
{
    return Hash(key.data(), key.data() + key.size());
}

/* The hash of the string at `offset` of a string table (which must hold
 * it), read in place: up to its NUL, or to the end of the table. */
uint32_t
HashAt(std::vector<uint8_t> const &strings, uint32_t offset)
{
    char const *begin = reinterpret_cast<char const *>(strings.data() + offset);
    return Hash(begin, begin + LengthAt(strings, offset));
}

uint32_t
Read32(uint8_t const *data)
{
    return static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 |
        static_cast<uint32_t>(data[2]) << 16 | static_cast<uint32_t>(data[3]) << 24;
}

uint16_t
Read16(uint8_t const *data)
{
    return static_cast<uint16_t>(data[0] | data[1] << 8);
}

uint8_t *
Write32(uint8_t *out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) {
        *out++ = static_cast<uint8_t>(value >> shift);
    }
    return out;
}

uint8_t *
Write16(uint8_t *out, uint16_t value)
{
    *out++ = static_cast<uint8_t>(value);
    *out++ = static_cast<uint8_t>(value >> 8);
    return out;
}

}

HeaderMap::
HeaderMap() :
    _header({ 0, 0, 0, 0, 0, InitialBuckets, 0 }),
    _buckets(InitialBuckets, HMapBucket({ 0, 0, 0 })),
    _keys(true),
    _stringOffsets(false),
    _dirty(false),
    _usedBuckets(0)
{
    indexFreeBuckets();
}

bool HeaderMap::
add(std::string const &key, std::string const &prefix, std::string const &suffix)
{
    if (key.empty() || prefix.empty() || suffix.empty()) {
        return false;
    }
    size_t keyPosition = _keys.find(_strings, key.data(), key.size());
    if (_keys.found(keyPosition)) {
        return false;
    }

    /* Offsets are 32 bits: refuse what would push the table past them. */
    uint64_t stringsAfter = static_cast<uint64_t>(_strings.size()) + 1 + key.size() + 1 + prefix.size() + 1 + suffix.size() + 1;
    if (stringsAfter > std::numeric_limits<uint32_t>::max()) {
        return false;
    }

    /* A map emptied by `invalidate` (or read with no buckets) starts over. */
    if (_buckets.empty()) {
        rehash(InitialBuckets);
    }
    if (static_cast<uint64_t>(_header.numEntries) + 1 >= (3 * static_cast<uint64_t>(_header.numBuckets)) / 4) {
        if (!grow()) {
            return false;
        }
    }

    uint32_t keyOffset = storeString(key);
    uint32_t prefixOffset = storeString(prefix);
    uint32_t suffixOffset = storeString(suffix);
    _keys.insert(_strings, keyPosition, keyOffset, key.size());

    uint32_t home = Hash(key) % static_cast<uint32_t>(_buckets.size());
    if (!set(home, keyOffset, prefixOffset, suffixOffset, false)) {
        /* Only a read map whose entry count understated its used buckets
         * can be full here; make room and place again. */
        if (!grow()) {
            return false;
        }
        home = Hash(key) % static_cast<uint32_t>(_buckets.size());
        if (!set(home, keyOffset, prefixOffset, suffixOffset, false)) {
            return false;
        }
    }

    uint64_t valueLength = static_cast<uint64_t>(prefix.size()) + suffix.size();
    _header.maxValueLength = std::max<uint32_t>(_header.maxValueLength, static_cast<uint32_t>(std::min<uint64_t>(valueLength, std::numeric_limits<uint32_t>::max())));
    _dirty = true;
    return true;
}

uint32_t HeaderMap::
storeString(std::string const &string)
{
    size_t position = _stringOffsets.find(_strings, string.data(), string.size());
    if (_stringOffsets.found(position)) {
        return _stringOffsets.offset(position);
    }

    /* No string may start at offset 0: a key of 0 marks an empty bucket.
     * A table read from a file may end in an unterminated string; close it
     * first, so that the string keeps its text instead of running on into
     * the new one. */
    if (_strings.empty() || _strings.back() != '\0') {
        _strings.push_back('\0');
    }
    uint32_t offset = static_cast<uint32_t>(_strings.size());
    _strings.insert(_strings.end(), string.begin(), string.end());
    _strings.push_back('\0');
    _stringOffsets.insert(_strings, position, offset, string.size());
    return offset;
}

ext::optional<std::string> HeaderMap::
stringAt(uint32_t offset) const
{
    if (offset >= _strings.size()) {
        return ext::nullopt;
    }
    /* A string without its NUL ends with the table. */
    char const *begin = reinterpret_cast<char const *>(_strings.data() + offset);
    void const *end = std::memchr(begin, '\0', _strings.size() - offset);
    if (end == nullptr) {
        return std::string(begin, _strings.size() - offset);
    }
    return std::string(begin, static_cast<char const *>(end));
}

bool HeaderMap::
set(uint32_t start, uint32_t key, uint32_t prefix, uint32_t suffix, bool replacing)
{
    size_t count = _buckets.size();
    if (_usedBuckets >= count) {
        return false;
    }

    /* Follow the free-bucket links from the start, halving the path as we
     * go; a used bucket links to a bucket past it and no further than the
     * first empty one, so this ends at the first empty bucket upward from
     * the start, with wrap-around. */
    uint32_t index = start % static_cast<uint32_t>(count);
    while (_nextFree[index] != index) {
        _nextFree[index] = _nextFree[_nextFree[index]];
        index = _nextFree[index];
    }

    _buckets[index] = HMapBucket({ key, prefix, suffix });
    _nextFree[index] = static_cast<uint32_t>((index + 1) % count);
    _usedBuckets++;
    if (!replacing) {
        _header.numEntries++;
    }
    return true;
}

void HeaderMap::
indexFreeBuckets()
{
    size_t count = _buckets.size();
    _nextFree.resize(count);
    _usedBuckets = 0;
    for (size_t i = 0; i < count; ++i) {
        if (_buckets[i].key == 0) {
            _nextFree[i] = static_cast<uint32_t>(i);
        } else {
            _nextFree[i] = static_cast<uint32_t>((i + 1) % count);
            _usedBuckets++;
        }
    }
}

bool HeaderMap::
grow()
{
    if (_header.numBuckets > std::numeric_limits<uint32_t>::max() / 2) {
        return false;
    }
    rehash(_header.numBuckets * 2);
    return true;
}

void HeaderMap::
rehash(uint32_t count)
{
    struct Entry {
        uint32_t home;
        HMapBucket bucket;
    };

    /* Buckets whose strings lie outside the table cannot be hashed; they
     * are dropped, and the entry count becomes the entries placed. */
    std::vector<Entry> entries;
    entries.reserve(std::min<size_t>(_header.numEntries, _buckets.size()));
    size_t size = _strings.size();
    for (HMapBucket const &bucket : _buckets) {
        if (bucket.key == 0) {
            continue;
        }
        if (bucket.key >= size || bucket.prefix >= size || bucket.suffix >= size) {
            continue;
        }
        entries.push_back({ HashAt(_strings, bucket.key) % count, bucket });
    }

    /* In order of home bucket, ties in bucket order: a counting sort. */
    std::vector<uint32_t> starts(static_cast<size_t>(count) + 1, 0);
    for (Entry const &entry : entries) {
        starts[entry.home + 1]++;
    }
    for (size_t home = 0; home < count; ++home) {
        starts[home + 1] += starts[home];
    }
    std::vector<Entry> ordered(entries.size());
    for (Entry const &entry : entries) {
        ordered[starts[entry.home]++] = entry;
    }

    _buckets.assign(count, HMapBucket({ 0, 0, 0 }));
    indexFreeBuckets();
    for (Entry const &entry : ordered) {
        (void)set(entry.home, entry.bucket.key, entry.bucket.prefix, entry.bucket.suffix, true);
    }

    _header.numBuckets = count;
    _header.numEntries = static_cast<uint32_t>(entries.size());
    _dirty = false;
}

std::vector<uint8_t> HeaderMap::
write()
{
    if (_dirty) {
        rehash(_header.numBuckets);
    }

    _header.magic = Magic;
    _header.version = Version;
    _header.reserved = 0;
    _header.stringsOffset = static_cast<uint32_t>(HeaderSize + BucketSize * _header.numBuckets);

    std::vector<uint8_t> data(HeaderSize + BucketSize * _buckets.size() + _strings.size());
    uint8_t *out = data.data();
    out = Write32(out, _header.magic);
    out = Write16(out, _header.version);
    out = Write16(out, _header.reserved);
    out = Write32(out, _header.stringsOffset);
    out = Write32(out, _header.numEntries);
    out = Write32(out, _header.numBuckets);
    out = Write32(out, _header.maxValueLength);
    for (HMapBucket const &bucket : _buckets) {
        out = Write32(out, bucket.key);
        out = Write32(out, bucket.prefix);
        out = Write32(out, bucket.suffix);
    }
    std::copy(_strings.begin(), _strings.end(), out);
    return data;
}

bool HeaderMap::
read(std::vector<uint8_t> const &data)
{
    if (data.size() < HeaderSize) {
        return false;
    }

    HMapHeader header;
    header.magic = Read32(&data[0]);
    header.version = Read16(&data[4]);
    header.reserved = Read16(&data[6]);
    header.stringsOffset = Read32(&data[8]);
    header.numEntries = Read32(&data[12]);
    header.numBuckets = Read32(&data[16]);
    header.maxValueLength = Read32(&data[20]);

    if (header.magic != Magic || header.version != Version || header.reserved != 0 ||
        static_cast<uint64_t>(header.stringsOffset) > data.size()) {
        invalidate();
        return false;
    }

    /* Check the bucket array against the data before allocating it. */
    uint64_t bucketBytes = static_cast<uint64_t>(header.numBuckets) * BucketSize;
    if (static_cast<uint64_t>(data.size() - HeaderSize) < bucketBytes) {
        invalidate();
        return false;
    }

    _header = header;
    _keys.clear();
    _stringOffsets.clear();
    _buckets.resize(header.numBuckets);
    for (size_t i = 0; i < _buckets.size(); ++i) {
        uint8_t const *bucket = &data[HeaderSize + i * BucketSize];
        _buckets[i] = HMapBucket({ Read32(bucket), Read32(bucket + 4), Read32(bucket + 8) });
    }
    _strings.assign(data.begin() + header.stringsOffset, data.end());
    indexFreeBuckets();

    for (HMapBucket const &bucket : _buckets) {
        if (bucket.key == 0) {
            continue;
        }
        size_t size = _strings.size();
        if (bucket.key >= size || bucket.prefix >= size || bucket.suffix >= size) {
            continue;
        }
        size_t keyLength = LengthAt(_strings, bucket.key);
        _keys.add(_strings, bucket.key, keyLength);
        _stringOffsets.add(_strings, bucket.key, keyLength);
        _stringOffsets.add(_strings, bucket.prefix, LengthAt(_strings, bucket.prefix));
        _stringOffsets.add(_strings, bucket.suffix, LengthAt(_strings, bucket.suffix));
    }

    _dirty = false;
    return true;
}

void HeaderMap::
invalidate()
{
    _header = HMapHeader({ 0, 0, 0, 0, 0, 0, 0 });
    _buckets.clear();
    _strings.clear();
    _keys.clear();
    _stringOffsets.clear();
    _dirty = false;
    indexFreeBuckets();
}

std::vector<std::string> HeaderMap::
paths() const
{
    std::vector<std::string> paths;
    for (HMapBucket const &bucket : _buckets) {
        if (bucket.key == 0) {
            continue;
        }
        ext::optional<std::string> prefix = stringAt(bucket.prefix);
        ext::optional<std::string> suffix = stringAt(bucket.suffix);
        if (prefix && suffix) {
            paths.push_back(*prefix + *suffix);
        }
    }
    return paths;
}

void HeaderMap::
dump() const
{
    std::fprintf(stderr, "Num Entries = %u Num Buckets = %u Strings Offset = %#x\n",
        _header.numEntries, _header.numBuckets, _header.stringsOffset);

    for (size_t i = 0; i < _buckets.size(); ++i) {
        HMapBucket const &bucket = _buckets[i];
        if (bucket.key == 0) {
            continue;
        }
        ext::optional<std::string> key = stringAt(bucket.key);
        ext::optional<std::string> prefix = stringAt(bucket.prefix);
        ext::optional<std::string> suffix = stringAt(bucket.suffix);
        if (!key || !prefix || !suffix) {
            std::fprintf(stderr, "Bucket #%zu: broken\n", i);
            continue;
        }
        uint32_t home = Hash(*key) % static_cast<uint32_t>(_buckets.size());
        std::fprintf(stderr, "Bucket #%zu: [%u] Key = '%s' Prefix = '%s' Suffix = '%s'\n",
            i, home, key->c_str(), prefix->c_str(), suffix->c_str());
    }
}

HeaderMap::StringIndex::
StringIndex(bool ignoreCase) :
    _count(0),
    _ignoreCase(ignoreCase)
{
    clear();
}

size_t HeaderMap::StringIndex::
find(std::vector<uint8_t> const &strings, char const *text, size_t length) const
{
    /* At most half full, so an empty slot ends every probe. */
    size_t mask = _slots.size() - 1;
    for (size_t position = Fingerprint(text, length, _ignoreCase) & mask;; position = (position + 1) & mask) {
        Slot const &slot = _slots[position];
        if (slot.offset == NoOffset ||
            (slot.length == length && Equal(reinterpret_cast<char const *>(strings.data()) + slot.offset, text, length, _ignoreCase))) {
            return position;
        }
    }
}

void HeaderMap::StringIndex::
insert(std::vector<uint8_t> const &strings, size_t position, uint32_t offset, size_t length)
{
    _slots[position] = Slot({ offset, length });
    _count++;
    if (2 * _count <= _slots.size()) {
        return;
    }

    std::vector<Slot> slots(2 * _slots.size(), Slot({ NoOffset, 0 }));
    size_t mask = slots.size() - 1;
    for (Slot const &slot : _slots) {
        if (slot.offset == NoOffset) {
            continue;
        }
        char const *text = reinterpret_cast<char const *>(strings.data()) + slot.offset;
        size_t at = Fingerprint(text, slot.length, _ignoreCase) & mask;
        while (slots[at].offset != NoOffset) {
            at = (at + 1) & mask;
        }
        slots[at] = slot;
    }
    _slots.swap(slots);
}

void HeaderMap::StringIndex::
add(std::vector<uint8_t> const &strings, uint32_t offset, size_t length)
{
    /* Only offsets below the largest can be told from an empty slot. */
    if (offset == NoOffset) {
        return;
    }
    size_t position = find(strings, reinterpret_cast<char const *>(strings.data()) + offset, length);
    if (!found(position)) {
        insert(strings, position, offset, length);
    }
}

void HeaderMap::StringIndex::
clear()
{
    _slots.assign(16, Slot({ NoOffset, 0 }));
    _count = 0;
}

#ifndef pbxbuild_HeaderMap_h
#define pbxbuild_HeaderMap_h

#include <ext/optional.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pbxbuild {

/// A header-map file as the compiler reads it: a hash table from the name
/// under which code includes a header to the folder (prefix) and file name
/// (suffix) that hold it. Built entry by entry and written whole, or read
/// back from a file to be extended or printed.
class HeaderMap {
public:
    /// The 24-byte file header; integers are little-endian in the file.
    struct HMapHeader {
        uint32_t magic;
        uint16_t version;
        uint16_t reserved;
        uint32_t stringsOffset;
        uint32_t numEntries;
        uint32_t numBuckets;
        uint32_t maxValueLength;
    };

    /// One bucket: offsets into the string table; a `key` of 0 is empty.
    struct HMapBucket {
        uint32_t key;
        uint32_t prefix;
        uint32_t suffix;
    };

    static uint32_t const Magic = 0x686D6170;
    static uint16_t const Version = 1;

private:
    /* A set of strings of the string table, known by offset and length
     * and compared exactly or ignoring ASCII case; looking a string up
     * neither copies nor allocates. */
    class StringIndex {
    private:
        struct Slot {
            uint32_t offset;
            size_t length;
        };
        std::vector<Slot> _slots;
        size_t _count;
        bool _ignoreCase;

    public:
        explicit StringIndex(bool ignoreCase);

    public:
        /* The position of `text`, or the empty one where it would go. */
        size_t find(std::vector<uint8_t> const &strings, char const *text, size_t length) const;
        bool found(size_t position) const { return _slots[position].offset != NoOffset; }
        uint32_t offset(size_t position) const { return _slots[position].offset; }
        /* Records a string of the table at the empty position `find` gave. */
        void insert(std::vector<uint8_t> const &strings, size_t position, uint32_t offset, size_t length);
        /* Records a string of the table unless an equal one is there. */
        void add(std::vector<uint8_t> const &strings, uint32_t offset, size_t length);
        void clear();

    private:
        static constexpr uint32_t NoOffset = 0xFFFFFFFF;
    };

private:
    HMapHeader _header;
    std::vector<HMapBucket> _buckets;
    std::vector<uint8_t> _strings;
    /* The keys present, ignoring case, and every string in the table. */
    StringIndex _keys;
    StringIndex _stringOffsets;
    bool _dirty;

    /* Where to look for the first empty bucket from each bucket onward
     * (an empty bucket points to itself), and how many buckets are used:
     * finding a free bucket does not walk every used one before it. */
    std::vector<uint32_t> _nextFree;
    size_t _usedBuckets;

public:
    /// An empty map of eight buckets.
    HeaderMap();

public:
    /// Adds an entry. False, the map unchanged, when a string is empty or
    /// the key is already present ignoring ASCII case (the first one wins).
    bool add(std::string const &key, std::string const &prefix, std::string const &suffix);

    /// The complete file image. Entries added since the last write are
    /// first re-placed in their canonical bucket order.
    std::vector<uint8_t> write();

    /// Replaces the map with a file image. False for data shorter than a
    /// header (the map unchanged) and for a header, bucket array or string
    /// table that does not fit the data (the map emptied).
    bool read(std::vector<uint8_t> const &data);

    /// The path of each entry, its prefix followed by its suffix, in bucket
    /// order; an entry whose strings lie outside the table is left out.
    std::vector<std::string> paths() const;
    /// Empties the map completely, down to no buckets at all.
    void invalidate();

    /// Prints the header and every used bucket to standard error.
    void dump() const;

private:
    uint32_t storeString(std::string const &string);
    ext::optional<std::string> stringAt(uint32_t offset) const;
    void rehash(uint32_t count);
    bool grow();
    bool set(uint32_t start, uint32_t key, uint32_t prefix, uint32_t suffix, bool replacing);
    void indexFreeBuckets();
};

}

#endif

/*
 * Tests `HeaderMap` by what it emits: entries go in through add() or read(), and the bytes of
 * write() and the text of dump() are compared with expectations. `Image` decodes written bytes on
 * its own, with its own hash and lookup. `ProbingMap` is a plain model that takes the same adds
 * and must produce the same bytes. Writing can move entries between buckets, so write() is a step
 * in a map's history, and model and class must write at the same points. Other tests feed damaged
 * images, real maps from the corpus, and a map that clang itself has to follow.
 */
#include <gtest/gtest.h>
#include <pbxbuild/HeaderMap.h>

#include <plist/Dictionary.h>
#include <plist/Format/Formats.h>
#include <plist/Scalars.h>
#include <testsupport/Paths.h>
#include <testsupport/RunProgram.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

using pbxbuild::HeaderMap;

namespace {

/* An independent decoder of written maps, so tests check the bytes rather
 * than the class's own view of them. */
struct Image {
    // The whole image: a 24-byte header, 12 bytes for each bucket, then the string table. The
    // accessors index it unchecked, so it must hold at least the header, and bucket numbers must
    // be below numBuckets().
    std::vector<uint8_t> bytes;

    // Reads little-endian on any host. The top byte is cast before its shift because a byte
    // promotes to int, where a value of 0x80 or more shifted by 24 would not fit.
    uint32_t
    u32(size_t offset) const
    {
        return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 | static_cast<uint32_t>(bytes[offset + 3]) << 24;
    }

    uint32_t stringsOffset() const { return u32(8); }
    uint32_t numEntries() const { return u32(12); }
    uint32_t numBuckets() const { return u32(16); }
    uint32_t maxValueLength() const { return u32(20); }
    // A bucket holds three string offsets: key, prefix and suffix. Bucket 5 starts at 24 + 12 * 5
    // = 84, so its prefix is at 88 and its suffix at 92. A key offset of 0 marks a free bucket.
    uint32_t key(uint32_t bucket) const { return u32(24 + 12 * bucket); }
    uint32_t prefix(uint32_t bucket) const { return u32(24 + 12 * bucket + 4); }
    uint32_t suffix(uint32_t bucket) const { return u32(24 + 12 * bucket + 8); }

    // Offsets count from the start of the string table, not of the image. The read runs to the
    // next NUL, so the string must be terminated within the bytes.
    std::string
    string(uint32_t offset) const
    {
        return std::string(reinterpret_cast<char const *>(&bytes[stringsOffset() + offset]));
    }

    /* The bucket holding `key` found the way the compiler looks it up, or -1. */
    int
    lookup(std::string const &key) const
    {
        uint32_t count = numBuckets();
        // One turn round the table at most: a table without a free bucket still ends in -1, and
        // one with no buckets never reaches the modulo by zero.
        for (uint32_t probe = 0; probe < count; ++probe) {
            uint32_t bucket = (Hash(key) + probe) % count;
            // An entry is placed in the first free bucket from its home, so a free bucket ends the
            // search: the key cannot lie beyond it.
            if (this->key(bucket) == 0) {
                return -1;
            }
            if (Lower(string(this->key(bucket))) == Lower(key)) {
                return static_cast<int>(bucket);
            }
        }
        return -1;
    }

    // Folds ASCII letters only and ignores the locale, so bytes outside A to Z compare exactly.
    static std::string
    Lower(std::string text)
    {
        for (char &c : text) {
            c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
        }
        return text;
    }

    // Adds 13 times each lowercased byte, modulo 2^32. Letter order does not count, so "ab" and
    // "ba" share a home bucket. The cast to signed char makes bytes from 0x80 up negative on every
    // platform, whatever the sign of plain char.
    static uint32_t
    Hash(std::string const &key)
    {
        uint32_t hash = 0;
        for (char c : Lower(key)) {
            hash += static_cast<uint32_t>(static_cast<signed char>(c) * 13);
        }
        return hash;
    }
};

// Overwrites four bytes, low byte first. It does not grow the vector, so the range must already
// exist.
void
Put32(std::vector<uint8_t> *bytes, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        (*bytes)[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

// dump() prints to stderr, so its text is taken through gtest's capture of that stream.
std::string
Dump(HeaderMap const &map)
{
    testing::internal::CaptureStderr();
    map.dump();
    return testing::internal::GetCapturedStderr();
}

// The 24 header bytes of a map with eight free buckets. The strings start at 120 = 24 + 12 * 8;
// the entry count and longest value are 0. Tests and the model copy it and patch single fields
// with Put32().
std::vector<uint8_t> const EmptyHeader = {
    0x70, 0x61, 0x6d, 0x68, 1, 0, 0, 0, 120, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0,
};

}

TEST(HeaderMap, NewMapWritesHeaderAndEightEmptyBuckets)
{
    HeaderMap map;
    std::vector<uint8_t> expected = EmptyHeader;
    // The 96 bucket bytes are all zero. No string table follows, not even its leading NUL, since
    // that comes with the first string.
    expected.resize(120, 0);
    EXPECT_EQ(expected, map.write());
}

TEST(HeaderMap, OneEntryIsWrittenByteForByte)
{
    HeaderMap map;
    ASSERT_TRUE(map.add("a", "/p/", "a.h"));

    /* "a" hashes to 13 * 97 = 1261, home bucket 5 of 8. */
    std::vector<uint8_t> expected = EmptyHeader;
    expected[12] = 1;
    // The longest value is prefix plus suffix: "/p/" and "a.h" give 3 + 3 = 6.
    expected[20] = 6;
    expected.resize(120, 0);
    // Offsets into the table built below: its leading NUL takes 0, "a" starts at 1, "/p/" at 3 and
    // "a.h" at 7.
    Put32(&expected, 24 + 12 * 5, 1);
    Put32(&expected, 24 + 12 * 5 + 4, 3);
    Put32(&expected, 24 + 12 * 5 + 8, 7);
    // The length is passed because the literal holds NULs; without it the string would end before
    // its first byte.
    std::string strings("\0a\0/p/\0a.h\0", 11);
    expected.insert(expected.end(), strings.begin(), strings.end());
    EXPECT_EQ(expected, map.write());
}

TEST(HeaderMap, RefusesEmptyStringsAndKeysPresentIgnoringCase)
{
    HeaderMap map;
    ASSERT_TRUE(map.add("Dir/Header.h", "/src/", "Header.h"));
    // Equality with these bytes later shows that a refused add() also leaves no string behind in
    // the table, not just no bucket.
    std::vector<uint8_t> before = map.write();

    struct Case {
        char const *key;
        char const *prefix;
        char const *suffix;
    };
    Case const cases[] = {
        { "", "/p/", "s.h" },
        { "k.h", "", "s.h" },
        { "k.h", "/p/", "" },
        { "dir/header.h", "/other/", "x.h" },
        { "DIR/HEADER.H", "/other/", "x.h" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_FALSE(map.add(c.key, c.prefix, c.suffix));
        EXPECT_EQ(before, map.write());
    }
}

TEST(HeaderMap, StoresEachStringOnce)
{
    HeaderMap map;
    ASSERT_TRUE(map.add("a.h", "/a/long/shared/prefix/", "a.h"));
    ASSERT_TRUE(map.add("b.h", "/a/long/shared/prefix/", "b.h"));
    ASSERT_TRUE(map.add("Lib/a.h", "/a/long/shared/prefix/", "a.h"));

    Image image { map.write() };
    std::string strings(image.bytes.begin() + image.stringsOffset(), image.bytes.end());
    // Strings stand in order of first use, key before prefix before suffix. The first entry's
    // suffix reuses its key, and the third entry adds only "Lib/a.h". The 40 bytes are 1 + 4 + 23
    // + 4 + 8.
    EXPECT_EQ(std::string("\0a.h\0/a/long/shared/prefix/\0b.h\0Lib/a.h\0", 40), strings);
}

TEST(HeaderMap, KeyStoredEarlierAsSuffixIsStillAKey)
{
    HeaderMap map;
    ASSERT_TRUE(map.add("Lib/Foo.h", "/lib/", "Foo.h"));
    // "Foo.h" is already in the string table as the first entry's suffix. Finding a string there
    // must not count as finding a key, or this add would be refused.
    ASSERT_TRUE(map.add("Foo.h", "/other/", "Foo.h"));
    EXPECT_FALSE(map.add("FOO.H", "/third/", "Foo.h"));

    Image image { map.write() };
    int bucket = image.lookup("foo.h");
    ASSERT_GE(bucket, 0);
    EXPECT_EQ("/other/", image.string(image.prefix(bucket)));
}

TEST(HeaderMap, GrowsBeforeThreeQuartersFull)
{
    HeaderMap map;
    std::vector<uint32_t> bucketsAfterAdd;
    for (int i = 1; i <= 24; ++i) {
        ASSERT_TRUE(map.add("Header" + std::to_string(i) + ".h", "/include/", "Header" + std::to_string(i) + ".h"));
        // Encodes after each add, so the table is also re-placed at every size on the way up.
        bucketsAfterAdd.push_back(Image { map.write() }.numBuckets());
    }
    for (int i = 1; i <= 24; ++i) {
        SCOPED_TRACE(i);
        // An add that would bring the entries to three quarters of the buckets doubles the table
        // first. With 8 buckets the limit is 6, so the sixth add grows to 16; with 16 it is 12,
        // and with 32 it is 24.
        uint32_t expected = i <= 5 ? 8 : i <= 11 ? 16 : i <= 23 ? 32 : 64;
        EXPECT_EQ(expected, bucketsAfterAdd[i - 1]);
    }

    Image image { map.write() };
    EXPECT_EQ(24u, image.numEntries());
    for (int i = 1; i <= 24; ++i) {
        // The looked-up key differs in case from the added one at both ends, so the search must
        // ignore case while the stored suffix keeps its own.
        std::string key = "header" + std::to_string(i) + ".H";
        SCOPED_TRACE(key);
        int bucket = image.lookup(key);
        ASSERT_GE(bucket, 0);
        EXPECT_EQ("Header" + std::to_string(i) + ".h", image.string(image.suffix(bucket)));
    }
}

TEST(HeaderMap, WritingPlacesEntriesInOrderOfHomeBucket)
{
    /* Home buckets of 8: "c" and "k" 7, "h" 0, "a" and "i" 5. */
    HeaderMap map;
    ASSERT_TRUE(map.add("c", "/p/", "c.h"));
    ASSERT_TRUE(map.add("k", "/p/", "k.h"));
    ASSERT_TRUE(map.add("h", "/p/", "h.h"));
    ASSERT_TRUE(map.add("a", "/p/", "a.h"));
    ASSERT_TRUE(map.add("i", "/p/", "i.h"));

    /* As added, "k" wrapped to bucket 0 and "h" went on to 1. Written, the
     * entries go in by home bucket, ties in their old bucket order: "h"
     * takes 0, "k" (old bucket 0) takes 7 before "c" (old bucket 7), which
     * wraps past "h" to 1. */
    Image image { map.write() };
    std::map<uint32_t, std::string> placed;
    for (uint32_t bucket = 0; bucket < image.numBuckets(); ++bucket) {
        if (image.key(bucket) != 0) {
            placed[bucket] = image.string(image.key(bucket));
        }
    }
    std::map<uint32_t, std::string> expected = { { 0, "h" }, { 1, "c" }, { 5, "a" }, { 6, "i" }, { 7, "k" } };
    EXPECT_EQ(expected, placed);
}

namespace {

/* The map as first built, probing bucket by bucket for a free one: the
 * reference for the bytes the class must keep writing. */
class ProbingMap {
    uint32_t _entries = 0;
    uint32_t _maxValueLength = 0;
    // Three words for each bucket, in file order: key, prefix and suffix offsets. A key word of 0
    // means free.
    std::vector<uint32_t> _buckets = std::vector<uint32_t>(3 * 8, 0);
    std::string _strings;
    // Lowercased keys in full, apart from `_offsets`, which holds every stored string in its exact
    // case, whether it served as key, prefix or suffix.
    std::set<std::string> _keys;
    std::map<std::string, uint32_t> _offsets;
    // Set by add() and cleared by rehash(): whether entries were added since the buckets were last
    // laid out in order.
    bool _dirty = false;

    uint32_t count() const { return static_cast<uint32_t>(_buckets.size() / 3); }

    // Returns the offset of the string, appending it only on first use.
    uint32_t
    store(std::string const &string)
    {
        auto it = _offsets.find(string);
        if (it != _offsets.end()) {
            return it->second;
        }
        // The leading NUL keeps offset 0 away from real strings, which lets a key of 0 mean a free
        // bucket.
        if (_strings.empty()) {
            _strings.push_back('\0');
        }
        uint32_t offset = static_cast<uint32_t>(_strings.size());
        _strings += string;
        _strings.push_back('\0');
        _offsets.emplace(string, offset);
        return offset;
    }

    // Needs at least one free bucket, or the loop would not end. The growth rule in add() keeps
    // that true.
    void
    place(uint32_t home, uint32_t const *bucket)
    {
        for (uint32_t probe = 0;; ++probe) {
            uint32_t index = (home + probe) % count();
            if (_buckets[3 * index] == 0) {
                std::copy(bucket, bucket + 3, &_buckets[3 * index]);
                return;
            }
        }
    }

    // Rebuilds the table from its own buckets, collected in bucket order, then stably sorted by
    // new home. Ties keep their old order, so the result depends on the layout before it and not
    // just on the set of entries.
    void
    rehash(uint32_t newCount)
    {
        std::vector<std::pair<uint32_t, std::vector<uint32_t>>> entries;
        for (uint32_t i = 0; i < count(); ++i) {
            if (_buckets[3 * i] != 0) {
                // Read back from the table, a key ends at its first NUL. For a key that holds one,
                // this hash can differ from the one add() used, and the entry may move to another
                // home.
                std::string key(&_strings[_buckets[3 * i]]);
                // The three words are copied out because the buckets are cleared before anything
                // is placed again.
                entries.push_back({ Image::Hash(key) % newCount, { _buckets.begin() + 3 * i, _buckets.begin() + 3 * i + 3 } });
            }
        }
        std::stable_sort(entries.begin(), entries.end(), [](auto const &a, auto const &b) { return a.first < b.first; });
        _buckets.assign(3 * newCount, 0);
        for (auto const &entry : entries) {
            place(entry.first, entry.second.data());
        }
        _dirty = false;
    }

public:
    bool
    add(std::string const &key, std::string const &prefix, std::string const &suffix)
    {
        // The only check made here: empty strings are not refused as the class refuses them, so
        // entries fed to this model must not hold any.
        if (!_keys.insert(Image::Lower(key)).second) {
            return false;
        }
        // A braced list is evaluated left to right, which fixes the order of new strings in the
        // table as key, prefix, suffix. They are stored before any growth.
        uint32_t bucket[3] = { store(key), store(prefix), store(suffix) };
        if (_entries + 1 >= 3 * count() / 4) {
            rehash(2 * count());
        }
        // Hashes the whole key, including bytes after a NUL, and uses the bucket count as it
        // stands after growth.
        place(Image::Hash(key) % count(), bucket);
        _entries++;
        _maxValueLength = std::max<uint32_t>(_maxValueLength, static_cast<uint32_t>(prefix.size() + suffix.size()));
        _dirty = true;
        return true;
    }

    std::vector<uint8_t>
    write()
    {
        // Laying out twice would not give the same bytes. With "h" in 0, "c" in 1, "a" in 5, "i"
        // in 6 and "k" in 7 of 8, "c" comes before "k" in bucket order, so a second pass would put
        // "c" in 7 and wrap "k" to 1. Hence a repeated write() without an add leaves the buckets
        // alone.
        if (_dirty) {
            rehash(count());
        }
        std::vector<uint8_t> bytes = EmptyHeader;
        Put32(&bytes, 8, 24 + 12 * count());
        Put32(&bytes, 12, _entries);
        Put32(&bytes, 16, count());
        Put32(&bytes, 20, _maxValueLength);
        for (uint32_t value : _buckets) {
            for (int shift = 0; shift < 32; shift += 8) {
                bytes.push_back(static_cast<uint8_t>(value >> shift));
            }
        }
        bytes.insert(bytes.end(), _strings.begin(), _strings.end());
        return bytes;
    }
};

/* Names as a generated project has them: few distinct characters, so the
 * format's hash sends thousands of them into a few long runs of buckets;
 * short names spread over the table and wrap past its end. Every third
 * name comes back in another letter case, to be refused; now and then a
 * key holds a NUL. */
std::vector<std::array<std::string, 3>>
GeneratedEntries(int count)
{
    std::vector<std::array<std::string, 3>> entries;
    // Each round adds three to seven entries and the size is checked only between rounds, so the
    // list can overshoot; the resize at the end cuts it to `count`.
    for (int i = 0; entries.size() < static_cast<size_t>(count); ++i) {
        char module[16];
        char file[32];
        std::snprintf(module, sizeof(module), "Module%03d", i / 40);
        std::snprintf(file, sizeof(file), "%s_File%04d.h", module, i % 40);
        std::string folder = std::string("/project/") + module + "/";
        entries.push_back({ file, folder, file });
        entries.push_back({ std::string(module) + "/" + file, folder, file });
        // A letter and a scattered number: i = 1 gives "b919", from 7919 % 1000. The numbers
        // repeat after 1000 rounds and the letters after 26, so a name comes back only after
        // 13000.
        std::string shortName = std::string(1, static_cast<char>('a' + i % 26)) + std::to_string(i * 7919 % 1000);
        entries.push_back({ shortName, "/short/", shortName + ".h" });
        if (i % 3 == 0) {
            // Equal to the second entry of this round but for case, so it must be refused.
            entries.push_back({ std::string(module) + "/" + Image::Lower(file), "/other/", "x.h" });
        }
        /* A string is its bytes, a NUL included; the table holds it up to the NUL. */
        if (i % 97 == 0) {
            std::string cut = "cut" + std::to_string(i);
            // The first two keys differ as byte strings, so both are accepted, though both read
            // back from the table as "cut0" for i = 0. The third equals the first when case is
            // ignored and is refused.
            entries.push_back({ cut + std::string(1, '\0') + "tail", "/cut/", cut + ".h" });
            entries.push_back({ cut, "/cut/", cut + ".h" });
            entries.push_back({ "CUT" + std::to_string(i) + std::string(1, '\0') + "TAIL", "/other/", "x.h" });
        }
    }
    entries.resize(count);
    return entries;
}

}

TEST(HeaderMap, WritesTheBytesOfBucketByBucketProbing)
{
    std::vector<std::array<std::string, 3>> const entries = GeneratedEntries(4000);

    /* Written often while small, so that growth, re-placement on write and
     * wrap-around all shape later layouts; then written now and then. */
    HeaderMap map;
    ProbingMap reference;
    size_t added = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        std::array<std::string, 3> const &entry = entries[i];
        bool expected = reference.add(entry[0], entry[1], entry[2]);
        // Both maps must agree on each refusal, since a single entry taken by one alone would
        // shift all later offsets and layouts.
        ASSERT_EQ(expected, map.add(entry[0], entry[1], entry[2])) << entry[0];
        added += expected ? 1 : 0;
        if (i < 200 || i % 301 == 0 || i + 1 == entries.size()) {
            SCOPED_TRACE(i);
            // Both are written in the same step on purpose: writing re-places entries, and a write
            // on one side only could make later bytes differ.
            ASSERT_EQ(reference.write(), map.write());
        }
    }
    // Guards the test data: if most entries were refused, equal bytes would prove little.
    EXPECT_GT(added, 3000u);

    /* A map read from written bytes goes on as the one that wrote them. */
    HeaderMap fromFile;
    ProbingMap continued;
    for (size_t i = 0; i < 1000; ++i) {
        continued.add(entries[i][0], entries[i][1], entries[i][2]);
    }
    // Later adds reuse strings such as "/short/", so the final bytes match only if reading also
    // recovers which strings are stored and where.
    ASSERT_TRUE(fromFile.read(continued.write()));
    for (size_t i = 1000; i < entries.size(); ++i) {
        bool expected = continued.add(entries[i][0], entries[i][1], entries[i][2]);
        ASSERT_EQ(expected, fromFile.add(entries[i][0], entries[i][1], entries[i][2])) << entries[i][0];
    }
    EXPECT_EQ(continued.write(), fromFile.write());
}

TEST(HeaderMap, LongestValueIgnoresTheKey)
{
    HeaderMap map;
    ASSERT_TRUE(map.add("a/very/long/key/name.h", "/p/", "s.h"));
    ASSERT_TRUE(map.add("b.h", "/q/", "b.h"));
    // Both values are 3 + 3 characters long; the 22 characters of the first key must not count.
    EXPECT_EQ(6u, Image { map.write() }.maxValueLength());
}

TEST(HeaderMap, ReadOfWrittenBytesWritesTheSameBytes)
{
    HeaderMap map;
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(map.add("Mod" + std::to_string(i % 3) + "/H" + std::to_string(i) + ".h", "/src/m" + std::to_string(i % 3) + "/", "H" + std::to_string(i) + ".h"));
    }
    std::vector<uint8_t> written = map.write();

    HeaderMap read;
    ASSERT_TRUE(read.read(written));
    // Nothing was added since reading, so the layout from the file has to stay as it is.
    EXPECT_EQ(written, read.write());

    /* A map read back refuses keys it holds and takes new ones. */
    EXPECT_FALSE(read.add("mod1/h1.h", "/x/", "y.h"));
    EXPECT_TRUE(read.add("New.h", "/src/m0/", "New.h"));
    Image image { read.write() };
    EXPECT_EQ(41u, image.numEntries());
    EXPECT_GE(image.lookup("new.h"), 0);
    EXPECT_GE(image.lookup("Mod2/H38.h"), 0);
}

TEST(HeaderMap, BadHeadersEmptyTheMap)
{
    HeaderMap source;
    ASSERT_TRUE(source.add("a.h", "/p/", "a.h"));
    std::vector<uint8_t> good = source.write();

    struct Case {
        char const *name;
        size_t offset;
        uint32_t value;
        bool sixteenBits;
    };
    // Each case spoils one field of a good image. 0x15555556 buckets of 12 bytes make 2^32 + 8,
    // which in 32 bits wraps to 8 and would seem to fit. The wrong magic is the right four bytes
    // in reverse order.
    Case const cases[] = {
        { "wrong magic", 0, 0x70616D68, false },
        { "version 2", 4, 2, true },
        { "reserved not zero", 6, 1, true },
        { "strings past the end", 8, static_cast<uint32_t>(good.size() + 1), false },
        { "more buckets than data", 16, 1000, false },
        { "bucket bytes overflowing 32 bits", 16, 0x15555556, false },
        { "largest bucket count", 16, 0xFFFFFFFF, false },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bad = good;
        // Version and reserved field are two bytes each and side by side, so a four-byte write
        // would spoil both and hide which one was rejected.
        if (c.sixteenBits) {
            bad[c.offset] = static_cast<uint8_t>(c.value);
            bad[c.offset + 1] = static_cast<uint8_t>(c.value >> 8);
        } else {
            Put32(&bad, c.offset, c.value);
        }

        HeaderMap map;
        // The map holds an entry before the failing read, so the checks below show that it was
        // dropped rather than never there.
        ASSERT_TRUE(map.add("x.h", "/x/", "x.h"));
        EXPECT_FALSE(map.read(bad));

        Image image { map.write() };
        // An emptied map is a bare header: no buckets, and strings starting at 24, which is 0x18.
        // This differs from a new map, which has eight buckets.
        EXPECT_EQ(24u, image.bytes.size());
        EXPECT_EQ(0u, image.numBuckets());
        EXPECT_EQ(0u, image.numEntries());
        EXPECT_EQ("Num Entries = 0 Num Buckets = 0 Strings Offset = 0x18\n", Dump(map));
    }
}

TEST(HeaderMap, ShortDataLeavesTheMapAsItWas)
{
    HeaderMap map;
    ASSERT_TRUE(map.add("x.h", "/x/", "x.h"));
    std::vector<uint8_t> before = map.write();
    // One byte less than the header. Unlike a bad header, data too short to hold one must not
    // touch the existing entries.
    EXPECT_FALSE(map.read(std::vector<uint8_t>(before.begin(), before.begin() + 23)));
    EXPECT_FALSE(map.read({}));
    EXPECT_EQ(before, map.write());
}

TEST(HeaderMap, AddingToAnEmptiedMapStartsAgainWithEightBuckets)
{
    HeaderMap emptied;
    emptied.invalidate();

    /* A valid header with no buckets at all. */
    std::vector<uint8_t> noBuckets = EmptyHeader;
    // With no buckets the strings start right after the header, at 24, which is also the end of
    // the data.
    Put32(&noBuckets, 8, 24);
    Put32(&noBuckets, 16, 0);
    HeaderMap read;
    ASSERT_TRUE(read.read(noBuckets));

    // Doubling a count of zero would give zero again, so the first add to either map has to set up
    // a table of eight.
    for (HeaderMap *map : { &emptied, &read }) {
        ASSERT_TRUE(map->add("a", "/p/", "a.h"));
        Image image { map->write() };
        EXPECT_EQ(8u, image.numBuckets());
        EXPECT_EQ(1u, image.numEntries());
        EXPECT_EQ(5, image.lookup("a"));
    }
}

TEST(HeaderMap, BrokenBucketsAreKeptButNeverFollowed)
{
    HeaderMap source;
    ASSERT_TRUE(source.add("a", "/p/", "a.h"));
    ASSERT_TRUE(source.add("c", "/p/", "c.h"));
    std::vector<uint8_t> bytes = source.write();
    /* Bucket 7 ("c") points past the table. */
    Put32(&bytes, 24 + 12 * 7 + 4, 5000);

    HeaderMap map;
    ASSERT_TRUE(map.read(bytes));
    EXPECT_EQ(
        "Num Entries = 2 Num Buckets = 8 Strings Offset = 0x78\n"
        "Bucket #5: [5] Key = 'a' Prefix = '/p/' Suffix = 'a.h'\n"
        "Bucket #7: broken\n",
        Dump(map));
    // Reading alone changes nothing, so even the broken bucket and the count of 2 that includes it
    // are written back.
    EXPECT_EQ(bytes, map.write());

    /* The broken key "c" was never recorded, so it can be added again; the
     * broken bucket goes when the entries are re-placed. */
    ASSERT_TRUE(map.add("c", "/q/", "c.h"));
    Image image { map.write() };
    // Still 2 and not 3: the broken bucket no longer counts once the new "c" is in.
    EXPECT_EQ(2u, image.numEntries());
    ASSERT_EQ(7, image.lookup("c"));
    EXPECT_EQ("/q/", image.string(image.prefix(7)));
    EXPECT_EQ(5, image.lookup("a"));
}

TEST(HeaderMap, UnterminatedStringEndsWithTheTable)
{
    HeaderMap source;
    ASSERT_TRUE(source.add("a", "/p/", "a.h"));
    std::vector<uint8_t> bytes = source.write();
    /* Bucket 2 ("z" hashes home to 2) keyed by a last byte without NUL. */
    bytes.push_back('z');
    // The table starts at 120 and held 11 bytes, so the added "z" is at offset 132 - 120 - 1 = 11.
    // The bucket then reuses offsets 3 and 7, "/p/" and "a.h".
    uint32_t last = static_cast<uint32_t>(bytes.size() - 120 - 1);
    Put32(&bytes, 24 + 12 * 2, last);
    Put32(&bytes, 24 + 12 * 2 + 4, 3);
    Put32(&bytes, 24 + 12 * 2 + 8, 7);

    HeaderMap map;
    ASSERT_TRUE(map.read(bytes));
    // The header's count is still 1 although two buckets are in use; the summary shows the stored
    // number.
    EXPECT_EQ(
        "Num Entries = 1 Num Buckets = 8 Strings Offset = 0x78\n"
        "Bucket #2: [2] Key = 'z' Prefix = '/p/' Suffix = 'a.h'\n"
        "Bucket #5: [5] Key = 'a' Prefix = '/p/' Suffix = 'a.h'\n",
        Dump(map));
    EXPECT_FALSE(map.add("Z", "/q/", "z.h"));

    /* A new string must not run on from the unterminated one. */
    ASSERT_TRUE(map.add("zz", "/q/", "zz.h"));
    Image image { map.write() };
    // Three, not the header's 1 plus one: the count now follows the buckets in use.
    EXPECT_EQ(3u, image.numEntries());
    int z = image.lookup("z");
    ASSERT_GE(z, 0);
    // Had "zz" been appended directly, this key would read as "z" followed by the next string.
    EXPECT_EQ("z", image.string(image.key(z)));
    int zz = image.lookup("zz");
    ASSERT_GE(zz, 0);
    EXPECT_EQ("/q/", image.string(image.prefix(zz)));
}

TEST(HeaderMap, FullTableWithUnderstatedCountDoesNotHang)
{
    /* Eight used buckets, yet the header says none are used. */
    HeaderMap source;
    std::vector<std::string> const keys = { "a", "b", "c", "d", "e" };
    for (std::string const &key : keys) {
        ASSERT_TRUE(source.add(key, "/p/", key + ".h"));
    }
    std::vector<uint8_t> bytes = source.write();
    // The five keys sit in their home buckets 5, 2, 7, 4 and 1, which leaves 0, 3 and 6 to fill.
    for (uint32_t bucket = 0; bucket < 8; ++bucket) {
        if (Image { bytes }.key(bucket) == 0) {
            /* Another copy of the entry "a" -> "/p/" "/p/". */
            Put32(&bytes, 24 + 12 * bucket, 1);
            Put32(&bytes, 24 + 12 * bucket + 4, 3);
            Put32(&bytes, 24 + 12 * bucket + 8, 3);
        }
    }
    Put32(&bytes, 12, 0);

    HeaderMap map;
    ASSERT_TRUE(map.read(bytes));
    // By the header's count this would be the first entry and need no growth, and a probe for a
    // free bucket would circle for ever. The used buckets must be what decides, hence 16 buckets
    // below.
    ASSERT_TRUE(map.add("z", "/p/", "z.h"));
    Image image { map.write() };
    EXPECT_GE(image.lookup("z"), 0);
    EXPECT_EQ(16u, image.numBuckets());
}

TEST(HeaderMap, DumpPrintsEveryUsedBucket)
{
    HeaderMap map;
    ASSERT_TRUE(map.add("a", "/p/", "a.h"));
    ASSERT_TRUE(map.add("h", "/q/", "h.h"));
    (void)map.write();
    // Lines follow bucket order, not the order of adding: "h" was added last but has home bucket
    // 0.
    EXPECT_EQ(
        "Num Entries = 2 Num Buckets = 8 Strings Offset = 0x78\n"
        "Bucket #0: [0] Key = 'h' Prefix = '/q/' Suffix = 'h.h'\n"
        "Bucket #5: [5] Key = 'a' Prefix = '/p/' Suffix = 'a.h'\n",
        Dump(map));
}

TEST(HeaderMap, ReadsRealHeaderMapsAsTheirExpectedContents)
{
    ZENDREL_REQUIRE_CORPUS();
    std::vector<std::string> maps = testsupport::FilesBelow(testsupport::CorpusDir() + "/hmap", { ".hmap" });
    ASSERT_FALSE(maps.empty());

    for (std::string const &path : maps) {
        SCOPED_TRACE(path);
        std::ifstream stream(path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        // Each map has a JSON file beside it with the same name; 5 is the length of ".hmap".
        std::string jsonPath = path.substr(0, path.size() - 5) + ".json";
        std::ifstream jsonStream(jsonPath, std::ios::binary);
        std::vector<uint8_t> json((std::istreambuf_iterator<char>(jsonStream)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(json.empty()) << jsonPath;

        auto expected = plist::Format::Format<plist::Format::JSON>::Deserialize(json, plist::Format::JSON::Create());
        ASSERT_NE(nullptr, expected.first) << expected.second;
        plist::Dictionary const *entries = plist::CastTo<plist::Dictionary>(expected.first.get());
        ASSERT_NE(nullptr, entries);

        HeaderMap map;
        ASSERT_TRUE(map.read(bytes));

        /* Every used bucket prints, none broken, and they are exactly the
         * expected entries. */
        std::map<std::string, std::pair<std::string, std::string>> dumped;
        std::stringstream lines(Dump(map));
        std::string line;
        // Skips the summary line, which describes the whole map and no bucket.
        std::getline(lines, line);
        while (std::getline(lines, line)) {
            size_t key = line.find("Key = '");
            size_t prefix = line.find("' Prefix = '");
            size_t suffix = line.find("' Suffix = '");
            // A broken bucket prints none of these labels, so it fails here.
            ASSERT_TRUE(key != std::string::npos && prefix != std::string::npos && suffix != std::string::npos) << line;
            // The labels are 7, 12 and 12 characters long, and 13 also drops the closing quote. In
            // "Bucket #5: [5] Key = 'a' Prefix = '/p/' Suffix = 'a.h'" they start at 15, 23 and 38
            // of 54, so the key is 1 character from 22, the prefix 3 from 35 and the suffix 3 from
            // 50.
            dumped[line.substr(key + 7, prefix - key - 7)] = { line.substr(prefix + 12, suffix - prefix - 12), line.substr(suffix + 12, line.size() - suffix - 13) };
        }
        std::map<std::string, std::pair<std::string, std::string>> wanted;
        for (size_t i = 0; i < entries->count(); ++i) {
            plist::Dictionary const *entry = plist::CastTo<plist::Dictionary>(entries->value(i));
            ASSERT_NE(nullptr, entry);
            plist::String const *prefix = entry->value<plist::String>("prefix");
            plist::String const *suffix = entry->value<plist::String>("suffix");
            ASSERT_TRUE(prefix != nullptr && suffix != nullptr);
            wanted[std::string(entries->key(i))] = { std::string(prefix->value()), std::string(suffix->value()) };
        }
        EXPECT_EQ(wanted, dumped);

        /* The file comes out byte for byte as it went in. */
        EXPECT_EQ(bytes, map.write());

        /* Keys it holds are refused in any case; others are found after adding. */
        for (auto const &entry : wanted) {
            EXPECT_FALSE(map.add(Image::Lower(entry.first), "/x/", "y.h")) << entry.first;
        }
        // Relies on no corpus map holding this key. The add forces the entries to be re-placed, so
        // the lookups below test a new layout instead of the one read.
        ASSERT_TRUE(map.add("Zendrel/Added.h", "/added/", "Added.h"));
        Image image { map.write() };
        EXPECT_EQ(wanted.size() + 1, image.numEntries());
        EXPECT_GE(image.lookup("zendrel/added.h"), 0);
        for (auto const &entry : wanted) {
            int bucket = image.lookup(entry.first);
            ASSERT_GE(bucket, 0) << entry.first;
            EXPECT_EQ(entry.second.first, image.string(image.prefix(bucket)));
            EXPECT_EQ(entry.second.second, image.string(image.suffix(bucket)));
        }
    }
}

namespace {

void
WriteFile(std::string const &path, std::string const &contents)
{
    // The temporary stream is closed at the end of the statement, so the contents are on disk
    // before clang starts.
    std::ofstream(path, std::ios::binary) << contents;
}

}

TEST(HeaderMapEndToEnd, ClangFindsHeadersOnlyThroughTheMap)
{
    std::string clang = testsupport::FindProgram("clang");
    if (clang.empty()) {
        GTEST_SKIP() << "clang not found in PATH; install clang to run this test";
    }

    testsupport::TemporaryDirectory temporary;
    std::string root = temporary.path();
    ASSERT_EQ(0, ::mkdir((root + "/hidden").c_str(), 0755));
    WriteFile(root + "/hidden/thing_impl.h", "#define THING 42\n");
    WriteFile(root + "/hidden/other.h", "#define OTHER 7\n");

    /* Enough entries that the table has grown twice. */
    HeaderMap map;
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(map.add("Filler/F" + std::to_string(i) + ".h", root + "/nowhere/", "F" + std::to_string(i) + ".h"));
    }
    // The key leads to a file of another name, so clang can reach it only by following prefix and
    // suffix, not by searching a directory for "Special/Thing.h".
    ASSERT_TRUE(map.add("Special/Thing.h", root + "/hidden/", "thing_impl.h"));
    ASSERT_TRUE(map.add("Other.h", root + "/hidden/", "other.h"));
    std::vector<uint8_t> bytes = map.write();
    WriteFile(root + "/map.hmap", std::string(bytes.begin(), bytes.end()));

    // "other.H" differs in case from the key "Other.h", which checks that clang finds the entry by
    // the same case-blind hash. The assertion then proves that both headers were really read.
    WriteFile(root + "/main.c",
        "#include \"Special/Thing.h\"\n"
        "#include <other.H>\n"
        "_Static_assert(THING == 42 && OTHER == 7, \"found through the map\");\n");

    std::vector<std::string> compile = { "-fsyntax-only", root + "/main.c" };
    // The control run: it has to fail by compiling, not by clang failing to start, which is why -1
    // is checked apart.
    testsupport::ProgramResult without = testsupport::RunProgram(clang, compile);
    EXPECT_NE(0, without.status) << "the headers must not be found without the map";
    EXPECT_NE(-1, without.status) << clang << " did not run";

    // The map file itself is given where a directory would normally stand.
    compile.insert(compile.end(), { "-I", root + "/map.hmap" });
    testsupport::ProgramResult with = testsupport::RunProgram(clang, compile);
    EXPECT_EQ(0, with.status) << with.out << with.err;
    EXPECT_EQ("", with.out);
    EXPECT_EQ("", with.err);
}

/* The paths a map leads to, read back from its file image: what the
 * Ninja executor checks a compile's depfile could name. */
TEST(HeaderMap, PathsOfAMapReadBack)
{
    HeaderMap written;
    ASSERT_TRUE(written.add("a.h", "/p/include/", "a.h"));
    ASSERT_TRUE(written.add("Kit/b.h", "/p/it's/", "b.h"));
    HeaderMap read;
    ASSERT_TRUE(read.read(written.write()));
    std::vector<std::string> paths = read.paths();
    // Sorted because the test makes no claim about the order of paths().
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ((std::vector<std::string> { "/p/include/a.h", "/p/it's/b.h" }), paths);
    EXPECT_TRUE(HeaderMap().paths().empty());
}

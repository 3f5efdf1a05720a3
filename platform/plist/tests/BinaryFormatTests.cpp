/*
 * Tests the binary property list reader and writer through BinaryFormat. For the reader, Builder
 * lays out raw bytes, Read parses them, and the result is compared with an expected tree or an
 * exact error message. For the writer, Write serializes a tree, and the tests look at the raw
 * bytes or trailer fields and read the output back to compare it with the source tree. In the
 * reader and writer results used here, the first member is null on failure and the second then
 * holds the error text.
 */
#include <gtest/gtest.h>

#include <plist/Format/Formats.h>
#include <plist/plist.h>

#include "FormatTestSupport.h"

#include <cstring>
#include <functional>

using namespace plist;
using namespace plist::testing;
using BinaryFormat = plist::Format::Format<plist::Format::Binary>;

namespace {

/* A hand-made binary property list: the objects in order, an offset table and
 * a trailer whose fields a test can override to make the file lie. */
struct Builder {
    // Encoded objects, marker byte first. The position in this vector is the object number that
    // references and top use, so inserting an object renumbers those after it.
    std::vector<std::vector<uint8_t>> objects;
    unsigned offsetSize = 1;
    unsigned refSize = 1;
    uint64_t top = 0;
    /* Overrides of the trailer, or of single offsets, when set. */
    ext::optional<uint64_t> count;
    ext::optional<uint64_t> tableOffset;
    // Pairs of object number and the false offset to store for it. The object's bytes stay where
    // they are; only its table entry changes.
    std::vector<std::pair<size_t, uint64_t>> offsets;

    // Concatenates the 8-byte header, the objects, the offset table and a 32-byte trailer: six
    // zero bytes, the two sizes, then count, top and table offset at 8 bytes each. For the objects
    // { A2 1 2 }, { 51 'a' }, { 09 } the offsets are 8, 11 and 13, and the table starts at 14.
    std::vector<uint8_t> build() const
    {
        std::vector<uint8_t> out = Bytes("bplist00");
        std::vector<uint64_t> positions;
        for (auto const &object : objects) {
            positions.push_back(out.size());
            out.insert(out.end(), object.begin(), object.end());
        }
        // Runs after the real positions are known and before the table is written. The object
        // number must be below objects.size(), since the index is not checked.
        for (auto const &override : offsets) {
            positions[override.first] = override.second;
        }
        uint64_t table = out.size();
        for (uint64_t position : positions) {
            put(&out, position, offsetSize);
        }
        out.insert(out.end(), 6, 0);
        out.push_back(uint8_t(offsetSize));
        out.push_back(uint8_t(refSize));
        put(&out, count.value_or(objects.size()), 8);
        put(&out, top, 8);
        put(&out, tableOffset.value_or(table), 8);
        return out;
    }

    // Appends value in big-endian order, cutting off high bytes that do not fit in size. A size of
    // 0 appends nothing. A size of 9 is needed by the bad-size cases and gives a leading zero
    // byte, because shifting a 64-bit value by 64 would be undefined.
    static void put(std::vector<uint8_t> *out, uint64_t value, unsigned size)
    {
        for (unsigned i = size; i > 0; --i) {
            out->push_back(uint8_t(i > 8 ? 0 : value >> (8 * (i - 1))));
        }
    }
};

std::pair<std::unique_ptr<Object>, std::string> Read(std::vector<uint8_t> const &bytes)
{
    return BinaryFormat::Deserialize(bytes, plist::Format::Binary::Create());
}

// EXPECT is used because ASSERT needs a function returning void. After a failure the empty vector
// lets the caller go on, so a caller that indexes the bytes has to check for it first.
std::vector<uint8_t> Write(Object const *object)
{
    auto result = BinaryFormat::Serialize(object, plist::Format::Binary::Create());
    EXPECT_NE(nullptr, result.first) << result.second;
    return result.first != nullptr ? *result.first : std::vector<uint8_t>();
}

// Decodes one big-endian 8-byte field of the 32-byte trailer. With at = 8 it reads the object
// count, with 16 the top object and with 24 the table offset. The input must hold at least 32
// bytes.
uint64_t TrailerField(std::vector<uint8_t> const &bytes, size_t at)
{
    uint64_t value = 0;
    for (size_t i = 0; i < 8; ++i) {
        value = (value << 8) | bytes[bytes.size() - 32 + at + i];
    }
    return value;
}

}

TEST(BinaryFormat, ReadsEveryObjectKind)
{
    Builder b;
    // Object 0 is an array of 14, the longest length that fits in the low four bits of a marker,
    // as 15 announces a separate length. Its references 1 to 14 follow the order of the expected
    // list. One, two and four byte integers are unsigned, so four FF bytes give 4294967295, while
    // eight bytes are signed and end in FE for -2.
    b.objects = {
        { 0xA0 | 14, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14 },
        { 0x00 },
        { 0x09 },
        { 0x08 },
        { 0x10, 0xFF },
        { 0x11, 0x01, 0x00 },
        { 0x12, 0xFF, 0xFF, 0xFF, 0xFF },
        { 0x13, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE },
        { 0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF },
        { 0x22, 0x3F, 0xC0, 0x00, 0x00 },
        { 0x23, 0x40, 0x09, 0x21, 0xFB, 0x54, 0x44, 0x2D, 0x18 },
        { 0x33, 0x41, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00 },
        { 0x43, 1, 2, 3 },
        { 0x63, 0x00, 0xE9, 0xD8, 0x3D, 0xDE, 0x00 },
        { 0x81, 0x01, 0x00 },
    };
    auto result = Read(b.build());
    ASSERT_NE(nullptr, result.first) << result.second;

    double pi;
    // The same eight bytes as the 0x23 object, copied into a double so that the comparison is bit
    // for bit and no decimal literal is rounded.
    uint64_t bits = 0x400921FB54442D18ULL;
    std::memcpy(&pi, &bits, sizeof(pi));
    auto expected = List(
        Null::New(), Boolean::New(true), Boolean::New(false),
        Integer::New(255), Integer::New(256), Integer::New(4294967295LL), Integer::New(-2), Integer::New(INT64_MAX),
        Real::New(1.5), Real::New(pi), Date::New(131072.0),
        Data::New({ 1, 2, 3 }), String::New("\xC3\xA9\xF0\x9F\x98\x80"), UID::New(256));
    EXPECT_TRUE(expected->equals(result.first.get()));
}

TEST(BinaryFormat, ReadsLongLengthsAndWideReferences)
{
    Builder b;
    b.refSize = 2;
    b.offsetSize = 2;
    // One entry with two-byte references: key is object 1, value is object 2. The key's length
    // follows as a one-byte integer (10 14, or 20) and the value's as a two-byte integer (11 01
    // 00, or 256), so both length widths are read.
    std::vector<uint8_t> dict = { 0xD1, 0x00, 0x01, 0x00, 0x02 };
    std::vector<uint8_t> key = { 0x5F, 0x10, 20 };
    key.insert(key.end(), 20, 'k');
    std::vector<uint8_t> value = { 0x4F, 0x11, 0x01, 0x00 };
    value.insert(value.end(), 256, 0xAB);
    b.objects = { dict, key, value };
    auto result = Read(b.build());
    ASSERT_NE(nullptr, result.first) << result.second;
    auto expected = Dict(Entry(std::string(20, 'k'), Data::New(std::vector<uint8_t>(256, 0xAB))));
    EXPECT_TRUE(expected->equals(result.first.get()));
}

TEST(BinaryFormat, RefusesLyingAndHostileFiles)
{
    // The base file reads as an array of "a" and true. Its objects sit at 8, 11 and 13 and its
    // table at 14, and the numbers in the cases below depend on that layout.
    auto valid = [] {
        Builder b;
        b.objects = { { 0xA2, 1, 2 }, { 0x51, 'a' }, { 0x09 } };
        return b;
    };
    struct Case {
        char const *name;
        Builder builder;
        char const *error;
    };
    std::vector<Case> cases;
    // Each case changes its own new copy of the base file, so changes do not add up from one case
    // to the next.
    auto add = [&](char const *name, std::function<void(Builder &)> change, char const *error) {
        Builder b = valid();
        change(b);
        cases.push_back(Case { name, b, error });
    };
    add("offset size zero", [](Builder &b) { b.offsetSize = 0; }, "offset size 0 not between 1 and 8");
    add("offset size nine", [](Builder &b) { b.offsetSize = 9; }, "offset size 9 not between 1 and 8");
    add("reference size zero", [](Builder &b) { b.refSize = 0; }, "object reference size 0 not between 1 and 8");
    add("reference size nine", [](Builder &b) { b.refSize = 9; }, "object reference size 9 not between 1 and 8");
    add("no objects", [](Builder &b) { b.count = 0; }, "no objects");
    add("top object out of range", [](Builder &b) { b.top = 3; }, "top object 3 out of range");
    add("huge object count", [](Builder &b) { b.count = UINT64_MAX; }, "offset table of 18446744073709551615 objects does not fit in the file");
    add("offset table past the trailer", [](Builder &b) { b.tableOffset = 1000; }, "offset table outside the file");
    add("offset table in the header", [](Builder &b) { b.tableOffset = 3; }, "offset table outside the file");
    // The table has three one-byte entries, so the offset plus the table length is exactly 2^64
    // and wraps to 0. A bounds check that adds the two before comparing would accept it.
    add("offset table near 2^64", [](Builder &b) { b.tableOffset = UINT64_MAX - 2; }, "offset table outside the file");
    add("offset into the header", [](Builder &b) { b.offsets = { { 1, 2 } }; }, "offset of object 1 outside the object area");
    // 14 is the first byte of the table, so the object area ends just before it. The last valid
    // start here is 13.
    add("offset into the offset table", [](Builder &b) { b.offsets = { { 2, 14 } }; }, "offset of object 2 outside the object area");
    add("reference out of range", [](Builder &b) { b.objects[0] = { 0xA2, 1, 7 }; }, "object reference 7 out of range");
    add("array that contains itself", [](Builder &b) { b.objects[0] = { 0xA2, 1, 0 }; }, "object 0 contains itself");
    // Array 0 holds dictionary 1, whose key is object 2 and whose value is array 0 again. The
    // message names the object that is entered a second time, not the one that refers to it.
    add("indirect cycle", [](Builder &b) { b.objects = { { 0xA1, 1 }, { 0xD1, 2, 0 }, { 0x51, 'k' } }; }, "object 0 contains itself");
    add("array longer than the file", [](Builder &b) { b.objects[0] = { 0xAF, 0x13, 0x40, 0, 0, 0, 0, 0, 0, 0 }; },
        "array of 4611686018427387904 elements longer than the file");
    // The count is 2^63 + 1. An entry needs two references, and doubling the count in 64 bits
    // wraps to 2, so the limit has to be checked without that multiplication.
    add("dictionary longer than the file", [](Builder &b) { b.objects[0] = { 0xDF, 0x13, 0x80, 0, 0, 0, 0, 0, 0, 1 }; },
        "dictionary of 9223372036854775809 entries longer than the file");
    add("data longer than the file", [](Builder &b) { b.objects[2] = { 0x4F, 0x13, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF }; },
        "data longer than the file");
    // The marker promises five characters starting at offset 12, which would end exactly at the
    // end of the table, at 17. The bytes exist in the file, but the string must stop before the
    // table at 14.
    add("string running into the offset table", [](Builder &b) { b.objects[1] = { 0x55, 'a' }; }, "string longer than the file");
    add("UTF-16 string longer than the file", [](Builder &b) { b.objects[1] = { 0x6F, 0x12, 0x7F, 0xFF, 0xFF, 0xFF }; }, "string longer than the file");
    add("length marker that is not an integer", [](Builder &b) { b.objects[1] = { 0x5F, 0x51, 'a' }; }, "invalid length marker 0x51");
    // The broken object is put last, so that the bytes missing from it would have to come from the
    // offset table and not from a following object.
    add("truncated length", [](Builder &b) { b.objects.back() = { 0x4F, 0x13, 0x00 }; }, "truncated length");
    add("truncated integer", [](Builder &b) { b.objects.back() = { 0x13, 0x00, 0x00 }; }, "truncated integer");
    add("integer of 32 bytes", [](Builder &b) { b.objects[2] = { 0x15, 0 }; }, "unsupported object marker 0x15 (object 2)");
    // The upper eight bytes hold 1 and the lower eight hold 0, which is 2^64. The 16-byte form
    // itself is accepted when the value fits, as the INT64_MAX object in ReadsEveryObjectKind
    // shows.
    add("128-bit integer past 64 bits", [](Builder &b) {
        b.objects[2] = { 0x14, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0 };
    }, "integer out of the 64-bit range");
    add("real of two bytes", [](Builder &b) { b.objects[2] = { 0x21, 0, 0 }; }, "invalid or truncated real");
    add("truncated date", [](Builder &b) { b.objects.back() = { 0x33, 0, 0 }; }, "invalid or truncated date");
    // The low four bits of a UID marker hold the byte count minus one, so 0x88 means nine bytes.
    // The next case uses five bytes to encode 2^32, one past the largest 32-bit value.
    add("UID of nine bytes", [](Builder &b) { b.objects[2] = { 0x88, 0, 0, 0, 0, 0, 0, 0, 0, 1 }; }, "invalid or truncated UID");
    add("UID past 32 bits", [](Builder &b) { b.objects[2] = { 0x84, 1, 0, 0, 0, 0 }; }, "UID out of range");
    add("dictionary key that is not a string", [](Builder &b) { b.objects[0] = { 0xD1, 2, 1 }; }, "dictionary key (object 2) is not a string");
    // DC00 is a low surrogate with no high one before it. The next case is the reverse, the high
    // surrogate D800 with no unit left to follow it.
    add("unpaired surrogate", [](Builder &b) { b.objects[1] = { 0x61, 0xDC, 0x00 }; }, "unpaired surrogate in string");
    add("high surrogate at the end", [](Builder &b) { b.objects[1] = { 0x61, 0xD8, 0x00 }; }, "unpaired surrogate in string");
    add("non-ASCII byte in an ASCII string", [](Builder &b) { b.objects[1] = { 0x51, 0xE9 }; }, "non-ASCII byte in ASCII string");
    add("set", [](Builder &b) { b.objects[0] = { 0xC1, 1 }; }, "unsupported object marker 0xc1 (object 0)");
    add("fill byte", [](Builder &b) { b.objects[2] = { 0x0F }; }, "unsupported object marker 0x0f (object 2)");

    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        auto result = Read(c.builder.build());
        EXPECT_EQ(nullptr, result.first);
        EXPECT_EQ(std::string("invalid binary property list: ") + c.error, result.second);
    }
}

TEST(BinaryFormat, RefusesDeepNestingAndExponentialSharing)
{
    /* 600 arrays, each holding the next. */
    Builder deep;
    deep.refSize = 2;
    deep.offsetSize = 2;
    // Array i refers to object i + 1, and the last one to the boolean added after the loop. Object
    // numbers up to 600 need two-byte references, written high byte first.
    for (uint16_t i = 0; i < 600; ++i) {
        deep.objects.push_back({ 0xA1, uint8_t((i + 1) >> 8), uint8_t(i + 1) });
    }
    deep.objects.push_back({ 0x09 });
    auto result = Read(deep.build());
    EXPECT_EQ(nullptr, result.first);
    EXPECT_EQ("invalid binary property list: nested deeper than 512 levels", result.second);

    /* 64 arrays, each holding the next twice: a tiny file whose tree would
     * have 2^64 leaves. */
    Builder laughs;
    // At 64 levels this stays far below the nesting limit of 512, so only a limit on the number of
    // values produced can stop it.
    for (uint8_t i = 0; i < 64; ++i) {
        laughs.objects.push_back({ 0xA2, uint8_t(i + 1), uint8_t(i + 1) });
    }
    laughs.objects.push_back({ 0x09 });
    result = Read(laughs.build());
    EXPECT_EQ(nullptr, result.first);
    EXPECT_EQ("invalid binary property list: too many values: containers are shared too often", result.second);
}

TEST(BinaryFormat, RefusesFilesReferringToOneLongValueTooOften)
{
    /* An array of 64K references to one 32 KB string or data object: a
     * 160 KB file whose tree would hold 2 GB of copies. */
    for (uint8_t marker : { uint8_t(0x5F), uint8_t(0x4F) }) {
        SCOPED_TRACE(int(marker));
        Builder b;
        b.refSize = 2;
        b.offsetSize = 4;
        // The count is the four-byte integer 00010000, or 65536. The array object takes 131078
        // bytes, which puts the text at offset 131086, too far for a two-byte offset.
        std::vector<uint8_t> array = { 0xAF, 0x12, 0x00, 0x01, 0x00, 0x00 };
        for (size_t i = 0; i < 0x10000; ++i) {
            array.push_back(0);
            array.push_back(1);
        }
        std::vector<uint8_t> text = { marker, 0x11, 0x80, 0x00 };
        text.insert(text.end(), 0x8000, 'x');
        b.objects = { array, text };
        auto result = Read(b.build());
        EXPECT_EQ(nullptr, result.first);
        EXPECT_EQ("invalid binary property list: too much text and data: strings and data are referred to too often", result.second);

        /* Fifty references read. */
        b.objects[0] = { 0xAF, 0x10, 50 };
        for (size_t i = 0; i < 50; ++i) {
            b.objects[0].push_back(0);
            b.objects[0].push_back(1);
        }
        result = Read(b.build());
        ASSERT_NE(nullptr, result.first) << result.second;
        EXPECT_EQ(50u, static_cast<Array const *>(result.first.get())->count());
    }
}

TEST(BinaryFormat, SharedScalarsAndModestContainerSharingRead)
{
    Builder b;
    // Object 2 is referred to twice, and object 1 both from the top array and from inside object
    // 2. Repeated references without a cycle are valid and expand to s, s, [s, s], [s, s].
    b.objects = { { 0xA4, 1, 1, 2, 2 }, { 0x51, 's' }, { 0xA2, 1, 1 } };
    auto result = Read(b.build());
    ASSERT_NE(nullptr, result.first) << result.second;
    auto pair = [] { return List(String::New("s"), String::New("s")); };
    EXPECT_TRUE(List(String::New("s"), String::New("s"), pair(), pair())->equals(result.first.get()));
}

TEST(BinaryFormat, EveryTruncationAndByteFlipFailsCleanly)
{
    std::vector<uint8_t> valid = Write(RichTree().get());
    ASSERT_FALSE(valid.empty());
    // Starts at size 0, so empty input and files shorter than the trailer are covered too. A cut
    // file is not required to fail, but if it does, it must give a reason.
    for (size_t size = 0; size < valid.size(); ++size) {
        std::vector<uint8_t> cut(valid.begin(), valid.begin() + ptrdiff_t(size));
        auto result = Read(cut);
        if (result.first == nullptr) {
            EXPECT_FALSE(result.second.empty());
        }
    }
    /* Flips may still give a readable file; they must never crash or hang. */
    for (size_t i = 0; i < valid.size(); ++i) {
        std::vector<uint8_t> flipped = valid;
        flipped[i] ^= 0xFF;
        auto result = Read(flipped);
        EXPECT_TRUE(result.first != nullptr || !result.second.empty());
    }
}

TEST(BinaryFormat, IdentifiesTheHeaderOnly)
{
    // Eight matching bytes are enough, even with no trailer behind them. Seven bytes or another
    // version number are refused.
    EXPECT_NE(nullptr, BinaryFormat::Identify(Bytes("bplist00...")));
    EXPECT_EQ(nullptr, BinaryFormat::Identify(Bytes("bplist0")));
    EXPECT_EQ(nullptr, BinaryFormat::Identify(Bytes("bplist01xxxx")));
    EXPECT_EQ(nullptr, BinaryFormat::Identify(Bytes("<plist>")));
}

TEST(BinaryFormat, WriterSharesStringsAndPicksSmallestSizes)
{
    // "name" is both a key and a value, so sharing must work across those two roles as well as
    // between the two dictionaries.
    auto tree = List(
        Dict(Entry("name", String::New("name")), Entry("other", Boolean::New(true))),
        Dict(Entry("name", String::New("x")), Entry("other", Boolean::New(true))));
    std::vector<uint8_t> bytes = Write(tree.get());
    ASSERT_FALSE(bytes.empty());
    /* Top array, two dictionaries, "name", "other", true, "x". */
    EXPECT_EQ(7u, TrailerField(bytes, 8));
    EXPECT_EQ(1, bytes[bytes.size() - 32 + 6]);
    EXPECT_EQ(1, bytes[bytes.size() - 32 + 7]);
    auto back = Read(bytes);
    ASSERT_NE(nullptr, back.first) << back.second;
    EXPECT_TRUE(tree->equals(back.first.get()));

    std::unique_ptr<Array> many = Array::New();
    // The leading number makes every string different, so none are shared. That gives 301 objects,
    // too many for one-byte references, and over 90000 bytes of text, too many for two-byte
    // offsets. The expected offset size is then 4, although 3 would hold them.
    for (int i = 0; i < 300; ++i) {
        many->append(String::New(std::to_string(i) + std::string(300, 'p')));
    }
    bytes = Write(many.get());
    EXPECT_EQ(301u, TrailerField(bytes, 8));
    EXPECT_EQ(4, bytes[bytes.size() - 32 + 6]);
    EXPECT_EQ(2, bytes[bytes.size() - 32 + 7]);
    back = Read(bytes);
    ASSERT_NE(nullptr, back.first) << back.second;
    EXPECT_TRUE(many->equals(back.first.get()));
}

TEST(BinaryFormat, WriterEncodesIntegersAndStringsCompactly)
{
    struct Case {
        char const *name;
        std::unique_ptr<Object> value;
        std::vector<uint8_t> object;
    };
    // A plain array, because an initializer list for a vector would have to copy the cases, and
    // their unique_ptr members cannot be copied.
    Case cases[] = {
        { "one byte", Integer::New(200), { 0x10, 200 } },
        { "two bytes", Integer::New(300), { 0x11, 0x01, 0x2C } },
        { "four bytes", Integer::New(70000), { 0x12, 0x00, 0x01, 0x11, 0x70 } },
        { "negative", Integer::New(-1), { 0x13, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF } },
        { "ASCII", String::New("hi"), { 0x52, 'h', 'i' } },
        { "UTF-16", String::New("\xC3\xA9"), { 0x61, 0x00, 0xE9 } },
        { "long ASCII", String::New(std::string(15, 'a')), { 0x5F, 0x10, 15, 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a' } },
        { "UID", UID::New(5), { 0x80, 5 } },
        { "null", Null::New(), { 0x00 } },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = Write(c.value.get());
        // The value is the only object, so it starts right after the 8-byte header. This check
        // must come first, as the iterators built below would otherwise run past the end.
        ASSERT_GE(bytes.size(), 8 + c.object.size());
        EXPECT_EQ(c.object, std::vector<uint8_t>(bytes.begin() + 8, bytes.begin() + 8 + ptrdiff_t(c.object.size())));
        auto back = Read(bytes);
        ASSERT_NE(nullptr, back.first) << back.second;
        EXPECT_TRUE(c.value->equals(back.first.get()));
    }
}

/* The writer sizes its output before writing it: trees at the edges of
 * every length and width (markers with a second length byte, wide
 * references and offsets, UTF-16 with surrogate pairs) come out whole. */
TEST(BinaryFormat, WriterSizesEveryObjectExactly)
{
    // Element i is i % 40 repeats of unit followed by i. Lengths thus sweep through a range, and
    // the number keeps the strings distinct, so count strings really become count objects.
    auto strings = [](size_t count, std::string const &unit) {
        auto array = Array::New();
        for (size_t i = 0; i < count; ++i) {
            std::string text;
            for (size_t j = 0; j < i % 40; ++j) {
                text += unit;
            }
            array->append(String::New(text + std::to_string(i)));
        }
        return array;
    };
    struct Case {
        char const *name;
        std::unique_ptr<Object> value;
    };
    auto wide = Dictionary::New();
    // The values cover several integer widths: 0 to 149 give negative numbers, which take eight
    // bytes, 150 gives 450, which takes two, and larger ones take four. Keys, values and the
    // dictionary make 601 objects, so references are two bytes wide.
    for (int i = 0; i < 300; ++i) {
        wide->set("key" + std::to_string(i), Integer::New(int64_t(i) * 1000003 - 150000000));
    }
    Case cases[] = {
        { "lengths 14 to 16", List(String::New(std::string(14, 'a')), String::New(std::string(15, 'b')), String::New(std::string(16, 'c')), Data::New(std::vector<uint8_t>(15, 1))) },
        { "long texts", List(String::New(std::string(255, 'x')), String::New(std::string(256, 'y')), String::New(std::string(70000, 'z')), String::New(std::string(300, 'w') + "\xC3\xA9")) },
        { "UTF-16", strings(200, "\xC3\xA9\xF0\x9F\x98\x80") },
        { "two-byte references", strings(400, "a") },
        { "four-byte offsets", strings(2000, std::string(40, 'q')) },
        { "wide dictionary", std::move(wide) },
        { "scalars", List(Real::New(0.25), Date::New(-1.0), UID::New(70000), Boolean::New(true), Boolean::New(false), Null::New(), Integer::New(INT64_MIN)) },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        auto written = BinaryFormat::Serialize(c.value.get(), plist::Format::Binary::Create());
        ASSERT_NE(nullptr, written.first) << written.second;
        auto back = Read(*written.first);
        ASSERT_NE(nullptr, back.first) << back.second;
        EXPECT_TRUE(c.value->equals(back.first.get()));
    }
}

TEST(BinaryFormat, WriterRefusesInvalidText)
{
    // C3 starts a two-byte UTF-8 sequence, but the string ends there. The writer's message stands
    // without the "invalid binary property list" prefix that the reader's errors carry.
    auto result = BinaryFormat::Serialize(List(String::New("\xC3")).get(), plist::Format::Binary::Create());
    EXPECT_EQ(nullptr, result.first);
    EXPECT_EQ("string is not valid UTF-8", result.second);
}

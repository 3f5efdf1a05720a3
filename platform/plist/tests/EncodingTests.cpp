/*
 * Checks conversion between UTF-8 strings and byte buffers in five Unicode encodings, along with
 * recognition of byte order marks. SampleIn and Mark hold hand-written bytes, so the code under
 * test is compared with fixed values and not with its own output. The tests walk kAll, join a mark
 * and a sample where a marked document is needed, and compare the result with kSample. Malformed
 * input has to give an empty result from both Decode and Encode.
 */
#include <gtest/gtest.h>

#include <plist/Format/Encoding.h>

#include "FormatTestSupport.h"

using plist::Format::Encoding;
using plist::testing::Bytes;
namespace Encodings = plist::Format::Encodings;

namespace {

/* "a", e-acute, euro sign, and a character outside the basic plane. */
std::string const kSample = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";

// Gives kSample, without a mark, as bytes of the requested encoding. The last character, U+1F600,
// needs a surrogate pair in UTF-16: 0x1F600 - 0x10000 = 0xF600, whose upper ten bits give 0xD83D
// and lower ten bits 0xDE00. Any change to kSample has to be repeated by hand in the four wide
// byte lists.
std::vector<uint8_t> SampleIn(Encoding encoding)
{
    switch (encoding) {
        case Encoding::UTF8:
            return Bytes(kSample);
        case Encoding::UTF16LE:
            return { 0x61, 0x00, 0xE9, 0x00, 0xAC, 0x20, 0x3D, 0xD8, 0x00, 0xDE };
        case Encoding::UTF16BE:
            return { 0x00, 0x61, 0x00, 0xE9, 0x20, 0xAC, 0xD8, 0x3D, 0xDE, 0x00 };
        case Encoding::UTF32LE:
            return { 0x61, 0, 0, 0, 0xE9, 0, 0, 0, 0xAC, 0x20, 0, 0, 0x00, 0xF6, 0x01, 0 };
        case Encoding::UTF32BE:
            return { 0, 0, 0, 0x61, 0, 0, 0, 0xE9, 0, 0, 0x20, 0xAC, 0, 0x01, 0xF6, 0x00 };
    }
    return {};
}

std::vector<uint8_t> Mark(Encoding encoding)
{
    switch (encoding) {
        case Encoding::UTF8: return { 0xEF, 0xBB, 0xBF };
        case Encoding::UTF16LE: return { 0xFF, 0xFE };
        case Encoding::UTF16BE: return { 0xFE, 0xFF };
        // This mark starts with the whole UTF-16LE mark, FF FE, so a detector has to try the
        // four-byte form before the two-byte one.
        case Encoding::UTF32LE: return { 0xFF, 0xFE, 0, 0 };
        case Encoding::UTF32BE: return { 0, 0, 0xFE, 0xFF };
    }
    return {};
}

Encoding const kAll[] = { Encoding::UTF8, Encoding::UTF16LE, Encoding::UTF16BE, Encoding::UTF32LE, Encoding::UTF32BE };

}

TEST(Encoding, DetectBOMNamesEveryMarkAndItsLength)
{
    for (Encoding encoding : kAll) {
        SCOPED_TRACE(int(encoding));
        std::vector<uint8_t> bytes = Mark(encoding);
        size_t length = bytes.size();
        // One byte of content follows the mark, so the reported length must count the mark alone
        // and not the buffer. After the UTF-16LE mark it also gives FF FE 3C, which must not pass
        // for the longer UTF-32LE mark.
        bytes.push_back('<');
        auto detected = Encodings::DetectBOM(bytes);
        ASSERT_TRUE(detected);
        EXPECT_EQ(encoding, detected->first);
        EXPECT_EQ(length, detected->second);
    }
    EXPECT_FALSE(Encodings::DetectBOM(Bytes("<plist>")));
    EXPECT_FALSE(Encodings::DetectBOM({}));
    // The first two bytes of the three-byte UTF-8 mark do not count as a mark.
    EXPECT_FALSE(Encodings::DetectBOM({ 0xEF, 0xBB }));
}

TEST(Encoding, DecodesEveryEncodingWithAndWithoutMark)
{
    for (Encoding encoding : kAll) {
        SCOPED_TRACE(int(encoding));
        auto plain = Encodings::Decode(SampleIn(encoding), encoding);
        ASSERT_TRUE(plain);
        EXPECT_EQ(kSample, *plain);

        // The same sample behind its mark must decode to the same string, so Decode has to drop
        // the mark and not return it as U+FEFF.
        std::vector<uint8_t> marked = Mark(encoding);
        std::vector<uint8_t> sample = SampleIn(encoding);
        marked.insert(marked.end(), sample.begin(), sample.end());
        auto decoded = Encodings::Decode(marked, encoding);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(kSample, *decoded);
    }
}

TEST(Encoding, InvalidInputDecodesToNothing)
{
    struct Case {
        char const *name;
        Encoding encoding;
        std::vector<uint8_t> bytes;
    };
    // The UTF-8 rows sit just outside the valid ranges: C0 80 would be U+0000 in two bytes, E0 80
    // AF would be U+002F in three, ED A0 80 is the surrogate U+D800, and F4 90 80 80 is U+110000.
    // The stray continuation byte has seven plain letters after it, so the fault lies in the
    // middle of longer text.
    Case const cases[] = {
        { "overlong UTF-8", Encoding::UTF8, { 0xC0, 0x80 } },
        { "overlong three-byte UTF-8", Encoding::UTF8, { 0xE0, 0x80, 0xAF } },
        { "UTF-8 surrogate", Encoding::UTF8, { 0xED, 0xA0, 0x80 } },
        { "UTF-8 past U+10FFFF", Encoding::UTF8, { 0xF4, 0x90, 0x80, 0x80 } },
        { "truncated UTF-8", Encoding::UTF8, { 'a', 0xE2, 0x82 } },
        { "stray continuation byte", Encoding::UTF8, { 'a', 0x80, 'b', 'c', 'd', 'e', 'f', 'g', 'h' } },
        { "odd UTF-16 length", Encoding::UTF16LE, { 0x61, 0x00, 0x62 } },
        { "high surrogate at the end", Encoding::UTF16BE, { 0x00, 0x61, 0xD8, 0x3D } },
        { "high surrogate before a plain unit", Encoding::UTF16LE, { 0x3D, 0xD8, 0x61, 0x00 } },
        { "lone low surrogate", Encoding::UTF16BE, { 0xDE, 0x00 } },
        { "UTF-32 length not a multiple of four", Encoding::UTF32LE, { 0x61, 0, 0 } },
        { "UTF-32 past U+10FFFF", Encoding::UTF32BE, { 0, 0x11, 0, 0 } },
        { "UTF-32 surrogate", Encoding::UTF32LE, { 0x00, 0xD8, 0, 0 } },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Encodings::Decode(c.bytes, c.encoding));
    }
}

TEST(Encoding, EncodeWritesMarksForWideEncodingsAndRoundTrips)
{
    for (Encoding encoding : kAll) {
        SCOPED_TRACE(int(encoding));
        auto encoded = Encodings::Encode(kSample, encoding);
        ASSERT_TRUE(encoded);
        // UTF-8 is written bare, while the four wide encodings start with their mark.
        std::vector<uint8_t> expected = encoding == Encoding::UTF8 ? std::vector<uint8_t>() : Mark(encoding);
        std::vector<uint8_t> sample = SampleIn(encoding);
        expected.insert(expected.end(), sample.begin(), sample.end());
        EXPECT_EQ(expected, *encoded);
        auto decoded = Encodings::Decode(*encoded, encoding);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(kSample, *decoded);
    }
}

TEST(Encoding, EncodeRefusesInvalidUTF8)
{
    for (Encoding encoding : kAll) {
        SCOPED_TRACE(int(encoding));
        // The loop includes UTF-8 itself, so Encode must validate its input even when no
        // conversion is needed. 0xFF cannot occur in UTF-8, and ED A0 80 is an encoded surrogate.
        EXPECT_FALSE(Encodings::Encode("ok \xFF", encoding));
        EXPECT_FALSE(Encodings::Encode("\xED\xA0\x80", encoding));
    }
}

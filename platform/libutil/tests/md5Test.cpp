/*
 * Checks an incremental MD5 implementation against known digests. The state goes through init, any
 * number of appends and one finish, and the two helpers wrap that sequence and render the 16 raw
 * bytes as text. The same inputs are hashed with different piece sizes, since the digest must
 * depend on the bytes and not on how they were split.
 */
#include <libutil/md5.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string Hex(md5_byte_t const digest[16])
{
    std::string result;
    // Two hex digits plus the terminating null that snprintf writes. The zero padding in the
    // format keeps each byte at two characters, giving 32 in total.
    char buffer[3];
    for (int i = 0; i < 16; ++i) {
        std::snprintf(buffer, sizeof(buffer), "%02x", digest[i]);
        result += buffer;
    }
    return result;
}

std::string Digest(std::string const &text, size_t chunk)
{
    md5_state_t state;
    md5_init(&state);
    // chunk must be above zero or the loop would never advance. Empty text skips the loop, so
    // finish runs without any append.
    for (size_t i = 0; i < text.size(); i += chunk) {
        // Shortens the last piece: 62 bytes in pieces of 7 give eight full pieces and a final one
        // of 6.
        size_t length = std::min(chunk, text.size() - i);
        md5_append(&state, reinterpret_cast<md5_byte_t const *>(text.data() + i), length);
    }
    md5_byte_t digest[16];
    md5_finish(&state, digest);
    return Hex(digest);
}

}

TEST(md5, TestSuiteOfTheStandard)
{
    struct Case {
        std::string input;
        std::string expected;
    };
    std::vector<Case> cases = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890", "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE("input \"" + c.input + "\"");
        // One more than the input size puts the whole input in a single append and keeps the piece
        // size nonzero for the empty string.
        EXPECT_EQ(c.expected, Digest(c.input, c.input.size() + 1));
        /* Feeding the bytes in pieces across block boundaries gives the same digest. */
        EXPECT_EQ(c.expected, Digest(c.input, 7));
        EXPECT_EQ(c.expected, Digest(c.input, 1));
    }
}

TEST(md5, EmptyAppendChangesNothing)
{
    md5_state_t state;
    md5_init(&state);
    // A null pointer is acceptable with length zero, and the digest must still be that of "abc"
    // alone.
    md5_append(&state, nullptr, 0);
    md5_append(&state, reinterpret_cast<md5_byte_t const *>("abc"), 3);
    md5_byte_t digest[16];
    md5_finish(&state, digest);
    EXPECT_EQ("900150983cd24fb0d6963f7d28e17f72", Hex(digest));
}

TEST(md5, FinishesAsHexadecimalDigits)
{
    md5_state_t state;
    md5_init(&state);
    md5_append(&state, reinterpret_cast<md5_byte_t const *>("abc"), 3);
    // Finishes the state and formats it in one call, giving the same lowercase text as md5_finish
    // followed by Hex.
    EXPECT_EQ("900150983cd24fb0d6963f7d28e17f72", libutil::MD5FinishHex(&state));
}

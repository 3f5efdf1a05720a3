/*
 * Pins down the byte form of a binary dependency report, in both directions. Each record is a
 * command byte, a text and a closing NUL; the hand-made data uses 0x00 for the version, 0x10 for
 * an input, 0x11 for a missing path and 0x40 for an output. Reading is checked first on mixed and
 * malformed records, then the exact bytes written, and last that a report survives both steps.
 */
#include <gtest/gtest.h>
#include <dependency/BinaryDependencyInfo.h>

using dependency::BinaryDependencyInfo;

namespace {

// Copies by iterators, so NUL bytes inside the text come along.
std::vector<uint8_t>
Bytes(std::string const &text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

}

TEST(BinaryDependencyInfo, ReadsRecordsOfEveryKindInAnyOrder)
{
    // The lengths are given because the literals hold NULs, where a plain C string would end.
    // "\x10/in/a.o\0" counts 9: the command byte, seven characters and the written NUL, without
    // the one the compiler adds.
    std::string const data = std::string("\x10/in/a.o\0", 9) + std::string("\x40/out/a\0", 8) +
        std::string("\x00ld-1\0", 6) + std::string("\x11/missing\0", 10) + std::string("\x10/in/b.o\0", 9);
    ext::optional<BinaryDependencyInfo> info = BinaryDependencyInfo::Deserialize(Bytes(data));
    ASSERT_TRUE(info);
    EXPECT_EQ("ld-1", info->version());
    // Inputs keep their order in the data even with other kinds of records between them.
    EXPECT_EQ(std::vector<std::string>({ "/in/a.o", "/in/b.o" }), info->dependencyInfo().inputs());
    EXPECT_EQ(std::vector<std::string>({ "/out/a" }), info->dependencyInfo().outputs());
    EXPECT_EQ(std::vector<std::string>({ "/missing" }), info->missing());
}

TEST(BinaryDependencyInfo, ValidityOfShortAndOddData)
{
    struct Case {
        char const *name;
        std::string data;
        bool valid;
        std::vector<std::string> inputs;
        std::string version;
    };
    // One bad record makes the whole data invalid, even after a good one. An empty text is still a
    // text, so two bytes can form a full record. A second version is refused only when the first
    // was not empty. The literals around "a" and "b" are split because both are hex digits and
    // would otherwise become part of the "\x00" escape.
    Case const cases[] = {
        { "empty data", "", true, {}, "" },
        { "command byte only", std::string("\x10", 1), false, {}, "" },
        { "text without NUL", std::string("\x10/a", 3), false, {}, "" },
        { "good record then truncated one", std::string("\x10/a\0\x10/b", 7), false, {}, "" },
        { "empty text", std::string("\x10\0", 2), true, { "" }, "" },
        { "unknown command", std::string("\x20/a\0", 4), false, {}, "" },
        { "unknown command after a good record", std::string("\x10/a\0\x41/b\0", 8), false, {}, "" },
        { "two versions", std::string("\x00" "a\0\x00" "b\0", 6), false, {}, "" },
        { "empty version replaced", std::string("\x00\0\x00x\0", 5), true, {}, "x" },
        { "NUL command byte at the end", std::string("\x10/a\0\x00", 5), false, {}, "" },
        { "high bytes in a path", std::string("\x10\xc3\xa9\xff\0", 5), true, { "\xc3\xa9\xff" }, "" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        ext::optional<BinaryDependencyInfo> info = BinaryDependencyInfo::Deserialize(Bytes(c.data));
        ASSERT_EQ(c.valid, static_cast<bool>(info));
        // Refused data leaves no report to look into.
        if (info) {
            EXPECT_EQ(c.inputs, info->dependencyInfo().inputs());
            EXPECT_EQ(c.version, info->version());
        }
    }
}

TEST(BinaryDependencyInfo, WritesVersionOutputsInputsThenMissing)
{
    BinaryDependencyInfo info;
    info.version() = "v2";
    info.dependencyInfo().inputs() = { "i1", "i2" };
    info.dependencyInfo().outputs() = { "o1" };
    info.missing() = { "m1" };

    // The order is fixed by the writer, not by the order of the assignments above: outputs come
    // before inputs.
    std::string const expected = std::string("\x00v2\0", 4) + std::string("\x40o1\0", 4) +
        std::string("\x10i1\0", 4) + std::string("\x10i2\0", 4) + std::string("\x11m1\0", 4);
    EXPECT_EQ(Bytes(expected), info.serialize());
}

TEST(BinaryDependencyInfo, RoundTripsWithAndWithoutVersion)
{
    for (std::string version : { "", "linker-123" }) {
        SCOPED_TRACE(version);
        BinaryDependencyInfo info;
        info.version() = version;
        // A repeated path and an empty one must both survive; the reader neither merges nor skips
        // them.
        info.dependencyInfo().inputs() = { "/a b", "/a b", "" };
        info.dependencyInfo().outputs() = { "/o" };
        info.missing() = { "/gone" };

        std::vector<uint8_t> bytes = info.serialize();
        // An empty version writes no record at all, so the first byte is then the 0x40 of the
        // output instead of 0x00.
        EXPECT_EQ(!version.empty(), !bytes.empty() && bytes[0] == 0x00);

        ext::optional<BinaryDependencyInfo> read = BinaryDependencyInfo::Deserialize(bytes);
        ASSERT_TRUE(read);
        EXPECT_EQ(info.version(), read->version());
        EXPECT_EQ(info.missing(), read->missing());
        EXPECT_EQ(info.dependencyInfo().inputs(), read->dependencyInfo().inputs());
        EXPECT_EQ(info.dependencyInfo().outputs(), read->dependencyInfo().outputs());
    }
}

TEST(BinaryDependencyInfo, EmptyReportWritesNothing)
{
    // No lists and an empty version mean not even a lone command byte.
    EXPECT_TRUE(BinaryDependencyInfo().serialize().empty());
}

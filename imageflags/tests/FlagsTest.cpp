/*
 * Checks both directions of the flag table, words to text and names to bits. The text cases
 * compare the full string, so order and spacing count too. The name cases also fix that 0 means
 * not found.
 */
#include <gtest/gtest.h>
#include <imageflags/Flags.h>

using namespace imageflags;

TEST(ImageflagsFlagsTest, WordsAreWrittenWithTheirNames)
{
    struct Case {
        uint32_t word;
        char const *text;
    };
    // 0x5040 has bits 6, 12 and 14 set: bit 6 is named, and the second byte, 0x50, prints as 80.
    std::vector<Case> cases = {
        { 0x0, "0x0" },
        { 0x40, "0x40 has-category-class-properties" },
        { 0x700, "0x700 swift-version=7" },
        { 0x1, "0x1 unknown-1" },
        { 0x46, "0x46 supports-gc requires-gc has-category-class-properties" },
        { 0x800021, "0x800021 unknown-1 unknown-32 unknown-8388608" },
        { 0x5040, "0x5040 has-category-class-properties swift-version=80" },
        { 0xFF000000, "0xff000000" },
        { 0xFFFFFFFF,
          "0xffffffff unknown-1 supports-gc requires-gc unknown-8 unknown-16 unknown-32 has-category-class-properties unknown-128 "
          "unknown-65536 unknown-131072 unknown-262144 unknown-524288 unknown-1048576 unknown-2097152 unknown-4194304 unknown-8388608 "
          "swift-version=255" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.word);
        // The std::string on the left makes this compare contents, not pointers.
        EXPECT_EQ(FormatFlags(c.word), c.text);
    }
}

TEST(ImageflagsFlagsTest, FlagsAreFoundByTheirWholeName)
{
    EXPECT_EQ(FlagNamed("supports-gc"), 0x2u);
    EXPECT_EQ(FlagNamed("requires-gc"), 0x4u);
    EXPECT_EQ(FlagNamed("has-category-class-properties"), 0x40u);
    EXPECT_EQ(FlagNamed("gc"), 0u);
    EXPECT_EQ(FlagNamed(""), 0u);
    EXPECT_EQ(FlagNamed("Supports-GC"), 0u);
}

/*
 * Checks how sizes, scales, system versions and qualified names are parsed from text and written
 * back. The first three return an optional and write one warning line on refusal, so their table
 * tests capture standard error around each parse and compare the value and the text. Names are
 * split without any refusal. The rows fix details that callers may lean on, such as which part of
 * a text a warning quotes and which odd spellings of numbers are accepted.
 */
#include <xcassets/FullyQualifiedName.h>
#include <xcassets/Slot/ImageSize.h>
#include <xcassets/Slot/Scale.h>
#include <xcassets/Slot/SystemVersion.h>

#include <gtest/gtest.h>

#include <cmath>

using xcassets::FullyQualifiedName;
using xcassets::Slot::ImageSize;
using xcassets::Slot::Scale;
using xcassets::Slot::SystemVersion;

TEST(ImageSize, ParsesAndRejects)
{
    struct Case {
        std::string text;
        bool valid;
        double width;
        double height;
        std::string warning;
    };
    // The text is split at the first x, so 20x20x2 gives the width 20 and the height 20x2, which
    // is refused. If the x or either side is missing the whole text is quoted; otherwise only the
    // bad side is. Blanks before a number are accepted and blanks after it are not.
    std::vector<Case> const cases = {
        { "29.5x29.5", true, 29.5, 29.5, "" },
        { "1024x768", true, 1024, 768, "" },
        { " 20x 20", true, 20, 20, "" },
        { "", false, 0, 0, "warning: size not valid \n" },
        { "2020", false, 0, 0, "warning: size not valid 2020\n" },
        { "x20", false, 0, 0, "warning: size not valid x20\n" },
        { "20x", false, 0, 0, "warning: size not valid 20x\n" },
        { "20xa", false, 0, 0, "warning: height not valid a\n" },
        { "20 x20", false, 0, 0, "warning: width not valid 20 \n" },
        { "20x20x2", false, 0, 0, "warning: height not valid 20x2\n" },
        { "ax20", false, 0, 0, "warning: width not valid a\n" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.text);
        testing::internal::CaptureStderr();
        ext::optional<ImageSize> size = ImageSize::Parse(c.text);
        // Ends the capture before the ASSERT can leave the function; Google Test allows just one
        // capture of standard error at a time.
        EXPECT_EQ(c.warning, testing::internal::GetCapturedStderr());
        ASSERT_EQ(c.valid, size.has_value());
        if (size) {
            EXPECT_EQ(c.width, size->width);
            EXPECT_EQ(c.height, size->height);
        }
    }
}

TEST(ImageSize, WritesShortestStreamForm)
{
    EXPECT_EQ("29.5x29.5", ImageSize::String(ImageSize(29.5, 29.5)));
    EXPECT_EQ("1024x1024", ImageSize::String(ImageSize(1024, 1024)));
    // A stream writes six significant digits by default, so one third becomes 0.333333 and does
    // not read back as the same number.
    EXPECT_EQ("83.5x0.333333", ImageSize::String(ImageSize(83.5, 1.0 / 3.0)));
}

TEST(Scale, ParsesAndRejects)
{
    struct Case {
        std::string text;
        ext::optional<double> value;
        std::string warning;
    };
    // The lower-case x at the end is checked first: without it the scale is "not valid". With it,
    // what stands before must be a number, but the warning still quotes the whole text, as in ax.
    std::vector<Case> const cases = {
        { "3x", 3.0, "" },
        { "2x", 2.0, "" },
        { "1.5x", 1.5, "" },
        { "x", ext::nullopt, "warning: scale not a number x\n" },
        { "ax", ext::nullopt, "warning: scale not a number ax\n" },
        { "2", ext::nullopt, "warning: scale not valid 2\n" },
        { "2X", ext::nullopt, "warning: scale not valid 2X\n" },
        { "", ext::nullopt, "warning: scale not valid \n" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.text);
        testing::internal::CaptureStderr();
        ext::optional<Scale> scale = Scale::Parse(c.text);
        EXPECT_EQ(c.warning, testing::internal::GetCapturedStderr());
        // Comparing presence first makes the dereference of the expected value below valid.
        ASSERT_EQ(c.value.has_value(), scale.has_value());
        if (scale) {
            EXPECT_EQ(*c.value, scale->value);
        }
    }
    EXPECT_EQ("2x", Scale::String(Scale(2)));
    EXPECT_EQ("1.5x", Scale::String(Scale(1.5)));
}

TEST(Scale, KeepsOutOfRangeNumbersAsRead)
{
    /* Whoever makes integers of scales checks the range; the model keeps the number. */
    testing::internal::CaptureStderr();
    // All three texts end in x and hold something that reads as a floating-point number, including
    // the word inf, so they pass without a warning.
    ext::optional<Scale> huge = Scale::Parse("1e300x");
    ext::optional<Scale> negative = Scale::Parse("-2x");
    ext::optional<Scale> infinite = Scale::Parse("infx");
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    ASSERT_TRUE(huge && negative && infinite);
    EXPECT_EQ(1e300, huge->value);
    EXPECT_EQ(-2, negative->value);
    EXPECT_TRUE(std::isinf(infinite->value));
}

TEST(SystemVersion, ParsesAndRejects)
{
    struct Case {
        std::string text;
        bool valid;
        int32_t major;
        int32_t minor;
        ext::optional<int32_t> patch;
        std::string warning;
    };
    std::vector<Case> const cases = {
        { "9.0", true, 9, 0, ext::nullopt, "" },
        { "10.3.1", true, 10, 3, 1, "" },
        { "0x10.0", true, 16, 0, ext::nullopt, "" },
        { "10.010", true, 10, 8, ext::nullopt, "" },
        { "10.08", false, 0, 0, ext::nullopt, "warning: minor version not valid 08\n" },
        { "10", false, 0, 0, ext::nullopt, "warning: system version not valid 10\n" },
        { "10.", false, 0, 0, ext::nullopt, "warning: system version not valid 10.\n" },
        { ".10", false, 0, 0, ext::nullopt, "warning: system version not valid .10\n" },
        { "10..1", false, 0, 0, ext::nullopt, "warning: system version not valid 10..1\n" },
        { "10.1.", false, 0, 0, ext::nullopt, "warning: system version not valid 10.1.\n" },
        { "", false, 0, 0, ext::nullopt, "warning: system version not valid \n" },
        { "10.1.2.3", false, 0, 0, ext::nullopt, "warning: patch version not valid 2.3\n" },
        { "a.1", false, 0, 0, ext::nullopt, "warning: major version not valid a\n" },
        /* Numbers beyond 32 bits are refused, not cut to their low bits. */
        { "4294967305.0", false, 0, 0, ext::nullopt, "warning: major version not valid 4294967305\n" },
        { "1.99999999999999999999", false, 0, 0, ext::nullopt, "warning: minor version not valid 99999999999999999999\n" },
        { "-1.2", true, -1, 2, ext::nullopt, "" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.text);
        testing::internal::CaptureStderr();
        ext::optional<SystemVersion> version = SystemVersion::Parse(c.text);
        EXPECT_EQ(c.warning, testing::internal::GetCapturedStderr());
        ASSERT_EQ(c.valid, version.has_value());
        if (version) {
            EXPECT_EQ(c.major, version->major);
            EXPECT_EQ(c.minor, version->minor);
            // The optionals are compared as such, so a missing patch must stay missing and not
            // turn into 0.
            EXPECT_EQ(c.patch, version->patch);
        }
    }
}

TEST(SystemVersion, WritesDecimal)
{
    // Without a patch no third part and no trailing dot is written.
    EXPECT_EQ("10.3", SystemVersion::String(SystemVersion(10, 3, ext::nullopt)));
    EXPECT_EQ("10.3.1", SystemVersion::String(SystemVersion(10, 3, 1)));
}

TEST(FullyQualifiedName, SplitsAndJoins)
{
    struct Case {
        std::string text;
        std::vector<std::string> groups;
        std::string name;
        std::string joined;
    };
    // Empty groups are dropped but an empty name is kept: /a//b/ gives the groups a and b and the
    // name after the last slash, which is empty, so it joins to a/b/. Joining therefore need not
    // restore the text that was parsed.
    std::vector<Case> const cases = {
        { "a/b/c", { "a", "b" }, "c", "a/b/c" },
        { "/a//b/", { "a", "b" }, "", "a/b/" },
        { "Logo", {}, "Logo", "Logo" },
        { "", {}, "", "" },
        { "/", {}, "", "" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.text);
        FullyQualifiedName name = FullyQualifiedName::Parse(c.text);
        EXPECT_EQ(c.groups, name.groups);
        EXPECT_EQ(c.name, name.name);
        EXPECT_EQ(c.joined, name.string());
    }
}

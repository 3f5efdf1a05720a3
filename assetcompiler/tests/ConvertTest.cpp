/*
 * Checks the conversion rules of the asset compiler against fixed expected values. The Convert
 * tests call static functions that turn idioms, scales, subtypes and resizing settings into name
 * suffixes, numeric attributes and slice rectangles, so they need no setup and can run in any
 * order. The CompileOutput test is stateful: it drives one output through its whole range of facet
 * identifiers, then starts a second one to show that numbering belongs to the object.
 */
#include <acdriver/Compile/Convert.h>
#include <acdriver/Compile/Output.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using acdriver::Compile::Convert;
using xcassets::Resizing;
using xcassets::Slot::Idiom;
using Slice = car::Rendition::Slice;

TEST(Convert, Suffixes)
{
    // A scale of 1 adds no suffix, while a fractional scale keeps its fraction, so 1.5 gives
    // "@1.5x" and not "@1x".
    EXPECT_EQ("", Convert::ScaleSuffix(xcassets::Slot::Scale(1.0)));
    EXPECT_EQ("@2x", Convert::ScaleSuffix(xcassets::Slot::Scale(2.0)));
    EXPECT_EQ("@1.5x", Convert::ScaleSuffix(xcassets::Slot::Scale(1.5)));
    EXPECT_EQ("~ipad", Convert::IdiomSuffix(Idiom::Pad));
    EXPECT_EQ("~tv", Convert::IdiomSuffix(Idiom::TV));
    EXPECT_EQ("~watch", Convert::IdiomSuffix(Idiom::Watch));
    EXPECT_EQ("~car", Convert::IdiomSuffix(Idiom::Car));
    // Phone and IOSMarketing both map to the empty string, so a suffix alone cannot tell these two
    // idioms apart.
    EXPECT_EQ("", Convert::IdiomSuffix(Idiom::Phone));
    EXPECT_EQ("", Convert::IdiomSuffix(Idiom::IOSMarketing));
    EXPECT_EQ("-568h", Convert::DeviceSubtypeSuffix(xcassets::Slot::DeviceSubtype::Retina4));
    EXPECT_EQ("-736h", Convert::DeviceSubtypeSuffix(xcassets::Slot::DeviceSubtype::Height736));
}

TEST(Convert, Attributes)
{
    EXPECT_EQ(1, Convert::IdiomAttribute(Idiom::Phone));
    EXPECT_EQ(2, Convert::IdiomAttribute(Idiom::Pad));
    EXPECT_EQ(3, Convert::IdiomAttribute(Idiom::TV));
    EXPECT_EQ(4, Convert::IdiomAttribute(Idiom::Car));
    EXPECT_EQ(5, Convert::IdiomAttribute(Idiom::Watch));
    EXPECT_EQ(0, Convert::IdiomAttribute(Idiom::Mac));
    // The fraction is dropped, so 1.5 becomes 1. Values outside the 16-bit range are clamped and
    // do not wrap: -3.0 becomes 0 and 1e12 becomes 65535.
    EXPECT_EQ(1, Convert::ScaleAttribute(1.5));
    EXPECT_EQ(0, Convert::ScaleAttribute(-3.0));
    EXPECT_EQ(65535, Convert::ScaleAttribute(1e12));
    EXPECT_EQ(30, Convert::LayoutForResizingAndCenterMode(Resizing::Mode::NinePart, Resizing::Center::Mode::Tile));
    EXPECT_EQ(24, Convert::LayoutForResizingAndCenterMode(Resizing::Mode::ThreePartVertical, Resizing::Center::Mode::Stretch));
    EXPECT_EQ(20, Convert::LayoutForResizingAndCenterMode(Resizing::Mode::ThreePartHorizontal, Resizing::Center::Mode::Tile));
}

// Builds insets in one expression for the case table. A side passed as nullopt stays unset, which
// differs from an explicit 0.0. The function has the same name as the type, so the type is written
// with its namespace throughout.
static xcassets::Insets
Insets(ext::optional<double> top, ext::optional<double> left, ext::optional<double> bottom, ext::optional<double> right)
{
    xcassets::Insets insets;
    insets.top = top;
    insets.left = left;
    insets.bottom = bottom;
    insets.right = right;
    return insets;
}

TEST(Convert, Slices)
{
    double const inf = std::numeric_limits<double>::infinity();
    struct Case {
        char const *name;
        unsigned width, height;
        Resizing::Mode mode;
        ext::optional<xcassets::Insets> insets;
        // Each slice reads x, y, width, height, with y counted from the bottom edge. In "3-part
        // vertical" the top inset of 4 in a height of 20 gives y = 16. Slices run from top to
        // bottom and, within a row, from left to right.
        std::vector<Slice> slices;
    };
    // Edges and sizes are truncated separately. In "truncated" the middle is 10 - 2.9 - 2.9 = 4.2,
    // so 4 wide, and the right part starts at 7.1, so 7; column 6 belongs to no slice. Insets are
    // clamped first: -7.0 becomes 0 and 1e300 becomes the full width of 10, leaving a middle of 0.
    // A width of 4000000000 is cut to 2147483647, the largest signed 32-bit value.
    Case const cases[] = {
        {"3-part horizontal", 10, 20, Resizing::Mode::ThreePartHorizontal, Insets(ext::nullopt, 3.0, ext::nullopt, 2.0),
            {{0, 0, 3, 20}, {3, 0, 5, 20}, {8, 0, 2, 20}}},
        {"3-part vertical", 10, 20, Resizing::Mode::ThreePartVertical, Insets(4.0, ext::nullopt, 6.0, ext::nullopt),
            {{0, 16, 10, 4}, {0, 6, 10, 10}, {0, 0, 10, 6}}},
        {"truncated", 10, 10, Resizing::Mode::ThreePartHorizontal, Insets(ext::nullopt, 2.9, ext::nullopt, 2.9),
            {{0, 0, 2, 10}, {2, 0, 4, 10}, {7, 0, 2, 10}}},
        {"no insets", 4, 4, Resizing::Mode::ThreePartHorizontal, ext::nullopt,
            {{0, 0, 0, 4}, {0, 0, 4, 4}, {4, 0, 0, 4}}},
        {"clamped to the image", 10, 20, Resizing::Mode::ThreePartHorizontal, Insets(ext::nullopt, -7.0, ext::nullopt, 1e300),
            {{0, 0, 0, 20}, {0, 0, 0, 20}, {0, 0, 10, 20}}},
        {"not finite counts as none", 10, 20, Resizing::Mode::ThreePartHorizontal, Insets(ext::nullopt, inf, ext::nullopt, std::nan("")),
            {{0, 0, 0, 20}, {0, 0, 10, 20}, {10, 0, 0, 20}}},
        {"9-part", 30, 30, Resizing::Mode::NinePart, Insets(10.0, 10.0, 10.0, 10.0),
            {{0, 20, 10, 10}, {10, 20, 10, 10}, {20, 20, 10, 10},
             {0, 10, 10, 10}, {10, 10, 10, 10}, {20, 10, 10, 10},
             {0, 0, 10, 10}, {10, 0, 10, 10}, {20, 0, 10, 10}}},
        {"huge image", 4000000000u, 1, Resizing::Mode::ThreePartHorizontal, ext::nullopt,
            {{0, 0, 0, 1}, {0, 0, 2147483647, 1}, {2147483647, 0, 0, 1}}},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.slices, Convert::SlicesForResizingModeAndCapInsets(c.width, c.height, c.mode, c.insets));
    }
}

TEST(CompileOutput, FacetIdentifiersArePerRunAndNeverWrap)
{
    acdriver::Compile::Output output("/out", acdriver::Compile::Output::Format::Compiled, ext::nullopt, ext::nullopt, {});
    bool created = false;
    // Identifiers start at 1. Asking for "Logo" again below returns the same number and sets the
    // flag to false, so the flag tells a new name from a known one.
    EXPECT_EQ(ext::make_optional<uint16_t>(1), output.facetIdentifier("Logo", &created));
    EXPECT_TRUE(created);
    EXPECT_EQ(ext::make_optional<uint16_t>(2), output.facetIdentifier("Icon", &created));
    EXPECT_EQ(ext::make_optional<uint16_t>(1), output.facetIdentifier("Logo", &created));
    EXPECT_FALSE(created);

    // "Logo" and "Icon" hold 1 and 2, so starting at 3 makes each name carry its own identifier
    // and uses up the range at 65535.
    for (int i = 3; i <= 65535; ++i) {
        ASSERT_TRUE(output.facetIdentifier("n" + std::to_string(i), &created));
    }
    // With the range used up, a new name gets an empty result instead of a reused number, while
    // names already registered can still be looked up.
    EXPECT_FALSE(output.facetIdentifier("one too many", &created));
    EXPECT_FALSE(created);
    EXPECT_EQ(ext::make_optional<uint16_t>(65535), output.facetIdentifier("n65535", &created));

    acdriver::Compile::Output next("/out", acdriver::Compile::Output::Format::Compiled, ext::nullopt, ext::nullopt, {});
    // "Icon" was 2 in the first output and is 1 here, which shows that no numbering is shared
    // between outputs.
    EXPECT_EQ(ext::make_optional<uint16_t>(1), next.facetIdentifier("Icon", &created));
}

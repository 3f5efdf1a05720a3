/*
 * Feeds small Contents.json texts to the asset loader and checks both the parsed fields and the
 * exact warning text. Each test puts its JSON into an in-memory filesystem, loads the folder with
 * LoadAs, then reads the result: asset is the parsed object and err the collected warnings. The
 * pointer is asserted before it is used, since an ASSERT ends the test on failure. The behaviour
 * under test is tolerant: a bad value costs a warning and leaves its own field unset, while the
 * image or reference around it survives.
 */
#include "LoadTestSupport.h"

#include <xcassets/Asset/GCDashboardImage.h>
#include <xcassets/Asset/ImageSet.h>

#include <libutil/MemoryFilesystem.h>

#include <cmath>

using xcassets::Asset::ImageSet;
using xcassets::testing::LoadAs;

namespace {

// The filesystem is local and gone when this returns, so callers can inspect what was already
// parsed but must not expect the asset to read files later.
xcassets::testing::Loaded<ImageSet> LoadImageSet(std::string const &contents)
{
    libutil::MemoryFilesystem fs;
    fs.addFile("/A.xcassets/Logo.imageset/Contents.json", contents);
    return LoadAs<ImageSet>(&fs, "/A.xcassets/Logo.imageset");
}

}

// An absent key and an empty array are kept apart: "{}" leaves the optional unset, while [] gives
// an optional holding an empty list. Readers of images() must therefore test for presence before
// looking at the size.
TEST(ImageSet, EmptyDictionaryLeavesImagesUnset)
{
    auto loaded = LoadImageSet("{}");
    ASSERT_NE(nullptr, loaded.asset);
    EXPECT_EQ("", loaded.err);
    EXPECT_FALSE(loaded.asset->images().has_value());
    EXPECT_FALSE(loaded.asset->templateRenderingIntent().has_value());

    auto empty = LoadImageSet(R"({ "images" : [] })");
    ASSERT_NE(nullptr, empty.asset);
    ASSERT_TRUE(empty.asset->images().has_value());
    EXPECT_TRUE(empty.asset->images()->empty());
}

TEST(ImageSet, ReadsAnImageAndLeavesAbsentKeysUnset)
{
    // The string "stray" stands where a dictionary is expected and is dropped without a warning,
    // so two array elements give one image, at index 0. The info dictionary raises no warning
    // either.
    auto loaded = LoadImageSet(R"({ "images" : [ "stray", { "idiom" : "universal", "scale" : "2x", "filename" : "Logo-large.png" } ], "info" : { "version" : 1, "author" : "xcode" } })");
    ASSERT_NE(nullptr, loaded.asset);
    EXPECT_EQ("", loaded.err);
    ASSERT_TRUE(loaded.asset->images().has_value());
    ASSERT_EQ(1u, loaded.asset->images()->size());
    ImageSet::Image const &image = loaded.asset->images()->at(0);
    EXPECT_EQ(xcassets::Slot::Idiom::Universal, image.idiom);
    ASSERT_TRUE(image.scale.has_value());
    EXPECT_EQ(2, image.scale->value);
    EXPECT_EQ(ext::optional<std::string>("Logo-large.png"), image.filename);
    // An optional in a boolean chain tests presence, not value, so one set field makes the whole
    // expression true and fails the check.
    EXPECT_FALSE(image.unassigned || image.colorSpace || image.compressionType || image.graphicsFeatureSet || image.memory || image.subtype || image.screenWidth || image.widthClass || image.heightClass || image.alignmentInsets || image.resizing);
}

TEST(ImageSet, EveryImageKey)
{
    // Unread keys are reported as warnings, so the empty err below also proves that each key
    // listed here was consumed. The resizing key is absent because it has tests of its own.
    auto loaded = LoadImageSet(R"({ "images" : [ {
        "color-space" : "display-P3", "compression-type" : "lossy", "filename" : "a.png",
        "graphics-feature-set" : "metal2v1", "idiom" : "watch", "memory" : "2GB", "scale" : "3x",
        "subtype" : "736h", "screen-width" : ">145", "width-class" : "compact", "height-class" : "regular",
        "unassigned" : true, "alignment-insets" : { "top" : 1, "left" : 2.5, "bottom" : "3", "right" : 4 } } ] })");
    ASSERT_NE(nullptr, loaded.asset);
    EXPECT_EQ("", loaded.err);
    ImageSet::Image const &image = loaded.asset->images()->at(0);
    EXPECT_EQ(xcassets::Slot::ColorSpace::DisplayP3, image.colorSpace);
    EXPECT_EQ(xcassets::Compression::Lossy, image.compressionType);
    EXPECT_EQ(xcassets::Slot::GraphicsFeatureSet::Metal2v1, image.graphicsFeatureSet);
    EXPECT_EQ(xcassets::Slot::Idiom::Watch, image.idiom);
    EXPECT_EQ(xcassets::Slot::MemoryRequirement::Memory2GB, image.memory);
    EXPECT_EQ(xcassets::Slot::DeviceSubtype::Height736, image.subtype);
    EXPECT_EQ(xcassets::Slot::WatchSubtype::Large, image.screenWidth);
    EXPECT_EQ(xcassets::Slot::SizeClass::Compact, image.widthClass);
    EXPECT_EQ(xcassets::Slot::SizeClass::Regular, image.heightClass);
    EXPECT_EQ(true, image.unassigned);
    ASSERT_TRUE(image.alignmentInsets.has_value());
    EXPECT_EQ(1, image.alignmentInsets->top);
    EXPECT_EQ(2.5, image.alignmentInsets->left);
    // The input was the string "3": text that parses as a number is converted without a warning.
    EXPECT_EQ(3, image.alignmentInsets->bottom);
    EXPECT_EQ(4, image.alignmentInsets->right);
}

TEST(ImageSet, BadValuesWarnAndTheImageIsStillAppended)
{
    struct Case {
        std::string image;
        std::string err;
    };
    // err is compared as a whole, so wording, order and the final newline all matter. The "foo"
    // case yields two lines from one image.
    std::vector<Case> const cases = {
        { R"({ "idiom" : "iphone6" })", "warning: unknown idiom iphone6\n" },
        { R"({ "scale" : 2 })", "warning: ImageSetImage key scale was type integer; expected string\n" },
        { R"({ "foo" : "bar", "idiom" : "Mac" })", "warning: ImageSetImage key \"foo\" was not read\nwarning: unknown idiom Mac\n" },
        { R"({ "screen-width" : "42mm" })", "warning: unknown watch screen width 42mm\n" },
        { R"({ "unassigned" : "yes" })", "warning: ImageSetImage key unassigned was type string; expected boolean\n" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.image);
        auto loaded = LoadImageSet(R"({ "images" : [ )" + c.image + " ] }");
        // A failed ASSERT leaves the whole test, not just this round of the loop, so later cases
        // would not run; the trace tells which JSON was in use.
        ASSERT_NE(nullptr, loaded.asset);
        EXPECT_EQ(c.err, loaded.err);
        ASSERT_EQ(1u, loaded.asset->images()->size());
        ImageSet::Image const &image = loaded.asset->images()->at(0);
        // Between them the cases give bad values for these four fields, so none may end up set,
        // not even to a default.
        EXPECT_FALSE(image.idiom || image.scale || image.screenWidth || image.unassigned);
    }
}

TEST(ImageSet, ResizingWithUnknownModeKeepsItsOtherParts)
{
    // As a double, 1e308 still fits and is kept, but the text "1e400" overflows, so height counts
    // as not convertible and stays unset. The missing "right" inset gives no warning.
    auto loaded = LoadImageSet(R"({ "images" : [ { "resizing" : {
        "mode" : "4-part",
        "center" : { "mode" : "fill", "width" : 10, "height" : "1e400" },
        "cap-insets" : { "top" : -5, "left" : 1e308, "bottom" : "x" } } } ] })");
    ASSERT_NE(nullptr, loaded.asset);
    // The order is not that of the JSON: inside center, mode is written before height, yet the
    // height conversion is reported first and the unknown mode after it.
    EXPECT_EQ(
        "warning: unknown resizing mode 4-part\n"
        "warning: ResizingCenter key height was type string; could not coerce to real\n"
        "warning: unknown center mode fill\n"
        "warning: Insets key bottom was type string; could not coerce to real\n",
        loaded.err);
    ASSERT_TRUE(loaded.asset->images()->at(0).resizing.has_value());
    xcassets::Resizing const &resizing = *loaded.asset->images()->at(0).resizing;
    EXPECT_FALSE(resizing.mode.has_value());
    ASSERT_TRUE(resizing.center.has_value());
    EXPECT_FALSE(resizing.center->mode.has_value());
    EXPECT_EQ(10, resizing.center->width);
    EXPECT_FALSE(resizing.center->height.has_value());
    ASSERT_TRUE(resizing.capInsets.has_value());
    /* Out-of-range numbers are kept as read; the compiler checks ranges. */
    EXPECT_EQ(-5, resizing.capInsets->top);
    EXPECT_EQ(1e308, resizing.capInsets->left);
    EXPECT_FALSE(resizing.capInsets->bottom.has_value());
}

TEST(ImageSet, ResizingModes)
{
    auto loaded = LoadImageSet(R"({ "images" : [
        { "resizing" : { "mode" : "9-part", "center" : { "mode" : "stretch" } } },
        { "resizing" : { "mode" : "3-part-vertical", "center" : { "mode" : "tile" } } } ] })");
    ASSERT_NE(nullptr, loaded.asset);
    EXPECT_EQ("", loaded.err);
    auto const &images = *loaded.asset->images();
    EXPECT_EQ(xcassets::Resizing::Mode::NinePart, images[0].resizing->mode);
    EXPECT_EQ(xcassets::Resizing::Center::Mode::Stretch, images[0].resizing->center->mode);
    EXPECT_EQ(xcassets::Resizing::Mode::ThreePartVertical, images[1].resizing->mode);
    EXPECT_EQ(xcassets::Resizing::Center::Mode::Tile, images[1].resizing->center->mode);
}

TEST(ImageSet, PropertiesGiveTheIntentAndTags)
{
    // The number 1 among the tags is skipped silently, not turned into text as a content reference
    // does with its name.
    auto loaded = LoadImageSet(R"({ "properties" : { "template-rendering-intent" : "template", "on-demand-resource-tags" : [ "a", 1, "b" ] } })");
    ASSERT_NE(nullptr, loaded.asset);
    EXPECT_EQ("", loaded.err);
    EXPECT_EQ(xcassets::TemplateRenderingIntent::Template, loaded.asset->templateRenderingIntent());
    // The outer parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ((std::vector<std::string> { "a", "b" }), loaded.asset->onDemandResourceTags());
}

TEST(ContentReference, NameSplitsAndTypeStaysText)
{
    libutil::MemoryFilesystem fs;
    fs.addFile("/A.xcassets/D.gcdashboardimage/Contents.json", R"({ "properties" : { "content-reference" : { "type" : "imageset", "name" : "Brand/Logo", "matching-style" : "fully-qualified-name" } } })");
    fs.addFile("/A.xcassets/E.gcdashboardimage/Contents.json", R"({ "properties" : { "content-reference" : { "type" : 7, "name" : 12, "matching-style" : "exact", "extra" : true } } })");
    auto loaded = LoadAs<xcassets::Asset::GCDashboardImage>(&fs, "/A.xcassets/D.gcdashboardimage");
    ASSERT_NE(nullptr, loaded.asset);
    EXPECT_EQ("", loaded.err);
    ASSERT_TRUE(loaded.asset->contentReference().has_value());
    xcassets::ContentReference const &reference = *loaded.asset->contentReference();
    EXPECT_EQ(ext::optional<std::string>("imageset"), reference.type);
    ASSERT_TRUE(reference.name.has_value());
    // "Brand/Logo" is cut at the slash: what precedes the last part becomes groups, and the last
    // part is the name.
    EXPECT_EQ(std::vector<std::string> { "Brand" }, reference.name->groups);
    EXPECT_EQ("Logo", reference.name->name);
    EXPECT_EQ(xcassets::MatchingStyle::FullyQualifiedName, reference.matchingStyle);

    /* Numbers are taken as text; the unknown style and the extra key are reported. */
    auto coerced = LoadAs<xcassets::Asset::GCDashboardImage>(&fs, "/A.xcassets/E.gcdashboardimage");
    ASSERT_NE(nullptr, coerced.asset);
    // "extra" is the last key in the JSON but is reported first, so unread keys come before the
    // lookup of the matching style.
    EXPECT_EQ("warning: ContentReference key \"extra\" was not read\nwarning: unknown matching style exact\n", coerced.err);
    EXPECT_EQ(ext::optional<std::string>("7"), coerced.asset->contentReference()->type);
    EXPECT_EQ("12", coerced.asset->contentReference()->name->string());
    EXPECT_FALSE(coerced.asset->contentReference()->matchingStyle.has_value());
}

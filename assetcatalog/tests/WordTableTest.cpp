/*
 * Checks the tables that translate between words in the JSON and enumeration values. Make wraps
 * each table's static Parse and String in functions over plain integers, which lets tables of
 * different enumeration types sit in one vector and go through one loop. The loop expects the word
 * at index i to be value i in both directions, then tries one word the table must refuse. Watch
 * subtypes have two spellings per value and get a test of their own, as does writing a value
 * outside an enumeration.
 */
#include <xcassets/Asset/StickersIconSet.h>
#include <xcassets/Slot/WordTables.h>
#include <xcassets/WordTables.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

/* One word table seen through its value positions, so every table runs
 * through the same checks. */
struct Table {
    std::string name;
    // Gives the number of the parsed value, or nothing if the word is unknown. The plain integer
    // hides the enumeration type, which differs from table to table.
    std::function<ext::optional<int32_t>(std::string const &)> parse;
    std::function<std::string(int32_t)> string;
    // The index of a word is the value it must have, so this order has to match the order of the
    // enumeration.
    std::vector<std::string> words;
    // One word the table must refuse, and below it the whole line written for it, newline
    // included.
    std::string rejected;
    std::string warning;
};

// T supplies the static Parse and String, E is the enumeration they work on. Neither appears in
// the parameters, so a call has to name both. The lambdas capture nothing, so the table holds no
// reference to anything local.
template<typename T, typename E>
Table Make(std::string name, std::vector<std::string> words, std::string rejected, std::string warning)
{
    return Table {
        std::move(name),
        [](std::string const &word) -> ext::optional<int32_t> {
            ext::optional<E> value = T::Parse(word);
            // An unknown word stays an empty optional and is not turned into a number, which could
            // be mistaken for the value 0.
            return value ? ext::optional<int32_t>(static_cast<int32_t>(*value)) : ext::nullopt;
        },
        [](int32_t value) { return T::String(static_cast<E>(value)); },
        std::move(words),
        std::move(rejected),
        std::move(warning),
    };
}

// Builds 17 words: base at index 0 and mipmap-level-n at index n, so that the index again equals
// the value.
std::vector<std::string> MipmapWords()
{
    std::vector<std::string> words = { "base" };
    // The bound is inclusive. Level 16 is the last word, which makes mipmap-level-17, the refused
    // word in the table below, the first one past the end.
    for (int level = 1; level <= 16; ++level) {
        words.push_back("mipmap-level-" + std::to_string(level));
    }
    return words;
}

}

TEST(WordTables, EveryWordAtItsPositionBothWaysAndOtherWordsWarned)
{
    using namespace xcassets;
    using Platforms = Asset::StickersIconSet::Platforms;
    using Platform = Asset::StickersIconSet::Platform;
    // Many refused words are near misses: a change of case, as in Lossless; a word from another
    // table, as modular for brand assets; or rgb-10-extended-range-sRGB, where the accepted word
    // is spelled rbg. A word put in the middle of a list shifts all later positions, so list and
    // enumeration must change together.
    std::vector<Table> const tables = {
        Make<BrandAssetRoles, BrandAssetRole>("brand asset roles", { "primary-app-icon", "top-shelf-image", "top-shelf-image-wide" }, "modular", "warning: unknown brand asset role modular\n"),
        Make<Compressions, Compression>("compressions", { "automatic", "lossless", "lossy", "gpu-optimized-best", "gpu-optimized-smallest" }, "Lossless", "warning: unknown compression Lossless\n"),
        Make<CubeFaces, CubeFace>("cube faces", { "x-", "x+", "y-", "y+", "z-", "z+" }, "X+", "warning: unknown cube face X+\n"),
        Make<MatchingStyles, MatchingStyle>("matching styles", { "fully-qualified-name" }, "name", "warning: unknown matching style name\n"),
        Make<MipmapLevels, MipmapLevel>("mipmap levels", MipmapWords(), "mipmap-level-17", "warning: unknown mipmap level mipmap-level-17\n"),
        Make<MipmapLevelModes, MipmapLevelMode>("mipmap level modes", { "none", "all", "fixed" }, "some", "warning: unknown mipmap level mode some\n"),
        Make<TemplateRenderingIntents, TemplateRenderingIntent>("template rendering intents", { "original", "template" }, "Template", "warning: unknown template rendering intent Template\n"),
        Make<StickerDurationTypes, StickerDurationType>("sticker duration types", { "fixed", "fps" }, "seconds", "warning: unknown sticker duration type seconds\n"),
        Make<StickerGridSizes, StickerGridSize>("sticker grid sizes", { "small", "regular", "large" }, "huge", "warning: unknown sticker grid size huge\n"),
        Make<TextureInterpretations, TextureInterpretation>("texture interpretations", { "colors", "data" }, "color", "warning: unknown texture interpretation color\n"),
        Make<TextureOrigins, TextureOrigin>("texture origins", { "bottom-left" }, "top-left", "warning: unknown texture origin top-left\n"),
        Make<TexturePixelFormats, TexturePixelFormat>("texture pixel formats", { "r-8-unorm", "rg-8-unorm", "rgba-8-unorm", "rgba-8-unorm-sRGB", "r-16-float", "rg-16-float", "rgba-16-float", "rbg-10-extended-range-sRGB", "astc-4x4", "astc-4x4-sRGB", "astc-8x8", "astc-8x8-sRGB" }, "rgb-10-extended-range-sRGB", "warning: unknown texture pixel format rgb-10-extended-range-sRGB\n"),
        Make<WatchComplicationRoles, WatchComplicationRole>("watch complication roles", { "circular", "modular", "utilitarian" }, "primary-app-icon", "warning: unknown watch complication role primary-app-icon\n"),
        Make<Slot::ColorSpaces, Slot::ColorSpace>("color spaces", { "sRGB", "display-P3" }, "srgb", "warning: unknown color space srgb\n"),
        Make<Slot::DeviceSubtypes, Slot::DeviceSubtype>("device subtypes", { "retina4", "667h", "736h" }, "retina", "warning: unknown device subtype 'retina'\n"),
        Make<Slot::GraphicsFeatureSets, Slot::GraphicsFeatureSet>("graphics feature sets", { "metal1v1", "metal1v2", "metal2v1", "metal2v2", "metal3v1" }, "metal4v1", "warning: unknown graphics feature set metal4v1\n"),
        Make<Slot::Idioms, Slot::Idiom>("idioms", { "universal", "iphone", "ipad", "mac", "tv", "watch", "car", "ios-marketing" }, "iPhone", "warning: unknown idiom iPhone\n"),
        Make<Slot::Orientations, Slot::Orientation>("orientations", { "portrait", "landscape" }, "upside-down", "warning: unknown orientation upside-down\n"),
        Make<Slot::LaunchImageExtents, Slot::LaunchImageExtent>("launch image extents", { "to-status-bar", "full-screen" }, "full", "warning: unknown extent 'full'\n"),
        Make<Slot::MemoryRequirements, Slot::MemoryRequirement>("memory requirements", { "1GB", "2GB", "4GB" }, "3GB", "warning: unknown memory requirement 3GB\n"),
        Make<Slot::SizeClasses, Slot::SizeClass>("size classes", { "compact", "regular" }, "any", "warning: unknown size class any\n"),
        Make<Slot::WatchIconRoles, Slot::WatchIconRole>("watch icon roles", { "notificationCenter", "companionSettings", "appLauncher", "longLook", "quickLook" }, "notificationcenter", "warning: unknown watch icon role notificationcenter\n"),
        Make<Platforms, Platform>("sticker icon platforms", { "ios", "macos", "tvos", "watchos" }, "visionos", "warning: unknown platform visionos\n"),
    };

    for (Table const &table : tables) {
        SCOPED_TRACE(table.name);
        // One capture spans all accepted words, so a warning for any of them makes the comparison
        // after the loop fail.
        testing::internal::CaptureStderr();
        for (size_t i = 0; i < table.words.size(); ++i) {
            SCOPED_TRACE(table.words[i]);
            // For example, lossy stands at index 2 in the compressions, so parsing it must give 2
            // and writing 2 must give lossy.
            EXPECT_EQ(ext::optional<int32_t>(static_cast<int32_t>(i)), table.parse(table.words[i]));
            EXPECT_EQ(table.words[i], table.string(static_cast<int32_t>(i)));
        }
        EXPECT_EQ("", testing::internal::GetCapturedStderr());

        // A second capture keeps the warning for the refused word apart from the silence checked
        // above.
        testing::internal::CaptureStderr();
        EXPECT_EQ(ext::nullopt, table.parse(table.rejected));
        EXPECT_EQ(table.warning, testing::internal::GetCapturedStderr());
    }
}

TEST(WordTables, WatchSubtypesHaveTwoWritings)
{
    using namespace xcassets::Slot;
    // Each value has a physical size and a screen width: Small is 38mm and <=145, Large is 42mm
    // and >145. Each writing has its own parser and its own function that writes it.
    EXPECT_EQ(WatchSubtype::Small, WatchSubtypes::ParsePhysicalSize("38mm"));
    EXPECT_EQ(WatchSubtype::Large, WatchSubtypes::ParsePhysicalSize("42mm"));
    EXPECT_EQ(WatchSubtype::Small, WatchSubtypes::ParseScreenWidth("<=145"));
    EXPECT_EQ(WatchSubtype::Large, WatchSubtypes::ParseScreenWidth(">145"));
    EXPECT_EQ("42mm", WatchSubtypes::PhysicalSizeString(WatchSubtype::Large));
    EXPECT_EQ("<=145", WatchSubtypes::ScreenWidthString(WatchSubtype::Small));

    testing::internal::CaptureStderr();
    // The two writings do not mix: each parser refuses a word that the other accepts.
    EXPECT_EQ(ext::nullopt, WatchSubtypes::ParsePhysicalSize("<=145"));
    EXPECT_EQ(ext::nullopt, WatchSubtypes::ParseScreenWidth("38mm"));
    // Both refusals fall into one capture, so the lines must appear in the order of the calls,
    // each naming the writing that was expected.
    EXPECT_EQ("warning: unknown watch physical size <=145\nwarning: unknown watch screen width 38mm\n", testing::internal::GetCapturedStderr());
}

// A value with no word ends the process instead of giving an empty or wrong word. Google Test runs
// suites whose names end in DeathTest before the others.
TEST(WordTablesDeathTest, StringOfANumberOutsideTheEnumerationStops)
{
    using namespace xcassets::Slot;
    // The idioms have eight words, numbered 0 to 7, so 8 is the first value past the end. The
    // statement runs in a child process, which must die with the given text on its standard error.
    EXPECT_DEATH(Idioms::String(static_cast<Idiom>(8)), "out of range");
}

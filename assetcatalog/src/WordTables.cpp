/*
 * Converts the words of asset attributes, such as compression or texture format, to enumeration
 * values and back. A private function holds the one table of an enumeration, and the public
 * `Parse` and `String` functions both go through it, so reading and writing cannot drift apart. A
 * word's position is its numeric value, which ties the order of the words to the order of the
 * enumerators. Parsing an unknown word warns and returns nothing; writing a value beyond the table
 * aborts.
 */
#include <xcassets/WordTables.h>

#include "WordTable.h"

namespace xcassets {

namespace {

WordTable const &BrandAssetRoleTable()
{
    // "top-shelf-image-wide" is a word of its own at position 2. The whole word is compared, so
    // its shared beginning with "top-shelf-image" causes no mix-up.
    static WordTable const table({ "primary-app-icon", "top-shelf-image", "top-shelf-image-wide" }, "unknown brand asset role %s");
    return table;
}

WordTable const &CompressionTable()
{
    static WordTable const table({ "automatic", "lossless", "lossy", "gpu-optimized-best", "gpu-optimized-smallest" }, "unknown compression %s");
    return table;
}

WordTable const &CubeFaceTable()
{
    // The negative side comes first on each axis: "x-" is 0, "x+" is 1 and "z+" is 5.
    static WordTable const table({ "x-", "x+", "y-", "y+", "z-", "z+" }, "unknown cube face %s");
    return table;
}

WordTable const &MatchingStyleTable()
{
    // With a single word, 0 is the only value that can be written; any other number aborts in
    // `WordTable::string`.
    static WordTable const table({ "fully-qualified-name" }, "unknown matching style %s");
    return table;
}

WordTable const &MipmapLevelTable()
{
    // The lambda is called on the spot, so the words are generated once, when the static is first
    // initialized, and the table can still be const.
    static WordTable const table = [] {
        std::vector<std::string> words = { "base" };
        // "base" already holds position 0, so starting at 1 makes the level number equal to the
        // position: "mipmap-level-3" is value 3. The last is 16, which gives 17 words in all.
        for (int level = 1; level <= 16; ++level) {
            words.push_back("mipmap-level-" + std::to_string(level));
        }
        return WordTable(std::move(words), "unknown mipmap level %s");
    }();
    return table;
}

WordTable const &MipmapLevelModeTable()
{
    // "all" and "fixed" are values 1 and 2; a new mode belongs at the end of both this list and
    // the enumeration if the existing numbers are to stay.
    static WordTable const table({ "none", "all", "fixed" }, "unknown mipmap level mode %s");
    return table;
}

WordTable const &TemplateRenderingIntentTable()
{
    static WordTable const table({ "original", "template" }, "unknown template rendering intent %s");
    return table;
}

WordTable const &StickerDurationTypeTable()
{
    static WordTable const table({ "fixed", "fps" }, "unknown sticker duration type %s");
    return table;
}

WordTable const &StickerGridSizeTable()
{
    static WordTable const table({ "small", "regular", "large" }, "unknown sticker grid size %s");
    return table;
}

WordTable const &TextureInterpretationTable()
{
    static WordTable const table({ "colors", "data" }, "unknown texture interpretation %s");
    return table;
}

WordTable const &TextureOriginTable()
{
    static WordTable const table({ "bottom-left" }, "unknown texture origin %s");
    return table;
}

WordTable const &TexturePixelFormatTable()
{
    // The longest list, and so the easiest to shift by accident. An sRGB variant directly follows
    // its plain format where both exist: "rgba-8-unorm" is 2 and its sRGB form 3, "astc-4x4" is 8
    // and 9, "astc-8x8" is 10 and 11.
    static WordTable const table({ "r-8-unorm", "rg-8-unorm", "rgba-8-unorm", "rgba-8-unorm-sRGB", "r-16-float", "rg-16-float", "rgba-16-float", "rbg-10-extended-range-sRGB", "astc-4x4", "astc-4x4-sRGB", "astc-8x8", "astc-8x8-sRGB" }, "unknown texture pixel format %s");
    return table;
}

WordTable const &WatchComplicationRoleTable()
{
    static WordTable const table({ "circular", "modular", "utilitarian" }, "unknown watch complication role %s");
    return table;
}

}

ext::optional<BrandAssetRole> BrandAssetRoles::Parse(std::string const &word)
{
    // The cast to the enumeration happens only after a match, so an unknown word never turns into
    // a default role.
    return BrandAssetRoleTable().parseAs<BrandAssetRole>(word);
}

std::string BrandAssetRoles::String(BrandAssetRole value)
{
    return BrandAssetRoleTable().stringOf(value);
}

ext::optional<Compression> Compressions::Parse(std::string const &word)
{
    return CompressionTable().parseAs<Compression>(word);
}

std::string Compressions::String(Compression value)
{
    return CompressionTable().stringOf(value);
}

ext::optional<CubeFace> CubeFaces::Parse(std::string const &word)
{
    return CubeFaceTable().parseAs<CubeFace>(word);
}

std::string CubeFaces::String(CubeFace value)
{
    return CubeFaceTable().stringOf(value);
}

ext::optional<MatchingStyle> MatchingStyles::Parse(std::string const &word)
{
    return MatchingStyleTable().parseAs<MatchingStyle>(word);
}

std::string MatchingStyles::String(MatchingStyle value)
{
    return MatchingStyleTable().stringOf(value);
}

ext::optional<MipmapLevel> MipmapLevels::Parse(std::string const &word)
{
    // Only the generated spellings match: "mipmap-level-01" and "mipmap-level-17" are both
    // unknown.
    return MipmapLevelTable().parseAs<MipmapLevel>(word);
}

std::string MipmapLevels::String(MipmapLevel value)
{
    // A level above 16 has no word and would abort here rather than yield made-up text.
    return MipmapLevelTable().stringOf(value);
}

ext::optional<MipmapLevelMode> MipmapLevelModes::Parse(std::string const &word)
{
    return MipmapLevelModeTable().parseAs<MipmapLevelMode>(word);
}

std::string MipmapLevelModes::String(MipmapLevelMode value)
{
    return MipmapLevelModeTable().stringOf(value);
}

ext::optional<TemplateRenderingIntent> TemplateRenderingIntents::Parse(std::string const &word)
{
    return TemplateRenderingIntentTable().parseAs<TemplateRenderingIntent>(word);
}

std::string TemplateRenderingIntents::String(TemplateRenderingIntent value)
{
    return TemplateRenderingIntentTable().stringOf(value);
}

ext::optional<StickerDurationType> StickerDurationTypes::Parse(std::string const &word)
{
    return StickerDurationTypeTable().parseAs<StickerDurationType>(word);
}

std::string StickerDurationTypes::String(StickerDurationType value)
{
    return StickerDurationTypeTable().stringOf(value);
}

ext::optional<StickerGridSize> StickerGridSizes::Parse(std::string const &word)
{
    return StickerGridSizeTable().parseAs<StickerGridSize>(word);
}

std::string StickerGridSizes::String(StickerGridSize value)
{
    return StickerGridSizeTable().stringOf(value);
}

ext::optional<TextureInterpretation> TextureInterpretations::Parse(std::string const &word)
{
    return TextureInterpretationTable().parseAs<TextureInterpretation>(word);
}

std::string TextureInterpretations::String(TextureInterpretation value)
{
    return TextureInterpretationTable().stringOf(value);
}

ext::optional<TextureOrigin> TextureOrigins::Parse(std::string const &word)
{
    return TextureOriginTable().parseAs<TextureOrigin>(word);
}

std::string TextureOrigins::String(TextureOrigin value)
{
    return TextureOriginTable().stringOf(value);
}

ext::optional<TexturePixelFormat> TexturePixelFormats::Parse(std::string const &word)
{
    // Letter case counts in the suffix too: "astc-4x4-srgb" is not found.
    return TexturePixelFormatTable().parseAs<TexturePixelFormat>(word);
}

std::string TexturePixelFormats::String(TexturePixelFormat value)
{
    return TexturePixelFormatTable().stringOf(value);
}

ext::optional<WatchComplicationRole> WatchComplicationRoles::Parse(std::string const &word)
{
    return WatchComplicationRoleTable().parseAs<WatchComplicationRole>(word);
}

std::string WatchComplicationRoles::String(WatchComplicationRole value)
{
    // The reference from the static table is copied into the returned string.
    return WatchComplicationRoleTable().stringOf(value);
}


}

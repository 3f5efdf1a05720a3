#ifndef xcassets_WordTables_h
#define xcassets_WordTables_h

#include <ext/optional.h>

#include <cstdint>
#include <string>

/*
 * The words of asset attributes other than an image slot's. Each
 * enumeration's values are the positions of its words; each table's `Parse`
 * compares exactly and case-sensitively and, for a word not in the table,
 * prints one warning line naming it and gives nothing. `String` takes only
 * values of the enumeration and stops the process for any other number.
 */

namespace xcassets {

/// "primary-app-icon", "top-shelf-image", "top-shelf-image-wide".
enum class BrandAssetRole : int32_t {
    PrimaryAppIcon,
    TopShelfImage,
    TopShelfImageWide,
};

class BrandAssetRoles {
public:
    static ext::optional<BrandAssetRole> Parse(std::string const &word);
    static std::string String(BrandAssetRole value);
};

/// "automatic", "lossless", "lossy", "gpu-optimized-best", "gpu-optimized-smallest".
enum class Compression : int32_t {
    Automatic,
    Lossless,
    Lossy,
    GPUOptimizedBest,
    GPUOptimizedSmallest,
};

class Compressions {
public:
    static ext::optional<Compression> Parse(std::string const &word);
    static std::string String(Compression value);
};

/// "x-", "x+", "y-", "y+", "z-", "z+".
enum class CubeFace : int32_t {
    XNegative,
    XPositive,
    YNegative,
    YPositive,
    ZNegative,
    ZPositive,
};

class CubeFaces {
public:
    static ext::optional<CubeFace> Parse(std::string const &word);
    static std::string String(CubeFace value);
};

/// "fully-qualified-name".
enum class MatchingStyle : int32_t {
    FullyQualifiedName,
};

class MatchingStyles {
public:
    static ext::optional<MatchingStyle> Parse(std::string const &word);
    static std::string String(MatchingStyle value);
};

/// "base" (0), then "mipmap-level-1" to "mipmap-level-16" (1 to 16).
enum class MipmapLevel : int32_t {
    Base,
    Level1,
    Level2,
    Level3,
    Level4,
    Level5,
    Level6,
    Level7,
    Level8,
    Level9,
    Level10,
    Level11,
    Level12,
    Level13,
    Level14,
    Level15,
    Level16,
};

class MipmapLevels {
public:
    static ext::optional<MipmapLevel> Parse(std::string const &word);
    static std::string String(MipmapLevel value);
};

/// "none", "all", "fixed".
enum class MipmapLevelMode : int32_t {
    None,
    All,
    Fixed,
};

class MipmapLevelModes {
public:
    static ext::optional<MipmapLevelMode> Parse(std::string const &word);
    static std::string String(MipmapLevelMode value);
};

/// "original", "template".
enum class TemplateRenderingIntent : int32_t {
    Original,
    Template,
};

class TemplateRenderingIntents {
public:
    static ext::optional<TemplateRenderingIntent> Parse(std::string const &word);
    static std::string String(TemplateRenderingIntent value);
};

/// "fixed", "fps".
enum class StickerDurationType : int32_t {
    Fixed,
    FPS,
};

class StickerDurationTypes {
public:
    static ext::optional<StickerDurationType> Parse(std::string const &word);
    static std::string String(StickerDurationType value);
};

/// "small", "regular", "large".
enum class StickerGridSize : int32_t {
    Small,
    Regular,
    Large,
};

class StickerGridSizes {
public:
    static ext::optional<StickerGridSize> Parse(std::string const &word);
    static std::string String(StickerGridSize value);
};

/// "colors", "data".
enum class TextureInterpretation : int32_t {
    Colors,
    Data,
};

class TextureInterpretations {
public:
    static ext::optional<TextureInterpretation> Parse(std::string const &word);
    static std::string String(TextureInterpretation value);
};

/// "bottom-left".
enum class TextureOrigin : int32_t {
    BottomLeft,
};

class TextureOrigins {
public:
    static ext::optional<TextureOrigin> Parse(std::string const &word);
    static std::string String(TextureOrigin value);
};

/// "r-8-unorm", "rg-8-unorm", "rgba-8-unorm", "rgba-8-unorm-sRGB",
/// "r-16-float", "rg-16-float", "rgba-16-float", "rbg-10-extended-range-sRGB",
/// "astc-4x4", "astc-4x4-sRGB", "astc-8x8", "astc-8x8-sRGB".
enum class TexturePixelFormat : int32_t {
    R8Unorm,
    RG8Unorm,
    RGBA8Unorm,
    RGBA8UnormSRGB,
    R16Float,
    RG16Float,
    RGBA16Float,
    RBG10ExtendedRangeSRGB,
    ASTC4x4,
    ASTC4x4SRGB,
    ASTC8x8,
    ASTC8x8SRGB,
};

class TexturePixelFormats {
public:
    static ext::optional<TexturePixelFormat> Parse(std::string const &word);
    static std::string String(TexturePixelFormat value);
};

/// "circular", "modular", "utilitarian".
enum class WatchComplicationRole : int32_t {
    Circular,
    Modular,
    Utilitarian,
};

class WatchComplicationRoles {
public:
    static ext::optional<WatchComplicationRole> Parse(std::string const &word);
    static std::string String(WatchComplicationRole value);
};

}

#endif

#ifndef xcassets_Asset_AssetType_h
#define xcassets_Asset_AssetType_h

#include <cstdint>

namespace xcassets {
namespace Asset {

/// The kind of an asset, in alphabetical order of the kinds' class names.
/// The values are fixed: the asset compiler switches on them.
enum class AssetType : int32_t {
    AppIconSet = 0,
    BrandAssets = 1,
    Catalog = 2,
    ComplicationSet = 3,
    CubeTextureSet = 4,
    DataSet = 5,
    GCDashboardImage = 6,
    GCLeaderboard = 7,
    GCLeaderboardSet = 8,
    Group = 9,
    IconSet = 10,
    ImageSet = 11,
    ImageStack = 12,
    ImageStackLayer = 13,
    LaunchImage = 14,
    MipmapSet = 15,
    SpriteAtlas = 16,
    Sticker = 17,
    StickerPack = 18,
    StickerSequence = 19,
    Stickers = 20,
    StickersIconSet = 21,
    TextureSet = 22,
};

}
}

#endif

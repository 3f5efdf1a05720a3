/*
 * Provides the compilers for asset kinds that produce no output yet. Each Compile passes its asset
 * and a fixed message to NotImplemented, which records one warning and returns false. The
 * filesystem and Output arguments go unused, so these kinds add no rendition, no file copy and no
 * output path. They keep the same signature as the image set compiler, which lets the CompileKind
 * template in the dispatcher call them all alike. The asset headers are needed because converting
 * a typed asset pointer to the base class requires the complete class.
 */
#include <acdriver/Compile/NotSupported.h>
#include <acdriver/Compile/Output.h>
#include <acdriver/Result.h>

#include <xcassets/Asset/BrandAssets.h>
#include <xcassets/Asset/ComplicationSet.h>
#include <xcassets/Asset/CubeTextureSet.h>
#include <xcassets/Asset/DataSet.h>
#include <xcassets/Asset/GCDashboardImage.h>
#include <xcassets/Asset/GCLeaderboard.h>
#include <xcassets/Asset/GCLeaderboardSet.h>
#include <xcassets/Asset/IconSet.h>
#include <xcassets/Asset/ImageStack.h>
#include <xcassets/Asset/ImageStackLayer.h>
#include <xcassets/Asset/MipmapSet.h>
#include <xcassets/Asset/SpriteAtlas.h>
#include <xcassets/Asset/Sticker.h>
#include <xcassets/Asset/StickerPack.h>
#include <xcassets/Asset/StickerSequence.h>
#include <xcassets/Asset/StickersIconSet.h>
#include <xcassets/Asset/TextureSet.h>

// Files the warning under the asset's path, with the same path as its reference, so the user can
// tell which asset was left out. The severity is Warning rather than Error although the return
// value is false. CompileKind drops that false, which makes the warning the one trace of the
// skipped asset.
static bool
NotImplemented(xcassets::Asset::Asset const *asset, acdriver::Result *result, char const *message)
{
    result->document(acdriver::Result::Severity::Warning, asset->path(), {acdriver::Compile::Output::AssetReference(asset)}, "Not Implemented", message);
    return false;
}

// The dispatcher continues with the children after this warning, so image sets inside brand assets
// are still compiled.
bool acdriver::Compile::BrandAssets::
Compile(xcassets::Asset::BrandAssets const *asset, libutil::Filesystem *filesystem, Output *compileOutput, Result *result)
{
    return NotImplemented(asset, result, "brand assets not yet supported");
}

bool acdriver::Compile::ComplicationSet::
Compile(xcassets::Asset::ComplicationSet const *asset, libutil::Filesystem *filesystem, Output *compileOutput, Result *result)
{
    return NotImplemented(asset, result, "complication set not yet supported");
}

// Children are visited as well: a cube texture set with six mipmap set children gives seven
// warnings, one for itself and one for each child.
bool acdriver::Compile::CubeTextureSet::
Compile(xcassets::Asset::CubeTextureSet const *asset, libutil::Filesystem *filesystem, Output *compileOutput, Result *result)
{
    return NotImplemented(asset, result, "cube texture set not yet supported");
}

// Called without a walk over children, so a data set gives exactly one warning.
bool acdriver::Compile::DataSet::
Compile(xcassets::Asset::DataSet const *asset, libutil::Filesystem *filesystem, Output *compileOutput, Result *result)
{
    return NotImplemented(asset, result, "data set not yet supported");
}

bool acdriver::Compile::GCDashboardImage::
Compile(xcassets::Asset::GCDashboardImage const *asset, libutil::Filesystem *filesystem, Output *compileOutput, Result *result)
{
    return NotImplemented(asset, result, "gc dashboard image not yet supported");
}

bool acdriver::Compile::GCLeaderboard::
Compile(xcassets::Asset::GCLeaderboard const *asset, libutil::Filesystem *filesystem, Output *compileOutput, Result *result)
{
    return NotImplemented(asset, result, "gc leaderboard not yet supported");
}

// A leaderboard set with two leaderboard children gives at least three warnings, its own first.
bool acdriver::Compile::GCLeaderboardSet::
Compile(xcassets::Asset::GCLeaderboardSet const *asset, libutil::Filesystem *filesystem, Output *compileOutput, Result *result)
{
    return NotImplemented(asset, result, "gc leaderboard set not yet supported");
}

bool acdriver::Compile::IconSet::
Compile(xcassets::Asset::IconSet const *asset, libutil::Filesystem *filesystem, Output *compileOutput, Result *result)
{
    return NotImplemented(asset, result, "icon set not yet supported");
}

// The stack's warning does not stand for its layers: each layer child is dispatched in turn and
// reports itself.
bool acdriver::Compile::ImageStack::
Compile(xcassets::Asset::ImageStack const *asset, libutil::Filesystem *filesystem, Output *compileOutput, Result *result)
{
    return NotImplemented(asset, result, "image stack not yet supported");
}

bool acdriver::Compile::ImageStackLayer::
Compile(xcassets::Asset::ImageStackLayer const *asset, libutil::Filesystem *filesystem, Output *compileOutput, Result *result)
{
    return NotImplemented(asset, result, "image stack layer not yet supported");
}

bool acdriver::Compile::MipmapSet::
Compile(xcassets::Asset::MipmapSet const *asset, libutil::Filesystem *filesystem, Output *compileOutput, Result *result)
{
    return NotImplemented(asset, result, "mipmap set not yet supported");
}

// Just the grouping as an atlas is left out; image sets below it still become ordinary renditions.
bool acdriver::Compile::SpriteAtlas::
Compile(xcassets::Asset::SpriteAtlas const *asset, libutil::Filesystem *filesystem, Output *compileOutput, Result *result)
{
    return NotImplemented(asset, result, "sprite atlas not yet supported");
}

bool acdriver::Compile::Sticker::
Compile(xcassets::Asset::Sticker const *asset, libutil::Filesystem *filesystem, Output *compileOutput, Result *result)
{
    return NotImplemented(asset, result, "sticker not yet supported");
}

// One warning covers the whole pack, since the dispatcher does not descend into it.
bool acdriver::Compile::StickerPack::
Compile(xcassets::Asset::StickerPack const *asset, libutil::Filesystem *filesystem, Output *compileOutput, Result *result)
{
    return NotImplemented(asset, result, "sticker pack not yet supported");
}

bool acdriver::Compile::StickerSequence::
Compile(xcassets::Asset::StickerSequence const *asset, libutil::Filesystem *filesystem, Output *compileOutput, Result *result)
{
    return NotImplemented(asset, result, "sticker sequence not yet supported");
}

bool acdriver::Compile::StickersIconSet::
Compile(xcassets::Asset::StickersIconSet const *asset, libutil::Filesystem *filesystem, Output *compileOutput, Result *result)
{
    return NotImplemented(asset, result, "stickers icon set not yet supported");
}

// Mipmap sets below a texture set are dispatched too and add their own warnings.
bool acdriver::Compile::TextureSet::
Compile(xcassets::Asset::TextureSet const *asset, libutil::Filesystem *filesystem, Output *compileOutput, Result *result)
{
    return NotImplemented(asset, result, "texture set not yet supported");
}

/*
 * Walks a tree of catalogue assets and hands each one to the compiler for its kind. Asset::Compile
 * switches on the asset's type and CompileChildren calls it again for every child, so the two
 * recurse as deep as the tree is nested. The same filesystem, Output and Result go down unchanged:
 * compiled data, file copies and output paths gather in Output, problems in Result. The kind
 * compilers' return values are dropped on the way, so Result is the place to learn whether
 * anything failed.
 */
#include <acdriver/Compile/Asset.h>
#include <acdriver/Compile/AppIconSet.h>
#include <acdriver/Compile/ImageSet.h>
#include <acdriver/Compile/LaunchImage.h>
#include <acdriver/Compile/NotSupported.h>
#include <acdriver/Compile/Output.h>

#include <xcassets/Asset/AppIconSet.h>
#include <xcassets/Asset/BrandAssets.h>
#include <xcassets/Asset/ComplicationSet.h>
#include <xcassets/Asset/CubeTextureSet.h>
#include <xcassets/Asset/DataSet.h>
#include <xcassets/Asset/GCDashboardImage.h>
#include <xcassets/Asset/GCLeaderboard.h>
#include <xcassets/Asset/GCLeaderboardSet.h>
#include <xcassets/Asset/IconSet.h>
#include <xcassets/Asset/ImageSet.h>
#include <xcassets/Asset/ImageStack.h>
#include <xcassets/Asset/ImageStackLayer.h>
#include <xcassets/Asset/LaunchImage.h>
#include <xcassets/Asset/MipmapSet.h>
#include <xcassets/Asset/SpriteAtlas.h>
#include <xcassets/Asset/Sticker.h>
#include <xcassets/Asset/StickerPack.h>
#include <xcassets/Asset/StickerSequence.h>
#include <xcassets/Asset/StickersIconSet.h>
#include <xcassets/Asset/TextureSet.h>

using acdriver::Result;
using acdriver::Compile::Output;
using xcassets::Asset::AssetType;

// Visits the direct children in the order children() gives them; deeper levels follow when Compile
// descends again. A child that fails does not stop its siblings, since nothing is made of
// Compile's return value.
static void
CompileChildren(xcassets::Asset::Asset const *asset, libutil::Filesystem *filesystem, Output *compileOutput, Result *result)
{
    for (auto const &child : asset->children()) {
        acdriver::Compile::Asset::Compile(child.get(), filesystem, compileOutput, result);
    }
}

/* The kind compiler of `Kind` (its result is not used), then optionally the children. */
template<typename Compiler, typename Kind>
static void
CompileKind(xcassets::Asset::Asset const *asset, libutil::Filesystem *filesystem, Output *compileOutput, Result *result, bool children)
{
    // The cast has no run-time check, so Kind has to be the class that the asset's type() stands
    // for; the cases in Compile pair the two.
    Compiler::Compile(static_cast<Kind const *>(asset), filesystem, compileOutput, result);
    // The parent goes first, so its own warning is recorded ahead of those from its children.
    if (children) {
        CompileChildren(asset, filesystem, compileOutput, result);
    }
}

// An unset wanted name matches nothing, so a run that requests no app icon or launch image
// compiles none. The comparison is exact, including case.
static bool
NameMatches(ext::optional<std::string> const &wanted, xcassets::Asset::Asset const *asset)
{
    return wanted && *wanted == asset->name().name;
}

// Returns true whatever the kind compilers returned. The asset must not be null. There is no
// default case, so a type added to AssetType without a case here would be passed over silently,
// children included.
bool acdriver::Compile::Asset::
Compile(xcassets::Asset::Asset const *asset, libutil::Filesystem *filesystem, Output *compileOutput, Result *result)
{
    namespace C = acdriver::Compile;
    namespace A = xcassets::Asset;

    switch (asset->type()) {
    // Pure containers: nothing is compiled or reported for them, just for what they hold.
    case AssetType::Catalog:
    case AssetType::Group:
    case AssetType::Stickers:
        CompileChildren(asset, filesystem, compileOutput, result);
        break;
    case AssetType::ImageSet:
        C::ImageSet::Compile(static_cast<A::ImageSet const *>(asset), filesystem, compileOutput, result);
        break;
    // Icon sets with a name other than the requested one are skipped without a message; launch
    // images below follow the same rule.
    case AssetType::AppIconSet:
        if (NameMatches(compileOutput->appIcon(), asset)) {
            C::AppIconSet::Compile(static_cast<A::AppIconSet const *>(asset), compileOutput, result);
        }
        break;
    case AssetType::LaunchImage:
        if (NameMatches(compileOutput->launchImage(), asset)) {
            C::LaunchImage::Compile(static_cast<A::LaunchImage const *>(asset), compileOutput, result);
        }
        break;
    // The cases passing true go on to the children, so an image set nested in a sprite atlas is
    // still compiled although the atlas itself yields a warning.
    case AssetType::BrandAssets: CompileKind<C::BrandAssets, A::BrandAssets>(asset, filesystem, compileOutput, result, true); break;
    case AssetType::ComplicationSet: CompileKind<C::ComplicationSet, A::ComplicationSet>(asset, filesystem, compileOutput, result, true); break;
    case AssetType::CubeTextureSet: CompileKind<C::CubeTextureSet, A::CubeTextureSet>(asset, filesystem, compileOutput, result, true); break;
    case AssetType::GCDashboardImage: CompileKind<C::GCDashboardImage, A::GCDashboardImage>(asset, filesystem, compileOutput, result, true); break;
    case AssetType::GCLeaderboard: CompileKind<C::GCLeaderboard, A::GCLeaderboard>(asset, filesystem, compileOutput, result, true); break;
    case AssetType::GCLeaderboardSet: CompileKind<C::GCLeaderboardSet, A::GCLeaderboardSet>(asset, filesystem, compileOutput, result, true); break;
    case AssetType::ImageStack: CompileKind<C::ImageStack, A::ImageStack>(asset, filesystem, compileOutput, result, true); break;
    case AssetType::SpriteAtlas: CompileKind<C::SpriteAtlas, A::SpriteAtlas>(asset, filesystem, compileOutput, result, true); break;
    case AssetType::TextureSet: CompileKind<C::TextureSet, A::TextureSet>(asset, filesystem, compileOutput, result, true); break;
    // The cases passing false end the walk at this asset.
    case AssetType::DataSet: CompileKind<C::DataSet, A::DataSet>(asset, filesystem, compileOutput, result, false); break;
    case AssetType::IconSet: CompileKind<C::IconSet, A::IconSet>(asset, filesystem, compileOutput, result, false); break;
    case AssetType::ImageStackLayer: CompileKind<C::ImageStackLayer, A::ImageStackLayer>(asset, filesystem, compileOutput, result, false); break;
    case AssetType::MipmapSet: CompileKind<C::MipmapSet, A::MipmapSet>(asset, filesystem, compileOutput, result, false); break;
    case AssetType::Sticker: CompileKind<C::Sticker, A::Sticker>(asset, filesystem, compileOutput, result, false); break;
    case AssetType::StickerPack: CompileKind<C::StickerPack, A::StickerPack>(asset, filesystem, compileOutput, result, false); break;
    case AssetType::StickerSequence: CompileKind<C::StickerSequence, A::StickerSequence>(asset, filesystem, compileOutput, result, false); break;
    case AssetType::StickersIconSet: CompileKind<C::StickersIconSet, A::StickersIconSet>(asset, filesystem, compileOutput, result, false); break;
    }
    return true;
}

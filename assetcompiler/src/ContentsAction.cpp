/*
 * Lists what asset catalogs contain, building a property list tree and an indented text side by
 * side. The run method loads each input path and hands the catalog to AppendContents, which writes
 * the asset's name, picks by asset type what else to show, and goes down into the children through
 * AppendChildren and AppendList. The Append helpers take a dictionary, a text and a depth and add
 * to both forms together, so the two stay in step. The finished array and text go to the output
 * under one key after the last input.
 */
#include <acdriver/ContentsAction.h>
#include <acdriver/Options.h>
#include <acdriver/Output.h>
#include <acdriver/Result.h>

#include <libutil/FSUtil.h>
#include <plist/Array.h>
#include <plist/Scalars.h>
#include <xcassets/Asset/Catalog.h>
#include <xcassets/Asset/GCDashboardImage.h>
#include <xcassets/Asset/GCLeaderboard.h>
#include <xcassets/Asset/GCLeaderboardSet.h>
#include <xcassets/Asset/Group.h>
#include <xcassets/Asset/ImageSet.h>
#include <xcassets/Asset/ImageStackLayer.h>
#include <xcassets/Asset/SpriteAtlas.h>
#include <xcassets/ContentReference.h>

using acdriver::ContentsAction;
using acdriver::Result;
using xcassets::Asset::AssetType;

/*
 * Each asset is described twice at once: as a dictionary for the property
 * list forms, and as indented lines for the human-readable form. A line at
 * depth d starts with d indentation units.
 */

static std::string
Line(int depth, std::string const &content)
{
    std::string line;
    for (int i = 0; i < depth; ++i) {
        line += "        ";
    }
    return line + content + "\n";
}

// Declared ahead because the recursion is mutual: AppendContents reaches AppendChildren, whose
// lambda calls AppendContents again one level deeper.
static void AppendContents(plist::Dictionary *dict, std::string *text, int depth, xcassets::Asset::Asset const *asset);

static void
AppendFilename(plist::Dictionary *dict, std::string *text, int depth, std::string const &name)
{
    dict->set("filename", plist::String::New(name));
    *text += Line(depth, "filename: " + name);
}

static void
AppendContentReference(plist::Dictionary *dict, std::string *text, int depth, ext::optional<xcassets::ContentReference> const &reference)
{
    if (reference && reference->name) {
        dict->set("contentReference", plist::String::New(reference->name->name));
        *text += Line(depth, "contentReference: " + reference->name->name);
    }
}

// A false value leaves no trace, so a namespace switched off and one never specified read the same
// in both forms.
static void
AppendProvidesNamespace(plist::Dictionary *dict, std::string *text, int depth, bool value)
{
    if (value) {
        dict->set("provides-namespace", plist::Boolean::New(true));
        *text += Line(depth, "provides-namespace: 1");
    }
}

/* The "children: " line, then each child's own lines, separated by a line of indentation alone. */
template<typename Items, typename Describe>
static void
AppendList(plist::Dictionary *dict, std::string *text, int depth, Items const &items, Describe describe)
{
    std::unique_ptr<plist::Array> array = plist::Array::New();
    bool first = true;
    *text += Line(depth, "children: ");
    for (auto const &item : items) {
        std::unique_ptr<plist::Dictionary> child = plist::Dictionary::New();
        std::string childText;
        if (!describe(child.get(), &childText, depth + 1, item)) {
            continue;
        }
        array->append(std::move(child));
        // The flag falls only after a child is kept, so skipped items add no separator: of three
        // images whose first has no filename, the other two are printed with one separator between
        // them.
        if (!first) {
            *text += Line(depth + 1, "");
        }
        first = false;
        *text += childText;
    }
    dict->set("children", std::move(array));
}

static void
AppendChildren(plist::Dictionary *dict, std::string *text, int depth, std::vector<std::unique_ptr<xcassets::Asset::Asset>> const &children)
{
    // An asset without children gets no heading and no "children" key, since AppendList would
    // write both even for an empty list.
    if (children.empty()) {
        return;
    }
    AppendList(dict, text, depth, children, [](plist::Dictionary *child, std::string *childText, int childDepth, std::unique_ptr<xcassets::Asset::Asset> const &asset) {
        AppendContents(child, childText, childDepth, asset.get());
        return true;
    });
}

static void
AppendImages(plist::Dictionary *dict, std::string *text, int depth, xcassets::Asset::ImageSet const *imageSet)
{
    // The images may be absent altogether or be an empty list; the first test must come before the
    // dereference in the second.
    if (!imageSet->images() || imageSet->images()->empty()) {
        return;
    }
    AppendList(dict, text, depth, *imageSet->images(), [](plist::Dictionary *child, std::string *childText, int childDepth, xcassets::Asset::ImageSet::Image const &image) {
        if (!image.filename) {
            return false;
        }
        AppendFilename(child, childText, childDepth, *image.filename);
        if (image.scale) {
            std::string scale = xcassets::Slot::Scale::String(*image.scale);
            child->set("scale", plist::String::New(scale));
            *childText += Line(childDepth, "scale: " + scale);
        }
        if (image.idiom) {
            std::string idiom = xcassets::Slot::Idioms::String(*image.idiom);
            child->set("idiom", plist::String::New(idiom));
            *childText += Line(childDepth, "idiom: " + idiom);
        }
        return true;
    });
}

// Kind must be the class that matches asset->type(), as the static_cast is not checked at run
// time; the switch in AppendContents makes that pairing. The cast is needed because
// contentReference is read from the concrete class, while the children come from the base.
template<typename Kind>
static void
AppendReferenceAndChildren(plist::Dictionary *dict, std::string *text, int depth, xcassets::Asset::Asset const *asset)
{
    AppendContentReference(dict, text, depth, static_cast<Kind const *>(asset)->contentReference());
    AppendChildren(dict, text, depth, asset->children());
}

// An unset flag becomes false through value_or, and AppendProvidesNamespace then leaves it out.
// Kind has to match the asset's type here as well.
template<typename Kind>
static void
AppendNamespaceAndChildren(plist::Dictionary *dict, std::string *text, int depth, xcassets::Asset::Asset const *asset)
{
    AppendProvidesNamespace(dict, text, depth, static_cast<Kind const *>(asset)->providesNamespace().value_or(false));
    AppendChildren(dict, text, depth, asset->children());
}

static void
AppendContents(plist::Dictionary *dict, std::string *text, int depth, xcassets::Asset::Asset const *asset)
{
    // Only the last path component is shown, so a catalog at /a/Media.xcassets is listed as
    // Media.xcassets.
    AppendFilename(dict, text, depth, libutil::FSUtil::GetBaseName(asset->path()));
    switch (asset->type()) {
    case AssetType::BrandAssets:
    case AssetType::Catalog:
    case AssetType::ComplicationSet:
    case AssetType::CubeTextureSet:
    case AssetType::ImageStack:
    case AssetType::StickerPack:
    case AssetType::Stickers:
    case AssetType::TextureSet:
        AppendChildren(dict, text, depth, asset->children());
        break;
    case AssetType::GCDashboardImage:
        AppendReferenceAndChildren<xcassets::Asset::GCDashboardImage>(dict, text, depth, asset);
        break;
    case AssetType::GCLeaderboard:
        AppendReferenceAndChildren<xcassets::Asset::GCLeaderboard>(dict, text, depth, asset);
        break;
    case AssetType::GCLeaderboardSet:
        AppendReferenceAndChildren<xcassets::Asset::GCLeaderboardSet>(dict, text, depth, asset);
        break;
    case AssetType::ImageStackLayer:
        AppendContentReference(dict, text, depth, static_cast<xcassets::Asset::ImageStackLayer const *>(asset)->contentReference());
        break;
    case AssetType::Group:
        AppendNamespaceAndChildren<xcassets::Asset::Group>(dict, text, depth, asset);
        break;
    case AssetType::SpriteAtlas:
        AppendNamespaceAndChildren<xcassets::Asset::SpriteAtlas>(dict, text, depth, asset);
        break;
    // The children listed for an image set are its image entries, not child assets.
    case AssetType::ImageSet:
        AppendImages(dict, text, depth, static_cast<xcassets::Asset::ImageSet const *>(asset));
        break;
    // These kinds are listed by filename alone. With no default label, a compiler that checks enum
    // switches can point out a newly added kind.
    case AssetType::AppIconSet:
    case AssetType::DataSet:
    case AssetType::IconSet:
    case AssetType::LaunchImage:
    case AssetType::MipmapSet:
    case AssetType::Sticker:
    case AssetType::StickerSequence:
    case AssetType::StickersIconSet:
        break;
    }
}

ContentsAction::
ContentsAction()
{
}

void ContentsAction::
run(libutil::Filesystem const *filesystem, Options const &options, Output *output, Result *result)
{
    std::unique_ptr<plist::Array> catalogs = plist::Array::New();
    std::string text;
    for (std::string const &path : options.inputs()) {
        std::unique_ptr<xcassets::Asset::Catalog> catalog = xcassets::Asset::Catalog::Load(filesystem, path);
        // A path that fails to load is recorded as an error and skipped, so the remaining catalogs
        // are still listed.
        if (catalog == nullptr) {
            result->normal(Result::Severity::Error, "unable to load asset catalog", ext::nullopt, path);
            continue;
        }
        std::unique_ptr<plist::Dictionary> dict = plist::Dictionary::New();
        AppendContents(dict.get(), &text, 0, catalog.get());
        catalogs->append(std::move(dict));
    }
    // This runs even when nothing loaded, and the key is then present with an empty array.
    output->add("com.apple.actool.catalog-contents", std::move(catalogs), text);
}

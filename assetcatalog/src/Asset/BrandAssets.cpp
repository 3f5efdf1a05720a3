/*
 * Reads a brand assets folder by handing tables of keys and member pointers to the shared readers,
 * one table for the folder and one for a list element.
 */
#include <xcassets/Asset/BrandAssets.h>

#include "../KindReader.h"

namespace xcassets {
namespace Asset {

BrandAssets::BrandAssets(FullyQualifiedName name, std::string path) :
    Asset(std::move(name), std::move(path))
{
}

BrandAssets::~BrandAssets()
{
}

bool BrandAssets::BrandAsset::parse(plist::Dictionary const *dict)
{
    // "role" takes the brand words here, such as "top-shelf-image", not the watch roles an app
    // icon's "role" takes.
    static KeyRules<BrandAsset> const rules = {
        TextKey("filename", &BrandAsset::filename),
        ParsedKey("idiom", &BrandAsset::idiom, Slot::Idioms::Parse),
        ParsedKey("size", &BrandAsset::size, Slot::ImageSize::Parse),
        ParsedKey("role", &BrandAsset::role, BrandAssetRoles::Parse),
    };
    return ReadRecord("BrandAssetsBrandAsset", rules, dict, this);
}

bool BrandAssets::parse(plist::Dictionary const *dict, plist::Keys::Seen *seen, bool check)
{
    // Built inside a member function because the lambda needs access to name the private _assets.
    static KindDescription<BrandAssets> const description = [] {
        KindDescription<BrandAssets> d;
        d.reader = "BrandAssets";
        d.needsContents = true;
        d.listKey = "assets";
        d.list = ListOf(&BrandAssets::_assets);
        return d;
    }();
    return ReadKind(this, description, dict, seen, check);
}

}
}

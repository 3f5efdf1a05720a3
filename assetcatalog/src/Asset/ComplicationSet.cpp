/*
 * Reads a complication set at two levels: parse hands ReadKind a description whose "assets" list
 * fills _assets, and ComplicationAsset::parse fills a single record with its file name, idiom and
 * role.
 */
#include <xcassets/Asset/ComplicationSet.h>

#include "../KindReader.h"

namespace xcassets {
namespace Asset {

ComplicationSet::ComplicationSet(FullyQualifiedName name, std::string path) :
    Asset(std::move(name), std::move(path))
{
}

ComplicationSet::~ComplicationSet()
{
}

bool ComplicationSet::ComplicationAsset::parse(plist::Dictionary const *dict)
{
    // The rules hold member pointers and no object state, so one static table serves every
    // ComplicationAsset; ReadRecord is given the object to fill.
    static KeyRules<ComplicationAsset> const rules = {
        TextKey("filename", &ComplicationAsset::filename),
        ParsedKey("idiom", &ComplicationAsset::idiom, Slot::Idioms::Parse),
        ParsedKey("role", &ComplicationAsset::role, WatchComplicationRoles::Parse),
    };
    return ReadRecord("ComplicationSetComplicationAsset", rules, dict, this);
}

bool ComplicationSet::parse(plist::Dictionary const *dict, plist::Keys::Seen *seen, bool check)
{
    static KindDescription<ComplicationSet> const description = [] {
        KindDescription<ComplicationSet> d;
        d.reader = "ComplicationSet";
        d.needsContents = true;
        d.listKey = "assets";
        d.list = ListOf(&ComplicationSet::_assets);
        return d;
    }();
    return ReadKind(this, description, dict, seen, check);
}

}
}

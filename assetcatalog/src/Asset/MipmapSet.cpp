/*
 * Reads a mipmap set: parse describes the level mode and the "levels" list to ReadKind, and
 * Level::parse fills one level record.
 */
#include <xcassets/Asset/MipmapSet.h>

#include "../KindReader.h"

namespace xcassets {
namespace Asset {

MipmapSet::MipmapSet(FullyQualifiedName name, std::string path) :
    Asset(std::move(name), std::move(path))
{
}

MipmapSet::~MipmapSet()
{
}

bool MipmapSet::Level::parse(plist::Dictionary const *dict)
{
    // "mipmap-level" belongs to a single level, while "level-mode" below is a property of the
    // whole set, so the two keys go in different tables and use different parsers.
    static KeyRules<Level> const rules = {
        TextKey("filename", &Level::filename),
        ParsedKey("mipmap-level", &Level::mipmapLevel, MipmapLevels::Parse),
    };
    return ReadRecord("MipmapSetLevel", rules, dict, this);
}

bool MipmapSet::parse(plist::Dictionary const *dict, plist::Keys::Seen *seen, bool check)
{
    static KindDescription<MipmapSet> const description = [] {
        KindDescription<MipmapSet> d;
        d.reader = "MipmapSet";
        d.warnsOnChildren = true;
        d.needsContents = true;
        d.propertiesReader = "Properties";
        d.properties = {
            ParsedKey("level-mode", &MipmapSet::_levelMode, MipmapLevelModes::Parse),
        };
        d.listKey = "levels";
        d.list = ListOf(&MipmapSet::_levels);
        return d;
    }();
    return ReadKind(this, description, dict, seen, check);
}

}
}

/*
 * Reads a sprite atlas, whose description has three optional properties and no list of images.
 */
#include <xcassets/Asset/SpriteAtlas.h>

#include "../KindReader.h"

namespace xcassets {
namespace Asset {

SpriteAtlas::SpriteAtlas(FullyQualifiedName name, std::string path) :
    Asset(std::move(name), std::move(path))
{
}

SpriteAtlas::~SpriteAtlas()
{
}

bool SpriteAtlas::parse(plist::Dictionary const *dict, plist::Keys::Seen *seen, bool check)
{
    static KindDescription<SpriteAtlas> const description = [] {
        KindDescription<SpriteAtlas> d;
        d.reader = "SpriteAtlas";
        d.propertiesReader = "Properties";
        // Each rule ties a key to one member pointer, and the field types must match: an optional
        // vector of strings for the tags and an optional bool for the flag.
        d.properties = {
            ParsedKey("compression-type", &SpriteAtlas::_compressionType, Compressions::Parse),
            TagsKey("on-demand-resource-tags", &SpriteAtlas::_onDemandResourceTags),
            FlagKey("provides-namespace", &SpriteAtlas::_providesNamespace),
        };
        return d;
    }();
    return ReadKind(this, description, dict, seen, check);
}

}
}

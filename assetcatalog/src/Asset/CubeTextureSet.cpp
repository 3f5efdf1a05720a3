/*
 * Reads a cube texture set at two levels. The set's own parse describes its property keys and its
 * "textures" list to ReadKind, which fills the object. Texture::parse fills one texture record,
 * where "cube-face" sits beside the slot keys. Both levels work from static tables that are built
 * on the first call and then reused.
 */
#include <xcassets/Asset/CubeTextureSet.h>

#include "../KindReader.h"

namespace xcassets {
namespace Asset {

CubeTextureSet::CubeTextureSet(FullyQualifiedName name, std::string path) :
    Asset(std::move(name), std::move(path))
{
}

CubeTextureSet::~CubeTextureSet()
{
}

bool CubeTextureSet::Texture::parse(plist::Dictionary const *dict)
{
    // A key for which the reader gives no value leaves its field untouched. The file name is kept
    // as plain text; nothing here looks for the file on disk.
    static KeyRules<Texture> const rules = {
        ParsedKey("color-space", &Texture::colorSpace, Slot::ColorSpaces::Parse),
        ParsedKey("cube-face", &Texture::cubeFace, CubeFaces::Parse),
        TextKey("filename", &Texture::filename),
        ParsedKey("graphics-feature-set", &Texture::graphicsFeatureSet, Slot::GraphicsFeatureSets::Parse),
        ParsedKey("idiom", &Texture::idiom, Slot::Idioms::Parse),
        ParsedKey("memory", &Texture::memory, Slot::MemoryRequirements::Parse),
        ParsedKey("pixel-format", &Texture::pixelFormat, TexturePixelFormats::Parse),
        ParsedKey("scale", &Texture::scale, Slot::Scale::Parse),
    };
    // ReadRecord asks for unread keys to be reported, so a new texture key needs a rule above or
    // it shows up in that report.
    return ReadRecord("CubeTextureSetTexture", rules, dict, this);
}

bool CubeTextureSet::parse(plist::Dictionary const *dict, plist::Keys::Seen *seen, bool check)
{
    static KindDescription<CubeTextureSet> const description = [] {
        KindDescription<CubeTextureSet> d;
        d.reader = "CubeTextureSet";
        d.propertiesReader = "Properties";
        d.properties = {
            ParsedKey("interpretation", &CubeTextureSet::_interpretation, TextureInterpretations::Parse),
            ParsedKey("origin", &CubeTextureSet::_origin, TextureOrigins::Parse),
            TagsKey("on-demand-resource-tags", &CubeTextureSet::_onDemandResourceTags),
        };
        d.listKey = "textures";
        d.list = ListOf(&CubeTextureSet::_textures);
        return d;
    }();
    return ReadKind(this, description, dict, seen, check);
}

}
}

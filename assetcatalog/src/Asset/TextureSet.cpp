/*
 * Reads a texture set at two levels. The set's parse describes the interpretation, origin, tags
 * and "textures" list to ReadKind. Texture::parse then deals with one record of file name, pixel
 * format and slot traits, reading it through a static rule table.
 */
#include <xcassets/Asset/TextureSet.h>

#include "../KindReader.h"

namespace xcassets {
namespace Asset {

TextureSet::TextureSet(FullyQualifiedName name, std::string path) :
    Asset(std::move(name), std::move(path))
{
}

TextureSet::~TextureSet()
{
}

bool TextureSet::Texture::parse(plist::Dictionary const *dict)
{
    // ParsedKey assigns whatever the parser returns, so when a parser gives back an empty optional
    // the field ends up unset, as it would be without the key.
    static KeyRules<Texture> const rules = {
        ParsedKey("color-space", &Texture::colorSpace, Slot::ColorSpaces::Parse),
        TextKey("filename", &Texture::filename),
        ParsedKey("graphics-feature-set", &Texture::graphicsFeatureSet, Slot::GraphicsFeatureSets::Parse),
        ParsedKey("idiom", &Texture::idiom, Slot::Idioms::Parse),
        ParsedKey("memory", &Texture::memory, Slot::MemoryRequirements::Parse),
        ParsedKey("pixel-format", &Texture::pixelFormat, TexturePixelFormats::Parse),
        ParsedKey("scale", &Texture::scale, Slot::Scale::Parse),
    };
    return ReadRecord("TextureSetTexture", rules, dict, this);
}

bool TextureSet::parse(plist::Dictionary const *dict, plist::Keys::Seen *seen, bool check)
{
    static KindDescription<TextureSet> const description = [] {
        KindDescription<TextureSet> d;
        d.reader = "TextureSet";
        d.propertiesReader = "Properties";
        // These properties describe the set as a whole; color space and pixel format are in the
        // texture table above, so they can differ from one texture to the next.
        d.properties = {
            ParsedKey("interpretation", &TextureSet::_interpretation, TextureInterpretations::Parse),
            ParsedKey("origin", &TextureSet::_origin, TextureOrigins::Parse),
            TagsKey("on-demand-resource-tags", &TextureSet::_onDemandResourceTags),
        };
        d.listKey = "textures";
        d.list = ListOf(&TextureSet::_textures);
        return d;
    }();
    return ReadKind(this, description, dict, seen, check);
}

}
}
